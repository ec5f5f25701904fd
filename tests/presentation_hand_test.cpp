// The hand arranger with real placements: placing the first card of a full hand moves the other
// five down one position each, in their order, and each slides into its new slot.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "presentation/Deck_Arranger.hpp"
#include "tests/rules_fixture.hpp"

namespace {

using rulestest::Board;
using rulestest::CardRecipe;
using namespace emberkin;

TEST(HandArranger, PlacingTheFirstCardOfAFullHandMovesTheOtherFiveDownOne) {
  Board b;
  auto& arranger = *b.obj(names::handA).get<Deck_Arranger>();
  ASSERT_EQ(arranger.ref_To_Deck.size(), 6u);
  std::vector<ek::GameObject*> cards;
  for (int pos = 0; pos < 6; ++pos)
    cards.push_back(&b.put(CardRecipe{}, "A", *arranger.ref_To_Deck[static_cast<size_t>(pos)],
                           "Card" + std::to_string(pos)));
  b.frame();
  b.drag(*cards[0], b.ownField(2));
  ASSERT_EQ(b.ownField(2).childCount(), 1u) << "the first card was not placed";
  for (int pos = 0; pos < 5; ++pos) {
    ek::GameObject& slot = *arranger.ref_To_Deck[static_cast<size_t>(pos)];
    ASSERT_EQ(slot.childCount(), 1u) << "position " << pos;
    EXPECT_EQ(slot.child(0).name, "Card" + std::to_string(pos + 1));
  }
  EXPECT_EQ(arranger.ref_To_Deck[5]->childCount(), 0u);
  b.client->advance(0.6);
  for (int pos = 0; pos < 5; ++pos) {
    const ek::GameObject& card = arranger.ref_To_Deck[static_cast<size_t>(pos)]->child(0);
    EXPECT_NEAR(card.position.x, 0, 0.01f) << card.name << " slid into its slot";
    EXPECT_NEAR(card.position.y, 0, 0.01f);
  }
}

std::string exact(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%a", v);
  return buf;
}

TEST(HandArranger, FramesSkippedWhileAGapClosesLeaveTheSlotsAndSlidesOfEveryFrame) {
  // Cards put into some positions close their gaps one slot a frame. Skipping frames, the
  // passes of the skipped ones are taken before the next frame that runs: each card ends in the
  // slot, at the spot of its slide and with the slide's end, that running every frame gives.
  for (const std::vector<int>& layout : {std::vector<int>{5}, {1, 3, 5}, {2, 4}, {0, 1, 5}}) {
    std::string seen[2];
    uint64_t frames[2] = {0, 0};
    for (int fast = 0; fast < 2; ++fast) {
      Board b;
      auto& arranger = *b.obj(names::handA).get<Deck_Arranger>();
      for (int pos : layout)
        b.put(CardRecipe{}, "A", *arranger.ref_To_Deck[static_cast<size_t>(pos)],
              "Card" + std::to_string(pos));
      b.frame();  // the cards' start steps and the first pass
      const uint64_t before = b.client->ctx().clock.frame();
      fast ? b.client->advanceFast(0.2) : b.client->advance(0.2);
      frames[fast] = b.client->ctx().clock.frame() - before;
      for (int pos = 0; pos < 6; ++pos) {
        ek::GameObject& slot = *arranger.ref_To_Deck[static_cast<size_t>(pos)];
        seen[fast] += std::to_string(pos) + ":";
        const ek::TweenManager& tweens = b.scene().tweens();
        for (auto& card : slot.children())
          seen[fast] += card->name + " at " + exact(card->position.x) + "," +
                        exact(card->position.y) +
                        (tweens.isTweening(*card)
                             ? " until tick " + std::to_string(std::lround(
                                                    tweens.firstEndOf(*card) * 60))
                             : " at rest") +
                        " ";
      }
    }
    const std::string what = "cards at " + std::to_string(layout.front()) + "... (" +
                             std::to_string(layout.size()) + ")";
    EXPECT_EQ(seen[1], seen[0]) << what;
    EXPECT_LT(frames[1], frames[0]) << what;
    EXPECT_LE(frames[1], 2u) << what << ": the gap needs no frames of its own";
  }
}

}  // namespace
