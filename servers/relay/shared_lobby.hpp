#pragma once
// The lobby that several relay nodes share through Redis: which node owns each room, the rooms'
// player counts for the room list, and an open room for a random join. The owner of a room is
// named by its address ("host:port"), which is where a client is sent to join it; a node that
// stops beating (its key expires) owns nothing, and its rooms may be made again elsewhere.
// One connection, behind one lock: only joins, leaves and lists use it, never a call. Every
// command has a short timeout, and once Redis fails to answer the lobby operations of the io
// threads fail at once (without waiting on Redis) until the heartbeat thread reaches it again,
// so an unreachable or hung Redis costs an io thread at most one timeout.
#include <hiredis/hiredis.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "protocol/relay_protocol.hpp"

namespace relay {

class SharedLobby {
 public:
  /// Connects to Redis at "host:port" as the node reachable at `self`; throws
  /// std::runtime_error when Redis cannot be reached.
  SharedLobby(const std::string& redisAddress, std::string self);
  ~SharedLobby();

  /// This node's address, as other nodes send clients to it.
  const std::string& self() const { return self_; }
  /// False from a failed command until the heartbeat reaches Redis again.
  bool reachable() const { return reachable_.load(); }
  /// Runs `fn` on the heartbeat thread each time Redis answers again after a failure.
  void onReconnect(std::function<void()> fn) { onReconnect_ = std::move(fn); }

  /// What a claim of a room name found.
  struct Claim {
    std::string owner;   // the node that owns the room (this one: self()); empty on failure
    bool existed = false;  // the room was there before the claim
    std::string error;   // Redis could not be asked
  };
  /// Makes this node the owner of the named room unless a live node owns it already.
  Claim claim(const std::string& version, const std::string& name, int maxPlayers);
  /// Records the seats taken in a room this node owns.
  void setPlayers(const std::string& version, const std::string& name, int players);
  /// Forgets a room this node owned.
  void remove(const std::string& version, const std::string& name);
  /// The rooms of `version` on every live node, in the order they were made.
  std::optional<ek::proto::RoomList> list(const std::string& version);
  /// The oldest open room with space on another live node: its owner's address.
  std::optional<std::string> openElsewhere(const std::string& version);

 private:
  redisReply* command(const char* format, ...);
  bool connect();
  void beat();
  std::string roomKey(const std::string& version, const std::string& name) const;
  std::string listKey(const std::string& version) const;

  std::string host_;
  int port_ = 0;
  const std::string self_;
  std::mutex mutex_;
  redisContext* redis_ = nullptr;
  std::thread beater_;
  std::condition_variable stopBeating_;
  bool stopping_ = false;
  std::atomic<bool> reachable_{true};
  // Rooms that ended while Redis was away, forgotten there once it answers again.
  std::mutex missedMutex_;
  std::vector<std::pair<std::string, std::string>> missedRemovals_;
  std::function<void()> onReconnect_;
};

}  // namespace relay
