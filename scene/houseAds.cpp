/*
 * Builds two hidden house ads, a banner under the menu and an interstitial under the scene's root,
 * and hands references to both to an AdHelper, whose holder is activated last. Nothing here shows
 * either ad; a tap on the interstitial's veil calls HouseInterstitial::close.
 */
#include "scene/houseAds.hpp"

#include "deckbuilding/ClickAction.hpp"
#include "engine/scene.hpp"
#include "scene/sceneParts.hpp"
#include "shell/AdHelper.hpp"

namespace emberkin {

namespace sp = sceneparts;

namespace {
// Cards of the game the house ads show off.
constexpr const char* kPortraits[] = {"Avatar/drake", "Avatar/greenflame", "Avatar/treant"};
// The interstitial draws from 260 to 262, above the banner's 240 and 241, so it covers the strip
// when both are up.
constexpr int kBannerDepth = 240, kAdDepth = 260;
}  // namespace

void buildHouseAds(ek::Scene& scene, ek::GameObject& root, ek::GameObject& menu) {
  ek::GameObject& banner =
      sp::sprite(menu, "AdBanner", {900, 697}, "panel", {600, 44}, kBannerDepth, false);
  banner.sprite->color = ek::Color::rgb(0x8a5a2a);
  for (int i = 0; i < 3; ++i)
    sp::sprite(banner, "BannerCard" + std::to_string(i), {-270.f + 40.f * i, 0}, kPortraits[i],
               {36, 36}, kBannerDepth + 1);
  sp::label(banner, "BannerText", {60, 0}, "Emberkin: new cards unlock at every level!", 18,
            kBannerDepth + 1)
      .label->color = ek::Color::rgb(0xf4e4c0);

  ek::GameObject& ad = sp::node(root, "AdInterstitial", {640, 360}, false);
  ek::GameObject& veil = sp::sprite(ad, "AdVeil", {0, 0}, "dim", {1280, 720}, kAdDepth);
  veil.touch.emplace();  // a tap anywhere closes the ad
  veil.touch->size = {1280, 720};
  // Touch depth is set apart from drawing depth: the veil is drawn at 260, beneath the panel and
  // cards, yet takes touches at 400.
  veil.touch->depth = 400;
  sp::sprite(ad, "AdPanel", {0, 0}, "panel", {900, 540}, kAdDepth + 1);
  ek::GameObject& kind = sp::label(ad, "AdKind", {0, -230}, "Advertisement", 18, kAdDepth + 2);
  kind.label->color = ek::Color::rgb(0xc9b89a);
  sp::label(ad, "AdTitle", {0, -180}, "Two gods of ember and oak await", 30, kAdDepth + 2)
      .label->color = ek::Color::rgb(0xf4e4c0);
  // Card centres fall at x = -240, 0 and 240; at 200 wide they leave gaps of 40 and end at 340,
  // inside the panel's half width of 450.
  for (int i = 0; i < 3; ++i)
    sp::sprite(ad, "AdCard" + std::to_string(i), {-240.f + 240.f * i, 20}, kPortraits[i],
               {200, 160}, kAdDepth + 2);
  sp::label(ad, "AdHint", {0, 220}, "Tap to close", 18, kAdDepth + 2).label->color =
      ek::Color::rgb(0xc9b89a);
  auto& house = ad.add<HouseInterstitial>();
  house.kindLabel = kind.ref();
  veil.add<ClickAction>([&house] { house.close(); });

  // Wired while inactive, so its creation step sees the banner and the interstitial.
  ek::GameObject& controller = sp::node(root, "AdHelper", {0, 0}, false);
  auto& helper = controller.add<AdHelper>();
  helper.bannerView = banner.ref();
  helper.interstitial = ad.ref();
  controller.setActive(true);
  (void)scene;
}

}  // namespace emberkin
