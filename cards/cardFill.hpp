#pragma once
// Filling a card object from a card line: the screens' fill (collection, deck builder, play
// panel) with the lock rule, and the match deal's own fill. Both write through the card's
// cardStats references; a card whose record or parts are missing throws ek::MissingObject,
// which the engine logs at the entry point and which ends that one fill.
#include <cstdint>
#include <string>

#include "cards/cardLine.hpp"
#include "engine/object.hpp"

namespace emberkin {

class cardStats;

/// Shows or hides a badge, mark or part of a card; throws ek::MissingObject when it is gone.
void showPart(const ek::Ref<ek::GameObject>& part, bool on);
/// Whether a badge or mark is shown; false when it is gone.
bool partShown(const ek::Ref<ek::GameObject>& part);
/// The text of a label part; throws ek::MissingObject when it is gone or has no label.
ek::LabelText& labelText(const ek::Ref<ek::GameObject>& part);

/// The card's record; throws ek::MissingObject when the object carries none.
cardStats& statsOf(ek::GameObject& card);

/// The picture word of the card's portrait (the resource name after "Avatar/"); "" without one.
std::string portraitWordOf(const cardStats& cs);

/// The screens' fill, steps 1 to 12: name, type, portrait, numbers, abilities, descriptions,
/// level, story, id and class icon. Throws ek::MissingObject when a part is missing.
void fillCardFromLine(ek::GameObject& card, const CardLine& line);

/// The lock rule for a collection card at `playerLevel`: a card above that level gets the "zz"
/// name prefix, its lock cover with the unlock text, and loses its deck-builder drag
/// behaviour. An unlocked card is left as it is.
void applyLockRule(ek::GameObject& card, int32_t playerLevel);

/// The match deal's fill: name (object and label, not cardName), type, portrait, mana,
/// health with baseHP, damage, abilities, class value badge, on-attack marks, descriptions
/// and, outside the tutorial, the card id. Throws ek::MissingObject when a part is missing.
void fillDealtCard(ek::GameObject& card, const CardLine& line, bool tutorial);

}  // namespace emberkin
