/*
 * Plays the relay for clients in the same process, with direct calls in place of a network. A
 * MemoryRoom registers in openLink and hands its messages to receive, which answers through send.
 * Clients are kept by id and rooms by version and name; enter and leave keep a client's room key
 * and the room's member list in step. A client has to say Hello before its other requests are
 * served.
 */
#include "engine/memory_relay.hpp"

#include <algorithm>

namespace ek {

using namespace proto;

// With id_ at 0, a client's later closeLink returns before it touches the relay.
MemoryRelay::~MemoryRelay() {
  for (auto& [id, c] : clients_) c.link->id_ = 0;
}

std::unique_ptr<MemoryRoom> MemoryRelay::client(std::string name) {
  return std::make_unique<MemoryRoom>(*this, std::move(name));
}

int32_t MemoryRelay::attach(MemoryRoom* link) {
  const int32_t id = nextId_++;
  clients_.emplace(id, Client{link, {}, {}, false, {}});
  return id;
}

void MemoryRelay::detach(int32_t id) {
  if (!clients_.count(id)) return;
  // This comes before the erase because leave looks the client up and puts its name in the
  // PlayerLeft notices.
  leave(id);
  clients_.erase(id);
}

void MemoryRelay::send(int32_t to, RelayMessage m) {
  auto it = clients_.find(to);
  if (it != clients_.end()) it->second.link->received(std::move(m));
}

void MemoryRelay::stop(const std::string& reason) {
  // Both tables are emptied before the clients are told, so a message sent under an old id finds
  // no client and is ignored.
  auto clients = std::move(clients_);
  clients_.clear();
  rooms_.clear();
  for (auto& [id, c] : clients) {
    if (!c.room.second.empty()) c.link->received(RoomLost{reason});
    c.link->linkDown(reason, true);
    c.link->id_ = 0;
  }
}

void MemoryRelay::enter(int32_t id, const RoomKey& key) {
  Room& r = rooms_.at(key);
  if (r.members.empty()) r.master = id;
  r.members.push_back(id);
  clients_.at(id).room = key;
  RoomJoined joined{key.second, r.maxPlayers, r.master, {}};
  // The newcomer is already a member, so the list it gets includes itself. The buffered calls
  // follow, even those of players who have since left.
  for (int32_t m : r.members) joined.players.push_back(player(m));
  send(id, std::move(joined));
  for (const CallNotice& c : r.buffered) send(id, c);
  for (int32_t m : r.members)
    if (m != id) send(m, PlayerEntered{player(id)});
}

void MemoryRelay::leave(int32_t id) {
  Client& c = clients_.at(id);
  if (c.room.second.empty()) return;
  const RoomKey key = std::exchange(c.room, {});
  Room& r = rooms_.at(key);
  std::erase(r.members, id);
  if (r.members.empty()) {
    rooms_.erase(key);
    return;
  }
  for (int32_t m : r.members) send(m, PlayerLeft{player(id)});
  if (r.master == id) {
    // Members stay in joining order, so the longest-standing one takes over: when master 3 leaves
    // [3, 5, 8], 5 and 8 get PlayerLeft, then MasterChanged with 5.
    r.master = r.members.front();
    for (int32_t m : r.members) send(m, MasterChanged{r.master});
  }
}

void MemoryRelay::join(int32_t id, const std::string& name, int32_t maxPlayers, bool mustCreate) {
  Client& c = clients_.at(id);
  if (!c.room.second.empty()) return send(id, Error{"already in a room", false});
  if (name.empty() || maxPlayers < 1) return send(id, Error{"no such room can be made", false});
  const RoomKey key{c.version, name};
  auto it = rooms_.find(key);
  if (it == rooms_.end()) {
    // The master stays 0 only until enter gives the empty room to its first member. Joining a room
    // that exists keeps that room's own limit, whatever the joiner asked for.
    rooms_.emplace(key, Room{maxPlayers, nextOrder_++, {}, 0, {}});
  } else if (mustCreate) {
    return send(id, Error{"a room of that name exists", false});
  } else if (static_cast<int>(it->second.members.size()) >= it->second.maxPlayers) {
    return send(id, Error{"the room is full", false});
  }
  enter(id, key);
}

void MemoryRelay::receive(int32_t id, const ClientMessage& msg) {
  auto cit = clients_.find(id);
  if (cit == clients_.end()) return;
  Client& c = cit->second;
  if (auto* m = std::get_if<Hello>(&msg)) {
    if (c.hello) return send(id, Error{"a second Hello", true});
    c.hello = true;
    c.version = m->gameVersion;
    c.name = m->clientName;
    return send(id, LobbyJoined{id});
  }
  if (!c.hello) return send(id, Error{"the first message must be Hello", true});
  if (std::holds_alternative<ListRooms>(msg)) {
    std::vector<std::pair<uint64_t, RoomInfo>> rooms;
    for (const auto& [key, r] : rooms_) {
      if (key.first != c.version) continue;
      const int n = static_cast<int>(r.members.size());
      rooms.push_back({r.order, RoomInfo{key.second, n, r.maxPlayers, n < r.maxPlayers}});
    }
    std::sort(rooms.begin(), rooms.end(), [](auto& a, auto& b) { return a.first < b.first; });
    RoomList list;
    for (auto& [order, info] : rooms) list.rooms.push_back(std::move(info));
    return send(id, std::move(list));
  }
  if (std::holds_alternative<JoinRandom>(msg)) {
    if (!c.room.second.empty()) return send(id, Error{"already in a room", false});
    // The oldest open room with space, as the relay picks.
    const RoomKey* best = nullptr;
    uint64_t bestOrder = 0;
    // The map is sorted by version and name, so age has to come from order: room "b" made first
    // (order 0) wins over room "a" (order 1).
    for (const auto& [key, r] : rooms_)
      if (key.first == c.version && static_cast<int>(r.members.size()) < r.maxPlayers &&
          (!best || r.order < bestOrder))
        best = &key, bestOrder = r.order;
    if (!best) return send(id, JoinRandomFailed{"no open room has space"});
    return enter(id, RoomKey(*best));
  }
  if (auto* m = std::get_if<JoinOrCreate>(&msg)) return join(id, m->roomName, m->maxPlayers, false);
  if (auto* m = std::get_if<Create>(&msg)) return join(id, m->roomName, m->maxPlayers, true);
  if (std::holds_alternative<Leave>(msg)) return leave(id);
  if (auto* m = std::get_if<Ping>(&msg)) return send(id, Pong{m->token});
  if (auto* m = std::get_if<Call>(&msg)) {
    if (c.room.second.empty()) return send(id, Error{"not in a room", false});
    Room& r = rooms_.at(c.room);
    CallNotice notice{id, m->method, m->args, m->buffered};
    // Kept until the room closes, for enter to replay to later joiners; the sender gets no copy of
    // its call now.
    if (m->buffered) r.buffered.push_back(notice);
    for (int32_t other : r.members)
      if (other != id) send(other, notice);
  }
}

void MemoryRoom::openLink(const proto::Hello& hello) {
  id_ = relay_.attach(this);
  linkUp();
  relay_.receive(id_, hello);
}

void MemoryRoom::sendToRelay(const proto::ClientMessage& m) {
  if (id_) relay_.receive(id_, m);
}

void MemoryRoom::closeLink() {
  if (!id_) return;
  // The id is cleared before detach runs, so a second closeLink, such as the destructor's, does
  // nothing.
  relay_.detach(std::exchange(id_, 0));
}

}  // namespace ek
