/*
 * Drives the ads through the client's ads service and opens a house card alongside each
 * full-screen one. State that must outlive a scene, such as the current controller and the loaded
 * flags, sits in AdHelperStatics, where awake() registers the controller. InterAds and QuitMatch
 * look the controller up there and skip the ad when there is none. A house card asked for while a
 * reload is pending is parked in the same statics and opened by the next controller's awake().
 */
#include "shell/AdHelper.hpp"

#include <cmath>
#include <utility>

#include "engine/ads.hpp"
#include "engine/context.hpp"
#include "engine/device.hpp"
#include "engine/room.hpp"
#include "engine/scene.hpp"

namespace emberkin {

AdHelperStatics& AdHelper::statics(ek::ClientContext& ctx) { return ctx.statics<AdHelperStatics>(); }

bool AdHelper::adsOn() { return ctx().settings.adsEnabled; }

void AdHelper::awake() {
  AdHelperStatics& s = statics(ctx());
  if (s.instance && s.instance.get() != this) {
    gameObject().destroy();
    return;
  }
  // Registered before the ads check, so that callers find a controller even with ads off;
  // ShowInterstitial() and ShowVideoAd() test the setting for themselves.
  s.instance = gameObject().getRef<AdHelper>();
  if (!adsOn()) {
    log().info("AdHelper: ads are off");
    return;
  }
  // Requested once per run: a controller made again by a scene reload takes over what is loaded.
  if (!s.requested) {
    s.requested = true;
    RequestInterstitial();
  }
  RequestBanner();
  if (!s.houseAdAfterReload.empty()) {
    // Emptied before the call, because showHouseAd() writes the kind back when another reload is
    // already pending; clearing it afterwards would lose that.
    const std::string kind = std::exchange(s.houseAdAfterReload, {});
    showHouseAd(kind.c_str());
  }
}

void AdHelper::RequestBanner() {
  if (!adsOn()) return;
  ctx().ads().showBanner();
  if (auto* b = bannerView.get()) b->setActive(true);
}

void AdHelper::RequestInterstitial() {
  // Readiness is sampled here and kept; ShowInterstitial() goes by this flag and does not ask the
  // service again.
  if (adsOn()) statics(ctx()).interstitialLoaded = ctx().ads().interstitialReady();
}

void AdHelper::ShowBanner() {
  if (auto* b = bannerView.get(); b && adsOn()) {
    b->setActive(true);
    ctx().ads().showBanner();
  }
}

void AdHelper::HideBanner() {
  if (auto* b = bannerView.get()) b->setActive(false);
  ctx().ads().hideBanner();
}

void AdHelper::showHouseAd(const char* kind) {
  // A card opened now would go away with the scene, so its kind is kept instead. If several are
  // asked for before the reload, the last one wins.
  if (ctx().reloadRequested()) {
    statics(ctx()).houseAdAfterReload = kind;
    return;
  }
  if (auto* i = interstitial.get())
    if (auto* house = i->get<HouseInterstitial>()) house->open(kind);
}

void AdHelper::ShowInterstitial() {
  if (!adsOn()) return;
  AdHelperStatics& s = statics(ctx());
  if (s.interstitialLoaded) {
    s.interstitialLoaded = false;  // one per run
    ctx().ads().showInterstitial();
    showHouseAd("Advertisement");
  } else if (ctx().ads().videoReady()) {
    ctx().ads().showVideo([](bool) {});  // the result is not used
    showHouseAd("Video");
  }
}

void AdHelper::ShowVideoAd() {
  if (!adsOn()) return;
  if (ctx().ads().videoReady()) {
    ctx().ads().showVideo([](bool) {});
    showHouseAd("Video");
  } else if (statics(ctx()).instance) {
    ShowInterstitial();
  }
}

void AdHelper::RequestRewardBasedVideo() {
  AdHelperStatics& s = statics(ctx());
  s.rewardBasedEventHandlersSet = true;
  s.rewardLoaded = adsOn() && ctx().ads().videoReady();
  if (!s.rewardLoaded) HandleRewardBasedVideoFailedToLoad();
}

void AdHelper::ShowRewardVideo() {
  isShowing = false;
  AdHelperStatics& s = statics(ctx());
  if (!s.rewardLoaded) {
    if (s.OnRewardAdLoadedEvent) s.OnRewardAdLoadedEvent(false);
    RequestRewardBasedVideo();
    return;
  }
  // Cleared before showing, so one loaded video serves one showing; ShowRewardDialog() requests
  // the next.
  s.rewardLoaded = false;
  // The answer may arrive after the controller is gone, so the callback looks it up again through
  // a reference instead of holding this.
  auto self = gameObject().getRef<AdHelper>();
  ctx().ads().showVideo([self](bool watched) {
    if (auto* a = self.get(); a && watched) a->HandleRewardBasedVideoRewarded(kReward, "coins");
  });
}

void AdHelper::HandleRewardBasedVideoFailedToLoad() {
  if (auto& e = statics(ctx()).OnRewardAdLoadedEvent) e(false);
  isShowing = true;
  adFailed = true;
}

void AdHelper::HandleRewardBasedVideoRewarded(int amount, const std::string& type) {
  isShowing = true;
  adFailed = false;
  log().info("User rewarded with: " + std::to_string(amount) + " " + type);
  startSequence(ShowRewardDialog(), "ShowRewardDialog");
}

ek::Task AdHelper::ShowRewardDialog() {
  co_await ek::wait(0.2);
  RequestRewardBasedVideo();
  if (auto& e = statics(ctx()).OnRewarded) e(kReward);
}

float AdHelper::DeviceDiagonalSizeInInches() {
  const ek::DeviceService& d = ctx().device();
  // Guards the divisions below. For example, 1920 x 1080 at 96 dpi gives 20 by 11.25 inches, a
  // diagonal of about 22.9.
  if (d.dpi <= 0) return 0.f;
  const float w = d.screenSize.x / d.dpi, h = d.screenSize.y / d.dpi;
  return std::sqrt(w * w + h * h);
}

void HouseInterstitial::open(const char* kind) {
  if (auto* l = kindLabel.get(); l && l->label) l->label->text = kind;
  gameObject().setActive(true);
  startSequence(closeLater(), "closeLater");
}

ek::Task HouseInterstitial::closeLater() {
  co_await ek::wait(kShownSeconds);
  close();
}

namespace {
AdHelper* controller(ek::ClientContext& ctx) { return AdHelper::statics(ctx).instance.get(); }
}  // namespace

void InterAds::callAd() {
  if (auto* a = controller(ctx())) a->ShowInterstitial();
}

void QuitMatch::QMatch() {
  // The reload first, so that the advertisement is kept for the scene the player lands in.
  ctx().requestReload();
  // With the reload pending, showHouseAd() stores the kind rather than opening the card, and the
  // next awake() shows it.
  if (auto* a = controller(ctx())) a->ShowInterstitial();
  ctx().room().disconnect();
}

}  // namespace emberkin
