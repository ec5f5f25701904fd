// Fuzz target for the setup command's board description: each input is given, as JSON, to a bot
// match whose opening deal is done. The board is either rebuilt or the description refused with a
// reason and the board left as it was; either way the match then runs on for a few seconds, and
// nothing crashes or trips a sanitizer.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

#include "apps/common/boardSetup.hpp"
#include "apps/common/game.hpp"
#include "apps/common/stateCommand.hpp"
#include "engine/client.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 8192) return -1;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto board = nlohmann::json::parse(text, nullptr, false);
  if (board.is_discarded()) return 0;
  auto client = emberkin::makeTestClient(7);
  client->ctx().log.capacity = 2000;
  client->load();
  emberkin::Options o;
  o.quickMatch = "bot";
  emberkin::applyStartOptions(*client, o);
  client->advanceFast(12.0);
  const auto before = emberkin::matchState(client->scene());
  try {
    emberkin::setupBoard(client->scene(), board);
  } catch (const std::runtime_error& e) {
    if (std::string_view(e.what()).empty()) std::abort();
    // A refused description changes nothing.
    if (emberkin::matchState(client->scene()) != before) std::abort();
  }
  client->advanceFast(5.0);
  return 0;
}
