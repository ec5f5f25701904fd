// The client's command line: the reply-size limit of the web service reads sizes as a player
// writes them, and refuses what could not be a limit; every flag, variable and settings-file line
// naming a server is checked for form, and a refusal ends with status 2.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "apps/common/commandLine.hpp"
#include "apps/common/options.hpp"
#include "apps/common/settingsFile.hpp"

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

namespace {

// Sets an environment variable for one scope, restoring what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

struct Parsed {
  std::optional<emberkin::Options> options;
  int code = -1;
  std::string out, err;
};

Parsed parseAll(std::vector<std::string> args) {
  args.insert(args.begin(), "emberkin");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  Parsed p;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  p.options = emberkin::parseOptions(static_cast<int>(argv.size()), argv.data(), p.code);
  p.out = ::testing::internal::GetCapturedStdout();
  p.err = ::testing::internal::GetCapturedStderr();
  return p;
}

// A folder of its own holding a settings file, and no settings of the machine's player.
class SettingsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("emberkin-settings-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string write(const std::string& text) {
    const auto path = dir_ / "emberkin.conf";
    std::ofstream(path) << text;
    return path.string();
  }
  std::filesystem::path dir_;
  ScopedEnv relay_{"EMBERKIN_RELAY", nullptr};
  ScopedEnv profile_{"EMBERKIN_PROFILE_HOST", nullptr};
  ScopedEnv picture_{"EMBERKIN_PICTURE_HOST", nullptr};
};

TEST(CommandLine, ServerAddressesAreCheckedForForm) {
  struct Case {
    const char* url;
    bool good;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8095", true},
      {"https://profiles.example.org", true},
      {"https://profiles.example.org/emberkin/", true},
      {"http://[::1]:8095", true},
      {"ftp://x", false},
      {"x", false},
      {"http://", false},
      {"http://:8095", false},
      {"http://host:0", false},
      {"http://host:99999", false},
      {"http://host:port", false},
      {"http://host:", false},
      {"http://user:secret@host", false},
      {"http://ho st", false},
      {"http://host/\tpath", false},
      {"http://[::1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(emberkin::checkServerUrl(c.url).empty(), c.good) << emberkin::checkServerUrl(c.url);
  }
}

TEST(CommandLine, RelayAddressesAreCheckedForForm) {
  struct Case {
    const char* address;
    bool good;
  };
  const Case cases[] = {
      {"127.0.0.1:8096", true}, {"relay.example.org:443", true}, {"[::1]:8096", true},
      {"garbage:xx", false},    {"host", false},                 {":8096", false},
      {"host:0", false},        {"host:65536", false},           {"host:-1", false},
      {"ho st:8096", false},    {"host:8096 ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(emberkin::checkRelayAddress(c.address).empty(), c.good);
  }
}

// Every refusal is one clear line on standard error and exit status 2; --help and --version
// print on standard output and end with 0.
TEST_F(SettingsFiles, BadFlagsAndVariablesKeepTheGameFromStartingWithStatusTwo) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* relayEnv;
    const char* profileEnv;
    const char* says;
  };
  const Case cases[] = {
      {"unknown flag", {"--bogus"}, nullptr, nullptr, "--bogus"},
      {"bad profile host", {"--profile-host", "ftp://x"}, nullptr, nullptr, "http"},
      {"bad relay flag", {"--relay", "garbage:xx"}, nullptr, nullptr, "port"},
      {"bad relay variable", {}, "garbage:xx", nullptr, "EMBERKIN_RELAY"},
      {"bad profile variable", {}, nullptr, "ftp://x", "http"},
      {"missing assets folder", {"--assets", "/nonexistent/emberkin"}, nullptr, nullptr, "assets"},
      {"missing replay", {"--replay", "/nonexistent/run.replay"}, nullptr, nullptr, "replay"},
      {"unknown quick match", {"--quick-match", "chess"}, nullptr, nullptr, "quick-match"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv relay("EMBERKIN_RELAY", c.relayEnv);
    ScopedEnv profile("EMBERKIN_PROFILE_HOST", c.profileEnv);
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), {"--headless", "--settings", write("")});
    const Parsed p = parseAll(args);
    EXPECT_FALSE(p.options.has_value());
    EXPECT_EQ(p.code, 2);
    EXPECT_NE(p.err.find(c.says), std::string::npos) << p.err;
    EXPECT_EQ(p.out, "");
  }
  for (const char* flag : {"--help", "--version"}) {
    SCOPED_TRACE(flag);
    const Parsed p = parseAll({flag});
    EXPECT_FALSE(p.options.has_value());
    EXPECT_EQ(p.code, 0);
    EXPECT_NE(p.out.find("mberkin"), std::string::npos) << p.out;
  }
  EXPECT_EQ(parseAll({"--version"}).out, std::string("emberkin ") + EMBERKIN_VERSION + "\n");
}

TEST_F(SettingsFiles, TheFileNamesTheServersThatNoFlagOrVariableNames) {
  const std::string file = write(
      "# the servers of this installation\n"
      "relay = relay.example.org:8096\n"
      "profile-host = \"https://profiles.example.org\"   # quoted or not\n"
      "\n"
      "picture-host=https://pictures.example.org\n");
  {
    const Parsed p = parseAll({"--headless", "--settings", file});
    ASSERT_TRUE(p.options.has_value()) << p.err;
    EXPECT_EQ(p.options->relay, "relay.example.org:8096");
    EXPECT_EQ(p.options->profileHost, "https://profiles.example.org");
    EXPECT_EQ(p.options->pictureHost, "https://pictures.example.org");
  }
  {
    ScopedEnv relay("EMBERKIN_RELAY", "10.0.0.1:9000");
    const Parsed p = parseAll({"--headless", "--settings", file, "--profile-host",
                               "http://127.0.0.1:8095"});
    ASSERT_TRUE(p.options.has_value()) << p.err;
    EXPECT_EQ(p.options->relay, "") << "the variable is read later, and wins over the file";
    EXPECT_EQ(p.options->profileHost, "http://127.0.0.1:8095");
    EXPECT_EQ(p.options->pictureHost, "https://pictures.example.org");
  }
}

TEST_F(SettingsFiles, ABadLineIsNamedWithItsFileAndNumber) {
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {"relay = garbage:xx\n", "emberkin.conf:1: relay"},
      {"# fine\nprofile-host = ftp://x\n", "emberkin.conf:2: profile-host"},
      {"relay 127.0.0.1:8096\n", "emberkin.conf:1: expected name = value"},
      {"\n\nrelays = 127.0.0.1:8096\n", "emberkin.conf:3: unknown setting \"relays\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Parsed p = parseAll({"--headless", "--settings", write(c.text)});
    EXPECT_FALSE(p.options.has_value());
    EXPECT_EQ(p.code, 2);
    EXPECT_NE(p.err.find(c.says), std::string::npos) << p.err;
  }
}

TEST_F(SettingsFiles, TheUsersFileIsReadOverTheMachinesAndAMissingOneIsNone) {
  ScopedEnv config("XDG_CONFIG_HOME", dir_.c_str());
  const auto files = emberkin::settingsFiles();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0], "/etc/emberkin/emberkin.conf");
  EXPECT_EQ(files[1], dir_ / "emberkin" / "emberkin.conf");
  emberkin::ServerSettings s;
  std::string error;
  EXPECT_TRUE(emberkin::readSettingsFile(dir_ / "absent.conf", s, error)) << error;
  EXPECT_EQ(s.relay, "");
}

}  // namespace
