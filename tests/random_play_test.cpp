// Seeded random play through the automation interface: a careless player taps and drags
// anything, lets time pass, presses the back key and sends broken lines, thousands of times
// per seed. After every command the board must still keep its rules (hands of at most six,
// battlefields of eight slots, mana within the round's schedule, gods at most 30 health, a
// finished match naming the side whose god stands), every line gets a well-formed reply, and
// no rule ever runs on a card that is already gone.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "apps/common/automation.hpp"
#include "apps/common/game.hpp"
#include "apps/common/stateCommand.hpp"
#include "engine/client.hpp"
#include "engine/scene.hpp"

namespace {

using Json = nlohmann::json;

// The most mana a side can hold in a round: the refill of the last odd round (side B holds 2
// through round 2).
int manaCap(int round, const std::string& side) {
  if (round < 3) return side == "A" ? 1 : 2;
  if (round < 5) return 3;
  if (round < 7) return 7;
  return 10;
}

class RandomPlayer {
 public:
  explicit RandomPlayer(uint64_t seed) : rng_(seed), client_(emberkin::makeTestClient(seed)) {
    client_->ctx().log.capacity = 100000;
    client_->load();
    emberkin::Options o;
    o.quickMatch = "bot";
    emberkin::applyStartOptions(*client_, o);
    automation_ = std::make_unique<emberkin::Automation>(*client_);
    emberkin::addStateCommand(*automation_, *client_);
  }

  // Sends one line and checks the reply's shape; returns the parsed reply.
  Json send(const std::string& line) {
    const std::string reply = automation_->handle(line);
    Json j = Json::parse(reply, nullptr, false);
    EXPECT_TRUE(j.is_object() && j.contains("ok") && j["ok"].is_boolean())
        << "line: " << line << "\nreply: " << reply;
    if (j.is_object() && j.value("ok", true) == false) {
      EXPECT_TRUE(j.contains("error") && j["error"].is_string() &&
                  !j["error"].get<std::string>().empty())
          << "line: " << line << "\nreply: " << reply;
    }
    return j;
  }
  Json send(const Json& cmd) { return send(cmd.dump()); }

  // One random move of a careless player.
  std::string randomLine() {
    const int pick = roll(100);
    if (pick < 30) return Json{{"cmd", "drag"}, {"from", handCard()}, {"to", target()}}.dump();
    if (pick < 45) return Json{{"cmd", "drag"}, {"from", ownUnit()}, {"to", target()}}.dump();
    if (pick < 60) return Json{{"cmd", "tap"}, {"path", anyObject()}}.dump();
    if (pick < 66) return Json{{"cmd", "tap"}, {"path", pickOf(buttons())}}.dump();
    if (pick < 80)
      return Json{{"cmd", "advance"}, {"seconds", roll(400) / 100.0}}.dump();  // up to 4 s
    if (pick < 85) return Json{{"cmd", "key"}, {"key", "back"}}.dump();
    if (pick < 88) return Json{{"cmd", "dump"}, {"path", anyObject()}}.dump();
    return malformedLine();
  }

  // Checks the board after a move; `context` names the move in failures.
  void checkBoard(const std::string& context) {
    Json log = send(Json{{"cmd", "log"}});
    for (auto& l : log["lines"]) {
      const std::string text = l["text"].get<std::string>();
      EXPECT_EQ(text.find("destroyed but you are still trying to access it"), std::string::npos)
          << "after " << context << ": " << text;
      if (l["level"] == "error") ADD_FAILURE() << "after " << context << ": error logged: " << text;
    }
    Json st = send(Json{{"cmd", "state"}})["state"];
    if (!st.value("inMatch", false)) {
      // Back at the menu (a reload): the next match starts its rounds over.
      lastRound_ = 0;
      return;
    }
    const int round = st["round"].get<int>();
    const bool ended = st["ended"].get<bool>();
    EXPECT_GE(round, 1) << context;
    // Only a new match ("Play again") starts the rounds over.
    if (round < lastRound_) {
      EXPECT_TRUE(lastEnded_) << "the round went back from " << lastRound_ << ", after " << context;
    }
    for (const std::string side : {"A", "B"}) {
      const Json& s = st["sides"][side];
      const std::string where = "side " + side + " in round " + std::to_string(round) + ", after " +
                                context + ":\n" + s.dump();
      const Hand hand = handOnBoard(side);
      EXPECT_EQ(hand.slots, 6) << where;
      EXPECT_LE(hand.cards, 6) << where;
      EXPECT_EQ(s["battlefield"].size(), 8u) << where;
      if (s["mana"].is_number()) {
        EXPECT_GE(s["mana"].get<int>(), 0) << where;
        EXPECT_LE(s["mana"].get<int>(), manaCap(round, side)) << where;
      }
      if (s["god"].is_number()) {
        EXPECT_LE(s["god"].get<int>(), 30) << where;
      }
      EXPECT_GE(s["taunts"].get<int>(), 0) << where;
      EXPECT_LE(s["taunts"].get<int>(), 8) << where;
      EXPECT_LE(s["handCount"].get<int>(), 6) << where;
      EXPECT_EQ(s["handCount"].get<int>(), hand.cards) << where;
      EXPECT_EQ(s["hand"].size(), 6u) << where;
    }
    // The moment a match ends, the side named the winner is the one whose god stands.
    if (ended && !lastEnded_ && st["winner"].is_string()) {
      const std::string winner = st["winner"], loser = winner == "A" ? "B" : "A";
      EXPECT_GT(st["sides"][winner]["god"].get<int>(), 0) << context << "\n" << st.dump();
      EXPECT_LE(st["sides"][loser]["god"].get<int>(), 0) << context << "\n" << st.dump();
    }
    lastRound_ = round;
    lastEnded_ = ended;
  }

  bool quit() const { return automation_->quitRequested(); }

 private:
  int roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  std::string pickOf(const std::vector<std::string>& v) {
    return v[roll(static_cast<int>(v.size()))];
  }

  std::string handCard() { return "PlayerDeckA/" + std::to_string(roll(7)) + "/0"; }
  std::string ownUnit() { return "BattlefieldA/" + std::to_string(roll(9)) + "/0"; }
  std::string target() {
    switch (roll(6)) {
      case 0: return "BattlefieldA/" + std::to_string(roll(8));
      case 1: return "Battlefield_RemoteA/" + std::to_string(roll(8)) + "/0";
      case 2: return "Battlefield_RemoteA/" + std::to_string(roll(8));
      case 3: return godPath(roll(2) == 0 ? "God_A" : "God_B");
      case 4: return "PlayerDeckA/" + std::to_string(roll(6));
      default: return anyObject();
    }
  }
  std::string godPath(const std::string& tag) {
    auto gods = client_->scene().findAllWithTag(tag);
    return gods.empty() ? tag : gods.front()->path();
  }
  std::vector<std::string> buttons() {
    return {"EndTurnButton", "EndTurnControl",   "PlayAgainButton",  "BackToMenuButton",
            "ToMenuButton",  "DisconnectButton", "TutorialEndButton"};
  }
  // A random object anywhere in the scene, named by its path.
  std::string anyObject() {
    ek::GameObject* obj = &client_->scene().root();
    const int depth = 1 + roll(6);
    for (int d = 0; d < depth && obj->childCount() > 0; ++d)
      obj = obj->childOrNull(static_cast<size_t>(roll(static_cast<int>(obj->childCount()))));
    return obj ? obj->path() : "UI Root";
  }
  // A side's hand slots and the cards in them, read from the board itself.
  struct Hand {
    int slots = 0, cards = 0;
  };
  Hand handOnBoard(const std::string& side) {
    Json hand =
        send(Json{{"cmd", "dump"}, {"path", side == "A" ? "PlayerDeckA" : "PlayerDeck_RemoteA"}});
    Hand h;
    for (auto& slot : hand["object"].value("children", Json::array())) {
      if (slot["tag"] != "myDeck" && slot["tag"] != "remoteDeck") continue;
      ++h.slots;
      if (slot.contains("children")) ++h.cards;
    }
    return h;
  }
  std::string malformedLine() {
    static const std::vector<std::string> broken = {
        "",
        "   ",
        "{",
        "not json at all",
        "[1,2,3]",
        "{\"cmd\":42}",
        "{\"cmd\":\"advance\"}",
        "{\"cmd\":\"advance\",\"seconds\":-1}",
        "{\"cmd\":\"advance\",\"seconds\":\"soon\"}",
        "{\"cmd\":\"advance\",\"seconds\":1e308}",
        "{\"cmd\":\"tap\",\"path\":\"\"}",
        "{\"cmd\":\"tap\",\"path\":\"///\"}",
        "{\"cmd\":\"tap\",\"path\":\"PlayerDeckA/99999999999\"}",
        "{\"cmd\":\"drag\",\"from\":\"PlayerDeckA/0/0\"}",
        "{\"cmd\":\"drag\",\"from\":null,\"to\":[]}",
        "{\"cmd\":\"key\",\"key\":\"home\"}",
        "{\"cmd\":\"dump\",\"path\":\"nothing here\"}",
        "{\"cmd\":\"fly\"}",
        "\"just a text\"",
        "{\"cmd\":\"state\",\"extra\":{\"deep\":[[[[]]]]}}",
    };
    if (roll(4) > 0) return pickOf(broken);
    std::string bytes;
    const int n = roll(40);
    for (int i = 0; i < n; ++i) bytes.push_back(static_cast<char>(roll(256)));
    return bytes;
  }

  std::mt19937_64 rng_;
  std::unique_ptr<ek::Client> client_;
  std::unique_ptr<emberkin::Automation> automation_;
  int lastRound_ = 0;
  bool lastEnded_ = false;
};

class RandomPlay : public ::testing::TestWithParam<uint64_t> {};

void playCarelessly(uint64_t seed) {
  RandomPlayer player(seed);
  player.checkBoard("the start of the match");
  constexpr int kMoves = 2500;
  for (int i = 0; i < kMoves && !player.quit(); ++i) {
    const std::string line = player.randomLine();
    player.send(line);
    player.checkBoard("move " + std::to_string(i) + " " + line);
    if (::testing::Test::HasFailure()) break;  // the first broken rule tells the story
  }
}

TEST_P(RandomPlay, BoardRulesHoldUnderThousandsOfCarelessMoves) { playCarelessly(GetParam()); }

// Seeds 5, 7, 17 and 30 once caught a stat-change display reaching for a unit that died within
// its second; seed 6 a bot's turn that played on after its match ended and, past "Play again",
// ended the new match's first turn before its cards were dealt.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomPlay, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 17, 30));

}  // namespace
