#include "presentation/Deck_Arranger.hpp"

#include "engine/scene.hpp"
#include "match/boardHelpers.hpp"
#include "match/matchNames.hpp"

namespace emberkin {

void Deck_Arranger::awake() {
  ref_To_Deck.clear();
  const std::string& t = gameObject().tag;
  if (t != names::deckA && t != names::deckB && t != names::deckARemote && t != names::deckBRemote) return;
  ek::GameObject& holder = gameObject();
  for (int i = 0; i < kHandSlots; ++i) {
    ek::GameObject* slot = holder.childOrNull(static_cast<size_t>(kHandSlots - 1 - i));
    ref_To_Deck.push_back(slot ? slot->ref() : ek::Ref<ek::GameObject>());
  }
}

void Deck_Arranger::adjustHandDeck() {
  for (size_t i = 0; i + 1 < ref_To_Deck.size(); ++i) {
    ek::GameObject* here = ref_To_Deck[i].get();
    ek::GameObject* next = ref_To_Deck[i + 1].get();
    if (!here || !next || here->childCount() != 0 || next->childCount() == 0) continue;
    ek::GameObject& card = next->child(0);
    reparentKeepWorld(card, *here);
    scene().tweens().moveTo(card, {0, 0}, kSlideSeconds);
  }
}

}  // namespace emberkin
