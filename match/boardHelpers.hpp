#pragma once
// Small board helpers shared by the match's behaviours: slots, labels holding numbers and
// moving an object between parents without a jump on screen.
#include <cstdint>
#include <string>

#include "engine/object.hpp"

namespace emberkin {

/// A slot counts as occupied when it has exactly one child.
inline bool slotOccupied(const ek::GameObject& slot) { return slot.childCount() == 1; }

/// The card of an occupied slot (its only child), or nullptr.
ek::GameObject* cardInSlot(const ek::GameObject* slot);

/// The first descendant of `obj` that carries a label (see labelObjectOf).
ek::GameObject& labelObjectBelow(ek::GameObject& obj);

/// The object itself when it carries a label, else its first descendant that does; throws
/// ek::MissingObject when there is none. Mostly asked of a label itself, many times a frame.
inline ek::GameObject& labelObjectOf(ek::GameObject& obj) {
  return obj.label ? obj : labelObjectBelow(obj);
}

/// A label's text as a decimal integer (an optional leading "-"); throws std::runtime_error
/// naming the object for anything else, so the operation reading it stops and is logged.
int32_t labelNumber(ek::GameObject& obj);

/// Shows a number on the label (its decimal text, made when the text is asked for).
void setLabelNumber(ek::GameObject& obj, int32_t value);

/// Makes `obj` a child of `parent` (at the end, or at index) where it stands on screen now.
void reparentKeepWorld(ek::GameObject& obj, ek::GameObject& parent, int index = -1);

}  // namespace emberkin
