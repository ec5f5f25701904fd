#pragma once
// Opening the leaderboard and the information screen as the main menu will; until it exists the
// command line and the automation interface call these.
namespace ek {
class Scene;
}

namespace emberkin {

/// Shows the leaderboard and asks the server for it again; false (logged) without one, or
/// during a match.
bool openLeaderboard(ek::Scene& scene);
/// Shows the information screen on its first tab; false (logged) without one, or during a match.
bool openInfoPages(ek::Scene& scene);
/// Hides the menu screen named `name`.
void closeMenuScreen(ek::Scene& scene, const char* name);

}  // namespace emberkin
