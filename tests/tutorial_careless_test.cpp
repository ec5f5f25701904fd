// A new player who does not follow the tutorial's script: taps that come too early or from
// another screen must not take the guided match off its rails.
#include <gtest/gtest.h>

#include "tests/menus_fixture.hpp"

namespace {

using menutest::json;
using menutest::Menus;

// Starts the guided match from the offer and waits for its first dialog.
void startTutorial(Menus& m) {
  ASSERT_TRUE(m.shown("tutorialScreen"));
  m.press("StartTutorialButton");
  ASSERT_TRUE(m.until([&] { return m.shown("dialog1NextButton"); }));
}

std::vector<std::string> errorsLogged(Menus& m) {
  std::vector<std::string> out;
  const json log = m.cmd({{"cmd", "log"}});  // kept: the loop below walks inside it
  for (auto& l : log["lines"])
    if (l["level"] == "error") out.push_back(l["text"]);
  return out;
}

TEST(TutorialCareless, TheTurnCannotEndWhileTheOpeningDialogsTalk) {
  Menus m(5);
  startTutorial(m);
  m.press("dialog1NextButton", 4.0);
  // The board's clock and end-turn control are on now, before any card is dealt.
  ASSERT_TRUE(m.shown("EndTurnButton"));
  ASSERT_EQ(m.state().value("round", 0), 1);
  m.tap("EndTurnButton", 6.0);
  EXPECT_EQ(m.state().value("round", 0), 1) << "the turn ended before the hand was dealt";
  const auto errors = errorsLogged(m);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
