#pragma once
// The match manager's tutorial operations (on "NetworkManager", beside NetworkManager1): the
// offer screen's skip and start, the start-up of the tutorial match, the two spawners that deal
// the tutorial decks, and the notices through which the rules and the clock tell the tutorial
// controller what the player just did. Every notice is forwarded to TutorialManager only while
// the tutorial match is on.
#include <string>
#include <string_view>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"
#include "match/matchSeams.hpp"

namespace ek {
class Scene;
}

namespace emberkin {

class NetworkManager1;
class TutorialManager;

class TutorialMatchManager : public ek::BehaviourT<TutorialMatchManager>,
                             public TutorialStepSeam,
                             public TutorialSeam,
                             public SpellTutorialSeam {
 public:
  static constexpr const char* kTypeName = "TutorialMatchManager";
  static constexpr float kScreenSeconds = 1.f;  // the offer's fade and the login dialog's move

  // Given by the scene. The login dialog and its place belong to the login screen; when they
  // are not given they are looked up by the names "loginDialog" and "loginDialogIn".
  ek::Ref<ek::GameObject> tutorialScreen, tutorialScreenExtras, loginDialog, loginDialogIn;
  ek::Ref<ek::GameObject> tutorialCardSpawner;  // the template of the tutorial spawners
  ek::Ref<TutorialManager> tm;
  ek::Ref<ek::GameObject> loadingScreen, refMainMenu, refBoard, clock_, endturnButton,
      myplayerHolder, enemyplayerHolder;
  // The side-A holders: both battlefields and both hands.
  ek::Ref<ek::GameObject> player1_refBattlefield, player1_refBattlefieldRemote, refHandDeck_Player1,
      redHandDeckRemote_Player1;

  // The gods' health in the tutorial (the match's own start leaves the tutorial gods' health
  // to the tutorial): a short match, so the player meets every lesson before the enemy falls.
  std::string ownGodHealth = "30", enemyGodHealth = "18";
  // The gods' pictures ("god1", "god2"), which no deck exchange brings in the tutorial.
  std::string ownGod = "god1", enemyGod = "god2";

  void remap(const ek::CloneMap& m) override;

  /// The offer's skip: stores "Tutorial" := "Off", fades the offer out while the login dialog
  /// moves in, and hides the offer after 1 s.
  void skipTutorial();
  /// The offer's start: hides the offer and starts the tutorial match (loading screen, offline
  /// room, the board without its clock, then the tutorial controller). Throws
  /// ek::MissingObject (logged, nothing started) without a tutorial controller.
  void startTutorialMatch();
  /// Makes the two spawners of the tutorial decks under the spawn points, as "Deck_A" and
  /// "Deck_A_Remote"; their creation steps deal 3 cards each.
  void spawnTutSpawners();

  // The notices, by the match manager's operation names (tutnames::send4thTutorialComplete,
  // ...); one of another name is logged and ignored.
  void tutorialStep(std::string_view step) override;
  void TurnoffDialogs() override;
  void send10thTutorialComplete(bool carried) override;
  /// Not called by the game.
  void dropCardTutorialHandler() {}

  /// The tutorial manager of `scene` (on "NetworkManager"), or nullptr.
  static TutorialMatchManager* of(ek::Scene& scene);

 private:
  ek::Task skipSequence();
  ek::Task startUpSequence();
  TutorialManager* controller() const;
  NetworkManager1& matchManager() const;
  ek::GameObject* orNamed(const ek::Ref<ek::GameObject>& r, std::string_view name) const;
};

/// Shows the tutorial offer, as the login screen does on a first launch (until the login screen
/// exists, the command line and the automation interface call this). False, logged, without one
/// or during a match.
bool showTutorialOffer(ek::Scene& scene);
/// The offer's start button, for whoever shows the offer (the login screen, the command line):
/// the offer screen's own start step, then the match manager's tutorial start. False, with the
/// reason logged, when the scene has no tutorial.
bool startTutorial(ek::Scene& scene);
/// The offer's skip button, in the same way.
bool skipTutorial(ek::Scene& scene);

}  // namespace emberkin
