#pragma once
// The board presentation's words: object names it makes and the slot hints, spelled as the
// game shows and compares them.
#include <string_view>

namespace emberkin::presnames {

// The attack indicator template a unit drags toward its target.
inline constexpr std::string_view attackIndicator = "AttackIndicator";

// The depth profiles the card rules ask a card's depth handler for.
inline constexpr std::string_view depthOnBB = "depthOnBB";
inline constexpr std::string_view liftCard = "liftCard";

// Slot hints: the key on a card's fourth child and the hint a slot writes for it.
inline constexpr std::string_view keyTaunt = "Taunt";
inline constexpr std::string_view keyClone = "Clone";
inline constexpr std::string_view keyBlockDraw = "BlockDraw";
inline constexpr std::string_view keyKillOneCard = "KillOneCard";
inline constexpr std::string_view keyRemoveOneCard = "RemoveOneCard";
inline constexpr std::string_view keyBasicDmg = "BasicDmg";
inline constexpr std::string_view hintTaunt = "Taunt";
inline constexpr std::string_view hintCloner = "Cloner";
inline constexpr std::string_view hintHandBlock = "Hand Block";
inline constexpr std::string_view hintDestroyOne = "Destroy 1 Card";
inline constexpr std::string_view hintRemovesOne = "Removes 1 Card";
inline constexpr std::string_view hintStunner = "Stunner";
inline constexpr std::string_view hintEnrage = "Enrage";
inline constexpr std::string_view hintCourage = "Courage";

}  // namespace emberkin::presnames
