// The advertising controller over the house ads: which placement each show operation uses for
// each readiness, one interstitial per run, one controller, the interstitial closing by itself
// or by a tap, the setting that turns ads off, the rewarded video and leaving a match.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "apps/common/automation.hpp"
#include "engine/ads.hpp"
#include "engine/client.hpp"
#include "engine/context.hpp"
#include "engine/room.hpp"
#include "engine/scene.hpp"
#include "scene/gameScene.hpp"
#include "shell/AdHelper.hpp"

using emberkin::AdHelper;

namespace {

struct HouseAds : ek::AdsService {
  bool interstitial = true, video = true;
  bool interstitialReady() const override { return interstitial; }
  bool videoReady() const override { return video; }
};

struct Game {
  // Not owned: the service moves into the client's context, so this pointer must be taken before
  // the move and is good only while the client lives.
  HouseAds* ads = nullptr;
  std::unique_ptr<ek::Client> client;
  // Declared after the client it refers to, so it is destroyed first.
  std::unique_ptr<emberkin::Automation> automation;
  Game(bool interstitial, bool video, bool adsOn = true) {
    ek::ClientServices services;
    auto house = std::make_unique<HouseAds>();
    house->interstitial = interstitial;
    house->video = video;
    ads = house.get();
    services.ads = std::move(house);
    ek::ClientSettings settings;
    settings.adsEnabled = adsOn;
    auto ctx = std::make_unique<ek::ClientContext>(std::move(services), settings);
    ctx->prefs().setString("1.6vReset", "false");
    client = std::make_unique<ek::Client>(std::move(ctx), emberkin::buildGameScene);
    client->load();
    automation = std::make_unique<emberkin::Automation>(*client);
    advance(0.1);
  }
  void advance(double s) { automation->handle(nlohmann::json{{"cmd", "advance"}, {"seconds", s}}.dump()); }
  // Looked up afresh at each call, because a reload changes the instance; it must exist, as the
  // pointer is dereferenced unchecked.
  AdHelper& helper() { return *AdHelper::statics(client->ctx()).instance.get(); }
  ek::GameObject& obj(const std::string& n) { return *client->scene().findIncludingInactive(n); }
  // What the house interstitial shows now: "" when it is closed.
  std::string shown() {
    return obj("AdInterstitial").activeSelf() ? obj("AdKind").label->text : "";
  }
};

}  // namespace

TEST(AdHelper, EachShowUsesTheFirstReadyPlacementAndOneInterstitialPerRun) {
  enum Op { Interstitial, Video };
  struct Case {
    const char* what;
    bool interstitialReady, videoReady;
    std::vector<Op> ops;
    int interstitials, videos;
    const char* last;  // what the house ad shows after the last operation
  };
  const std::vector<Case> cases = {
      {"interstitial loaded", true, true, {Interstitial}, 1, 0, "Advertisement"},
      {"the second falls back to a video", true, true, {Interstitial, Interstitial}, 1, 1, "Video"},
      {"no interstitial, a video", false, true, {Interstitial}, 0, 1, "Video"},
      {"nothing ready", false, false, {Interstitial, Video}, 0, 0, ""},
      {"a video when ready", true, true, {Video}, 0, 1, "Video"},
      {"no video, the interstitial", true, false, {Video}, 1, 0, "Advertisement"},
  };
  for (const Case& c : cases) {
    // A fresh client for each case, since the limit of one interstitial lasts for the run. In the
    // second case the flag still says an interstitial is ready, yet the second call counts as a
    // video: 1 and 1.
    Game g(c.interstitialReady, c.videoReady);
    for (Op op : c.ops) op == Interstitial ? g.helper().ShowInterstitial() : g.helper().ShowVideoAd();
    EXPECT_EQ(g.ads->interstitialsShown, c.interstitials) << c.what;
    EXPECT_EQ(g.ads->videosShown, c.videos) << c.what;
    EXPECT_EQ(g.shown(), c.last) << c.what;
    // The banner does not depend on the readiness flags: it is expected even when nothing is
    // ready.
    EXPECT_TRUE(g.obj("AdBanner").activeSelf()) << c.what;
  }
}

TEST(AdHelper, TheHouseInterstitialClosesByItselfOrByATap) {
  Game g(true, true);
  g.helper().ShowInterstitial();
  // The two steps bracket the closing time: still open at 4.9 s, closed by 5.1 s.
  g.advance(4.9);
  EXPECT_EQ(g.shown(), "Advertisement");
  g.advance(0.2);
  EXPECT_EQ(g.shown(), "");
  g.helper().ShowVideoAd();
  EXPECT_EQ(g.shown(), "Video");
  g.automation->handle(R"({"cmd":"tap","path":"AdVeil"})");
  EXPECT_EQ(g.shown(), "");
}

TEST(AdHelper, OneControllerPerRunAndAdsOffShowNothing) {
  Game g(true, true);
  AdHelper* first = &g.helper();
  ek::GameObject& second = g.client->scene().create("SecondAdHelper");
  second.add<AdHelper>();
  g.advance(0.1);
  // The search covers inactive objects too, so null means the second controller's object is gone,
  // not just switched off.
  EXPECT_EQ(g.client->scene().findIncludingInactive("SecondAdHelper"), nullptr);
  EXPECT_EQ(&g.helper(), first);
  // A reload makes a new controller: nothing is requested again, the interstitial loaded at
  // launch is still the one to show, and the banner is back.
  g.client->requestReload();
  // The reload is carried out while time advances, so the new controller can be checked only after
  // this step.
  g.advance(0.2);
  EXPECT_NE(&g.helper(), first);
  EXPECT_TRUE(g.obj("AdBanner").activeSelf());
  g.helper().ShowInterstitial();
  EXPECT_EQ(g.ads->interstitialsShown, 1);

  // Both placements are ready here, so zero shows can come only from the setting.
  Game off(true, true, false);
  off.helper().ShowInterstitial();
  off.helper().ShowVideoAd();
  EXPECT_EQ(off.ads->interstitialsShown + off.ads->videosShown, 0);
  EXPECT_FALSE(off.obj("AdBanner").activeSelf());
  EXPECT_EQ(off.shown(), "");
}

TEST(AdHelper, ARewardedVideoRewardsAThousandOrReportsItIsNotReady) {
  for (bool ready : {true, false}) {
    Game g(true, ready);
    std::vector<bool> loaded;
    std::vector<int> rewards;
    auto& s = AdHelper::statics(g.client->ctx());
    s.OnRewardAdLoadedEvent = [&](bool b) { loaded.push_back(b); };
    s.OnRewarded = [&](int n) { rewards.push_back(n); };
    g.helper().ShowRewardVideo();  // nothing requested yet
    // No time has passed, so the callback must have run inside the call; front() needs that first
    // report.
    EXPECT_EQ(loaded.front(), false);
    g.helper().ShowRewardVideo();
    g.advance(0.3);
    // Showing is expected to be true even when the video failed; adFailed tells the two outcomes
    // apart.
    EXPECT_TRUE(g.helper().isShowing) << ready;
    EXPECT_EQ(g.helper().adFailed, !ready);
    EXPECT_EQ(rewards, ready ? std::vector<int>{1000} : std::vector<int>{}) << ready;
  }
}

TEST(AdHelper, LeavingAMatchDisconnectsAndReloadsWithOrWithoutAnAd) {
  for (bool ready : {true, false}) {
    Game g(ready, ready);
    ek::GameObject& control = g.client->scene().create("Quit");
    auto& quit = control.add<emberkin::QuitMatch>();
    quit.QMatch();
    // Checked without advancing: QMatch itself must request the reload, whether or not an ad was
    // shown.
    EXPECT_TRUE(g.client->ctx().reloadRequested());
    EXPECT_EQ(g.ads->interstitialsShown + g.ads->videosShown, ready ? 1 : 0);
  }
}
