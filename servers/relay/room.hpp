#pragma once
// One room: its players in the order they joined, the master client and the buffered calls.
// Everything here runs on the io thread that owns the room, so nothing needs a lock.
#include <asio/io_context.hpp>

#include <memory>
#include <string>
#include <vector>

#include "protocol/relay_protocol.hpp"

namespace relay {

class Lobby;
class Session;
struct AddressUsage;
struct ThreadCounters;
struct ThreadState;

using Frame = std::shared_ptr<const std::string>;

class Room : public std::enable_shared_from_this<Room> {
 public:
  Room(Lobby& lobby, ThreadState& home, asio::io_context& owner, ThreadCounters& counters,
       std::string version, std::string name, int maxPlayers, int maxBuffered,
       size_t maxBufferedBytes)
      : lobby_(lobby), home_(home), owner_(owner), counters_(counters),
        version_(std::move(version)), name_(std::move(name)), maxPlayers_(maxPlayers),
        maxBuffered_(maxBuffered), maxBufferedBytes_(maxBufferedBytes) {}
  /// Gives the buffered calls' bytes back to their senders' addresses.
  ~Room();

  const std::string& version() const { return version_; }
  const std::string& name() const { return name_; }
  int maxPlayers() const { return maxPlayers_; }
  /// The io context every operation below must run on.
  asio::io_context& owner() { return owner_; }
  /// The io thread that owns the room, where its players' connections move.
  ThreadState* home() { return &home_; }

  /// Adds a player who holds a seat: it gets RoomJoined and the buffered calls, the others
  /// PlayerEntered; the first player becomes the master client.
  void enter(std::shared_ptr<Session> s, ek::proto::Player p);
  /// Removes a player (left or dropped) and frees its seat; the others get PlayerLeft and, when
  /// the master left, MasterChanged. A player not in the room is ignored.
  /// `relayStopping`: the whole relay is going, and every player hears "room lost" of its own;
  /// the others are then not told that this one left (they would take it for a forfeit).
  void leave(const Session* s, bool relayStopping = false);
  /// Gives back the lobby seat of a player who joined but left before it entered.
  void giveBackSeat();
  /// Sends a stamped call frame to every other player and keeps it when buffered; a sender not
  /// in the room is ignored, one that overflows the buffer (in calls or bytes) or its address's
  /// budget is dropped. The buffer's bytes stay below half a client's send queue, so a joiner
  /// always takes the whole replay.
  void relay(const Session* sender, Frame frame, bool buffered);

 private:
  struct Member {
    std::shared_ptr<Session> session;
    ek::proto::Player player;
  };
  void toOthers(const Session* except, const Frame& f);

  Lobby& lobby_;
  ThreadState& home_;
  asio::io_context& owner_;
  ThreadCounters& counters_;
  const std::string version_, name_;
  const int maxPlayers_, maxBuffered_;
  const size_t maxBufferedBytes_;
  std::vector<Member> members_;
  int32_t masterId_ = 0;
  std::vector<Frame> buffered_;
  size_t bufferedBytes_ = 0;
  // Bytes of buffered calls charged to each sender's address, given back when the room goes.
  std::vector<std::pair<std::shared_ptr<AddressUsage>, int64_t>> charges_;
};

}  // namespace relay
