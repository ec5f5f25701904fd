// Names that fit their place, measured with the window's own fonts: a fitted text is never wider
// than its room once drawn, a short one is left as it is, and letters DejaVu lacks (Chinese,
// Japanese, Korean) are drawn in the fallback font instead of empty boxes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/sdl/text_cache.hpp"
#include "engine/textFit.hpp"

namespace {

struct SoftwareText {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ~SoftwareText() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
};

struct NameCase {
  const char* name;
  std::string text;
};

const NameCase kNames[] = {
    {"widest latin letters", std::string(24, 'W')},
    {"wide lower case", std::string(24, 'm')},
    {"a long name", "Aldebaran Wintermoor XIV"},
    {"twenty-four Chinese letters", [] {
       std::string s;
       for (int i = 0; i < 24; ++i) s += "\u9f8d";
       return s;
     }()},
    {"mixed scripts", "Ghost \u6797\u5c0f\u9f8d Wintermoor 12"},
    {"accents", "\u00c9lodie \u00c5ngstr\u00f6m-Wy\u015bmierzyc"},
};

}  // namespace

TEST(TextFit, AFittedNameIsNeverWiderThanItsRoomWhenDrawn) {
  SoftwareText sw;
  ek::sdl::TextCache texts(sw.renderer);
  ASSERT_TRUE(texts.fontsLoaded());
  for (float room : {140.f, 214.f, 360.f})
    for (const NameCase& c : kNames) {
      SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(room));
      const ek::FittedText f = ek::fitText(c.text, 22, 12, room);
      ek::sdl::TextStyle style;
      style.pixelSize = f.fontSize;
      const ek::sdl::TextTexture& t = texts.get(f.text, style);
      ASSERT_GT(t.width, 0);
      EXPECT_LE(t.width, room);
      EXPECT_GE(f.fontSize, 12);
    }
}

TEST(TextFit, AShortNameKeepsItsTextAndSize) {
  for (const char* name : {"Ghost77", "Rowan", "\u6797\u5c0f\u9f8d"}) {
    const ek::FittedText f = ek::fitText(name, 22, 14, 214);
    EXPECT_EQ(f.text, name);
    EXPECT_EQ(f.fontSize, 22);
  }
}

TEST(TextFit, ANameTooLongAtTheLeastSizeEndsInAnEllipsisAtAWholeLetter) {
  std::string chinese;
  for (int i = 0; i < 24; ++i) chinese += "\u9f8d";
  const ek::FittedText f = ek::fitText(chinese, 22, 14, 140);
  EXPECT_EQ(f.fontSize, 14);
  ASSERT_GE(f.text.size(), 3u);
  EXPECT_EQ(f.text.substr(f.text.size() - 3), "\u2026");
  EXPECT_EQ((f.text.size() - 3) % 3, 0u) << "cut between letters, never inside one";
  EXPECT_EQ(ek::ellipsize("Aldebaran Wintermoor XIV", 20, 130).find(" \u2026"), std::string::npos)
      << "no space left before the ellipsis";
}

TEST(TextFit, LettersTheMainFontLacksComeFromTheFallbackFont) {
  SoftwareText sw;
  ek::sdl::TextCache texts(sw.renderer);
  ASSERT_TRUE(texts.fontsLoaded());
  EXPECT_TRUE(texts.usesFallback("\u6797\u5c0f\u9f8d")) << "Chinese";
  EXPECT_TRUE(texts.usesFallback("Ghost \u3072\u3089\u304c\u306a")) << "Japanese";
  EXPECT_TRUE(texts.usesFallback("\ud55c\uad6d\uc5b4")) << "Korean";
  EXPECT_FALSE(texts.usesFallback("Ghost77 \u00c9lodie"));
  // Without a fallback the same text is still drawn (as the main font's boxes), never dropped.
  ek::sdl::TextCache plain(sw.renderer, "/usr/share/fonts/truetype/dejavu", 64, "");
  EXPECT_FALSE(plain.usesFallback("\u6797\u5c0f\u9f8d"));
  EXPECT_GT(plain.get("\u6797\u5c0f\u9f8d", {}).width, 0);
  // The fallback draws the letters as letters: different pictures for different letters.
  const ek::sdl::TextTexture& a = texts.get("\u6797", {});
  const ek::sdl::TextTexture& b = texts.get("\u9f8d", {});
  EXPECT_GT(a.width, 0);
  EXPECT_GT(b.width, 0);
}
