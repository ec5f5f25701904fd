// Where the client looks for the relay: the flag, the environment, the stored address, the local
// default, in that order, passing over a source that is not HOST:PORT.
#include <gtest/gtest.h>

#include <cstdlib>

#include "apps/common/game.hpp"
#include "engine/prefs.hpp"

namespace {

TEST(RelaySetting, FlagThenEnvironmentThenStoredThenLocal) {
  struct Case {
    const char* what;
    std::string flag, env, stored;
    std::string host;
    int port;
    size_t warnings;
  };
  const std::vector<Case> cases = {
      {"nothing set: the local relay", "", "", "", "127.0.0.1", 8096, 0},
      {"stored only", "", "", "stored:1", "stored", 1, 0},
      {"environment over stored", "", "env:2", "stored:1", "env", 2, 0},
      {"flag over all", "flag:3", "env:2", "stored:1", "flag", 3, 0},
      {"a bad environment value is passed over", "", "env", "stored:1", "stored", 1, 1},
      {"a bad stored value is passed over", "", "", "stored:port", "127.0.0.1", 8096, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    emberkin::Options o;
    o.relay = c.flag;
    if (c.env.empty())
      unsetenv("EMBERKIN_RELAY");
    else
      setenv("EMBERKIN_RELAY", c.env.c_str(), 1);
    ek::MemoryPrefs prefs;
    if (!c.stored.empty()) prefs.setString("RelayAddress", c.stored);
    std::vector<std::string> warnings;
    const auto a = emberkin::relayAddress(o, prefs, warnings);
    EXPECT_EQ(a.host, c.host);
    EXPECT_EQ(a.port, c.port);
    EXPECT_EQ(warnings.size(), c.warnings);
  }
  unsetenv("EMBERKIN_RELAY");
}

}  // namespace
