#pragma once
// The deck builder's screen under the main menu: the deck's twelve slots with the class
// counters, the collection's pages with their mana buttons and arrows, the card detail view,
// and the play panel the builder hands over to.
namespace ek {
class GameObject;
class Scene;
}  // namespace ek

namespace emberkin {

/// Builds the screen, inactive, under `menu`; `levelLabel` is the label with the player's level.
void buildDeckBuilderScreen(ek::Scene& scene, ek::GameObject& menu, ek::GameObject& levelLabel);

}  // namespace emberkin
