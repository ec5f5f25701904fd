#pragma once
// The unit handler of every card on a battlefield: the card's arrival rules (sleep or wake,
// taunt counting, birth abilities, deploy and periodic skills), the attack drag with its
// target judgement (the taunt rule), unit and god attacks with the full damage resolution,
// the hit, death and stat-change sequences, inspire, and the deploy, periodic and clone skills.
//
// The rule operations (DoBasicDmg, DoBasicGodDmg, DoJoker, the deploy skills) test nothing:
// the drag handlers test turn and target first, the bot tests its own conditions and the
// replay of the opponent's move trusts the sender. Every number is written before the
// sequence that shows its change starts; the sequences only display.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.hpp"
#include "engine/room.hpp"
#include "match/matchSeams.hpp"
#include "presentation/UIDragDropItem1.hpp"

namespace ek {
class ClientContext;
}

namespace emberkin {

class cardStats;

class SpawnAttackIndicator : public DragDropItemT<SpawnAttackIndicator>,
                             public UnitHandlerSeam,
                             public AttackJudgeSeam {
 public:
  static constexpr const char* kTypeName = "SpawnAttackIndicator";
  static constexpr int kNoCard = 8;  // getNearestCard: no friendly card in reach
  static constexpr double kGodCheckSeconds = 2.0;
  static constexpr double kDeployStaySeconds = 2.0;
  static constexpr int kRecordedHit = 3;  // hits from this size on are recorded and shake the board

  SpawnAttackIndicator() { cloneOnDrag = true; }

  std::string team_Side;          // "A" or "B", from the tag
  bool canPlayThisRound = false;  // the unit may attack in this turn
  ek::Ref<cardStats> cardSt;
  ek::Ref<ek::GameObject> NetworkManager, Clock, SManager;
  ek::Ref<ek::GameObject> cardAttackSFX, cardDeathSFX;  // hit and death effect templates

  // --- seams the turn clock and the attack indicator use
  bool getCanPlayThisRound() const override { return canPlayThisRound; }
  void setCanPlayThisRound(bool mayAct) override { canPlayThisRound = mayAct; }

  /// Reads the side, finds the match manager, clock and sound manager, keeps the record;
  /// the unit may not attack yet.
  void awake() override;
  void remap(const ek::CloneMap& m) override;
  /// On a battlefield slot: the card's touch area is on (so it can be a target), and in the
  /// side's turn a state mark left showing on a unit that may not attack is hidden.
  void update() override;

  /// The side's turn (round parity only; the client role does not matter here).
  bool isMyRound() const;
  /// The arrival rules, run by placement and again after a clone.
  void cardRules();
  /// What a released attack over a target does.
  enum class AttackOutcome { Nothing, UnitAttack, GodAttack, Clone };

  /// Whether an attack drag would begin now: the unit may attack (attackRefusal), stands on
  /// the local battlefield and, in a human match, the board is at rest (the test OnDragStart
  /// applies).
  bool mayStartAttack() const;
  /// Why this unit may not attack now, or "" when it may: the side's turn, allowed to act in
  /// this turn (not asleep, stunned or spent) and not periodic. The drag asks it of a local
  /// unit, the replay of the opponent's attack of the opponent's unit.
  std::string attackRefusal() const;
  /// What the target judgement would do with `target` now, by the class and the taunt rule;
  /// getSurface carries out exactly this. Nothing for a null target.
  AttackOutcome judgeTarget(const ek::GameObject* target) const;

  /// Begins an attack drag (a clone, the attack indicator, is carried) when it is the side's
  /// turn, the unit stands on the local battlefield, may attack and is not periodic.
  void OnDragStart() override;
  /// Judges the target of a released attack by the taunt rule and carries the attack out;
  /// anything the rules refuse does nothing and the unit keeps its attack.
  void getSurface(ek::GameObject* targetCard) override;

  // --- attacks, also called by the bot and the replay of the opponent's move (no checks)
  /// Attacks the enemy unit `card` with this unit's damage now.
  void DoBasicDmg(ek::GameObject& card);
  /// Attacks the god `god` with this unit's damage; the match end is asked 2 s later when the
  /// god's health is then 0 or less.
  void DoBasicGodDmg(ek::GameObject& god);

  // --- damage resolution
  /// Applies an attack of `damage` by this unit to the unit `card`: on-attack ability, the
  /// target's on-damage-taken ability, shield, health and death. A returned attack
  /// ("ReturnDamage") applies once: inside it the attacker's own "ReturnDamage" does not apply.
  void DoBasicDmg_myClientSide(ek::GameObject& card, int32_t damage);
  /// Starts the hit sequence of this attacker against `card` (a unit or a god).
  virtual void damageEvent(ek::GameObject& card, int32_t stats);
  /// Starts the death sequence of `card`: its hit sequence, the death effect, removal after 1 s.
  virtual void killEvent(ek::GameObject& card, int32_t stats);
  /// Removes a dead card at once; a taunt lowers its side's taunt count. A card already on its
  /// way out is left alone, so a card is removed and uncounted only once.
  void killCard(ek::GameObject& card);
  /// Starts the stat-change sequence ("damage", "health", "shield" or "myhealth"; "increase"
  /// or "decrease"); the number has been written already.
  virtual void changeStat(ek::GameObject& card, std::string_view stat, std::string_view flag,
                          int32_t stats);
  /// Raises the nearest friendly card's "Health" or "Damage" by 1.
  void Inspire(std::string_view StatName, int myIndex);
  /// The nearest occupied slot of the side's battlefield, left first on a tie; 8 for none.
  int getNearestCard(int myIndex);
  void IncreaseHp(int allyIndex);
  void IncreaseDmg(int allyIndex);
  /// Shakes the board a quarter second from now.
  void shaker();

  // --- deploy, periodic and clone skills
  void DoSpellDeploy();
  /// Hits the enemy units in slot order, then the enemy god with what is left; no taunt rule.
  void DoCleaveDmg(int32_t noofTargets);
  /// Sets the enemy side's block-draw count.
  void DoBlockDraw(int32_t noofCards);
  /// The slots a deploy of `side` with the class `skill` ("KillOneCard": the enemy units,
  /// "RemoveOneHandCard": the enemy hand's cards) picks its victim from now; empty when the
  /// skill makes no pick. The owner's client picks among them; the other client asks it to
  /// know whether a pick follows the placement.
  static std::vector<int> pickCandidates(ek::ClientContext& ctx, std::string_view side,
                                         std::string_view skill);
  /// On the owner's client: removes one random enemy unit and tells the other client.
  void DoKillOneCard();
  /// On the owner's client: destroys one random card of the enemy's hand and tells the other.
  void DoRemoveOneHandCard();
  void doPeriodicSkill();
  /// Lowers the enemy's mana by the class value, not below 0.
  void DoManaSteal();
  /// Turns this unit into a copy of the enemy unit `card`; no taunt rule.
  void DoJoker(ek::GameObject& card);
  /// Destroys this deploy card 2 s from now.
  void spellDeployAnim();
  /// The clone's move to its model and back.
  void basicAnim(ek::GameObject& card);

  /// Slot index (see the shared terms).
  static int getIndex(const ek::GameObject* myself, const ek::GameObject* parent);
  /// Whether `initiatorCard` stands on this client's local battlefield.
  static bool ifIsOnMyClient(const ek::GameObject& initiatorCard);
  bool isEnemyCard(const ek::GameObject* target) const;
  bool isAllyCard(const ek::GameObject* target) const;
  bool isEnemyGod(const ek::GameObject* target) const;
  /// The class is "AddShield", "Healer", "AddHp" or "AddDmg".
  bool isAFriendlyCard();
  bool isPeriodicCard();

  /// Gives the card template its unit handler, switched off until a deal switches it on for a
  /// non-spell card, dragging the attack indicator and spawning the hit and death effects.
  static SpawnAttackIndicator& attachTo(ek::GameObject& cardTemplate);

 protected:
  cardStats& record();

 private:
  int myIndex() const;
  void sendMove(std::string_view method, std::vector<ek::RpcArg> args);
  void spawnEffect(const ek::Ref<ek::GameObject>& tmpl, ek::GameObject& at);
  void refreshPlayableMark();
  ek::Task damageEventSeq(ek::Ref<ek::GameObject> target, int32_t stats);
  ek::Task killEventSeq(ek::Ref<ek::GameObject> card, int32_t stats);
  ek::Task changeStatSeq(ek::Ref<ek::GameObject> card, std::string stat, std::string flag,
                         int32_t stats);
  ek::Task shakerSeq();
  ek::Task spellDeployAnimSeq();
  ek::Task basicAnimSeq(ek::Ref<ek::GameObject> card);

  /// Whether the card sits in a battlefield slot (asked every frame).
  bool inBattlefieldSlot();
  /// inBattlefieldSlot() after a move in the tree: looks at the slot and remembers the answer.
  bool workOutPlace(const ek::GameObject* slot, uint64_t at);
  /// update() for a card on a battlefield slot.
  void updateOnBattlefield();
  // The answer for `slot`, worked out when the scene's tree had made `at` moves: a card only
  // changes slots, and slots only come and go, through such moves. A copy works it out anew.
  struct PlaceSeen {
    const ek::GameObject* slot = nullptr;
    uint64_t at = 0;
    bool known = false, battlefield = false;
    PlaceSeen() = default;
    PlaceSeen(const PlaceSeen&) {}
    PlaceSeen& operator=(const PlaceSeen&) { return *this; }
  };
  PlaceSeen place_;
  int returnDepth_ = 0;         // > 0 while a returned attack is being applied
  bool workedOutBoth_ = false;  // a skill both clients work out themselves: send no per-hit moves
};

}  // namespace emberkin
