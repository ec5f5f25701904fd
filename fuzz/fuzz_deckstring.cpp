// Fuzz target for deck strings, as stored under "MyDeck" and as sent by the other client:
// any text gives twelve cards or a clear error naming where it went wrong, every deck that
// passes survives being written back, and a passing deck stored under "MyDeck" is dealt in a
// bot match that then plays on for a while without a crash or a sanitizer report.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "apps/common/game.hpp"
#include "apps/common/options.hpp"
#include "cards/cardLine.hpp"
#include "engine/client.hpp"
#include "engine/prefs.hpp"
#include "match/deckString.hpp"

using namespace emberkin;

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// Plays a bot match on the stored deck, the autopilot taking side A.
void playStoredDeck(const std::string& deck) {
  auto client = makeTestClient(11);
  client->ctx().log.capacity = 2000;
  client->ctx().prefs().setString("MyDeck", deck);
  client->load();
  Options o;
  o.quickMatch = "bot";
  o.autopilot = "A";
  applyStartOptions(*client, o);
  client->advanceFast(90);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 8192) return -1;
  const std::string deck(reinterpret_cast<const char*>(data), size);

  auto stored = checkDeckString(deck);
  auto remote = checkDeckString(deck, "side B's deck");
  check(stored.ok() == remote.ok());
  // The check before a deal gives the same verdict and the same message, without the cards.
  auto why = deckStringError(deck, "side B's deck");
  check(why.has_value() == !remote.ok());
  if (why) check(why->message == remote.error().message && why->line == remote.error().line &&
                 why->field == remote.error().field);
  if (!stored.ok()) {
    check(!stored.error().message.empty());
    check(remote.error().message.find("side B's deck") != std::string::npos);
    return 0;
  }
  check(stored.value().size() == 12);
  std::string written;
  for (const CardLine& card : stored.value()) {
    if (!written.empty()) written += '\n';
    written += formatCardLine(card);
  }
  auto again = checkDeckString(written);
  check(again.ok() && again.value() == stored.value());

  playStoredDeck(deck);
  return 0;
}
