#pragma once
// The one game scene: every named holder, slot, god, label, panel and anchor, and the card
// template. The client rebuilds it at every load.
namespace ek {
class Scene;
}

namespace emberkin {

/// Builds the game scene into an empty scene.
void buildGameScene(ek::Scene& scene);

}  // namespace emberkin
