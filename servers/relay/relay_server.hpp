#pragma once
// The relay node: one io_context per thread, an acceptor that deals connections out to the
// threads in turn, the lobby, and a clean stop that tells every client its room is lost.
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "servers/relay/lobby.hpp"
#include "servers/relay/metrics.hpp"
#include "servers/relay/relay_settings.hpp"
#include "servers/relay/session.hpp"
#include "servers/relay/shared_lobby.hpp"

namespace relay {

class Server {
 public:
  explicit Server(Settings settings);
  ~Server();

  /// Binds the port and starts the io threads; throws std::system_error when it cannot bind.
  void start();
  /// The TCP port clients connect to (the bound one when the setting was 0).
  int port() const { return port_; }
  /// Tells every client "room lost", waits up to the grace time for that to be sent, then
  /// stops the threads. Safe to call from any thread, once.
  void stop(const std::string& reason);
  /// Blocks until the io threads have ended.
  void wait();
  /// The Prometheus text of this node.
  std::string metrics() const;
  /// Takes no new players from now on and stops once the rooms under way have ended, or after
  /// `limit`, whichever comes first. Returns at once; safe from any thread.
  void drain(std::chrono::milliseconds limit);
  /// True while the node serves (the liveness check).
  bool healthy() const { return running_.load(); }
  /// True while the node takes new rooms: serving, not draining, and its shared lobby (if any)
  /// reachable (the readiness check).
  bool ready() const;
  bool draining() const { return draining_.load(); }
  const Settings& settings() const { return settings_; }

 private:
  struct Thread {
    asio::io_context io{1};
    std::unique_ptr<ThreadState> state;
    std::unique_ptr<asio::steady_timer> sweep;
    std::thread thread;
  };
  void accept();
  void sweep(Thread& t);

  Settings settings_;
  Metrics metrics_;
  Budget budget_;
  std::unique_ptr<SharedLobby> shared_;  // with a Redis address: the lobby of every node
  Lobby lobby_;
  std::vector<std::unique_ptr<Thread>> threads_;
  std::unique_ptr<asio::ip::tcp::acceptor> acceptor_;
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> work_;
  size_t nextThread_ = 0;
  std::atomic<int32_t> nextId_{1};
  std::atomic<bool> running_{false}, stopping_{false}, draining_{false};
  std::thread drainer_;
  int port_ = 0;
};

}  // namespace relay
