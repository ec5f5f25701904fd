#pragma once
// The leaderboard and the information screen under the main menu, and the account panel.
namespace ek {
class GameObject;
class Scene;
}  // namespace ek

namespace emberkin {

/// Builds both screens, inactive, under `menu`.
void buildInfoScreens(ek::Scene& scene, ek::GameObject& menu);

}  // namespace emberkin
