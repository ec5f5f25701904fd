#include "shell/MainMenuManager.hpp"

#include "deckbuilding/GenerateCard.hpp"
#include "deckbuilding/playPanelDeck.hpp"
#include "deckbuilding/showCardDetail.hpp"
#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "engine/tween.hpp"
#include "engine/web.hpp"
#include "profile/PlayerStats.hpp"
#include "profile/prefsKeys.hpp"
#include "profile/profileProtocol.hpp"
#include "shell/AdHelper.hpp"
#include "shell/Leaderboard.hpp"
#include "shell/PlayModeManager.hpp"
#include "shell/doPostReload.hpp"
#include "shell/menuSteps.hpp"
#include "shell/optionsScreen.hpp"

namespace emberkin {

namespace ms = menusteps;
namespace pk = prefkeys;

void MainMenuManager::remap(const ek::CloneMap& m) {
  for (auto* r : {&refMainMenu, &refBoard, &playButton, &settingButton, &builddeckButton,
                  &refHUDExp, &refGodPanel, &refPlayMatchPanel, &refMyDeck,
                  &refAllAvailableCardPanel, &acceptDeck, &closeButton, &refBackButton,
                  &refSettingsMenu, &refPlayerStats, &refLeaderBoard, &refLeader, &refPanelDeck,
                  &refInfoButton, &refInfoDialog, &statis, &quitScreen, &loadingScreen,
                  &refFindingMatch, &playButtonInBuildDeck, &refBackDrop, &cardInfoButton,
                  &tutorialScreen, &refNetworkManager, &deckBuilderScreen, &playButtonIn,
                  &playButtonOut, &godPanelIn, &godPanelOut, &playPanelIn, &playPanelOut,
                  &alldeckIn, &alldeckOut, &avadeckIn, &avadeckOut, &panelDeckIn, &panelDeckOut,
                  &settingsPanelIn, &settingsPanelOut, &playerStatsIn, &playerStatsOut,
                  &refLeaderIn, &refLeaderOut, &infoDialogIn, &infoDialogOut, &statisIn,
                  &statisOut, &builddeckButtonIn, &builddeckButtonOut, &settingsButtonIn,
                  &settingsButtonOut, &optionsDialog})
    m(*r);
  for (auto* r : {&ps, &gc, &db, &refCancelFindMatch, &doPostReloadRef}) m(*r);
}

ek::GameObject* MainMenuManager::findMatchButtonOf(const ek::Ref<ek::GameObject>& panel) {
  auto* p = panel.get();
  return p && p->activeInHierarchy() ? p->childNamed("FindMatchButton") : nullptr;
}

PlayModeManager* MainMenuManager::playModes() const {
  // Gives null both for an empty reference and for a component of another type, so callers test
  // the result.
  return dynamic_cast<PlayModeManager*>(refCancelFindMatch.get());
}

void MainMenuManager::start() {
  if (auto* panel = dynamic_cast<PlayerStats*>(ps.get()))
    scene().guarded("the player panel", panel, [&] { panel->start(); });
  isBuildDeckOpen = isLeaderBoardOpen = isInfoDialogOpen = false;
  isFirstButtonClick = isMainMenu = true;
  if (pk::get(ctx().prefs(), pk::Wins) == 0) pk::set(ctx().prefs(), pk::Wins, 0);
  options::applyVolumes(ctx());
  if (auto* reload = dynamic_cast<doPostReload*>(doPostReloadRef.get());
      reload && reload->isNotFirstLaunch)
    OpenPlayGameMenu();
}

void MainMenuManager::update() {
  // Enter: on the title menu it opens the play menu, on the play menu it starts the match, as
  // a tap on the highlighted button would (nothing happens while a dialog lies over it).
  if (scene().input().keyPressed("enter") && !ms::shown(loadingScreen)) {
    ek::GameObject* target = isMainMenu ? playButton.get() : findMatchButtonOf(refPlayMatchPanel);
    if (target && !isBuildDeckOpen && !isLeaderBoardOpen) scene().input().clickIfReachable(*target);
  }
  if (!scene().input().keyPressed("back") || ms::shown(loadingScreen)) return;
  // A small dialog of the play modes (no deck, no connection) is closed first: going back to
  // the title under it would leave it standing over the wrong screen.
  if (ms::shown(optionsDialog)) {
    ms::hide(optionsDialog);
    return;
  }
  if (auto* modes = playModes(); modes && modes->closeOpenDialog()) return;
  if (ms::shown(statis)) {
    CloseStatics();
  } else if (isInfoDialogOpen) {
    BackFromInfo();
  } else if (ms::shown(cardInfoButton)) {
    // The card detail dialog's own close step.
    if (auto* d = cardInfoButton.get()) {
      auto* closer = d->getInChildren<closeCardDetail>();
      if (closer) scene().guarded("close the card detail", closer, [&] { closer->CloseDialog(); });
      else d->setActive(false);
    }
  } else if (ms::shown(refFindingMatch)) {
    if (auto* modes = playModes()) modes->CancelFindMatch();
  } else if (isBuildDeckOpen) {
    OpenPlayGameMenu();
  } else if (isLeaderBoardOpen) {
    CloseLeaderBoard();
  } else if (!isMainMenu) {
    BackToMainMenu();
  } else if (ms::shown(quitScreen)) {
    ms::hide(quitScreen);
  } else {
    if (auto* ads = AdHelper::statics(ctx()).instance.get()) ads->ShowVideoAd();
    ms::show(quitScreen);
  }
}

void MainMenuManager::OpenPlayGameMenu() {
  ms::sound(*this, "play_ButtonTapSound");
  isMainMenu = false;
  isBuildDeckOpen = false;
  ms::moveTo(*this, playButton, playButtonOut);
  ms::moveTo(*this, refMyDeck, alldeckOut);
  ms::moveTo(*this, refAllAvailableCardPanel, avadeckOut);
  // The builder is a screen of its own here: leaving it for the play menu hides it.
  ms::hide(deckBuilderScreen);
  if (auto* preview = refPanelDeck.get() ? refPanelDeck->get<playPanelDeck>() : nullptr)
    scene().guarded("the deck preview", preview, [&] {
      preview->GenerateMyDeck(pk::get(ctx().prefs(), pk::MyDeck));
    });
  ms::show(refHUDExp);
  ms::show(refGodPanel);
  ms::show(refLeader);
  ms::fadeTo(*this, refBackDrop, 0.f);
  ms::show(refBackButton);
  ms::moveTo(*this, refGodPanel, godPanelIn);
  ms::show(refPlayMatchPanel);
  ms::moveTo(*this, refPlayMatchPanel, playPanelIn);
  ms::hide(settingButton);
  ms::hide(refInfoButton);
  ms::show(refPanelDeck);
  ms::moveTo(*this, refPanelDeck, panelDeckIn);
  showPlayerPanel();
  ms::sound(*this, "play_DialogAnimSound");
}

void MainMenuManager::showPlayerPanel() {
  // The title and play menus always carry the player panel; only the deck builder and the
  // statistics put it away, and nobody's panel shows while nobody is logged in.
  if (!enabled) return;
  ms::show(refPlayerStats);
  ms::moveTo(*this, refPlayerStats, playerStatsIn);
}

void MainMenuManager::BackToMainMenu() {
  if (isBuildDeckOpen) {
    backFromBuildDeck();
    return;
  }
  ms::sound(*this, "play_ButtonTapSound");
  isMainMenu = true;
  ms::moveTo(*this, playButton, playButtonIn);
  ms::show(refPanelDeck);
  ms::moveTo(*this, refGodPanel, godPanelOut);
  ms::moveTo(*this, refPlayMatchPanel, playPanelOut);
  ms::moveTo(*this, refMyDeck, alldeckOut);
  ms::moveTo(*this, refPanelDeck, panelDeckOut);
  ms::moveTo(*this, refAllAvailableCardPanel, avadeckOut);
  ms::moveTo(*this, refSettingsMenu, settingsPanelOut);
  ms::hide(playButtonInBuildDeck);
  ms::hide(refLeader);
  ms::show(refInfoButton);
  ms::hide(refBackButton);
  ms::show(settingButton);
  showPlayerPanel();
}

void MainMenuManager::OpenBuildDeckMenu() {
  ms::sound(*this, "play_ButtonTapSound");
  isMainMenu = false;
  isBuildDeckOpen = true;
  ms::moveTo(*this, playButton, playButtonOut);
  ms::hide(refLeader);
  ms::moveTo(*this, refPlayerStats, playerStatsOut);
  ms::show(deckBuilderScreen);
  auto* builder = dynamic_cast<DeckBuilder*>(db.get());
  auto* collection = dynamic_cast<GenerateCard*>(gc.get());
  if (builder) {
    // The builder opens with its accept control in place, even after an earlier accept.
    builder->gameObject().setActive(true);
    scene().guarded("open the deck builder", builder, [&] { builder->openBuilder(); });
  }
  if (collection)
    scene().guarded("open the collection", collection, [&] { collection->openCollection(); });
  ms::show(refBackDrop);
  ms::fadeTo(*this, refBackDrop, 1.f);
  ms::show(closeButton);
  ms::moveTo(*this, refMyDeck, alldeckIn);
  ms::moveTo(*this, refAllAvailableCardPanel, avadeckIn);
  ms::moveTo(*this, refPanelDeck, panelDeckOut);
  ms::sound(*this, "play_DialogAnimSound");
  ms::moveTo(*this, refPlayMatchPanel, playPanelOut);
  ms::moveTo(*this, refGodPanel, godPanelOut);
  ms::show(refMyDeck);
  ms::show(refAllAvailableCardPanel);
  ms::show(acceptDeck);
  ms::hide(refBackButton);
}

void MainMenuManager::backFromBuildDeck() {
  ms::sound(*this, "play_ButtonTapSound");
  ms::moveTo(*this, refMyDeck, alldeckOut);
  ms::moveTo(*this, refAllAvailableCardPanel, avadeckOut);
  OpenPlayGameMenu();
}

void MainMenuManager::deckAccepted() {
  // An accept with the builder closed is ignored, as it would pull the player to the play menu
  // from another screen. OpenPlayGameMenu() clears the flag, so a repeated accept stops here as
  // well.
  if (!isBuildDeckOpen) return;
  ms::fadeTo(*this, refBackDrop, 0.f);
  ms::show(refLeader);
  OpenPlayGameMenu();
}

void MainMenuManager::OpenLeaderBoard() {
  ms::sound(*this, "play_ButtonTapSound");
  isLeaderBoardOpen = true;
  ms::show(refLeaderBoard);
  ms::show(refPlayerStats);
  ms::moveTo(*this, refLeaderBoard, refLeaderIn);
  ms::moveTo(*this, refPlayerStats, playerStatsIn);
  if (auto* board = refLeaderBoard.get() ? refLeaderBoard->get<Leaderboard>() : nullptr;
      board && board->started())
    board->getLeaderbaord();  // the first opening's start step asks by itself
  ms::sound(*this, "play_DialogAnimSound");
  ms::hide(refLeader);
  ms::moveTo(*this, refPlayMatchPanel, playPanelOut);
  ms::moveTo(*this, refGodPanel, godPanelOut);
  ms::moveTo(*this, refPanelDeck, panelDeckOut);
}

void MainMenuManager::CloseLeaderBoard() {
  isLeaderBoardOpen = false;
  ms::show(refLeader);
  ms::moveTo(*this, refLeaderBoard, refLeaderOut);
  // The player panel stays: the play menu shows it too.
  startSequence(hideLater(refLeaderBoard, {}), "hide the leaderboard");
  OpenPlayGameMenu();
}

// The references are taken by value because the sequence runs on after its caller returns. An
// empty one stands for no second panel, as CloseStatics() passes.
ek::Task MainMenuManager::hideLater(ek::Ref<ek::GameObject> a, ek::Ref<ek::GameObject> b) {
  co_await ek::wait(0.5);
  ms::hide(a);
  ms::hide(b);
}

void MainMenuManager::OpenStatistics() {
  statisticsOverLeaderboard_ = isLeaderBoardOpen;
  ms::show(statis);
  ms::sound(*this, "play_DialogAnimSound");
  ms::moveTo(*this, statis, statisIn);
  ms::moveTo(*this, refPlayerStats, playerStatsOut);
  ms::moveTo(*this, refLeaderBoard, refLeaderOut);
  startSequence(hideLater(refPlayerStats, refLeaderBoard), "hide for the statistics");
}

void MainMenuManager::CloseStatics() {
  // Back to where the statistics were opened: the leaderboard only when it was open.
  ms::show(refPlayerStats);
  ms::sound(*this, "play_DialogAnimSound");
  ms::moveTo(*this, refPlayerStats, playerStatsIn);
  if (statisticsOverLeaderboard_ && isLeaderBoardOpen) {
    ms::show(refLeaderBoard);
    ms::moveTo(*this, refLeaderBoard, refLeaderIn);
  }
  ms::moveTo(*this, statis, statisOut);
  startSequence(hideLater(statis, {}), "hide the statistics");
}

void MainMenuManager::OpenInfoBoard() {
  ms::hide(refInfoButton);
  ms::hide(settingButton);
  // isMainMenu stays true under this dialog, so this flag alone tells update() that the back key
  // should close it.
  isInfoDialogOpen = true;
  ms::show(refInfoDialog);
  ms::moveTo(*this, refInfoDialog, infoDialogIn);
  ms::moveTo(*this, playButton, playButtonOut);
}

void MainMenuManager::BackFromInfo() {
  ms::show(refInfoButton);
  ms::show(settingButton);
  isInfoDialogOpen = false;
  ms::moveTo(*this, playButton, playButtonIn);
  ms::moveTo(*this, refInfoDialog, infoDialogOut);
}

void MainMenuManager::OpenSettingsMenuDialog() {
  ms::sound(*this, "play_ButtonTapSound");
  // The settings have no flag of their own. Clearing this one makes the back key call
  // BackToMainMenu(), which slides the settings out and brings the hidden buttons back.
  isMainMenu = false;
  ms::hide(settingButton);
  ms::hide(refInfoButton);
  ms::moveTo(*this, playButton, playButtonOut);
  ms::sound(*this, "play_DialogAnimSound");
  ms::show(refSettingsMenu);
  ms::moveTo(*this, refSettingsMenu, settingsPanelIn);
}

void MainMenuManager::loggedOut() {
  // Every menu screen goes with the profile: the login dialog is alone over the title, and the
  // back key waits for the next login.
  for (auto* r : {&statis, &refLeaderBoard, &refPlayerStats, &refInfoDialog, &quitScreen,
                  &refPanelDeck, &refPlayMatchPanel, &refGodPanel, &refBackButton, &refLeader})
    ms::hide(*r);
  if (isBuildDeckOpen) {
    ms::hide(deckBuilderScreen);
    ms::fadeTo(*this, refBackDrop, 0.f);
  }
  if (auto* modes = playModes()) modes->closeOpenDialog();
  ms::moveTo(*this, refLeaderBoard, refLeaderOut);
  ms::moveTo(*this, statis, statisOut);
  ms::moveTo(*this, refSettingsMenu, settingsPanelOut);
  ms::moveTo(*this, refGodPanel, godPanelOut);
  ms::moveTo(*this, refPlayMatchPanel, playPanelOut);
  ms::moveTo(*this, refPanelDeck, panelDeckOut);
  ms::moveTo(*this, refInfoDialog, infoDialogOut);
  isBuildDeckOpen = isLeaderBoardOpen = isInfoDialogOpen = false;
  isMainMenu = true;
  ms::show(settingButton);
  ms::show(refInfoButton);
  enabled = false;
}

void MainMenuManager::exitGame() {
  ms::hide(quitScreen);
  // On the desktop the app closes the usual way: the program ends after this frame.
  ctx().log.info("quitting the game");
  ctx().device().quit();
}

void MainMenuManager::closeexitScreenDialog() { ms::hide(quitScreen); }

void MainMenuManager::RestartGame() { ctx().requestReload(); }

// Called by LoginScript when a random opponent arrives. The two downloads are separate sequences,
// so neither picture waits for the other and they may finish in either order.
void MainMenuManager::giveRandomPlayer(const std::string& myID, const std::string& enemyID) {
  startSequence(downloadPicture(myID, true), "the player's picture");
  startSequence(downloadPicture(enemyID, false), "the opponent's picture");
}

ek::Task MainMenuManager::downloadPicture(std::string id, bool own) {
  // A player with no identifier (none stored yet) has no picture to ask for.
  if (id.empty()) co_return;
  // The reply lives in this sequence's frame: once the menu is gone, it is dropped.
  auto download = ctx().web().getBytesReply(profileproto::pictureUrl(ctx().settings, id));
  co_await ek::waitUntil([d = download.get()] { return d->done; });
  // Kept without an error check: a failed download leaves an empty picture.
  (own ? pprofilePic : opprofilePic) = std::move(download->bytes);
}

}  // namespace emberkin
