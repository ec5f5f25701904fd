#pragma once
// The board's own behaviour (on "Board", so it runs only while a match is on screen): the back
// key during a match opens and closes the quit screen, and the board background's shakes.
#include <vector>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin {

class boardBoss : public ek::BehaviourT<boardBoss> {
 public:
  static constexpr const char* kTypeName = "boardBoss";

  // Given by the scene.
  ek::Ref<ek::GameObject> quitScreen;          // asks whether to leave the match
  ek::Ref<ek::GameObject> resultScreen;        // the result screen of a human-looking match
  ek::Ref<ek::GameObject> singlePlayerScreen;  // the result screen of a plain bot match
  ek::Ref<ek::GameObject> loadingScreen;
  ek::Ref<ek::GameObject> backgroundShake;  // the board background
  // The tutorial's six touch blockers (over the hand, the end-turn control, the deck, the god,
  // two cards and one card).
  std::vector<ek::Ref<ek::GameObject>> tutorialBlockers;
  // The two player banners: name labels, picture frames and the movable picture holders.
  ek::Ref<ek::GameObject> playerName, enemyName;
  ek::Ref<ek::GameObject> myDP, enemyDP, myDPP, opDPP;
  static constexpr int kBannerPictureDepth = 108;

  /// The back key: with no quit, result or single-player result screen shown and the loading
  /// screen hidden it shows the quit screen; with the quit screen shown it hides it. Missing
  /// screens count as not shown.
  void update() override;
  /// A hit's shake of the board background: (0.01, 0.01) for 1 s. Nothing without a background.
  void Shake();
  /// The end of a match's shake: (0.02, 0.02) for 2 s. Nothing without a background.
  void ShakeEndGame();
  /// Outside the tutorial, hides the tutorial's touch blockers (before a search or a bot match).
  void TutorialTurnOff();

  /// The banners of a disguised match: the stored "playername" and, when `isFakeMP` is set,
  /// the ghost's name the versus screen drew ("Ghost" and a number from 1000 to 9998, drawn
  /// here when none was), else the stored "RnOpponentName"; then the pictures go into the
  /// banners.
  void doBannerAnimations();
  /// Each picture holder becomes a child of its banner frame at local position zero, drawn at
  /// depth 108.
  void doRealBannerAnimations();

  void remap(const ek::CloneMap& m) override {
    for (auto* r : {&quitScreen, &resultScreen, &singlePlayerScreen, &loadingScreen,
                    &backgroundShake, &playerName, &enemyName, &myDP, &enemyDP, &myDPP, &opDPP})
      m(*r);
    m(tutorialBlockers);
  }
};

}  // namespace emberkin
