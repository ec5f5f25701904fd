#pragma once
// The spell handler on every spell card. A spell is never placed: the local player drags it
// from the hand onto an enemy unit or the enemy god (a hostile spell) or onto a friendly unit
// of the local battlefield (a friendly spell). When the mana covers the cost and the target
// suits the spell, it pays, takes effect, replays itself on the other client by a remote call,
// shows its effect and then disappears from the hand; otherwise it returns to its hand slot.
//
// The effect operations (DoSpellDmg ... DoAddShield) test nothing: the drag handlers test turn,
// mana and target before calling them, the bot calls them directly and the replay of a remote
// call trusts the sender. Each writes its numbers before the sequence that shows them starts.
// A target that disappears while a spell is under way ends that spell's effect with a log line;
// the spell card itself is still cleared from the hand.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"
#include "engine/ref.hpp"
#include "match/matchSeams.hpp"
#include "presentation/UIDragDropItem1.hpp"

namespace emberkin {

class cardStats;

class SpellCardMechanics : public DragDropItemT<SpellCardMechanics>, public CardHandlerSeam {
 public:
  static constexpr const char* kTypeName = "SpellCardMechanics";
  static constexpr float kReturnSeconds = 0.5f;
  static constexpr int kFaceBaseHandDepth = 30;

  std::string team_Side;                     // "A" or "B", from the tag at creation
  ek::Ref<ek::GameObject> ref_to_RoundMana;  // the mana object of the side
  int32_t round_Mana = 0;                    // the last mana value read
  int32_t my_Mana = 0;                       // the spell's cost
  std::string cardSpellAbility;              // the class ability, copied at creation
  ek::Ref<cardStats> myCS;
  bool isAttacking = false;  // being carried
  bool doitOnce = false;     // the playable mark is due for a refresh after the drag

  // Parts of the card, given by the template (missing ones are taken from the record).
  ek::Ref<ek::GameObject> targetIcon, cardFront, cardBack;
  ek::Ref<ek::GameObject> refStats, refOneWordDesc, cardFrontBase;
  ek::Ref<ek::GameObject> cardBaseRef1, cardBaseRef2, cardMana, cardName, cardSpell;
  std::string ladduAvatar;                              // the sheep's portrait word
  ek::Ref<ek::GameObject> cardAttackSFX, cardDeathSFX;  // hit and death effect templates
  ek::Ref<ek::GameObject> NetworkManager, Clock, SManager;

  CardHandlerRole cardHandlerRole() const override { return CardHandlerRole::Spell; }
  void remap(const ek::CloneMap& m) override;

  /// Creation step: side, record, class ability, cost and the side's mana label, the shared
  /// objects, and the battlefield depth profile. A missing label or object is logged.
  void Awake() override;
  /// For a spell of this client's local player: hides the state mark while carried and
  /// refreshes the playable mark once after the drag.
  void Update() override;

  // --- drag and target judgement -------------------------------------------------------
  /// What a spell released over a target does.
  enum class SpellOutcome { Nothing, Damage, GodDamage, Sheep, Heal, AddHp, AddDmg, AddShield };
  /// Whether a drag of this spell would begin now: its side's turn, a "myDeck" slot and, in a
  /// human match, the board at rest (the test OnDragStart applies).
  bool mayStartCast() const;
  /// Why the replay of the opponent's cast of this spell on `target` as `expected` must be
  /// refused, or "" when the rules allow it: the side's turn and the release's own tests (the
  /// mana, the surface, the kind's target).
  std::string castRefusal(const ek::GameObject& target, SpellOutcome expected);
  /// What the judgement of `targetCard` would cast now, by kind; getSurface casts exactly this.
  SpellOutcome judgeTarget(const ek::GameObject& targetCard) const;
  /// What a release over `surface` now would cast: the mana covers the cost, the surface suits
  /// the spell and the kind's target test passes (the tests OnDragDropRelease applies).
  SpellOutcome judgeRelease(const ek::GameObject* surface);

  /// Starts carrying the spell in its side's turn from a "myDeck" slot; nothing otherwise.
  void OnDragStart() override;
  /// Only the item's own drag set-up.
  void OnDragDropStart() override;
  /// Judges the release over `surface` (possibly none): too little mana or an unsuitable
  /// surface returns the card to its slot.
  void OnDragDropRelease(ek::GameObject* surface) override;
  /// A hostile spell over an enemy card or god, a friendly one over a card of its side.
  bool isLegalBBPlacement(const ek::GameObject* surface) const;
  /// Counts the cast (local player), then casts by kind or returns the card to its slot.
  void getSurface(ek::GameObject& targetCard);
  /// "Healer", "AddHp", "AddDmg" and "AddShield" are friendly spells.
  bool isAFriendlyCard() const;
  /// The card's parent is tagged "myDeck", "Deck_A" or "Deck_B".
  bool ifIsOnMyClient() const;
  /// The same test for any card (the move was made by this client's local player).
  static bool ifIsOnMyClient(const ek::GameObject& initiatorCard);
  /// It is the side's turn: side "A" in odd rounds, side "B" in even ones.
  bool isMyRound() const;
  bool isEnemyCard(const ek::GameObject* target) const;
  bool isEnemyGod(const ek::GameObject* target) const;
  /// A card of the spell's own side standing on the battlefield of the spell's player: the
  /// local one for a spell of this client's player, the opponent's for a spell of the opponent.
  bool isAllyCard(const ek::GameObject* targetCard) const;

  // --- effects: no checks; called by the judgement, the bot and the remote replay ---------
  /// Pays and deals the spell's value to the enemy unit `card` (shield, health, death).
  void DoSpellDmg(ek::GameObject& card);
  /// Pays and deals the spell's value to `god`; a god at 0 or less ends the match at once.
  void DoSpellGodDmg(ek::GameObject& god);
  /// Pays and turns `card` into a sheep: health 1, damage and shield 1 where shown, no attack
  /// or hit ability, the sheep portrait; a taunt stops being one.
  void DoSheep(ek::GameObject& card);
  /// Pays and heals `card` by the value, never above its base health (and never below the
  /// health it has).
  void DoBasicHeal(ek::GameObject& card);
  /// Pays and adds the value to the health; the base health grows by the health before.
  void DoAddHp(ek::GameObject& card);
  /// Pays and adds the value to the damage.
  void DoAddDmg(ek::GameObject& card);
  /// Pays and adds the value to a shown shield, or shows a shield of the value.
  void DoAddShield(ek::GameObject& card);
  /// Pays the cost from the side's mana label (no lower bound); errors are logged and ignored.
  void DeductMana();
  /// Returns the card to its hand slot with its face, stat block and touch area back.
  void resetDeck();

  /// The spell's reduced damage resolution on a unit: "Enrage" and "LoseDmg" of the target,
  /// then shield, health and death. Throws ek::MissingObject when the target is gone.
  void DoBasicDmg_myClientSide(ek::GameObject& card, int32_t damage);

  // --- sequences (timed; they only show what has been written) ---------------------------
  ek::Task damageEvent(ek::Ref<ek::GameObject> card, int32_t stats);
  ek::Task killEvent(ek::Ref<ek::GameObject> card, int32_t stats);
  ek::Task goddamageEvent(ek::Ref<ek::GameObject> god, int32_t stats);
  ek::Task changeStat(ek::Ref<ek::GameObject> card, std::string stat, std::string flag,
                      int32_t stats);
  ek::Task sheepAnim();
  ek::Task rotatingAnim();

  /// The spell's value (the class value of its record).
  int32_t spellValue() const;

  /// Gives the card template its target icon (the card's third child, hidden, outside the
  /// face so it shows while the face is hidden) and a spell handler, switched off until a deal
  /// switches it on for a spell.
  static SpellCardMechanics& attachTo(ek::GameObject& cardTemplate);

 private:
  cardStats& record() const;
  void fillParts();
  void friendlyCast(ek::GameObject& card, std::string_view stat, std::string_view rpc);
  void startFlight(ek::GameObject& target);
  void hideFaceAndIcon();
  void sendMove(std::string_view rpc, int32_t targetIndex, bool withTarget);
  void showOwnPicture(bool on);
  void spawnEffect(const ek::Ref<ek::GameObject>& tmpl, ek::GameObject& at);
  void removeDeadCard(ek::GameObject& card);
  ek::Task destroyWhenAlone();
  int closing_ = 0;  // sequences waiting to remove the spell card
};

}  // namespace emberkin
