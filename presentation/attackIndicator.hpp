#pragma once
// The attack indicator: what a battlefield unit drags out toward its target. A plain
// drag-and-drop item whose release asks the unit it came from to judge the target.
#include "presentation/presentationNames.hpp"

namespace ek {
class GameObject;
class Scene;
}  // namespace ek

namespace emberkin {

inline constexpr const char* kAttackIndicatorName = presnames::attackIndicator.data();

/// The indicator template under the scene's templates (made once, then the same one).
ek::GameObject& attackIndicatorTemplate(ek::Scene& scene);

}  // namespace emberkin
