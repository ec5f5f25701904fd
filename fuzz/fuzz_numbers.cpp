// Fuzz target for the readers of numbers kept as text: the decimal reader of stored
// experience points and of the level label, the board's label reader, and the level rule fed
// by what they read. Each must agree with a plain digit-by-digit reading, refuse anything that
// is not an int32 in decimal, and never overflow; the prefs store must give a text back byte
// for byte and never read it as an integer.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/object.hpp"
#include "engine/prefs.hpp"
#include "match/boardHelpers.hpp"
#include "profile/decimalText.hpp"
#include "profile/levelRule.hpp"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// The value of an optional '-' and at least one digit, or nullopt outside int32.
std::optional<int32_t> referenceRead(std::string_view text) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) i = 1;
  if (i == text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    if (value > int64_t{INT32_MAX} + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

ek::Prefs& store() {
  static std::unique_ptr<ek::SqlitePrefs> prefs = [] {
    // A file in memory where there is one: the store syncs every write, and disks are slow.
    const std::string dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    const std::string path = dir + "/fuzz_numbers." + std::to_string(getpid()) + ".sqlite";
    unlink(path.c_str());
    static const std::string removeAtExit = path;
    std::atexit([] { unlink(removeAtExit.c_str()); });
    return std::make_unique<ek::SqlitePrefs>(path);
  }();
  return *prefs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 256) return -1;
  const std::string text(reinterpret_cast<const char*>(data), size);

  const std::optional<int32_t> read = emberkin::parseDecimalInt(text);
  check(read == referenceRead(text));

  ek::GameObject label("healthLabel");
  label.label.emplace();
  label.label->text = text;
  std::optional<int32_t> fromLabel;
  try {
    fromLabel = emberkin::labelNumber(label);
  } catch (const std::runtime_error&) {
  }
  check(fromLabel == read);

  if (read) {
    const emberkin::LevelProgress lp = emberkin::levelProgress(*read);
    check(lp.level >= 1 && lp.levelSize > 0);
    check(lp.fill >= 0.f && lp.fill < 1.f);
    if (*read >= 0) check(lp.levelStart <= *read && *read - lp.levelStart < lp.levelSize);
  }

  ek::Prefs& prefs = store();
  prefs.setString("PlayerExp", text);
  check(prefs.getString("PlayerExp") == text);
  check(prefs.getInt("PlayerExp") == 0);
  return 0;
}
