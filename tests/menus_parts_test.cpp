// The small parts of the menus: the layout by the screen's shape as a table, the tips and the
// loading dots, the reload shortcut, the no-deck cover, the builder's dialog sent left, the grid
// kept laid out, and the deck builder's hand-over to the play menu when the menu opened it.
#include <gtest/gtest.h>

#include "cards/cardStats.hpp"
#include "deckbuilding/DeckBuilder.hpp"
#include "deckbuilding/DropCardOntoMyDeck.hpp"
#include "deckbuilding/FlushDecks.hpp"
#include "deckbuilding/checkIfICanPlay.hpp"
#include "engine/tween.hpp"
#include "match/matchStatics.hpp"
#include "shell/MainMenuManager.hpp"
#include "shell/doPostReload.hpp"
#include "shell/loadingAnimators.hpp"
#include "shell/screenShapeLayout.hpp"
#include "tests/menus_fixture.hpp"

using menutest::guestStore;
using menutest::Menus;

namespace {

// One row of the table. The aspect is height over width, so 1280 by 800 gives 0.625. An empty
// optional means the result must hold no value there either, which is checked separately from the
// number itself.
struct ShapeCase {
  float aspect;
  float screens;
  std::optional<float> topBar;
  std::optional<float> settingsX;
  // Only whether a timer position is given is compared, not where it lies.
  bool timerMoves;
};

}  // namespace

class ScreenShape : public ::testing::TestWithParam<ShapeCase> {};

// Presence is compared first and the number only where the row names one, so a row with empty
// optionals still fails if the layout hands back a value it should not.
TEST_P(ScreenShape, TheFirstRowWhoseOpenBoundsHoldTheShapeApplies) {
  const ShapeCase c = GetParam();
  const emberkin::ScreenShape s = emberkin::screenShapeFor(c.aspect);
  EXPECT_FLOAT_EQ(s.screensScale, c.screens);
  EXPECT_EQ(s.topBarScale.has_value(), c.topBar.has_value());
  if (c.topBar) {
    EXPECT_FLOAT_EQ(*s.topBarScale, *c.topBar);
  }
  EXPECT_EQ(s.settingsPosition.has_value(), c.settingsX.has_value());
  if (c.settingsX) {
    EXPECT_FLOAT_EQ(s.settingsPosition->x, *c.settingsX);
  }
  EXPECT_EQ(s.timerPosition.has_value(), c.timerMoves);
}

// The set 0.85, 1.31, -533 is what a shape gets when no special row holds it, which is why 0.45,
// 0.49, 0.5625, 0.63 and 0.75 share it. The values just beside a special shape, such as 0.49 next
// to 0.50 and 0.63 next to 0.625, pin where its bounds end.
INSTANTIATE_TEST_SUITE_P(
    Rows, ScreenShape,
    ::testing::Values(ShapeCase{0.50f, 0.85f, 1.475f, -534.f, false},  // 2:1
                      ShapeCase{0.49f, 0.85f, 1.31f, -533.f, false},   // a bound is exclusive
                      ShapeCase{0.46f, 0.8f, std::nullopt, std::nullopt, false},
                      ShapeCase{0.45f, 0.85f, 1.31f, -533.f, false},
                      ShapeCase{0.625f, 0.85f, 1.18f, -536.3f, true},  // 16:10
                      ShapeCase{0.63f, 0.85f, 1.31f, -533.f, false},
                      ShapeCase{0.5625f, 0.85f, 1.31f, -533.f, false},  // 16:9
                      ShapeCase{0.75f, 0.85f, 1.31f, -533.f, false}));

// The scene is drawn for the 16:9 row, so other rows apply relative to it: scales as a ratio to
// that row's scale, positions as an offset from that row's position.
TEST(ScreenShapeLayout, A16By9ScreenKeepsTheDrawnLayoutAndA16By10OneMovesTheTopBar) {
  Menus wide(3, guestStore());
  const ek::Vec2 top = wide.obj("mTopHUD").position;
  EXPECT_FLOAT_EQ(wide.obj("mScreens").scale.x, 1.f);

  wide.ctx().device().screenSize = {1280, 800};  // 0.625
  wide.obj("NetworkManager").get<emberkin::ScreenShapeLayout>()->CheckScreenResolutions();
  // 1.18 / 1.31 is about 0.90 of the drawn size.
  EXPECT_FLOAT_EQ(wide.obj("mTopHUD").scale.x, 1.18f / 1.31f);
  EXPECT_FLOAT_EQ(wide.obj("mTopHUD").position.y, top.y);  // 350 in both rows
  // The two rows differ by -536.3 - (-533) = -3.3, and that shift is added to the drawn -534,
  // giving -537.3.
  EXPECT_FLOAT_EQ(wide.obj("mSettingsButton").position.x, -534.f - 3.3f);
  EXPECT_FLOAT_EQ(wide.obj("mSettingsButton").position.y, 10.f + 1.4f);
  EXPECT_FLOAT_EQ(wide.obj("mScreens").scale.x, 1.f);

  wide.ctx().device().screenSize = {1000, 470};  // 0.47
  wide.obj("NetworkManager").get<emberkin::ScreenShapeLayout>()->CheckScreenResolutions();
  // 0.47 falls in the same row as the table's 0.46, so the screens shrink to about 0.94 of their
  // drawn size.
  EXPECT_FLOAT_EQ(wide.obj("mScreens").scale.x, 0.8f / 0.85f);
}

TEST(Tips, ADrawnTipReplacesTheShownOneAndADrawOfTheShownTipDoesNothing) {
  Menus m(3, guestStore());
  m.obj("LoadingScreen").setActive(true);
  m.advance(0.1);
  auto& tips = *m.obj("Tips").get<emberkin::tipRandomizer>();
  // Collects zero-based indices, while the objects are named from Tip1 to Tip8; changeTo takes the
  // zero-based form as well.
  auto shownTips = [&] {
    std::vector<int> out;
    for (int i = 0; i < 8; ++i)
      if (m.obj("Tip" + std::to_string(i + 1)).activeSelf()) out.push_back(i);
    return out;
  };
  m.advance(2.5);  // the first draw at once: one tip, faded in
  // Has to stop the test on failure, because the next line reads the first element.
  ASSERT_EQ(shownTips().size(), 1u);
  const int first = shownTips()[0];
  EXPECT_NEAR(ek::alphaOf(m.obj("Tip" + std::to_string(first + 1))), 1.f, 1e-3);
  // From here the changes are driven one at a time, without the five-second draws.
  tips.stopAllSequences();
  // Adding 3 modulo 8 stays in range and can never give the same tip: 6 becomes 1, for example.
  const int other = (first + 3) % 8;
  tips.startSequence(tips.changeTo(other));
  m.advance(0.5);
  EXPECT_LT(ek::alphaOf(m.obj("Tip" + std::to_string(first + 1))), 1.f) << "fading out";
  m.advance(2.7);
  EXPECT_EQ(shownTips(), std::vector<int>{other});
  EXPECT_NEAR(ek::alphaOf(m.obj("Tip" + std::to_string(other + 1))), 1.f, 1e-3);
  // Half a second into a real change the old tip was already below full alpha, so full alpha at
  // the same moment here shows that no fade was started.
  tips.startSequence(tips.changeTo(other));
  m.advance(0.5);
  EXPECT_EQ(shownTips(), std::vector<int>{other});
  EXPECT_NEAR(ek::alphaOf(m.obj("Tip" + std::to_string(other + 1))), 1.f, 1e-3);
}

// The checks fall 0.05 s past each whole second, at 1.05, 2.05 and 4.05, when one fade has just
// ended and the next has barely begun. That is why the following dot may be slightly visible, and
// why the last check allows up to 0.1.
TEST(LoadingDots, FadeInOneASecondThenOutTogetherEveryFourSeconds) {
  Menus m(3, guestStore());
  m.obj("LoadingScreen").setActive(true);
  auto alpha = [&](int i) { return ek::alphaOf(m.obj("LoadingDot" + std::to_string(i))); };
  m.advance(1.05);
  EXPECT_NEAR(alpha(1), 1.f, 0.05f);
  EXPECT_LT(alpha(2), 0.2f);
  m.advance(1.0);
  EXPECT_NEAR(alpha(2), 1.f, 0.05f);
  EXPECT_LT(alpha(3), 0.2f);
  m.advance(2.0);
  for (int i = 1; i <= 3; ++i) EXPECT_LT(alpha(i), 0.1f) << "dot " << i << " faded out";
}

TEST(ReloadShortcut, ASetShortcutOpensThePlayMenuAtTheMenusStart) {
  Menus m(3, guestStore());
  m.advance(1.2);
  auto& menu = *m.obj("MenuControllers").get<emberkin::MainMenuManager>();
  EXPECT_TRUE(menu.isMainMenu);
  auto& reload = *m.obj("MenuControllers").get<emberkin::doPostReload>();
  // Sets the shortcut without reloading anything, so the menu's start has to be run by hand below
  // to act on it.
  reload.doLaunch();
  EXPECT_TRUE(reload.isNotFirstLaunch);
  menu.start();  // the menu's start step, as after a reload that kept the shortcut
  m.advance(1.2);
  EXPECT_FALSE(menu.isMainMenu);
  EXPECT_TRUE(m.shown("PlayModePanel"));
  bool logged = false;
  for (auto& l : m.ctx().log.all()) logged |= l.text == "You wrote it?";
  EXPECT_TRUE(logged);
}

TEST(NoDeckCover, HidesItselfOnceADeckIsStoredAndTheClearShowsItAgain) {
  Menus m(3, guestStore());
  m.advance(1.2);
  m.press("PlayButton");
  ASSERT_TRUE(m.shown("NoDeckCover"));
  // The preference is written directly, with no call to the cover, so the cover has to notice the
  // deck by itself within the next frames.
  m.prefs().setString("MyDeck", "a deck");
  m.advance(0.1);
  EXPECT_FALSE(m.shown("NoDeckCover"));
  // Checks the cover's own flag: being not shown could also come from a hidden parent.
  EXPECT_FALSE(m.obj("NoDeckCover").activeSelf());
  m.obj("ClearDeck").get<emberkin::FlushDecks>()->flushDeck();
  m.advance(0.1);
  EXPECT_TRUE(m.obj("NoDeckCover").activeSelf());
  EXPECT_EQ(m.prefs().getString("MyDeck"), "");
}

TEST(DeckBuilder, SendDialogLeftMovesTheAcceptControlsParentToTheLeftPointInASecond) {
  Menus m(3, guestStore());
  auto& builder = *m.obj("AcceptDeck").get<emberkin::DeckBuilder>();
  ek::GameObject& dialog = *m.obj("AcceptDeck").parent();
  // A known start away from the target, so that the halfway check can tell that the dialog has
  // left it.
  dialog.position = {500, 0};
  builder.sendDialogLeft();
  m.advance(0.5);
  EXPECT_NE(dialog.position.x, 500.f);
  m.advance(0.6);
  // 1.1 s have passed by now, so the move is over and must have landed on the point exactly.
  EXPECT_FLOAT_EQ(dialog.position.x, m.obj("DeckLeftPoint").position.x);
  EXPECT_FLOAT_EQ(dialog.position.y, m.obj("DeckLeftPoint").position.y);
}

// A child's place follows from its index among the active children: column is index % columns, row
// is index / columns, each times the cell size. With two columns of 10 by 20, index 3 lies at (10,
// 20).
TEST(UpdateGrid, ChildrenCloseUpEveryFrame) {
  Menus m(3, guestStore());
  ek::GameObject& grid = m.scene().create("Grid");
  auto& g = grid.add<emberkin::updateGrid>();
  g.columns = 2;
  g.cell = {10, 20};
  for (int i = 0; i < 5; ++i) grid.addChild("C" + std::to_string(i));
  m.advance(1.0 / 60);
  EXPECT_EQ(grid.child(3).position.x, 10.f);
  EXPECT_EQ(grid.child(3).position.y, 20.f);
  // The active order becomes 0, 2, 3, 4, so child 2 takes index 1 at (10, 0) and child 4 takes
  // index 3 at (10, 20).
  grid.child(1).setActive(false);
  m.advance(1.0 / 60);
  EXPECT_EQ(grid.child(2).position.x, 10.f) << "the hidden child's cell is taken";
  EXPECT_EQ(grid.child(2).position.y, 0.f);
  EXPECT_EQ(grid.child(4).position.x, 10.f);
  EXPECT_EQ(grid.child(4).position.y, 20.f);
}

// The builder opened from the menu: the back control and the accept both lead to the play menu,
// and the accepted deck is the preview's.
TEST(MenuDeckBuilder, TheBuilderLeadsBackToThePlayMenuAndItsAcceptedDeckIsPreviewed) {
  Menus m(3, guestStore());
  m.advance(1.2);
  m.press("PlayButton");
  m.press("BuildDeckButton");
  auto& menu = *m.obj("MenuControllers").get<emberkin::MainMenuManager>();
  ASSERT_TRUE(menu.isBuildDeckOpen);
  ASSERT_TRUE(m.shown("DeckBuilderScreen"));
  EXPECT_FALSE(m.shown("MenuBackButton"));
  m.press("DeckBuilderBack");
  EXPECT_FALSE(menu.isBuildDeckOpen);
  EXPECT_FALSE(m.shown("DeckBuilderScreen"));
  EXPECT_TRUE(m.shown("PlayModePanel"));

  // Twelve cards by drags (a card its class limit refuses goes back), then accept.
  m.press("BuildDeckButton");
  // Counts living cards only, as a destroyed one can still be listed among its slot's children.
  auto filledSlots = [&] {
    int n = 0;
    for (auto& d : m.obj("MyDeckSlots").children())
      for (auto& c : d->children()) n += !c->destroyed();
    return n;
  };
  // Each page of cards with the button that brings it up.
  const std::pair<const char*, const char*> pages[] = {{"Page1", "Mana1"}, {"Page2", "Mana2"},
                                                       {"Page3", "Mana3"}, {"Page4", "Mana4"},
                                                       {"Page5", "Mana5"}, {"PageOther", "Mana6+"}};
  for (auto [page, button] : pages) {
    // A refused drag adds no card but still uses up a try, so the limit of six moves on to the
    // next page instead of repeating the same refusal forever.
    for (int tries = 0; tries < 6 && filledSlots() < 12; ++tries) {
      m.tap(button, 0.3);
      std::string from;
      for (auto& slot : m.obj(page).children())
        for (auto& c : slot->children())
          if (from.empty() && !c->destroyed() && c->get<emberkin::DropCardOntoMyDeck>())
            from = c->path();
      // No draggable card is left on this page.
      if (from.empty()) break;
      std::string to;
      // The first slot without children takes the card.
      for (auto& d : m.obj("MyDeckSlots").children())
        if (to.empty() && d->childCount() == 0) to = d->path();
      m.cmd({{"cmd", "drag"}, {"from", from}, {"to", to}});
      m.advance(0.3);
    }
  }
  m.advance(0.5);
  ASSERT_EQ(filledSlots(), 12);
  m.press("AcceptDeck", 1.5);
  EXPECT_FALSE(m.prefs().getString("MyDeck").empty());
  EXPECT_FALSE(menu.isBuildDeckOpen);
  EXPECT_FALSE(m.shown("DeckBuilderScreen")) << "the menu's play menu, not the builder's panel";
  EXPECT_TRUE(m.shown("PlayModePanel"));
  EXPECT_FALSE(m.shown("MenuNoDeckNotice"));
  int previewed = 0;
  // The comparison and the destroyed check join into one 0 or 1 per slot, so a slot counts once at
  // most.
  for (auto& s : m.obj("MenuDeckPreview").childNamed("PreviewSlots")->children())
    previewed += s->childCount() > 0 && !s->child(0).destroyed();
  EXPECT_EQ(previewed, 12);
}

// Leaving a match shows the house interstitial in the scene the player lands in; the tutorial's
// end shows none.
TEST(MatchRestartAd, TheInterstitialOfALeftMatchIsShownAfterTheReloadAndNeverAfterTheTutorial) {
  // Each pass builds its own Menus, so the count of interstitials starts afresh.
  for (bool tutorial : {false, true}) {
    Menus m(3, guestStore());
    m.advance(1.2);
    m.press("PlayButton");
    m.press("ModeBots", 0.3);
    // Without a stored deck the search asks for one, which brings up the RandomDeckBot button
    // pressed below.
    m.prefs().setString("MyDeck", "");
    m.press("FindMatchButton", 0.3);
    m.press("RandomDeckBot", 0.3);
    ASSERT_TRUE(m.waitForMatch());
    // An ordinary bot match is marked as the tutorial once it runs, which spares playing the real
    // one; the mark must be set before the match is left.
    m.ctx().statics<emberkin::NetworkManager1Statics>().isTutorialMatch = tutorial;
    m.back();
    m.press("QuitConfirm", 0.3);
    EXPECT_TRUE(m.shown("PlayButton")) << "back on the menu of a new scene";
    EXPECT_EQ(m.shown("AdInterstitial"), !tutorial) << tutorial;
    EXPECT_EQ(m.ctx().ads().interstitialsShown, tutorial ? 0 : 1);
    m.advance(5.5);
    EXPECT_FALSE(m.shown("AdInterstitial")) << "it closes by itself";
  }
}
