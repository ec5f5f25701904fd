// Screens of the deck builder from the real program on SDL's dummy driver (--automation), saved
// as PNGs for a person to look at (in $EMBERKIN_SCREENS, else <temp>/emberkin-screens): the
// collection's first and last page, a page of locked cards, the detail view with each tab and
// with a locked card, the deck mid-build and the play panel. Each also checks, on the saved
// pixels, a thing it is meant to show.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/game_process.hpp"
#include "tests/window_fixture.hpp"
#include "tests/window_game_fixture.hpp"

using json = nlohmann::json;

namespace {

int brightness(const windowtest::Png& p, int x, int y) { return p.red(x, y) + p.green(x, y) + p.blue(x, y); }

// How many of a grid of sample points differ between two shots inside a rectangle.
int differing(const windowtest::Png& a, const windowtest::Png& b, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; y += 4)
    for (int x = x0; x < x1; x += 4) n += a.at(x, y) != b.at(x, y) ? 1 : 0;
  return n;
}

}  // namespace

TEST(DeckBuilderShots, TheCollectionTheDetailViewAndTheBuilderMidBuild) {
  windowtest::useDummyDrivers();
  const std::string dir = windowgame::screensDir();
  const std::string prefs = gametest::tempPath("prefs.sqlite");
  gametest::GameProcess g({"--automation", "--prefs", prefs, "--seed", "3", "--screen", "deck"});
  auto send = [&](const json& c) {
    json r = g.send(c);
    EXPECT_TRUE(r.value("ok", false)) << c.dump() << " -> " << r.dump();
    return r;
  };
  auto tap = [&](const std::string& path) {
    send({{"cmd", "tap"}, {"path", path}});
    send({{"cmd", "advance"}, {"seconds", 0.3}});
  };
  auto drag = [&](const std::string& from) {
    send({{"cmd", "drag"}, {"from", from}, {"to", "MyDeckSlots/0"}});
    send({{"cmd", "advance"}, {"seconds", 0.3}});
  };
  auto shot = [&](const std::string& name) {
    const std::string file = dir + "/deckbuilder_" + name + ".png";
    json r = send({{"cmd", "screenshot"}, {"file", file}});
    EXPECT_EQ(r.value("width", 0), 1280);
    EXPECT_EQ(r.value("height", 0), 720);
    return file;
  };

  send({{"cmd", "advance"}, {"seconds", 0.5}});
  const std::string first = shot("collection_first_page");
  tap("PreviousPage");
  const std::string last = shot("collection_last_page");
  tap("Mana3");
  tap("NextPage");
  const std::string locked = shot("collection_locked_cards");
  tap("Mana1");
  tap("Ember Whelp");
  const std::string detail = shot("detail_view");
  tap("StoryTab");
  const std::string story = shot("detail_story_tab");
  tap("CloseDetail");
  send({{"cmd", "advance"}, {"seconds", 1.0}});
  tap("zzSap of the Old Oak");
  tap("DetailTab");
  const std::string detailLocked = shot("detail_locked_card");
  tap("CloseDetail");
  send({{"cmd", "advance"}, {"seconds", 1.0}});
  for (const char* c : {"Spark Bolt", "Ember Whelp", "Ashfoot Scout"}) drag(c);
  tap("Mana2");
  for (const char* c : {"Moss Warden", "Kindled Wolf"}) drag(c);
  const std::string midBuild = shot("mid_build");
  for (const char* c : {"Bramble Boar", "Blaze Imp", "Willow Balm"}) drag(c);
  tap("Mana1");
  for (const char* c : {"Cinder Sprite", "Bark Ward"}) drag(c);
  tap("Mana3");
  for (const char* c : {"Hearth Keeper", "Ember Lance"}) drag(c);
  send({{"cmd", "advance"}, {"seconds", 0.3}});
  tap("AcceptDeck");
  send({{"cmd", "advance"}, {"seconds", 1.2}});
  const std::string playPanel = shot("play_panel");
  send({{"cmd", "quit"}});
  EXPECT_EQ(g.wait(), 0);

  windowtest::Png p1(first), pLast(last), pLocked(locked), pDetail(detail), pStory(story),
      pDetailLocked(detailLocked), pMid(midBuild), pPlay(playPanel);
  for (auto* p : {&p1, &pLast, &pLocked, &pDetail, &pStory, &pDetailLocked, &pMid, &pPlay})
    ASSERT_TRUE(p->ok());
  // Each page shows other cards where the collection's slots are.
  EXPECT_GT(differing(p1, pLast, 560, 200, 1240, 560), 200);
  EXPECT_GT(differing(pLast, pLocked, 560, 200, 1240, 560), 200);
  // The detail view veils the builder: the deck's panel is darker behind it.
  EXPECT_LT(brightness(pDetail, 250, 500), brightness(p1, 250, 500));
  // The tabs swap the text beside the portrait, nothing under the portrait.
  EXPECT_GT(differing(pDetail, pStory, 580, 200, 1000, 560), 50);
  EXPECT_EQ(differing(pDetail, pStory, 290, 180, 530, 360), 0);
  // A locked card's portrait lies under its lock.
  EXPECT_GT(differing(pDetail, pDetailLocked, 290, 180, 530, 360), 500);
  // Mid-build the first deck slots hold cards; the last ones are still empty.
  EXPECT_GT(differing(p1, pMid, 60, 126, 440, 238), 300);
  EXPECT_EQ(differing(p1, pMid, 60, 380, 440, 488), 0);
  // The play panel replaces the builder.
  EXPECT_GT(differing(pMid, pPlay, 40, 100, 1240, 600), 2000);
}
