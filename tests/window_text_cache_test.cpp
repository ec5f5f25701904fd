// The caches behind the renderer: a board that does not change costs no font or picture work
// from frame to frame, and a changed text costs exactly one new rasterisation.
#include <gtest/gtest.h>

#include "apps/window/look_sampler.hpp"
#include "engine/scene.hpp"
#include "tests/window_fixture.hpp"

namespace {

using windowtest::Screen;

TEST(WindowTextCache, TheSameLabelsDrawnForAHundredFramesAreRasterisedOnce) {
  emberkin::LookSampler board;
  Screen screen([&](ek::Scene& s) { board = emberkin::buildLookSampler(s); });
  screen.frame();
  auto& texts = screen.window->sceneRenderer().texts();
  auto& pictures = screen.window->sceneRenderer().pictures();
  ASSERT_TRUE(texts.fontsLoaded());
  const size_t textsAfterFirst = texts.size();
  const uint64_t rasterisedAfterFirst = texts.rasterised();
  const uint64_t paintsAfterFirst = pictures.paints();
  EXPECT_GT(textsAfterFirst, 20u);
  for (int i = 0; i < 100; ++i) screen.frame();
  EXPECT_EQ(texts.size(), textsAfterFirst);
  EXPECT_EQ(texts.rasterised(), rasterisedAfterFirst);
  EXPECT_EQ(pictures.paints(), paintsAfterFirst);
  EXPECT_GT(screen.window->sceneRenderer().lastStats().labels, 100);
}

TEST(WindowTextCache, AChangedTextIsRasterisedOnceAndAColourChangeCostsNothing) {
  emberkin::LookSampler board;
  Screen screen([&](ek::Scene& s) { board = emberkin::buildLookSampler(s); });
  screen.frame();
  auto& texts = screen.window->sceneRenderer().texts();
  const uint64_t before = texts.rasterised();
  ek::GameObject* label = board.labels.front();
  label->label->text = "A text never drawn before";
  for (int i = 0; i < 10; ++i) screen.frame();
  EXPECT_EQ(texts.rasterised(), before + 1);
  // Colour and alpha are tints of the cached texture, as fades and highlights are.
  label->label->color = ek::Color::rgb(0x3aff5a, 0.5f);
  for (int i = 0; i < 10; ++i) screen.frame();
  EXPECT_EQ(texts.rasterised(), before + 1);
}

TEST(WindowTextCache, ScalingTweensReuseAFewPaintedSizes) {
  emberkin::LookSampler board;
  Screen screen([&](ek::Scene& s) { board = emberkin::buildLookSampler(s); });
  screen.frame();
  auto& pictures = screen.window->sceneRenderer().pictures();
  auto& texts = screen.window->sceneRenderer().texts();
  const uint64_t paints = pictures.paints(), rasterised = texts.rasterised();
  // A card zooming from 1 to 2 over 60 frames, as the zoom view does.
  ek::GameObject* card = board.cards.back();
  screen.scene().tweens().scaleTo(*card, {2, 2}, 1.f, {.ease = ek::Ease::Linear});
  for (int i = 0; i < 60; ++i) screen.frame();
  const size_t partsOfACard = 12;
  EXPECT_LT(pictures.paints() - paints, partsOfACard * 20);
  EXPECT_LT(texts.rasterised() - rasterised, 6u * 8);
}

}  // namespace
