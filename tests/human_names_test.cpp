// Names in a human match: both players' banners carry both names once the match is on, and the
// versus screen shows the two names and levels while the board is set up.
#include <gtest/gtest.h>

#include "tests/human_match_fixture.hpp"

using namespace humantest;

namespace {

std::string textOf(ek::Client& c, const char* banner) {
  ek::GameObject* b = c.scene().findIncludingInactive(banner);
  if (!b) return "<no " + std::string(banner) + ">";
  ek::GameObject* name = b->childNamed("Name");
  return name && name->label ? name->label->text : "<no name>";
}

bool bannerShown(ek::Client& c, const char* banner) {
  ek::GameObject* b = c.scene().findIncludingInactive(banner);
  return b && b->activeInHierarchy() && b->sprite && b->sprite->enabled;
}

}  // namespace

TEST(HumanNames, BothBannersCarryBothNames) {
  Pair p(11);
  p.meet(false);
  bool versusSeen = false;
  double versusSeconds = 0;
  std::string versusA;
  for (double t = 0; t < 8; t += Pair::kStep) {
    p.frame();
    ek::GameObject* vs = p.a->scene().findIncludingInactive("VersusScreen");
    if (vs && vs->activeInHierarchy()) {
      versusSeen = true;
      versusSeconds += Pair::kStep;
      if (ek::GameObject* n = vs->childNamed("enemyName"); n && n->label && !n->label->text.empty())
        versusA = n->label->text;
      // Shown with the loading screen: it must lie over it to be seen at all.
      ek::GameObject* loading = p.a->scene().findIncludingInactive("LoadingScreen");
      if (loading && loading->activeInHierarchy())
        for (const char* part : {"VersusVeil", "enemyName", "myName", "myLevel"})
          EXPECT_GT(vs->childNamed(part)->sprite ? vs->childNamed(part)->sprite->depth
                                                 : vs->childNamed(part)->label->depth,
                    loading->sprite->depth)
              << part;
    }
  }
  EXPECT_TRUE(versusSeen) << "the versus screen shows while the match is set up";
  EXPECT_EQ(versusA, "Bob");
  EXPECT_GE(versusSeconds, 1.5) << "long enough to read the two names";
  for (auto [client, own, other] : {std::tuple{p.a.get(), "Ann", "Bob"}, std::tuple{p.b.get(), "Bob", "Ann"}}) {
    SCOPED_TRACE(own);
    EXPECT_TRUE(bannerShown(*client, "MyPlayerBanner"));
    EXPECT_TRUE(bannerShown(*client, "EnemyPlayerBanner"));
    EXPECT_EQ(textOf(*client, "MyPlayerBanner"), own);
    EXPECT_EQ(textOf(*client, "EnemyPlayerBanner"), other);
  }
}
