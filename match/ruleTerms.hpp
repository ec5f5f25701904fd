#pragma once
// The words every card rule uses to tell sides, clients and places apart: the side of a card,
// the client role, own and opponent places, the mana label of a side, the slot lists, slot
// indices, whose turn it is, the taunt counts and the enemy god. Written once here, beside the
// board they read, so that the card rules, the bot and the drag and zoom handlers all reach them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.hpp"
#include "engine/ref.hpp"

namespace ek {
class Behaviour;
class ClientContext;
class Scene;
}  // namespace ek

namespace emberkin {

struct countDownStatics;
struct NetworkManager1Statics;
class NetworkManager1;
class countDown;

namespace terms {

using SlotList = std::vector<ek::Ref<ek::GameObject>>;

// --- 1. side of a card -----------------------------------------------------------------

/// "A" when the tag is "Enemy_CardA", otherwise "B" (every handler keeps this in team_Side).
std::string sideOfTag(std::string_view tag);
/// The other side: "B" for "A", "A" for anything else.
std::string otherSide(std::string_view side);

// --- 2. client role --------------------------------------------------------------------

/// Whether this client is the room's master (always so offline: bot and tutorial matches).
bool isMasterClient(ek::ClientContext& ctx);
/// Whether `side` is the local player on this client (A on the master client, B elsewhere).
bool isLocalSide(ek::ClientContext& ctx, std::string_view side);

// --- 3. own and opponent places --------------------------------------------------------

/// Tag tests on a slot; a null slot is none of them.
bool isOwnHandSlot(const ek::GameObject* slot);              // "myDeck"
bool isOpponentHandSlot(const ek::GameObject* slot);         // "remoteDeck"
bool isOwnBattlefieldSlot(const ek::GameObject* slot);       // "Card Position_A"
bool isOpponentBattlefieldSlot(const ek::GameObject* slot);  // "Card Position_B"
bool isBattlefieldSlot(const ek::GameObject* slot);          // either battlefield tag
/// The card stands on this client's local battlefield (its parent is "Card Position_A").
bool onOwnBattlefield(const ek::GameObject& card);
/// The card of a slot that holds exactly one child, or nullptr.
ek::GameObject* cardOfSlot(const ek::GameObject* slot);

// --- 4. the mana label of a side -------------------------------------------------------

/// "ManaA" / "Mana_RemoteA" / "ManaB" / "Mana_RemoteB" by side and client role.
std::string_view manaObjectName(bool masterClient, std::string_view side);
/// The named mana object of `side` on this client (hidden objects count); throws
/// ek::MissingObject when the scene has none.
ek::GameObject& manaObject(ek::Scene& scene, std::string_view side);
/// The side's mana, parsed from its label; throws (logged by the caller's entry point) when the
/// object is missing or its text is not a number.
int32_t readMana(ek::Scene& scene, std::string_view side);
/// Writes the side's mana as decimal text; throws ek::MissingObject when the label is missing.
void writeMana(ek::Scene& scene, std::string_view side, int32_t value);

// --- 5. slot lists and the enemy god ---------------------------------------------------

/// The turn clock's shared fields of this client.
countDownStatics& clockStatics(ek::ClientContext& ctx);
/// The match flags of this client.
NetworkManager1Statics& matchFlags(ek::ClientContext& ctx);

/// The local player's hand slots: player1_refHand on the master client, player2_refHand elsewhere.
SlotList& localHand(ek::ClientContext& ctx);
SlotList& opponentHand(ek::ClientContext& ctx);
SlotList& localBattlefield(ek::ClientContext& ctx);
SlotList& opponentBattlefield(ek::ClientContext& ctx);
/// The battlefield list of `side` on this client: the local list for the local side.
SlotList& friendlyBattlefield(ek::ClientContext& ctx, std::string_view side);
/// The other battlefield list.
SlotList& enemyBattlefield(ek::ClientContext& ctx, std::string_view side);
/// The hand list of `side` on this client.
SlotList& friendlyHand(ek::ClientContext& ctx, std::string_view side);
/// Slot i of a list, or nullptr when i is out of range or the slot is gone.
ek::GameObject* slotAt(const SlotList& list, int i);

/// The match manager found by the name "NetworkManager" (hidden counts), or nullptr.
/// A shared object found by name (active or not), as a reference; empty when there is none.
ek::Ref<ek::GameObject> namedObject(ek::Scene& scene, std::string_view name);
/// Scene::findIncludingInactive(name); the clock, the managers and the mana objects are found
/// once and kept.
ek::GameObject* boardObject(ek::Scene& scene, std::string_view name);
NetworkManager1* matchManager(ek::Scene& scene);
/// The turn clock found by the name "Clock" (hidden counts), or nullptr.
countDown* turnClock(ek::Scene& scene);
/// Side A's enemy god is god_RemoteA on the master client and godB elsewhere; side B's is godA
/// on the master client and god_RemoteB elsewhere. Null when the manager or god is missing.
ek::GameObject* enemyGod(ek::Scene& scene, std::string_view side);
/// The god of `side` itself on this client (the other side's enemy god).
ek::GameObject* ownGod(ek::Scene& scene, std::string_view side);

// --- 6. slot index ---------------------------------------------------------------------

/// The position of `myself` among `parent`'s children, or the child count when it is not one
/// of them (also when either is null: 0 children).
int getIndex(const ek::GameObject* myself, const ek::GameObject* parent);
/// The index of a card's slot in its holder (getIndex(slot, holder)); -1 without a slot.
int slotIndexOfCard(const ek::GameObject& card);

// --- 7. turn of a side -----------------------------------------------------------------

/// Side "A" acts in odd rounds, side "B" in even ones.
bool isSideTurn(int32_t roundNum, std::string_view side);
/// The side's turn on the current round of this client.
bool isSideTurn(ek::ClientContext& ctx, std::string_view side);
/// The placement handler's stricter test: also the side must be the local player's.
bool isLocalSideTurn(ek::ClientContext& ctx, std::string_view side);
/// The local player's turn on this client (odd rounds on the master client, even elsewhere).
bool isLocalPlayersTurn(ek::ClientContext& ctx);

// --- 8. taunt counts -------------------------------------------------------------------

/// noofTaunts_A for "A", noofTaunts_B otherwise.
int32_t& tauntCount(ek::ClientContext& ctx, std::string_view side);
/// The taunt count of the side opposing `side`.
int32_t& enemyTauntCount(ek::ClientContext& ctx, std::string_view side);

// --- target predicates shared by units and spells --------------------------------------

/// Side "A" and the tag "Enemy_CardB", or side "B" and "Enemy_CardA"; a null target is not.
bool isEnemyCard(std::string_view side, const ek::GameObject* target);
/// Side "A" and "Enemy_CardA", or side "B" and "Enemy_CardB".
bool isAllyCard(std::string_view side, const ek::GameObject* target);
/// Side "A" and "God_B", or side "B" and "God_A".
bool isEnemyGod(std::string_view side, const ek::GameObject* target);
/// The tag is "God_A" or "God_B".
bool isGod(const ek::GameObject* target);
/// The tag is "Enemy_CardA" or "Enemy_CardB".
bool isCard(const ek::GameObject* target);

}  // namespace terms
}  // namespace emberkin
