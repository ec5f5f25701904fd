// The Python example a researcher starts from: it plays whole bot matches with random legal
// moves through the real program's automation interface and reports how each ended.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

namespace {

// Runs the example and returns its exit status and its last line of output.
std::pair<int, std::string> runAgent(int seed) {
  const std::string cmd = "python3 " + std::string(EMBERKIN_SOURCE_DIR) +
                          "/examples/random_agent.py --binary " + EMBERKIN_BINARY + " --seed " +
                          std::to_string(seed) + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return {-1, "popen failed"};
  std::string out, last;
  char buf[4096];
  while (fgets(buf, sizeof buf, p)) out += buf;
  const int status = pclose(p);
  const size_t end = out.find_last_not_of('\n');
  const size_t start = end == std::string::npos ? 0 : out.rfind('\n', end);
  last = out.substr(start == std::string::npos ? 0 : start + 1);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, last};
}

TEST(PythonAgent, PlaysRandomLegalMovesToTheEndOfAMatch) {
  for (int seed : {1, 2, 3, 4}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    auto [code, line] = runAgent(seed);
    ASSERT_EQ(code, 0) << line;
    auto result = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(result.is_discarded()) << line;
    EXPECT_TRUE(result["ended"].get<bool>());
    EXPECT_TRUE(result["winner"] == "A" || result["winner"] == "B") << line;
    EXPECT_GT(result["moves"].get<int>(), 0) << line;
    EXPECT_GE(result["rounds"].get<int>(), 2) << line;
  }
}

// The README shows one run of the example with what it prints: the same run prints the same.
TEST(PythonAgent, TheRunTheReadmeShowsPrintsWhatTheReadmeSays) {
  std::ifstream f(std::string(EMBERKIN_SOURCE_DIR) + "/README.md");
  std::string line, shown;
  int seed = -1;
  const std::regex command(R"(^\$ python3 examples/random_agent\.py --binary build/emberkin --seed (\d+)$)");
  while (std::getline(f, line)) {
    std::smatch m;
    if (std::regex_match(line, m, command)) {
      seed = std::stoi(m[1]);
      std::getline(f, shown);
      break;
    }
  }
  ASSERT_GE(seed, 0) << "the README shows no run of the example";
  auto [code, printed] = runAgent(seed);
  ASSERT_EQ(code, 0) << printed;
  EXPECT_EQ(nlohmann::json::parse(printed, nullptr, false), nlohmann::json::parse(shown, nullptr, false))
      << "the README says " << shown << ", the example prints " << printed;
}

}  // namespace
