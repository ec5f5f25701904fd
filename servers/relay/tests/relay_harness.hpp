#pragma once
// The real relay process on a free loopback port, and a blocking test client that speaks the
// protocol over a plain socket, for the relay's tests.
#include <algorithm>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "protocol/relay_protocol.hpp"

namespace relaytest {

using namespace std::chrono_literals;
namespace proto = ek::proto;

/// A running emberkin-relay; stopped (SIGTERM, then SIGKILL) when destroyed.
class RelayProcess {
 public:
  explicit RelayProcess(std::vector<std::string> extraArgs = {}, bool withHttp = false) {
    char tmpl[] = "/tmp/relay-test-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("no temporary folder");
    dir_ = tmpl;
    const std::string portFile = dir_ + "/ports", logFile = dir_ + "/log";
    std::vector<std::string> args = {EMBERKIN_RELAY_BINARY, "--port-file", portFile,
                                     "--threads",           "4",           "--http-port",
                                     withHttp ? "-1" : "0"};
    // Any free port, unless the test names one (a relay started again where it was).
    if (std::find(extraArgs.begin(), extraArgs.end(), "--port") == extraArgs.end())
      args.insert(args.end(), {"--port", "0"});
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    pid_ = fork();
    if (pid_ == 0) {
      const int fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 1);
      dup2(fd, 2);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < until) {
      std::ifstream f(portFile);
      std::string line;
      while (std::getline(f, line)) {
        if (line.rfind("port=", 0) == 0) port_ = std::stoi(line.substr(5));
        if (line.rfind("http=", 0) == 0) httpPort_ = std::stoi(line.substr(5));
      }
      if (port_ > 0) return;
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        throw std::runtime_error("the relay exited at start: " + log());
      }
      std::this_thread::sleep_for(10ms);
    }
    throw std::runtime_error("the relay did not start: " + log());
  }
  ~RelayProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGINT);  // at once, without the drain of SIGTERM
      if (!waitFor(5s)) kill(pid_, SIGKILL), waitpid(pid_, nullptr, 0);
    }
    std::system(("rm -rf " + dir_).c_str());
  }
  int port() const { return port_; }
  int httpPort() const { return httpPort_; }
  pid_t pid() const { return pid_; }
  /// The process's resident memory in KiB, from /proc (0 when it is not running).
  long residentKiB() const {
    std::ifstream f("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(f, line))
      if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
  }
  /// Sends a signal to the process.
  void signal(int sig) const { kill(pid_, sig); }
  /// Sends `sig` (SIGTERM drains, SIGINT stops at once) and waits for the exit; returns the
  /// exit status (-1 when it did not end within `within`); `sig` 0 only waits for the exit.
  int terminate(std::chrono::milliseconds within = 5000ms, int sig = SIGTERM) {
    kill(pid_, sig);
    return waitFor(within) ? exitStatus_ : -1;
  }
  /// Kills the process at once (SIGKILL), as a crash or an operator's kill -9 would.
  void killHard() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitFor(5000ms);
  }
  /// True while the process runs.
  bool alive() {
    if (pid_ <= 0) return false;
    int status = 0;
    return waitpid(pid_, &status, WNOHANG) == 0;
  }
  /// Everything the relay has logged so far.
  std::string log() const {
    std::ifstream f(dir_ + "/log");
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  /// Waits until the log holds `text`; false after `within`.
  bool logHas(const std::string& text, std::chrono::milliseconds within = 3000ms) const {
    const auto until = std::chrono::steady_clock::now() + within;
    do {
      if (log().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(10ms);
    } while (std::chrono::steady_clock::now() < until);
    return false;
  }

 private:
  bool waitFor(std::chrono::milliseconds within) {
    const auto until = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        pid_ = -1;
        return true;
      }
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }
  std::string dir_;
  pid_t pid_ = -1;
  int port_ = 0, httpPort_ = 0, exitStatus_ = -1;
};

/// A loopback port that was free a moment ago.
inline int freePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

/// A redis-server of its own on loopback, in a temporary folder, with nothing saved to disk.
class RedisProcess {
 public:
  /// `port` 0: a free one; else that port (a restart where the last one ran).
  explicit RedisProcess(int port = 0) {
    char tmpl[] = "/tmp/relay-redis-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("no temporary folder");
    dir_ = tmpl;
    port_ = port ? port : freePort();
    pid_ = fork();
    if (pid_ == 0) {
      const int fd = ::open((dir_ + "/log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 1);
      dup2(fd, 2);
      const std::string port = std::to_string(port_);
      execlp("redis-server", "redis-server", "--port", port.c_str(), "--bind", "127.0.0.1",
             "--dir", dir_.c_str(), "--save", "", "--appendonly", "no", (char*)nullptr);
      _exit(127);
    }
    // Ready once it accepts a connection.
    for (int i = 0; i < 500; ++i) {
      const int fd = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(static_cast<uint16_t>(port_));
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      const bool up = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
      ::close(fd);
      if (up) return;
      std::this_thread::sleep_for(10ms);
    }
    throw std::runtime_error("redis-server did not start");
  }
  ~RedisProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGCONT);
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    std::system(("rm -rf " + dir_).c_str());
  }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }
  /// Kills it at once (SIGKILL): everything it held is gone.
  void killHard() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  /// Hangs it (SIGSTOP): connections are accepted by the kernel and never answered.
  void pause() { kill(pid_, SIGSTOP); }
  void resume() { kill(pid_, SIGCONT); }

 private:
  std::string dir_;
  pid_t pid_ = -1;
  int port_ = 0;
};

/// The reply of a GET on loopback ("" when the port does not answer): status line, headers, body.
inline std::string httpGet(int port, const std::string& path) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string reply;
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    const std::string req = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    ::send(fd, req.data(), req.size(), MSG_NOSIGNAL);
    char buf[4096];
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 3000) <= 0) break;
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      reply.append(buf, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  return reply;
}

/// A blocking protocol client over a plain TCP socket.
class Client {
 public:
  /// `from`: the loopback source address (127.0.0.x), so a test can play several addresses.
  explicit Client(int port, const char* from = nullptr) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    if (from) {
      sockaddr_in src{};
      src.sin_family = AF_INET;
      inet_pton(AF_INET, from, &src.sin_addr);
      if (bind(fd_, reinterpret_cast<sockaddr*>(&src), sizeof src) != 0)
        throw std::runtime_error(std::string("cannot bind to ") + from);
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
      throw std::runtime_error("cannot connect to the relay");
    int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  ~Client() {
    if (fd_ >= 0) ::close(fd_);
  }
  Client(const Client&) = delete;

  /// Connects and says Hello; returns the client id from LobbyJoined.
  static std::unique_ptr<Client> hello(int port, const std::string& name,
                                       const std::string& version = "1.0",
                                       const char* from = nullptr) {
    auto c = std::make_unique<Client>(port, from);
    c->send(proto::Hello{version, name});
    c->id = c->expect<proto::LobbyJoined>().clientId;
    return c;
  }

  void send(const proto::ClientMessage& m) { sendRaw(proto::encodeFrame(m)); }
  void sendRaw(const std::string& bytes) {
    size_t off = 0;
    while (off < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
      if (n <= 0) return;  // the relay closed; the next read says how
      off += static_cast<size_t>(n);
    }
  }
  /// Shrinks the kernel's receive buffer, so a client that stops reading backs up quickly.
  void smallReceiveBuffer() {
    int bytes = 4096;
    setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
  }
  void closeNow() {
    ::close(fd_);
    fd_ = -1;
  }

  /// The next message, or nothing when none arrives within `within` or the relay closed.
  std::optional<proto::RelayMessage> next(std::chrono::milliseconds within = 3000ms) {
    const auto until = std::chrono::steady_clock::now() + within;
    for (;;) {
      if (auto body = reader_.next()) {
        auto d = proto::decodeRelayMessage(*body);
        if (!d.message) throw std::runtime_error("the relay sent a bad body: " + d.error);
        return d.message;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      if (left.count() <= 0 || closed_) return std::nullopt;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char buf[65536];
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) {
        closed_ = true;
        continue;
      }
      reader_.feed(std::string_view(buf, static_cast<size_t>(n)));
    }
  }
  /// The next message, which must be a T (other types in between fail the expectation).
  template <class T>
  T expect(std::chrono::milliseconds within = 3000ms) {
    auto m = next(within);
    if (!m) throw std::runtime_error(std::string("expected ") + typeid(T).name() + ", got nothing");
    if (auto* t = std::get_if<T>(&*m)) return *t;
    throw std::runtime_error(std::string("expected ") + typeid(T).name() + ", got type index " +
                             std::to_string(m->index()));
  }
  /// True when the relay closes the connection within `within` (messages before are skipped).
  bool closedByRelay(std::chrono::milliseconds within = 3000ms) {
    const auto until = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < until) {
      next(10ms);
      if (closed_) return true;
    }
    return false;
  }
  /// True once the relay has closed the connection and everything before has been read.
  bool closed() const { return closed_ && !reader_.pending(); }
  /// Joins or creates `room` and returns the RoomJoined.
  proto::RoomJoined join(const std::string& room, int maxPlayers = 2) {
    send(proto::JoinOrCreate{room, maxPlayers});
    return expect<proto::RoomJoined>();
  }

  int32_t id = 0;

 private:
  int fd_ = -1;
  bool closed_ = false;
  proto::FrameReader reader_{1 << 24};
};

/// Reads until the relay closes; the reason of its fatal Error, or "" when none came.
inline std::string fatalReason(Client& c, std::chrono::milliseconds within = 3000ms) {
  const auto until = std::chrono::steady_clock::now() + within;
  std::string reason;
  while (std::chrono::steady_clock::now() < until) {
    auto m = c.next(20ms);
    if (m) {
      if (auto* e = std::get_if<proto::Error>(&*m); e && e->fatal) reason = e->reason;
      continue;
    }
    if (c.closed()) return reason.empty() ? "(closed without a reason)" : reason;
  }
  return "";
}

/// Two honest players who play a whole match through the relay while a test attacks it: both
/// seated, "StartGameRpc", each player's buffered "writeInfo", then `moves` buffered move calls
/// taking turns at `pace`, each checked on arrival (sender, method, argument), then both leave.
class HonestMatch {
 public:
  HonestMatch(int port, std::string room, int moves = 60,
              std::chrono::milliseconds pace = std::chrono::milliseconds(20))
      : thread_([this, port, room = std::move(room), moves, pace] { play(port, room, moves, pace); }) {}
  ~HonestMatch() {
    if (thread_.joinable()) thread_.join();
  }
  /// Waits until both players sit in the room (false when that failed).
  bool seated(std::chrono::milliseconds within = std::chrono::milliseconds(5000)) {
    const auto until = std::chrono::steady_clock::now() + within;
    while (!seated_ && !done_ && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return seated_;
  }
  /// Waits for the end of the match: "" when every call arrived as sent, else what went wrong.
  std::string result() {
    if (thread_.joinable()) thread_.join();
    return problem_;
  }

 private:
  void play(int port, const std::string& room, int moves, std::chrono::milliseconds pace) {
    try {
      auto a = Client::hello(port, "honest-a");
      auto b = Client::hello(port, "honest-b");
      a->join(room);
      b->join(room);
      a->expect<proto::PlayerEntered>();
      seated_ = true;
      auto check = [](Client& to, const Client& from, const std::string& method, int32_t n) {
        auto m = to.expect<proto::CallNotice>(std::chrono::milliseconds(5000));
        if (m.senderId != from.id || m.method != method ||
            (n >= 0 && (m.args.empty() || std::get<int32_t>(m.args[0]) != n)))
          throw std::runtime_error("call " + std::to_string(n) + " arrived as " + m.method);
      };
      b->send(proto::Call{"StartGameRpc", {}, false});
      check(*a, *b, "StartGameRpc", -1);
      a->send(proto::Call{"writeInfo", {std::string("honest-a"), std::string("0"), true}, true});
      b->send(proto::Call{"writeInfo", {std::string("honest-b"), std::string("0"), false}, true});
      check(*b, *a, "writeInfo", -1);
      check(*a, *b, "writeInfo", -1);
      for (int32_t i = 0; i < moves; ++i) {
        Client& from = i % 2 ? *b : *a;
        Client& to = i % 2 ? *a : *b;
        from.send(proto::Call{"doBasicDmgMove", {i, i % 8, i % 2 == 0}, true});
        check(to, from, "doBasicDmgMove", i);
        std::this_thread::sleep_for(pace);
      }
      a->send(proto::Leave{});
      b->expect<proto::PlayerLeft>();
      b->send(proto::Leave{});
    } catch (const std::exception& e) {
      problem_ = e.what();
    }
    done_ = true;
  }
  std::atomic<bool> seated_{false}, done_{false};
  std::string problem_;
  std::thread thread_;
};

}  // namespace relaytest
