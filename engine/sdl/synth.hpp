#pragma once
// The game's sounds made by code: every clip of the sound controller and the two music loops,
// synthesized from tones, bells, plucks and filtered noise. Pure functions, no device needed.
#include <cstdint>
#include <string_view>
#include <vector>

namespace ek::sdl::synth {

inline constexpr int kRate = 44100;

/// The named clip as mono samples in -1..1 at kRate, faded in and out so it never clicks and
/// peaking at 0.7; an unknown name gives an empty clip.
std::vector<float> clip(std::string_view name);

/// One seamless loop of a music track ("menu_music" or "board_music") as interleaved stereo samples
/// in -1..1 at kRate; an unknown track gives an empty loop.
std::vector<float> music(std::string_view track);

/// Interleaved stereo signed 16-bit samples; mono input is copied to both sides.
std::vector<int16_t> toStereo16(const std::vector<float>& samples, bool stereo, float gain = 1.f);

}  // namespace ek::sdl::synth
