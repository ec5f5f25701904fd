#pragma once
// A game client from its very first launch, driven through the automation interface in this
// process: memory prefs that start empty (unless told otherwise), the fake web service (requests
// are recorded and answered by the test), the deterministic device and the offline room.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <nlohmann/json.hpp>
#include <string>

#include "apps/common/Autopilot.hpp"
#include "apps/common/automation.hpp"
#include "apps/common/game.hpp"
#include "apps/common/stateCommand.hpp"
#include "engine/client.hpp"
#include "engine/context.hpp"
#include "engine/prefs.hpp"
#include "engine/scene.hpp"
#include "engine/web.hpp"
#include "scene/gameScene.hpp"

namespace menutest {

// A store that has been through the start-up as a guest: the menu opens at once.
inline std::unique_ptr<ek::Prefs> guestStore() {
  auto prefs = std::make_unique<ek::MemoryPrefs>();
  prefs->setString("1.6vReset", "false");
  prefs->setString("Tutorial", "Off");
  prefs->setString("LoginMode", "Guest");
  prefs->setString("playername", "Ghost77");
  prefs->setString("fbid", "0");
  prefs->setString("PlayerExp", "0");
  return prefs;
}

using json = nlohmann::json;

struct Menus {
  std::unique_ptr<ek::Client> client;
  std::unique_ptr<emberkin::Automation> automation;
  ek::FakeWebService* web = nullptr;
  ek::DeviceService* device = nullptr;

  /// A first launch with `prefs` (an empty memory store when null), on the fake web service,
  /// or on `realWeb` with the profile server at `profileHost`.
  explicit Menus(uint64_t seed = 7, std::unique_ptr<ek::Prefs> prefs = nullptr,
                 std::unique_ptr<ek::WebService> realWeb = nullptr, std::string profileHost = {}) {
    ek::ClientServices services;
    services.prefs = std::move(prefs);
    if (realWeb) {
      services.web = std::move(realWeb);
    } else {
      auto fake = std::make_unique<ek::FakeWebService>();
      web = fake.get();
      services.web = std::move(fake);
    }
    auto dev = std::make_unique<ek::DeviceService>();
    device = dev.get();
    services.device = std::move(dev);
    ek::ClientSettings settings;
    if (!profileHost.empty()) settings.profileHost = settings.pictureHost = profileHost;
    auto ctx = std::make_unique<ek::ClientContext>(std::move(services), settings);
    ctx->random.reseed(seed);
    client = std::make_unique<ek::Client>(std::move(ctx), emberkin::buildGameScene);
    client->load();
    automation = std::make_unique<emberkin::Automation>(*client);
    emberkin::addOpenCommand(*automation, *client);
    emberkin::addStateCommand(*automation, *client);
    advance(0.1);
  }

  json cmd(const json& c) { return json::parse(automation->handle(c.dump())); }
  void advance(double s) { cmd({{"cmd", "advance"}, {"seconds", s}}); }
  /// Taps the object at `path` the way a finger does and lets 0.2 s pass; the path the press
  /// reached.
  std::string tap(const std::string& path, double after = 0.2) {
    json r = cmd({{"cmd", "tap"}, {"path", path}});
    EXPECT_TRUE(r.value("ok", false)) << path << ": " << r.dump();
    advance(after);
    return r.value("hit", "");
  }
  /// Taps and expects the press to land on the control itself.
  void press(const std::string& name, double after = 1.2) {
    const std::string hit = tap(name, after);
    EXPECT_TRUE(hit.size() >= name.size() && hit.compare(hit.size() - name.size(), name.size(), name) == 0)
        << "the tap on " << name << " reached " << hit;
  }
  void back(double after = 0.2) {
    cmd({{"cmd", "key"}, {"key", "back"}});
    advance(after);
  }
  /// Frames of 1/60 s, a millisecond of wall time apart, until `done` or 10 s (replies of a
  /// real server arrive in wall time).
  template <class F>
  bool until(F done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      advance(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  ek::Scene& scene() { return client->scene(); }
  ek::ClientContext& ctx() { return client->ctx(); }
  ek::Prefs& prefs() { return ctx().prefs(); }
  ek::GameObject& obj(const std::string& name) {
    ek::GameObject* o = scene().findIncludingInactive(name);
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
  }
  bool shown(const std::string& name) {
    ek::GameObject* o = scene().findIncludingInactive(name);
    return o && o->activeInHierarchy();
  }
  std::string label(const std::string& name) { return obj(name).label->text; }
  json state() { return cmd({{"cmd", "state"}})["state"]; }
  /// Advances until the board's clock runs a match that has not ended (at most `seconds`).
  bool waitForMatch(double seconds = 15) {
    auto running = [this] {
      json s = state();
      return s.value("inMatch", false) && !s.value("ended", true);
    };
    for (double t = 0; t < seconds; t += 0.5) {
      if (running()) return true;
      advance(0.5);
    }
    return running();
  }
  /// Lets the autopilot play side A until a god dies (at most `seconds` of virtual time).
  bool playToTheEnd(double seconds = 3600) {
    if (!scene().findIncludingInactive("Autopilot")) scene().create("Autopilot").add<emberkin::Autopilot>();
    for (double t = 0; t < seconds; t += 5) {
      if (state().value("ended", false)) return true;
      advance(5);
    }
    return state().value("ended", false);
  }
};

}  // namespace menutest
