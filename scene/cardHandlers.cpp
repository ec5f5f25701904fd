#include "scene/cardHandlers.hpp"

#include "engine/context.hpp"
#include "engine/object.hpp"
#include "engine/scene.hpp"
#include "presentation/CardFrameLook.hpp"
#include "presentation/DepthManager.hpp"
#include "presentation/zoomManager.hpp"
#include "rules/DroponBB.hpp"
#include "rules/ShaderManager.hpp"
#include "rules/SpawnAttackIndicator.hpp"
#include "rules/SpellCardMechanics.hpp"

namespace emberkin {

void attachCardHandlers(ek::GameObject& card) {
  // Each goes on disabled; the deal switches them on or removes them by their role. The
  // placement and unit handlers are drag-and-drop items (the unit drags its attack indicator).
  ShaderManager::attachTo(card);
  DroponBB::attachTo(card);
  SpawnAttackIndicator::attachTo(card);
  SpellCardMechanics::attachTo(card);
  // The depth handler sets the resting depths the placement handler asks for at once; the
  // zoom handler stays on (the deal takes it off the opponent's cards). Both only change what
  // is seen (the order a card's parts are drawn in, the large picture of a pressed card, which
  // takes no touch), so a client without looks goes without them.
  const ek::Scene* scene = card.scene();
  if (scene && !scene->ctx().settings.looks) return;
  DepthManager::attachTo(card);
  zoomManager::attachTo(card);
  card.add<CardFrameLook>();
}

}  // namespace emberkin
