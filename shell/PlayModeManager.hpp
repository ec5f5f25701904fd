#pragma once
// The play modes: the mode buttons (human or bot), the search for a human opponent and its
// cancelling, the bot match (plain, or presented as a human when the search ran out), the
// no-deck and no-connection dialogs and the games with a freshly built random deck.
#include <string>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin {

class PlayModeManager : public ek::BehaviourT<PlayModeManager> {
 public:
  static constexpr const char* kTypeName = "PlayModeManager";

  std::string mode;  // "PvP" or "Bots": the highlighted mode button
  ek::Ref<ek::GameObject> gameMode1, gameMode2, gameMode3;  // the mode buttons' sprites
  std::string selectedSprite = "button_selected", unselectedSprite = "button";
  ek::Ref<ek::GameObject> findingMatchDialog, noInternetDialog, refNoDefaultDeck,
      refNoPvPDefaultDeck, loadingScrn;
  ek::Ref<ek::GameObject> findMatchButton, refBackButton, refMainMenu, refPanelDeck, refBoard,
      refClock, refEndturn, findAIButton;
  ek::Ref<ek::GameObject> refGod1BC, refGod2BC;  // the god choices' touch areas
  ek::Ref<ek::GameObject> refNetworkManager;
  ek::Ref<ek::Behaviour> grd;  // the random deck builder (GenerateRandomDeck)
  bool findBotMatchOnce = true;

  void remap(const ek::CloneMap& m) override;
  /// "PvP" highlighted.
  void start() override;

  void pvpModeSelected();
  void botsModeSelected();
  /// The search for a human opponent: no connection → the no-internet dialog; no deck → the
  /// human no-deck dialog; otherwise the search starts and its dialog is shown.
  void FindMatch();
  /// A bot match; `vs` "PvP" presents the bot as a human opponent. No deck → the bot no-deck
  /// dialog. Returns at once; the match starts after a second of loading screen.
  void FindBotMatch(const std::string& vs);
  void CancelFindMatch();
  void startMatchWithRandomDeck();
  void startPvPMatchWithRandomDeck();
  void hideDialog(ek::GameObject& x);
  /// Hides the no-deck or no-connection dialog that is shown, if one is; true when one was.
  bool closeOpenDialog();
  /// The relay of human matches and the profile server both answer.
  bool CheckForInternetConnection();
  /// The highlight of a mode ("PvP" or "Bots"; any other text changes nothing).
  void highlight(const std::string& m);

 private:
  ek::Task botMatchSequence();
  ek::Task randomDeckBotMatch();
  ek::Task randomDeckSearch();
  std::string storedDeck() const;
};

}  // namespace emberkin
