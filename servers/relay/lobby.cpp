#include "servers/relay/lobby.hpp"

#include "servers/relay/room.hpp"

namespace relay {

void Lobby::takeSeat(VersionRooms& v, Entry& e) {
  ++e.seats;
  if (e.seats >= e.room->maxPlayers()) v.withSpace.erase(e.order);
}

Seat Lobby::add(VersionRooms& v, const std::string& name, int maxPlayers, const RoomFactory& make) {
  if (rooms_ >= maxRooms_) return {nullptr, "this relay holds its limit of rooms"};
  Entry e;
  e.room = make(name, maxPlayers);
  e.order = nextOrder_++;
  auto& placed = v.byName.emplace(name, std::move(e)).first->second;
  v.byAge.emplace(placed.order, name);
  v.withSpace.emplace(placed.order, name);
  ++rooms_;
  takeSeat(v, placed);
  return {placed.room, {}};
}

Seat Lobby::joinOrCreate(const std::string& version, const std::string& name, int maxPlayers,
                         const RoomFactory& make) {
  std::lock_guard lock(mutex_);
  auto& v = versions_[version];
  auto it = v.byName.find(name);
  if (it == v.byName.end()) return add(v, name, maxPlayers, make);
  if (it->second.seats >= it->second.room->maxPlayers()) return {nullptr, "the room is full"};
  takeSeat(v, it->second);
  return {it->second.room, {}};
}

Seat Lobby::create(const std::string& version, const std::string& name, int maxPlayers,
                   const RoomFactory& make) {
  std::lock_guard lock(mutex_);
  auto& v = versions_[version];
  if (v.byName.count(name)) return {nullptr, "a room of that name exists"};
  return add(v, name, maxPlayers, make);
}

std::shared_ptr<Room> Lobby::joinRandom(const std::string& version) {
  std::lock_guard lock(mutex_);
  auto vit = versions_.find(version);
  if (vit == versions_.end() || vit->second.withSpace.empty()) return nullptr;
  auto& v = vit->second;
  Entry& e = v.byName.at(v.withSpace.begin()->second);
  takeSeat(v, e);
  return e.room;
}

void Lobby::release(const Room& room) {
  std::lock_guard lock(mutex_);
  auto vit = versions_.find(room.version());
  if (vit == versions_.end()) return;
  auto& v = vit->second;
  auto it = v.byName.find(room.name());
  if (it == v.byName.end() || it->second.room.get() != &room) return;
  Entry& e = it->second;
  if (--e.seats > 0) {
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

int64_t Lobby::roomCount() const {
  std::lock_guard lock(mutex_);
  return rooms_;
}

}  // namespace relay
