#include "apps/common/replay.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "apps/common/automation.hpp"
#include "apps/common/boardSetup.hpp"
#include "apps/common/game.hpp"
#include "apps/common/stateCommand.hpp"
#include "cards/catalogue.hpp"
#include "cards/cardKeywords.hpp"
#include "engine/client.hpp"
#include "engine/prefs.hpp"
#include "engine/scene.hpp"
#include "scene/gameScene.hpp"

namespace emberkin {

using Json = nlohmann::json;

namespace {

constexpr const char* kFormat = "emberkin-replay";
constexpr int kVersion = 1;

// FNV-1a, 64 bits, as 16 hex digits: a fingerprint, not a secret.
std::string fingerprint(std::string_view text, uint64_t h = 1469598103934665603ull) {
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

// The automation commands that change a run other than through its input.
bool changesTheRun(const std::string& name) {
  return name == "setup" || name == "setpref" || name == "open";
}

std::optional<std::filesystem::path> assetsOverride(const std::string& dir) {
  if (dir.empty()) return std::nullopt;
  return std::filesystem::path(dir);
}

const Json& member(const Json& obj, const char* key, const char* what) {
  if (!obj.is_object() || !obj.contains(key))
    throw ReplayError("the replay is damaged: it has no " + std::string(what));
  return obj[key];
}

}  // namespace

std::string catalogueFingerprint(const std::string& assetsDir) {
  std::string all;
  for (std::string_view name : {kw::catalogueAsset, kw::playerTutorialDeckAsset,
                                kw::aiTutorialDeckAsset}) {
    auto text = loadTextAsset(name, assetsOverride(assetsDir));
    all += std::string(name) + "\n" + (text ? text.value() : std::string("<missing>")) + "\n";
  }
  return fingerprint(all);
}

Json runEnd(ek::Client& client, size_t logFrom) {
  std::string lines;
  const auto& log = client.ctx().log.all();
  for (size_t i = logFrom; i < log.size(); ++i)
    lines += std::to_string(static_cast<int>(log[i].level)) + " " + log[i].text + "\n";
  return Json{{"state", matchState(client.scene())},
              {"logLines", log.size() - std::min(logFrom, log.size())},
              {"log", fingerprint(lines)}};
}

// --- recording ----------------------------------------------------------------------------

ReplayRecorder::ReplayRecorder(ek::Client& client, const Options& o, uint64_t seed)
    : client_(client) {
  ek::ClientContext& ctx = client.ctx();
  Json prefs = Json::array();
  for (const auto& e : ctx.prefs().entries()) {
    if (e.kind == ek::PrefKind::Int)
      prefs.push_back(Json{e.key, "int", e.number});
    else
      prefs.push_back(Json{e.key, "text", e.text});
  }
  const auto& s = ctx.settings;
  const auto& d = ctx.device();
  start_ = Json{{"seed", seed},
                {"catalogue", catalogueFingerprint(o.assetsDir)},
                {"options", {{"quickMatch", o.quickMatch}, {"autopilot", o.autopilot}, {"screen", o.screen}}},
                {"settings",
                 {{"profileHost", s.profileHost},
                  {"pictureHost", s.pictureHost},
                  {"websiteUrl", s.websiteUrl},
                  {"socialPageUrl", s.socialPageUrl},
                  {"adsEnabled", s.adsEnabled}}},
                {"device",
                 {{"internetReachable", d.internetReachable},
                  {"screen", {d.screenSize.x, d.screenSize.y}},
                  {"dpi", d.dpi}}},
                {"prefs", prefs}};
}

ReplayRecorder::~ReplayRecorder() {
  if (!started_) return;
  client_.frameObserver = nullptr;
  client_.ctx().inputObserver = nullptr;
  client_.ctx().web().setOutcomeObserver(nullptr);
}

void ReplayRecorder::start() {
  if (started_) return;
  started_ = true;
  start_["logFrom"] = client_.ctx().log.all().size();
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
    switch (e.kind) {
      case K::Down:
        input_.push_back(Json{frameCount_, "down", e.position.x, e.position.y, e.touchId});
        break;
      case K::Move: input_.push_back(Json{frameCount_, "move", e.position.x, e.position.y}); break;
      case K::Up: input_.push_back(Json{frameCount_, "up", e.position.x, e.position.y}); break;
      case K::Key: input_.push_back(Json{frameCount_, "key", e.key}); break;
    }
  };
  client_.ctx().web().setOutcomeObserver([this](const ek::WebService::Outcome& o) {
    // Taken inside a frame's poll: the frame under way.
    web_.push_back(Json{frameCount_ == 0 ? 0 : frameCount_ - 1, o.id, o.responded, o.status,
                        o.body, o.error});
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

Json ReplayRecorder::toJson() const {
  Json frames = Json::array();
  for (auto& [dt, n] : frames_) frames.push_back(Json{dt, n});
  // The log from the recording's start on: lines before it depend on how the program was started.
  Json end = runEnd(client_, start_.value("logFrom", size_t{0}));
  end["frames"] = frameCount_;
  Json body{{"format", kFormat}, {"version", kVersion}, {"start", start_}, {"frames", frames},
            {"input", input_}, {"web", web_}, {"end", end}};
  body["check"] = fingerprint(body.dump());
  return body;
}

void ReplayRecorder::save(const std::string& path) const {
  const std::string tmp = path + ".part";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) throw ReplayError("cannot write the replay to " + tmp);
    out << toJson().dump() << "\n";
    out.flush();
    if (!out) throw ReplayError("writing the replay to " + tmp + " failed");
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) throw ReplayError("cannot move the replay into " + path + ": " + ec.message());
}

// --- reading ------------------------------------------------------------------------------

Replay checkReplay(const Json& file, const std::string& assetsDir) {
  if (!file.is_object() || file.value("format", "") != kFormat)
    throw ReplayError("the file is not an emberkin replay");
  if (!file.contains("check") || !file["check"].is_string())
    throw ReplayError("the replay is damaged: it has no check");
  Json body = file;
  body.erase("check");
  if (fingerprint(body.dump()) != file["check"].get<std::string>())
    throw ReplayError("the replay is damaged: its check does not match its contents");
  if (!file["version"].is_number_integer() || file["version"].get<int>() != kVersion)
    throw ReplayError("the replay is of version " + file["version"].dump() +
                      "; this game plays version " + std::to_string(kVersion));
  Replay r;
  r.start = member(file, "start", "start");
  const std::string made = member(r.start, "catalogue", "catalogue fingerprint").is_string()
                               ? r.start["catalogue"].get<std::string>()
                               : std::string();
  const std::string here = catalogueFingerprint(assetsDir);
  if (made != here)
    throw ReplayError("the replay was made with another card catalogue (" + made +
                      ", this game has " + here + ")");
  try {
    for (const auto& f : member(file, "frames", "frames"))
      for (uint64_t i = 0, n = f.at(1).get<uint64_t>(); i < n; ++i)
        r.frames.push_back(f.at(0).get<double>());
    r.input = member(file, "input", "input");
    r.web = member(file, "web", "web replies");
    r.end = member(file, "end", "end");
    member(r.start, "seed", "seed").get<uint64_t>();
    member(r.start, "options", "options");
    member(r.start, "prefs", "preferences");
  } catch (const nlohmann::json::exception& e) {
    throw ReplayError(std::string("the replay is damaged: ") + e.what());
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
  const Json& s = replay_.start;
  ek::ClientServices services;
  auto prefs = std::make_unique<ek::MemoryPrefs>();
  try {
    for (const auto& p : s["prefs"]) {
      const std::string key = p.at(0).get<std::string>();
      if (p.at(1) == "int")
        prefs->setInt(key, p.at(2).get<int32_t>());
      else
        prefs->setString(key, p.at(2).get<std::string>());
    }
  } catch (const nlohmann::json::exception& e) {
    throw ReplayError(std::string("the replay's preferences are damaged: ") + e.what());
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
  ek::ClientSettings settings;
  const Json& st = s.value("settings", Json::object());
  settings.profileHost = st.value("profileHost", settings.profileHost);
  settings.pictureHost = st.value("pictureHost", settings.pictureHost);
  settings.websiteUrl = st.value("websiteUrl", settings.websiteUrl);
  settings.socialPageUrl = st.value("socialPageUrl", settings.socialPageUrl);
  settings.adsEnabled = st.value("adsEnabled", true);
  settings.assetsDir = assetsDir;
  auto ctx = std::make_unique<ek::ClientContext>(std::move(services), settings);
  ctx->random.reseed(s["seed"].get<uint64_t>());
  client_ = std::make_unique<ek::Client>(std::move(ctx), buildGameScene);
  client_->load();
  Options o;
  o.assetsDir = assetsDir;
  const Json& opts = s["options"];
  o.quickMatch = opts.value("quickMatch", "");
  o.autopilot = opts.value("autopilot", "");
  o.screen = opts.value("screen", "");
  applyStartOptions(*client_, o);
  replay_.start["logFrom"] = client_->ctx().log.all().size();
  commands_ = std::make_unique<Automation>(*client_);
  addSetupCommand(*commands_, *client_);
  addOpenCommand(*commands_, *client_);
}

ReplayPlayer::~ReplayPlayer() = default;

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
      input.pressKey(e.at(2).get<std::string>());
    else if (kind == "command")
      commands_->handle(e.at(2).dump());
  }
  while (nextWeb_ < replay_.web.size()) {
    const Json& w = replay_.web[nextWeb_];
    if (w.at(0).get<uint64_t>() > frame) break;
    ++nextWeb_;
    web_->queue({w.at(1).get<uint64_t>(), w.at(2).get<bool>(), w.at(3).get<long>(),
                 w.at(4).get<std::string>(), w.at(5).get<std::string>()});
  }
}

bool ReplayPlayer::step() {
  if (frame_ >= replay_.frames.size()) {
    deliverUpTo(frame_);  // what came after the last frame
    return false;
  }
  deliverUpTo(frame_);
  client_->frame(replay_.frames[frame_]);
  ++frame_;
  return true;
}

double ReplayPlayer::nextFrameSeconds() const {
  return frame_ < replay_.frames.size() ? replay_.frames[frame_] : 0.0;
}

void ReplayPlayer::runToEnd() {
  while (step()) {
  }
}

Json ReplayPlayer::verdict() {
  Json end = runEnd(*client_, replay_.start.value("logFrom", size_t{0}));
  Json differences = Json::array();
  const Json& want = replay_.end;
  if (want.value("logLines", Json()) != end["logLines"] || want.value("log", Json()) != end["log"])
    differences.push_back("the log differs (" + end["logLines"].dump() + " lines against " +
                          want.value("logLines", Json()).dump() + " recorded)");
  if (want.value("state", Json()) != end["state"]) differences.push_back("the board differs");
  const Json& st = end["state"];
  return Json{{"same", differences.empty()},
              {"differences", differences},
              {"frames", frame_},
              {"round", st.value("round", Json())},
              {"winner", st.value("winner", Json())},
              {"ended", st.value("ended", Json())}};
}

}  // namespace emberkin
