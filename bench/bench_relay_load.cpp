// Load on emberkin-relay over loopback: R rooms of two clients each play call ping-pong (one
// "doBasicDmgMove" call with three arguments in flight per room) for D seconds, then 10,000 idle
// connections are held. Prints one JSON line per run with relayed calls a second, round trip
// p50/p90/p99 (client 1's send to the arrival of client 2's answer: two relay hops), join time
// per room, and the relay's CPU and memory per connection, read from /proc.
//
// bench_relay_load [--rooms 10,100,1000] [--seconds 5] [--threads 4] [--relay-threads 0]
//                  [--idle 10000] [--relay PATH]
// The relay is started on a free loopback port (from PATH, default the build's
// servers/relay/emberkin-relay next to this program) with no call-rate limit, as the load is far
// above a player's pace.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "apps/common/commandLine.hpp"
#include "protocol/relay_protocol.hpp"

namespace {

namespace proto = ek::proto;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Args {
  std::vector<int> rooms = {10, 100, 1000};
  int seconds = 5;
  int threads = 4;
  int relayThreads = 0;
  int idle = 10000;
  std::string relay;
};

// --- the relay process ---------------------------------------------------------------------

class Relay {
 public:
  Relay(const std::string& binary, int threads) {
    char tmpl[] = "/tmp/relay-bench-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("no temporary folder");
    dir_ = tmpl;
    const std::string portFile = dir_ + "/ports";
    std::vector<std::string> args = {binary,       "--port", "0", "--port-file", portFile,
                                     "--threads",  std::to_string(threads),
                                     "--max-calls-per-second", "0", "--log-level", "warn",
                                     "--max-rooms", "100000"};
    pid_ = fork();
    if (pid_ == 0) {
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    for (int i = 0; i < 1000 && port_ == 0; ++i) {
      std::ifstream f(portFile);
      std::string line;
      while (std::getline(f, line))
        if (line.rfind("port=", 0) == 0) port_ = std::stoi(line.substr(5));
      std::this_thread::sleep_for(10ms);
    }
    if (port_ == 0) throw std::runtime_error("the relay did not start: " + binary);
  }
  ~Relay() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    std::system(("rm -rf " + dir_).c_str());
  }
  int port() const { return port_; }
  /// Resident memory now, in KiB.
  long rssKB() const { return statusField("VmRSS:"); }
  long peakKB() const { return statusField("VmHWM:"); }
  /// User plus system CPU time so far, in seconds.
  double cpuSeconds() const {
    std::ifstream f("/proc/" + std::to_string(pid_) + "/stat");
    std::string s((std::istreambuf_iterator<char>(f)), {});
    std::istringstream rest(s.substr(s.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
      if (i == 14) utime = std::stoull(field);
      if (i == 15) stime = std::stoull(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
  }

 private:
  long statusField(const char* name) const {
    std::ifstream f("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(f, line))
      if (line.rfind(name, 0) == 0) return std::stol(line.substr(std::strlen(name)));
    return 0;
  }
  std::string dir_;
  pid_t pid_ = -1;
  int port_ = 0;
};

int connectTo(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
    throw std::runtime_error(std::string("connect: ") + std::strerror(errno));
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

void sendAll(int fd, const std::string& bytes) {
  size_t off = 0;
  while (off < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) throw std::runtime_error("the relay closed a connection");
    off += static_cast<size_t>(n);
  }
}

// --- the ping-pong load ----------------------------------------------------------------------

struct Conn {
  int fd = -1;
  int room = 0;
  bool first = false;  // client 1 of its room: it starts each round trip and times it
  proto::FrameReader reader{1 << 20};
};

struct RoomState {
  Conn a, b;
  Clock::time_point joinStart, sentAt;
  bool joinedA = false, joinedB = false;
};

struct ThreadResult {
  std::vector<double> rttUs, joinMs;
  long relayed = 0, errors = 0;
};

const std::string& callFrame() {
  static const std::string f = proto::encodeFrame(proto::ClientMessage{
      proto::Call{"doBasicDmgMove", {int32_t{3}, int32_t{5}, true}, false}});
  return f;
}

// One load thread: joins its rooms (at most `joinAtOnce` joining at a time), waits for every
// thread to finish joining, then plays ping-pong until `stopAt`, counting within the window.
void loadThread(int port, int firstRoom, int rooms, int joinAtOnce, std::atomic<int>& joinedThreads,
                int threadCount, std::atomic<bool>& go, std::atomic<bool>& stop,
                std::atomic<bool>& measuring, ThreadResult& out) {
  std::vector<RoomState> state(rooms);
  const int ep = epoll_create1(0);
  auto watch = [&](Conn& c) {
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.ptr = &c;
    epoll_ctl(ep, EPOLL_CTL_ADD, c.fd, &e);
  };
  auto startJoin = [&](int i) {
    RoomState& r = state[i];
    r.joinStart = Clock::now();
    r.a.fd = connectTo(port);
    r.a.room = i;
    r.a.first = true;
    watch(r.a);
    sendAll(r.a.fd, proto::encodeFrame(proto::ClientMessage{proto::Hello{"bench", "a"}}) +
                        proto::encodeFrame(proto::ClientMessage{
                            proto::JoinOrCreate{"bench " + std::to_string(firstRoom + i), 2}}));
  };
  int started = 0, joined = 0;
  while (started < rooms && started < joinAtOnce) startJoin(started++);
  bool announced = false, playing = false;
  epoll_event events[256];
  std::vector<char> buf(64 * 1024);
  while (!stop) {
    if (!announced && joined == rooms) {
      announced = true;
      ++joinedThreads;
    }
    if (announced && !playing && go) {
      playing = true;
      for (auto& r : state) {
        r.sentAt = Clock::now();
        sendAll(r.a.fd, callFrame());
      }
    }
    const int n = epoll_wait(ep, events, 256, 10);
    for (int k = 0; k < n; ++k) {
      Conn& c = *static_cast<Conn*>(events[k].data.ptr);
      const ssize_t got = ::recv(c.fd, buf.data(), buf.size(), 0);
      if (got <= 0) {
        ++out.errors;
        epoll_ctl(ep, EPOLL_CTL_DEL, c.fd, nullptr);
        continue;
      }
      c.reader.feed(std::string_view(buf.data(), static_cast<size_t>(got)));
      RoomState& r = state[c.room];
      while (auto body = c.reader.next()) {
        auto d = proto::decodeRelayMessage(*body);
        if (!d.message) {
          ++out.errors;
          continue;
        }
        if (std::holds_alternative<proto::RoomJoined>(*d.message)) {
          if (c.first) {
            r.joinedA = true;
            r.b.fd = connectTo(port);
            r.b.room = c.room;
            watch(r.b);
            sendAll(r.b.fd,
                    proto::encodeFrame(proto::ClientMessage{proto::Hello{"bench", "b"}}) +
                        proto::encodeFrame(proto::ClientMessage{proto::JoinOrCreate{
                            "bench " + std::to_string(firstRoom + c.room), 2}}));
          } else {
            r.joinedB = true;
            out.joinMs.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - r.joinStart).count());
            ++joined;
            if (started < rooms) startJoin(started++);
          }
        } else if (std::holds_alternative<proto::CallNotice>(*d.message)) {
          if (measuring) ++out.relayed;
          if (c.first) {
            const auto now = Clock::now();
            if (measuring)
              out.rttUs.push_back(std::chrono::duration<double, std::micro>(now - r.sentAt).count());
            r.sentAt = now;
            sendAll(r.a.fd, callFrame());
          } else {
            sendAll(r.b.fd, callFrame());
          }
        } else if (std::holds_alternative<proto::Error>(*d.message)) {
          ++out.errors;
        }
      }
    }
  }
  for (auto& r : state) {
    if (r.a.fd >= 0) close(r.a.fd);
    if (r.b.fd >= 0) close(r.b.fd);
  }
  close(ep);
}

double percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  const size_t k = std::min(v.size() - 1, static_cast<size_t>(p * double(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
  return v[k];
}

void runRooms(const Args& args, int rooms) {
  Relay relay(args.relay, args.relayThreads);
  std::this_thread::sleep_for(100ms);
  const long baseKB = relay.rssKB();
  const int threads = std::max(1, std::min(args.threads, rooms));
  std::vector<ThreadResult> results(threads);
  std::vector<std::thread> pool;
  std::atomic<int> joinedThreads{0};
  std::atomic<bool> go{false}, stop{false}, measuring{false};
  const auto joinStart = Clock::now();
  int first = 0;
  for (int t = 0; t < threads; ++t) {
    const int mine = rooms / threads + (t < rooms % threads ? 1 : 0);
    // 50 pairs joining at once over all threads, as the peer's load generator does.
    const int joinAtOnce = std::max(1, 50 / threads);
    pool.emplace_back(loadThread, relay.port(), first, mine, joinAtOnce, std::ref(joinedThreads),
                      threads, std::ref(go), std::ref(stop), std::ref(measuring),
                      std::ref(results[t]));
    first += mine;
  }
  while (joinedThreads < threads) std::this_thread::sleep_for(1ms);
  const double joinWallS = std::chrono::duration<double>(Clock::now() - joinStart).count();
  go = true;
  std::this_thread::sleep_for(500ms);  // warm-up: every room has its call in flight
  struct rusage before{};
  getrusage(RUSAGE_SELF, &before);
  const double cpu0 = relay.cpuSeconds();
  const auto t0 = Clock::now();
  measuring = true;
  std::this_thread::sleep_for(std::chrono::seconds(args.seconds));
  measuring = false;
  const double window = std::chrono::duration<double>(Clock::now() - t0).count();
  const double cpu1 = relay.cpuSeconds();
  struct rusage after{};
  getrusage(RUSAGE_SELF, &after);
  const long rssKB = relay.rssKB(), peakKB = relay.peakKB();
  stop = true;
  for (auto& t : pool) t.join();

  std::vector<double> rtt, join;
  long relayed = 0, errors = 0;
  for (auto& r : results) {
    rtt.insert(rtt.end(), r.rttUs.begin(), r.rttUs.end());
    join.insert(join.end(), r.joinMs.begin(), r.joinMs.end());
    relayed += r.relayed;
    errors += r.errors;
  }
  auto secs = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  const double loadCpu =
      (secs(after.ru_utime) + secs(after.ru_stime) - secs(before.ru_utime) - secs(before.ru_stime)) /
      window;
  const int clients = 2 * rooms;
  std::printf(
      "{\"rooms\":%d,\"clients\":%d,\"seconds\":%.2f,\"relayedPerSec\":%.0f,"
      "\"rttMs\":{\"p50\":%.3f,\"p90\":%.3f,\"p99\":%.3f},\"joinMsPerRoom\":{\"p50\":%.2f,\"p99\":%.2f},"
      "\"joinWallSeconds\":%.3f,\"relay\":{\"cpuPct\":%.0f,\"rssKBEnd\":%ld,\"hwmKB\":%ld,"
      "\"rssKBPerConnection\":%.1f},\"loadCpuPct\":%.0f,\"loadThreads\":%d,\"errors\":%ld}\n",
      rooms, clients, window, double(relayed) / window, percentile(rtt, 0.5) / 1000,
      percentile(rtt, 0.9) / 1000, percentile(rtt, 0.99) / 1000, percentile(join, 0.5),
      percentile(join, 0.99), joinWallS, 100 * (cpu1 - cpu0) / window, rssKB, peakKB,
      double(rssKB - baseKB) / clients, 100 * loadCpu, threads, errors);
  std::fflush(stdout);
}

void runIdle(const Args& args) {
  Relay relay(args.relay, args.relayThreads);
  std::this_thread::sleep_for(100ms);
  const long baseKB = relay.rssKB();
  std::vector<int> fds;
  fds.reserve(args.idle);
  const auto t0 = Clock::now();
  const std::string hello = proto::encodeFrame(proto::ClientMessage{proto::Hello{"bench", "idle"}});
  for (int i = 0; i < args.idle; ++i) {
    fds.push_back(connectTo(relay.port()));
    sendAll(fds.back(), hello);
  }
  // Every client has its LobbyJoined: the relay holds them all.
  std::vector<char> buf(256);
  for (int fd : fds) {
    proto::FrameReader r;
    while (!r.next()) {
      const ssize_t n = ::recv(fd, buf.data(), buf.size(), 0);
      if (n <= 0) throw std::runtime_error("an idle connection was closed");
      r.feed(std::string_view(buf.data(), static_cast<size_t>(n)));
    }
  }
  const double connectS = std::chrono::duration<double>(Clock::now() - t0).count();
  const double cpu0 = relay.cpuSeconds();
  std::this_thread::sleep_for(3s);  // held, silent (within the idle timeout)
  const double idleCpuPct = 100 * (relay.cpuSeconds() - cpu0) / 3;
  const long rssKB = relay.rssKB();
  std::printf(
      "{\"idleConnections\":%d,\"connectSeconds\":%.2f,\"relay\":{\"rssKBBase\":%ld,\"rssKB\":%ld,"
      "\"bytesPerConnection\":%.0f,\"idleCpuPct\":%.1f}}\n",
      args.idle, connectS, baseKB, rssKB, 1024.0 * double(rssKB - baseKB) / args.idle, idleCpuPct);
  std::fflush(stdout);
  for (int fd : fds) close(fd);
}

std::vector<int> parseList(const std::string& s) {
  std::vector<int> out;
  std::stringstream in(s);
  std::string item;
  while (std::getline(in, item, ',')) {
    size_t used = 0;
    const int n = std::stoi(item, &used);
    if (used != item.size() || n < 1) throw std::invalid_argument(item);
    out.push_back(n);
  }
  if (out.empty()) throw std::invalid_argument(s);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  std::string self = argv[0];
  args.relay = self.substr(0, self.rfind('/') + 1) + "servers/relay/emberkin-relay";
  CLI::App app{"bench_relay_load: call ping-pong in rooms of two through a relay of its own on "
               "loopback, one JSON line per room count, then the memory of idle connections"};
  std::string rooms = "10,100,1000";
  app.add_option("--rooms", rooms, "room counts to measure, comma-separated")->capture_default_str();
  app.add_option("--seconds", args.seconds, "seconds of ping-pong per room count")
      ->check(CLI::Range(1, 3600))
      ->capture_default_str();
  app.add_option("--threads", args.threads, "load generator threads")
      ->check(CLI::Range(1, 256))
      ->capture_default_str();
  app.add_option("--relay-threads", args.relayThreads, "the relay's io threads (0: its default)")
      ->check(CLI::Range(0, 256))
      ->capture_default_str();
  app.add_option("--idle", args.idle, "idle connections to hold at the end (0: none)")
      ->check(CLI::Range(0, 1000000))
      ->capture_default_str();
  app.add_option("--relay", args.relay, "the relay program to start")->capture_default_str();
  try {
    app.parse(argc, argv);
    args.rooms = parseList(rooms);
  } catch (const CLI::ParseError& e) {
    return emberkin::commandLineExit(app, e);
  } catch (const std::exception&) {
    std::fprintf(stderr, "bench_relay_load: --rooms must be whole numbers separated by commas, got %s\n",
                 rooms.c_str());
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  // Idle connections need a descriptor each, here and in the relay (which inherits the limit).
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }
  try {
    for (int r : args.rooms) runRooms(args, r);
    if (args.idle > 0) runIdle(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_relay_load: %s\n", e.what());
    return 1;
  }
  return 0;
}
