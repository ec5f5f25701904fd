// The quick bot match through the real program and its automation interface: the dealt board
// at 9.5 s, as a tool or a test bot sees it.
#include <gtest/gtest.h>

#include "tests/game_process.hpp"

namespace {

using nlohmann::json;

std::string label(gametest::GameProcess& g, const std::string& path) {
  json r = g.send({{"cmd", "dump"}, {"path", path}});
  EXPECT_TRUE(r["ok"].get<bool>()) << r.dump();
  return r["object"].value("label", std::string("<no label>"));
}

int cardsIn(const json& hand) {
  int n = 0;
  for (auto& slot : hand) n += slot.is_null() ? 0 : 1;
  return n;
}

}  // namespace

TEST(MatchSession, QuickBotMatchIsDealtAtNineAndAHalfSeconds) {
  gametest::GameProcess game({"--headless", "--seed", "7", "--quick-match", "bot", "--prefs",
                              gametest::tempPath("prefs.sqlite"), "--profile-host",
                              "http://127.0.0.1:9"});
  json adv = game.send({{"cmd", "advance"}, {"seconds", 9.5}});
  ASSERT_TRUE(adv["ok"].get<bool>()) << adv.dump();

  json st = game.send({{"cmd", "state"}});
  ASSERT_TRUE(st["ok"].get<bool>()) << st.dump();
  const json& s = st["state"];
  ASSERT_TRUE(s["inMatch"].get<bool>()) << s.dump();
  EXPECT_EQ(s["round"], 1);
  EXPECT_EQ(s["turn"], "A");
  EXPECT_TRUE(s["myTurn"].get<bool>());
  EXPECT_EQ(cardsIn(s["sides"]["A"]["hand"]), 3) << s.dump();
  EXPECT_EQ(cardsIn(s["sides"]["B"]["hand"]), 3) << s.dump();
  EXPECT_EQ(s["sides"]["A"]["mana"], 1);
  EXPECT_EQ(s["sides"]["B"]["mana"], 2);
  EXPECT_EQ(s["sides"]["A"]["god"], 30);
  EXPECT_EQ(s["sides"]["B"]["god"], 30);
  // The bot's hand is face down on this client.
  for (auto& slot : s["sides"]["B"]["hand"]) {
    if (!slot.is_null()) {
      EXPECT_TRUE(slot["faceDown"].get<bool>());
    }
  }
  for (auto& slot : s["sides"]["A"]["hand"])
    if (!slot.is_null()) {
      EXPECT_FALSE(slot["faceDown"].get<bool>());
      EXPECT_FALSE(slot["name"].get<std::string>().empty());
    }

  // The scene's own labels say the same.
  EXPECT_EQ(label(game, "ManaA"), "1");
  EXPECT_EQ(label(game, "Mana_RemoteA"), "2");
  EXPECT_EQ(label(game, "roundHolder"), "1");
  EXPECT_EQ(label(game, "godA/Health"), "30");
  EXPECT_EQ(label(game, "god_RemoteA/Health"), "30");

  // The deal goes on, one card a second, up to the six of the opening draw.
  game.send({{"cmd", "advance"}, {"seconds", 1.0}});
  json later = game.send({{"cmd", "state"}})["state"];
  EXPECT_EQ(cardsIn(later["sides"]["A"]["hand"]), 3) << "the opening hand is 3 cards";
  EXPECT_EQ(game.send({{"cmd", "quit"}})["ok"], true);
  EXPECT_EQ(game.wait(), 0);
}
