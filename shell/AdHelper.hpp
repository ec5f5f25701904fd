#pragma once
// Advertising with the game's own house ads standing in for the two ad networks: a banner strip
// at the bottom of the screen and a full-screen interstitial (closed by a tap or after a few
// seconds), both showing the game's cards, and a rewarded video that answers as a network
// would. Readiness comes from the client's ads service; a setting turns every ad off.
#include <functional>
#include <string>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"
#include "match/matchSeams.hpp"

namespace emberkin {

class AdHelper;

/// What the controller keeps for the whole run of the program, across scene reloads.
struct AdHelperStatics {
  ek::Ref<AdHelper> instance;        // the one controller while its scene lives
  bool requested = false;            // the banner and the interstitial were requested
  bool interstitialLoaded = false;   // one interstitial per run; not requested again once shown
  bool rewardBasedEventHandlersSet = false;
  bool rewardLoaded = false;
  std::function<void(bool)> OnRewardAdLoadedEvent;  // false: no rewarded video ready / failed
  std::function<void(int)> OnRewarded;              // the reward, 1000
  // A house ad asked for while the scene was about to reload ("Advertisement" or "Video"),
  // shown by the controller of the next scene.
  std::string houseAdAfterReload;
};

class AdHelper : public ek::BehaviourT<AdHelper>, public InterstitialSeam {
 public:
  static constexpr const char* kTypeName = "AdHelper";
  static constexpr int kReward = 1000;

  ek::Ref<ek::GameObject> bannerView;    // the house banner strip
  ek::Ref<ek::GameObject> interstitial;  // the house full-screen ad (a HouseInterstitial)
  bool isShowing = false, adFailed = false;

  void remap(const ek::CloneMap& m) override {
    m(bannerView);
    m(interstitial);
  }
  /// Becomes the controller, requesting the banner and the interstitial once per run; a second
  /// controller in the scene destroys its own object. With ads off nothing is requested.
  void awake() override;

  void RequestBanner();
  void RequestInterstitial();
  void ShowBanner();
  void HideBanner();
  /// The interstitial when one is loaded, else the "video" placement when ready, else nothing.
  void ShowInterstitial() override;
  /// The "video" placement when ready, else an interstitial as above.
  void ShowVideoAd();
  void RequestRewardBasedVideo();
  /// Shows a rewarded video when one is loaded; otherwise tells OnRewardAdLoadedEvent(false)
  /// and requests one.
  void ShowRewardVideo();
  /// The screen's diagonal in inches, from the device's size and density.
  float DeviceDiagonalSizeInInches();

  static AdHelperStatics& statics(ek::ClientContext& ctx);

 private:
  bool adsOn();
  void showHouseAd(const char* kind);
  void HandleRewardBasedVideoFailedToLoad();
  void HandleRewardBasedVideoRewarded(int amount, const std::string& type);
  ek::Task ShowRewardDialog();
};

/// The house interstitial: shown full-screen, it closes by a tap or by itself.
class HouseInterstitial : public ek::BehaviourT<HouseInterstitial> {
 public:
  static constexpr const char* kTypeName = "HouseInterstitial";
  static constexpr double kShownSeconds = 5.0;
  ek::Ref<ek::GameObject> kindLabel;  // "Advertisement" or "Video"

  void remap(const ek::CloneMap& m) override { m(kindLabel); }
  /// Shows the ad and starts its own closing.
  void open(const char* kind);
  void onClick() override { close(); }
  void close() { gameObject().setActive(false); }

 private:
  ek::Task closeLater();
};

/// A control that shows an interstitial (InterAds.callAd).
class InterAds : public ek::BehaviourT<InterAds> {
 public:
  static constexpr const char* kTypeName = "InterAds";
  void onClick() override { callAd(); }
  void callAd();
};

/// A control that leaves a match: an interstitial, then the room is left and the scene reloads.
class QuitMatch : public ek::BehaviourT<QuitMatch> {
 public:
  static constexpr const char* kTypeName = "QuitMatch";
  void onClick() override { QMatch(); }
  void QMatch();
};

}  // namespace emberkin
