#include "scene/cardHandlers.hpp"

#include "engine/object.hpp"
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
}

}  // namespace emberkin
