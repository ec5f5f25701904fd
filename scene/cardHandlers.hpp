#pragma once
// The behaviours every card carries besides its record: placement, unit, spell, highlight,
// depth and zoom handlers. They are added here to the card template, disabled; dealing
// enables or removes each by its role (match/matchSeams.hpp).
namespace ek {
class GameObject;
}

namespace emberkin {

/// Adds the card handlers to the card template `card` (its record is already on it).
void attachCardHandlers(ek::GameObject& card);

}  // namespace emberkin
