#include "apps/common/game.hpp"

#include "engine/prefs.hpp"
#include "engine/web.hpp"
#include "scene/gameScene.hpp"

namespace emberkin {

namespace {
ek::ClientSettings settingsFrom(const Options& o) {
  ek::ClientSettings s;
  if (!o.assetsDir.empty()) s.assetsDir = o.assetsDir;
  if (!o.profileHost.empty()) s.profileHost = s.pictureHost = o.profileHost;
  return s;
}
}  // namespace

std::unique_ptr<ek::Client> makeClient(const Options& o) {
  ek::ClientServices services;
  services.prefs = std::make_unique<ek::SqlitePrefs>(o.prefsPath.empty() ? ek::defaultPrefsPath() : o.prefsPath);
  services.web = std::make_unique<ek::CurlWebService>();
  auto ctx = std::make_unique<ek::ClientContext>(std::move(services), settingsFrom(o));
  if (o.seed) ctx->random.reseed(*o.seed);
  ctx->log.echo = o.verbose;
  return std::make_unique<ek::Client>(std::move(ctx), buildGameScene);
}

std::unique_ptr<ek::Client> makeTestClient(uint64_t seed) {
  auto ctx = std::make_unique<ek::ClientContext>();
  ctx->random.reseed(seed);
  return std::make_unique<ek::Client>(std::move(ctx), buildGameScene);
}

void applyStartOptions(ek::Client& client, const Options& o) {
  (void)client;
  (void)o;
}

}  // namespace emberkin
