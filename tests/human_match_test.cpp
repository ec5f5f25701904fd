// Human matches of two clients in one process over the in-memory relay: matchmaking, a whole
// match played by two autopilots with both boards compared after every move, and the end.
#include <gtest/gtest.h>

#include "tests/human_match_fixture.hpp"

namespace {

using namespace humantest;

TEST(HumanMatch, TwoAutopilotsPlayAWholeMatchOnBoardsThatAgree) {
  Pair p(11);
  p.meet();
  const std::string apart = playComparing(p, 1800);
  EXPECT_EQ(apart, "");
  ASSERT_TRUE(p.ended()) << "no god died within the limit";
  EXPECT_TRUE(logHas(p.a->ctx(), "Synced"));
  EXPECT_TRUE(logHas(p.b->ctx(), "Synced"));
  EXPECT_FALSE(logHas(p.a->ctx(), "Didnt sync"));
  EXPECT_FALSE(logHas(p.b->ctx(), "Didnt sync"));
  for (auto* c : {p.a.get(), p.b.get()})
    for (auto& l : c->ctx().log.all())
      EXPECT_NE(l.level, ek::LogLevel::Error) << l.text;
}

}  // namespace
