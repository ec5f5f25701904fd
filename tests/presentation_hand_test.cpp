// The hand arranger with real placements: placing the first card of a full hand moves the other
// five down one position each, in their order, and each slides into its new slot.
#include <gtest/gtest.h>

#include "presentation/Deck_Arranger.hpp"
#include "tests/rules_fixture.hpp"

namespace {

using rulestest::Board;
using rulestest::CardSpec;
using namespace emberkin;

TEST(HandArranger, PlacingTheFirstCardOfAFullHandMovesTheOtherFiveDownOne) {
  Board b;
  auto& arranger = *b.obj(names::handA).get<Deck_Arranger>();
  ASSERT_EQ(arranger.ref_To_Deck.size(), 6u);
  std::vector<ek::GameObject*> cards;
  for (int pos = 0; pos < 6; ++pos)
    cards.push_back(&b.put(CardSpec{}, "A", *arranger.ref_To_Deck[static_cast<size_t>(pos)],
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

}  // namespace
