#include "cards/cardLine.hpp"

#include <charconv>
#include <functional>
#include <unordered_map>
#include <limits>
#include <optional>

namespace emberkin {
namespace {

constexpr std::size_t quotedTextLimit = 40;

// The offending field as it goes into a log line: control bytes escaped and long
// texts cut, so a corrupt stored deck cannot flood or garble the log.
std::string quoted(std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out = "'";
  std::size_t shown = 0;
  for (unsigned char c : text) {
    if (shown == quotedTextLimit) {
      out += "...";
      break;
    }
    if (c < 0x20 || c == 0x7f) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 0xf];
    } else {
      out += static_cast<char>(c);
    }
    ++shown;
  }
  out += "'";
  return out;
}

std::string linePrefix(std::string_view source, int lineNumber) {
  return std::string(source) + " line " + std::to_string(lineNumber) + ": ";
}

std::string fieldName(int field) {
  return "field " + std::to_string(field) + " (" +
         std::string(cardLineFieldMeanings[static_cast<std::size_t>(field)]) + ")";
}

CardDataError fieldError(std::string_view source, int lineNumber, int field,
                         const std::string& what) {
  return CardDataError{linePrefix(source, lineNumber) + fieldName(field) + " " + what, lineNumber,
                       field};
}

// Splits at every single space, keeping empty pieces so that doubled or edge
// spaces show up as empty fields instead of shifting the others.
std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    std::size_t space = line.find(' ', start);
    if (space == std::string_view::npos) {
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, space - start));
    start = space + 1;
  }
}

// Reads a plain decimal number from 0 to `max`; on failure says why, for the caller's message.
std::optional<std::int32_t> readNumber(std::string_view text, bool plainForm, std::int32_t max,
                                       std::string& why) {
  if (text.front() == '-' || text.front() == '+') {
    why = "is not a number: " + quoted(text) + " (numbers are written without a sign)";
    return std::nullopt;
  }
  for (char c : text) {
    if (c < '0' || c > '9') {
      why = "is not a number: " + quoted(text);
      return std::nullopt;
    }
  }
  if (plainForm && text.size() > 1 && text.front() == '0') {
    why = "has a leading zero: " + quoted(text) + " (the mana cost is compared as text)";
    return std::nullopt;
  }
  std::int32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || value > max) {
    why = "is out of range: " + quoted(text) + " (0 to " + std::to_string(max) + ")";
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::string underscoresToSpaces(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '_') c = ' ';
  }
  return out;
}

std::string spacesToUnderscores(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == ' ') c = '_';
  }
  return out;
}

namespace {
CardResult<CardLine> readCardLine(std::string_view text, int lineNumber, std::string_view source);

// Every match deals its decks and reads the catalogue again, always from the same few hundred
// lines, so a line read well once is remembered by the thread that read it. (One store for
// every thread needed a lock at every line, taken by all the simulator's threads.) A bad
// line is read again each time, for its message; the bound keeps lines from outside (a deck
// another client sends) from growing it without end.
class ReadLines {
 public:
  const CardLine* find(std::string_view text) const {
    auto it = lines_.find(text);
    return it == lines_.end() ? nullptr : &it->second;
  }
  void keep(std::string_view text, const CardLine& card) {
    if (lines_.size() < kMaxLines) lines_.try_emplace(std::string(text), card);
  }

 private:
  static constexpr size_t kMaxLines = 8192;
  struct Hash {
    using is_transparent = void;
    // A line's first bytes hold the card's name, which tells the few hundred lines apart;
    // hashing all of a line's hundred bytes cost more than the rest of finding it.
    size_t operator()(std::string_view s) const {
      return std::hash<std::string_view>{}(s.substr(0, 32)) ^ s.size();
    }
  };
  std::unordered_map<std::string, CardLine, Hash, std::equal_to<>> lines_;
};

ReadLines& readLines() {
  thread_local ReadLines lines;
  return lines;
}
}  // namespace

CardResult<CardLine> parseCardLine(std::string_view text, int lineNumber, std::string_view source) {
  // Copied once, straight into the result.
  if (const CardLine* known = readLines().find(text)) return *known;
  CardResult<CardLine> card = readCardLine(text, lineNumber, source);
  if (card) readLines().keep(text, card.value());
  return card;
}

std::optional<CardDataError> cardLineError(std::string_view text, int lineNumber,
                                           std::string_view source) {
  // A line read before needs no copy; any other is read, and kept, as parseCardLine does.
  if (readLines().find(text)) return std::nullopt;
  if (auto card = parseCardLine(text, lineNumber, source); !card) return card.error();
  return std::nullopt;
}

namespace {
CardResult<CardLine> readCardLine(std::string_view text, int lineNumber, std::string_view source) {
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  if (text.find('\n') != std::string_view::npos) {
    return CardDataError{
        linePrefix(source, lineNumber) + "holds a line feed; a card line is one line", lineNumber,
        -1};
  }
  if (text.empty()) {
    return CardDataError{linePrefix(source, lineNumber) + "is empty; a card line has 19 fields",
                         lineNumber, -1};
  }
  std::vector<std::string_view> fields = splitFields(text);
  const int count = static_cast<int>(fields.size());
  if (count < cardLineFieldCount) {
    return CardDataError{linePrefix(source, lineNumber) + "has only " + std::to_string(count) +
                             " of the 19 fields; " + fieldName(count) + " is missing",
                         lineNumber, count};
  }
  if (count > cardLineFieldCount) {
    return CardDataError{linePrefix(source, lineNumber) + "has " + std::to_string(count) +
                             " fields, 19 are allowed; field 19 and later are extra " +
                             "(a text field must use '_' for spaces)",
                         lineNumber, cardLineFieldCount};
  }
  for (int i = 0; i < count; ++i) {
    if (fields[static_cast<std::size_t>(i)].empty()) {
      return fieldError(source, lineNumber, i, "is empty");
    }
  }

  std::int32_t numbers[cardLineFieldCount] = {};
  for (int i : {3, 4, 5, 10, 16, 18}) {
    std::string why;
    std::optional<std::int32_t> value = readNumber(fields[static_cast<std::size_t>(i)],
                                                   /*plainForm=*/i == 3, cardNumberMax(i), why);
    if (!value) return fieldError(source, lineNumber, i, why);
    numbers[i] = *value;
  }

  auto word = [&](int i) { return std::string(fields[static_cast<std::size_t>(i)]); };
  auto textField = [&](int i) { return underscoresToSpaces(fields[static_cast<std::size_t>(i)]); };

  CardLine card;
  card.cardName = textField(0);
  card.cardType = word(1);
  card.portrait = word(2);
  card.mana = numbers[3];
  card.health = numbers[4];
  card.damage = numbers[5];
  card.cardBirthAbility = word(6);
  card.cardOnTurnAbility = word(7);
  card.cardOnEnemyTurnAbility = word(8);
  card.cardSpellAbility = word(9);
  card.cardSpellAbilityStat = numbers[10];
  card.cardOnAttackAbility = word(11);
  card.cardOnDamageTakenAbility = word(12);
  card.cardDeathAbility = word(13);
  card.onewordDesc = textField(14);
  card.fullDesc = textField(15);
  card.cardLevel = numbers[16];
  card.storymode = textField(17);
  card.cardID = numbers[18];
  return card;
}
}  // namespace

std::string formatCardLine(const CardLine& card) {
  // Spaces become "_" in keyword fields too: a keyword never holds one, and this
  // keeps every written line at 19 fields whatever a caller put in.
  const std::string fields[cardLineFieldCount] = {
      spacesToUnderscores(card.cardName),
      spacesToUnderscores(card.cardType),
      spacesToUnderscores(card.portrait),
      std::to_string(card.mana),
      std::to_string(card.health),
      std::to_string(card.damage),
      spacesToUnderscores(card.cardBirthAbility),
      spacesToUnderscores(card.cardOnTurnAbility),
      spacesToUnderscores(card.cardOnEnemyTurnAbility),
      spacesToUnderscores(card.cardSpellAbility),
      std::to_string(card.cardSpellAbilityStat),
      spacesToUnderscores(card.cardOnAttackAbility),
      spacesToUnderscores(card.cardOnDamageTakenAbility),
      spacesToUnderscores(card.cardDeathAbility),
      spacesToUnderscores(card.onewordDesc),
      spacesToUnderscores(card.fullDesc),
      std::to_string(card.cardLevel),
      spacesToUnderscores(card.storymode),
      std::to_string(card.cardID),
  };
  std::string line;
  for (int i = 0; i < cardLineFieldCount; ++i) {
    if (i > 0) line += ' ';
    line += fields[i];
  }
  return line;
}

std::vector<NumberedLine> splitNumberedLines(std::string_view text) {
  std::vector<NumberedLine> lines;
  int number = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t feed = text.find('\n', start);
    std::size_t end = feed == std::string_view::npos ? text.size() : feed;
    std::string_view piece = text.substr(start, end - start);
    ++number;
    if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    if (!piece.empty()) lines.push_back(NumberedLine{number, std::string(piece)});
    if (feed == std::string_view::npos) break;
    start = feed + 1;
  }
  return lines;
}

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> out;
  for (NumberedLine& line : splitNumberedLines(text)) out.push_back(std::move(line.text));
  return out;
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    out += lines[i];
  }
  return out;
}

}  // namespace emberkin
