// Sound: the synthesized clips and loops, a mixer with no device (silent, harmless) and one on
// SDL's disk driver (the clips really reach the device).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "apps/window/window_client.hpp"
#include "engine/sdl/audio.hpp"
#include "shell/clipNames.hpp"
#include "shell/soundSynth.hpp"
#include "tests/window_fixture.hpp"

namespace {

namespace synth = emberkin::synth;
namespace clips = emberkin::clips;

// Takes the largest absolute sample, so a negative swing counts as much as a positive one. An
// empty vector gives 0.
float peakOf(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::abs(v));
  return p;
}

TEST(WindowAudio, EveryClipIsShortAudibleAndFadedAtBothEnds) {
  for (std::string_view name : clips::kAll) {
    const auto s = synth::clip(name);
    // A clip holds one sample per moment, so its size over the rate is its length; music, further
    // down, holds two per frame.
    const double seconds = static_cast<double>(s.size()) / synth::kRate;
    EXPECT_GT(seconds, 0.04) << name;
    EXPECT_LT(seconds, 2.5) << name;
    EXPECT_NEAR(peakOf(s), 0.7f, 0.01f) << name;
    // Stops here on an empty clip, because front() and back() below are undefined on an empty
    // vector.
    ASSERT_FALSE(s.empty());
    EXPECT_LT(std::abs(s.front()), 0.01f) << name << " starts with a click";
    EXPECT_LT(std::abs(s.back()), 0.01f) << name << " ends with a click";
  }
  EXPECT_TRUE(synth::clip("no such clip").empty());
}

TEST(WindowAudio, NoTwoClipsSoundAlike) {
  // A coarse loudness envelope (20 ms steps) tells the clips apart.
  auto envelope = [](const std::vector<float>& s) {
    std::vector<float> e;
    const size_t step = synth::kRate / 50;
    for (size_t i = 0; i < s.size(); i += step) {
      float sum = 0;
      for (size_t j = i; j < std::min(s.size(), i + step); ++j) sum += s[j] * s[j];
      // The root mean square of one step. A partial last step is still divided by the full step,
      // so a short tail counts as quieter.
      e.push_back(std::sqrt(sum / step));
    }
    return e;
  };
  std::vector<std::vector<float>> envs;
  for (std::string_view name : clips::kAll) envs.push_back(envelope(synth::clip(name)));
  for (size_t i = 0; i < envs.size(); ++i)
    for (size_t j = i + 1; j < envs.size(); ++j) {
      // Compares over the longer envelope and takes the shorter one as silence past its end, so a
      // difference in length alone also adds to the sum.
      const size_t n = std::max(envs[i].size(), envs[j].size());
      float diff = 0;
      for (size_t k = 0; k < n; ++k)
        diff +=
            std::abs((k < envs[i].size() ? envs[i][k] : 0) - (k < envs[j].size() ? envs[j][k] : 0));
      EXPECT_GT(diff, 0.05f) << clips::kAll[i] << " and " << clips::kAll[j];
    }
}

TEST(WindowAudio, MusicLoopsAreLongGentleAndSeamless) {
  for (std::string_view track : {clips::kMenuMusic, clips::kBoardMusic}) {
    const auto s = synth::music(track);
    ASSERT_EQ(s.size() % 2, 0u);
    EXPECT_GT(s.size() / 2, static_cast<size_t>(synth::kRate * 8)) << track;
    EXPECT_LE(peakOf(s), 0.51f) << track;
    // The jump from the last frame to the first is no bigger than between neighbours inside.
    float biggestStep = 0;
    // Steps by two to stay on one channel of the interleaved pairs; neighbouring elements belong
    // to different channels and their difference would say nothing about a click.
    for (size_t i = 2; i < s.size(); i += 2)
      biggestStep = std::max(biggestStep, std::abs(s[i] - s[i - 2]));
    EXPECT_LE(std::abs(s[0] - s[s.size() - 2]), biggestStep + 1e-4f) << track;
  }
  EXPECT_NE(synth::music(clips::kMenuMusic), synth::music(clips::kBoardMusic));
  EXPECT_TRUE(synth::music("jazz").empty());
}

TEST(WindowAudio, WithoutADeviceSoundIsSilentHarmlessAndSaysSoOnce) {
  windowtest::useDummyDrivers();
  // Declared outside the block so that it outlives the audio object, whose log callback holds a
  // reference to it.
  std::vector<std::string> lines;
  {
    ek::sdl::SdlAudio audio(emberkin::gameSoundBank(),
                            [&](const std::string& l) { lines.push_back(l); });
    EXPECT_FALSE(audio.audible());
    EXPECT_EQ(audio.clipCount(), 0u);
    // Repeats every clip three times to show that the number of log lines does not grow with the
    // number of plays.
    for (int round = 0; round < 3; ++round)
      for (std::string_view name : clips::kAll) audio.playClip(std::string(name), 0.8f);
    audio.playClip("no such clip");
    audio.playMusic("menu_music");
    // The current track follows what was asked for, even though nothing can be heard.
    EXPECT_EQ(audio.currentMusic(), "menu_music");
    audio.playMusic("board_music");
    EXPECT_EQ(audio.currentMusic(), "board_music");
    audio.stopMusic();
    EXPECT_EQ(audio.currentMusic(), "");
  }
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("sound is off"), std::string::npos);
}

TEST(WindowAudio, OnARealDeviceClipsAndMusicReachIt) {
  // SDL's disk driver is a device that writes what it plays to a file.
  const std::string file = windowtest::tempFile("audio.raw");
  // The driver settings must be in the environment before the audio object is built, since SDL
  // reads them when it opens the device.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "1", 1);
  std::vector<std::string> lines;
  {
    ek::sdl::SdlAudio audio(emberkin::gameSoundBank(),
                            [&](const std::string& l) { lines.push_back(l); });
    if (!audio.audible())
      GTEST_SKIP() << "no disk audio driver here: " << (lines.empty() ? "" : lines[0]);
    audio.playMusic("menu_music");
    audio.waitForMusic();
    EXPECT_EQ(audio.clipCount(), clips::kAll.size());
    audio.playClip(std::string(clips::kCardAttack));
    // Asked for twice on purpose: the count after the block expects a single log line for both.
    audio.playClip("no such clip");
    audio.playClip("no such clip");
    // A real wait, not virtual time: SDL writes the file from its own audio thread while this one
    // sleeps.
    SDL_Delay(400);
    EXPECT_EQ(audio.currentMusic(), "menu_music");
  }
  // Runs after the block has destroyed the audio object, and puts the dummy driver back for later
  // tests in this process.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_EQ(lines.size(), 1u);  // the unknown clip, once
  std::ifstream f(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 4096u);
  size_t loud = 0;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // Joins two bytes, low one first, into a signed sample. The uint8_t casts keep a negative char
    // from spreading its sign over the high byte. Bytes 0x18 0xFC give 0xFC18, which is -1000 and
    // just misses the loudness limit.
    const int16_t v = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                           (static_cast<uint8_t>(bytes[i + 1]) << 8));
    loud += std::abs(v) > 1000;
  }
  EXPECT_GT(loud, 1000u);
  std::filesystem::remove(file);
}

}  // namespace
