/*
 * Records a run of the game client, saves it as one sealed JSON document and plays it back to see
 * whether it ends the same way. ReplayRecorder keeps the start (seed, options, settings,
 * preferences) and, through observers on the client, the frame lengths, the outside input, the web
 * outcomes and the room's journal. checkReplay refuses a bad document before ReplayPlayer builds a
 * new client from that start and hands out each entry ahead of the frame it was stamped with.
 * runEnd describes the end of a run for recorder and player alike, so verdict can compare the two.
 */
#include "apps/common/replay.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "apps/common/LocalBot.hpp"
#include "apps/common/RandomPlayer.hpp"
#include "apps/common/automation.hpp"
#include "apps/common/boardSetup.hpp"
#include "apps/common/game.hpp"
#include "apps/common/replayRoom.hpp"
#include "apps/common/replayText.hpp"
#include "apps/common/stateCommand.hpp"
#include "cards/cardLine.hpp"
#include "cards/catalogue.hpp"
#include "cards/cardKeywords.hpp"
#include "engine/client.hpp"
#include "engine/prefs.hpp"
#include "engine/scene.hpp"
#include "match/matchObserver.hpp"
#include "scene/gameScene.hpp"

namespace emberkin {

using Json = nlohmann::json;

namespace {

constexpr const char* kFormat = "emberkin-replay";
// Version 2 saves a text that is not UTF-8 (a picture's bytes, say) as {"base64": ...}; a file
// of version 1 has only plain strings, which version 2 reads as they are.
constexpr int kVersion = 2;
constexpr int kOldestVersion = 1;

// FNV-1a, 64 bits, as 16 hex digits: a fingerprint, not a secret.
std::string fingerprint(std::string_view text, uint64_t h = 1469598103934665603ull) {
  // Read as unsigned, since a plain char may be signed and a byte from 0x80 up would then change
  // the upper bits of h as well, giving another result on another platform.
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

// What the JSON library found wrong in a replay, in the words of a replay: without the
// library's "[json.exception.type_error.302]" tag, its usual complaints said plainly.
std::string plainly(const nlohmann::json::exception& e) {
  // For example "[json.exception.type_error.302] type must be string, but is null" loses its tag
  // and comes out as "an entry is of the wrong kind (it must be string, but is null)". The numbers
  // passed to substr are the lengths of the prefixes tested, so the two have to change together.
  std::string text = e.what();
  if (const auto close = text.find("] "); text.rfind("[json.exception.", 0) == 0 && close != std::string::npos)
    text.erase(0, close + 2);
  if (text.rfind("cannot use at() with ", 0) == 0)
    return "an entry is " + text.substr(21) + " where a list or an object belongs";
  if (text.rfind("type must be ", 0) == 0)
    return "an entry is of the wrong kind (it must be " + text.substr(13) + ")";
  if (text.rfind("array index ", 0) == 0) return "an entry holds too few items";
  return text;
}

// The automation commands that change a run other than through its input.
bool changesTheRun(const std::string& name) {
  // Recording and checking both rely on this list: ReplayRecorder::watch saves only these commands
  // and checkInput refuses others. A name added here also has to be one that the Automation set up
  // in ReplayPlayer::build can handle.
  return name == "setup" || name == "setpref" || name == "open";
}

std::optional<std::filesystem::path> assetsOverride(const std::string& dir) {
  if (dir.empty()) return std::nullopt;
  return std::filesystem::path(dir);
}

// Far beyond any run (a year of frames at 60 a second), so a sealed but absurd file is refused.
constexpr uint64_t kMostFrames = uint64_t{60} * 3600 * 24 * 366;
constexpr double kLongestFrame = 3600;

[[noreturn]] void damaged(const Json& entry, const std::string& why) {
  throw ReplayError("the replay is damaged: the entry " + entry.dump().substr(0, 200) + " " + why);
}

// Every entry of the input in its form, in frame order, so that playing it cannot fail halfway.
void checkInput(const Json& input) {
  if (!input.is_array()) throw ReplayError("the replay is damaged: its input is not a list");
  uint64_t last = 0;
  for (const auto& e : input) {
    if (!e.is_array() || e.size() < 3 || !e[0].is_number_unsigned() || !e[1].is_string())
      damaged(e, "is not [frame, kind, ...]");
    // Equal frame numbers are fine (a press and its release can both be at 5), but a 4 after a 5
    // is refused: deliverUpTo stops at the first entry of a later frame, so one out of order would
    // be held back behind it.
    if (e[0].get<uint64_t>() < last) damaged(e, "comes before the entry ahead of it");
    last = e[0].get<uint64_t>();
    const std::string kind = e[1].get<std::string>();
    const bool point = kind == "down" || kind == "move" || kind == "up";
    if (point && !(e.size() == (kind == "down" ? 5u : 4u) && e[2].is_number() && e[3].is_number() &&
                   (kind != "down" || e[4].is_number_integer())))
      damaged(e, "is not a pointer event [frame, kind, x, y" +
                     std::string(kind == "down" ? ", touch]" : "]"));
    if (kind == "key" && !(e.size() == 3 && isSavedText(e[2]))) damaged(e, "is not a key");
    if (kind == "text" && !(e.size() == 3 && isSavedText(e[2]))) damaged(e, "is not typed text");
    if (kind == "command" &&
        !(e.size() == 3 && e[2].is_object() && e[2].contains("cmd") && e[2]["cmd"].is_string() &&
          changesTheRun(e[2]["cmd"].get<std::string>())))
      damaged(e, "is not a command a run records (setup, setpref, open)");
    if (!point && kind != "key" && kind != "text" && kind != "command") damaged(e, "is of no known kind");
  }
}

void checkWeb(const Json& web) {
  if (!web.is_array()) throw ReplayError("the replay is damaged: its web replies are not a list");
  for (const auto& w : web)
    if (!w.is_array() || w.size() != 6 || !w[0].is_number_unsigned() ||
        !w[1].is_number_unsigned() || !w[2].is_boolean() || !w[3].is_number_integer() ||
        !isSavedText(w[4]) || !isSavedText(w[5]))
      damaged(w, "is not [frame, request, responded, status, body, error]");
}

// What parts of two `state` boards differ, as "the board differs: round 9 against 11 recorded;
// A's god ...", the first few only.
std::string boardDifference(const Json& got, const Json& want) {
  // Hands and battlefields are only named, without their contents, and at most six parts are
  // written out: eight differences end in "; and 2 more".
  std::vector<std::string> parts;
  auto compare = [&](const std::string& name, const Json& g, const Json& w) {
    if (g != w) parts.push_back(name + " " + g.dump().substr(0, 60) + " against " +
                                w.dump().substr(0, 60) + " recorded");
  };
  auto field = [](const Json& j, const std::string& key) {
    return j.is_object() && j.contains(key) ? j[key] : Json();
  };
  for (const char* key : {"inMatch", "localSide", "round", "turn", "ended", "winner"})
    compare(key, field(got, key), field(want, key));
  const Json gs = field(got, "sides"), ws = field(want, "sides");
  for (const char* side : {"A", "B"}) {
    const Json g = field(gs, side), w = field(ws, side);
    for (const char* key : {"god", "mana", "handCount", "taunts", "blockDraw"})
      compare(side + std::string("'s ") + key, field(g, key), field(w, key));
    for (const char* key : {"hand", "battlefield"})
      if (field(g, key) != field(w, key)) parts.push_back(side + std::string("'s ") + key);
  }
  if (parts.empty() && got.is_object())
    for (const auto& [key, value] : got.items()) compare(key, value, field(want, key));
  std::string out = "the board differs";
  for (size_t i = 0; i < parts.size() && i < 6; ++i) out += (i ? "; " : ": ") + parts[i];
  if (parts.size() > 6) out += "; and " + std::to_string(parts.size() - 6) + " more";
  return out;
}

// The result refers into obj, so obj has to outlive it. Only presence is checked: a member that is
// null is returned like any other, and its type is for the caller to test.
const Json& member(const Json& obj, const char* key, const char* what) {
  if (!obj.is_object() || !obj.contains(key))
    throw ReplayError("the replay is damaged: it has no " + std::string(what));
  return obj[key];
}

}  // namespace

std::string fingerprintOf(std::string_view text) { return fingerprint(text); }

namespace {

// The card texts a run deals from, each as `lines` makes it of the asset's text.
std::string catalogueTexts(const std::string& assetsDir,
                           const std::function<std::string(const std::string&)>& lines) {
  // Each text is preceded by its asset's name, so lines moved from one asset to another change the
  // result. An asset that cannot be loaded is entered as a fixed marker and raises no error here.
  std::string all;
  for (std::string_view name : {kw::catalogueAsset, kw::playerTutorialDeckAsset,
                                kw::aiTutorialDeckAsset}) {
    auto text = loadTextAsset(name, assetsOverride(assetsDir));
    all += std::string(name) + "\n" + (text ? lines(text.value()) : std::string("<missing>")) + "\n";
  }
  return all;
}

// The texts byte for byte, as replays before the fingerprint of the lines were made.
std::string rawCatalogueFingerprint(const std::string& assetsDir) {
  return fingerprint(catalogueTexts(assetsDir, [](const std::string& t) { return t; }));
}

}  // namespace

std::string catalogueFingerprint(const std::string& assetsDir) {
  // The lines as the readers take them (blank lines skipped, line ends of either kind), so an
  // edit the rules never see, such as a closing blank line, leaves the fingerprint as it was.
  return fingerprint(catalogueTexts(assetsDir, [](const std::string& t) { return joinLines(splitLines(t)); }));
}

Json runEnd(ek::Client& client, size_t logFrom) {
  // The level is part of each line, so a message logged at another level changes the fingerprint
  // even if its text is the same. A logFrom past the end gives an empty text and, through the min
  // below, a count of 0 where the unsigned subtraction would wrap round.
  std::string lines;
  const auto& log = client.ctx().log.all();
  for (size_t i = logFrom; i < log.size(); ++i)
    lines += std::to_string(static_cast<int>(log[i].level)) + " " + log[i].text + "\n";
  return Json{{"state", matchState(client.scene())},
              {"logLines", log.size() - std::min(logFrom, log.size())},
              {"log", fingerprint(lines)}};
}

// --- recording ----------------------------------------------------------------------------

ReplayRecorder::ReplayRecorder(ek::Client& client, const Options& o, uint64_t seed,
                               const std::string& player)
    : client_(client) {
  // Takes the preferences as they are now. ReplayPlayer::build puts them in place before it loads
  // the scene, so this constructor has to run before the recorded client loads; what is stored
  // between the load and the start options goes through afterLoad.
  ek::ClientContext& ctx = client.ctx();
  Json prefs = Json::array();
  for (const auto& e : ctx.prefs().entries()) {
    if (e.kind == ek::PrefKind::Int)
      prefs.push_back(Json{e.key, "int", e.number});
    else
      prefs.push_back(Json{e.key, "text", savedText(e.text)});
  }
  const auto& s = ctx.settings;
  const auto& d = ctx.device();
  start_ = Json{{"seed", seed},
                {"catalogue", catalogueFingerprint(o.assetsDir)},
                {"options",
                 {{"quickMatch", o.quickMatch},
                  {"autopilot", o.autopilot},
                  {"screen", o.screen},
                  {"player", player}}},
                {"settings",
                 {{"profileHost", savedText(s.profileHost)},
                  {"pictureHost", savedText(s.pictureHost)},
                  {"websiteUrl", savedText(s.websiteUrl)},
                  {"socialPageUrl", savedText(s.socialPageUrl)},
                  {"adsEnabled", s.adsEnabled},
                  {"looks", s.looks},
                  {"shortDrags", s.shortDrags},
                  {"matchOnly", s.matchOnly}}},
                {"device",
                 {{"internetReachable", d.internetReachable},
                  {"screen", {d.screenSize.x, d.screenSize.y}},
                  {"dpi", d.dpi}}},
                {"prefs", prefs},
                {"afterLoad", Json::array()},
                // The log's length and fingerprint at the end are taken over what it kept.
                {"logCapacity", ctx.log.capacity}};
  const std::string& botDeck = ctx.statics<MatchTooling>().botDeck;
  if (!botDeck.empty()) start_["botDeck"] = savedText(botDeck);
}

// Continues an existing replay: its frames, input and web replies come first, and new ones are
// appended with frame numbers counted on from its frameCount. Observing begins at once, so the
// client has to stand where that replay ends. logFrom replaces the stored value because it is an
// index into this client's log.
ReplayRecorder::ReplayRecorder(ek::Client& client, const Replay& sofar, size_t logFrom)
    : client_(client), start_(sofar.start), frames_(sofar.frames), frameCount_(sofar.frameCount),
      input_(sofar.input), web_(sofar.web) {
  start_["logFrom"] = logFrom;
  start();
}

void ReplayRecorder::afterLoad(const std::string& key, const std::string& text) {
  start_["afterLoad"].push_back(Json{key, "text", savedText(text)});
}

ReplayRecorder::~ReplayRecorder() {
  // Without start() this recorder set no observer, and clearing them could take away another's.
  // Otherwise they must go, as each holds this recorder's address; the client therefore has to be
  // still alive here.
  if (!started_) return;
  client_.frameObserver = nullptr;
  client_.ctx().inputObserver = nullptr;
  client_.ctx().web().setOutcomeObserver(nullptr);
  // The room outlives this recorder in the client; it must not ask a gone recorder for frames.
  if (room_) room_->record(nullptr);
}

// Calling it again does nothing. A recorder that continues a replay already has logFrom and keeps
// it; a new one counts from the log's length at this moment.
void ReplayRecorder::start() {
  if (started_) return;
  started_ = true;
  if (!start_.contains("logFrom")) start_["logFrom"] = client_.ctx().log.all().size();
  // Equal frames in a row are kept as one pair of length and count: three of 0.02 s and one of 0.5
  // s give [0.02, 3], [0.5, 1]. The comparison is exact because the lengths are fed back to the
  // client as they are, and a rounded one could change the run.
  client_.frameObserver = [this](double dt) {
    if (!frames_.empty() && frames_.back().first == dt)
      ++frames_.back().second;
    else
      frames_.emplace_back(dt, 1);
    ++frameCount_;
  };
  client_.ctx().inputObserver = [this](const ek::InputEvent& e) {
    // Input given inside a frame comes from the game itself (the autopilot), which the replay
    // runs again; only what came from outside is the run's input.
    if (client_.inFrame()) return;
    using K = ek::InputEvent::Kind;
    // An entry's frame number is the count of frames already run, hence the index of the next one:
    // after three frames input gets 3, and deliverUpTo(3) gives it out before the fourth.
    switch (e.kind) {
      case K::Down:
        input_.push_back(Json{frameCount_, "down", e.position.x, e.position.y, e.touchId});
        break;
      case K::Move: input_.push_back(Json{frameCount_, "move", e.position.x, e.position.y}); break;
      case K::Up: input_.push_back(Json{frameCount_, "up", e.position.x, e.position.y}); break;
      case K::Key: input_.push_back(Json{frameCount_, "key", savedText(e.key)}); break;
      case K::Text: input_.push_back(Json{frameCount_, "text", savedText(e.key)}); break;
    }
  };
  // Another kind of room keeps no journal; room_ is then null and toJson writes no "room" member.
  if ((room_ = dynamic_cast<RecordingRoom*>(&client_.ctx().room())))
    room_->record([this] { return frameCount_; });
  // The frame observer has already counted the frame under way, so that frame's index is one less:
  // in the third frame frameCount_ is 3 and the entry gets 2. When played, the reply is queued
  // just before that frame runs.
  client_.ctx().web().setOutcomeObserver([this](const ek::WebService::Outcome& o) {
    // Taken inside a frame's poll: the frame under way.
    web_.push_back(Json{frameCount_ == 0 ? 0 : frameCount_ - 1, o.id, o.responded, o.status,
                        savedText(o.body), savedText(o.error)});
  });
}

void ReplayRecorder::command(const Json& cmd) {
  if (started_) input_.push_back(Json{frameCount_, "command", cmd});
}

void ReplayRecorder::watch(Automation& automation) {
  automation.commandObserver = [this](const Json& cmd) {
    if (cmd.contains("cmd") && cmd["cmd"].is_string() &&
        changesTheRun(cmd["cmd"].get<std::string>()))
      command(cmd);
  };
}

// Can be called while the recording goes on: nothing is cleared, and the end describes the board
// and the log as they are at this call. Sealing comes last, because the check has to cover every
// other member, the room journal included.
Json ReplayRecorder::toJson() const {
  Json frames = Json::array();
  for (auto& [dt, n] : frames_) frames.push_back(Json{dt, n});
  // The log from the recording's start on: lines before it depend on how the program was started.
  Json end = runEnd(client_, start_.value("logFrom", size_t{0}));
  end["frames"] = frameCount_;
  Json body{{"format", kFormat}, {"version", kVersion}, {"start", start_}, {"frames", frames},
            {"input", input_}, {"web", web_}, {"end", end}};
  if (room_) body["room"] = room_->journal();
  sealReplay(body);
  return body;
}

// The old check is taken out first, so sealing twice gives the same value and checkReplay can
// repeat the sum on the body without it. The library's default object keeps its keys sorted, so
// the order in which members were added does not matter.
void sealReplay(Json& replay) {
  replay.erase("check");
  replay["check"] = fingerprint(replay.dump());
}

void ReplayRecorder::save(const std::string& path) const {
  // The text goes to a file beside the target that is renamed at the end, so a failure halfway
  // leaves an older file at path as it was. It is made before anything is opened, so a run that
  // cannot be put into JSON leaves no partial file.
  const std::string tmp = path + ".part";
  std::string text;
  try {
    text = toJson().dump();
  } catch (const nlohmann::json::exception& e) {
    throw ReplayError(std::string("the run holds something a replay cannot save: ") + plainly(e));
  }
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) throw ReplayError("cannot write the replay to " + tmp);
    out << text << "\n";
    out.flush();
    if (!out) throw ReplayError("writing the replay to " + tmp + " failed");
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) throw ReplayError("cannot move the replay into " + path + ": " + ec.message());
}

// --- reading ------------------------------------------------------------------------------

Replay checkReplay(const Json& file, const std::string& assetsDir) {
  // The order decides what the user is told: first whether this is a replay at all, then whether
  // it is intact, and only for an intact one whether its version and catalogue fit this game. The
  // entries are looked at last.
  if (!file.is_object() || file.value("format", "") != kFormat)
    throw ReplayError("the file is not an emberkin replay");
  if (!file.contains("check") || !file["check"].is_string())
    throw ReplayError("the replay is damaged: it has no check");
  Json body = file;
  body.erase("check");
  if (fingerprint(body.dump()) != file["check"].get<std::string>())
    throw ReplayError("the replay is damaged: its check does not match its contents");
  const Json version = file.value("version", Json());
  if (!version.is_number_integer() || version.get<int64_t>() < kOldestVersion ||
      version.get<int64_t>() > kVersion)
    throw ReplayError("the replay is of version " + version.dump() + "; this game plays versions " +
                      std::to_string(kOldestVersion) + " to " + std::to_string(kVersion));
  Replay r;
  r.start = member(file, "start", "start");
  const std::string made = member(r.start, "catalogue", "catalogue fingerprint").is_string()
                               ? r.start["catalogue"].get<std::string>()
                               : std::string();
  const std::string here = catalogueFingerprint(assetsDir);
  // Either fingerprint will do: the one over the lines, or the one over the raw bytes that older
  // replays hold.
  if (made != here && made != rawCatalogueFingerprint(assetsDir))
    throw ReplayError("the replay was made with another card catalogue (" + made +
                      ", this game has " + here + ")");
  try {
    for (const auto& f : member(file, "frames", "frames")) {
      const double dt = f.at(0).get<double>();
      const uint64_t n = f.at(1).get<uint64_t>();
      // frameCount never exceeds kMostFrames, so the subtraction cannot wrap, while adding n first
      // could. With 1897344000 allowed and 1897343000 already counted, a run of 1000 frames passes
      // and one of 1001 is refused.
      if (!(dt >= 0 && dt <= kLongestFrame) || n == 0 || n > kMostFrames - r.frameCount)
        throw ReplayError("the replay is damaged: a run of frames " + f.dump() +
                          " is not a count of frames of 0 to 3600 s");
      r.frames.emplace_back(dt, n);
      r.frameCount += n;
    }
    r.input = member(file, "input", "input");
    checkInput(r.input);
    r.web = member(file, "web", "web replies");
    checkWeb(r.web);
    r.end = member(file, "end", "end");
    if (file.contains("room")) {
      r.room = file["room"];
      ReplayRoom check(r.room);  // refuses a journal of the wrong form now
    } else if (member(r.start, "options", "options").value("quickMatch", "") == "human") {
      // Without what the relay delivered, the opponent's side of the match cannot be known.
      throw ReplayError("the replay of a human match has no room journal");
    }
    // The value is thrown away; the call is here for its exceptions when the seed is missing or is
    // no number.
    member(r.start, "seed", "seed").get<uint64_t>();
    const Json& opts = member(r.start, "options", "options");
    for (auto [key, allowed] :
         {std::pair<const char*, std::vector<std::string>>{"quickMatch", {"", "bot", "tutorial", "human"}},
          {"autopilot", {"", "A"}},
          {"player", {"", "autopilot", "random", "bot"}},
          {"screen", {"", "deck", "leaderboard", "info", "tutorial"}}}) {
      const std::string v = opts.value(key, std::string());
      if (std::find(allowed.begin(), allowed.end(), v) == allowed.end())
        throw ReplayError("the replay is damaged: its start option " + std::string(key) + " \"" +
                          v + "\" is none this game knows");
    }
    member(r.start, "prefs", "preferences");
    for (const char* list : {"prefs", "afterLoad"})
      for (const auto& p : r.start.value(list, Json::array()))
        if (!p.is_array() || p.size() != 3 || !p[0].is_string() ||
            !(p[1] == "int" ? p[2].is_number_integer() : p[1] == "text" && isSavedText(p[2])))
          damaged(p, "is not a stored preference [key, \"int\" or \"text\", value]");
    if (r.start.contains("logCapacity") && !r.start["logCapacity"].is_number_unsigned())
      throw ReplayError("the replay is damaged: its log capacity is not a count");
    if (r.start.contains("botDeck") && !isSavedText(r.start["botDeck"]))
      throw ReplayError("the replay is damaged: its bot's deck is not a text");
    if (!r.start.value("settings", Json::object()).is_object() ||
        !r.start.value("device", Json::object()).is_object())
      throw ReplayError("the replay is damaged: its settings or device are not objects");
    const Json settings = r.start.value("settings", Json::object());
    // A name outside the four flags is held to be a text, so a new setting that is true or false
    // has to be added to this list, or replays that carry it are refused.
    for (const auto& [key, value] : settings.items()) {
      const bool flag =
          key == "adsEnabled" || key == "looks" || key == "shortDrags" || key == "matchOnly";
      if (flag ? !value.is_boolean() : !isSavedText(value))
        throw ReplayError("the replay is damaged: its setting " + key + " is not " +
                          (flag ? "true or false" : "a text"));
    }
  } catch (const nlohmann::json::exception& e) {
    throw ReplayError(std::string("the replay is damaged: ") + plainly(e));
  }
  return r;
}

Replay readReplay(const std::string& path, const std::string& assetsDir) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ReplayError("cannot read " + path);
  std::stringstream text;
  text << in.rdbuf();
  Json file = Json::parse(text.str(), nullptr, false);
  if (file.is_discarded()) throw ReplayError("the replay is damaged: " + path + " is not JSON");
  return checkReplay(file, assetsDir);
}

// --- playing ------------------------------------------------------------------------------

ReplayPlayer::ReplayPlayer(Replay replay, const std::string& assetsDir)
    : replay_(std::move(replay)) {
  try {
    build(assetsDir);
  } catch (const nlohmann::json::exception& e) {
    throw ReplayError(std::string("the replay's start is damaged: ") + plainly(e));
  }
}

// The order matters: services and preferences, seed and log capacity, scene, later preferences,
// start options, then the player. A step moved could draw random numbers or write log lines at
// another point, and the run would part from its record.
void ReplayPlayer::build(const std::string& assetsDir) {
  const Json& s = replay_.start;
  ek::ClientServices services;
  auto prefs = std::make_unique<ek::MemoryPrefs>();
  try {
    for (const auto& p : s.at("prefs")) {
      const std::string key = p.at(0).get<std::string>();
      if (p.at(1) == "int")
        prefs->setInt(key, p.at(2).get<int32_t>());
      else
        prefs->setString(key, savedBytes(p.at(2)));
    }
  } catch (const nlohmann::json::exception& e) {
    throw ReplayError(std::string("the replay's preferences are damaged: ") + plainly(e));
  }
  services.prefs = std::move(prefs);
  auto web = std::make_unique<ek::ScriptedWebService>();
  web_ = web.get();
  services.web = std::move(web);
  auto device = std::make_unique<ek::DeviceService>();
  const Json& d = s.value("device", Json::object());
  device->internetReachable = d.value("internetReachable", true);
  if (d.contains("screen") && d["screen"].is_array() && d["screen"].size() == 2)
    device->screenSize = {d["screen"][0].get<float>(), d["screen"][1].get<float>()};
  device->dpi = d.value("dpi", 96.f);
  services.device = std::move(device);
  if (!replay_.room.is_null()) {
    try {
      auto room = std::make_unique<ReplayRoom>(replay_.room);
      room_ = room.get();
      services.room = std::move(room);
    } catch (const nlohmann::json::exception& e) {
      throw ReplayError(std::string("the replay's room journal is damaged: ") + plainly(e));
    }
  }
  ek::ClientSettings settings;
  const Json& st = s.value("settings", Json::object());
  auto text = [&st](const char* key, std::string& into) {
    if (st.contains(key)) into = savedBytes(st[key]);
  };
  text("profileHost", settings.profileHost);
  text("pictureHost", settings.pictureHost);
  text("websiteUrl", settings.websiteUrl);
  text("socialPageUrl", settings.socialPageUrl);
  settings.adsEnabled = st.value("adsEnabled", true);
  settings.looks = st.value("looks", true);
  settings.shortDrags = st.value("shortDrags", false);
  settings.matchOnly = st.value("matchOnly", false);
  settings.assetsDir = assetsDir;
  auto ctx = std::make_unique<ek::ClientContext>(std::move(services), settings);
  // Seeded before the client exists, so what the scene draws while loading already comes from the
  // recorded seed.
  ctx->random.reseed(s.at("seed").get<uint64_t>());
  if (s.contains("botDeck")) ctx->statics<MatchTooling>().botDeck = savedBytes(s["botDeck"]);
  ctx->log.capacity = s.value("logCapacity", ctx->log.capacity);
  client_ = std::make_unique<ek::Client>(std::move(ctx), buildGameScene);
  client_->load();
  // What the run's starter stored between the scene's load and the start options (a chosen deck).
  for (const auto& p : s.value("afterLoad", Json::array()))
    client_->ctx().prefs().setString(p.at(0).get<std::string>(), savedBytes(p.at(2)));
  Options o;
  o.assetsDir = assetsDir;
  const Json& opts = s.at("options");
  o.quickMatch = opts.value("quickMatch", "");
  o.autopilot = opts.value("autopilot", "");
  o.screen = opts.value("screen", "");
  applyStartOptions(*client_, o);
  const std::string player = opts.value("player", "");
  if (player == "random") client_->scene().create("RandomPlayer").add<RandomPlayer>();
  if (player == "bot") LocalBot::attach(client_->scene());
  // The recorded index counted the log of the program that made the recording; this client's log
  // may be longer or shorter at this point, so its own length replaces it for verdict().
  replay_.start["logFrom"] = client_->ctx().log.all().size();
  commands_ = std::make_unique<Automation>(*client_);
  addSetupCommand(*commands_, *client_);
  addOpenCommand(*commands_, *client_);
}

ReplayPlayer::~ReplayPlayer() = default;

// Hands out what is due before the given frame runs, input first and then web replies. Both
// indexes only move forward, so an entry is delivered once, and a second call for the same frame
// finds nothing to do.
void ReplayPlayer::deliverUpTo(uint64_t frame) {
  auto& input = client_->scene().input();
  while (nextInput_ < replay_.input.size()) {
    const Json& e = replay_.input[nextInput_];
    if (e.at(0).get<uint64_t>() > frame) break;
    ++nextInput_;
    const std::string kind = e.at(1).get<std::string>();
    if (kind == "down")
      input.down({e.at(2).get<float>(), e.at(3).get<float>()}, e.at(4).get<int>());
    else if (kind == "move")
      input.move({e.at(2).get<float>(), e.at(3).get<float>()});
    else if (kind == "up")
      input.up({e.at(2).get<float>(), e.at(3).get<float>()});
    else if (kind == "key")
      input.pressKey(savedBytes(e.at(2)));
    else if (kind == "text")
      input.typeText(savedBytes(e.at(2)));
    else if (kind == "command")
      commands_->handle(e.at(2).dump());
  }
  while (nextWeb_ < replay_.web.size()) {
    const Json& w = replay_.web[nextWeb_];
    if (w.at(0).get<uint64_t>() > frame) break;
    ++nextWeb_;
    web_->queue({w.at(1).get<uint64_t>(), w.at(2).get<bool>(), w.at(3).get<long>(),
                 savedBytes(w.at(4)), savedBytes(w.at(5))});
  }
}

bool ReplayPlayer::step() {
  try {
    return playStep();
  } catch (const nlohmann::json::exception& e) {
    throw ReplayError(std::string("the replay is damaged: ") + plainly(e));
  }
}

bool ReplayPlayer::playStep() {
  // After the last run there may still be input stamped with the total frame count, given after
  // the last frame; it can still change the end that verdict() compares. Further calls find
  // nothing left and return false again.
  if (run_ >= replay_.frames.size()) {
    deliverUpTo(frame_);  // what came after the last frame
    return false;
  }
  deliverUpTo(frame_);
  // The room's frame numbers come from the recorder's frameCount_, which inside a frame already
  // includes the one under way, so the first frame is 1 here while input and web replies count
  // from 0.
  if (room_) room_->beginFrame(frame_ + 1);
  client_->frame(replay_.frames[run_].first);
  ++frame_;
  // With [0.02, 3], [0.5, 1] the third step brings inRun_ to 3, so run_ moves to the second pair
  // and inRun_ starts again. checkReplay refuses a count of 0, which this test would not match.
  if (++inRun_ == replay_.frames[run_].second) {
    ++run_;
    inRun_ = 0;
  }
  return true;
}

double ReplayPlayer::nextFrameSeconds() const {
  // The 0 given at the end is also a valid frame length, so the sign that the replay is over is
  // step() returning false, not this value.
  return run_ < replay_.frames.size() ? replay_.frames[run_].first : 0.0;
}

// Gives the client away so that it can go on without the player. web_ and room_ point to services
// the client holds and are cleared with it; client_ is empty afterwards, so step() and verdict()
// must not be called any more.
std::unique_ptr<ek::Client> ReplayPlayer::releaseClient() {
  commands_.reset();  // they act on the client
  web_ = nullptr;
  room_ = nullptr;
  return std::move(client_);
}

void ReplayPlayer::runToEnd() {
  while (step()) {
  }
}

// Belongs after step() has returned false, since it compares this client's log and board as they
// are now with the recorded end. A member missing from the record reads as null and counts as a
// difference.
Json ReplayPlayer::verdict() {
  Json end = runEnd(*client_, replay_.start.value("logFrom", size_t{0}));
  Json differences = Json::array();
  const Json& want = replay_.end;
  // The fingerprint is compared as well as the count, because the same number of lines can hold
  // other text.
  if (want.value("logLines", Json()) != end["logLines"] || want.value("log", Json()) != end["log"])
    differences.push_back("the log differs (" + end["logLines"].dump() + " lines against " +
                          want.value("logLines", Json()).dump() + " recorded)");
  if (want.value("state", Json()) != end["state"])
    differences.push_back(boardDifference(end["state"], want.value("state", Json())));
  if (room_) {
    for (const auto& s : room_->strays()) differences.push_back(s);
    for (const auto& s : room_->leftOver()) differences.push_back(s);
  }
  const Json& st = end["state"];
  return Json{{"same", differences.empty()},
              {"differences", differences},
              {"frames", frame_},
              {"round", st.value("round", Json())},
              {"winner", st.value("winner", Json())},
              {"ended", st.value("ended", Json())},
              {"state", st}};
}

}  // namespace emberkin
