// The renderer on the dummy video driver: what a scene's sprites, labels and texture views put
// on the screen, in which order, and what a screenshot holds.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/scene.hpp"
#include "tests/window_fixture.hpp"

namespace {

using windowtest::Png;
using windowtest::Screen;

ek::GameObject& box(ek::Scene& s, const std::string& name, ek::Vec2 pos, ek::Vec2 size, ek::Color c,
                    int depth, ek::GameObject* parent = nullptr) {
  ek::GameObject& o = s.create(name, parent);
  o.position = pos;
  o.sprite.emplace();
  o.sprite->picture = "white";
  o.sprite->size = size;
  o.sprite->color = c;
  o.sprite->depth = depth;
  return o;
}

std::string shot(Screen& screen, const std::string& name) {
  const std::string path = windowtest::tempFile(name);
  std::string error;
  EXPECT_TRUE(screen.window->screenshot(screen.scene(), path, error)) << error;
  return path;
}

// A small PNG made in memory, as a downloaded profile picture would arrive.
std::string pngBytes(uint32_t argb, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, argb);
  std::string buf(1 << 16, '\0');
  SDL_RWops* rw = SDL_RWFromMem(buf.data(), static_cast<int>(buf.size()));
  IMG_SavePNG_RW(s, rw, 0);
  const auto size = SDL_RWtell(rw);
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  buf.resize(static_cast<size_t>(size));
  return buf;
}

TEST(WindowRender, ScreenshotShowsSpritesLabelsAndTexturesWhereTheyAre) {
  Screen screen([](ek::Scene& s) {
    box(s, "Red", {200, 150}, {100, 60}, ek::Color::rgb(0xff0000), 1);
    ek::GameObject& text = s.create("Text");
    text.position = {640, 400};
    text.label = ek::Label{"EMBERKIN", ek::colors::white, 2, 48};
    ek::GameObject& pic = s.create("Picture");
    pic.position = {1000, 600};
    pic.texture = ek::TextureView{"avatar", pngBytes(0xff00ff00, 8, 8), {80, 80}, 3};
  });
  screen.frame();
  const std::string path = shot(screen, "basic.png");
  ASSERT_TRUE(std::filesystem::exists(path));
  Png png(path);
  ASSERT_TRUE(png.ok());
  EXPECT_EQ(png.width(), 1280);
  EXPECT_EQ(png.height(), 720);
  EXPECT_GT(png.red(200, 150), 240);  // the sprite
  EXPECT_LT(png.green(200, 150), 20);
  EXPECT_LT(png.red(200 + 60, 150), 10);  // just outside it: the clear colour
  EXPECT_GT(png.green(1000, 600), 240);   // the decoded texture view
  EXPECT_LT(png.red(1000, 600), 20);
  // The label's letters are white somewhere in its row.
  int bright = 0;
  for (int x = 500; x < 780; ++x) bright += png.red(x, 400) > 200 && png.green(x, 400) > 200;
  EXPECT_GT(bright, 10);
}

struct OrderCase {
  const char* what;
  int firstDepth, secondDepth;
  bool firstOnTop;
};

class WindowDrawOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(WindowDrawOrder, HigherDepthIsDrawnOverAndTiesGoToTreeOrder) {
  const OrderCase c = GetParam();
  Screen screen([&](ek::Scene& s) {
    box(s, "First", {300, 300}, {100, 100}, ek::Color::rgb(0xff0000), c.firstDepth);
    box(s, "Second", {300, 300}, {100, 100}, ek::Color::rgb(0x0000ff), c.secondDepth);
  });
  screen.frame();
  Png png(shot(screen, std::string("order-") + c.what + ".png"));
  ASSERT_TRUE(png.ok());
  if (c.firstOnTop) {
    EXPECT_GT(png.red(300, 300), 240) << c.what;
  } else {
    EXPECT_GT(png.blue(300, 300), 240) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowDrawOrder,
                         ::testing::Values(OrderCase{"second-higher", 1, 2, false},
                                           OrderCase{"first-higher", 5, 2, true},
                                           OrderCase{"tie", 3, 3, false},
                                           OrderCase{"negative", -1, -2, true}));

TEST(WindowRender, HiddenInactiveTransparentAndPartlyFilledSpritesAsTheyShould) {
  ek::GameObject *hidden = nullptr, *inactive = nullptr, *half = nullptr, *faint = nullptr,
                 *child = nullptr;
  Screen screen([&](ek::Scene& s) {
    hidden = &box(s, "Hidden", {100, 100}, {80, 80}, ek::Color::rgb(0xff0000), 1);
    hidden->sprite->enabled = false;
    ek::GameObject& parent = s.create("Parent");
    parent.position = {400, 100};
    child = &box(s, "Child", {0, 0}, {80, 80}, ek::Color::rgb(0xff0000), 1, &parent);
    inactive = &parent;
    inactive->setActive(false);
    half = &box(s, "Bar", {700, 100}, {200, 40}, ek::Color::rgb(0x00ff00), 1);
    half->sprite->fill = 0.5f;
    faint = &box(s, "Faint", {1000, 100}, {80, 80}, ek::Color{1, 1, 1, 0.5f}, 1);
  });
  screen.frame();
  Png png(shot(screen, "states.png"));
  ASSERT_TRUE(png.ok());
  EXPECT_LT(png.red(100, 100), 10);          // disabled sprite
  EXPECT_LT(png.red(400, 100), 10);          // child of an inactive parent
  EXPECT_GT(png.green(650, 100), 240);       // the left half of the bar
  EXPECT_LT(png.green(750, 100), 10);        // its right half is not drawn
  EXPECT_NEAR(png.red(1000, 100), 128, 12);  // half-transparent white over black
  // Tween-like changes show on the next frame: the bar fills and the parent comes back.
  half->sprite->fill = 1.f;
  inactive->setActive(true);
  child->position = {20, 0};
  screen.frame();
  Png after(shot(screen, "states-after.png"));
  EXPECT_GT(after.green(750, 100), 240);
  EXPECT_GT(after.red(420, 100), 240);
}

TEST(WindowRender, ScaleAndRotationComeFromTheParents) {
  Screen screen([](ek::Scene& s) {
    ek::GameObject& parent = s.create("Parent");
    parent.position = {640, 360};
    parent.scale = {2, 2};
    parent.rotation = 90;
    // 100 to the right of the parent, scaled by 2 and turned a quarter: 200 below it.
    box(s, "Arm", {100, 0}, {20, 10}, ek::Color::rgb(0xffff00), 1, &parent);
  });
  screen.frame();
  Png png(shot(screen, "transform.png"));
  ASSERT_TRUE(png.ok());
  EXPECT_GT(png.red(640, 560), 240);
  EXPECT_GT(png.green(640, 560), 240);
  // Rotated, the 40x20 sprite is 20 wide and 40 tall.
  EXPECT_GT(png.red(640, 560 + 15), 240);
  EXPECT_LT(png.red(640 + 18, 560), 10);
}

TEST(WindowRender, LetterboxedWindowKeepsTheLogicalLayout) {
  Screen screen([](ek::Scene& s) {
    box(s, "Corner", {40, 40}, {40, 40}, ek::Color::rgb(0xff0000), 1);
  });
  // A wider window: the 1280x720 area is centred with bars left and right.
  SDL_SetWindowSize(screen.window->sdlWindow(), 1600, 720);
  screen.frame();
  Png png(shot(screen, "letterbox.png"));
  ASSERT_TRUE(png.ok());
  ASSERT_EQ(png.width(), 1600);
  EXPECT_LT(png.red(40, 40), 10);         // inside the left bar
  EXPECT_GT(png.red(160 + 40, 40), 240);  // the sprite, shifted by the bar
}

TEST(WindowRender, ScreenshotToAnUnwritablePlaceIsAnErrorNotACrash) {
  Screen screen([](ek::Scene& s) {
    box(s, "Red", {200, 150}, {100, 60}, ek::Color::rgb(0xff0000), 1);
  });
  screen.frame();
  std::string error;
  EXPECT_FALSE(screen.window->screenshot(screen.scene(), "/nonexistent-dir/shot.png", error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(screen.window->screenshot(screen.scene(), "", error));
}

TEST(WindowRender, BadTextureBytesDrawAPlaceholderAndAreDecodedOnce) {
  Screen screen([](ek::Scene& s) {
    ek::GameObject& pic = s.create("Picture");
    pic.position = {300, 300};
    pic.texture = ek::TextureView{"avatar", "not a picture at all", {80, 80}, 3};
  });
  for (int i = 0; i < 5; ++i) screen.frame();
  EXPECT_EQ(screen.window->sceneRenderer().textureViews().size(), 1u);
  Png png(shot(screen, "badtexture.png"));
  EXPECT_GT(png.red(300, 300), 20);  // the grey placeholder
}

}  // namespace
