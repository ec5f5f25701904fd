#pragma once
// The lobby of one relay node: which rooms exist for each game version, and how many seats of
// each are taken. Joining and leaving pass through its lock; calls never do.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "protocol/relay_protocol.hpp"

namespace relay {

class Room;

class SharedLobby;

/// A seat in a room, or where the room is, or why there is none.
struct Seat {
  std::shared_ptr<Room> room;
  std::string redirect;  // "host:port" of the node that owns the room (shared lobby only)
  std::string refusal;   // set when there is neither a room nor a redirect
};

/// Makes a new room (called under the lobby's lock, so it must not call back into the lobby).
using RoomFactory = std::function<std::shared_ptr<Room>(const std::string& name, int maxPlayers)>;

class Lobby {
 public:
  explicit Lobby(int maxRooms) : maxRooms_(maxRooms) {}
  /// Shares the room list with other nodes from now on (set once, before any client comes).
  void share(SharedLobby* shared) { shared_ = shared; }

  /// Takes a seat in the named room of `version`, creating the room by `make` with `maxPlayers`
  /// when it does not exist; refuses a full room or a room beyond the node's limit; with a
  /// shared lobby, a room another node owns gives that node's address.
  Seat joinOrCreate(const std::string& version, const std::string& name, int maxPlayers,
                    const RoomFactory& make);
  /// Creates the named room by `make` and takes its first seat; refuses a name in use.
  Seat create(const std::string& version, const std::string& name, int maxPlayers,
              const RoomFactory& make);
  /// Takes a seat in the oldest open room of `version` that has space on this node, else gives
  /// the address of a node that has one (shared lobby); a refusal when there is none.
  Seat joinRandom(const std::string& version);
  /// Gives back one seat of `room`; the room leaves the lobby with its last seat.
  void release(const Room& room);
  /// The rooms of `version` in the order they were made (on every node, when shared).
  ek::proto::RoomList list(const std::string& version) const;
  /// Rooms on this node now.
  int64_t roomCount() const;
  /// Refuses every join from now on (the node drains for a restart); the rooms go on.
  void closeToNewPlayers();
  /// Claims and lists every room of this node in the shared lobby again (after Redis came back).
  void republish();

 private:
  struct Entry {
    std::shared_ptr<Room> room;
    int seats = 0;  // taken, including joins still on their way to the room
    uint64_t order = 0;
  };
  struct VersionRooms {
    std::unordered_map<std::string, Entry> byName;
    std::map<uint64_t, std::string> byAge;      // every room
    std::map<uint64_t, std::string> withSpace;  // rooms a random join may take
  };
  Seat add(VersionRooms& v, const std::string& name, int maxPlayers, const RoomFactory& make);
  void takeSeat(VersionRooms& v, Entry& e);
  void publish(const Room& room, int seats);

  mutable std::mutex mutex_;
  std::unordered_map<std::string, VersionRooms> versions_;
  int maxRooms_;
  int64_t rooms_ = 0;
  uint64_t nextOrder_ = 0;
  SharedLobby* shared_ = nullptr;
  bool closed_ = false;  // draining: no joins
};

}  // namespace relay
