// Fuzz target for replay files: the input, read as JSON and sealed again (so that the check
// passes and every deeper test is reached, as with a file a tool edited on purpose), is either
// refused with a ReplayError that gives a reason, or played for a few hundred frames and judged;
// nothing crashes or trips a sanitizer.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "apps/common/replay.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 8192) return -1;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto file = nlohmann::json::parse(text, nullptr, false);
  if (file.is_discarded()) return 0;
  if (file.is_object()) emberkin::sealReplay(file);
  try {
    emberkin::ReplayPlayer player(emberkin::checkReplay(file, ""), "");
    for (int frame = 0; frame < 300 && player.step(); ++frame) {
    }
    const auto verdict = player.verdict();
    if (!verdict["same"].is_boolean()) std::abort();
  } catch (const emberkin::ReplayError& e) {
    if (std::string_view(e.what()).empty()) std::abort();
  }
  return 0;
}
