#include "engine/protocol_room.hpp"

#include <algorithm>

namespace ek {

namespace {
std::vector<proto::Arg> toWire(std::vector<RpcArg> args) {
  // The two variants hold the same three types in the same order.
  std::vector<proto::Arg> out;
  out.reserve(args.size());
  for (auto& a : args) std::visit([&out](auto& v) { out.emplace_back(std::move(v)); }, a);
  return out;
}
std::vector<RpcArg> fromWire(std::vector<proto::Arg> args) {
  std::vector<RpcArg> out;
  out.reserve(args.size());
  for (auto& a : args) std::visit([&out](auto& v) { out.emplace_back(std::move(v)); }, a);
  return out;
}
}  // namespace

ProtocolRoom::ProtocolRoom(std::string clientName) : clientName_(std::move(clientName)) {}

void ProtocolRoom::setOfflineMode(bool on) {
  if (on == offline_) return;
  if (on && linkOpen_) disconnect();
  offline_ = on;
  offlineRoom_.setOfflineMode(on);
}

bool ProtocolRoom::connected() const { return offline_ ? offlineRoom_.connected() : lobby_; }
bool ProtocolRoom::inRoom() const { return offline_ ? offlineRoom_.inRoom() : inRoom_; }
bool ProtocolRoom::isMasterClient() const {
  return offline_ ? offlineRoom_.isMasterClient() : inRoom_ && masterId_ == myId_;
}
int ProtocolRoom::playerCount() const {
  return offline_ ? offlineRoom_.playerCount() : inRoom_ ? static_cast<int>(players_.size()) : 0;
}
std::string ProtocolRoom::roomName() const {
  return offline_ ? offlineRoom_.roomName() : inRoom_ ? roomName_ : std::string();
}

void ProtocolRoom::connect(const std::string& gameVersion) {
  if (offline_) return offlineRoom_.connect(gameVersion);
  if (linkOpen_) return;  // one connection at a time; its events are on their way
  linkOpen_ = true;
  fatalReason_.clear();
  hello_ = proto::Hello{gameVersion, clientName_};
  openLink(hello_);
}

void ProtocolRoom::sendIfUp(const proto::ClientMessage& m) {
  if (linkOpen_) sendToRelay(m);
}

void ProtocolRoom::sendJoin(const proto::ClientMessage& m) {
  if (!linkOpen_) return;
  ++joinsPending_;
  lastJoin_ = m;
  redirects_ = 0;
  sendToRelay(m);
}

void ProtocolRoom::follow(const proto::Redirect& r) {
  // A room on another node: go there and ask again; a chain of redirects is a fault of the
  // nodes, and the join fails instead of going round for ever.
  constexpr int kMaxRedirects = 3;
  if (!lastJoin_ || ++redirects_ > kMaxRedirects ||
      !relinkTo(r.host, r.port, hello_)) {
    joinsPending_ = std::max(0, joinsPending_ - 1);
    event(RoomEventKind::JoinFailed, "the room is on a relay node that cannot be reached");
    return;
  }
  redirecting_ = true;
}

void ProtocolRoom::joinRandomRoom() {
  if (offline_) return offlineRoom_.joinRandomRoom();
  sendJoin(proto::JoinRandom{});
}

void ProtocolRoom::createRoom(const std::string& name, int maxPlayers) {
  if (offline_) return offlineRoom_.createRoom(name, maxPlayers);
  sendJoin(proto::Create{name, maxPlayers});
}

void ProtocolRoom::joinOrCreateRoom(const std::string& name, int maxPlayers) {
  if (offline_) return offlineRoom_.joinOrCreateRoom(name, maxPlayers);
  sendJoin(proto::JoinOrCreate{name, maxPlayers});
}

void ProtocolRoom::refreshRoomList() {
  if (offline_ || !lobby_) return;
  ++listsAsked_;
  sendToRelay(proto::ListRooms{});
}

void ProtocolRoom::leaveRoom() {
  if (offline_) return offlineRoom_.leaveRoom();
  if (!inRoom_) return;
  sendIfUp(proto::Leave{});
  push(LocalLeave{});
}

void ProtocolRoom::disconnect() {
  if (offline_) return offlineRoom_.disconnect();
  if (!linkOpen_) return;
  closeLink();
  linkOpen_ = false;
  {
    // Whatever the closed link had delivered no longer counts: the client chose to leave.
    std::lock_guard lock(inboxMutex_);
    inbox_.clear();
  }
  push(LocalDisconnect{});
}

void ProtocolRoom::rpc(const std::string& method, std::vector<RpcArg> args, bool buffered) {
  if (offline_) return offlineRoom_.rpc(method, std::move(args), buffered);
  // The call leaves before the sender's own copy runs, so that a copy which ends the
  // connection (a failed consistency check) still reaches the others; outside a room there is
  // no one to send it to.
  if (inRoom_) sendIfUp(proto::Call{method, toWire(args), buffered});
  deliver(RemoteCall{method, std::move(args), true});
}

void ProtocolRoom::push(Incoming in) {
  std::lock_guard lock(inboxMutex_);
  inbox_.push_back(std::move(in));
}

void ProtocolRoom::linkUp() { push(LinkUp{}); }
void ProtocolRoom::received(proto::RelayMessage m) { push(std::move(m)); }
void ProtocolRoom::linkDown(std::string reason, bool everUp) {
  push(LinkDown{std::move(reason), everUp});
}

void ProtocolRoom::poll() {
  if (offline_) {
    offlineRoom_.setReceiver(receiver());
    offlineRoom_.poll();
  }
  std::vector<Incoming> batch;
  {
    std::lock_guard lock(inboxMutex_);
    batch.swap(inbox_);
  }
  for (auto& in : batch) std::visit([this](auto& v) { apply(v); }, in);
}

void ProtocolRoom::event(RoomEventKind kind, std::string detail) {
  deliver(RoomEvent{kind, std::move(detail)});
}

void ProtocolRoom::apply(LinkUp&) {
  if (!redirecting_) event(RoomEventKind::ConnectedToMaster);
}

void ProtocolRoom::endConnection(const std::string& reason) {
  const bool wasInRoom = inRoom_;
  linkOpen_ = lobby_ = inRoom_ = false;
  myId_ = masterId_ = 0;
  joinsPending_ = 0;
  listsAsked_ = 0;
  olderOpen_.clear();
  redirecting_ = false;
  players_.clear();
  roomName_.clear();
  heldForList_.reset();
  if (wasInRoom) event(RoomEventKind::LeftRoom, reason);
  event(RoomEventKind::Disconnected, reason);
}

void ProtocolRoom::apply(LinkDown& d) {
  if (!linkOpen_) return;  // already closed by this client
  const std::string reason = fatalReason_.empty() ? d.reason : fatalReason_;
  if (!d.everUp && !redirecting_) {
    linkOpen_ = false;
    closeLink();
    event(RoomEventKind::ConnectionFailed, reason);
    return;
  }
  closeLink();
  endConnection(reason);
}

void ProtocolRoom::apply(LocalLeave&) {
  if (!inRoom_) return;
  inRoom_ = false;
  players_.clear();
  roomName_.clear();
  event(RoomEventKind::LeftRoom);
}

void ProtocolRoom::apply(LocalDisconnect&) { endConnection("disconnected"); }

void ProtocolRoom::apply(proto::RelayMessage& msg) {
  using namespace proto;
  if (!linkOpen_) return;
  if (auto* m = std::get_if<LobbyJoined>(&msg)) {
    myId_ = m->clientId;
    lobby_ = true;
    if (redirecting_) {
      // On the node that owns the room: the join goes on, the lobby was announced already.
      redirecting_ = false;
      sendToRelay(*lastJoin_);
      return;
    }
    // The lobby is announced with a current room list, so matchmaking can name a room at once.
    heldForList_ = RoomEvent{RoomEventKind::JoinedLobby, {}};
    sendToRelay(ListRooms{});
  } else if (auto* m = std::get_if<RoomList>(&msg)) {
    listed_ = static_cast<int>(m->rooms.size());
    // Only the rooms listed before this client's own are older; a list without it says nothing.
    olderOpen_.clear();
    const auto own = std::find_if(m->rooms.begin(), m->rooms.end(),
                                  [this](const RoomInfo& r) { return inRoom_ && r.name == roomName_; });
    const auto older = std::find_if(m->rooms.begin(), own, [](const RoomInfo& r) {
      return r.open && r.players > 0 && r.players < r.maxPlayers;
    });
    if (own != m->rooms.end() && older != own) olderOpen_ = older->name;
    if (heldForList_) {
      RoomEvent held = std::move(*heldForList_);
      heldForList_.reset();
      deliver(held);
    } else if (listsAsked_ > 0) {
      --listsAsked_;
      event(RoomEventKind::RoomListed);
    }
  } else if (auto* m = std::get_if<RoomJoined>(&msg)) {
    joinsPending_ = std::max(0, joinsPending_ - 1);
    inRoom_ = true;
    roomName_ = m->roomName;
    masterId_ = m->masterId;
    players_ = m->players;
    event(RoomEventKind::JoinedRoom, roomName_);
  } else if (auto* m = std::get_if<JoinRandomFailed>(&msg)) {
    joinsPending_ = std::max(0, joinsPending_ - 1);
    heldForList_ = RoomEvent{RoomEventKind::JoinRandomFailed, m->reason};
    sendToRelay(ListRooms{});
  } else if (auto* m = std::get_if<PlayerEntered>(&msg)) {
    if (!inRoom_) return;
    players_.push_back(m->player);
    event(RoomEventKind::PlayerEntered, m->player.name);
  } else if (auto* m = std::get_if<PlayerLeft>(&msg)) {
    if (!inRoom_) return;
    std::erase_if(players_, [id = m->player.clientId](const Player& p) { return p.clientId == id; });
    event(RoomEventKind::PlayerLeft, m->player.name);
  } else if (auto* m = std::get_if<MasterChanged>(&msg)) {
    if (!inRoom_) return;
    masterId_ = m->masterId;
    event(RoomEventKind::MasterChanged);
  } else if (auto* m = std::get_if<RoomLost>(&msg)) {
    if (!inRoom_) return;
    inRoom_ = false;
    players_.clear();
    roomName_.clear();
    event(RoomEventKind::LeftRoom, m->reason);
  } else if (auto* m = std::get_if<Error>(&msg)) {
    if (m->fatal) {
      fatalReason_ = m->reason;  // the relay closes next; the reason goes with Disconnected
      return;
    }
    // The relay answers requests in order, and a refused join gets an Error in place of its
    // RoomJoined; while a join waits for its answer, the refusal is that join's.
    const bool join = joinsPending_ > 0;
    if (join) --joinsPending_;
    event(join ? RoomEventKind::JoinFailed : RoomEventKind::Refused, m->reason);
  } else if (auto* m = std::get_if<Redirect>(&msg)) {
    follow(*m);
  } else if (auto* m = std::get_if<CallNotice>(&msg)) {
    if (!inRoom_) return;  // a call of a room this client has already left
    deliver(RemoteCall{std::move(m->method), fromWire(std::move(m->args)), false});
  }
}

}  // namespace ek
