// The replay of the opponent's moves. A handler first finds everything the move names, and
// only when all of it is there calls the rule operation; so a call it drops has touched
// nothing.
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "match/matchNames.hpp"
#include "match/remoteCalls.hpp"
#include "rules/DroponBB.hpp"
#include "rules/SpawnAttackIndicator.hpp"
#include "rules/SpellCardMechanics.hpp"
#include "net/NC.hpp"

namespace emberkin {

namespace {

// Why a call is dropped; caught by the handler's entry and logged with the call's name.
struct Dropped : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class Holder { OwnBattlefield, OwnHand, RemoteBattlefield, RemoteHand };

std::string_view holderName(bool master, Holder h) {
  switch (h) {
    case Holder::OwnBattlefield: return master ? names::battlefieldA : names::battlefieldB;
    case Holder::OwnHand: return master ? names::handA : names::handB;
    case Holder::RemoteBattlefield:
      return master ? names::battlefieldRemoteA : names::battlefieldRemoteB;
    case Holder::RemoteHand: return master ? names::handRemoteA : names::handRemoteB;
  }
  return {};
}

int slotsOf(Holder h) {
  return h == Holder::OwnHand || h == Holder::RemoteHand ? names::handSlots
                                                         : names::battlefieldSlots;
}

// The named slot of one of this client's holders; an index outside the holder is dropped.
ek::GameObject& slotOf(ek::Scene& scene, Holder h, int32_t index) {
  const std::string name(holderName(scene.ctx().room().isMasterClient(), h));
  if (index < 0 || index >= slotsOf(h))
    throw Dropped("slot index " + std::to_string(index) + " is outside " + name + " (0 to " +
                  std::to_string(slotsOf(h) - 1) + ")");
  ek::GameObject* holder = scene.findIncludingInactive(name);
  if (!holder || static_cast<size_t>(index) >= holder->childCount())
    throw Dropped("no slot " + std::to_string(index) + " of " + name + " on this board");
  return holder->child(static_cast<size_t>(index));
}

// The card that is child 0 of the named slot; an empty slot or a card already leaving is dropped.
ek::GameObject& cardOf(ek::Scene& scene, Holder h, int32_t index) {
  ek::GameObject& slot = slotOf(scene, h, index);
  ek::GameObject* card = slot.childCount() > 0 ? &slot.child(0) : nullptr;
  if (!card || card->destroyed())
    throw Dropped("no card in slot " + std::to_string(index) + " of " +
                  std::string(holderName(scene.ctx().room().isMasterClient(), h)));
  return *card;
}

template <class Handler>
Handler& handlerOf(ek::GameObject& card, const char* what) {
  auto* h = card.get<Handler>();
  if (!h) throw Dropped("the card '" + card.name + "' is no " + what);
  return *h;
}

}  // namespace

bool NC::fromOpponent(bool isItMasterClient) const {
  return isItMasterClient != ctx().room().isMasterClient();
}

void NC::registerMoves() {
  using A = const calls::CallArgs&;
  // The table's check (match/remoteCalls) has refused calls of the wrong shape before these
  // run, so the arguments are there and typed; a Dropped names what the board lacks.
  auto on = [this](std::string_view name, std::function<void(A)> fn) {
    const std::string method(name);
    scene().onRemoteCall(method, *this, [this, method, fn](const ek::RemoteCall& c) {
      try {
        fn(calls::CallArgs(c));
      } catch (const Dropped& why) {
        log().repeated(ek::LogLevel::Warning, "remote move dropped",
                       "remote move '" + method + "' dropped: " + why.what());
      }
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
  // A second card on an occupied slot would leave the slot with two children: not a board the
  // rules can make.
  if (slot.childCount() != 0)
    throw Dropped("battlefield slot " + std::to_string(battlefieldIndex) + " is not free");
  placement.placeOnBattlefield(slot);
  if (card.touch) card.touch->enabled = true;
}

void NC::doBasicDmgMove(int32_t myIndex, int32_t enemyIndex, bool isItMasterClient) {
  if (!fromOpponent(isItMasterClient)) return;
  ek::GameObject& card = cardOf(scene(), Holder::RemoteBattlefield, myIndex);
  ek::GameObject& target = cardOf(scene(), Holder::OwnBattlefield, enemyIndex);
  handlerOf<SpawnAttackIndicator>(card, "unit").DoBasicDmg(target);
}

void NC::doJokerMove(int32_t myIndex, int32_t enemyIndex, bool isItMasterClient) {
  if (!fromOpponent(isItMasterClient)) return;
  ek::GameObject& card = cardOf(scene(), Holder::RemoteBattlefield, myIndex);
  ek::GameObject& target = cardOf(scene(), Holder::OwnBattlefield, enemyIndex);
  handlerOf<SpawnAttackIndicator>(card, "unit").DoJoker(target);
}

void NC::doBasicGodAttack(int32_t myIndex, bool isItMasterClient) {
  if (!fromOpponent(isItMasterClient)) return;
  ek::GameObject& card = cardOf(scene(), Holder::RemoteBattlefield, myIndex);
  ek::GameObject* god = (ctx().room().isMasterClient() ? godA : godB).get();
  if (!god) throw Dropped("this client's god is missing");
  handlerOf<SpawnAttackIndicator>(card, "unit").DoBasicGodDmg(*god);
}

namespace {
// A spell from the opponent's hand slot on a card of one of this client's battlefields.
template <class Op>
void spellOnCard(ek::Scene& scene, int32_t myIndex, Holder targetHolder, int32_t targetIndex,
                 Op op) {
  ek::GameObject& card = cardOf(scene, Holder::RemoteHand, myIndex);
  ek::GameObject& target = cardOf(scene, targetHolder, targetIndex);
  (handlerOf<SpellCardMechanics>(card, "spell").*op)(target);
}
}  // namespace

void NC::doSpellDmgMove(int32_t myIndex, int32_t enemyIndex, bool isItMasterClient) {
  if (!fromOpponent(isItMasterClient)) return;
  spellOnCard(scene(), myIndex, Holder::OwnBattlefield, enemyIndex, &SpellCardMechanics::DoSpellDmg);
}

void NC::doSheepMove(int32_t myIndex, int32_t enemyIndex, bool isItMasterClient) {
  if (!fromOpponent(isItMasterClient)) return;
  spellOnCard(scene(), myIndex, Holder::OwnBattlefield, enemyIndex, &SpellCardMechanics::DoSheep);
}

void NC::doBasicHealMove(int32_t myIndex, int32_t allyIndex, bool isItMasterClient) {
  if (!fromOpponent(isItMasterClient)) return;
  spellOnCard(scene(), myIndex, Holder::RemoteBattlefield, allyIndex,
              &SpellCardMechanics::DoBasicHeal);
}

void NC::doAddHpMove(int32_t myIndex, int32_t allyIndex, bool isItMasterClient) {
  if (!fromOpponent(isItMasterClient)) return;
  spellOnCard(scene(), myIndex, Holder::RemoteBattlefield, allyIndex, &SpellCardMechanics::DoAddHp);
}

void NC::doAddDmgMove(int32_t myIndex, int32_t allyIndex, bool isItMasterClient) {
  if (!fromOpponent(isItMasterClient)) return;
  spellOnCard(scene(), myIndex, Holder::RemoteBattlefield, allyIndex,
              &SpellCardMechanics::DoAddDmg);
}

void NC::doAddShieldMove(int32_t myIndex, int32_t allyIndex, bool isItMasterClient) {
  if (!fromOpponent(isItMasterClient)) return;
  spellOnCard(scene(), myIndex, Holder::RemoteBattlefield, allyIndex,
              &SpellCardMechanics::DoAddShield);
}

void NC::doSpellGodAttack(int32_t myIndex, bool isItMasterClient) {
  if (!fromOpponent(isItMasterClient)) return;
  ek::GameObject& card = cardOf(scene(), Holder::RemoteHand, myIndex);
  ek::GameObject* god = (ctx().room().isMasterClient() ? godA : godB).get();
  if (!god) throw Dropped("this client's god is missing");
  handlerOf<SpellCardMechanics>(card, "spell").DoSpellGodDmg(*god);
}

void NC::doKillOneCard(int32_t enemyIndex, bool isItMasterClient) {
  if (!fromOpponent(isItMasterClient)) return;
  ek::GameObject& target = cardOf(scene(), Holder::OwnBattlefield, enemyIndex);
  handlerOf<SpawnAttackIndicator>(target, "unit").killCard(target);
}

void NC::doRemoveOneHandCard(int32_t enemyIndex, bool isItMasterClient) {
  if (!fromOpponent(isItMasterClient)) return;
  cardOf(scene(), Holder::OwnHand, enemyIndex).destroy();
}

}  // namespace emberkin
