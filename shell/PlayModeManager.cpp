/*
 * Runs the play-mode choice and starts matches, either a search for an opponent over the network
 * or a bot match played out as a timed sequence. Both ways need a stored deck and show a dialog
 * when there is none; the two random-deck methods build one first and then join the same paths.
 * The flags in NetworkManager1Statics carry the kind of match over to the match code.
 */
#include "shell/PlayModeManager.hpp"

#include "deckbuilding/GenerateRandomDeck.hpp"
#include "engine/context.hpp"
#include "engine/device.hpp"
#include "engine/scene.hpp"
#include "match/NetworkManager1.hpp"
#include "match/matchStatics.hpp"
#include "profile/prefsKeys.hpp"
#include "shell/menuSteps.hpp"
#include "shell/searchCalls.hpp"

namespace emberkin {

namespace ms = menusteps;
namespace pk = prefkeys;

namespace {

// Host and port of an "http://host:port/..." address (80 or 443 when it names none).
bool hostAndPort(const std::string& url, std::string& host, int& port) {
  std::string rest = url;
  port = 80;
  if (rest.rfind("https://", 0) == 0) {
    rest = rest.substr(8);
    port = 443;
  } else if (rest.rfind("http://", 0) == 0) {
    rest = rest.substr(7);
  }
  rest = rest.substr(0, rest.find('/'));
  const size_t colon = rest.rfind(':');
  if (colon != std::string::npos && rest.find(']') == std::string::npos) {
    // std::stoi throws when no number can be read or it does not fit an int; "host:" therefore
    // makes the whole address unusable.
    try {
      port = std::stoi(rest.substr(colon + 1));
    } catch (...) {
      return false;
    }
    rest = rest.substr(0, colon);
  }
  host = rest;
  return !host.empty();
}

}  // namespace

void PlayModeManager::remap(const ek::CloneMap& m) {
  for (auto* r : {&gameMode1, &gameMode2, &gameMode3, &findingMatchDialog, &noInternetDialog,
                  &refNoDefaultDeck, &refNoPvPDefaultDeck, &loadingScrn, &findMatchButton,
                  &refBackButton, &refMainMenu, &refPanelDeck, &refBoard, &refClock, &refEndturn,
                  &findAIButton, &refGod1BC, &refGod2BC, &refNetworkManager})
    m(*r);
  m(grd);
}

void PlayModeManager::start() {
  mode = "PvP";
  highlight(mode);
}

void PlayModeManager::highlight(const std::string& m) {
  // The third button has no mode here, so it is only ever painted unselected. An unknown mode
  // returns before any picture changes and keeps the present highlight.
  ek::Ref<ek::GameObject>* selected = m == "PvP" ? &gameMode1 : m == "Bots" ? &gameMode2 : nullptr;
  if (!selected) return;
  for (auto* button : {&gameMode1, &gameMode2, &gameMode3})
    if (auto* o = button->get(); o && o->sprite)
      o->sprite->picture = button == selected ? selectedSprite : unselectedSprite;
}

void PlayModeManager::pvpModeSelected() {
  ms::sound(*this, "play_ButtonTapSound");
  mode = "PvP";
  highlight(mode);
}

void PlayModeManager::botsModeSelected() {
  ms::sound(*this, "play_ButtonTapSound");
  mode = "Bots";
  highlight(mode);
}

std::string PlayModeManager::storedDeck() const { return pk::get(ctx().prefs(), pk::MyDeck); }

bool PlayModeManager::CheckForInternetConnection() {
  ek::DeviceService& device = ctx().device();
  const ek::ClientSettings& s = ctx().settings;
  std::string host;
  int port = 0;
  // A profile address that cannot be read counts as no connection. Otherwise both the relay and
  // the profile server must answer, since one alone is not enough.
  if (!hostAndPort(s.profileHost, host, port)) return false;
  return device.reachable(s.relayHost, s.relayPort) && device.reachable(host, port);
}

void PlayModeManager::FindMatch() {
  // Both checks come before any change, so a refused search leaves the menu as it was apart from
  // the dialog. The connection is checked first: with neither connection nor deck, only the
  // connection dialog shows.
  if (!CheckForInternetConnection()) {
    ms::show(noInternetDialog);
    return;
  }
  if (storedDeck().empty()) {
    ms::show(refNoPvPDefaultDeck);
    return;
  }
  ms::sound(*this, "play_ButtonTapSound");
  // These two stay untouchable for the whole search; CancelFindMatch makes them touchable again.
  ms::touchable(refGod1BC, false);
  ms::touchable(refGod2BC, false);
  searchcalls::TutorialTurnOff(*this);
  ms::show(findingMatchDialog);  // shown before the timer restarts: it counts only while shown
  searchcalls::resetTimer(*this, findingMatchDialog.get());
  searchcalls::Connect(*this);
  ctx().statics<NetworkManager1Statics>().isSinglePlayer = false;
  ms::hide(refBackButton);
}

void PlayModeManager::CancelFindMatch() {
  searchcalls::Disconnect(*this);
  ms::touchable(refGod1BC, true);
  ms::touchable(refGod2BC, true);
  ms::hide(findingMatchDialog);
  ms::show(findMatchButton);
}

void PlayModeManager::FindBotMatch(const std::string& vs) {
  ms::sound(*this, "play_ButtonTapSound");
  findBotMatchOnce = false;
  // "PvP" marks the bot match as a fake multiplayer one, and any other text clears the mark. It is
  // set before the sequence starts, so it is in place when BotMatchFind runs.
  ctx().statics<NetworkManager1Statics>().isFakeMP = vs == "PvP";
  startSequence(botMatchSequence(), "bot match");
}

ek::Task PlayModeManager::botMatchSequence() {
  if (storedDeck().empty()) {
    ms::show(refNoDefaultDeck);
    co_return;
  }
  ms::show(loadingScrn);
  ms::hide(refPanelDeck);
  co_await ek::wait(1.0);
  ms::sound(*this, "play_MatchFound");
  searchcalls::TutorialTurnOff(*this);
  auto* nm = refNetworkManager ? refNetworkManager->get<NetworkManager1>() : nullptr;
  // Starts as false so that a missing match manager and a BotMatchFind that deals nothing both end
  // in the branch that restores the menu.
  bool started = false;
  if (nm) scene().guarded("start the bot match", nm, [&] { started = nm->BotMatchFind(); });
  else log().error("PlayModeManager: no match manager; the bot match does not start");
  if (!started) {
    // Nothing could be dealt: back to the play menu as it was, rather than a loading screen
    // that never ends.
    ms::hide(loadingScrn);
    ms::show(refPanelDeck);
    co_return;
  }
  // Hidden only once the match has started, which is why the failure branch has just the loading
  // screen and the deck panel to put back.
  ms::hide(refMainMenu);
  co_await ek::wait(1.0);
}

void PlayModeManager::startMatchWithRandomDeck() {
  auto* builder = dynamic_cast<GenerateRandomDeck*>(grd.get());
  // The deck must be stored by the time the sequence runs, because botMatchSequence checks for it
  // again. On failure the dialog stays open.
  if (!builder || !builder->genRandomDeck()) {
    log().error("PlayModeManager: no random deck could be built; the bot match does not start");
    return;
  }
  ms::hide(refNoDefaultDeck);
  ms::show(loadingScrn);
  startSequence(randomDeckBotMatch(), "bot match with a random deck");
}

ek::Task PlayModeManager::randomDeckBotMatch() {
  co_await botMatchSequence();
  co_await ek::nextFrame();
}

void PlayModeManager::startPvPMatchWithRandomDeck() {
  auto* builder = dynamic_cast<GenerateRandomDeck*>(grd.get());
  if (!builder || !builder->genRandomDeck()) {
    log().error("PlayModeManager: no random deck could be built; no search starts");
    return;
  }
  ms::hide(refNoPvPDefaultDeck);
  // Repeats the connection and deck checks, so a freshly built deck can still end in the
  // connection dialog.
  FindMatch();
  startSequence(randomDeckSearch(), "search with a random deck");
}

// Only lets one frame pass; the search itself was already started by FindMatch.
ek::Task PlayModeManager::randomDeckSearch() { co_await ek::nextFrame(); }

void PlayModeManager::hideDialog(ek::GameObject& x) { x.setActive(false); }

bool PlayModeManager::closeOpenDialog() {
  // Closes at most one dialog per call, the first shown in this order. True tells the menu's back
  // key that the press is used up.
  for (auto* d : {&noInternetDialog, &refNoDefaultDeck, &refNoPvPDefaultDeck})
    if (ms::shown(*d)) {
      ms::hide(*d);
      return true;
    }
  return false;
}

}  // namespace emberkin
