#pragma once
// The parts of a human match's session: the names and pictures in the two player banners, the
// versus screen's pictures, and the searching dialog with its ghost timer.
#include "engine/object.hpp"
#include "scene/boardScene.hpp"

namespace ek {
class Scene;
}

namespace emberkin {

class NetworkManager1;

/// Wires the session parts under `root`, the menu and the board's banners; the board's
/// boardBoss (the match end's) must be on the board already.
void buildSession(ek::Scene& scene, ek::GameObject& root, ek::GameObject& menu, const BoardParts& b,
                  ek::GameObject& versus, NetworkManager1& nm);

}  // namespace emberkin
