#include "apps/window/window_client.hpp"

#include "apps/common/game.hpp"
#include "engine/device.hpp"
#include "engine/prefs.hpp"
#include "engine/sdl/audio.hpp"
#include "engine/web.hpp"
#include "scene/gameScene.hpp"

namespace emberkin {

std::unique_ptr<ek::Client> makeWindowClient(const Options& o) {
  // The same choices as makeClient; only the audio differs.
  ek::ClientServices services;
  services.prefs =
      std::make_unique<ek::SqlitePrefs>(o.prefsPath.empty() ? ek::defaultPrefsPath() : o.prefsPath);
  services.web = makeWebService(o);
  services.device = std::make_unique<ek::SystemDevice>(settingsFrom(o).browserCommand);
  services.audio = std::make_unique<ek::sdl::SdlAudio>();
  auto ctx = std::make_unique<ek::ClientContext>(std::move(services), settingsFrom(o));
  if (o.seed) ctx->random.reseed(*o.seed);
  ctx->log.echo = o.verbose;
  return std::make_unique<ek::Client>(std::move(ctx), buildGameScene);
}

}  // namespace emberkin
