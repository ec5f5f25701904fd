// Fuzz target for the card line reader and the catalogue splitter: arbitrary bytes
// must give a card or a clear error, never a crash, and every card that is read must
// survive being written back and read again unchanged.
//
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. \
//       fuzz/fuzz_cardline.cpp cards/cardLine.cpp cards/catalogue.cpp -o fuzz_cardline

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cards/cardLine.hpp"
#include "cards/catalogue.hpp"

using namespace emberkin;

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void roundTrip(const CardLine& card) {
  CardResult<CardLine> again = parseCardLine(formatCardLine(card), 1);
  check(again.ok());
  check(again.value() == card);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  CardResult<CardLine> card = parseCardLine(text, 1);
  if (card.ok()) {
    roundTrip(card.value());
  } else {
    check(!card.error().message.empty());
    check(card.error().field >= -1 && card.error().field <= cardLineFieldCount);
  }

  std::vector<NumberedLine> lines = splitNumberedLines(text);
  int previous = 0;
  for (const NumberedLine& line : lines) {
    check(!line.text.empty());
    check(line.text.find('\n') == std::string::npos);
    check(line.number > previous);
    previous = line.number;
  }

  CardResult<Catalogue> catalogue = parseCatalogue(text);
  if (catalogue.ok()) {
    check(catalogue.value().cards.size() == lines.size());
    for (const CardLine& c : catalogue.value().cards) roundTrip(c);
  } else {
    check(catalogue.error().line >= 1);
  }
  return 0;
}
