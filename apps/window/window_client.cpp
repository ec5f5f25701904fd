/*
 * Builds the windowed client by handing makeClient an SDL audio service, whose sound bank pairs
 * the clip and track names with the synth functions that make them, so a new music track must be
 * listed here too.
 */
#include "apps/window/window_client.hpp"

#include "apps/common/game.hpp"
#include "engine/sdl/audio.hpp"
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
  return makeClient(o, std::make_unique<ek::sdl::SdlAudio>(gameSoundBank()));
}

}  // namespace emberkin
