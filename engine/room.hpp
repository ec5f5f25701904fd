#pragma once
// The room-based multiplayer service. Offline mode runs every call at once on this client;
// the relay client (engine/relay_room.hpp) carries calls to the other players through
// emberkin-relay, and the in-memory relay (engine/memory_relay.hpp) does the same between
// clients of one process. Calls and room events are delivered on the main thread, in the order
// they arrived, to the receiver the client installs.
//
// The rules every implementation keeps:
// - a call goes to every client of the room; the sender runs its own copy at once, inside
//   rpc(), and the others run theirs when it arrives;
// - the calls of one sender arrive at every other client in the order they were sent;
// - a buffered call is also kept by the room and replayed, in arrival order, to a client that
//   joins later, right after its JoinedRoom;
// - the first player of a room is its master client; when the master leaves, the player who
//   has been in the room longest becomes master;
// - clients that connected with different game versions never meet;
// - the state queries (inRoom, isMasterClient, playerCount, ...) describe the room as the
//   events delivered so far tell it, so a handler sees the state its event speaks of.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace ek {

/// One positional argument of a remote call: an integer, a flag or a text.
using RpcArg = std::variant<int32_t, bool, std::string>;

/// A named remote call as a receiver gets it.
struct RemoteCall {
  /// The method name, matched exactly by the receiver.
  std::string method;
  /// The positional arguments in the order the sender gave them.
  std::vector<RpcArg> args;
  /// True for the sender's own copy, run at once inside rpc(); false for one that arrived.
  bool fromSelf = true;
};

/// What a room event reports.
enum class RoomEventKind {
  ConnectedToMaster,  // the connection to the service is up (offline: at once)
  JoinedLobby,        // the service accepted the game version; the room list is current
  JoinedRoom,         // this client is in a room (detail: its name); buffered calls follow
  JoinRandomFailed,   // no open room had space (detail: the reason); the room list is current
  JoinFailed,         // a named join or create was refused (detail: the reason, e.g. full)
  PlayerEntered,      // another player entered this client's room (detail: its name)
  PlayerLeft,         // another player left this client's room (detail: its name)
  MasterChanged,      // the master client passed to another player (maybe to this client)
  LeftRoom,           // this client left the room or lost it (detail: why it was lost)
  ConnectionFailed,   // connect() could not reach the service (detail: the reason)
  Disconnected,       // the connection ended, by disconnect() or by a fault (detail: why)
  Refused,            // the service refused a request that is not a join (detail: the reason)
  RoomListed,         // the room list refreshRoomList() asked for is current
};

/// A room event: its kind and a text for the log or the player.
struct RoomEvent {
  /// What happened.
  RoomEventKind kind;
  /// The room name, the player's name or the reason, as the kind says; may be empty.
  std::string detail;
};

/// Where the room service hands calls and events (the current scene's router).
class RoomReceiver {
 public:
  virtual ~RoomReceiver() = default;
  /// Runs one remote call: the sender's own copy, or one that arrived from another client.
  virtual void onRemoteCall(const RemoteCall& call) = 0;
  /// Handles one room event, in order with the calls around it.
  virtual void onRoomEvent(const RoomEvent& event) = 0;
};

class RoomService {
 public:
  virtual ~RoomService() = default;
  /// Switches offline mode: on, every operation is local and immediate and this client is the
  /// master of a room of one; switching it while connected ends the connection first.
  virtual void setOfflineMode(bool on) = 0;
  /// True while offline mode is on.
  virtual bool offlineMode() const = 0;
  /// True while connected to the service (always in offline mode once connect() ran).
  virtual bool connected() const = 0;
  /// True from JoinedRoom until LeftRoom or Disconnected has been delivered.
  virtual bool inRoom() const = 0;
  /// True when this client is its room's master client (in offline mode: always).
  virtual bool isMasterClient() const = 0;
  /// The players of this client's room, itself included (0 outside a room).
  virtual int playerCount() const = 0;
  /// The name of this client's room (empty outside a room).
  virtual std::string roomName() const = 0;
  /// The number of rooms the service listed for this game version at the last JoinedLobby or
  /// JoinRandomFailed (the name of a new room for matchmaking is "Room " + this number).
  virtual int listedRoomCount() const { return 0; }
  /// While in a room: the first room of the last room list that is listed before this client's
  /// own (rooms are listed oldest first), open, and holds players with a seat still free; empty
  /// when there is none. Two players alone in two rooms thus agree on which of them moves.
  virtual std::string olderOpenRoom() const { return {}; }
  /// Asks for the room list again: RoomListed once it is current (nothing without a service).
  virtual void refreshRoomList() {}
  /// Connects with the game version; ConnectedToMaster then JoinedLobby, or ConnectionFailed,
  /// report the outcome.
  virtual void connect(const std::string& gameVersion) = 0;
  /// Joins an open room of this game version that has space: JoinedRoom, or JoinRandomFailed.
  virtual void joinRandomRoom() = 0;
  /// Creates the named room for at most `maxPlayers` and joins it: JoinedRoom, or JoinFailed
  /// when the name is taken.
  virtual void createRoom(const std::string& name, int maxPlayers) = 0;
  /// Joins the named room, creating it for at most `maxPlayers` when it does not exist:
  /// JoinedRoom, or JoinFailed when it is full; the limit holds however many clients race.
  virtual void joinOrCreateRoom(const std::string& name, int maxPlayers) = 0;
  /// Leaves the current room (LeftRoom); the others hear PlayerLeft.
  virtual void leaveRoom() = 0;
  /// Ends the connection (LeftRoom when in a room, then Disconnected).
  virtual void disconnect() = 0;
  /// Sends a call to every client of the room: runs the sender's copy at once, delivers it to
  /// the others in send order, and when `buffered` the room keeps it for later joiners.
  virtual void rpc(const std::string& method, std::vector<RpcArg> args, bool buffered) = 0;
  /// Delivers what has arrived since the last poll (main thread, between frames), in order.
  virtual void poll() = 0;
  /// Installs the receiver of calls and events (nullptr: they are dropped).
  void setReceiver(RoomReceiver* r) { receiver_ = r; }
  /// The receiver installed, or nullptr.
  RoomReceiver* receiver() const { return receiver_; }

 protected:
  /// Hands a call to the receiver, if any.
  void deliver(const RemoteCall& c) {
    if (receiver_) receiver_->onRemoteCall(c);
  }
  /// Hands an event to the receiver, if any.
  void deliver(const RoomEvent& e) {
    if (receiver_) receiver_->onRoomEvent(e);
  }

 private:
  RoomReceiver* receiver_ = nullptr;
};

/// Offline mode only: one client alone in a local room, calls executed at once.
class OfflineRoom : public RoomService {
 public:
  /// Switches offline mode; nothing else changes.
  void setOfflineMode(bool on) override { offline_ = on; }
  /// True while offline mode is on.
  bool offlineMode() const override { return offline_; }
  /// True in offline mode, or once an offline connect() ran.
  bool connected() const override { return offline_ || connected_; }
  /// True after a room was made and until it is left.
  bool inRoom() const override { return inRoom_; }
  /// Alone in a local room, this client is always its master.
  bool isMasterClient() const override { return inRoom_ || offline_; }
  /// 1 in the local room, 0 outside it.
  int playerCount() const override { return inRoom_ ? 1 : 0; }
  /// The local room's name (empty outside it).
  std::string roomName() const override { return roomName_; }
  /// Offline: ConnectedToMaster; otherwise ConnectionFailed, as there is no service.
  void connect(const std::string&) override;
  /// Offline: makes a local room; otherwise JoinRandomFailed.
  void joinRandomRoom() override;
  /// Makes the local room of that name (the limit is irrelevant to a room of one).
  void createRoom(const std::string& name, int maxPlayers) override;
  /// The same as createRoom: there is never another room to join.
  void joinOrCreateRoom(const std::string& name, int maxPlayers) override {
    createRoom(name, maxPlayers);
  }
  /// Leaves the local room (LeftRoom).
  void leaveRoom() override;
  /// Leaves the room and the connection (Disconnected).
  void disconnect() override;
  /// Runs the call at once on this client, the only one.
  void rpc(const std::string& method, std::vector<RpcArg> args, bool buffered) override;
  /// Delivers the events queued since the last poll.
  void poll() override;
  /// Every call sent, for tests.
  std::vector<RemoteCall> sent;

 private:
  std::vector<RoomEvent> pending_;
  bool offline_ = false, connected_ = false, inRoom_ = false;
  std::string roomName_;
};

}  // namespace ek
