// Reading and writing single card lines, the line splitter and the keyword words.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/cardKeywords.hpp"
#include "cards/cardLine.hpp"

using namespace emberkin;

namespace {

// A well-formed line; fields are replaced one at a time to build the bad cases.
const std::vector<std::string> goodFields = {"Kindled_Wolf",
                                             "Unit",
                                             "wolf",
                                             "2",
                                             "2",
                                             "3",
                                             "Awake",
                                             "None",
                                             "None",
                                             "BasicDmg",
                                             "0",
                                             "Normal",
                                             "Normal",
                                             "None",
                                             "Hunter",
                                             "Awake:_it_can_attack_at_once.",
                                             "1",
                                             "The_wolves_run_ahead_of_the_fire.",
                                             "5"};

// Fields count from 0 to 18 and the value goes in unchecked. That is what makes the bad cases
// possible: a value with a space adds a twentieth field, and an empty value leaves two spaces side
// by side. The field number must lie within goodFields, as the index is not checked.
std::string lineWith(int field, const std::string& value) {
  std::vector<std::string> fields = goodFields;
  fields[static_cast<std::size_t>(field)] = value;
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ' ';
    out += fields[i];
  }
  return out;
}

// Field 0 is replaced by itself, which gives the unchanged line. goodFields has to stay above this
// line, since globals in one file are initialised from top to bottom.
const std::string goodLine = lineWith(0, goodFields[0]);

}  // namespace

TEST(CardLine, ReadsEveryFieldTyped) {
  CardResult<CardLine> result = parseCardLine(goodLine, 1);
  // A fatal check, because value() is read right after it and there is a card only when parsing
  // succeeded.
  ASSERT_TRUE(result.ok()) << result.error().message;
  const CardLine& card = result.value();
  // Names and descriptive texts get their underscores turned into spaces; the keywords further
  // down are compared exactly as written.
  EXPECT_EQ(card.cardName, "Kindled Wolf");
  EXPECT_EQ(card.cardType, "Unit");
  EXPECT_EQ(card.portrait, "wolf");
  EXPECT_EQ(card.mana, 2);
  EXPECT_EQ(card.health, 2);
  EXPECT_EQ(card.damage, 3);
  EXPECT_EQ(card.cardBirthAbility, "Awake");
  EXPECT_EQ(card.cardOnTurnAbility, "None");
  EXPECT_EQ(card.cardOnEnemyTurnAbility, "None");
  EXPECT_EQ(card.cardSpellAbility, "BasicDmg");
  EXPECT_EQ(card.cardSpellAbilityStat, 0);
  EXPECT_EQ(card.cardOnAttackAbility, "Normal");
  EXPECT_EQ(card.cardOnDamageTakenAbility, "Normal");
  EXPECT_EQ(card.cardDeathAbility, "None");
  EXPECT_EQ(card.onewordDesc, "Hunter");
  EXPECT_EQ(card.fullDesc, "Awake: it can attack at once.");
  EXPECT_EQ(card.cardLevel, 1);
  EXPECT_EQ(card.storymode, "The wolves run ahead of the fire.");
  EXPECT_EQ(card.cardID, 5);
}

TEST(CardLine, ExampleMessageNamesSourceLineFieldAndText) {
  // No source name is passed here, so the message starts with the default, AllCards. The line
  // number is the caller's 7, as the parser sees only a single line.
  CardResult<CardLine> result = parseCardLine(lineWith(4, "x"), 7);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message, "AllCards line 7: field 4 (health) is not a number: 'x'");
  EXPECT_EQ(result.error().line, 7);
  EXPECT_EQ(result.error().field, 4);
}

TEST(CardLine, SourceNameGoesIntoTheMessage) {
  CardResult<CardLine> result = parseCardLine(lineWith(5, "?"), 3, "MyDeck");
  ASSERT_FALSE(result.ok());
  // rfind with start position 0 can match only at the very beginning, so this tests that the
  // message starts with the given source.
  EXPECT_EQ(result.error().message.rfind("MyDeck line 3: field 5 (damage)", 0), 0u)
      << result.error().message;
}

struct BadLineCase {
  const char* label;
  std::string line;
  int field;             // expected field in the error, -1 for none
  const char* fragment;  // expected part of the message
};

TEST(CardLine, RefusesBadLinesNamingTheField) {
  // Cutting at the last space removes the card id and leaves fields 0 to 17, so the first missing
  // one is 18.
  std::string eighteen = goodLine.substr(0, goodLine.rfind(' '));
  // Spaces are never merged. A double space gives an empty field 6, and a space at the end gives
  // an empty field 18 rather than a missing one, so the count is still 19. The value 4294967296 is
  // 2 to the power of 32 and would become 0 if it were cut to 32 bits.
  const std::vector<BadLineCase> cases = {
      {"18 fields", eighteen, 18,
       "line 9: has only 18 of the 19 fields; field 18 (card id) is missing"},
      {"one field", "Wolf", 1, "has only 1 of the 19 fields; field 1 (type) is missing"},
      {"20 fields", goodLine + " extra", 19, "has 20 fields, 19 are allowed"},
      {"space in a name", lineWith(0, "Kindled Wolf"), 19, "has 20 fields"},
      {"mana not a number", lineWith(3, "two"), 3, "field 3 (mana cost) is not a number: 'two'"},
      {"health not a number", lineWith(4, "4x"), 4, "field 4 (health) is not a number: '4x'"},
      {"damage not a number", lineWith(5, "1.5"), 5, "field 5 (damage) is not a number: '1.5'"},
      {"class value not a number", lineWith(10, "lots"), 10,
       "field 10 (class value) is not a number"},
      {"level not a number", lineWith(16, "L1"), 16, "field 16 (unlock level) is not a number"},
      {"id not a number", lineWith(18, "id5"), 18, "field 18 (card id) is not a number"},
      {"minus sign", lineWith(4, "-3"), 4,
       "field 4 (health) is not a number: '-3' (numbers are written without a sign)"},
      {"plus sign", lineWith(10, "+2"), 10, "without a sign"},
      {"leading zero in mana", lineWith(3, "03"), 3,
       "field 3 (mana cost) has a leading zero: '03'"},
      {"beyond 32 bits", lineWith(18, "4294967296"), 18, "field 18 (card id) is out of range"},
      {"empty first field", " " + goodLine.substr(goodLine.find(' ') + 1), 0,
       "field 0 (name) is empty"},
      {"double space", lineWith(6, ""), 6, "field 6 (birth ability) is empty"},
      {"trailing space", goodLine.substr(0, goodLine.rfind(' ') + 1), 18,
       "field 18 (card id) is empty"},
      {"empty line", "", -1, "is empty"},
      {"line feed inside", lineWith(15, "two\nlines"), -1, "holds a line feed"},
  };
  for (const BadLineCase& c : cases) {
    CardResult<CardLine> result = parseCardLine(c.line, 9);
    ASSERT_FALSE(result.ok()) << c.label;
    EXPECT_EQ(result.error().field, c.field) << c.label;
    // The line number has to come through unchanged for every kind of error, also for those
    // without a field.
    EXPECT_EQ(result.error().line, 9) << c.label;
    EXPECT_NE(result.error().message.find(c.fragment), std::string::npos)
        << c.label << ": " << result.error().message;
  }
}

TEST(CardLine, ControlBytesInABadFieldAreEscapedInTheMessage) {
  CardResult<CardLine> result = parseCardLine(lineWith(4, "a\x01\x1b"), 2);
  ASSERT_FALSE(result.ok());
  // The message must hold the visible characters \x01 and \x1b, not the bytes. Byte 1b is the
  // escape character, which a terminal would take as the start of a command.
  EXPECT_NE(result.error().message.find("'a\\x01\\x1b'"), std::string::npos)
      << result.error().message;
}

TEST(CardLine, AcceptsAZeroManaCostAndLeadingZerosOutsideTheManaCost) {
  CardResult<CardLine> zero = parseCardLine(lineWith(3, "0"), 1);
  ASSERT_TRUE(zero.ok()) << zero.error().message;
  EXPECT_EQ(zero.value().mana, 0);

  CardResult<CardLine> padded = parseCardLine(lineWith(16, "007"), 1);
  ASSERT_TRUE(padded.ok()) << padded.error().message;
  // Only the mana cost refuses leading zeros. In the unlock level 007 is read as 7 and written
  // back as 7, so a line padded this way does not come back byte for byte.
  EXPECT_EQ(padded.value().cardLevel, 7);
  // Written back in plain decimal form.
  EXPECT_EQ(formatCardLine(padded.value()), lineWith(16, "7"));
}

TEST(CardLine, EveryNumberFieldKeepsItsRange) {
  // The rules add and subtract these numbers; a card beyond its range never enters the game,
  // from the catalogue, a stored deck or the other client alike.
  struct Case {
    int field;
    std::int32_t max;
  } cases[] = {{3, 99}, {4, 999}, {5, 999}, {10, 999}, {16, 999}, {18, 999999}};
  for (const auto& c : cases) {
    EXPECT_EQ(cardNumberMax(c.field), c.max) << c.field;
    // The maximum itself is allowed and must survive writing as well. For mana, 99 is accepted and
    // 100 is refused.
    CardResult<CardLine> top = parseCardLine(lineWith(c.field, std::to_string(c.max)), 1);
    ASSERT_TRUE(top.ok()) << c.field << ": " << top.error().message;
    EXPECT_EQ(formatCardLine(top.value()), lineWith(c.field, std::to_string(c.max)));
    // The three values test different limits: one past the maximum, the largest signed 32-bit
    // number, and a number too big for 32 bits. All must end in the same range error, so an
    // overflow while reading may not surface as something else.
    for (const std::string& beyond :
         {std::to_string(c.max + 1), std::string("2147483647"), std::string("99999999999")}) {
      CardResult<CardLine> r = parseCardLine(lineWith(c.field, beyond), 4, "MyDeck");
      ASSERT_FALSE(r.ok()) << c.field << " " << beyond;
      EXPECT_EQ(r.error().field, c.field);
      EXPECT_NE(r.error().message.find("MyDeck line 4: field " + std::to_string(c.field)),
                std::string::npos)
          << r.error().message;
      // The message quotes the text as it was written and then the range, for example '100' (0 to
      // 99) for mana.
      EXPECT_NE(r.error().message.find("is out of range: '" + beyond + "' (0 to " +
                                       std::to_string(c.max) + ")"),
                std::string::npos)
          << r.error().message;
    }
  }
}

TEST(CardLine, IgnoresATrailingCarriageReturn) {
  // Without this the id would be read as 5 followed by a carriage return and refused as not a
  // number.
  CardResult<CardLine> result = parseCardLine(goodLine + "\r", 1);
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result.value().cardID, 5);
}

TEST(CardLine, RoundTripGivesTheSameLine) {
  CardResult<CardLine> result = parseCardLine(goodLine, 1);
  ASSERT_TRUE(result.ok());
  // This exact match holds because goodLine has no padded numbers and no spaces inside its fields.
  EXPECT_EQ(formatCardLine(result.value()), goodLine);
}

TEST(CardLine, NameWithSpacesIsWrittenWithUnderscores) {
  CardLine card = parseCardLine(goodLine, 1).value();
  card.cardName = "Avatar of the Green Flame";
  // Two spaces in a row become two underscores and later two spaces again. Merging them would lose
  // text on the way through a stored line.
  card.storymode = "two  spaces";
  std::string line = formatCardLine(card);
  EXPECT_EQ(line.rfind("Avatar_of_the_Green_Flame Unit wolf 2 ", 0), 0u) << line;
  EXPECT_NE(line.find(" two__spaces "), std::string::npos) << line;

  CardResult<CardLine> back = parseCardLine(line, 1);
  ASSERT_TRUE(back.ok()) << back.error().message;
  // The whole record is compared, so a field that the writer and the reader treat differently
  // shows up here.
  EXPECT_EQ(back.value(), card);
}

TEST(CardLine, WrittenLineAlwaysHas19FieldsEvenWithSpacesInKeywords) {
  CardLine card = parseCardLine(goodLine, 1).value();
  // A space in a keyword would split it into two fields and shift all that follow. The writer
  // therefore puts an underscore there too, but the reader leaves keywords alone, so the word
  // comes back as Basic_Dmg and not as it was.
  card.cardSpellAbility = "Basic Dmg";
  CardResult<CardLine> back = parseCardLine(formatCardLine(card), 1);
  ASSERT_TRUE(back.ok()) << back.error().message;
  EXPECT_EQ(back.value().cardSpellAbility, "Basic_Dmg");
}

TEST(CardLine, NegativeNumbersAreWrittenButRefusedOnReading) {
  CardLine card = parseCardLine(goodLine, 1).value();
  // The writer does not check ranges. A record changed in memory can give a line that the reader
  // refuses, here because of the minus sign.
  card.health = -2;
  CardResult<CardLine> back = parseCardLine(formatCardLine(card), 4);
  ASSERT_FALSE(back.ok());
  EXPECT_EQ(back.error().field, 4);
}

TEST(CardLine, KeywordsAreKeptVerbatimAndCompareCaseSensitively) {
  // "InspireAttk" is an on-attack word; as a birth it is read as it stands and
  // is not a known birth, so it has no birth effect.
  CardResult<CardLine> result = parseCardLine(lineWith(6, "InspireAttk"), 1);
  // The reader accepts any word in a keyword field. Whether the word means something is decided
  // later, by looking it up in the list for that field.
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.value().cardBirthAbility, "InspireAttk");
  EXPECT_FALSE(kw::isOneOf(result.value().cardBirthAbility, kw::allBirths));

  // InspireAtt and InspireAttk belong to different lists and are not interchangeable, so
  // correcting the spelling of one would break its lookup.
  EXPECT_TRUE(kw::isOneOf("InspireAtt", kw::allBirths));
  EXPECT_FALSE(kw::isOneOf("InspireAtt", kw::allOnAttack));
  EXPECT_TRUE(kw::isOneOf("InspireAttk", kw::allOnAttack));
  EXPECT_FALSE(kw::isOneOf("inspireAtt", kw::allBirths));
  EXPECT_FALSE(kw::isOneOf("taunt", kw::allClasses));
  EXPECT_FALSE(kw::isOneOf("UNIT", kw::allTypes));
  // The same word can stand in two lists, so a keyword has a meaning only together with the field
  // it was read from.
  EXPECT_TRUE(kw::isOneOf("LoseDmg", kw::allOnAttack));
  EXPECT_TRUE(kw::isOneOf("LoseDmg", kw::allOnDamageTaken));
}

TEST(CardLine, UnderscoreHelpers) {
  EXPECT_EQ(underscoresToSpaces("Ember_Lance__x_"), "Ember Lance  x ");
  // Each character is replaced one for one, so runs and trailing ones are kept and the length
  // never changes.
  EXPECT_EQ(spacesToUnderscores("Ember Lance  x "), "Ember_Lance__x_");
  EXPECT_EQ(underscoresToSpaces(""), "");
}

struct SplitCase {
  const char* label;
  std::string text;
  std::vector<std::string> lines;
};

// The carriage return at the end of a piece is dropped before the test for emptiness, so a piece
// holding nothing else is skipped. One in the middle of a piece is left in place.
TEST(CardLine, SplitLinesSkipsEmptyPiecesAndCarriageReturns) {
  const std::vector<SplitCase> cases = {
      {"two lines", "a b\nc d", {"a b", "c d"}},
      {"trailing line feed", "a\nb\n", {"a", "b"}},
      {"empty line between", "a\n\n\nb", {"a", "b"}},
      {"leading line feeds", "\n\na", {"a"}},
      {"windows line ends", "a\r\nb\r\n", {"a", "b"}},
      {"only a carriage return", "\r", {}},
      {"carriage return inside is kept", "a\rb", {"a\rb"}},
      {"empty text", "", {}},
      {"only line feeds", "\n\n", {}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(splitLines(c.text), c.lines) << c.label;
  }
}

TEST(CardLine, NumberedLinesCountEveryLineOfTheText) {
  std::vector<NumberedLine> lines = splitNumberedLines("a\n\nb\r\n\nc\n");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].number, 1);
  EXPECT_EQ(lines[1].number, 3);
  EXPECT_EQ(lines[1].text, "b");
  EXPECT_EQ(lines[2].number, 5);
}

TEST(CardLine, JoinLinesIsTheDeckStringForm) {
  // Line feeds stand only between the lines, with none at the end. Splitting gives back the same
  // list as long as no line is empty.
  EXPECT_EQ(joinLines({"a", "b", "c"}), "a\nb\nc");
  EXPECT_EQ(joinLines({}), "");
  EXPECT_EQ(splitLines(joinLines({"x", "y"})), (std::vector<std::string>{"x", "y"}));
}

TEST(CardKeywords, ClassCaptionsUseRealLineFeeds) {
  struct Case {
    std::string_view cardClass;
    std::string_view caption;
  };
  // Several classes may share a caption, as BasicDmg and HeroDmg do. Every word without its own
  // caption gets the fallback text, including the empty word and taunt in lower case.
  const Case cases[] = {
      {"Taunt", "Class : Taunt \n \n"},
      {"BasicDmg", "Class : Damage Dealer \n \n"},
      {"HeroDmg", "Class : Damage Dealer \n \n"},
      {"Joker", "Class : Cloner \n \n"},
      {"SpellDmg", "Class : Spell Damage \n \n"},
      {"AddShield", "Class : Shield \n \n"},
      {"Sheep", "Class : Transform \n \n"},
      {"BlockDraw", "Class : Hand Block \n \n"},
      {"Healer", "Class : not defined(pls report). \n \n"},
      {"CleaveDmg", "Class : not defined(pls report). \n \n"},
      {"StealMana", "Class : not defined(pls report). \n \n"},
      {"taunt", "Class : not defined(pls report). \n \n"},
      {"", "Class : not defined(pls report). \n \n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kw::classCaption(c.cardClass), c.caption) << c.cardClass;
  }
  // The tail is three characters: line feed, space, line feed. Written out as a backslash and an
  // n, each line feed would take two characters and the tail would be five.
  EXPECT_EQ(kw::classCaption("Taunt").size(), std::string_view("Class : Taunt ").size() + 3);
}
