#pragma once
// The advertising controller and the house ads it shows: a banner strip under the menu screens
// and a full-screen interstitial over everything.
namespace ek {
class GameObject;
class Scene;
}  // namespace ek

namespace emberkin {

/// Builds the controller under `root`, the banner under `menu` (it leaves with the menu when a
/// match begins) and the interstitial under `root`, hidden.
void buildHouseAds(ek::Scene& scene, ek::GameObject& root, ek::GameObject& menu);

}  // namespace emberkin
