#pragma once
// A relay inside the process: clients of one process meet in its rooms and exchange calls with
// the rules of emberkin-relay (versions apart, player limits, master hand-over, buffered calls
// replayed in arrival order, per-sender order, calls only within one's own room), so that many
// two-client human matches can run in one test process. One thread drives the relay and all of
// its clients; each client still gets what the relay sends only in its own poll().
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/protocol_room.hpp"

namespace ek {

class MemoryRoom;

class MemoryRelay {
 public:
  MemoryRelay() = default;
  MemoryRelay(const MemoryRelay&) = delete;
  MemoryRelay& operator=(const MemoryRelay&) = delete;
  ~MemoryRelay();

  /// A new client of this relay that shows `name` to the other players; it must not outlive
  /// the relay.
  std::unique_ptr<MemoryRoom> client(std::string name);
  /// Ends every connection as a stopping relay does: "room lost", then the link goes down.
  void stop(const std::string& reason);
  /// Rooms open now, over every game version.
  int roomCount() const { return static_cast<int>(rooms_.size()); }

 private:
  friend class MemoryRoom;
  struct Client {
    MemoryRoom* link;
    std::string version, name;
    bool hello = false;
    std::pair<std::string, std::string> room;  // (version, name); empty name = none
  };
  struct Room {
    int maxPlayers = 0;
    uint64_t order = 0;
    std::vector<int32_t> members;  // in the order they joined
    int32_t master = 0;
    std::vector<proto::CallNotice> buffered;
  };
  using RoomKey = std::pair<std::string, std::string>;

  int32_t attach(MemoryRoom* link);
  void detach(int32_t id);
  void receive(int32_t id, const proto::ClientMessage& m);
  void send(int32_t to, proto::RelayMessage m);
  void enter(int32_t id, const RoomKey& key);
  void leave(int32_t id);
  void join(int32_t id, const std::string& name, int32_t maxPlayers, bool mustCreate);
  proto::Player player(int32_t id) const { return {id, clients_.at(id).name}; }

  std::map<int32_t, Client> clients_;
  std::map<RoomKey, Room> rooms_;
  int32_t nextId_ = 1;
  uint64_t nextOrder_ = 0;
};

/// One client of a MemoryRelay; a room service like the relay room.
class MemoryRoom : public ProtocolRoom {
 public:
  MemoryRoom(MemoryRelay& relay, std::string name) : ProtocolRoom(std::move(name)), relay_(relay) {}
  ~MemoryRoom() override { closeLink(); }

 protected:
  void openLink(const proto::Hello& hello) override;
  void sendToRelay(const proto::ClientMessage& m) override;
  void closeLink() override;

 private:
  friend class MemoryRelay;
  MemoryRelay& relay_;
  int32_t id_ = 0;
};

}  // namespace ek
