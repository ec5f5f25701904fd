#pragma once
// The screens around the match: the login dialog and its sign-in
// dialog, the title menu, the play menu with the play modes, the player panel, the statistics,
// the search, no-deck, no-connection and quit dialogs and the loading screen's animations, and
// the controllers that move them (LoginScript, MainMenuManager, PlayModeManager).
namespace ek {
class Scene;
class GameObject;
}  // namespace ek

namespace emberkin {

struct MenuParts {
  ek::GameObject* loginScreen = nullptr;  // holds LoginScript; activated after the match manager
};

/// Builds the menus into `menu` ("MainMenu") and wires them to the screens built before them
/// (deck builder, leaderboard, information, settings, loading screen). The login screen's holder
/// is left inactive: activate it last, once the store's version check has run.
MenuParts buildMenus(ek::Scene& scene, ek::GameObject& root, ek::GameObject& menu,
                     ek::GameObject& levelLabel, ek::GameObject& networkManager,
                     ek::GameObject& loadingScreen);

}  // namespace emberkin
