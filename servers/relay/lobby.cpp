/*
 * Seats players in rooms under one mutex and, when a shared lobby is set, keeps its list in step
 * with the seats taken here. Joins by name and creates look the name up locally, then claim it in
 * the shared lobby, and only then let add make the room. takeSeat and release keep the seat counts
 * and withSpace and publish each change. A claim may come back with another node as owner, which
 * joinOrCreate returns as a redirect. The private helpers expect the caller to hold the lock.
 */
#include "servers/relay/lobby.hpp"

#include <spdlog/spdlog.h>

#include "servers/relay/log_text.hpp"
#include "servers/relay/room.hpp"
#include "servers/relay/shared_lobby.hpp"

namespace relay {

namespace {
constexpr const char* kClosed = "this relay is restarting and takes no new players";
}  // namespace

// Shared rooms are announced while the lobby's lock is held, so the shared list follows this
// node's seats in the order they change.
void Lobby::publish(const Room& room, int seats) {
  if (!shared_) return;
  // A draining node's rooms are listed as full, so no other node sends a player here.
  if (closed_ && seats > 0) seats = room.maxPlayers();
  if (seats > 0)
    shared_->setPlayers(room.version(), room.name(), seats);
  else
    shared_->remove(room.version(), room.name());
}

void Lobby::takeSeat(VersionRooms& v, Entry& e) {
  ++e.seats;
  // A full room leaves withSpace: with a limit of 2, the second seat takes it out, and release
  // puts it back.
  if (e.seats >= e.room->maxPlayers()) v.withSpace.erase(e.order);
  publish(*e.room, e.seats);
}

Seat Lobby::add(VersionRooms& v, const std::string& name, int maxPlayers, const RoomFactory& make) {
  // Expects a name not yet in byName, which both callers check under the lock. The limit is tested
  // before make, so a refusal builds no room.
  if (rooms_ >= maxRooms_) return {nullptr, {}, "this relay holds its limit of rooms"};
  Entry e;
  e.room = make(name, maxPlayers);
  e.order = nextOrder_++;
  auto& placed = v.byName.emplace(name, std::move(e)).first->second;
  v.byAge.emplace(placed.order, name);
  // Entered even for a room of one, since takeSeat below takes it out again once it is full.
  v.withSpace.emplace(placed.order, name);
  ++rooms_;
  takeSeat(v, placed);
  return {placed.room, {}, {}};
}

Seat Lobby::joinOrCreate(const std::string& version, const std::string& name, int maxPlayers,
                         const RoomFactory& make) {
  std::lock_guard lock(mutex_);
  if (closed_) return {nullptr, {}, kClosed};
  auto& v = versions_[version];
  auto it = v.byName.find(name);
  if (it == v.byName.end()) {
    bool claimed = false;
    if (shared_) {
      const auto c = shared_->claim(version, name, maxPlayers);
      if (!c.error.empty()) return {nullptr, {}, c.error};
      if (c.owner != shared_->self()) return {nullptr, c.owner, {}};
      // Only a claim that this call made may be undone if add refuses; one that existed already
      // stays.
      claimed = !c.existed;
    }
    Seat seat = add(v, name, maxPlayers, make);
    if (!seat.room && claimed) shared_->remove(version, name);
    return seat;
  }
  if (it->second.seats >= it->second.room->maxPlayers()) return {nullptr, {}, "the room is full"};
  takeSeat(v, it->second);
  return {it->second.room, {}, {}};
}

Seat Lobby::create(const std::string& version, const std::string& name, int maxPlayers,
                   const RoomFactory& make) {
  std::lock_guard lock(mutex_);
  if (closed_) return {nullptr, {}, kClosed};
  auto& v = versions_[version];
  if (v.byName.count(name)) return {nullptr, {}, "a room of that name exists"};
  if (shared_) {
    const auto c = shared_->claim(version, name, maxPlayers);
    if (!c.error.empty()) return {nullptr, {}, c.error};
    if (c.existed) return {nullptr, {}, "a room of that name exists"};
  }
  Seat seat = add(v, name, maxPlayers, make);
  if (!seat.room && shared_) shared_->remove(version, name);
  return seat;
}

Seat Lobby::joinRandom(const std::string& version) {
  std::lock_guard lock(mutex_);
  auto vit = versions_.find(version);
  if (!closed_ && vit != versions_.end() && !vit->second.withSpace.empty()) {
    auto& v = vit->second;
    // Orders only grow, so the first entry is the oldest room with space.
    Entry& e = v.byName.at(v.withSpace.begin()->second);
    takeSeat(v, e);
    return {e.room, {}, {}};
  }
  if (shared_)
    if (auto owner = shared_->openElsewhere(version)) return {nullptr, *owner, {}};
  if (closed_) return {nullptr, {}, kClosed};
  // Finding no room is only conclusive while the shared lobby answers, so an outage gets its own
  // refusal.
  if (shared_ && !shared_->reachable()) return {nullptr, {}, "the lobby is unavailable"};
  return {nullptr, {}, "no open room has space"};
}

void Lobby::release(const Room& room) {
  std::lock_guard lock(mutex_);
  auto vit = versions_.find(room.version());
  if (vit == versions_.end()) return;
  auto& v = vit->second;
  auto it = v.byName.find(room.name());
  // A newer room may bear the same name, so the pointer must match before a seat is given back.
  if (it == v.byName.end() || it->second.room.get() != &room) return;
  Entry& e = it->second;
  publish(room, e.seats - 1);
  if (--e.seats > 0) {
    // Does nothing if the room already had space, as emplace leaves an existing order alone.
    v.withSpace.emplace(e.order, room.name());
    return;
  }
  v.byAge.erase(e.order);
  v.withSpace.erase(e.order);
  v.byName.erase(it);
  --rooms_;
  if (v.byName.empty()) versions_.erase(vit);
}

ek::proto::RoomList Lobby::list(const std::string& version) const {
  // Asked before the lock is taken; without an answer the list falls back to this node's rooms.
  if (shared_)
    if (auto list = shared_->list(version)) return *list;
  std::lock_guard lock(mutex_);
  ek::proto::RoomList list;
  auto vit = versions_.find(version);
  if (vit == versions_.end()) return list;
  list.rooms.reserve(vit->second.byAge.size());
  for (const auto& [order, name] : vit->second.byAge) {
    const Entry& e = vit->second.byName.at(name);
    const int max = e.room->maxPlayers();
    list.rooms.push_back({name, e.seats, max, e.seats < max});
  }
  return list;
}

void Lobby::closeToNewPlayers() {
  std::lock_guard lock(mutex_);
  // Set before publishing, since publish reads it to list rooms as full: 3 seats of 8 go out as 8.
  closed_ = true;
  for (const auto& [version, v] : versions_)
    for (const auto& [name, e] : v.byName) publish(*e.room, e.seats);
}

void Lobby::republish() {
  std::lock_guard lock(mutex_);
  for (const auto& [version, v] : versions_)
    for (const auto& [order, name] : v.byAge) {
      const Entry& e = v.byName.at(name);
      // Call this only with a shared lobby set. Rooms are claimed again oldest first within a
      // version, and publish then restores the seat count.
      const auto c = shared_->claim(version, name, e.room->maxPlayers());
      if (!c.error.empty()) return;  // gone again; the next reconnect tries once more
      if (c.owner != shared_->self()) {
        spdlog::warn("event=room_claimed_elsewhere room=\"{}\" owner={}", logText(name), c.owner);
        continue;
      }
      publish(*e.room, e.seats);
    }
  spdlog::info("event=rooms_republished rooms={}", rooms_);
}

int64_t Lobby::roomCount() const {
  std::lock_guard lock(mutex_);
  return rooms_;
}

}  // namespace relay
