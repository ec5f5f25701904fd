#pragma once
// The highlighter on every card: it shows the local player which moves are open. Hand cards
// that can be paid for get a blue state mark, units that may attack a green one with their
// arrows, free own slots turn green while a card is carried, enemies the carried attack or
// hostile spell can reach get a red mark (with the death mark when the hit would kill and the
// taunt mark on a taunt that blocks the god), and friendly units a blue one while a friendly
// spell is carried. It changes only marks and colours; the rules themselves live in the
// placement, unit and spell handlers.
//
// The marks are plain scene state, so tests and the renderer read them the same way: a mark
// is shown when its object is active, and its colour is the sprite colour of the mark picture
// (marks::colorName gives the word). Per card: cardStats.state (shown) with the colour of
// cardStats.stateSprite, cardStats.deathIcon, cardStats.tauntIcon, and this handler's
// refToSleep and four arrows. Per battlefield slot: the slot's own sprite colour.
#include <cstdint>
#include <string>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"
#include "match/matchSeams.hpp"
#include "presentation/presentationSeams.hpp"

namespace emberkin {

class cardStats;
class countDown;

class ShaderManager : public ek::BehaviourT<ShaderManager>,
                      public HighlightSeam,
                      public MoveMarksSeam {
 public:
  static constexpr const char* kTypeName = "ShaderManager";

  std::string team_Side;                     // "A" or "B", from the card's tag at creation
  ek::Ref<cardStats> myCS;                   // the card record
  ek::Ref<ek::GameObject> myState;           // its state picture (cardStats.stateSprite)
  int32_t myMana = 0;                        // the card's cost
  int32_t roundMana = 0;                     // the local player's mana, as last read
  ek::Ref<ek::GameObject> ref_to_RoundMana;  // "ManaA" on the master client, "ManaB" elsewhere
  ek::Ref<countDown> cd;                     // the turn clock

  // The highlighter's own marks, given by the card template.
  ek::Ref<ek::GameObject> refToSleep;
  ek::Ref<ek::GameObject> refGreen1Arrow, refGreen2Arrow, refRed1Arrow, refRed2Arrow;

  /// Keeps the record, state picture, cost, clock and local mana label (a missing label is
  /// ignored), then, when this highlighter is switched on, shows the hand-card mark.
  void awake() override;
  void remap(const ek::CloneMap& m) override;

  /// This client's local player is to act: odd rounds on the master client, even elsewhere.
  bool isMyRound() const;

  /// The hand card's playable mark: blue when it is this client's turn and the local mana
  /// covers the cost; hidden otherwise. A missing label or a non-number leaves the mark hidden
  /// and is logged.
  void checkIfIHaveManaToDeploy() override;
  /// The battlefield mark: green with the arrows and no sleep mark when it is this client's
  /// turn and the unit may attack; otherwise the sleep mark (units only), no arrows, no mark.
  void canIPlayThisRound() override;
  /// Hides the sleep mark (the turn clock's wake-up in the opponent's turn).
  void hideSleepMark() override;

  /// Colours every empty slot of the local battlefield green.
  void showBattlefieldPlacement();
  /// Colours all eight slots of the local battlefield white.
  void loseBattlefieldPlacement();
  /// Marks, for this card being carried, the enemies its attack or hostile spell may reach;
  /// hides the marks of the other local units. A target whose numbers cannot be read is left
  /// unmarked and logged; the others are still marked.
  void showMyEnemies();
  /// Marks every other card of the local battlefield blue (a friendly spell being carried).
  void showMyAllies();
  /// Hides the state, death and taunt marks of every enemy and the state marks of every local
  /// unit, then asks the turn clock to refresh the battlefield marks.
  void loseTargets() override;
  /// The sleep mark and the four arrows, for the depth handler.
  MarkParts markParts() const override {
    return {refToSleep, refGreen1Arrow, refGreen2Arrow, refRed1Arrow, refRed2Arrow};
  }
  /// Removes the card's depth handler; nothing when it has none.
  void DropDepthManager();

  /// Gives the card template its sleep mark and four arrows (under the face, hidden) and a
  /// highlighter, switched off until a deal switches it on.
  static ShaderManager& attachTo(ek::GameObject& cardTemplate);

 private:
  void readFields();
  cardStats& record();
};

}  // namespace emberkin
