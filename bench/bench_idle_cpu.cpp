// How much of a core the window takes while nobody touches it, on SDL's dummy video driver with
// the software renderer: the game at its main menu, the game in a bot match, and an anchor, an
// empty SDL window presenting 60 frames a second, measured the same way in the same run. Each
// is its own process, measured by its user and system time over a stretch of wall time after a
// warm-up; the three alternate, round after round, and min/median/max are printed as one JSON
// line.
//
//   bench_idle_cpu [--game PATH] [--rounds N] [--warmup S] [--seconds S]
//
// Pin it for steadier figures: taskset -c 10 build/bench_idle_cpu.
#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

void useDummyDrivers() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("EMBERKIN_SOFTWARE_RENDERER", "1", 1);
}

// The anchor: an empty window cleared and presented 60 times a second.
int runAnchor() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow("anchor", 0, 0, 1280, 720, 0);
  SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
  if (!w || !r) return 1;
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  for (bool on = true; on;) {
    const Uint64 began = SDL_GetPerformanceCounter();
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) on = false;
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    const double spent = (SDL_GetPerformanceCounter() - began) / freq;
    if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
  }
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}

pid_t spawn(const std::vector<std::string>& args, bool quiet = true) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (quiet) {
      std::freopen("/dev/null", "w", stdout);
      std::freopen("/dev/null", "w", stderr);
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

// User plus system time of a process, in seconds.
double cpuSeconds(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(f)), {});
  const size_t close = all.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream in(all.substr(close + 2));
  std::string field;
  double utime = 0, stime = 0;
  for (int i = 3; i <= 15 && in >> field; ++i) {
    if (i == 14) utime = std::atof(field.c_str());
    if (i == 15) stime = std::atof(field.c_str());
  }
  return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double measure(const std::vector<std::string>& args, double warmup, double seconds) {
  const pid_t pid = spawn(args);
  std::this_thread::sleep_for(std::chrono::duration<double>(warmup));
  const double c0 = cpuSeconds(pid);
  const auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const double c1 = cpuSeconds(pid);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return 100.0 * (c1 - c0) / wall;
}

// A preferences file of a guest who is past the start-up: the game opens at its main menu.
bool prepareMenuPrefs(const std::string& game, const std::string& prefs) {
  int in[2];
  if (pipe(in) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    close(in[1]);
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    execl(game.c_str(), game.c_str(), "--headless", "--prefs", prefs.c_str(), nullptr);
    _exit(127);
  }
  close(in[0]);
  const char* lines[] = {
      R"({"cmd":"setpref","key":"Tutorial","value":"Off"})",
      R"({"cmd":"setpref","key":"LoginMode","value":"Guest"})",
      R"({"cmd":"setpref","key":"playername","value":"Ghost77"})",
      R"({"cmd":"setpref","key":"fbid","value":"0"})",
      R"({"cmd":"setpref","key":"PlayerExp","value":"0"})",
      R"({"cmd":"quit"})"};
  for (const char* l : lines) {
    std::string s = std::string(l) + "\n";
    if (write(in[1], s.data(), s.size()) < 0) break;
  }
  close(in[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Spread {
  double min, median, max;
};
Spread spread(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--anchor") == 0) {
    useDummyDrivers();
    return runAnchor();
  }
  std::string self = argv[0];
  std::string game = self.substr(0, self.rfind('/') + 1) + "emberkin";
  int rounds = 3;
  double warmup = 3, seconds = 6;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--game") game = argv[i + 1];
    else if (a == "--rounds") rounds = std::max(1, std::atoi(argv[i + 1]));
    else if (a == "--warmup") warmup = std::atof(argv[i + 1]);
    else if (a == "--seconds") seconds = std::atof(argv[i + 1]);
  }
  useDummyDrivers();
  char dirTemplate[] = "/tmp/emberkin-idle-XXXXXX";
  const std::string dir = mkdtemp(dirTemplate) ? dirTemplate : "/tmp";
  const std::string menuPrefs = dir + "/menu.sqlite", matchPrefs = dir + "/match.sqlite";
  if (!prepareMenuPrefs(game, menuPrefs)) {
    std::fprintf(stderr, "bench_idle_cpu: cannot prepare the preferences with %s\n", game.c_str());
    return 1;
  }
  const std::map<std::string, std::vector<std::string>> runs = {
      {"anchor", {"", "--anchor"}},
      {"menu", {game, "--prefs", menuPrefs, "--no-ads", "--relay", "127.0.0.1:9"}},
      {"match", {game, "--prefs", matchPrefs, "--no-ads", "--quick-match", "bot"}}};
  std::map<std::string, std::vector<double>> percent;
  for (int r = 0; r < rounds; ++r)
    for (auto& [name, args] : runs) {
      std::vector<std::string> a = args;
      if (name == "anchor") a[0] = std::string(argv[0]);
      percent[name].push_back(measure(a, warmup, seconds));
    }
  std::printf("{");
  bool first = true;
  for (auto& [name, v] : percent) {
    const Spread s = spread(v);
    std::printf("%s\"%s\":{\"cpuPercentMin\":%.2f,\"cpuPercentMedian\":%.2f,\"cpuPercentMax\":%.2f}",
                first ? "" : ",", name.c_str(), s.min, s.median, s.max);
    first = false;
  }
  std::printf(",\"rounds\":%d,\"seconds\":%.1f}\n", rounds, seconds);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
