#pragma once
// The tutorial controller (on "Tutorial"): the script of dialogs, pointers and touch blockers
// laid over the tutorial match. It is switched on by the match manager's tutorial start; its
// start step shows the first dialog. The player's "Next" taps and the match's notices (through
// TutorialMatchManager) move the script on; it keeps no state of its own beyond the counters
// and first-time flags below, which start fresh with every scene load.
#include <cstdint>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin {

class NetworkManager1;

class TutorialManager : public ek::BehaviourT<TutorialManager> {
 public:
  static constexpr const char* kTypeName = "TutorialManager";
  static constexpr float kFadeSeconds = 1.f;

  // Given by the scene: dialogs.
  ek::Ref<ek::GameObject> tutorialDialog1, tutorialDialog2, tutorialDialog3, tutorialDialog4,
      tutorialDialog5, tutorialDialog6, tutorialDialog7, tutorialDialog8, tutorialDialog9,
      tutorialDialog11, tutorialDialog12, tutorialDialog13, attackGodDialog;
  // Extra panels; endturnDesc carries the label the end-turn hint is written into (itself or
  // its first label child).
  ek::Ref<ek::GameObject> additionaltip, additionalInfoDialog6, additionalInfoDialog8,
      additionalDialog9Info, additionKillInfo, additionalInd, endturnDesc;
  // Present in the scene, not used by the script.
  ek::Ref<ek::GameObject> dialogPlayOnYourOwn, additionalInfoDialog7, additionalInfo2Dialog8;
  // Pointers at the god's numbers, the god's glow, the sample card and its three descriptions.
  ek::Ref<ek::GameObject> statPointer1, statPointer2, statPointer3, statPointer4, godGlow, cardDemo,
      manaDesc, damageDesc, healthDesc;
  // The dialogs' "Next" controls.
  ek::Ref<ek::GameObject> nextButtonDialog2, dialog3NextButton;
  // Touch blockers.
  ek::Ref<ek::GameObject> boxColliderOverPlayerHand, boxColliderOverDeck, boxColliderOverEndTurn,
      boxColliderOverGod, boxColliderOverTwoCards, boxColliderOverOneCard,
      boxColliderOverEnemyBattlefield;
  ek::Ref<NetworkManager1> nm;  // the match manager

  // Counters, 0 at construction.
  int32_t dropTwoRages = 0, rageCardAttackCounter = 0, dropOnBBs = 0, noOfAttacks = 0,
          noOfGodAttacks = 0, enemyDropOnBB = 0;
  // First-time flags, true at construction.
  bool isDialog4FirstTime = true, isDialog5FirstTime = true, isDialog6FirstTime = true,
       isDialog7FirstTime = true, isDialog8FirstTime = true, isDialog9FirstTime = true,
       isDialog10FirstTime = true, isDialog11FirstTime = true, isDialog12FirstTime = true,
       isFirstSpellCardUse = true;

  void remap(const ek::CloneMap& m) override;
  /// The controller's start: shows the first dialog with a fade.
  void start() override;

  // --- "Next" controls
  /// Places side A's god, shows the second dialog, then the god's animation, its numbers and
  /// their pointers. Throws ek::MissingObject (logged) without a match manager.
  void dialog1Next();
  /// Deals the tutorial decks and shows the third dialog with the sample card.
  void dialog2Next();
  /// Frees the hand and shows the fourth dialog.
  void dialog3Next();

  // --- notices of the match (forwarded by TutorialMatchManager)
  void dialogBox4Next();           // first drag of a hand card
  void dialogBox5Next();           // first placement after a drag
  void turnoffDiag();              // any drag start and every turn change
  void dialogBox6End();            // a unit that may attack is dragged
  void dialogBox7Next();           // first attack of a side A unit
  void dialogBox8Next();           // a side A "Awake" unit is placed (counts)
  void dialogBox8End();            // an "Awake" unit attacks a card (counts)
  void dialogBox9Next();           // first side B taunt placed
  void dialogBox9End();            // any drag start while dialog 9 is shown
  void dialogBox10End();           // a side A unit attacks a card (counts)
  void dialogBoxEndTurn();         // a side A card is placed (counts)
  void dialogEndTurn2();           // a side A unit attacks the enemy god (counts)
  void dialogBox11Next();          // a side B unit is placed (counts)
  void dialogBox11EndIt(bool on);  // a spell is carried (true) or put back (false)
  void dialogBox11End();           // side A casts a spell
  void dialogBoxEndTurn1();        // side A casts a spell
  void dialogBox12Next();          // a side A card that grows by attacking is made

  // --- present without a caller in the game
  void dialogBox6Next();
  void dialogBox10Next();
  void playTheGameOnYourOwn();
  void dropTutorialUnsuccesful();

 private:
  ek::Task dialog2Sequence();
  ek::Task dialog3Sequence();
  ek::Task dialog4Sequence();
  ek::Task dialog5Sequence();
  ek::Task dialog6Sequence();
  ek::Task dialog10Sequence();
  ek::Task dialog11Sequence();
  ek::Task endTurnHintSequence();
  ek::Task playOnYourOwnSequence();
  NetworkManager1& manager() const;
};

}  // namespace emberkin
