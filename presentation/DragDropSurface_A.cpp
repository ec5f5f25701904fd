#include "presentation/DragDropSurface_A.hpp"

#include "cards/cardStats.hpp"
#include "match/matchNames.hpp"

namespace emberkin {

void DragDropSurface_A::update() {
  ek::GameObject& slot = gameObject();
  if (!slot.touch) return;
  if (slot.childCount() > 0) {
    slot.touch->enabled = false;
  } else {
    slot.touch->enabled = true;
    isPositionFilled = false;
  }
}

std::string DragDropSurface_A::hintFor(const std::string& key, const std::string& onAttackAbility, bool localSlot) {
  if (key == "Taunt") return "Taunt";
  if (key == "Clone") return "Cloner";
  if (key == "BlockDraw") return "Hand Block";
  if (key == "KillOneCard") return "Destroy 1 Card";
  if (key == "RemoveOneCard") return "Removes 1 Card";
  // The opponent's hint leaves the attack ability unnamed.
  if (key == "BasicDmg" && localSlot) {
    if (onAttackAbility == "StunTarget") return "Stunner";
    if (onAttackAbility == "InspireAttk") return "Enrage";
    if (onAttackAbility == "InspireHp") return "Courage";
  }
  return "";
}

void DragDropSurface_A::showCardHint(ek::GameObject& card) {
  ek::GameObject* keyObj = card.childOrNull(3);
  ek::GameObject* area = hintArea.get();
  if (!keyObj || !keyObj->label || !area || !area->label) return;
  const auto* cs = card.get<cardStats>();
  const std::string hint = hintFor(keyObj->label->text, cs ? cs->cardOnAttackAbility : std::string(),
                                   gameObject().tag == names::tagOwnBattlefieldSlot);
  if (!hint.empty()) area->label->text = hint;
}

}  // namespace emberkin
