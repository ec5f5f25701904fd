#pragma once
// The main menu controller: moves the title menu, the play menu (deck preview, god choice and
// play-mode panel), the deck builder, the leaderboard with the player panel, the statistics, the
// information dialog, the settings panel and the quit dialog in and out, and answers the back
// key (Escape) by the first of its rules that matches.
#include <string>

#include "deckbuilding/DeckBuilder.hpp"
#include "engine/behaviour.hpp"
#include "engine/object.hpp"
#include "profile/profileTexts.hpp"

namespace emberkin {

class PlayModeManager;
class doPostReload;

class MainMenuManager : public ek::BehaviourT<MainMenuManager>, public DeckBuilderMenuSeam {
 public:
  static constexpr const char* kTypeName = "MainMenuManager";

  // Panels and controls (scene content).
  ek::Ref<ek::GameObject> refMainMenu, refBoard, playButton, settingButton, builddeckButton,
      refHUDExp, refGodPanel, refPlayMatchPanel, refMyDeck, refAllAvailableCardPanel, acceptDeck,
      closeButton, refBackButton, refSettingsMenu, refPlayerStats, refLeaderBoard, refLeader,
      refPanelDeck, refInfoButton, refInfoDialog, statis, quitScreen, loadingScreen,
      refFindingMatch, playButtonInBuildDeck, refBackDrop, cardInfoButton, tutorialScreen,
      refNetworkManager;
  /// The deck builder's whole screen: shown while the builder is open, hidden when it is left.
  ek::Ref<ek::GameObject> deckBuilderScreen;
  /// The options dialog: the back key closes it before anything else.
  ek::Ref<ek::GameObject> optionsDialog;
  // Anchors.
  ek::Ref<ek::GameObject> playButtonIn, playButtonOut, godPanelIn, godPanelOut, playPanelIn,
      playPanelOut, alldeckIn, alldeckOut, avadeckIn, avadeckOut, panelDeckIn, panelDeckOut,
      settingsPanelIn, settingsPanelOut, playerStatsIn, playerStatsOut, refLeaderIn, refLeaderOut,
      infoDialogIn, infoDialogOut, statisIn, statisOut, builddeckButtonIn, builddeckButtonOut,
      settingsButtonIn, settingsButtonOut;
  // Collaborators: the player panel, the collection, the deck builder, the play modes, the
  // reload shortcut (as behaviours; the scene gives them).
  ek::Ref<ek::Behaviour> ps, gc, db, refCancelFindMatch, doPostReloadRef;

  bool isMainMenu = true, isBuildDeckOpen = false, isLeaderBoardOpen = false,
       isInfoDialogOpen = false, isFirstButtonClick = false, comingFromTitleScreen = true;
  // The player's and the random opponent's pictures, for the versus screen.
  std::string pprofilePic, opprofilePic;

  void remap(const ek::CloneMap& m) override;
  /// The player panel's start, the flags, "Wins" stored as 0 when it reads 0, and the play menu
  /// at once after a reload that asked for it.
  void start() override;
  /// The back key.
  void update() override;

  void OpenPlayGameMenu();
  void BackToMainMenu();
  void OpenBuildDeckMenu();
  void backFromBuildDeck();
  void OpenLeaderBoard();
  void CloseLeaderBoard();
  void OpenStatistics();
  void CloseStatics();
  /// The profile is gone: every menu screen and dialog closes, and the menu waits for a login.
  void loggedOut();
  /// Shows the player panel at its place (the title and play menus), once somebody is logged in.
  void showPlayerPanel();
  void OpenInfoBoard();
  void BackFromInfo();
  void OpenSettingsMenuDialog();
  /// Hides the quit dialog and ends the program.
  void exitGame();
  void closeexitScreenDialog();
  void RestartGame();
  /// Starts the downloads of the player's and the opponent's pictures.
  void giveRandomPlayer(const std::string& myID, const std::string& enemyID);
  /// The deck builder stored a deck and handed over to the play panel: the menu leaves the
  /// builder for the play menu. Nothing when the builder was not opened from this menu.
  void deckAccepted() override;

 private:
  ek::Task hideLater(ek::Ref<ek::GameObject> a, ek::Ref<ek::GameObject> b);
  ek::Task downloadPicture(std::string id, bool own);
  PlayModeManager* playModes() const;
  static ek::GameObject* findMatchButtonOf(const ek::Ref<ek::GameObject>& panel);
  bool statisticsOverLeaderboard_ = false;  // the statistics were opened from the leaderboard
};

}  // namespace emberkin
