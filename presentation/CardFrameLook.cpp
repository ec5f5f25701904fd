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

void CardFrameLook::update() {
  const auto* cs = gameObject().get<cardStats>();
  if (cs && (!applied_ || cs->cardType != shownType_)) refresh();
}

void CardFrameLook::refresh() {
  const auto* cs = gameObject().get<cardStats>();
  if (!cs) return;
  ek::GameObject* base = cs->cardBase.get();
  if (!base || !base->sprite) return;
  base->sprite->picture = std::string(framePicture(cs->cardType));
  shownType_ = cs->cardType;
  applied_ = true;
}

}  // namespace emberkin
