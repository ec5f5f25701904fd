#pragma once
// The relay's wire protocol, written down once for the relay and every client.
//
// Transport: one TCP connection per client. Each message is a frame: a 4-byte big-endian
// unsigned length N (1 <= N <= the relay's frame limit, 16 KiB by default), then N bytes of
// MessagePack holding one array whose first element is the message type (an integer) and whose
// other elements are the message's fields in the order listed below. Texts are UTF-8 strings
// (MessagePack str); integers fit a signed 32-bit value; a call argument is a MessagePack int
// (32-bit), bool or str. Anything else (another type, a missing or extra field, bytes after
// the array) makes the frame malformed: the relay answers with a fatal Error and closes.
//
// Client to relay:
//   Hello        [1, gameVersion, clientName(, ticket(, resumable))]
//                                                 first message; clients of different game
//                                                 versions never see each other's rooms; the
//                                                 ticket (empty: none) is the player's signed
//                                                 ticket; a client that sends resumable true
//                                                 gets a resume token in LobbyJoined
//   ListRooms    [2]                              asks for a RoomList
//   JoinRandom   [3]                              joins an open room with space, else
//                                                 JoinRandomFailed
//   JoinOrCreate [4, roomName, maxPlayers]        joins the named room, creating it with the
//                                                 limit when it does not exist; a full room
//                                                 gives a non-fatal Error
//   Create       [5, roomName, maxPlayers]        creates the room; an existing name gives a
//                                                 non-fatal Error
//   Leave        [6]                              leaves the current room
//   Call         [7, method, [args...], buffered] a remote call to the other clients of the
//                                                 room the sender is in (the sender has already
//                                                 run its own copy); a buffered call is kept
//                                                 and replayed, in arrival order, to later
//                                                 joiners
//   Ping         [8, token]                       answered by Pong; keeps the connection alive
//   Resume       [9, token, received]             first message of a new connection, in place
//                                                 of Hello, after the old one broke: takes
//                                                 back the session (its seat, its room) the
//                                                 token names; `received` counts the frames
//                                                 the client had read from the relay in that
//                                                 session, so the relay sends the rest again
//
// Relay to client:
//   LobbyJoined      [20, clientId(, resumeToken)]            the Hello was accepted; the token
//                                                 (only for a resumable Hello) names the
//                                                 session for Resume
//   RoomList         [21, [[name, players, maxPlayers, open], ...]]
//   RoomJoined       [22, roomName, maxPlayers, masterId, [[clientId, name], ...]]
//                                                 followed by the room's buffered calls
//   JoinRandomFailed [23, reason]
//   PlayerEntered    [24, clientId, name]
//   PlayerLeft       [25, clientId, name]
//   MasterChanged    [26, masterId]
//   RoomLost         [27, reason]                 the room is gone (the relay is stopping)
//   Error            [28, reason, fatal]          fatal: the relay closes the connection
//   CallNotice       [29, senderId, method, [args...], buffered]  stamped by the relay
//   Pong             [30, token]
//   Redirect         [31, host, port]             the named room lives on another relay node;
//                                                 connect there and send the join again
//   Resumed          [32, received]               the Resume was accepted; `received` counts
//                                                 the frames the relay had read from the client
//                                                 after its handshake, so the client sends the
//                                                 rest again; the frames the client missed follow
//
// Counting for Resume: both sides count every frame of the session, across its connections.
// The relay counts what it queued to the client (Resumed included), the client what it read;
// the client counts what it sent after its Hello, the relay what it read after Hello. A refused
// Resume gets a fatal Error (an unknown or expired token, or frames no longer kept).
//
// Timing: a client that has not sent Hello within the handshake timeout, or sends nothing
// (a Ping every few seconds is enough) within the idle timeout, is dropped.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ek::proto {

/// Bytes of the length prefix in front of every frame body.
inline constexpr size_t kLengthPrefixBytes = 4;
/// The frame limit a relay and a client use unless set otherwise.
inline constexpr uint32_t kDefaultMaxFrameBytes = 16 * 1024;

/// One positional argument of a remote call.
using Arg = std::variant<int32_t, bool, std::string>;

/// Message type numbers, the first element of every body.
enum class Type : int32_t {
  Hello = 1,
  ListRooms = 2,
  JoinRandom = 3,
  JoinOrCreate = 4,
  Create = 5,
  Leave = 6,
  Call = 7,
  Ping = 8,
  Resume = 9,
  LobbyJoined = 20,
  RoomList = 21,
  RoomJoined = 22,
  JoinRandomFailed = 23,
  PlayerEntered = 24,
  PlayerLeft = 25,
  MasterChanged = 26,
  RoomLost = 27,
  Error = 28,
  CallNotice = 29,
  Pong = 30,
  Redirect = 31,
  Resumed = 32,
};

// --- client to relay -----------------------------------------------------------------------

struct Hello {
  std::string gameVersion, clientName;
  std::string ticket;  // the player's signed ticket (protocol/ticket.hpp); empty: none
  bool resumable = false;  // asks for a resume token in LobbyJoined
};
struct Resume {
  std::string token;
  int32_t received = 0;
};
struct ListRooms {};
struct JoinRandom {};
struct JoinOrCreate {
  std::string roomName;
  int32_t maxPlayers = 0;
};
struct Create {
  std::string roomName;
  int32_t maxPlayers = 0;
};
struct Leave {};
struct Call {
  std::string method;
  std::vector<Arg> args;
  bool buffered = false;
};
struct Ping {
  int32_t token = 0;
};

/// Any message a client sends.
using ClientMessage =
    std::variant<Hello, ListRooms, JoinRandom, JoinOrCreate, Create, Leave, Call, Ping, Resume>;

// --- relay to client -----------------------------------------------------------------------

struct LobbyJoined {
  int32_t clientId = 0;
  std::string resumeToken;  // empty unless the Hello asked to be resumable
};
struct Resumed {
  int32_t received = 0;
};
struct RoomInfo {
  std::string name;
  int32_t players = 0, maxPlayers = 0;
  bool open = true;
};
struct RoomList {
  std::vector<RoomInfo> rooms;
};
struct Player {
  int32_t clientId = 0;
  std::string name;
};
struct RoomJoined {
  std::string roomName;
  int32_t maxPlayers = 0, masterId = 0;
  std::vector<Player> players;
};
struct JoinRandomFailed {
  std::string reason;
};
struct PlayerEntered {
  Player player;
};
struct PlayerLeft {
  Player player;
};
struct MasterChanged {
  int32_t masterId = 0;
};
struct RoomLost {
  std::string reason;
};
struct Error {
  std::string reason;
  bool fatal = false;
};
struct CallNotice {
  int32_t senderId = 0;
  std::string method;
  std::vector<Arg> args;
  bool buffered = false;
};
struct Pong {
  int32_t token = 0;
};
struct Redirect {
  std::string host;
  int32_t port = 0;
};

/// Any message the relay sends.
using RelayMessage =
    std::variant<LobbyJoined, RoomList, RoomJoined, JoinRandomFailed, PlayerEntered, PlayerLeft,
                 MasterChanged, RoomLost, Error, CallNotice, Pong, Redirect, Resumed>;

// --- codec ---------------------------------------------------------------------------------

/// The body of a message (MessagePack, no length prefix).
std::string encodeBody(const ClientMessage& m);
/// The body of a message (MessagePack, no length prefix).
std::string encodeBody(const RelayMessage& m);
/// A whole frame: the length prefix and the body.
std::string frame(std::string_view body);
/// A whole frame of a client message.
inline std::string encodeFrame(const ClientMessage& m) { return frame(encodeBody(m)); }
/// A whole frame of a relay message.
inline std::string encodeFrame(const RelayMessage& m) { return frame(encodeBody(m)); }

/// A decoded message or the reason the body is malformed.
template <class M>
struct Decoded {
  std::optional<M> message;
  std::string error;  // set when message is empty
};

/// Reads one client message from a frame body; never throws, a bad body gives the reason.
Decoded<ClientMessage> decodeClientMessage(std::string_view body);
/// Reads one relay message from a frame body; never throws, a bad body gives the reason.
Decoded<RelayMessage> decodeRelayMessage(std::string_view body);

/// Cuts a byte stream into frame bodies, refusing a length of 0 or above the limit before
/// any of that body is buffered.
class FrameReader {
 public:
  explicit FrameReader(uint32_t maxFrameBytes = kDefaultMaxFrameBytes) : max_(maxFrameBytes) {}
  /// Appends received bytes.
  void feed(std::string_view bytes) { buf_.append(bytes); }
  /// The next whole body, or nothing while it is incomplete or after an error.
  std::optional<std::string> next();
  /// Why the stream is unusable (a bad length); empty while it is fine.
  const std::string& error() const { return error_; }
  /// Bytes received but not yet returned as a body (a frame cut off mid-way).
  size_t pending() const { return buf_.size() - pos_; }

 private:
  uint32_t max_;
  std::string buf_;
  size_t pos_ = 0;
  std::string error_;
};

/// The name of a message type for logs and errors ("Call", "Hello", ...; "unknown").
std::string_view typeName(Type t);

}  // namespace ek::proto
