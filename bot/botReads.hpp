#pragma once
// How the bot reads a card: whether it is still on the board, its keywords, and its numbers as
// the labels hold them. Shared by the bot's assessment, primitives and plans.
#include <cstdint>
#include <string>

#include "cards/cardFill.hpp"
#include "cards/cardStats.hpp"
#include "engine/object.hpp"
#include "engine/ref.hpp"
#include "match/boardHelpers.hpp"

namespace emberkin::botreads {

/// The object is still in the scene and not on its way out (a destroyed card still counts as
/// its slot's child until the frame ends; for the bot it has left the board already).
inline bool exists(const ek::GameObject* o) { return o && !o->destroyed(); }
inline bool exists(const ek::Ref<ek::GameObject>& r) { return exists(r.get()); }

/// The first child of a slot that has not left the board, or nullptr (also for a null slot).
inline ek::GameObject* liveCardOf(const ek::GameObject* slot) {
  if (!slot) return nullptr;
  for (auto& c : slot->children())
    if (!c->destroyed()) return c.get();
  return nullptr;
}

// Keywords of the card's record; throw ek::MissingObject when the card carries no record.
inline const std::string& classOf(ek::GameObject& card) { return statsOf(card).cardSpellAbility; }
inline const std::string& typeOf(ek::GameObject& card) { return statsOf(card).cardType; }
inline const std::string& birthOf(ek::GameObject& card) { return statsOf(card).cardBirthAbility; }

// Numbers as the card's labels hold them; throw when a label is gone or holds no number.
inline int32_t healthOf(ek::GameObject& card) {
  return labelNumber(statsOf(card).healthLabel.deref());
}
inline int32_t damageOf(ek::GameObject& card) {
  return labelNumber(statsOf(card).damageLabel.deref());
}
inline int32_t manaCostOf(ek::GameObject& card) {
  return labelNumber(statsOf(card).manaLabel.deref());
}
/// A spell's value (its class value).
inline int32_t spellValueOf(ek::GameObject& card) { return statsOf(card).cardSpellAbilityStat; }

}  // namespace emberkin::botreads
