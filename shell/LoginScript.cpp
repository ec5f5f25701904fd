/*
 * Chooses what the title screen offers from the stored preferences and trades the player's profile
 * with the server. The creation step settles the tutorial offer; the start step then reads the
 * login mode, where an empty one leaves the login dialog up and another one opens the menu.
 * Requests leave through the profilerequests functions, and their replies return to two callbacks
 * that hand profilereplies a set of screen effects to call. The preferences are the state shared
 * by these paths, so each path writes them before it calls a step that reads them back.
 */
#include "shell/LoginScript.hpp"

#include "engine/context.hpp"
#include "engine/prefs.hpp"
#include "engine/scene.hpp"
#include "match/matchStatics.hpp"
#include "profile/PlayerExpManager.hpp"
#include "profile/PlayerStats.hpp"
#include "profile/WebClient.hpp"
#include "profile/decimalText.hpp"
#include "profile/prefsKeys.hpp"
#include "profile/profileReplies.hpp"
#include "profile/profileRequests.hpp"
#include "shell/MainMenuManager.hpp"
#include "shell/menuSteps.hpp"

namespace emberkin {

namespace ms = menusteps;
namespace pk = prefkeys;
namespace req = profilerequests;
namespace rep = profilereplies;

// Each object and behaviour reference of the class passes through the map here; one added to the
// class needs adding here too, or this step leaves it as it was.
void LoginScript::remap(const ek::CloneMap& m) {
  for (auto* r : {&loginDialog, &loginDialogIn, &loginDialogOut, &playButton, &playButtonIn,
                  &playButtonOut, &settingsPanel, &settingsPanelOut, &tutorialScreen, &refFBButton,
                  &refLogoutButton, &playerLevel})
    m(*r);
  m(pmx);
  m(playerStats);
  m(m3);
  m(myWC);
}

void LoginScript::awake() {
  ek::Prefs& prefs = ctx().prefs();
  std::string tutorial = pk::get(prefs, pk::Tutorial);
  // An empty value counts as a first run. "On" is stored at once, so the offer returns at later
  // loads until something stores another value.
  if (tutorial.empty()) {
    tutorial = "On";
    pk::set(prefs, pk::Tutorial, tutorial);
  }
  if (tutorial == "On") {
    ms::show(tutorialScreen);
    return;
  }
  ctx().statics<NetworkManager1Statics>().isTutorialMatch = false;
  ms::hide(tutorialScreen);
  ms::moveTo(*this, loginDialog, loginDialogIn);
}

// The label's own text is the source of the level sent to the panel and the server. A missing
// label, or text that is not a number, counts as 0.
int32_t LoginScript::levelLabelValue() const {
  auto* label = playerLevel.get();
  if (!label || !label->label) return 0;
  return parseDecimalInt(label->label->text).value_or(0);
}

void LoginScript::showLevelForStored() {
  if (auto* exp = pmx.get())
    exp->ShowPlayExp(parseDecimalInt(pk::get(ctx().prefs(), pk::PlayerExp)).value_or(0));
}

void LoginScript::enableMenu() {
  if (auto* menu = m3.get()) menu->enabled = true;
}

void LoginScript::start() {
  // Asked before the login mode is read, so a load with nobody logged in requests an opponent as
  // well.
  RandomPlayerid();
  ek::Prefs& prefs = ctx().prefs();
  const std::string mode = pk::get(prefs, pk::LoginMode);
  if (mode.empty()) {
    ms::show(loginDialog);
    return;
  }
  if (auto* panel = playerStats.get())
    panel->showMyStats(pk::get(prefs, pk::playername), pk::get(prefs, pk::fbid),
                       levelLabelValue(), mode);
  showLevelForStored();
  ms::show(playButton);
  ms::moveTo(*this, playButton, playButtonIn);
  ms::hide(loginDialog);
  enableMenu();
  // A guest's start ends here without an upload; any other stored mode, such as "FB", goes on to
  // UpdateData.
  if (mode == "Guest") {
    ms::show(refFBButton);
    ms::hide(refLogoutButton);
    return;
  }
  ms::hide(refFBButton);
  ms::show(refLogoutButton);
  UpdateData();
}

void LoginScript::OnGuestLogin() {
  // The upper bound is exclusive, hence the + 1: the call is range(1, 9999), and a draw of 42
  // gives "Ghost42".
  const int n = ctx().random.range(1, kGuestNumberMax + 1);
  name = "Ghost" + std::to_string(n);
  ek::Prefs& prefs = ctx().prefs();
  pk::set(prefs, pk::playername, name);
  pk::set(prefs, pk::fbid, "0");
  pk::set(prefs, pk::level, 1);
  // Must be stored before showLevelForStored below, which reads it back and shows 0 points for the
  // new guest.
  pk::set(prefs, pk::PlayerExp, "0");
  if (auto* panel = playerStats.get()) panel->showMyStats(name, "", 1, "Guest");
  ms::hide(loginDialog);
  pk::set(prefs, pk::LoginMode, "Guest");
  ms::show(playButton);
  log().info("Move in man");
  ms::moveTo(*this, playButton, playButtonIn);
  ms::moveTo(*this, loginDialog, loginDialogOut);
  showLevelForStored();
  // The menu comes to life with the login, without a scene load.
  enableMenu();
  // Has to follow enableMenu: the menu's showPlayerPanel returns at once while the menu is
  // disabled, and the player panel would not be moved in.
  if (auto* menu = m3.get()) menu->BackToMainMenu();
  ms::show(refFBButton);
  ms::hide(refLogoutButton);
  if (auto* wc = myWC.get()) req::OnGuestLogin(*wc);
}

void LoginScript::LogIntoFB() {
  ms::show(refLogoutButton);
  ms::hide(refFBButton);
}

void LoginScript::LogOutOffFb() {
  ms::show(refFBButton);
  ms::hide(refLogoutButton);
  ek::Prefs& prefs = ctx().prefs();
  // Takes the login mode along with everything else, so the values that must outlive a logout are
  // written after it.
  prefs.deleteAll();
  // The store's version marker goes back with the "Off": without it the next load would take
  // the store for an old one and wipe it again, "Off" included, and offer the tutorial anew.
  pk::set(prefs, pk::versionReset, pk::versionResetDone);
  pk::set(prefs, pk::Tutorial, "Off");
  if (auto* menu = m3.get()) menu->loggedOut();
  ms::show(loginDialog);
  ms::moveTo(*this, settingsPanel, settingsPanelOut);
  ms::moveTo(*this, loginDialog, loginDialogIn);
  ms::moveTo(*this, playButton, playButtonOut);
  ms::hide(playButton);
}

void LoginScript::signedIn(const std::string& signedName, const std::string& signedId) {
  // Both fields are set before getData, which sends the identifier, and the reply handler uses the
  // pair again to create a profile.
  fbPlayerName = signedName;
  fbPlayerFBID = signedId;
  pk::set(ctx().prefs(), pk::LoginMode, "FB");
  LogIntoFB();
  getData();
}

void LoginScript::getData() {
  auto* wc = myWC.get();
  if (!wc) return;
  // The handler holds a reference instead of this, because the reply comes later: if the screen is
  // gone by then, get() gives null and the reply is dropped.
  auto self = gameObject().getRef<LoginScript>();
  req::getData(*wc, fbPlayerFBID, [self](const std::string& body) {
    if (auto* login = self.get()) login->WcRespCallback(body);
  });
}

void LoginScript::WcRespCallback(const std::string& reply) {
  rep::ProfileScreen screen;
  screen.showLevel = [this](int32_t points) {
    if (auto* exp = pmx.get()) exp->ShowPlayExp(points);
  };
  screen.showPlayerPanel = [this](const std::string& n, const std::string& id, int32_t level,
                                  const std::string& mode) {
    if (auto* panel = playerStats.get()) panel->showMyStats(n, id, level, mode);
  };
  screen.hideLoginDialog = [this] { ms::hide(loginDialog); };
  screen.sendNewProfile = [this] {
    if (auto* wc = myWC.get()) req::setData(*wc, fbPlayerName, fbPlayerFBID);
  };
  screen.startGame = [this] { startGame(); };
  // Only a restored profile reloads from here; for other outcomes the reply code can call the
  // startGame effect it was given.
  const rep::ProfileOutcome outcome =
      rep::WcRespCallback(ctx(), reply, fbPlayerName, fbPlayerFBID, screen);
  // A restored profile is shown by the main menu of the next load, which the login leaves for.
  if (outcome == rep::ProfileOutcome::Restored) startGame();
}

void LoginScript::setData() {
  if (auto* wc = myWC.get()) req::setData(*wc, fbPlayerName, fbPlayerFBID);
  // Runs without waiting for an answer to the upload, and also when there is no web client.
  startGame();
}

void LoginScript::startGame() {
  log().info("Starting game");
  enableMenu();
  ms::hide(loginDialog);
  ctx().requestReload();
}

void LoginScript::UpdateData() {
  if (auto* wc = myWC.get()) req::UpdateData(*wc, levelLabelValue());
  enableMenu();
  ms::hide(loginDialog);
}

void LoginScript::RandomPlayerid() {
  auto* wc = myWC.get();
  if (!wc) return;
  auto self = gameObject().getRef<LoginScript>();
  req::RandomPlayerid(*wc, fbid, [self](const std::string& body) {
    if (auto* login = self.get()) login->WcRespRanCallback(body);
  });
}

void LoginScript::WcRespRanCallback(const std::string& reply) {
  rep::RandomOpponentScreen screen;
  screen.askAgain = [this] { RandomPlayerid(); };
  // Only the identifiers come as arguments. The name and level are read from the preferences, so
  // they must be stored there before this effect is called.
  screen.giveRandomPlayer = [this](const std::string& myID, const std::string& enemyID) {
    ranPlayerFBID = enemyID;
    ranPlayerName = pk::get(ctx().prefs(), pk::RnOpponentName);
    ranPlayerLevel = pk::get(ctx().prefs(), pk::RnOpponentLevel);
    if (auto* menu = m3.get()) menu->giveRandomPlayer(myID, enemyID);
  };
  // The repeat count is a member because each askAgain leads to a new reply and a new call; a
  // local count would start over every time.
  rep::WcRespRanCallback(ctx(), reply, ownRepeats_, screen);
}

}  // namespace emberkin
