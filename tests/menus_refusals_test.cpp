// Refused actions say why: dragging a locked card of the collection shows the level it unlocks
// at, and a page that no browser can open is reported on the information page.
#include <gtest/gtest.h>

#include "engine/device.hpp"
#include "tests/menus_fixture.hpp"

using menutest::guestStore;
using menutest::Menus;

TEST(Refusals, DraggingALockedCardSaysAtWhichLevelItUnlocks) {
  Menus m(3, guestStore());
  m.advance(1.2);
  m.press("PlayButton");
  m.press("BuildDeckButton", 1.5);
  EXPECT_FALSE(m.shown("BuilderNotice"));
  // The first page's locked card (its name carries a "zz" for every level it is away).
  std::string locked;
  for (auto& slot : m.obj("Page1").children())
    for (auto& card : slot->children())
      if (card->name.rfind("zz", 0) == 0) locked = card->name;
  ASSERT_FALSE(locked.empty());
  menutest::json r = m.cmd({{"cmd", "drag"}, {"from", locked}, {"to", "MyDeckSlots/0"}});
  ASSERT_TRUE(r.value("ok", false)) << r.dump();
  m.advance(0.2);
  ASSERT_TRUE(m.shown("BuilderNotice"));
  EXPECT_NE(m.label("BuilderNotice").find("unlocks at level 2"), std::string::npos)
      << m.label("BuilderNotice");
  EXPECT_EQ(m.label("DeckCount"), "0 / 12") << "the locked card stays out of the deck";
  m.advance(3.5);
  EXPECT_FALSE(m.shown("BuilderNotice")) << "the reason goes after a few seconds";
}

TEST(Refusals, APageNoProgramCanOpenIsReportedAsNotOpened) {
  ek::SystemDevice none("/nonexistent/emberkin-opener");
  EXPECT_FALSE(none.openUrl("https://example.org/"));
  ASSERT_EQ(none.refused.size(), 1u);
  EXPECT_TRUE(none.opened.empty());
  ek::SystemDevice noCommand("");
  EXPECT_FALSE(noCommand.openUrl("https://example.org/"));
  EXPECT_FALSE(ek::SystemDevice("true").openUrl("file:///etc/passwd")) << "refused addresses too";
}
