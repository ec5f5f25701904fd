#pragma once
// The bot opponent of single-player and tutorial matches, on side B's god ("god_RemoteA").
// At the start of each of its turns it counts both battlefields and its hand, weighs the damage
// each side could deal against the other's god, picks an offensive or a defensive plan and
// plays the turn as a chain of timed sequences that ends with the turn change. It moves only
// through the card rules' operations (placement, unit attacks, spells), which test nothing;
// the bot tests its own conditions first.
//
// A turn's chain belongs to the round it began in: when that round is over (the clock ended
// the turn on time, or a new match began) the chain stops at its next step and never ends the
// player's turn in its place.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bot/botNames.hpp"
#include "engine/behaviour.hpp"
#include "engine/object.hpp"
#include "engine/ref.hpp"
#include "match/matchSeams.hpp"

namespace emberkin {

class countDown;
class SpellCardMechanics;
struct countDownStatics;
struct NetworkManager1Statics;

class AIManager : public ek::BehaviourT<AIManager>, public BotTurnSeam {
 public:
  static constexpr const char* kTypeName = "AIManager";
  static constexpr int kNone = botnames::none;

  using CardList8 = std::array<ek::Ref<ek::GameObject>, botnames::battlefieldSize>;
  using CardList6 = std::array<ek::Ref<ek::GameObject>, botnames::handSize>;

  // Bindings: the scene may set them; whatever is unset is found when the bot wakes and again
  // at the start of every turn (the player's god and its label, the bot's god label, the bot's
  // mana label "Mana_RemoteA", the turn clock).
  ek::Ref<ek::GameObject> refPlayerGod;    // side A's god: target of god attacks and god spells
  ek::Ref<ek::GameObject> refAIGod;        // the bot's own god (kept, not read)
  ek::Ref<ek::GameObject> refPlayerGodHP;  // the player's god's health label
  ek::Ref<ek::GameObject> refAIGodHP;      // the bot's god's health label
  ek::Ref<ek::GameObject> AImana;          // the bot's mana label

  CardList8 refEnemies;      // the player's battlefield cards, packed in slot order
  CardList8 refMyCards;      // the bot's battlefield cards, packed in slot order
  CardList6 refMyHandCards;  // the bot's hand cards, packed in slot order
  int32_t numberofMyAllyCardOnHand = 0;
  int32_t numberofEnemyCardsonBf = 0;
  int32_t numberofAllyCardsonBf = 0;
  ek::Ref<countDown> cd;  // the turn clock, which the bot asks to end its turn
  /// False once the bot expects its own attack or spell to have killed the player's god; a new
  /// match makes it true again at the bot's first turn.
  bool isGodAlive = true;

  void awake() override;
  void remap(const ek::CloneMap& m) override;
  /// Makes the bot play `s` ("A" or "B"); its bindings to the match are found again for it.
  /// Side B is the bot's side in every bot match; a tool may let it play the local side A too
  /// (from side A's god, its turns started by the tool).
  void playSide(std::string_view s);

  // --- the turn ------------------------------------------------------------------------------
  // The plan's sequences are started on this bot (startSequence) and each starts the next. One
  // whose board reading fails (a label that holds no number, a missing god) is logged by the
  // engine and stops; the clock then ends the turn on time.
  /// Starts the bot's turn: weighs both boards and starts the offensive plan when the bot's
  /// share of the player's god health is at least the player's share of its own (ties attack,
  /// 0 / 0 defends). Stops any chain of an earlier turn first. A missing binding or a label
  /// that is not a number is logged and the turn is left to the clock's time-out.
  void checkAIMode() override;
  /// Waits 1 s, then the offensive plan's first choice (placeOrEnd).
  ek::Task doOffensiveThings();
  /// Waits 1 s, then the defensive placement.
  ek::Task doDefensiveThings();
  /// Attacks at once when the board can kill the player's god, otherwise places and casts first.
  void placeOrEnd();
  /// Offensive placement: sheep and spell damage on taunts, spell damage on the god, then
  /// awake units, hand blockers, slow cards and shields; ends by starting doAttackMoves.
  ek::Task placementBf();
  /// Offensive attacks: taunts first, then the god while the player has no taunt; ends the turn.
  ek::Task doAttackMoves();
  /// Defensive placement: sheep and spells on strong taunts and the strongest card, units,
  /// blockers, shields and god spells; ends by starting doDefensiveAttackMoves.
  ek::Task defensiveplacementBf();
  /// Defensive attacks: taunts, the strongest card, then the god whatever the taunts; ends the
  /// turn.
  ek::Task doDefensiveAttackMoves();

  // --- assessment ----------------------------------------------------------------------------
  /// Rebuilds refMyCards from the bot's battlefield and returns the summed damage of its shown
  /// "Unit" damage badges. Throws std::runtime_error when a counted label is not a number.
  int32_t checkMyPotentialDmg();
  /// Rebuilds refEnemies from the player's battlefield and returns the summed damage labels of
  /// all its cards (a card without damage counts its placeholder 30). Throws like the above.
  int32_t checkEnemyPotentialDmg();
  /// Rebuilds refMyHandCards from the bot's hand slots that hold exactly one card.
  void handDeckAnalyser();
  /// Whether the bot's shown unit damage adds up to the player's god health (rebuilds refMyCards).
  bool canKillGod();
  /// The index in the freshly rebuilt refEnemies of the highest damage label, earliest on a
  /// tie; 8 when the player has no card on the battlefield.
  int32_t findStrongestIndex();
  /// The first empty slot of the bot's battlefield in the order 4, 3, 5, 2, 6, 1, 7, 0; 8 for none.
  int32_t findVacantBattlefield();
  /// The first occupied slot of the bot's battlefield in the same order; 8 for none.
  int32_t findFilledBattlefield();
  /// Whether the bot's mana covers the card's cost. False for a card that is gone or has left the
  /// bot's hand (placed, or a spell cast and moved out of its slot).
  bool hasEnoughManaToDeploy(const ek::Ref<ek::GameObject>& card);

  // --- move primitives: each skips quietly when a card it needs has left the board ------------
  /// Places the card on the first free slot of the search order; nothing when none is free.
  void doCardPlacement(const ek::Ref<ek::GameObject>& myCard);
  /// A "BasicDmg", "HeroDmg" or "Taunt" unit attacks the enemy card, a "Joker" copies it; any
  /// other class does nothing.
  void doAttackMove(const ek::Ref<ek::GameObject>& myCard,
                    const ek::Ref<ek::GameObject>& enemyCard);
  /// A "BasicDmg", "HeroDmg" or "Taunt" unit attacks the god; any other class does nothing.
  void doGodAttackMove(const ek::Ref<ek::GameObject>& myCard,
                       const ek::Ref<ek::GameObject>& enemyGod);
  /// Casts the shield spell on the bot's own card.
  void doAddShield(const ek::Ref<ek::GameObject>& myCard, const ek::Ref<ek::GameObject>& allyCard);
  /// Casts the damage spell on the enemy card and moves the spell out of its hand slot.
  void doSpellDmgMove(const ek::Ref<ek::GameObject>& myCard,
                      const ek::Ref<ek::GameObject>& enemyCard);
  /// Casts the damage spell on the god and moves the spell out of its hand slot.
  void doSpellGodDmgMove(const ek::Ref<ek::GameObject>& myCard,
                         const ek::Ref<ek::GameObject>& enemyGod);
  /// Casts the sheep spell on the enemy card and moves the spell out of its hand slot.
  void doSheepMove(const ek::Ref<ek::GameObject>& myCard, const ek::Ref<ek::GameObject>& enemyCard);

  // --- the chain and its turn ----------------------------------------------------------------
  enum class Plan { None, Offensive, Defensive };
  /// The plan checkAIMode chose for the current (or last) turn; None before the first turn and
  /// when the assessment failed.
  Plan plan() const { return plan_; }
  /// The plan rule: attack when pressure / enemyHealth >= threat / ownHealth, as 32-bit float
  /// quotients (x / 0 is infinite for x > 0; 0 / 0 never compares true, so the bot defends).
  static bool prefersOffence(int32_t pressure, int32_t enemyHealth, int32_t threat,
                             int32_t ownHealth);
  /// Makes the current round the chain's round and stops any older chain. checkAIMode starts every
  /// turn with it; a sequence of a plan started by hand needs it first, or it stops at its first
  /// pause.
  void beginChain();
  /// Whether the chain's round is still the current one.
  bool chainTurnGoesOn() const;

 private:
  countDownStatics& st() const;
  NetworkManager1Statics& flags() const;
  bool tutorial() const;
  void bindMatch();
  void startChainStep(ek::Task task, std::string_view name);
  /// A pause of the chain; when the chain's turn is over afterwards, the chain stops here.
  ek::Task pause(double seconds);
  /// The last step of both plans: the turn change, unless the turn has already ended.
  void endTurn();

  // Phases that both plans walk (with their own limits and waits).
  /// Sheep spells on each enemy taunt of at least `minHealth` health.
  ek::Task sheepOnTaunts(int32_t minHealth);
  /// Damage spells on each enemy taunt of at least `minHealth` health; waits `killWait` after a
  /// spell expected to kill, 1 s after any other.
  ek::Task spellsOnTaunts(int32_t minHealth, double killWait);
  /// Places the affordable "BlockDraw" cards of the hand.
  ek::Task placeHandBlockers();
  /// Places the affordable cards of the hand that come out slowly (born "Sleep", "InspireAtt"
  /// or "InspireHp"), of any type or, when `unitsOnly`, units alone.
  ek::Task placeSlowCards(bool unitsOnly);
  /// Casts the affordable "AddShield" spells of the hand on the bot's first card in search order.
  ek::Task castShields();
  /// Whether the bot's unit exists, is of type "Unit" and may act this turn.
  bool isAble(const ek::Ref<ek::GameObject>& unit) const;

  void rebuild(CardList8& list, int32_t& count, const std::vector<ek::Ref<ek::GameObject>>& slots);
  int32_t myShownUnitDamage();
  bool inMyHand(const ek::GameObject& card) const;
  // The bot's own battlefield and hand and the opponent's battlefield, by its side.
  const std::vector<ek::Ref<ek::GameObject>>& ownField() const;
  const std::vector<ek::Ref<ek::GameObject>>& ownHand() const;
  const std::vector<ek::Ref<ek::GameObject>>& enemyField() const;
  /// The taunts on the opponent's battlefield, by the bot's side.
  int32_t enemyTaunts() const;
  /// Runs one rule operation; a failure inside the rules is logged and only that move is lost.
  void move(const char* what, const std::function<void()>& fn);
  /// Casts a spell of the bot's hand on `target` and then moves the spell card out of its slot.
  void castOutOfSlot(const ek::Ref<ek::GameObject>& myCard, const ek::Ref<ek::GameObject>& target,
                     void (SpellCardMechanics::*effect)(ek::GameObject&), const char* what);

  Plan plan_ = Plan::None;
  bool playsSideA_ = false;
  int32_t chainRound_ = 0;
};

}  // namespace emberkin
