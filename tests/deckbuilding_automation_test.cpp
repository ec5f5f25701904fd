// A player builds a deck in the real program by dragging cards through the automation
// interface (in, out again, past the class limit, a locked card), accepts it, and plays a bot
// match in which side A is dealt exactly that deck.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "cards/cardLine.hpp"
#include "tests/game_process.hpp"

using json = nlohmann::json;

namespace {

struct Game {
  gametest::GameProcess p;
  explicit Game(const std::vector<std::string>& args) : p(args) {}
  json send(const json& c) {
    json r = p.send(c);
    EXPECT_TRUE(r.value("ok", false)) << c.dump() << " -> " << r.dump();
    return r;
  }
  void advance(double s) { send({{"cmd", "advance"}, {"seconds", s}}); }
  json drag(const std::string& from, const std::string& to) {
    json r = send({{"cmd", "drag"}, {"from", from}, {"to", to}});
    advance(0.3);
    return r;
  }
  void tap(const std::string& path) {
    send({{"cmd", "tap"}, {"path", path}});
    advance(0.3);
  }
  json dump(const std::string& path) { return send({{"cmd", "dump"}, {"path", path}})["object"]; }
  // The names of the cards under a holder's slots (deck slots, pages), "" for an empty slot.
  std::vector<std::string> namesIn(const std::string& holder) {
    std::vector<std::string> out;
    const json slots = dump(holder)["children"];
    for (const json& slot : slots) {
      std::string n;
      if (slot.contains("children"))
        for (const json& c : slot["children"])
          if (c.value("tag", "") == "deckBuild") n = c["name"];
      out.push_back(n);
    }
    return out;
  }
  std::string counter(const std::string& name) {
    return dump(name)["children"][0]["label"].get<std::string>();
  }
};

bool holds(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

}  // namespace

TEST(DeckBuilderAutomation, ADeckBuiltByDragsIsAcceptedAndDealtInABotMatch) {
  const std::string prefs = gametest::tempPath("prefs.sqlite");
  {
    // Level 3: more spell-class cards are unlocked than the limit lets in.
    Game setup({"--headless", "--prefs", prefs});
    setup.send({{"cmd", "setpref"}, {"key", "PlayerExp"}, {"value", "1000"}});
    setup.send({{"cmd", "quit"}});
  }
  Game g({"--headless", "--prefs", prefs, "--seed", "11", "--screen", "deck", "--autopilot", "A"});
  EXPECT_EQ(g.dump("PlayerLevelLabel")["label"], "3");

  // Three spells in; the fourth is refused and comes back to its page.
  for (const char* c : {"Bark Ward", "Spark Bolt"}) g.drag(c, "MyDeckSlots/0");
  g.tap("Mana3");
  g.drag("Ember Lance", "MyDeckSlots/0");
  EXPECT_EQ(g.counter("SpellCounter"), "3");
  g.drag("Ironbark Aegis", "MyDeckSlots/5");
  EXPECT_EQ(g.counter("SpellCounter"), "3");
  EXPECT_TRUE(holds(g.namesIn("Page3"), "Ironbark Aegis"));
  EXPECT_FALSE(holds(g.namesIn("MyDeckSlots"), "Ironbark Aegis"));
  // A spell out again, dropped on the backdrop: the allowance is back and the fourth fits.
  g.drag("Spark Bolt", "BuilderBackdrop");
  EXPECT_EQ(g.counter("SpellCounter"), "2");
  EXPECT_TRUE(holds(g.namesIn("Page1"), "Spark Bolt"));
  EXPECT_EQ(g.namesIn("MyDeckSlots")[1], "");
  g.tap("Mana3");
  g.drag("Ironbark Aegis", "MyDeckSlots/0");
  EXPECT_EQ(g.namesIn("MyDeckSlots")[1], "Ironbark Aegis");
  // A locked card (level 4, on the second page of 3 mana) does not move.
  g.tap("NextPage");
  EXPECT_EQ(g.dump("Page3b")["active"], true);
  g.drag("zzEmber Leech", "MyDeckSlots/3");
  EXPECT_TRUE(holds(g.namesIn("Page3b"), "zzEmber Leech"));
  EXPECT_EQ(g.namesIn("MyDeckSlots")[3], "");
  // Nine more make twelve.
  const std::map<std::string, std::vector<std::string>> more{
      {"Mana1", {"Ember Whelp", "Ashfoot Scout", "Cinder Sprite"}},
      {"Mana2", {"Kindled Wolf", "Bramble Boar", "Blaze Imp", "Moss Warden"}},
      {"Mana3", {"Glade Archer"}},
      {"Mana5", {"Oakheart Brute"}}};
  for (auto& [button, cards] : more) {
    g.tap(button);
    for (const std::string& c : cards) g.drag(c, "MyDeckSlots/0");
  }
  const std::vector<std::string> deck = g.namesIn("MyDeckSlots");
  for (const std::string& n : deck) EXPECT_NE(n, "");
  EXPECT_EQ(g.dump("AcceptDeck")["touch"], true);
  g.tap("AcceptDeck");

  // The stored deck is the one on screen, slot by slot.
  const json stored = g.send({{"cmd", "prefs"}})["prefs"];
  const std::vector<std::string> lines = emberkin::splitLines(stored["MyDeck"].get<std::string>());
  ASSERT_EQ(lines.size(), 12u);
  std::multiset<std::string> deckCards;
  for (size_t k = 0; k < 12; ++k) {
    const std::string name = emberkin::parseCardLine(lines[k], 1).value().cardName;
    EXPECT_EQ(name, deck[k]);
    deckCards.insert(name);
  }
  EXPECT_EQ(g.dump("PlayPanel")["active"], true);

  // The play panel's bot match deals side A from that deck only (the deck cycles, so a card
  // may come round again).
  g.tap("PlayBotButton");
  std::set<std::string> seen;
  bool ended = false;
  for (int step = 0; step < 240 && !ended; ++step) {
    g.advance(5);
    const json st = g.send({{"cmd", "state"}})["state"];
    if (!st.value("inMatch", false)) continue;
    ended = st.value("ended", false);
    for (const char* part : {"hand", "battlefield"})
      for (const json& c : st["sides"]["A"][part].get<std::vector<json>>())
        if (c.is_object() && c.contains("name")) seen.insert(c["name"].get<std::string>());
  }
  EXPECT_TRUE(ended) << "the match did not end";
  EXPECT_GE(seen.size(), 8u);
  for (const std::string& n : seen)
    EXPECT_EQ(deckCards.count(n), 1u) << n << " is not in the deck that was built";
  g.send({{"cmd", "quit"}});
}
