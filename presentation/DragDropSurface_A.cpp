/*
 * Switches a battlefield slot's touch area by whether the slot has a child, and writes a hint
 * about a card into a label. The occupancy side runs from update; showCardHint is separate,
 * reading the card and the slot's tag and leaving the choice of text to the static hintFor.
 */
#include "presentation/DragDropSurface_A.hpp"

#include "cards/cardKeywords.hpp"
#include "cards/cardStats.hpp"
#include "match/matchNames.hpp"
#include "presentation/presentationNames.hpp"

namespace emberkin {

void DragDropSurface_A::update() {
  ek::GameObject& slot = gameObject();
  if (!slot.touch) return;
  if (slot.childCount() > 0) {
    slot.touch->enabled = false;
  } else {
    slot.touch->enabled = true;
    // A drop that left no child in the slot is forgotten here at the next update.
    isPositionFilled = false;
  }
}

std::string DragDropSurface_A::hintFor(const std::string& key, const std::string& onAttackAbility,
                                       bool localSlot) {
  namespace pn = presnames;
  std::string_view hint;
  if (key == pn::keyTaunt)
    hint = pn::hintTaunt;
  else if (key == pn::keyClone)
    hint = pn::hintCloner;
  else if (key == pn::keyBlockDraw)
    hint = pn::hintHandBlock;
  else if (key == pn::keyKillOneCard)
    hint = pn::hintDestroyOne;
  else if (key == pn::keyRemoveOneCard)
    hint = pn::hintRemovesOne;
  // The opponent's hint leaves the attack ability unnamed.
  else if (key == pn::keyBasicDmg && localSlot) {
    if (onAttackAbility == kw::attackStunTarget)
      hint = pn::hintStunner;
    else if (onAttackAbility == kw::attackInspireAttk)
      hint = pn::hintEnrage;
    else if (onAttackAbility == kw::attackInspireHp)
      hint = pn::hintCourage;
  }
  // An unknown key, or an attack ability not listed above, ends here with an empty string.
  return std::string(hint);
}

void DragDropSurface_A::showCardHint(ek::GameObject& card) {
  ek::GameObject* keyObj = card.childOrNull(3);
  ek::GameObject* area = hintArea.get();
  if (!keyObj || !keyObj->label || !area || !area->label) return;
  const auto* cs = card.get<cardStats>();
  const std::string hint =
      hintFor(keyObj->label->text, cs ? cs->cardOnAttackAbility : std::string(),
              gameObject().tag == names::tagOwnBattlefieldSlot);
  // An empty hint leaves the label's former text in place instead of clearing it.
  if (!hint.empty()) area->label->text = hint;
}

}  // namespace emberkin
