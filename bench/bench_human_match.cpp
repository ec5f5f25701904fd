// A whole human match of two autopilots in this process, through a running emberkin-relay:
// how long one move takes from the client that makes it to the other client's replay of it
// (p50/p99 over every move of the match), and the calls and bytes the match sends the relay.
//   build/bench_human_match [--seed 7] [--relay HOST:PORT]
// Without --relay it starts the emberkin-relay next to it on a free loopback port and also
// prints what the relay's own counters (/metrics) say the match cost it.
// The clients poll the relay every 0.2 ms, so the times are the relay's and the network's; a
// game running at 60 frames a second adds up to one frame (16.7 ms) before the replay.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "apps/common/commandLine.hpp"
#include "apps/common/Autopilot.hpp"
#include "apps/common/game.hpp"
#include "engine/relay_room.hpp"
#include "match/countDown.hpp"
#include "match/matchNames.hpp"
#include "match/remoteCalls.hpp"
#include "protocol/relay_protocol.hpp"

namespace {

using Clock = std::chrono::steady_clock;

bool isMove(std::string_view m) {
  return m.rfind("do", 0) == 0 || m == emberkin::calls::playCardPlacementAnimation;
}

// A relay room that notes when each move leaves and when each of the opponent's arrives, and
// what every call costs on the wire.
class TimedRoom : public ek::RelayRoom {
 public:
  using ek::RelayRoom::RelayRoom;
  std::vector<Clock::time_point> sent, arrived;
  long calls = 0, bytesOut = 0;

  void rpc(const std::string& method, std::vector<ek::RpcArg> args, bool buffered) override {
    if (isMove(method)) sent.push_back(Clock::now());
    if (inRoom()) {
      ++calls;
      std::vector<ek::proto::Arg> wire;
      for (auto& a : args) std::visit([&wire](auto& v) { wire.emplace_back(v); }, a);
      bytesOut += static_cast<long>(ek::proto::encodeFrame(ek::proto::ClientMessage{ek::proto::Call{method, wire, buffered}}).size());
    }
    ek::RelayRoom::rpc(method, std::move(args), buffered);
  }
  void poll() override {
    struct Proxy : ek::RoomReceiver {
      TimedRoom* room;
      ek::RoomReceiver* real;
      void onRemoteCall(const ek::RemoteCall& c) override {
        if (!c.fromSelf && isMove(c.method)) room->arrived.push_back(Clock::now());
        if (real) real->onRemoteCall(c);
      }
      void onRoomEvent(const ek::RoomEvent& e) override {
        if (real) real->onRoomEvent(e);
      }
    } proxy;
    proxy.room = this;
    proxy.real = receiver();
    setReceiver(&proxy);
    ek::RelayRoom::poll();
    setReceiver(proxy.real);
  }
};

// The relay of this run: a child process on a free port, its metrics on another.
struct OwnRelay {
  pid_t pid = -1;
  int port = 0, http = 0;
  std::string dir;
  explicit OwnRelay(const std::string& binary) {
    char tmpl[] = "/tmp/relay-match-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("no temporary folder");
    dir = tmpl;
    const std::string portFile = dir + "/ports";
    std::vector<std::string> args = {binary, "--port", "0", "--port-file", portFile,
                                     "--http-port", "-1", "--log-level", "warn"};
    pid = fork();
    if (pid == 0) {
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    for (int i = 0; i < 1000 && (port == 0 || http == 0); ++i) {
      std::ifstream f(portFile);
      std::string line;
      while (std::getline(f, line)) {
        if (line.rfind("port=", 0) == 0) port = std::stoi(line.substr(5));
        if (line.rfind("http=", 0) == 0) http = std::stoi(line.substr(5));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (port == 0) throw std::runtime_error("the relay did not start: " + binary);
  }
  ~OwnRelay() {
    kill(pid, SIGINT);  // at once: SIGTERM would drain
    waitpid(pid, nullptr, 0);
    std::system(("rm -rf " + dir).c_str());
  }
  // The relay's counters by name (summed over their labels), from GET /metrics.
  std::map<std::string, double> metrics() const {
    std::map<std::string, double> out;
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(http));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return close(fd), out;
    const std::string req = "GET /metrics HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    if (write(fd, req.data(), req.size()) < 0) return close(fd), out;
    std::string reply;
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) reply.append(buf, static_cast<size_t>(n));
    close(fd);
    std::istringstream lines(reply);
    for (std::string l; std::getline(lines, l);) {
      // Lines like: emberkin_relay_bytes_in_total{node="relay"} 1234 (summed over their labels).
      if (l.empty() || l[0] == '#') continue;
      const auto sp = l.rfind(' ');
      if (sp == std::string::npos) continue;
      try {
        out[l.substr(0, std::min(l.find('{'), sp))] += std::stod(l.substr(sp + 1));
      } catch (...) {
      }
    }
    return out;
  }
};

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  std::string relay;
  uint64_t seed = 7;
  CLI::App app{"bench_human_match: one whole human match of two autopilots in this process "
               "through a relay, printed as one JSON line of move trips and relay counters"};
  app.add_option("--seed", seed, "the match's seed")->capture_default_str();
  app.add_option("--relay", relay,
                 "the relay, HOST:PORT (default: one of its own on a free loopback port)")
      ->check([](const std::string& v) {
        return ek::parseRelayAddress(v) ? std::string() : "expected HOST:PORT, got " + v;
      });
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return emberkin::commandLineExit(app, e);
  }
  std::unique_ptr<OwnRelay> own;
  if (relay.empty()) {
    const std::string self = argv[0];
    own = std::make_unique<OwnRelay>(self.substr(0, self.rfind('/') + 1) + "servers/relay/emberkin-relay");
    relay = "127.0.0.1:" + std::to_string(own->port);
  }
  auto address = ek::parseRelayAddress(relay);
  if (!address) {
    std::fprintf(stderr, "--relay must be HOST:PORT\n");
    return 2;
  }
  auto roomA = std::make_unique<TimedRoom>(*address, "A");
  auto roomB = std::make_unique<TimedRoom>(*address, "B");
  TimedRoom *ra = roomA.get(), *rb = roomB.get();
  auto a = emberkin::makeTestClient(seed, std::move(roomA));
  auto b = emberkin::makeTestClient(seed + 1, std::move(roomB));
  const auto t0 = Clock::now();
  auto frame = [&](bool both) {
    a->frame(1.0 / 60.0);
    if (both) b->frame(1.0 / 60.0);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  };
  for (auto* c : {a.get(), b.get()}) {
    c->load();
    c->frame(0);
  }
  emberkin::startHumanSearch(*a);
  for (int i = 0; i < 3000 && !a->ctx().room().inRoom(); ++i) frame(false);
  emberkin::startHumanSearch(*b);
  a->scene().create("Autopilot").add<emberkin::Autopilot>();
  b->scene().create("Autopilot").add<emberkin::Autopilot>();
  auto ended = [](ek::Client& c) {
    auto* o = c.scene().findIncludingInactive(std::string(emberkin::names::clock));
    auto* cd = o ? o->get<emberkin::countDown>() : nullptr;
    return cd && cd->gameEnded;
  };
  double virtualSeconds = 0;
  while (!(ended(*a) && ended(*b)) && virtualSeconds < 3600) {
    frame(true);
    virtualSeconds += 1.0 / 60.0;
  }
  for (int i = 0; i < 120; ++i) frame(true);  // the last moves arrive
  std::vector<double> trips;
  for (auto [from, to] : {std::pair{ra, rb}, std::pair{rb, ra}})
    for (size_t i = 0; i < from->sent.size() && i < to->arrived.size(); ++i)
      trips.push_back(ms(to->arrived[i] - from->sent[i]));
  std::sort(trips.begin(), trips.end());
  auto pct = [&](double p) {
    return trips.empty() ? 0.0 : trips[std::min(trips.size() - 1, static_cast<size_t>(p * trips.size()))];
  };
  std::map<std::string, double> m;
  if (own) m = own->metrics();
  std::printf(
      "{\"relayCallsReceived\":%.0f,\"relayCallsRelayed\":%.0f,\"relayBytesIn\":%.0f,"
      "\"relayBytesOut\":%.0f,",
      m["emberkin_relay_calls_received_total"], m["emberkin_relay_calls_relayed_total"],
      m["emberkin_relay_bytes_in_total"],
      m["emberkin_relay_bytes_out_total"]);
  std::printf(
      "\"ended\":%s,\"virtualSeconds\":%.1f,\"wallSeconds\":%.2f,\"moves\":%zu,"
      "\"moveTripMsP50\":%.3f,\"moveTripMsP99\":%.3f,\"moveTripMsMax\":%.3f,"
      "\"callsSent\":%ld,\"callBytesSent\":%ld}\n",
      ended(*a) && ended(*b) ? "true" : "false", virtualSeconds, ms(Clock::now() - t0) / 1000.0,
      trips.size(), pct(0.5), pct(0.99), trips.empty() ? 0.0 : trips.back(), ra->calls + rb->calls,
      ra->bytesOut + rb->bytesOut);
  return ended(*a) && ended(*b) ? 0 : 1;
}
