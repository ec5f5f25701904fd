// Fuzz target for the automation interface: each line of the input is one command line sent to
// a fresh headless game. Whatever a line holds, the game answers it with one JSON object that
// says ok or gives a non-empty error, and nothing crashes or trips a sanitizer.
// Long advances are left out so that one input stays quick; their bounds are checked all the
// same (a line asking for more than 36000 seconds, or a negative time, is still sent).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "apps/common/automation.hpp"
#include "apps/common/boardSetup.hpp"
#include "apps/common/legalMoves.hpp"
#include "apps/common/game.hpp"
#include "apps/common/stateCommand.hpp"
#include "engine/client.hpp"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// An advance the interface accepts that would run more than a few seconds of frames.
bool isLongAdvance(const std::string& line) {
  auto cmd = nlohmann::json::parse(line, nullptr, false);
  if (!cmd.is_object() || !cmd.contains("cmd") || cmd["cmd"] != "advance") return false;
  if (!cmd.contains("seconds") || !cmd["seconds"].is_number()) return false;
  const double s = cmd["seconds"].get<double>();
  return s > 3 && s <= 36000;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return -1;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  auto client = emberkin::makeTestClient(7);
  client->ctx().log.capacity = 2000;
  client->load();
  emberkin::Automation automation(*client);
  emberkin::addStateCommand(automation, *client);
  emberkin::addMovesCommand(automation, *client);
  emberkin::addSetupCommand(automation, *client);

  size_t start = 0;
  for (int lines = 0; lines < 24 && start <= input.size() && !automation.quitRequested(); ++lines) {
    size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string line(input.substr(start, end - start));
    start = end + 1;
    if (isLongAdvance(line)) continue;
    const std::string reply = automation.handle(line);
    check(reply.find('\n') == std::string::npos);
    auto parsed = nlohmann::json::parse(reply, nullptr, false);
    check(parsed.is_object());
    check(parsed.contains("ok") && parsed["ok"].is_boolean());
    if (!parsed["ok"].get<bool>())
      check(parsed.contains("error") && parsed["error"].is_string() &&
            !parsed["error"].get<std::string>().empty());
  }
  return 0;
}
