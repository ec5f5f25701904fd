#pragma once
// The game's sounds made by code: every clip of the sound controller and the two music loops,
// synthesized from tones, bells, plucks and filtered noise. Pure functions, no device needed:
// the window's audio device plays what these make.
#include <string_view>
#include <vector>

#include "engine/audio.hpp"

namespace emberkin::synth {

inline constexpr int kRate = ek::kSoundSampleRate;

/// The named clip as mono samples in -1..1 at kRate, faded in and out so it never clicks and
/// peaking at 0.7; an unknown name gives an empty clip.
std::vector<float> clip(std::string_view name);

/// One seamless loop of a music track ("menu_music" or "board_music") as interleaved stereo samples
/// in -1..1 at kRate; an unknown track gives an empty loop.
std::vector<float> music(std::string_view track);

}  // namespace emberkin::synth
