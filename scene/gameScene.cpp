#include "scene/gameScene.hpp"

#include "engine/scene.hpp"

namespace emberkin {

void buildGameScene(ek::Scene& scene) {
  scene.create("UI Root");
}

}  // namespace emberkin
