#pragma once
// The client of the windowed game: the same services as the headless client, with real sound.
#include <memory>

#include "apps/common/options.hpp"
#include "engine/client.hpp"
#include "engine/sdl/audio.hpp"

namespace emberkin {

/// Like makeClient, plus SdlAudio (silent where no audio device opens, which it logs once to
/// stderr). Throws ek::PrefsError when the preferences file cannot be used.
std::unique_ptr<ek::Client> makeWindowClient(const Options& o);

/// The game's sounds for the window's audio: every clip of the sound controller and the two
/// music tracks, made by shell/soundSynth.cpp.
ek::sdl::SoundBank gameSoundBank();

}  // namespace emberkin
