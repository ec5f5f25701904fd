// The options screen: from the settings, each option steps within its range, is stored in the
// preferences at once, reaches the audio (the volumes), survives a new start, and the back key
// closes the screen before anything else.
#include <gtest/gtest.h>

#include "engine/audio.hpp"
#include "tests/menus_fixture.hpp"

using menutest::guestStore;
using menutest::Menus;

TEST(Options, EachOptionStepsIsStoredAndReachesTheAudio) {
  Menus m(3, guestStore());
  m.advance(1.2);
  m.press("mSettingsButton", 1.5);
  m.press("OptionsButton", 0.3);
  ASSERT_TRUE(m.shown("OptionsDialog"));
  EXPECT_EQ(m.label("OptionMusicValue"), "10") << "full volume until set";
  EXPECT_EQ(m.label("OptionWindowSizeValue"), "1280 \u00d7 720");
  EXPECT_EQ(m.label("OptionFullscreenValue"), "Off");
  for (int i = 0; i < 3; ++i) m.press("OptionMusicLess", 0.1);
  m.press("OptionEffectsMore", 0.1);  // already full: stays at 10
  for (int i = 0; i < 12; ++i) m.press("OptionEffectsLess", 0.05);  // not below 0
  m.press("OptionWindowSizeMore", 0.1);
  m.press("OptionFullscreenMore", 0.1);
  EXPECT_EQ(m.label("OptionMusicValue"), "7");
  EXPECT_EQ(m.label("OptionEffectsValue"), "0");
  EXPECT_EQ(m.label("OptionWindowSizeValue"), "1600 \u00d7 900");
  EXPECT_EQ(m.label("OptionFullscreenValue"), "On");
  EXPECT_EQ(m.prefs().getInt("OptionMusicVolume"), 7);
  EXPECT_EQ(m.prefs().getInt("OptionEffectsVolume"), 0);
  EXPECT_EQ(m.prefs().getInt("OptionWindowSize"), 1);
  EXPECT_EQ(m.prefs().getInt("OptionFullscreen"), 1);
  EXPECT_FLOAT_EQ(m.ctx().audio().musicVolume(), 0.7f);
  EXPECT_FLOAT_EQ(m.ctx().audio().effectsVolume(), 0.f);
  // The window sizes go round.
  m.press("OptionWindowSizeMore", 0.1);
  m.press("OptionWindowSizeMore", 0.1);
  EXPECT_EQ(m.label("OptionWindowSizeValue"), "1280 \u00d7 720");

  m.back(0.3);
  EXPECT_FALSE(m.shown("OptionsDialog")) << "the back key closes the options first";
  EXPECT_TRUE(m.shown("SettingsPanel"));
}

TEST(Options, TheStoredVolumesReachTheAudioAtTheNextStart) {
  auto prefs = guestStore();
  prefs->setInt("OptionMusicVolume", 4);
  prefs->setInt("OptionEffectsVolume", 9);
  Menus m(3, std::move(prefs));
  m.advance(1.2);
  EXPECT_FLOAT_EQ(m.ctx().audio().musicVolume(), 0.4f);
  EXPECT_FLOAT_EQ(m.ctx().audio().effectsVolume(), 0.9f);
}
