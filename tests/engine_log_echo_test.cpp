// The log's echo (the client's --verbose): each line stamped with its time in UTC and its level,
// while the lines kept for the automation interface stay free of times.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/log.hpp"

namespace {

TEST(LogEcho, EachLineCarriesItsUtcTimeAndLevel) {
  using namespace std::chrono;
  // 2027-01-05T09:30:00.250Z
  const system_clock::time_point when{seconds(1799141400) + milliseconds(250)};
  struct Case {
    ek::LogLevel level;
    const char* line;
  };
  const Case cases[] = {
      {ek::LogLevel::Info, "2027-01-05T09:30:00.250Z info the relay answered"},
      {ek::LogLevel::Warning, "2027-01-05T09:30:00.250Z warning the relay answered"},
      {ek::LogLevel::Error, "2027-01-05T09:30:00.250Z error the relay answered"},
  };
  for (const Case& c : cases) EXPECT_EQ(ek::echoLine(when, c.level, "the relay answered"), c.line);
  // Milliseconds keep their leading zeros; a whole second shows .000.
  EXPECT_EQ(ek::echoLine(system_clock::time_point{seconds(1799141400) + milliseconds(7)},
                         ek::LogLevel::Info, "x"),
            "2027-01-05T09:30:00.007Z info x");
  EXPECT_EQ(ek::echoLine(system_clock::time_point{seconds(0)}, ek::LogLevel::Info, "x"),
            "1970-01-01T00:00:00.000Z info x");
}

TEST(LogEcho, TheKeptLinesHoldNoTime) {
  ek::Log log;
  log.echo = true;
  ::testing::internal::CaptureStderr();
  log.warning("the relay answered");
  const std::string echoed = ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(log.all().size(), 1u);
  EXPECT_EQ(log.all()[0].text, "the relay answered");
  EXPECT_NE(echoed.find("Z warning the relay answered\n"), std::string::npos) << echoed;
  EXPECT_EQ(echoed.size(), std::string("2027-01-05T09:30:00.250Z warning the relay answered\n").size());
}

}  // namespace
