#pragma once
// Which handlers a dealt card keeps, by its kind and owner: the deal does this for every card,
// and anything that puts a card on the board the same way (tests, tools) does it through here.
namespace ek {
class Behaviour;
class GameObject;
}

namespace emberkin {

/// Switches a freshly filled card's handlers by role: a spell keeps only the spell handler,
/// any other card the placement and unit handlers; the local player's cards get highlighting
/// and depth handling; the opponent's cards show their back, lose zoom and take no touches.
void switchCardHandlers(ek::GameObject& card, bool spell, bool own);

/// Whether switchCardHandlers takes this behaviour off a card of that kind and owner (a
/// handler of the other kind of card, the zoom of an opponent's card). The deal copies a card
/// without them, since they would go before the card's first creation step anyway.
bool dealTakesOff(const ek::Behaviour& b, bool spell, bool own);

}  // namespace emberkin
