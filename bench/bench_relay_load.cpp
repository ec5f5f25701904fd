// Load on emberkin-relay over loopback: R rooms of two clients each play call ping-pong (one
// "doBasicDmgMove" call with three arguments in flight per room) for D seconds, then 10,000 idle
// connections are held. Prints one JSON line per run with relayed calls a second, round trip
// p50/p90/p99 (client 1's send to the arrival of client 2's answer: two relay hops), join time
// per room, and the relay's CPU and memory per connection, read from /proc.
//
// With --real-pace M it opens M matches instead, each sending calls at a real match's pace
// (--calls-per-match calls in --match-seconds, taking turns: one call and its immediate answer
// every 2 x match-seconds / calls), and measures the round trip of each exchange.
//
// bench_relay_load --help prints the options.
// The relay is started on a free loopback port (from PATH, default the build's
// servers/relay/emberkin-relay next to this program) with no call-rate limit, as the load is far
// above a player's pace.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <random>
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

// These defaults are repeated as text in kHelp and in the opening comment, so a change to one
// needs the same change in the others.
struct Args {
  std::vector<int> rooms = {10, 100, 1000};
  int seconds = 5;
  int threads = 4;
  int relayThreads = 0;
  int idle = 10000;
  // Empty only until main fills it in from argv[0]; --relay then replaces that value.
  std::string relay;
  int realPace = 0;          // matches of the real-pace mode (0 = the closed-loop mode)
  int callsPerMatch = 150;   // calls of one match ...
  int matchSeconds = 180;    // ... in this long
  int sources = 16;          // 127.0.0.2 ... : source addresses, 28k ports each
  std::string cpus, loadCpus;  // taskset lists for the relay and for this program
};

const char* kHelp = R"(bench_relay_load: load on emberkin-relay over loopback.

Closed loop (default): R rooms of two clients each play call ping-pong, one call in flight per
room, for --seconds; then --idle connections are held silent. One JSON line per R.
Real pace (--real-pace M): M matches (2M connections) each send --calls-per-match calls in
--match-seconds, as players do; one JSON line with calls a second, round trip p50/p99, the
relay's CPU and its memory per connection.

  --rooms LIST          rooms of the closed loop, e.g. 10,100,1000,5000 (default 10,100,1000)
  --seconds N           measuring window (default 5; real pace: 30)
  --threads N           load threads of this program (default 4)
  --relay-threads N     io threads of the relay (default 0 = one per core)
  --idle N              idle connections held after the closed loop (default 10000; 0 = none)
  --real-pace M         the real-pace mode with M matches
  --calls-per-match N   real pace: calls of one match (default 150)
  --match-seconds N     real pace: length of a match (default 180)
  --sources N           real pace: loopback source addresses 127.0.0.2.. (default 16)
  --relay-cpus LIST     run the relay under taskset -c LIST
  --load-cpus LIST      pin this program's load threads to LIST (taskset -c form)
  --relay PATH          the relay program (default: the build's servers/relay/emberkin-relay)
  --help                this text
Descriptor limits are raised inside this process (as root, the hard limit too); traffic goes
only to 127.0.0.0/8.
)";

// --- the relay process ---------------------------------------------------------------------

class Relay {
 public:
  // Forks the relay and returns once its port is known, or throws after about 10 seconds (1000
  // polls of 10 ms). Entries of `extra` go after the fixed options and before any taskset prefix
  // is put in front.
  Relay(const std::string& binary, int threads, const std::string& cpus = {},
        std::vector<std::string> extra = {}) {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/relay-bench-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("no temporary folder");
    dir_ = tmpl;
    // With "--port 0" the port is not known in advance, so the relay reports it through this file.
    // The new folder per relay means no port from an earlier run can be read by mistake.
    const std::string portFile = dir_ + "/ports";
    std::vector<std::string> args = {binary,       "--port", "0", "--port-file", portFile,
                                     "--threads",  std::to_string(threads),
                                     "--max-calls-per-second", "0", "--log-level", "warn",
                                     "--max-rooms", "1000000",
                                     "--max-connections-per-address", "0"};
    args.insert(args.end(), extra.begin(), extra.end());
    // taskset replaces itself with the relay by exec, so the process id stays the same and pid_
    // still names the relay for /proc, kill and waitpid.
    if (!cpus.empty()) args.insert(args.begin(), {"/usr/bin/taskset", "-c", cpus});
    // No load thread is running when a Relay is built, as each run joins its threads before it
    // returns. The child can therefore allocate its argv between fork and execv.
    pid_ = fork();
    if (pid_ == 0) {
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      // execv treats argv[0] as a path and does not search PATH, which is why taskset is given in
      // full. A bare relay name would be looked up in the current directory.
      execv(argv[0], argv.data());
      // Reached only when execv fails. _exit skips the exit handlers and the stdio buffers copied
      // from the parent, and the parent notices the failure by the port never appearing.
      _exit(127);
    }
    for (int i = 0; i < 1000 && port_ == 0; ++i) {
      std::ifstream f(portFile);
      std::string line;
      // rfind with position 0 is a "starts with" test: the line "port=41234" gives 41234, and
      // other lines are passed over.
      while (std::getline(f, line))
        if (line.rfind("port=", 0) == 0) port_ = std::stoi(line.substr(5));
      std::this_thread::sleep_for(10ms);
    }
    if (port_ == 0) throw std::runtime_error("the relay did not start: " + binary);
  }
  // The order matters: waitpid blocks until the relay has exited, so the folder is removed after
  // its user is gone and the next run's relay does not share the machine with this one.
  ~Relay() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    std::system(("rm -rf " + dir_).c_str());
  }
  int port() const { return port_; }
  /// Resident memory now, in KiB.
  long rssKB() const { return statusField("VmRSS:"); }
  // The kernel's high-water mark of resident memory since the relay started, so it includes the
  // join phase and not just the measuring window.
  long peakKB() const { return statusField("VmHWM:"); }
  /// User plus system CPU time so far, in seconds.
  double cpuSeconds() const {
    std::ifstream f("/proc/" + std::to_string(pid_) + "/stat");
    std::string s((std::istreambuf_iterator<char>(f)), {});
    // The second field is the program name in parentheses and may itself hold spaces or a ")".
    // Cutting after the last ")" and skipping the space puts the stream at field 3, whatever the
    // name is.
    std::istringstream rest(s.substr(s.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // The counter follows the numbering of the proc stat fields, which starts at 1: the first word
    // read is field 3, and user and system time are fields 14 and 15.
    for (int i = 3; i <= 15 && rest >> field; ++i) {
      if (i == 14) utime = std::stoull(field);
      if (i == 15) stime = std::stoull(field);
    }
    // Both times are in clock ticks: 250 ticks at 100 ticks a second are 2.5 seconds. Windows are
    // measured by taking the difference of two such readings.
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
  }

 private:
  // Finds the line that starts with `name` and reads its number. stol skips the blanks and stops
  // at the unit, so "VmRSS:   5120 kB" gives 5120. A missing line gives 0.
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

// Returns a connected socket that is still blocking, which sendAll and the receive loop of runIdle
// count on. The caller owns the descriptor and closes it.
int connectTo(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
    throw std::runtime_error(std::string("connect: ") + std::strerror(errno));
  // Without this, Nagle's algorithm could hold a small frame back until earlier data is
  // acknowledged, and that wait would show up in the round trip times.
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

// Sends every byte or throws. The loop is needed because send may take only part of the data, and
// MSG_NOSIGNAL turns a closed peer into an error return where a signal would end the process.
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
  // -1 means never connected; the cleanup at the end of the load thread uses it to tell which
  // descriptors to close.
  int fd = -1;
  // Index into the owning thread's own `state` vector, not the room number over all threads. The
  // room's name adds firstRoom to it.
  int room = 0;
  bool first = false;  // client 1 of its room: it starts each round trip and times it
  // Each connection has its own reader because a frame can be split over two receives, and the
  // first part has to wait here for the rest.
  proto::FrameReader reader{1 << 20};
};

// Touched by one load thread only, so it needs no lock.
struct RoomState {
  Conn a, b;
  Clock::time_point joinStart, sentAt;
  bool joinedA = false, joinedB = false;
};

// Each load thread writes to its own instance without a lock, and the main thread reads it only
// after joining that thread.
struct ThreadResult {
  std::vector<double> rttUs, joinMs;
  long relayed = 0, errors = 0;
};

// The frame is the same for each call, so it is encoded once. Initialisation of a local static is
// thread-safe, and afterwards the load threads only read it, which keeps encoding time out of the
// measured loop.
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
  // Sized once and not resized afterwards: epoll holds raw pointers to the Conn objects inside,
  // and a reallocation would leave them dangling.
  std::vector<RoomState> state(rooms);
  const int ep = epoll_create1(0);
  // Level-triggered, so data left over after the single recv per event is reported again by the
  // next epoll_wait.
  auto watch = [&](Conn& c) {
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.ptr = &c;
    epoll_ctl(ep, EPOLL_CTL_ADD, c.fd, &e);
  };
  // Connects client 1 only; client 2 follows when client 1's RoomJoined arrives. joinStart is
  // taken before the connect, so the join time includes it.
  auto startJoin = [&](int i) {
    RoomState& r = state[i];
    r.joinStart = Clock::now();
    r.a.fd = connectTo(port);
    r.a.room = i;
    r.a.first = true;
    watch(r.a);
    // Both frames go out in one send without waiting for an answer to the Hello, so that wait is
    // not part of the join time.
    sendAll(r.a.fd, proto::encodeFrame(proto::ClientMessage{proto::Hello{"bench", "a"}}) +
                        proto::encodeFrame(proto::ClientMessage{
                            proto::JoinOrCreate{"bench " + std::to_string(firstRoom + i), 2}}));
  };
  // started - joined is the number of rooms still joining. It begins at no more than joinAtOnce
  // and stays there, because each finished room starts exactly one new one.
  int started = 0, joined = 0;
  while (started < rooms && started < joinAtOnce) startJoin(started++);
  bool announced = false, playing = false;
  epoll_event events[256];
  std::vector<char> buf(64 * 1024);
  while (!stop) {
    // Runs once per thread. The main thread sets `go` only after all threads have reported here,
    // so no calls flow while another thread is still joining rooms.
    if (!announced && joined == rooms) {
      announced = true;
      ++joinedThreads;
    }
    // One first call per room is enough: from here on each arriving call triggers the next send,
    // which keeps exactly one call in flight per room.
    if (announced && !playing && go) {
      playing = true;
      for (auto& r : state) {
        r.sentAt = Clock::now();
        sendAll(r.a.fd, callFrame());
      }
    }
    // The 10 ms limit lets the loop notice `go` and `stop` even when nothing arrives, as between
    // the end of joining and the first call.
    const int n = epoll_wait(ep, events, 256, 10);
    for (int k = 0; k < n; ++k) {
      Conn& c = *static_cast<Conn*>(events[k].data.ptr);
      const ssize_t got = ::recv(c.fd, buf.data(), buf.size(), 0);
      // A closed socket stays readable, so it has to leave the epoll set or each wait would report
      // it again. The descriptor itself is closed at the end of the thread.
      if (got <= 0) {
        ++out.errors;
        epoll_ctl(ep, EPOLL_CTL_DEL, c.fd, nullptr);
        continue;
      }
      c.reader.feed(std::string_view(buf.data(), static_cast<size_t>(got)));
      RoomState& r = state[c.room];
      // One receive can bring several frames, or end in the middle of one. The loop takes out the
      // complete ones and the reader keeps the remainder for the next receive.
      while (auto body = c.reader.next()) {
        auto d = proto::decodeRelayMessage(*body);
        if (!d.message) {
          ++out.errors;
          continue;
        }
        if (std::holds_alternative<proto::RoomJoined>(*d.message)) {
          // Client 2 connects only after client 1 is in, and builds the same room name from
          // firstRoom and the index, so both ask for the same room.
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
            // Covers the whole pair: both connects and both joins, measured from just before
            // client 1's connect.
            out.joinMs.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - r.joinStart).count());
            ++joined;
            if (started < rooms) startJoin(started++);
          }
        } else if (std::holds_alternative<proto::CallNotice>(*d.message)) {
          // Counts each arrival at either client, so one full round trip adds two relayed calls
          // but only one entry to rttUs.
          if (measuring) ++out.relayed;
          if (c.first) {
            const auto now = Clock::now();
            // A round trip belongs to the window in which its answer arrives, so one that began
            // just before the window opened is still included.
            if (measuring)
              out.rttUs.push_back(std::chrono::duration<double, std::micro>(now - r.sentAt).count());
            // One clock reading ends this round trip and starts the next, so the time spent
            // sending the new call falls inside the next measurement.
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

// Takes the element at index p * n, capped at the last one: with 5 values, p 0.5 gives index 2,
// the middle value, and p 0.99 gives index 4, the largest. nth_element only reorders the values,
// so the same vector can be used for several percentiles. Empty input gives 0.
double percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  const size_t k = std::min(v.size() - 1, static_cast<size_t>(p * double(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
  return v[k];
}

// Each room count gets a fresh relay, so the memory base and the peak are not affected by an
// earlier, larger run. The run joins all rooms, warms up, measures, and only then stops the
// threads.
void runRooms(const Args& args, int rooms) {
  Relay relay(args.relay, args.relayThreads, args.cpus);
  std::this_thread::sleep_for(100ms);
  const long baseKB = relay.rssKB();
  // No more threads than rooms, so each thread has at least one room to join.
  const int threads = std::max(1, std::min(args.threads, rooms));
  // Must have its full size before the first thread starts, as the threads hold references to its
  // elements.
  std::vector<ThreadResult> results(threads);
  std::vector<std::thread> pool;
  std::atomic<int> joinedThreads{0};
  std::atomic<bool> go{false}, stop{false}, measuring{false};
  const auto joinStart = Clock::now();
  int first = 0;
  for (int t = 0; t < threads; ++t) {
    // The remainder goes to the first threads: 10 rooms over 4 threads are split 3, 3, 2, 2, with
    // first rooms 0, 3, 6 and 8.
    const int mine = rooms / threads + (t < rooms % threads ? 1 : 0);
    // 50 pairs joining at once over all threads, as the peer's load generator does.
    const int joinAtOnce = std::max(1, 50 / threads);
    // std::thread copies its arguments, so the shared flags and the result slot are wrapped in
    // std::ref to reach the originals.
    pool.emplace_back(loadThread, relay.port(), first, mine, joinAtOnce, std::ref(joinedThreads),
                      threads, std::ref(go), std::ref(stop), std::ref(measuring),
                      std::ref(results[t]));
    first += mine;
  }
  while (joinedThreads < threads) std::this_thread::sleep_for(1ms);
  const double joinWallS = std::chrono::duration<double>(Clock::now() - joinStart).count();
  go = true;
  std::this_thread::sleep_for(500ms);  // warm-up: every room has its call in flight
  // CPU use of this program itself. If it comes close to all its load threads being busy, the
  // figures show the limit of the load side and not that of the relay.
  struct rusage before{};
  getrusage(RUSAGE_SELF, &before);
  const double cpu0 = relay.cpuSeconds();
  const auto t0 = Clock::now();
  measuring = true;
  std::this_thread::sleep_for(std::chrono::seconds(args.seconds));
  measuring = false;
  // Taken from the clock and not from args.seconds, because a sleep can last longer than asked and
  // the rates are divided by this value.
  const double window = std::chrono::duration<double>(Clock::now() - t0).count();
  const double cpu1 = relay.cpuSeconds();
  struct rusage after{};
  getrusage(RUSAGE_SELF, &after);
  // Read before `stop` is set, while all connections are still open; afterwards the relay could
  // already be releasing their memory.
  const long rssKB = relay.rssKB(), peakKB = relay.peakKB();
  stop = true;
  // The joins come before any use of `results`: they guarantee that each thread's last writes are
  // visible here.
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
  // CPU seconds per second of window: 6 CPU seconds in a 5 second window are 1.2, printed as 120
  // percent, so values above 100 are normal with several threads.
  const double loadCpu =
      (secs(after.ru_utime) + secs(after.ru_stime) - secs(before.ru_utime) - secs(before.ru_stime)) /
      window;
  const int clients = 2 * rooms;
  // Round trips are stored in microseconds and divided by 1000 here, while join times are already
  // in milliseconds. Memory per connection is the growth since baseKB divided by the clients,
  // leaving out what the relay uses when empty.
  std::printf(
      "{\"rooms\":%d,\"clients\":%d,\"seconds\":%.2f,\"relayedPerSec\":%.0f,"
      "\"rttMs\":{\"p50\":%.3f,\"p90\":%.3f,\"p99\":%.3f},\"joinMsPerRoom\":{\"p50\":%.2f,\"p99\":%.2f},"
      "\"joinWallSeconds\":%.3f,\"relay\":{\"cpuPct\":%.0f,\"rssKBEnd\":%ld,\"hwmKB\":%ld,"
      "\"rssKBPerConnection\":%.1f},\"loadCpuPct\":%.0f,\"loadThreads\":%d,\"errors\":%ld}\n",
      rooms, clients, window, double(relayed) / window, percentile(rtt, 0.5) / 1000,
      percentile(rtt, 0.9) / 1000, percentile(rtt, 0.99) / 1000, percentile(join, 0.5),
      percentile(join, 0.99), joinWallS, 100 * (cpu1 - cpu0) / window, rssKB, peakKB,
      double(rssKB - baseKB) / clients, 100 * loadCpu, threads, errors);
  // When stdout is a pipe or a file it is fully buffered, so the flush hands over each run's line
  // as soon as that run ends.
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
  // All greetings are sent before any answer is read, so the relay handles connections while later
  // ones are still being opened.
  for (int i = 0; i < args.idle; ++i) {
    fds.push_back(connectTo(relay.port()));
    sendAll(fds.back(), hello);
  }
  // Every client has its LobbyJoined: the relay holds them all.
  std::vector<char> buf(256);
  for (int fd : fds) {
    // Waits for the first complete frame on each connection in turn, without decoding it. The
    // sockets are blocking, so a slow answer simply makes recv wait.
    proto::FrameReader r;
    while (!r.next()) {
      const ssize_t n = ::recv(fd, buf.data(), buf.size(), 0);
      if (n <= 0) throw std::runtime_error("an idle connection was closed");
      r.feed(std::string_view(buf.data(), static_cast<size_t>(n)));
    }
  }
  // Ends when the last client has its answer, so it includes the relay's handling and not just the
  // connects.
  const double connectS = std::chrono::duration<double>(Clock::now() - t0).count();
  const double cpu0 = relay.cpuSeconds();
  std::this_thread::sleep_for(3s);  // held, silent (within the idle timeout)
  // The divisor is the length of the sleep above in seconds; the two have to change together.
  const double idleCpuPct = 100 * (relay.cpuSeconds() - cpu0) / 3;
  const long rssKB = relay.rssKB();
  // KiB are turned into bytes before dividing: growth of 20000 KiB over 10000 connections is 2048
  // bytes each. main calls this function only with a positive idle count, so the division is
  // defined.
  std::printf(
      "{\"idleConnections\":%d,\"connectSeconds\":%.2f,\"relay\":{\"rssKBBase\":%ld,\"rssKB\":%ld,"
      "\"bytesPerConnection\":%.0f,\"idleCpuPct\":%.1f}}\n",
      args.idle, connectS, baseKB, rssKB, 1024.0 * double(rssKB - baseKB) / args.idle, idleCpuPct);
  std::fflush(stdout);
  for (int fd : fds) close(fd);
}

// --- the real-pace load ----------------------------------------------------------------------

int connectFrom(int port, const std::string& source) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  int one = 1;
  // The port is chosen at connect() over the whole address pair, so each source address has
  // its own 28k ports.
  setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
  // The port stays 0, which leaves its choice to the kernel; only the source address is fixed.
  sockaddr_in src{};
  src.sin_family = AF_INET;
  inet_pton(AF_INET, source.c_str(), &src.sin_addr);
  if (bind(fd, reinterpret_cast<sockaddr*>(&src), sizeof src) != 0)
    throw std::runtime_error("bind " + source + ": " + std::strerror(errno));
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Connected before anything is sent (blocking; on loopback that is at once), then
  // non-blocking for the load loop.
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
    throw std::runtime_error(std::string("connect: ") + std::strerror(errno));
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // The current flags are read first and extended, so that setting O_NONBLOCK does not clear the
  // others.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  return fd;
}

// A non-blocking send of a small frame: the socket's buffer always has room at this pace.
bool sendSmall(int fd, const std::string& bytes) {
  // True only if the whole frame was accepted; a partial send gives false just like an error.
  return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

struct PaceConn {
  int fd = -1;
  int match = 0;
  bool first = false;
  proto::FrameReader reader{1 << 16};
};

// `due` is the planned start of the next exchange and `sentAt` the actual start of the current
// one. Keeping them apart stops a late start from shifting the schedule.
struct PaceMatch {
  PaceConn a, b;
  Clock::time_point sentAt, due;
  bool joined = false;
  bool waiting = false;  // an exchange is under way
};

struct PaceResult {
  std::vector<float> rttUs;
  long calls = 0, errors = 0, joined = 0;
};

// One load thread of the real-pace mode: joins its matches (a bounded number at a time), then
// every match starts an exchange each `interval` (client 1 calls, client 2 answers at once)
// with a random phase, so calls spread evenly over time.
void paceThread(int port, const Args& args, int index, int firstMatch, int matches,
                std::atomic<int>& joinedThreads, std::atomic<bool>& go, std::atomic<bool>& stop,
                std::atomic<bool>& measuring, PaceResult& out);

// A load thread that fails (out of descriptors, a refused connect) ends the run, not the
// process: the relay is still stopped and the failure reported.
void paceThreadGuarded(int port, const Args& args, int index, int firstMatch, int matches,
                       std::atomic<int>& joinedThreads, std::atomic<bool>& go,
                       std::atomic<bool>& stop, std::atomic<bool>& measuring, PaceResult& out,
                       std::string& failure) {
  try {
    paceThread(port, args, index, firstMatch, matches, joinedThreads, go, stop, measuring, out);
  } catch (const std::exception& e) {
    failure = e.what();
    // The main thread waits until all threads are counted, so a thread that fails while joining
    // must still add itself or that wait would run to its time limit.
    ++joinedThreads;
    // Also makes the other load threads leave their loops, so that the main thread can join them
    // all and report the failure.
    stop = true;
  }
}

// One loop does two jobs: it starts the exchanges that are due, then handles whatever has arrived.
// Unlike loadThread, an answer at client 1 does not trigger the next call; only the schedule does.
void paceThread(int port, const Args& args, int index, int firstMatch, int matches,
                std::atomic<int>& joinedThreads, std::atomic<bool>& go, std::atomic<bool>& stop,
                std::atomic<bool>& measuring, PaceResult& out) {
  // As in loadThread, epoll points into this vector, so it must not be resized.
  std::vector<PaceMatch> state(static_cast<size_t>(matches));
  const int ep = epoll_create1(0);
  auto watch = [&](PaceConn& c) {
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.ptr = &c;
    epoll_ctl(ep, EPOLL_CTL_ADD, c.fd, &e);
  };
  auto source = [&](int n) {
    return "127.0.0." + std::to_string(2 + (n % std::max(1, std::min(args.sources, 250))));
  };
  const std::string helloA = proto::encodeFrame(proto::ClientMessage{proto::Hello{"pace", "a"}});
  const std::string helloB = proto::encodeFrame(proto::ClientMessage{proto::Hello{"pace", "b"}});
  auto joinFrame = [&](int i) {
    return proto::encodeFrame(
        proto::ClientMessage{proto::JoinOrCreate{"pace " + std::to_string(firstMatch + i), 2}});
  };
  // Starting at the thread's index makes the threads begin at different source addresses when
  // there are enough of them.
  int started = 0, joined = 0, nextSource = index;
  // The limit is per thread, so several threads together can have a multiple of it joining at
  // once.
  const int joinAtOnce = 256;
  auto startJoin = [&](int i) {
    PaceMatch& m = state[static_cast<size_t>(i)];
    m.a.fd = connectFrom(port, source(nextSource++));
    m.a.match = i;
    m.a.first = true;
    watch(m.a);
    sendSmall(m.a.fd, helloA + joinFrame(i));
  };
  while (started < matches && started < joinAtOnce) startJoin(started++);
  // The factor 2 is there because an exchange carries two calls, one from each client: 150 calls
  // in 180 seconds make one exchange every 2.4 seconds.
  const auto interval = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(2.0 * args.matchSeconds / std::max(1, args.callsPerMatch)));
  // Stays sorted without a heap: the first phases lie within one interval, and a match taken from
  // the front moves ahead by exactly one interval, which puts it behind all the others.
  std::deque<int> queue;  // matches in the order their next exchange is due
  // Seeded from the thread index alone, so the phases are the same in each run with the same
  // settings and differ between threads.
  std::mt19937 rng(static_cast<unsigned>(index) + 1);
  bool announced = false, playing = false;
  epoll_event events[512];
  std::vector<char> buf(16 * 1024);
  const std::string call = callFrame();
  while (!stop) {
    if (!announced && joined == matches) {
      announced = true;
      ++joinedThreads;
    }
    if (announced && !playing && go) {
      playing = true;
      const auto now = Clock::now();
      std::vector<std::pair<Clock::duration, int>> phases;
      for (int i = 0; i < matches; ++i)
        phases.emplace_back(Clock::duration(rng() % static_cast<uint64_t>(interval.count())), i);
      // Sorting by phase gives the queue its initial order, which the loop below depends on when
      // it looks only at the front.
      std::sort(phases.begin(), phases.end());
      for (auto& [phase, i] : phases) {
        state[static_cast<size_t>(i)].due = now + phase;
        queue.push_back(i);
      }
    }
    if (playing) {
      const auto now = Clock::now();
      while (!queue.empty() && state[static_cast<size_t>(queue.front())].due <= now) {
        const int i = queue.front();
        queue.pop_front();
        PaceMatch& m = state[static_cast<size_t>(i)];
        // Counts from the planned time, not from now: an exchange due at 10.0 s but started at
        // 10.3 s is next due at 12.4 s, not 12.7 s, so delays do not lower the pace.
        m.due += interval;
        // Put back before the check for an open exchange, so a skipped match keeps its place in
        // the rhythm. The skip leaves sentAt alone, and the open exchange is still timed from its
        // own start.
        queue.push_back(i);
        if (m.waiting) continue;  // the last exchange has not come back: counted as late
        m.waiting = true;
        // `now` is read once per pass, so for the later matches of a batch the round trip includes
        // the time taken to send the earlier ones.
        m.sentAt = now;
        if (!sendSmall(m.a.fd, call)) ++out.errors;
      }
    }
    // Waits at most 1 ms, because the queue of due exchanges is looked at only between waits; a
    // longer limit would start them later.
    const int n = epoll_wait(ep, events, 512, 1);
    for (int k = 0; k < n; ++k) {
      PaceConn& c = *static_cast<PaceConn*>(events[k].data.ptr);
      const ssize_t got = ::recv(c.fd, buf.data(), buf.size(), 0);
      // The sockets are non-blocking here, so having nothing to read is not a failure and must not
      // take the connection out of the epoll set.
      if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (got <= 0) {
        ++out.errors;
        epoll_ctl(ep, EPOLL_CTL_DEL, c.fd, nullptr);
        continue;
      }
      c.reader.feed(std::string_view(buf.data(), static_cast<size_t>(got)));
      PaceMatch& m = state[static_cast<size_t>(c.match)];
      while (auto body = c.reader.next()) {
        auto d = proto::decodeRelayMessage(*body);
        if (!d.message) {
          ++out.errors;
          continue;
        }
        if (std::holds_alternative<proto::RoomJoined>(*d.message)) {
          if (c.first) {
            m.b.fd = connectFrom(port, source(nextSource++));
            m.b.match = c.match;
            watch(m.b);
            sendSmall(m.b.fd, helloB + joinFrame(c.match));
          } else {
            m.joined = true;
            ++joined;
            if (started < matches) startJoin(started++);
          }
        } else if (std::holds_alternative<proto::CallNotice>(*d.message)) {
          // Both directions count, so one exchange adds two calls and one round trip time.
          if (measuring) ++out.calls;
          if (c.first) {
            if (measuring)
              out.rttUs.push_back(static_cast<float>(
                  std::chrono::duration<double, std::micro>(Clock::now() - m.sentAt).count()));
            // Cleared outside the window as well; otherwise a match whose exchange ended during
            // the warm-up would be skipped from then on.
            m.waiting = false;
          } else if (!sendSmall(m.b.fd, call)) {
            ++out.errors;
          }
        } else if (std::holds_alternative<proto::Error>(*d.message) ||
                   std::holds_alternative<proto::RoomLost>(*d.message)) {
          ++out.errors;
        }
      }
    }
  }
  // Can be lower than `matches` when the thread was stopped while still joining; the report works
  // out its connections from this number.
  out.joined = joined;
  for (auto& m : state) {
    if (m.a.fd >= 0) close(m.a.fd);
    if (m.b.fd >= 0) close(m.b.fd);
  }
  close(ep);
}

void runRealPace(const Args& args) {
  const int matches = args.realPace;
  // The extra options raise the relay's idle timeout to one hour and its handshake timeout to 10
  // minutes, the latter equal to the limit on the join phase below. Matches are silent between
  // exchanges, and that silence must not end them.
  Relay relay(args.relay, args.relayThreads, args.cpus,
              {"--idle-timeout-ms", "3600000", "--handshake-timeout-ms", "600000"});
  std::this_thread::sleep_for(200ms);
  const long baseKB = relay.rssKB();
  const int threads = std::max(1, std::min(args.threads, matches));
  std::vector<PaceResult> results(static_cast<size_t>(threads));
  // One slot per thread, written by that thread alone and read after the joins; an empty string
  // means that it did not fail.
  std::vector<std::string> failures(static_cast<size_t>(threads));
  std::vector<std::thread> pool;
  std::atomic<int> joinedThreads{0};
  std::atomic<bool> go{false}, stop{false}, measuring{false};
  const auto joinStart = Clock::now();
  int first = 0;
  for (int t = 0; t < threads; ++t) {
    const int mine = matches / threads + (t < matches % threads ? 1 : 0);
    pool.emplace_back(paceThreadGuarded, relay.port(), std::cref(args), t, first, mine,
                      std::ref(joinedThreads), std::ref(go), std::ref(stop), std::ref(measuring),
                      std::ref(results[static_cast<size_t>(t)]),
                      std::ref(failures[static_cast<size_t>(t)]));
    first += mine;
  }
  // Bounded: a join phase that does not end in 10 minutes ends the run.
  while (joinedThreads < threads && Clock::now() - joinStart < 600s)
    std::this_thread::sleep_for(10ms);
  const double joinWallS = std::chrono::duration<double>(Clock::now() - joinStart).count();
  go = true;
  // Warm-up of one exchange interval: every match has started its rhythm.
  std::this_thread::sleep_for(std::chrono::duration<double>(2.0 * args.matchSeconds /
                                                            std::max(1, args.callsPerMatch)));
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
  // As in runRooms, memory is read while the connections are still open.
  const long rssKB = relay.rssKB(), peakKB = relay.peakKB();
  stop = true;
  for (auto& t : pool) t.join();

  // Checked only after all threads are joined, since throwing with a running std::thread in `pool`
  // would end the process. The exception unwinds through `relay`, whose destructor stops the
  // relay, and main prints the message; no JSON line is written.
  for (const auto& f : failures)
    if (!f.empty()) throw std::runtime_error("a load thread failed: " + f);
  std::vector<double> rtt;
  long calls = 0, errors = 0, joined = 0;
  for (auto& r : results) {
    rtt.insert(rtt.end(), r.rttUs.begin(), r.rttUs.end());
    calls += r.calls;
    errors += r.errors;
    joined += r.joined;
  }
  auto secs = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  const double loadCpu =
      (secs(after.ru_utime) + secs(after.ru_stime) - secs(before.ru_utime) - secs(before.ru_stime)) /
      window;
  const double maxRtt = rtt.empty() ? 0 : *std::max_element(rtt.begin(), rtt.end());
  // Based on the matches that really joined and not on the number asked for; with none, the memory
  // figure below is printed as 0 to avoid dividing by zero.
  const long connections = 2 * joined;
  std::printf(
      "{\"mode\":\"real-pace\",\"matches\":%d,\"joined\":%ld,\"connections\":%ld,"
      "\"callsPerMatch\":%d,\"matchSeconds\":%d,\"seconds\":%.1f,\"callsPerSec\":%.0f,"
      "\"exchanges\":%zu,\"rttMs\":{\"p50\":%.3f,\"p99\":%.3f,\"p999\":%.3f,\"max\":%.3f},"
      "\"joinWallSeconds\":%.1f,\"relay\":{\"cpuPct\":%.1f,\"rssKB\":%ld,\"hwmKB\":%ld,"
      "\"bytesPerConnection\":%.0f},\"loadCpuPct\":%.1f,\"loadThreads\":%d,\"errors\":%ld}\n",
      matches, joined, connections, args.callsPerMatch, args.matchSeconds, window,
      double(calls) / window, rtt.size(), percentile(rtt, 0.5) / 1000, percentile(rtt, 0.99) / 1000,
      percentile(rtt, 0.999) / 1000, maxRtt / 1000, joinWallS, 100 * (cpu1 - cpu0) / window, rssKB,
      peakKB, connections ? 1024.0 * double(rssKB - baseKB) / double(connections) : 0.0,
      100 * loadCpu, threads, errors);
  std::fflush(stdout);
}

// A taskset list ("0-2,5") as a CPU set.
cpu_set_t parseCpus(const std::string& list) {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::stringstream in(list);
  std::string item;
  while (std::getline(in, item, ',')) {
    const auto dash = item.find('-');
    // Without a dash the position is npos, so substr takes the whole item and `hi` equals `lo`.
    // "0-2,5" therefore sets CPUs 0, 1, 2 and 5.
    const int lo = std::stoi(item.substr(0, dash));
    const int hi = dash == std::string::npos ? lo : std::stoi(item.substr(dash + 1));
    for (int c = lo; c <= hi; ++c) CPU_SET(c, &set);
  }
  return set;
}

// Accepts only whole positive numbers separated by commas and throws invalid_argument otherwise,
// which main turns into a usage error.
std::vector<int> parseList(const std::string& s) {
  std::vector<int> out;
  std::stringstream in(s);
  std::string item;
  while (std::getline(in, item, ',')) {
    size_t used = 0;
    const int n = std::stoi(item, &used);
    // stoi stops quietly at the first character that is not a digit: for "10x" it returns 10 with
    // `used` at 2, and the comparison with the length 3 rejects it.
    if (used != item.size() || n < 1) throw std::invalid_argument(item);
    out.push_back(n);
  }
  if (out.empty()) throw std::invalid_argument(s);
  return out;
}

}  // namespace

// Exit codes: 0 for a finished run or the help text, 1 for a run that failed, 2 for a bad option
// or too low a descriptor limit.
int main(int argc, char** argv) {
  Args args;
  std::string self = argv[0];
  // Keeps the path up to and including its last slash: "build/bench_relay_load" gives
  // "build/servers/relay/emberkin-relay". Without a slash rfind returns npos, adding 1 makes it 0,
  // and the path is relative to the current directory.
  args.relay = self.substr(0, self.rfind('/') + 1) + "servers/relay/emberkin-relay";
  // Tells an explicit "--seconds 5" from the default of 5, because the real-pace mode changes only
  // the default.
  bool secondsGiven = false;
  // Options come in pairs of name and value, hence the step of 2. The help option is handled
  // before the value check because it has none.
  for (int i = 1; i < argc; i += 2) {
    const std::string k = argv[i];
    if (k == "--help" || k == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "bench_relay_load: %s needs a value (see --help)\n", k.c_str());
      return 2;
    }
    const std::string v = argv[i + 1];
    try {
    if (k == "--rooms") args.rooms = parseList(v);
    else if (k == "--seconds") args.seconds = std::stoi(v), secondsGiven = true;
    else if (k == "--real-pace") args.realPace = std::stoi(v);
    else if (k == "--calls-per-match") args.callsPerMatch = std::stoi(v);
    else if (k == "--match-seconds") args.matchSeconds = std::stoi(v);
    else if (k == "--sources") args.sources = std::stoi(v);
    else if (k == "--relay-cpus")
      args.cpus = v;
    else if (k == "--load-cpus")
      args.loadCpus = v;
    else if (k == "--threads")
      args.threads = std::stoi(v);
    else if (k == "--relay-threads")
      args.relayThreads = std::stoi(v);
    else if (k == "--idle")
      args.idle = std::stoi(v);
    else if (k == "--relay")
      args.relay = v;
    else {
      std::fprintf(stderr, "bench_relay_load: unknown option %s (see --help)\n", k.c_str());
      return 2;
    }
    } catch (const std::exception&) {
      std::fprintf(stderr, "bench_relay_load: %s takes a number, got \"%s\" (see --help)\n",
                   k.c_str(), v.c_str());
      return 2;
    }
  }
  // The sockets already use MSG_NOSIGNAL; this covers stdout too. Writing a result to a closed
  // pipe then fails without killing the process, so the Relay destructor still runs.
  signal(SIGPIPE, SIG_IGN);
  // Idle connections need a descriptor each, here and in the relay (which inherits the limit).
  // As root the hard limit rises too: a real-pace run holds 2 descriptors a match here and
  // 2 in the relay, which inherits the limit.
  rlimit files{};
  // Has to happen before the first Relay is built, since the child gets the limit as it stands at
  // the fork.
  if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
    // With the defaults this is 2 * 10000 + 4096 = 24096 descriptors.
    const rlim_t want = static_cast<rlim_t>(std::max(4 * args.realPace, 2 * args.idle) + 4096);
    // If the hard limit cannot be raised, `files` keeps the values read above, and the soft limit
    // is then set to the existing hard limit.
    if (files.rlim_max < want) {
      rlimit raised{want, want};
      if (setrlimit(RLIMIT_NOFILE, &raised) == 0) files = raised;
    }
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }
  // Each connection needs a descriptor here and one in the relay.
  if (args.realPace > 0 && static_cast<rlim_t>(2 * args.realPace + 256) > files.rlim_cur) {
    // 256 descriptors are set aside for other uses: a limit of 1024 allows (1024 - 256) / 2 = 384
    // matches.
    std::fprintf(stderr,
                 "bench_relay_load: the descriptor limit %llu allows at most %llu matches in one "
                 "process (raising the hard limit needs CAP_SYS_RESOURCE)\n",
                 static_cast<unsigned long long>(files.rlim_cur),
                 static_cast<unsigned long long>((files.rlim_cur - 256) / 2));
    return 2;
  }
  if (!args.loadCpus.empty()) {
    const cpu_set_t set = parseCpus(args.loadCpus);
    // Done before any thread or relay is started because both inherit the mask; a taskset prefix
    // on the relay's command then gives the relay its own.
    sched_setaffinity(0, sizeof set, &set);
  }
  try {
    // The real-pace mode replaces the closed loop and the idle test; --rooms and --idle start no
    // runs in it.
    if (args.realPace > 0) {
      if (!secondsGiven) args.seconds = 30;
      runRealPace(args);
      return 0;
    }
    for (int r : args.rooms) runRooms(args, r);
    if (args.idle > 0) runIdle(args);
  } catch (const std::exception& e) {
    // By the time an exception gets here, unwinding has destroyed the run's Relay, so its process
    // is stopped before the message is printed.
    std::fprintf(stderr, "bench_relay_load: %s\n", e.what());
    return 1;
  }
  return 0;
}
