// The board of the game scene: holders, slots and tags, the turn tests, the occupied-slot
// count, the hand arranger, the god glow and health watch, and the wake-ups seen through a
// unit handler.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "apps/common/stateCommand.hpp"
#include "cards/cardFill.hpp"
#include "cards/cardStats.hpp"
#include "match/matchSeams.hpp"
#include "presentation/Deck_Arranger.hpp"
#include "tests/match_fixture.hpp"

using namespace matchtest;

namespace {

// Stands in for the unit handler and the highlighter, recording what the clock asks.
struct FakeUnit : ek::BehaviourT<FakeUnit>, UnitHandlerSeam, HighlightSeam {
  static constexpr const char* kTypeName = "FakeUnit";
  bool canPlay = false;
  int manaChecks = 0, playChecks = 0, sleepHidden = 0;
  CardHandlerRole cardHandlerRole() const override { return CardHandlerRole::Unit; }
  bool getCanPlayThisRound() const override { return canPlay; }
  void setCanPlayThisRound(bool v) override { canPlay = v; }
  void checkIfIHaveManaToDeploy() override { ++manaChecks; }
  void canIPlayThisRound() override { ++playChecks; }
  void hideSleepMark() override { ++sleepHidden; }
};

// Moves the card of a hand slot onto a battlefield slot, as a placement would.
ek::GameObject& placeFromHand(Match& m, std::string_view hand, std::string_view field, int slot) {
  for (auto& s : m.obj(hand).children())
    if (s->childCount() == 1) {
      ek::GameObject& card = s->child(0);
      card.setParent(m.obj(field).child(static_cast<size_t>(slot)));
      card.position = {0, 0};
      return card;
    }
  throw std::runtime_error("empty hand");
}

}  // namespace

TEST(MatchBoard, HoldersHaveTheirSlotsTagsAndOrder) {
  Match m;
  struct Row {
    std::string_view name, holderTag, slotTag;
    size_t slots;
  };
  const Row rows[] = {{names::battlefieldA, "", names::tagOwnBattlefieldSlot, 8},
                      {names::battlefieldRemoteA, "", names::tagEnemyBattlefieldSlot, 8},
                      {names::battlefieldB, "", names::tagOwnBattlefieldSlot, 8},
                      {names::battlefieldRemoteB, "", names::tagEnemyBattlefieldSlot, 8},
                      {names::handA, names::deckA, names::tagOwnHandSlot, 6},
                      {names::handRemoteA, names::deckARemote, names::tagEnemyHandSlot, 6},
                      {names::handB, names::deckB, names::tagOwnHandSlot, 6},
                      {names::handRemoteB, names::deckBRemote, names::tagEnemyHandSlot, 6}};
  for (const Row& r : rows) {
    ek::GameObject& h = m.obj(r.name);
    EXPECT_FALSE(h.activeSelf()) << r.name << " waits for a match";
    EXPECT_EQ(h.tag, r.holderTag);
    ASSERT_EQ(h.childCount(), r.slots) << r.name;
    float lastX = -1e9f;
    for (auto& slot : h.children()) {
      EXPECT_EQ(slot->tag, r.slotTag);
      ASSERT_TRUE(slot->touch.has_value());
      EXPECT_GT(slot->worldPosition().x, lastX) << "slots run left to right in child order";
      lastX = slot->worldPosition().x;
    }
  }
  // Own rows lie below the opponent's, the hand below the battlefield.
  EXPECT_GT(m.obj(names::handA).position.y, m.obj(names::battlefieldA).position.y);
  EXPECT_GT(m.obj(names::battlefieldA).position.y, m.obj(names::battlefieldRemoteA).position.y);
  EXPECT_GT(m.obj(names::battlefieldRemoteA).position.y, m.obj(names::handRemoteA).position.y);
  for (auto [god, tag] :
       {std::pair{"godA", names::tagGodA}, std::pair{"god_RemoteA", names::tagGodB},
        std::pair{"godB", names::tagGodB}, std::pair{"god_RemoteB", names::tagGodA}}) {
    EXPECT_EQ(m.obj(god).tag, tag);
    EXPECT_EQ(m.obj(god).child(0).label->text, "30") << "health label is child 0";
    EXPECT_EQ(m.obj(god).child(1).name, "HitBadge");
  }
  for (auto n :
       {names::manaA, names::manaRemoteA, names::manaB, names::manaRemoteB, names::roundHolder})
    EXPECT_TRUE(m.obj(n).label.has_value()) << n;
  EXPECT_TRUE(m.obj(names::clock).get<countDown>());
  EXPECT_EQ(m.obj("TurnBanner").childCount(), 5u);
}

TEST(MatchBoard, TurnTestsFollowTheRoundInABotMatch) {
  Match m;
  m.start();
  m.advance(6.0);
  for (int r = 1; r <= 6; ++r) {
    m.st().roundNum = r;
    EXPECT_EQ(m.clock().isMyRound(), r % 2 == 1) << r;
    EXPECT_EQ(m.clock().isAIRound(), r % 2 == 0) << r;
  }
}

TEST(MatchBoard, OccupiedSlotsHoldExactlyOneChild) {
  Match m;
  m.start();
  m.advance(10.0);
  ek::GameObject& hand = m.obj(names::handA);
  EXPECT_EQ(m.clock().getNumberofCards(hand), 3);
  hand.child(5).addChild("second card");  // a card arriving while another is there
  EXPECT_EQ(m.clock().getNumberofCards(hand), 2);
  EXPECT_EQ(m.clock().getNumberofCards(m.obj(names::battlefieldA)), 0);
}

TEST(MatchBoard, HandArrangerClosesGapsTowardTheLastChild) {
  Match m;
  m.start();
  m.advance(6.0);
  ek::GameObject& hand = m.obj(names::handA);
  auto* arranger = hand.get<Deck_Arranger>();
  ASSERT_TRUE(arranger);
  ASSERT_EQ(arranger->ref_To_Deck.size(), 6u);
  EXPECT_EQ(arranger->ref_To_Deck[0].get(), &hand.child(5));
  // Cards at positions 0, 2 and 3 close up to 0, 1 and 2 in one pass.
  for (int pos : {0, 2, 3})
    hand.child(static_cast<size_t>(5 - pos)).addChild("card" + std::to_string(pos));
  arranger->adjustHandDeck();
  std::vector<int> filled;
  for (int pos = 0; pos < 6; ++pos)
    if (arranger->ref_To_Deck[static_cast<size_t>(pos)]->childCount() == 1) filled.push_back(pos);
  EXPECT_EQ(filled, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(arranger->ref_To_Deck[1]->child(0).name, "card2");
  // Holders with other tags are left alone.
  ek::GameObject& field = m.obj(names::battlefieldA);
  Deck_Arranger& other = field.add<Deck_Arranger>();
  EXPECT_TRUE(other.ref_To_Deck.empty());
}

TEST(MatchBoard, GodGlowFollowsTheTurnAndHealthNeverShowsNegative) {
  Match m;
  m.start();
  m.advance(10.0);
  ek::GameObject& own = m.obj("OwnGodGlow");
  ek::GameObject& enemy = m.obj("EnemyGodGlow");
  EXPECT_TRUE(own.activeSelf());
  EXPECT_FALSE(enemy.activeSelf());
  m.clock().changeTurnRPC();
  m.advance(1.0 / 30);
  EXPECT_FALSE(own.activeSelf());
  EXPECT_TRUE(enemy.activeSelf());
  m.obj("godA").child(0).label->text = "-4";
  m.advance(1.0 / 30);
  EXPECT_EQ(m.godHealth("godA"), "0");
}

TEST(MatchBoard, WakeUpsLetUnitsActUnlessPutToSleep) {
  Match m;
  m.start();
  m.advance(10.0);
  ek::GameObject& mine = placeFromHand(m, names::handA, names::battlefieldA, 2);
  ek::GameObject& bots = placeFromHand(m, names::handRemoteA, names::battlefieldRemoteA, 5);
  // The fakes stand in for the cards' own unit handler and highlighter, which go first.
  for (ek::GameObject* c : {&mine, &bots})
    for (auto& b : std::vector(c->behaviours()))
      if (dynamic_cast<UnitHandlerSeam*>(b.get()) || dynamic_cast<HighlightSeam*>(b.get()))
        c->removeBehaviour(*b);
  FakeUnit& mu = mine.add<FakeUnit>();
  FakeUnit& bu = bots.add<FakeUnit>();
  statsOf(bots).hasBeenPutToSleep = true;  // stunned during the player's turn
  statsOf(mine).state->setActive(true);
  m.clock().changeTurnRPC();  // round 2, the bot's turn
  EXPECT_FALSE(bu.canPlay) << "a stunned bot unit sits its next turn out";
  EXPECT_FALSE(statsOf(bots).hasBeenPutToSleep);
  EXPECT_FALSE(statsOf(mine).state->activeSelf()) << "markers hide in the opponent's turn";
  EXPECT_EQ(mu.sleepHidden, 1);
  statsOf(mine).hasBeenPutToSleep = true;
  m.clock().changeTurnRPC();  // round 3, the player's turn
  EXPECT_FALSE(mu.canPlay);
  EXPECT_FALSE(statsOf(mine).hasBeenPutToSleep);
  EXPECT_TRUE(bu.canPlay) << "bot units wake at every change";
  EXPECT_GE(mu.playChecks, 1);
  m.clock().changeTurnRPC();
  m.clock().changeTurnRPC();  // round 5
  EXPECT_TRUE(mu.canPlay);
  // The state summary reads the may-act flag of battlefield units.
  nlohmann::json st = matchState(m.scene());
  EXPECT_EQ(st["sides"]["A"]["battlefield"][2]["mayAct"], true) << st.dump();
  EXPECT_EQ(st["sides"]["B"]["battlefield"][5]["faceDown"], true)
      << "placed bot cards still show their back here";
  EXPECT_TRUE(st["sides"]["A"]["battlefield"][0].is_null());
}

// A bot's spell leaves its hand slot for the hand holder itself and flies from there for a
// while; the state summary lists the hand's six slots all along and never counts the spell.
TEST(MatchBoard, TheStateSummaryCountsOnlyHandSlotsWhileABotSpellFlies) {
  int flightsSeen = 0;
  for (uint64_t seed : {7u, 8u, 9u, 10u}) {
    Match m(seed);
    m.start();
    ek::GameObject& botHand = m.obj(names::handRemoteA);
    for (int frame = 0; frame < 60 * 240 && flightsSeen < 3; ++frame) {
      m.advance(1.0 / 60);
      if (botHand.childCount() <= static_cast<size_t>(names::handSlots)) continue;
      ++flightsSeen;
      const nlohmann::json hand = matchState(m.scene())["sides"]["B"];
      ASSERT_EQ(hand["hand"].size(), static_cast<size_t>(names::handSlots)) << hand.dump();
      EXPECT_EQ(hand["handCount"], m.handCount(names::handRemoteA)) << hand.dump();
      for (const auto& entry : hand["hand"])
        EXPECT_TRUE(entry.is_null() || entry["faceDown"] == true)
            << "the bot's hand shows only card backs: " << entry.dump();
      // The rest of this flight looks the same; wait for the next one.
      while (botHand.childCount() > static_cast<size_t>(names::handSlots)) m.advance(1.0 / 60);
    }
    if (flightsSeen >= 3) break;
  }
  EXPECT_GE(flightsSeen, 1) << "no seed had the bot cast a spell";
}
