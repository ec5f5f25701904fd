#pragma once
// Advertising: a local house-ads provider with the banner, interstitial and rewarded video
// placements. It shows the game's own notices, never fetches anything.
#include <functional>
#include <string>

namespace ek {

class AdsService {
 public:
  virtual ~AdsService() = default;
  virtual void showBanner() { bannerVisible = true; }
  virtual void hideBanner() { bannerVisible = false; }
  virtual bool interstitialReady() const { return true; }
  virtual void showInterstitial() { ++interstitialsShown; }
  virtual bool videoReady() const { return true; }
  /// Shows a rewarded video; `finished` is told whether it was watched to the end.
  virtual void showVideo(std::function<void(bool)> finished) {
    ++videosShown;
    if (finished) finished(true);
  }
  bool bannerVisible = false;
  int interstitialsShown = 0;
  int videosShown = 0;
};

}  // namespace ek
