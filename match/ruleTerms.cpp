/*
 * Translates a side ("A" or "B") and this client's role into the concrete objects, slot lists and
 * counters of the board. The role is asked of the room on each use, and the lists and counts live
 * in the per-client statics of the turn clock, so callers work on shared state through the
 * references they get. Objects with fixed names go through boardObject(), which keeps seven of
 * them. The tag tests at the end and in the middle need no client context: they compare an
 * object's tag with a constant.
 */
#include "match/ruleTerms.hpp"

#include <cstring>

#include "engine/behaviour.hpp"
#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "match/NetworkManager1.hpp"
#include "match/boardHelpers.hpp"
#include "match/countDown.hpp"
#include "match/matchNames.hpp"
#include "match/matchStatics.hpp"

namespace emberkin::terms {

namespace {
// Slots and cards are told apart by their tags many times a frame: most tags differ in length,
// so that is looked at before the letters.
bool tagIs(const ek::GameObject* o, std::string_view tag) {
  // Equal lengths also keep memcmp inside both strings. A null object matches no tag, so the
  // predicates built on this accept null.
  return o && o->tag.size() == tag.size() &&
         std::memcmp(o->tag.data(), tag.data(), tag.size()) == 0;
}

// The board's fixed objects that rules ask for by name at every step: each is found once and
// kept (per client, so a reloaded scene finds its own again).
struct KeptFinds {
  // mana[] is ordered A, B, RemoteA, RemoteB, as keptSlot() hands it out.
  ek::Ref<ek::GameObject> networkManager, clock, soundManager, mana[4];
};

// The kept slot of one of those names, or nullptr for any other name.
ek::Ref<ek::GameObject>* keptSlot(ek::ClientContext& ctx, std::string_view name) {
  // The address of the stored reference is returned, not a copy, so that the lookup works on the
  // client's own kept entry. A new kept name needs both a field and a line here.
  KeptFinds& k = ctx.statics<KeptFinds>();
  if (name == names::networkManager) return &k.networkManager;
  if (name == names::clock) return &k.clock;
  if (name == names::soundManager) return &k.soundManager;
  if (name == names::manaA) return &k.mana[0];
  if (name == names::manaB) return &k.mana[1];
  if (name == names::manaRemoteA) return &k.mana[2];
  if (name == names::manaRemoteB) return &k.mana[3];
  return nullptr;
}
}  // namespace

ek::GameObject* boardObject(ek::Scene& scene, std::string_view name) {
  if (ek::Ref<ek::GameObject>* kept = keptSlot(scene.ctx(), name))
    return scene.findIncludingInactive(name, *kept);
  return scene.findIncludingInactive(std::string(name));
}

// A tag that is not card A's, such as a god's or a slot's, also gives "B", so the answer means
// something only for a card's tag.
std::string sideOfTag(std::string_view tag) {
  return std::string(tag == names::tagCardA ? names::sideA : names::sideB);
}

std::string otherSide(std::string_view side) {
  return std::string(side == names::sideA ? names::sideB : names::sideA);
}

bool isMasterClient(ek::ClientContext& ctx) { return ctx.room().isMasterClient(); }

// A side that is neither "A" nor "B" is local on no client, whereas the functions that test only
// for side A treat it as "B".
bool isLocalSide(ek::ClientContext& ctx, std::string_view side) {
  return isMasterClient(ctx) ? side == names::sideA : side == names::sideB;
}

bool isOwnHandSlot(const ek::GameObject* slot) { return tagIs(slot, names::tagOwnHandSlot); }
bool isOpponentHandSlot(const ek::GameObject* slot) { return tagIs(slot, names::tagEnemyHandSlot); }
bool isOwnBattlefieldSlot(const ek::GameObject* slot) {
  return tagIs(slot, names::tagOwnBattlefieldSlot);
}
bool isOpponentBattlefieldSlot(const ek::GameObject* slot) {
  return tagIs(slot, names::tagEnemyBattlefieldSlot);
}
bool isBattlefieldSlot(const ek::GameObject* slot) {
  return isOwnBattlefieldSlot(slot) || isOpponentBattlefieldSlot(slot);
}
bool onOwnBattlefield(const ek::GameObject& card) { return isOwnBattlefieldSlot(card.parent()); }
ek::GameObject* cardOfSlot(const ek::GameObject* slot) { return cardInSlot(slot); }

// The letter in a remote label's name goes with the client, not with the side shown. On the master
// client side A uses "ManaA" and side B "Mana_RemoteA"; on the other client side A uses
// "Mana_RemoteB" and side B "ManaB".
std::string_view manaObjectName(bool masterClient, std::string_view side) {
  if (side == names::sideA) return masterClient ? names::manaA : names::manaRemoteB;
  return masterClient ? names::manaRemoteA : names::manaB;
}

ek::GameObject& manaObject(ek::Scene& scene, std::string_view side) {
  const std::string_view name = manaObjectName(isMasterClient(scene.ctx()), side);
  ek::GameObject* o = boardObject(scene, name);
  // A reference is returned, so there is no null to hand back; readMana and writeMana rely on this
  // throw.
  if (!o) throw ek::MissingObject("the mana object '" + std::string(name) + "' is missing");
  return *o;
}

int32_t readMana(ek::Scene& scene, std::string_view side) {
  return labelNumber(manaObject(scene, side));
}

// Replaces the value without a range test here; a caller that spends or gains mana computes the
// new total first.
void writeMana(ek::Scene& scene, std::string_view side, int32_t value) {
  setLabelNumber(manaObject(scene, side), value);
}

ek::Ref<ek::GameObject> namedObject(ek::Scene& scene, std::string_view name) {
  ek::GameObject* o = boardObject(scene, name);
  return o ? o->ref() : ek::Ref<ek::GameObject>{};
}

// The statics are one shared instance per client, so changes made through this reference are seen
// by the list, turn and taunt functions below.
countDownStatics& clockStatics(ek::ClientContext& ctx) { return ctx.statics<countDownStatics>(); }
NetworkManager1Statics& matchFlags(ek::ClientContext& ctx) {
  return ctx.statics<NetworkManager1Statics>();
}

// Each client uses one family of lists: player1_* on the master client, player2_* elsewhere.
// Within it, the lists with "Remote" in their name mirror the opponent. The result is the live
// list, not a copy.
SlotList& localHand(ek::ClientContext& ctx) {
  auto& s = clockStatics(ctx);
  return isMasterClient(ctx) ? s.player1_refHand : s.player2_refHand;
}
SlotList& opponentHand(ek::ClientContext& ctx) {
  auto& s = clockStatics(ctx);
  return isMasterClient(ctx) ? s.player1_refHandRemote : s.player2_refHandRemote;
}
SlotList& localBattlefield(ek::ClientContext& ctx) {
  auto& s = clockStatics(ctx);
  return isMasterClient(ctx) ? s.player1_refBattlefield : s.player2_refBattlefield;
}
SlotList& opponentBattlefield(ek::ClientContext& ctx) {
  auto& s = clockStatics(ctx);
  return isMasterClient(ctx) ? s.player1_refBattlefieldRemote : s.player2_refBattlefieldRemote;
}
// Example for side "A" on the client that is not master: the side is not local, so its friendly
// list is player2_refBattlefieldRemote and its enemy list player2_refBattlefield.
SlotList& friendlyBattlefield(ek::ClientContext& ctx, std::string_view side) {
  return isLocalSide(ctx, side) ? localBattlefield(ctx) : opponentBattlefield(ctx);
}
SlotList& enemyBattlefield(ek::ClientContext& ctx, std::string_view side) {
  return isLocalSide(ctx, side) ? opponentBattlefield(ctx) : localBattlefield(ctx);
}
SlotList& friendlyHand(ek::ClientContext& ctx, std::string_view side) {
  return isLocalSide(ctx, side) ? localHand(ctx) : opponentHand(ctx);
}

ek::GameObject* slotAt(const SlotList& list, int i) {
  // The negative test must come before the cast to size_t, which would turn -1 into a huge index.
  // It also lets the -1 of slotIndexOfCard() come through as "no slot".
  if (i < 0 || i >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<size_t>(i)].get();
}

NetworkManager1* matchManager(ek::Scene& scene) {
  ek::GameObject* o = boardObject(scene, names::networkManager);
  return o ? o->get<NetworkManager1>() : nullptr;
}

countDown* turnClock(ek::Scene& scene) {
  ek::GameObject* o = boardObject(scene, names::clock);
  return o ? o->get<countDown>() : nullptr;
}

ek::GameObject* enemyGod(ek::Scene& scene, std::string_view side) {
  NetworkManager1* nm = matchManager(scene);
  if (!nm) return nullptr;
  const bool master = isMasterClient(scene.ctx());
  // The manager's god fields depend on the role too, so both side and role are needed to pick one
  // of four.
  if (side == names::sideA) return master ? nm->god_RemoteA.get() : nm->godB.get();
  return master ? nm->godA.get() : nm->god_RemoteB.get();
}

// One side's own god is the other side's enemy: for "A" on the master client this asks for the
// enemy of "B" and gets godA.
ek::GameObject* ownGod(ek::Scene& scene, std::string_view side) {
  return enemyGod(scene, otherSide(side));
}

int getIndex(const ek::GameObject* myself, const ek::GameObject* parent) {
  if (!parent) return 0;
  const int n = static_cast<int>(parent->childCount());
  for (int i = 0; i < n; ++i)
    if (parent->childOrNull(static_cast<size_t>(i)) == myself) return i;
  // Not found is the child count, one past the last valid index, and not -1; compare with
  // childCount() before using the result as an index.
  return n;
}

int slotIndexOfCard(const ek::GameObject& card) {
  const ek::GameObject* slot = card.parent();
  // Two levels are needed, card to slot and slot to holder, so a slot without a holder gives -1 as
  // well.
  if (!slot || !slot->parent()) return -1;
  return getIndex(slot, slot->parent());
}

bool isSideTurn(int32_t roundNum, std::string_view side) {
  // Comparing with != 0 also counts negative odd numbers as odd, since -1 % 2 is -1 in C++. Round
  // 0 is even and therefore counts as side B's.
  const bool odd = roundNum % 2 != 0;
  return side == names::sideA ? odd : !odd;
}

bool isSideTurn(ek::ClientContext& ctx, std::string_view side) {
  return isSideTurn(clockStatics(ctx).roundNum, side);
}

// In round 3 this is true for "A" on the master client but false for "A" on the other one, where A
// is the opponent although the turn is A's.
bool isLocalSideTurn(ek::ClientContext& ctx, std::string_view side) {
  return isLocalSide(ctx, side) && isSideTurn(ctx, side);
}

bool isLocalPlayersTurn(ek::ClientContext& ctx) {
  const bool odd = clockStatics(ctx).roundNum % 2 != 0;
  return isMasterClient(ctx) ? odd : !odd;
}

// The reference lets a caller raise or lower the count in place; it is the client's shared
// counter.
int32_t& tauntCount(ek::ClientContext& ctx, std::string_view side) {
  auto& s = clockStatics(ctx);
  return side == names::sideA ? s.noofTaunts_A : s.noofTaunts_B;
}

int32_t& enemyTauntCount(ek::ClientContext& ctx, std::string_view side) {
  return tauntCount(ctx, otherSide(side));
}

// Gods have tags of their own, so an enemy god is no enemy card; a rule that may hit both has to
// ask isEnemyGod() too.
bool isEnemyCard(std::string_view side, const ek::GameObject* target) {
  return side == names::sideA ? tagIs(target, names::tagCardB) : tagIs(target, names::tagCardA);
}
bool isAllyCard(std::string_view side, const ek::GameObject* target) {
  return side == names::sideA ? tagIs(target, names::tagCardA) : tagIs(target, names::tagCardB);
}
bool isEnemyGod(std::string_view side, const ek::GameObject* target) {
  return side == names::sideA ? tagIs(target, names::tagGodB) : tagIs(target, names::tagGodA);
}
// Ignores sides: it tells only what kind of target this is, as isCard() does.
bool isGod(const ek::GameObject* target) {
  return tagIs(target, names::tagGodA) || tagIs(target, names::tagGodB);
}
bool isCard(const ek::GameObject* target) {
  return tagIs(target, names::tagCardA) || tagIs(target, names::tagCardB);
}

}  // namespace emberkin::terms
