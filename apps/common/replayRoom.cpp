/*
 * Sits between the game and a room service to journal what arrives and how the room stands after
 * the operations asked of it, then takes that service's place when the run is played again. While
 * recording, a request goes to the real service first and the state is noted afterwards, whereas
 * an arrival is noted before the game's handlers see it. Playback checks the journal's form on
 * construction, then moves two cursors through it: one as the run asks for operations, one as
 * poll() reaches the arrivals' frames. Both overwrite one shared state, from which questions about
 * the room are answered.
 */
#include "apps/common/replayRoom.hpp"

#include "apps/common/replayText.hpp"

namespace emberkin {

using Json = nlohmann::json;

namespace {

// These names are the journal's spelling of the kinds, and kindOf() compares against them. A new
// kind needs a case here and a place in the list there, or its journal is refused on reading.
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
    case K::RoomListed: return "RoomListed";
  }
  return "?";
}

ek::RoomEventKind kindOf(const std::string& name) {
  using K = ek::RoomEventKind;
  for (K k : {K::ConnectedToMaster, K::JoinedLobby, K::JoinedRoom, K::JoinRandomFailed,
              K::JoinFailed, K::PlayerEntered, K::PlayerLeft, K::MasterChanged, K::LeftRoom,
              K::ConnectionFailed, K::Disconnected, K::Refused, K::RoomListed})
    if (name == kindName(k)) return k;
  // A Json exception, because that is what the ReplayRoom constructor promises for a malformed
  // journal.
  throw Json::other_error::create(501, "unknown room event '" + name + "'", nullptr);
}

// Pairs each argument with a type tag, so 7 and true give [["i",7],["b",true]]; argsOf() picks the
// type back by the tag.
Json argsJson(const std::vector<ek::RpcArg>& args) {
  Json out = Json::array();
  for (const auto& a : args) {
    if (const auto* i = std::get_if<int32_t>(&a))
      out.push_back(Json{"i", *i});
    else if (const auto* b = std::get_if<bool>(&a))
      out.push_back(Json{"b", *b});
    else
      out.push_back(Json{"s", savedText(std::get<std::string>(a))});
  }
  return out;
}

// The constructor calls this just for its exceptions, poll() for the values; at() throws when a
// tag or value is missing.
std::vector<ek::RpcArg> argsOf(const Json& j) {
  std::vector<ek::RpcArg> out;
  for (const auto& a : j) {
    const std::string t = a.at(0).get<std::string>();
    if (t == "i")
      out.emplace_back(a.at(1).get<int32_t>());
    else if (t == "b")
      out.emplace_back(a.at(1).get<bool>());
    else if (t == "s")
      out.emplace_back(savedBytes(a.at(1)));
    else
      throw Json::other_error::create(501, "a call's argument of no known kind '" + t + "'",
                                      nullptr);
  }
  return out;
}

// A recorded state of the room, in the form roomState() writes, so that no question the game
// asks of the replay room can fail halfway through a run.
void checkState(const Json& s) {
  if (!s.is_object())
    throw Json::type_error::create(302, "a recorded room state must be an object", nullptr);
  // An absent key passes, since the getters fall back to false, 0 or an empty string. contains()
  // must come first: operator[] on a const object requires the key to exist.
  for (const char* flag : {"offline", "connected", "inRoom", "master"})
    if (s.contains(flag) && !s[flag].is_boolean())
      throw Json::type_error::create(302, std::string("the room state's ") + flag +
                                              " must be true or false", nullptr);
  // The upper bound keeps the value within the int that playerCount() and listedRoomCount()
  // return.
  for (const char* count : {"players", "listed"})
    if (s.contains(count) && !(s[count].is_number_integer() && s[count].get<int64_t>() >= 0 &&
                               s[count].get<int64_t>() <= 1000000))
      throw Json::type_error::create(302, std::string("the room state's ") + count +
                                              " must be a count", nullptr);
  for (const char* text : {"room", "older"})
    if (s.contains(text) && !isSavedText(s[text]))
      throw Json::type_error::create(302, std::string("the room state's ") + text +
                                              " must be a text", nullptr);
}

}  // namespace

// The keys must match those checkState() and ReplayRoom read: a key renamed only here would pass
// the check as absent and be answered with its default.
Json roomState(const ek::RoomService& r) {
  return Json{{"offline", r.offlineMode()},  {"connected", r.connected()},
              {"inRoom", r.inRoom()},        {"master", r.isMasterClient()},
              {"players", r.playerCount()},  {"room", savedText(r.roomName())},
              {"listed", r.listedRoomCount()}, {"older", savedText(r.olderOpenRoom())}};
}

// --- recording ----------------------------------------------------------------------------

RecordingRoom::RecordingRoom(std::unique_ptr<ek::RoomService> inner) : inner_(std::move(inner)) {
  inner_->setReceiver(this);
}

// Detaches before the members go: ops_ and arrivals_ are destroyed ahead of inner_, so a late
// arrival from it would write to dead arrays.
RecordingRoom::~RecordingRoom() { inner_->setReceiver(nullptr); }

// The function is called again for each recorded arrival, so what it captures must outlive the
// recording. Its numbers must not go down, or ReplayRoom refuses the journal.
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
// The arguments of this and the other operations are not journalled; the replay matches operations
// by name and order alone.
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
void RecordingRoom::refreshRoomList() {
  inner_->refreshRoomList();
  op("refreshRoomList");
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
  // Delivered last, because a handler may itself operate the room, which would change the state
  // and put its entries ahead of this one.
  deliver(call);
}

void RecordingRoom::onRoomEvent(const ek::RoomEvent& event) {
  arrivals_.push_back(Json{frame_ ? frame_() : 0,
                           Json{"event", kindName(event.kind), savedText(event.detail)},
                           roomState(*inner_)});
  deliver(event);
}

// --- playing back -------------------------------------------------------------------------

ReplayRoom::ReplayRoom(const Json& journal)
    : ops_(journal.at("ops")), arrivals_(journal.at("arrivals")) {
  if (!ops_.is_array() || !arrivals_.is_array())
    throw Json::type_error::create(302, "the room journal's ops and arrivals must be lists",
                                   nullptr);
  // Check every entry's form now, so a damaged journal is refused before the replay starts.
  for (const auto& o : ops_) {
    // The value is dropped; the call is there to throw if the name is not a string.
    o.at(0).get<std::string>();
    checkState(o.at(1));
  }
  uint64_t last = 0;
  for (const auto& a : arrivals_) {
    const uint64_t frame = a.at(0).get<uint64_t>();
    // Equal frames are fine (0, 3, 3, 5 passes). A drop is refused because poll() stops at the
    // first arrival not yet due, which would hold back an earlier one behind it.
    if (frame < last)
      throw Json::other_error::create(501, "an arrival comes before the one ahead of it",
                                      nullptr);
    last = frame;
    const Json& what = a.at(1);
    if (what.at(0) == "call")
      argsOf(what.at(2)), what.at(1).get<std::string>();
    else if (what.at(0) == "event")
      kindOf(what.at(1).get<std::string>()), savedBytes(what.at(2));
    else
      throw Json::other_error::create(501, "an arrival is neither a call nor an event", nullptr);
    checkState(a.at(2));
  }
}

// Not value(), as the text may be saved in base64 form and needs decoding. Before the first
// operation or arrival the state is empty, and so is the name.
std::string ReplayRoom::roomName() const {
  auto it = state_.find("room");
  return it == state_.end() ? std::string() : savedBytes(*it);
}

std::string ReplayRoom::olderOpenRoom() const {
  auto it = state_.find("older");
  return it == state_.end() ? std::string() : savedBytes(*it);
}

// The two messages count opposite ways: with 7 of 10 arrivals handed over the first says 3, while
// the second gives the operations already matched.
std::vector<std::string> ReplayRoom::leftOver() const {
  std::vector<std::string> out;
  if (nextArrival_ < arrivals_.size())
    out.push_back(std::to_string(arrivals_.size() - nextArrival_) + " of the " +
                  std::to_string(arrivals_.size()) +
                  " recorded arrivals from the room were never handed over (the next is " +
                  arrivals_[nextArrival_].at(1).dump().substr(0, 120) + " at frame " +
                  arrivals_[nextArrival_].at(0).dump() + ")");
  if (nextOp_ < ops_.size())
    out.push_back("the run asked the room for " + std::to_string(nextOp_) + " of the " +
                  std::to_string(ops_.size()) + " recorded operations (the next is " +
                  ops_[nextOp_].at(0).get<std::string>() + ")");
  return out;
}

void ReplayRoom::beginFrame(uint64_t frame) { frame_ = frame; }

// A match takes the recorded state and moves on; a mismatch changes neither state nor cursor, so
// the run can fall back in step. With connect and joinRandomRoom recorded, a run asking connect,
// leaveRoom, joinRandomRoom has one stray and still matches both.
void ReplayRoom::op(const char* name) {
  if (nextOp_ < ops_.size() && ops_[nextOp_].at(0) == name) {
    state_ = ops_[nextOp_++].at(1);
    return;
  }
  std::string stray = std::string("the run asked the room to ") + name +
                      (nextOp_ < ops_.size() ? ", where the recording has " +
                                                   ops_[nextOp_].at(0).get<std::string>()
                                             : ", which the recording never did");
  // A run gone its own way may ask the same every frame: said once, with how often.
  if (!strays_.empty() && strays_.back().first == stray)
    ++strays_.back().second;
  else
    strays_.emplace_back(std::move(stray), 1);
}

std::vector<std::string> ReplayRoom::strays() const {
  std::vector<std::string> out;
  for (const auto& [text, times] : strays_)
    out.push_back(times == 1 ? text : text + " (" + std::to_string(times) + " times)");
  return out;
}

// Marked as from the sender itself. The recorder leaves such calls out of the arrivals, so they do
// not run twice.
void ReplayRoom::rpc(const std::string& method, std::vector<ek::RpcArg> args, bool) {
  deliver(ek::RemoteCall{method, std::move(args), true});
}

// Hands over all that is due, not one entry: with arrivals at frames 0, 3, 3, 5 and frame_ at 3,
// the first three go out in order and the last waits.
void ReplayRoom::poll() {
  while (nextArrival_ < arrivals_.size()) {
    const Json& a = arrivals_[nextArrival_];
    if (a.at(0).get<uint64_t>() > frame_) break;
    // Moved on before delivery, so a handler that polls again gets the next arrival, not this one
    // once more.
    ++nextArrival_;
    // A handler sees the room as the arrival it handles left it.
    state_ = a.at(2);
    const Json& what = a.at(1);
    if (what.at(0) == "call")
      deliver(ek::RemoteCall{what.at(1).get<std::string>(), argsOf(what.at(2)), false});
    else
      deliver(ek::RoomEvent{kindOf(what.at(1).get<std::string>()), savedBytes(what.at(2))});
  }
}

}  // namespace emberkin
