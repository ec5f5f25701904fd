// The real program on a machine with no display (over SSH, say): the window cannot be seen, so
// the game says so in one line and stops at once instead of drawing off-screen frames forever.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "tests/game_process.hpp"

extern char** environ;

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct Outcome {
  int exitCode = -1;  // -1: killed, because it did not stop in time
  std::string out, err;
};

// Runs the game with this process's environment minus `unset` plus `set`, with no input, and
// waits at most `limit` for it to end.
Outcome runGame(const std::vector<std::string>& args, const std::vector<std::string>& unset,
                const std::vector<std::string>& set, std::chrono::seconds limit) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool drop = false;
    for (const std::string& name : unset) drop = drop || entry.rfind(name + "=", 0) == 0;
    for (const std::string& kv : set)
      drop = drop || entry.rfind(kv.substr(0, kv.find('=') + 1), 0) == 0;
    if (!drop) env.push_back(entry);
  }
  env.insert(env.end(), set.begin(), set.end());

  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int devnull = ::open("/dev/null", O_RDONLY);
    ::dup2(devnull, 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    std::vector<char*> argv{const_cast<char*>(EMBERKIN_BINARY)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    ::execve(EMBERKIN_BINARY, argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  Outcome o;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || ::poll(fds, 2, static_cast<int>(left.count())) <= 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        (i == 0 ? o.out : o.err).append(buf, static_cast<size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  if (open > 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    for (auto& f : fds)
      if (f.fd >= 0) ::close(f.fd);
    return o;
  }
  ::waitpid(pid, &status, 0);
  o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}

// Runs the game on a fresh store as over SSH: no DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER,
// and an empty runtime folder, so there is no Wayland socket to fall back on; `set` adds to that.
Outcome runWithoutDisplay(std::vector<std::string> args, std::vector<std::string> set,
                          std::chrono::seconds limit) {
  args.insert(args.end(), {"--prefs", gametest::tempPath("prefs.sqlite")});
  set.push_back("XDG_RUNTIME_DIR=" + gametest::tempPath(""));
  // Under LeakSanitizer, what the session bus library keeps until exit is not the game's.
  set.push_back("LSAN_OPTIONS=suppressions=" EMBERKIN_SOURCE_DIR
                "/tests/lsan.supp:print_suppressions=0");
  return runGame(args, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, set, limit);
}

TEST(NoDisplay, TheGameSaysSoInOneLineAndStops) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> set;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"make play", {"--quick-match", "bot"}, {}, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {"the plain window", {}, {}, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {"the automation window", {"--automation"}, {}, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {"a display nobody serves", {}, {"DISPLAY=:97"}, "no display could be reached (DISPLAY=:97)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = runWithoutDisplay(c.args, c.set, std::chrono::seconds(20));
    ASSERT_NE(o.exitCode, -1) << "still running after 20 s; it said: " << o.err;
    EXPECT_EQ(o.exitCode, 2) << "no display keeps the game from starting";
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_THAT(o.err, HasSubstr(c.reason));
    EXPECT_THAT(o.err, HasSubstr("emberkin --headless"));
  }
}

TEST(NoDisplay, HeadlessAndTheChosenDummyDriverStillRun) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> set;
  };
  const std::vector<Case> cases = {
      {"headless", {"--headless"}, {}},
      {"automation on the dummy driver",
       {"--automation"},
       {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "EMBERKIN_SOFTWARE_RENDERER=1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No input: the automation interface reads the end of it and the program ends normally.
    const Outcome o = runWithoutDisplay(c.args, c.set, std::chrono::seconds(60));
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_THAT(o.err, Not(HasSubstr("cannot show the window")));
  }
}

}  // namespace
