#pragma once
// The tutorial's part of the scene: the offer screen, the tutorial controller with its dialogs,
// pointers, sample card and touch blockers over the board, the tutorial's end screen, and the
// match manager's tutorial operations beside the match manager.
namespace ek {
class GameObject;
class Scene;
}  // namespace ek

namespace emberkin {

struct BoardParts;
class countDown;
class NetworkManager1;

/// Builds the tutorial under `root` and wires it into the match manager `nm` (still inactive),
/// the clock `cd` (its end screen) and the board's boardBoss (the blockers a play mode hides).
/// `menu` is the main menu the tutorial match hides; `loading` the loading screen;
/// `spawnerTemplate` the card spawner template the tutorial decks are dealt with.
void buildTutorial(ek::Scene& scene, ek::GameObject& root, const BoardParts& board,
                   NetworkManager1& nm, countDown& cd, ek::GameObject& menu,
                   ek::GameObject& loading, ek::GameObject& spawnerTemplate);

}  // namespace emberkin
