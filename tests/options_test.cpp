// The client's command line: the reply-size limit of the web service reads sizes as a player
// writes them, and refuses what could not be a limit.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "apps/common/options.hpp"

namespace {

std::optional<emberkin::Options> parse(std::vector<std::string> args, int& code) {
  args.insert(args.begin(), "emberkin");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  auto o = emberkin::parseOptions(static_cast<int>(argv.size()), argv.data(), code);
  ::testing::internal::GetCapturedStdout();
  ::testing::internal::GetCapturedStderr();
  return o;
}

TEST(Options, TheWebReplyLimitReadsSizesAndRefusesNonsense) {
  struct Case {
    const char* value;  // nullptr: the flag is not given
    std::optional<uint64_t> limit;
  };
  const Case cases[] = {
      {nullptr, ek::kDefaultMaxReplyBytes},
      {"1000", 1000},
      {"500KiB", 500 * 1024},
      {"8MiB", 8 * 1024 * 1024},
      {"8MB", 8 * 1024 * 1024},
      {"0", std::nullopt},
      {"-5", std::nullopt},
      {"lots", std::nullopt},
      {"99999GiB", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(absent)");
    int code = -1;
    std::vector<std::string> args = {"--headless"};
    if (c.value) args.insert(args.end(), {"--web-reply-limit", c.value});
    const auto o = parse(args, code);
    if (c.limit) {
      ASSERT_TRUE(o.has_value());
      EXPECT_EQ(o->webReplyLimit, *c.limit);
      EXPECT_EQ(code, 0);
    } else {
      EXPECT_FALSE(o.has_value());
      EXPECT_NE(code, 0);
    }
  }
}

}  // namespace
