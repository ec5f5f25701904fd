#include "apps/common/game.hpp"

#include <cstdlib>

#include "apps/common/Autopilot.hpp"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "apps/common/automation.hpp"
#include "apps/common/replayRoom.hpp"

#include "deckbuilding/GenerateRandomDeck.hpp"
#include "deckbuilding/deckBuilderScreen.hpp"
#include "engine/device.hpp"
#include "engine/prefs.hpp"
#include "engine/relay_room.hpp"
#include "engine/scene.hpp"
#include "engine/web.hpp"
#include "match/NetworkManager1.hpp"
#include "match/boardBoss.hpp"
#include "match/matchSeams.hpp"
#include "match/matchStatics.hpp"
#include "match/matchNames.hpp"
#include "profile/prefsKeys.hpp"
#include "scene/gameScene.hpp"
#include "shell/AdHelper.hpp"
#include "shell/TutorialMatchManager.hpp"
#include "shell/menuScreens.hpp"

namespace emberkin {

ek::ClientSettings settingsFrom(const Options& o, ek::Prefs& prefs) {
  ek::ClientSettings s;
  if (!o.assetsDir.empty()) s.assetsDir = o.assetsDir;
  // The command line (or its environment variable) first, then what the player stored, then
  // the local server of `make play`. The pictures follow the profile server unless set apart.
  std::string profile = o.profileHost, picture = o.pictureHost;
  if (profile.empty()) profile = prefkeys::get(prefs, prefkeys::ProfileHost);
  if (picture.empty()) picture = prefkeys::get(prefs, prefkeys::PictureHost);
  if (!profile.empty()) s.profileHost = s.pictureHost = profile;
  if (!picture.empty()) s.pictureHost = picture;
  if (!o.browser.empty()) s.browserCommand = o.browser;
  s.adsEnabled = !o.noAds;
  return s;
}

std::unique_ptr<ek::WebService> makeWebService(const Options& o) {
  ek::CurlWebOptions web;
  web.maxReplyBytes = static_cast<size_t>(o.webReplyLimit);
  return std::make_unique<ek::CurlWebService>(web);
}

// A bad address from the environment or the store is reported and passed over, so a typo there
// cannot keep the game from starting.
ek::RelayAddress relayAddress(const Options& o, ek::Prefs& prefs,
                              std::vector<std::string>& warnings) {
  const ek::ClientSettings defaults;
  const char* env = std::getenv("EMBERKIN_RELAY");
  const std::pair<const char*, std::string> sources[] = {
      {"--relay", o.relay},
      {"EMBERKIN_RELAY", env ? env : ""},
      {"the stored RelayAddress", prefkeys::get(prefs, prefkeys::RelayAddress)},
  };
  for (const auto& [where, text] : sources) {
    if (text.empty()) continue;
    if (auto a = ek::parseRelayAddress(text)) return *a;
    warnings.push_back("relay address from " + std::string(where) + " is not HOST:PORT: \"" + text +
                       "\"; passed over");
  }
  return {defaults.relayHost, defaults.relayPort};
}

std::unique_ptr<ek::Client> makeClient(const Options& o, std::unique_ptr<ek::AudioService> audio) {
  ek::ClientServices services;
  services.audio = std::move(audio);
  services.prefs =
      std::make_unique<ek::SqlitePrefs>(o.prefsPath.empty() ? ek::defaultPrefsPath() : o.prefsPath);
  services.web = makeWebService(o);
  std::vector<std::string> warnings;
  ek::ClientSettings settings = settingsFrom(o, *services.prefs);
  services.device = std::make_unique<ek::SystemDevice>(settings.browserCommand);
  const ek::RelayAddress relay = relayAddress(o, *services.prefs, warnings);
  settings.relayHost = relay.host;
  settings.relayPort = relay.port;
  services.room = std::make_unique<ek::RelayRoom>(relay, "emberkin");
  // A run saved as a replay keeps what the room delivered, so the replay can hand it over again.
  if (!o.saveReplay.empty())
    services.room = std::make_unique<RecordingRoom>(std::move(services.room));
  auto ctx = std::make_unique<ek::ClientContext>(std::move(services), settings);
  ctx->log.echo = o.verbose;  // before the warnings, so --verbose shows them too
  for (const auto& w : warnings) ctx->log.warning(w);
  if (o.seed) ctx->random.reseed(*o.seed);
  return std::make_unique<ek::Client>(std::move(ctx), buildGameScene);
}

std::unique_ptr<ek::Client> makeTestClient(uint64_t seed) {
  auto ctx = std::make_unique<ek::ClientContext>();
  ctx->random.reseed(seed);
  return std::make_unique<ek::Client>(std::move(ctx), buildGameScene);
}

std::unique_ptr<ek::Client> makeTestClient(uint64_t seed, std::unique_ptr<ek::RoomService> room) {
  ek::ClientServices services;
  services.room = std::move(room);
  auto ctx = std::make_unique<ek::ClientContext>(std::move(services));
  ctx->random.reseed(seed);
  return std::make_unique<ek::Client>(std::move(ctx), buildGameScene);
}

namespace {
// Straight into a screen or a match, past the start-up's offer and login dialogs: nothing is
// stored, the next load shows them again as the store says.
void passStartUpDialogs(ek::Scene& scene) {
  if (scene.ctx().settings.matchOnly) return;  // a scene of the match alone has no start-up
  for (const char* startup : {"tutorialScreen", "loginDialog", "SignInDialog", "loginScreenBackDrop"})
    closeMenuScreen(scene, startup);
}
}  // namespace

bool openScreen(ek::Client& client, const std::string& screen) {
  // One menu screen at a time, as the menu will show them.
  if (screen == "deck" || screen == "leaderboard" || screen == "info") {
    for (const char* other : {"DeckBuilderScreen", "LeaderboardScreen", "InfoScreen"})
      closeMenuScreen(client.scene(), other);
    passStartUpDialogs(client.scene());
  }
  if (screen == "deck") return openDeckBuilder(client.scene());
  if (screen == "leaderboard") return openLeaderboard(client.scene());
  if (screen == "info") return openInfoPages(client.scene());
  if (screen == "tutorial") return showTutorialOffer(client.scene());
  if (screen == "ad") {
    // An interstitial, as leaving or restarting a match will show one.
    AdHelper* ads = AdHelper::statics(client.ctx()).instance.get();
    if (!ads) return false;
    ads->ShowInterstitial();
    return true;
  }
  client.ctx().log.error("no screen '" + screen + "' to open");
  return false;
}

void addOpenCommand(Automation& automation, ek::Client& client) {
  automation.add("open", [&client](const Automation::Json& a) {
    if (!a.contains("screen") || !a["screen"].is_string())
      throw std::runtime_error("open needs \"screen\" (a text)");
    const std::string screen = a["screen"].get<std::string>();
    if (!openScreen(client, screen))
      throw std::runtime_error("the screen '" + screen + "' cannot be opened now (see the log)");
    return Automation::Json{{"screen", screen}};
  });
}

bool startHumanSearch(ek::Client& client) {
  ek::Scene& scene = client.scene();
  ek::ClientContext& ctx = client.ctx();
  passStartUpDialogs(scene);
  return scene.guarded("human search", nullptr, [&] {
    if (ctx.prefs().getString(std::string(names::prefMyDeck)).empty()) {
      auto* holder = scene.findIncludingInactive("RandomDeck");
      auto* builder = holder ? holder->get<GenerateRandomDeck>() : nullptr;
      if (!builder) throw ek::MissingObject("the scene has no random-deck builder");
      if (!builder->genRandomDeck()) throw std::runtime_error("no deck to play with");
    }
    auto* nmObj = scene.find(std::string(names::networkManager));
    auto* nm = nmObj ? nmObj->get<NetworkManager1>() : nullptr;
    if (!nm) throw ek::MissingObject("the scene has no match manager");
    // As the menu's search does: the dialog with its ghost timer, then the connection.
    ek::GameObject* dialog = scene.findIncludingInactive("SearchingDialog");
    if (!dialog) throw ek::MissingObject("the scene has no searching dialog");
    dialog->setActive(true);
    if (auto* ghost = dialog->get<GhostSearchSeam>()) ghost->resetTimer();
    if (auto* board = scene.findIncludingInactive("Board"))
      if (auto* boss = board->get<boardBoss>()) boss->TutorialTurnOff();
    auto& flags = ctx.statics<NetworkManager1Statics>();
    flags.isFakeMP = false;
    nm->Connect();
    flags.isSinglePlayer = false;
  });
}

void applyStartOptions(ek::Client& client, const Options& o) {
  if (o.quickMatch == "human") {
    client.frame(1.0 / 60.0);  // the menu's start steps first, as for a bot match
    if (!startHumanSearch(client)) client.ctx().log.error("quick match: the search did not start");
    if (o.autopilot == "A") client.scene().create("Autopilot").add<Autopilot>();
    return;
  }
  if (o.quickMatch == "tutorial") {
    // As the offer's start button would, once the scene's start steps have run.
    client.frame(1.0 / 60.0);
    startTutorial(client.scene());
    return;
  }
  if (o.quickMatch != "bot") {
    if (!o.screen.empty()) {
      client.frame(1.0 / 60.0);  // the menu's start steps first (the level display)
      openScreen(client, o.screen);
    }
    // The autopilot waits for a match, however it starts.
    if (o.autopilot == "A") client.scene().create("Autopilot").add<Autopilot>();
    return;
  }
  // Play before the menus: a player without a deck gets a random one, then the bot match starts.
  // One frame first, as the menu would have had: the scene's start steps (the version check,
  // the experience display, the sound settings) run before the match begins.
  client.frame(1.0 / 60.0);
  ek::Scene& scene = client.scene();
  ek::ClientContext& ctx = client.ctx();
  passStartUpDialogs(scene);
  scene.guarded("quick match", nullptr, [&] {
    if (ctx.prefs().getString(std::string(names::prefMyDeck)).empty()) {
      auto* holder = scene.findIncludingInactive("RandomDeck");
      auto* builder = holder ? holder->get<GenerateRandomDeck>() : nullptr;
      if (!builder) throw ek::MissingObject("the scene has no random-deck builder");
      if (!builder->genRandomDeck()) return;
    }
    auto* nmObj = scene.find(std::string(names::networkManager));
    auto* nm = nmObj ? nmObj->get<NetworkManager1>() : nullptr;
    if (!nm) throw ek::MissingObject("the scene has no match manager");
    if (!nm->BotMatchFind()) {
      ctx.log.error("quick match: the bot match did not start");
      return;
    }
    if (o.autopilot == "A") scene.create("Autopilot").add<Autopilot>();
    // The menu hands over to the board, as the play-mode screen does.
    if (auto* menu = scene.find("MainMenu")) menu->setActive(false);
  });
}

}  // namespace emberkin
