#include "presentation/Deck_Arranger.hpp"

#include <limits>

#include "engine/scene.hpp"
#include "match/boardHelpers.hpp"
#include "match/matchNames.hpp"

namespace emberkin {

void Deck_Arranger::awake() {
  ref_To_Deck.clear();
  settledAt_.reset();
  const std::string& t = gameObject().tag;
  if (t != names::deckA && t != names::deckB && t != names::deckARemote && t != names::deckBRemote)
    return;
  ek::GameObject& holder = gameObject();
  for (int i = 0; i < kHandSlots; ++i) {
    ek::GameObject* slot = holder.childOrNull(static_cast<size_t>(kHandSlots - 1 - i));
    ref_To_Deck.push_back(slot ? slot->ref() : ek::Ref<ek::GameObject>());
  }
  // A gap closes one slot a frame, and which slot a card sits in is part of the rules (slot
  // indices travel in remote moves): frames that bulk simulation skips still take their passes,
  // each at its own frame's time, before the next frame that runs.
  ek::Scene& s = scene();
  s.addFrameStep(*this, [this] { return hasGap(); }, [this] { adjustHandDeck(); });
  // A start step waiting for the next frame would come before that frame's pass; it must not
  // see the passes of later frames, so that frame is not skipped.
  s.addDueHint(*this, [this, &s] {
    return hasGap() && s.startsPending() ? time() : std::numeric_limits<double>::infinity();
  });
}

bool Deck_Arranger::settled() const {
  const ek::Scene* s = gameObject().scene();
  return s && settledAt_ == s->structureGeneration();
}

bool Deck_Arranger::hasGap() const {
  if (settled()) return false;
  for (size_t i = 0; i + 1 < ref_To_Deck.size(); ++i) {
    const ek::GameObject* here = ref_To_Deck[i].get();
    const ek::GameObject* next = ref_To_Deck[i + 1].get();
    if (here && next && here->childCount() == 0 && next->childCount() != 0) return true;
  }
  if (const ek::Scene* s = gameObject().scene()) settledAt_ = s->structureGeneration();
  return false;
}

void Deck_Arranger::adjustHandDeck() {
  // Polled every frame, while a hand changes a few times a turn.
  if (settled()) return;
  bool moved = false;
  for (size_t i = 0; i + 1 < ref_To_Deck.size(); ++i) {
    ek::GameObject* here = ref_To_Deck[i].get();
    ek::GameObject* next = ref_To_Deck[i + 1].get();
    if (!here || !next || here->childCount() != 0 || next->childCount() == 0) continue;
    ek::GameObject& card = next->child(0);
    reparentKeepWorld(card, *here);
    scene().tweens().moveTo(card, {0, 0}, kSlideSeconds);
    moved = true;
  }
  if (!moved)
    if (const ek::Scene* s = gameObject().scene()) settledAt_ = s->structureGeneration();
}

}  // namespace emberkin
