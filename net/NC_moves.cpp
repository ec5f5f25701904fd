// The replay of the opponent's moves. A handler first finds everything the move names and puts
// the move to the rules' own tests, and only when all of it holds calls the rule operation; so
// a call it refuses has touched nothing.
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

#include "cards/cardKeywords.hpp"
#include "cards/cardStats.hpp"
#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "match/NetworkManager1.hpp"
#include "match/matchNames.hpp"
#include "match/remoteCalls.hpp"
#include "net/NC.hpp"
#include "net/boardRest.hpp"
#include "rules/DroponBB.hpp"
#include "rules/SpawnAttackIndicator.hpp"
#include "rules/SpellCardMechanics.hpp"

namespace emberkin {

namespace {

using Refused = MoveRefused;

// Places as this client sees them, not as the sender does: the sender's "my" cards stand in the
// Remote holders here, and its "enemy" cards in the Own ones. Every handler below makes that swap
// when it picks a Holder.
enum class Holder { OwnBattlefield, OwnHand, RemoteBattlefield, RemoteHand };

// The letter in the name follows this client's own role, for the remote holders too. On the master
// client OwnHand gives handA and RemoteHand gives handRemoteA; on the other client they give handB
// and handRemoteB.
std::string_view holderName(bool master, Holder h) {
  switch (h) {
    case Holder::OwnBattlefield: return master ? names::battlefieldA : names::battlefieldB;
    case Holder::OwnHand: return master ? names::handA : names::handB;
    case Holder::RemoteBattlefield:
      return master ? names::battlefieldRemoteA : names::battlefieldRemoteB;
    case Holder::RemoteHand: return master ? names::handRemoteA : names::handRemoteB;
  }
  // No enumerator gets here; the return covers a value outside the enum.
  return {};
}

// The limit set by the rules, whatever the scene holds; slotOf tests the holder's real child count
// separately.
int slotsOf(Holder h) {
  return h == Holder::OwnHand || h == Holder::RemoteHand ? names::handSlots
                                                         : names::battlefieldSlots;
}

// The named slot of one of this client's holders; an index outside the holder is refused.
ek::GameObject& slotOf(ek::Scene& scene, Holder h, int32_t index) {
  const std::string name(holderName(scene.ctx().room().isMasterClient(), h));
  if (index < 0 || index >= slotsOf(h))
    throw Refused("slot index " + std::to_string(index) + " is outside " + name + " (0 to " +
                  std::to_string(slotsOf(h) - 1) + ")");
  ek::GameObject* holder = scene.findIncludingInactive(name);
  if (!holder || static_cast<size_t>(index) >= holder->childCount())
    throw Refused("no slot " + std::to_string(index) + " of " + name + " on this board");
  return holder->child(static_cast<size_t>(index));
}

// The card that is child 0 of the named slot; an empty slot or a card already leaving is refused.
ek::GameObject& cardOf(ek::Scene& scene, Holder h, int32_t index) {
  ek::GameObject& slot = slotOf(scene, h, index);
  ek::GameObject* card = slot.childCount() > 0 ? &slot.child(0) : nullptr;
  if (!card || card->destroyed())
    throw Refused("no card in slot " + std::to_string(index) + " of " +
                  std::string(holderName(scene.ctx().room().isMasterClient(), h)));
  return *card;
}

template <class Handler>
Handler& handlerOf(ek::GameObject& card, const char* what) {
  auto* h = card.get<Handler>();
  if (!h) throw Refused("the card '" + card.name + "' is no " + what);
  return *h;
}

// A refusal reason of the rules' tests, thrown when there is one.
void require(const std::string& refusal) {
  if (!refusal.empty()) throw Refused(refusal);
}

// A unit's attack on `target` as the attack drag would judge it.
void requireAttack(SpawnAttackIndicator& unit, const ek::GameObject& target,
                   SpawnAttackIndicator::AttackOutcome expected) {
  require(unit.attackRefusal());
  if (unit.judgeTarget(&target) != expected)
    throw Refused("the attack on '" + target.name +
                  "' breaks the taunt rule or the target's kind or side");
}

}  // namespace

// The two clients have opposite master flags, and each call carries its sender's. On the master
// client, true marks its own call coming back and gives false, while false marks the opponent's
// and gives true.
bool NC::fromOpponent(bool isItMasterClient) const {
  return isItMasterClient != ctx().room().isMasterClient();
}

bool NC::boardAtRest() { return emberkin::boardAtRest(scene()); }

void NC::replayInOrder(std::string what, std::function<void()> run) {
  hold({std::move(what), std::move(run)});
}

void NC::hold(Held h) {
  if (ended_) return;
  held_.push_back(std::move(h));
  runHeld();
}

void NC::runHeld() {
  if (running_) return;
  running_ = true;
  auto isPick = [](const Held& h) {
    return h.what == calls::doKillOneCard || h.what == calls::doRemoveOneHandCard;
  };
  // A deploy skill's pick belongs to its placement: the sender made it inside the placement,
  // so it runs right after it, before the placement's sequences have played out.
  while (!held_.empty() && !ended_ &&
         ((isPick(held_.front()) && (mayKill_ || mayRemove_)) || boardAtRest())) {
    if (held_.size() == 1 && awaitsItsPick(held_.front())) break;
    Held next = std::move(held_.front());
    held_.pop_front();
    // The pick is allowed as the call right after its placement, and only then.
    const bool pick = isPick(next);
    if (!pick) mayKill_ = mayRemove_ = false;
    try {
      next.run();
    } catch (const MoveRefused& why) {
      refuse(next.what, why.what());
    } catch (const std::exception& e) {
      // A missing object met by the rule itself: logged, the operation stops, the match goes on.
      log().error("remote move '" + next.what + "': " + e.what());
    }
  }
  running_ = false;
}

bool NC::awaitsItsPick(const Held& h) {
  if (h.what != calls::playCardPlacementAnimation || h.deckIndex < 0) return false;
  try {
    ek::GameObject& card = cardOf(scene(), Holder::RemoteHand, h.deckIndex);
    const cardStats* cs = card.get<cardStats>();
    const auto* placement = card.get<DroponBB>();
    return cs && placement &&
           !SpawnAttackIndicator::pickCandidates(ctx(), placement->team_Side, cs->cardSpellAbility)
                .empty();
  } catch (const MoveRefused&) {
    return false;  // the placement itself will say what is wrong with it
  }
}

void NC::refuse(const std::string& what, const std::string& why) {
  log().warning("remote move '" + what + "' refused: " + why);
  RefusedMoves& refused = ctx().statics<RefusedMoves>();
  refused.count += 1;
  refused.lastReason = what + ": " + why;
  held_.clear();
  ended_ = true;
  // A client that sends what the rules forbid has left the match as far as this one goes.
  if (auto* manager = gameObject().get<NetworkManager1>()) manager->onOtherPlayerLeft();
}

void NC::registerMoves() {
  using A = const calls::CallArgs&;
  // The table's check (match/remoteCalls) has refused calls of the wrong shape before these
  // run, so the arguments are there and typed. The sender's own copy has been applied already;
  // an arrived call waits its turn in the replay.
  auto on = [this](std::string_view name, std::function<void(A)> fn) {
    const std::string method(name);
    scene().onRemoteCall(method, *this, [this, method, fn](const ek::RemoteCall& c) {
      if (c.fromSelf) {
        fn(calls::CallArgs(c));  // every handler ignores its own client's call
        return;
      }
      Held h{method, [fn, c] { fn(calls::CallArgs(c)); }};
      if (method == calls::playCardPlacementAnimation && !c.args.empty() &&
          std::holds_alternative<int32_t>(c.args[0]))
        h.deckIndex = std::get<int32_t>(c.args[0]);
      hold(std::move(h));
    });
  };
  on(calls::playCardPlacementAnimation,
     [this](A a) { playCardPlacementAnimation(a.integer(0), a.integer(1), a.flag(2)); });
  on(calls::doBasicDmgMove, [this](A a) { doBasicDmgMove(a.integer(0), a.integer(1), a.flag(2)); });
  on(calls::doJokerMove, [this](A a) { doJokerMove(a.integer(0), a.integer(1), a.flag(2)); });
  on(calls::doBasicGodAttack, [this](A a) { doBasicGodAttack(a.integer(0), a.flag(1)); });
  on(calls::doSpellDmgMove, [this](A a) { doSpellDmgMove(a.integer(0), a.integer(1), a.flag(2)); });
  on(calls::doSheepMove, [this](A a) { doSheepMove(a.integer(0), a.integer(1), a.flag(2)); });
  on(calls::doBasicHealMove,
     [this](A a) { doBasicHealMove(a.integer(0), a.integer(1), a.flag(2)); });
  on(calls::doAddHpMove, [this](A a) { doAddHpMove(a.integer(0), a.integer(1), a.flag(2)); });
  on(calls::doAddDmgMove, [this](A a) { doAddDmgMove(a.integer(0), a.integer(1), a.flag(2)); });
  on(calls::doAddShieldMove,
     [this](A a) { doAddShieldMove(a.integer(0), a.integer(1), a.flag(2)); });
  on(calls::doSpellGodAttack, [this](A a) { doSpellGodAttack(a.integer(0), a.flag(1)); });
  on(calls::doKillOneCard, [this](A a) { doKillOneCard(a.integer(0), a.flag(1)); });
  on(calls::doRemoveOneHandCard, [this](A a) { doRemoveOneHandCard(a.integer(0), a.flag(1)); });
}

void NC::playCardPlacementAnimation(int32_t deckIndex, int32_t battlefieldIndex,
                                    bool isItMasterClient) {
  if (!fromOpponent(isItMasterClient)) return;
  ek::GameObject& card = cardOf(scene(), Holder::RemoteHand, deckIndex);
  ek::GameObject& slot = slotOf(scene(), Holder::RemoteBattlefield, battlefieldIndex);
  auto& placement = handlerOf<DroponBB>(card, "card that can be placed");
  require(placement.placementRefusal(slot));
  const cardStats* cs = card.get<cardStats>();
  const std::string skill = cs ? cs->cardSpellAbility : std::string();
  placement.placeOnBattlefield(slot);
  if (card.touch) card.touch->enabled = true;
  mayKill_ = skill == kw::classKillOneCard;
  mayRemove_ = skill == kw::classRemoveOneHandCard;
}

void NC::doBasicDmgMove(int32_t myIndex, int32_t enemyIndex, bool isItMasterClient) {
  if (!fromOpponent(isItMasterClient)) return;
  ek::GameObject& card = cardOf(scene(), Holder::RemoteBattlefield, myIndex);
  ek::GameObject& target = cardOf(scene(), Holder::OwnBattlefield, enemyIndex);
  auto& unit = handlerOf<SpawnAttackIndicator>(card, "unit");
  requireAttack(unit, target, SpawnAttackIndicator::AttackOutcome::UnitAttack);
  unit.DoBasicDmg(target);
}

void NC::doJokerMove(int32_t myIndex, int32_t enemyIndex, bool isItMasterClient) {
  if (!fromOpponent(isItMasterClient)) return;
  ek::GameObject& card = cardOf(scene(), Holder::RemoteBattlefield, myIndex);
  ek::GameObject& target = cardOf(scene(), Holder::OwnBattlefield, enemyIndex);
  auto& unit = handlerOf<SpawnAttackIndicator>(card, "unit");
  requireAttack(unit, target, SpawnAttackIndicator::AttackOutcome::Clone);
  unit.DoJoker(target);
}

void NC::doBasicGodAttack(int32_t myIndex, bool isItMasterClient) {
  if (!fromOpponent(isItMasterClient)) return;
  ek::GameObject& card = cardOf(scene(), Holder::RemoteBattlefield, myIndex);
  ek::GameObject* god = (ctx().room().isMasterClient() ? godA : godB).get();
  if (!god) throw Refused("this client's god is missing");
  auto& unit = handlerOf<SpawnAttackIndicator>(card, "unit");
  requireAttack(unit, *god, SpawnAttackIndicator::AttackOutcome::GodAttack);
  unit.DoBasicGodDmg(*god);
}

namespace {
// A spell from the opponent's hand slot on a card of one of this client's battlefields, cast
// only when the release's tests would cast it as `kind`.
template <class Op>
void spellOnCard(ek::Scene& scene, int32_t myIndex, Holder targetHolder, int32_t targetIndex,
                 SpellCardMechanics::SpellOutcome kind, Op op) {
  ek::GameObject& card = cardOf(scene, Holder::RemoteHand, myIndex);
  ek::GameObject& target = cardOf(scene, targetHolder, targetIndex);
  auto& spell = handlerOf<SpellCardMechanics>(card, "spell");
  require(spell.castRefusal(target, kind));
  (spell.*op)(target);
}
using Cast = SpellCardMechanics::SpellOutcome;
}  // namespace

void NC::doSpellDmgMove(int32_t myIndex, int32_t enemyIndex, bool isItMasterClient) {
  if (!fromOpponent(isItMasterClient)) return;
  spellOnCard(scene(), myIndex, Holder::OwnBattlefield, enemyIndex, Cast::Damage,
              &SpellCardMechanics::DoSpellDmg);
}

void NC::doSheepMove(int32_t myIndex, int32_t enemyIndex, bool isItMasterClient) {
  if (!fromOpponent(isItMasterClient)) return;
  spellOnCard(scene(), myIndex, Holder::OwnBattlefield, enemyIndex, Cast::Sheep,
              &SpellCardMechanics::DoSheep);
}

void NC::doBasicHealMove(int32_t myIndex, int32_t allyIndex, bool isItMasterClient) {
  if (!fromOpponent(isItMasterClient)) return;
  spellOnCard(scene(), myIndex, Holder::RemoteBattlefield, allyIndex, Cast::Heal,
              &SpellCardMechanics::DoBasicHeal);
}

void NC::doAddHpMove(int32_t myIndex, int32_t allyIndex, bool isItMasterClient) {
  if (!fromOpponent(isItMasterClient)) return;
  spellOnCard(scene(), myIndex, Holder::RemoteBattlefield, allyIndex, Cast::AddHp,
              &SpellCardMechanics::DoAddHp);
}

void NC::doAddDmgMove(int32_t myIndex, int32_t allyIndex, bool isItMasterClient) {
  if (!fromOpponent(isItMasterClient)) return;
  spellOnCard(scene(), myIndex, Holder::RemoteBattlefield, allyIndex, Cast::AddDmg,
              &SpellCardMechanics::DoAddDmg);
}

void NC::doAddShieldMove(int32_t myIndex, int32_t allyIndex, bool isItMasterClient) {
  if (!fromOpponent(isItMasterClient)) return;
  spellOnCard(scene(), myIndex, Holder::RemoteBattlefield, allyIndex, Cast::AddShield,
              &SpellCardMechanics::DoAddShield);
}

void NC::doSpellGodAttack(int32_t myIndex, bool isItMasterClient) {
  if (!fromOpponent(isItMasterClient)) return;
  ek::GameObject& card = cardOf(scene(), Holder::RemoteHand, myIndex);
  ek::GameObject* god = (ctx().room().isMasterClient() ? godA : godB).get();
  if (!god) throw Refused("this client's god is missing");
  auto& spell = handlerOf<SpellCardMechanics>(card, "spell");
  require(spell.castRefusal(*god, Cast::GodDamage));
  spell.DoSpellGodDmg(*god);
}

void NC::doKillOneCard(int32_t enemyIndex, bool isItMasterClient) {
  if (!fromOpponent(isItMasterClient)) return;
  if (!mayKill_) throw Refused("no KillOneCard deploy of the opponent was just placed");
  mayKill_ = false;
  ek::GameObject& target = cardOf(scene(), Holder::OwnBattlefield, enemyIndex);
  handlerOf<SpawnAttackIndicator>(target, "unit").killCard(target);
}

void NC::doRemoveOneHandCard(int32_t enemyIndex, bool isItMasterClient) {
  if (!fromOpponent(isItMasterClient)) return;
  if (!mayRemove_) throw Refused("no RemoveOneHandCard deploy of the opponent was just placed");
  mayRemove_ = false;
  cardOf(scene(), Holder::OwnHand, enemyIndex).destroy();
}

}  // namespace emberkin
