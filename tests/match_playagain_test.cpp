// "Play again" on the result of a bot match, pressed as a finger does after a real match the
// autopilot played: a new match is dealt on the same board with nothing of the set-up left in
// view, and a match that cannot be dealt is never started.
#include <gtest/gtest.h>

#include <functional>

#include "tests/match_fixture.hpp"

using namespace matchtest;

namespace {

// A bot match played by the autopilot until its result screen is shown.
struct PlayedMatch : Match {
  explicit PlayedMatch(uint64_t seed) : Match(seed) {
    Options o;
    o.quickMatch = "bot";
    o.autopilot = "A";
    applyStartOptions(*client, o);
    ek::GameObject& result = obj("SinglePlayerEndScreen");
    for (int step = 0; step < 2400 && !result.activeInHierarchy(); ++step) advance(0.25);
    advance(3.0);  // the result's controls have faded in
  }
  /// A finger's press and release on the object, a frame each.
  void tap(std::string_view name) {
    ek::PointerInput& in = scene().input();
    const ek::Vec2 at = obj(name).worldPosition();
    in.down(at, 0);
    advance(1.0 / 60);
    in.up(at);
    advance(1.0 / 60);
  }
  std::vector<std::string> errors() {
    std::vector<std::string> out;
    for (auto& l : ctx().log.all())
      if (l.level == ek::LogLevel::Error) out.push_back(l.text);
    return out;
  }
};

// Every label a player can see whose text begins with `prefix`.
std::vector<std::string> labelsInView(ek::Scene& scene, std::string_view prefix) {
  std::vector<std::string> out;
  std::function<void(ek::GameObject&)> walk = [&](ek::GameObject& o) {
    if (!o.activeInHierarchy()) return;
    if (o.label && o.label->text.str().rfind(prefix, 0) == 0)
      out.push_back(o.name + ": " + o.label->text);
    for (auto& c : o.children()) walk(*c);
  };
  walk(scene.root());
  return out;
}

}  // namespace

TEST(PlayAgain, TheNewMatchIsDealtWithNoVersusLabelsLeftOnTheBoard) {
  PlayedMatch m(5);
  ASSERT_TRUE(m.clock().gameEnded) << "the autopilot's match came to an end";
  m.tap("PlayAgainButton");
  m.advance(12.0);
  EXPECT_FALSE(m.clock().gameEnded);
  EXPECT_GE(m.st().roundNum, 1);
  EXPECT_GE(m.handCount(names::handRemoteA), 3) << "the bot was dealt a new hand";
  EXPECT_EQ(labelsInView(m.scene(), "Level "), std::vector<std::string>{})
      << "the versus picture's labels went with the set-up";
  EXPECT_EQ(m.errors(), std::vector<std::string>{});
}

TEST(PlayAgain, AMatchThatCannotBeDealtNeverStartsAndTheResultStays) {
  const std::vector<std::string> lines = splitLines(twelveCardDeck());
  struct Case {
    std::string what, deck;
  } cases[] = {
      {"no deck", ""},
      {"eleven cards", joinLines(std::vector<std::string>(lines.begin(), lines.begin() + 11))},
      {"not a deck", "not a deck at all"},
  };
  for (const auto& c : cases) {
    PlayedMatch m(5);
    ASSERT_TRUE(m.clock().gameEnded) << c.what;
    m.ctx().prefs().setString("MyDeck", c.deck);
    const auto stored = m.ctx().prefs().entries();
    const int round = m.st().roundNum;
    const double timer = m.clock().timer();
    const size_t errorsBefore = m.errors().size();
    m.tap("PlayAgainButton");
    m.advance(30.0);
    EXPECT_TRUE(m.obj("SinglePlayerEndScreen").activeInHierarchy())
        << c.what << ": the result screen stays";
    EXPECT_TRUE(m.clock().gameEnded) << c.what;
    EXPECT_EQ(m.st().roundNum, round) << c.what << ": no turn passes";
    EXPECT_EQ(m.clock().timer(), timer) << c.what << ": the clock does not tick";
    EXPECT_EQ(m.ctx().prefs().entries(), stored) << c.what << ": nothing stored changes";
    const auto errors = m.errors();
    ASSERT_EQ(errors.size(), errorsBefore + 1) << c.what << ": " << testing::PrintToString(errors);
    EXPECT_NE(errors.back().find("RestartSinglePlayer: no new bot match"), std::string::npos)
        << errors.back();
  }
}
