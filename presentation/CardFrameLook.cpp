/*
 * Keeps a card's frame picture in step with the type in its record: update compares the record's
 * type with the one last shown, and calls refresh on a difference or until a first refresh has
 * succeeded.
 */
#include "presentation/CardFrameLook.hpp"

#include "cards/cardKeywords.hpp"
#include "cards/cardStats.hpp"

namespace emberkin {

std::string_view CardFrameLook::framePicture(std::string_view cardType) {
  if (cardType == kw::typeSpell) return "card_frame_spell";
  if (cardType == kw::typeSpellDeploy) return "card_frame_spelldeploy";
  if (cardType == kw::typePeriodic) return "card_frame_periodic";
  return "card_frame_unit";
}

void CardFrameLook::remap(const ek::CloneMap& m) { m(stats_); }

cardStats* CardFrameLook::stats() {
  if (cardStats* cs = stats_.get(); cs && !cs->removed()) return cs;
  stats_ = gameObject().getRef<cardStats>();
  return stats_.get();
}

void CardFrameLook::update() {
  const auto* cs = stats();
  if (cs && (!applied_ || cs->cardType != shownType_)) refresh();
}

void CardFrameLook::refresh() {
  const auto* cs = stats();
  if (!cs) return;
  ek::GameObject* base = cs->cardBase.get();
  // Returning before shownType_ and applied_ are set makes update try again on the next frame.
  if (!base || !base->sprite) return;
  base->sprite->picture = std::string(framePicture(cs->cardType));
  shownType_ = cs->cardType;
  applied_ = true;
}

}  // namespace emberkin
