#include "apps/common/replayRoom.hpp"

namespace emberkin {

using Json = nlohmann::json;

namespace {

const char* kindName(ek::RoomEventKind k) {
  using K = ek::RoomEventKind;
  switch (k) {
    case K::ConnectedToMaster: return "ConnectedToMaster";
    case K::JoinedLobby: return "JoinedLobby";
    case K::JoinedRoom: return "JoinedRoom";
    case K::JoinRandomFailed: return "JoinRandomFailed";
    case K::JoinFailed: return "JoinFailed";
    case K::PlayerEntered: return "PlayerEntered";
    case K::PlayerLeft: return "PlayerLeft";
    case K::MasterChanged: return "MasterChanged";
    case K::LeftRoom: return "LeftRoom";
    case K::ConnectionFailed: return "ConnectionFailed";
    case K::Disconnected: return "Disconnected";
    case K::Refused: return "Refused";
  }
  return "?";
}

ek::RoomEventKind kindOf(const std::string& name) {
  using K = ek::RoomEventKind;
  for (K k : {K::ConnectedToMaster, K::JoinedLobby, K::JoinedRoom, K::JoinRandomFailed,
              K::JoinFailed, K::PlayerEntered, K::PlayerLeft, K::MasterChanged, K::LeftRoom,
              K::ConnectionFailed, K::Disconnected, K::Refused})
    if (name == kindName(k)) return k;
  throw Json::other_error::create(501, "unknown room event '" + name + "'", nullptr);
}

Json argsJson(const std::vector<ek::RpcArg>& args) {
  Json out = Json::array();
  for (const auto& a : args) {
    if (const auto* i = std::get_if<int32_t>(&a))
      out.push_back(Json{"i", *i});
    else if (const auto* b = std::get_if<bool>(&a))
      out.push_back(Json{"b", *b});
    else
      out.push_back(Json{"s", std::get<std::string>(a)});
  }
  return out;
}

std::vector<ek::RpcArg> argsOf(const Json& j) {
  std::vector<ek::RpcArg> out;
  for (const auto& a : j) {
    const std::string t = a.at(0).get<std::string>();
    if (t == "i")
      out.emplace_back(a.at(1).get<int32_t>());
    else if (t == "b")
      out.emplace_back(a.at(1).get<bool>());
    else
      out.emplace_back(a.at(1).get<std::string>());
  }
  return out;
}

}  // namespace

Json roomState(const ek::RoomService& r) {
  return Json{{"offline", r.offlineMode()},  {"connected", r.connected()},
              {"inRoom", r.inRoom()},        {"master", r.isMasterClient()},
              {"players", r.playerCount()},  {"room", r.roomName()},
              {"listed", r.listedRoomCount()}};
}

// --- recording ----------------------------------------------------------------------------

RecordingRoom::RecordingRoom(std::unique_ptr<ek::RoomService> inner) : inner_(std::move(inner)) {
  inner_->setReceiver(this);
}

RecordingRoom::~RecordingRoom() { inner_->setReceiver(nullptr); }

void RecordingRoom::record(std::function<uint64_t()> frame) { frame_ = std::move(frame); }

Json RecordingRoom::journal() const { return Json{{"ops", ops_}, {"arrivals", arrivals_}}; }

void RecordingRoom::op(const char* name) {
  // From the start: the replay asks for the same operations from its start too.
  ops_.push_back(Json{name, roomState(*inner_)});
}

void RecordingRoom::setOfflineMode(bool on) {
  inner_->setOfflineMode(on);
  op("setOfflineMode");
}
void RecordingRoom::connect(const std::string& v) {
  inner_->connect(v);
  op("connect");
}
void RecordingRoom::joinRandomRoom() {
  inner_->joinRandomRoom();
  op("joinRandomRoom");
}
void RecordingRoom::createRoom(const std::string& name, int maxPlayers) {
  inner_->createRoom(name, maxPlayers);
  op("createRoom");
}
void RecordingRoom::joinOrCreateRoom(const std::string& name, int maxPlayers) {
  inner_->joinOrCreateRoom(name, maxPlayers);
  op("joinOrCreateRoom");
}
void RecordingRoom::leaveRoom() {
  inner_->leaveRoom();
  op("leaveRoom");
}
void RecordingRoom::disconnect() {
  inner_->disconnect();
  op("disconnect");
}
void RecordingRoom::rpc(const std::string& method, std::vector<ek::RpcArg> args, bool buffered) {
  inner_->rpc(method, std::move(args), buffered);
}

void RecordingRoom::onRemoteCall(const ek::RemoteCall& call) {
  // The sender's own copy runs inside rpc(), and the replay runs it there again.
  if (!call.fromSelf)
    arrivals_.push_back(Json{frame_ ? frame_() : 0, Json{"call", call.method, argsJson(call.args)},
                             roomState(*inner_)});
  deliver(call);
}

void RecordingRoom::onRoomEvent(const ek::RoomEvent& event) {
  arrivals_.push_back(Json{frame_ ? frame_() : 0,
                           Json{"event", kindName(event.kind), event.detail}, roomState(*inner_)});
  deliver(event);
}

// --- playing back -------------------------------------------------------------------------

ReplayRoom::ReplayRoom(const Json& journal)
    : ops_(journal.at("ops")), arrivals_(journal.at("arrivals")) {
  if (!ops_.is_array() || !arrivals_.is_array())
    throw Json::type_error::create(302, "the room journal's ops and arrivals must be lists",
                                   nullptr);
  // Check every arrival's form now, so a damaged journal is refused before the replay starts.
  for (const auto& a : arrivals_) {
    a.at(0).get<uint64_t>();
    const Json& what = a.at(1);
    if (what.at(0) == "call")
      argsOf(what.at(2)), what.at(1).get<std::string>();
    else
      kindOf(what.at(1).get<std::string>()), what.at(2).get<std::string>();
  }
}

void ReplayRoom::beginFrame(uint64_t frame) { frame_ = frame; }

void ReplayRoom::op(const char* name) {
  if (nextOp_ < ops_.size() && ops_[nextOp_].at(0) == name) {
    state_ = ops_[nextOp_++].at(1);
    return;
  }
  strays_.push_back(std::string("the run asked the room to ") + name +
                    (nextOp_ < ops_.size() ? ", where the recording has " +
                                                 ops_[nextOp_].at(0).get<std::string>()
                                           : ", which the recording never did"));
}

void ReplayRoom::rpc(const std::string& method, std::vector<ek::RpcArg> args, bool) {
  deliver(ek::RemoteCall{method, std::move(args), true});
}

void ReplayRoom::poll() {
  while (nextArrival_ < arrivals_.size()) {
    const Json& a = arrivals_[nextArrival_];
    if (a.at(0).get<uint64_t>() > frame_) break;
    ++nextArrival_;
    // A handler sees the room as the arrival it handles left it.
    state_ = a.at(2);
    const Json& what = a.at(1);
    if (what.at(0) == "call")
      deliver(ek::RemoteCall{what.at(1).get<std::string>(), argsOf(what.at(2)), false});
    else
      deliver(ek::RoomEvent{kindOf(what.at(1).get<std::string>()), what.at(2).get<std::string>()});
  }
}

}  // namespace emberkin
