#pragma once
// The legal moves of the local player, each as the finger drag or tap that makes it. Nothing
// here knows a rule: every candidate drag is put to the very tests the drag handlers apply when
// a drag begins and when it is released (DroponBB, SpawnAttackIndicator, SpellCardMechanics),
// over the object the finger would find at the target, so the list and the game cannot disagree.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace ek {
class Client;
class GameObject;
class Scene;
}  // namespace ek

namespace emberkin {

class Automation;

struct LegalMove {
  enum class Kind { Drag, Tap };
  Kind kind = Kind::Drag;
  /// A drag's pressed card, as an automation path ("PlayerDeckA/2/0"); empty for a tap.
  std::string from;
  /// Where a drag is released ("BattlefieldA/5", "Battlefield_RemoteA/1/0", "god_RemoteA"), or
  /// the tapped object ("EndTurnButton").
  std::string to;
  /// What the move does: "place", "attack", "attackGod", "clone", "damage", "godDamage",
  /// "sheep", "heal", "addHp", "addDmg", "addShield" or "endTurn".
  std::string effect;
  /// The card's and the target's names, for people reading the list ("" when none).
  std::string card, target;
  /// The objects behind the paths, valid until the scene next changes.
  ek::GameObject* source = nullptr;
  ek::GameObject* surface = nullptr;
};

/// Every move the local player can make now: drags from a hand card or a battlefield unit onto
/// a slot, a card or a god that the handlers would accept, and the end-turn tap. Empty outside
/// the local player's turn, before the clock runs and after the match has ended. Changes
/// nothing on the board.
std::vector<LegalMove> legalMoves(ek::Scene& scene);

/// The moves as the automation reply's array: a drag as {"kind":"drag", "from", "to", "effect",
/// "over" (the full path of what the finger lands on, as the drag command's reply names it),
/// "card", "target"}, a tap as {"kind":"tap", "path", "effect"}.
nlohmann::json movesJson(const std::vector<LegalMove>& moves);

/// Adds {"cmd":"moves"}, answering {"side": the side to move, "localSide", "myTurn",
/// "moves": [...]}; side is null outside a match.
void addMovesCommand(Automation& automation, ek::Client& client);

}  // namespace emberkin
