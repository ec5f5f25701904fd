#pragma once
// A TCP proxy on loopback that plays a bad network between a game client and the relay: each
// direction holds every chunk it reads for a random delay (order kept: a chunk is never due
// before the one ahead of it), can stall now and then (nothing passes for a while, then all of
// it at once), and every link it carries can be cut at once while both programs go on. It
// listens on 127.0.0.1 and connects only to 127.0.0.1.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

/// What one direction of the link does to the bytes, in seconds of the wall clock.
struct LinkShape {
  double least = 0, most = 0;         // each chunk's delay, drawn evenly from [least, most]
  double stallEvery = 0, stallFor = 0;  // from the start, every stallEvery s nothing passes for
                                        // stallFor s (0: no stalls)
};

class LinkProxy {
 public:
  using Clock = std::chrono::steady_clock;

  /// Listens on a free loopback port and forwards every connection to 127.0.0.1:`targetPort`,
  /// `up` shaping the client's bytes to the target and `down` the target's bytes back.
  LinkProxy(int targetPort, LinkShape up, LinkShape down, uint64_t seed)
      : target_(targetPort), up_(up), down_(down), random_(seed), start_(Clock::now()) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listener_, 16) != 0)
      throw std::runtime_error("the proxy cannot listen on loopback");
    socklen_t len = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
  }
  LinkProxy(const LinkProxy&) = delete;
  LinkProxy& operator=(const LinkProxy&) = delete;
  ~LinkProxy() {
    stop_ = true;
    acceptor_.join();
    ::close(listener_);
    cutAll();
    std::lock_guard lock(mutex_);
    for (auto& l : links_) l->join();
  }

  /// The loopback port clients connect to.
  int port() const { return port_; }
  /// Cuts every link carried so far, as a dropped mobile connection does: both ends see the
  /// connection end; new connections are carried as before.
  void cutAll() {
    std::lock_guard lock(mutex_);
    for (auto& l : links_) l->cut();
  }
  /// How many connections the proxy has carried.
  int connections() const { return connections_; }

 private:
  struct Chunk {
    Clock::time_point due;
    std::string bytes;  // empty: the reading end closed
  };
  // One direction: a reader that stamps each chunk with its due time, a writer that sends it then.
  struct Pump {
    int from, to;
    LinkShape shape;
    std::mt19937_64 random;
    Clock::time_point start;
    std::deque<Chunk> queue;
    std::mutex m;
    std::condition_variable cv;
    Clock::time_point lastDue{};
    std::atomic<bool> done{false};
    std::thread reader, writer;

    double delay() {
      std::uniform_real_distribution<double> d(shape.least, std::max(shape.least, shape.most));
      return d(random);
    }
    Clock::time_point dueOf(Clock::time_point now) {
      auto due = now + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(delay()));
      if (shape.stallEvery > 0) {
        const double t = std::chrono::duration<double>(now - start).count();
        const double k = std::floor(t / shape.stallEvery);
        const double stallStart = k * shape.stallEvery, stallEnd = stallStart + shape.stallFor;
        if (k > 0 && t >= stallStart && t < stallEnd)
          due = std::max(due, start + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(stallEnd)));
      }
      lastDue = std::max(lastDue, due);
      return lastDue;
    }
    void run() {
      reader = std::thread([this] {
        char buf[16384];
        for (;;) {
          const ssize_t n = ::recv(from, buf, sizeof buf, 0);
          std::lock_guard lock(m);
          if (n <= 0) {
            queue.push_back({Clock::now(), {}});
            cv.notify_all();
            return;
          }
          queue.push_back({dueOf(Clock::now()), std::string(buf, static_cast<size_t>(n))});
          cv.notify_all();
        }
      });
      writer = std::thread([this] {
        std::unique_lock lock(m);
        for (;;) {
          cv.wait(lock, [this] { return !queue.empty() || done; });
          if (done) return;
          const auto due = queue.front().due;
          if (cv.wait_until(lock, due, [this] { return done.load(); })) return;
          Chunk c = std::move(queue.front());
          queue.pop_front();
          lock.unlock();
          if (c.bytes.empty()) {
            ::shutdown(to, SHUT_WR);
            return;
          }
          size_t sent = 0;
          while (sent < c.bytes.size()) {
            const ssize_t n = ::send(to, c.bytes.data() + sent, c.bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
          }
          lock.lock();
        }
      });
    }
    void stop() {
      {
        std::lock_guard lock(m);
        done = true;
      }
      cv.notify_all();
    }
  };
  struct Link {
    int client, server;
    std::unique_ptr<Pump> up, down;
    std::atomic<bool> cutOnce{false};
    void cut() {
      if (cutOnce.exchange(true)) return;
      ::shutdown(client, SHUT_RDWR);
      ::shutdown(server, SHUT_RDWR);
      up->stop();
      down->stop();
    }
    void join() {
      cut();
      for (Pump* p : {up.get(), down.get()}) {
        if (p->reader.joinable()) p->reader.join();
        if (p->writer.joinable()) p->writer.join();
      }
      ::close(client);
      ::close(server);
    }
  };

  void acceptLoop() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int client = ::accept(listener_, nullptr, nullptr);
      if (client < 0) continue;
      const int server = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      a.sin_port = htons(static_cast<uint16_t>(target_));
      if (::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(client);
        ::close(server);
        continue;
      }
      int on = 1;
      ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      auto link = std::make_unique<Link>();
      link->client = client;
      link->server = server;
      std::lock_guard lock(mutex_);
      link->up.reset(new Pump{client, server, up_, std::mt19937_64(random_()), start_});
      link->down.reset(new Pump{server, client, down_, std::mt19937_64(random_()), start_});
      link->up->run();
      link->down->run();
      links_.push_back(std::move(link));
      ++connections_;
    }
  }

  int target_, port_ = 0, listener_ = -1;
  LinkShape up_, down_;
  std::mt19937_64 random_;
  Clock::time_point start_;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::mutex mutex_;
  std::vector<std::unique_ptr<Link>> links_;
  std::thread acceptor_;
};

}  // namespace nettest
