#include "apps/window/window_client.hpp"

#include "apps/common/game.hpp"
#include "engine/device.hpp"
#include "engine/prefs.hpp"
#include "engine/sdl/audio.hpp"
#include "engine/web.hpp"
#include "scene/gameScene.hpp"
#include "shell/clipNames.hpp"
#include "shell/soundSynth.hpp"

namespace emberkin {

ek::sdl::SoundBank gameSoundBank() {
  ek::sdl::SoundBank bank;
  bank.clips.assign(clips::kAll.begin(), clips::kAll.end());
  bank.tracks = {std::string(clips::kMenuMusic), std::string(clips::kBoardMusic)};
  bank.makeClip = synth::clip;
  bank.makeTrack = synth::music;
  return bank;
}

std::unique_ptr<ek::Client> makeWindowClient(const Options& o) {
  // The same choices as makeClient; only the audio differs.
  ek::ClientServices services;
  services.prefs =
      std::make_unique<ek::SqlitePrefs>(o.prefsPath.empty() ? ek::defaultPrefsPath() : o.prefsPath);
  services.web = makeWebService(o);
  services.audio = std::make_unique<ek::sdl::SdlAudio>(gameSoundBank());
  ek::ClientSettings settings = settingsFrom(o, *services.prefs);
  services.device = std::make_unique<ek::SystemDevice>(settings.browserCommand);
  auto ctx = std::make_unique<ek::ClientContext>(std::move(services), std::move(settings));
  if (o.seed) ctx->random.reseed(*o.seed);
  ctx->log.echo = o.verbose;
  return std::make_unique<ek::Client>(std::move(ctx), buildGameScene);
}

}  // namespace emberkin
