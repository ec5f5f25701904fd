// Numbers read from labels: a card's stats, mana and health are kept as label text, so a
// reading must take exactly the decimal integers an int32_t holds and refuse anything else.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "match/boardHelpers.hpp"

namespace {

using emberkin::labelNumber;

// The limits are tried on both sides: 2147483647 is read and 2147483648 refused, and likewise at
// the negative end. Leading zeros are accepted, but a plus sign, a space or a trailing letter is
// not, so the whole text must be the number.
TEST(LabelNumber, ReadsTheDecimalIntegersOfAnInt32AndRefusesTheRest) {
  struct Case {
    const char* text;
    std::optional<int32_t> want;  // nullopt: refused
  };
  const Case cases[] = {
      {"0", 0},
      {"7", 7},
      {"12", 12},
      {"-3", -3},
      {"-0", 0},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1a", std::nullopt},
      {"--1", std::nullopt},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) {
    ek::GameObject label("Health");
    label.label.emplace();
    label.label->text = c.text;
    if (c.want) {
      EXPECT_EQ(labelNumber(label), *c.want) << "'" << c.text << "'";
    } else {
      // Written out instead of using EXPECT_THROW because the message is checked too: it has to
      // name the object whose label could not be read.
      try {
        labelNumber(label);
        ADD_FAILURE() << "'" << c.text << "' was read as a number";
      } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("'Health'"), std::string::npos) << e.what();
      }
    }
  }
}

TEST(LabelNumber, ReadsTheLabelOfTheFirstChildThatCarriesOne) {
  ek::GameObject holder("Holder");
  // This child has no label and comes first, so the search must pass over it to reach "Text".
  auto& plain = holder.addChild("Plain");
  (void)plain;
  auto& text = holder.addChild("Text");
  text.label.emplace();
  text.label->text = "42";
  EXPECT_EQ(&emberkin::labelObjectOf(holder), &text);
  EXPECT_EQ(labelNumber(holder), 42);
  // With no label on the object or below it, the lookup throws instead of returning something
  // empty.
  ek::GameObject bare("Bare");
  EXPECT_THROW(emberkin::labelObjectOf(bare), ek::MissingObject);
}

}  // namespace

// A label written as a number keeps it: it reads back without its text, shows the same text a
// written text would, and a text written over it (or a copy of it) reads as that text again.
TEST(LabelNumber, ANumberWrittenShowsItsDecimalTextAndReadsBackUntilTextIsWritten) {
  for (int32_t value : {0, 7, -3, 42, 999, INT32_MAX, INT32_MIN}) {
    ek::GameObject label("Mana");
    label.label.emplace();
    label.label->text = "placeholder";
    emberkin::setLabelNumber(label, value);
    EXPECT_EQ(labelNumber(label), value);
    EXPECT_EQ(label.label->text.str(), std::to_string(value));
    EXPECT_FALSE(label.label->text.empty());
    const ek::Label copy = *label.label;
    EXPECT_EQ(copy.text.str(), std::to_string(value)) << "a copy shows the same number";
    // The text is made again after each number, not kept from the first.
    emberkin::setLabelNumber(label, value == 5 ? 6 : 5);
    EXPECT_EQ(label.label->text.str(), value == 5 ? "6" : "5");
    label.label->text = "x";
    EXPECT_FALSE(label.label->text.holdsNumber());
    EXPECT_THROW(labelNumber(label), std::runtime_error) << "the text written last is read";
    label.label->text = "";
    EXPECT_TRUE(label.label->text.empty());
  }
}
