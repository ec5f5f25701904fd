// The match music follows the music setting: a player who switched it off hears no board music.
#include <gtest/gtest.h>

#include "apps/common/game.hpp"
#include "engine/audio.hpp"
#include "engine/context.hpp"

namespace {

std::string musicAfterMatchStart(const char* setting) {
  auto client = emberkin::makeTestClient(3);
  client->ctx().prefs().setString("1.6vReset", "false");  // a store that has had its version reset
  client->ctx().prefs().setString("Bgsound", setting);
  client->load();
  emberkin::Options o;
  o.quickMatch = "bot";
  emberkin::applyStartOptions(*client, o);
  client->advance(10.0);
  return dynamic_cast<ek::RecordingAudio&>(client->ctx().audio()).currentMusic();
}

}  // namespace

TEST(MatchMusic, TheBoardMusicPlaysOnlyWhenMusicIsOn) {
  EXPECT_EQ(musicAfterMatchStart("On"), "board_music");
  EXPECT_EQ(musicAfterMatchStart("Off"), "");
}
