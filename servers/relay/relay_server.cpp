/*
 * Runs the node's io threads and deals accepted sockets out to them in turn. The constructor
 * builds the state of each thread, and start() binds the port before it launches them, so a failed
 * bind leaves no thread running. Accepting stays on thread 0, while each thread sweeps its own
 * sessions for timeouts. A shutdown goes through stop(), directly or from the thread that drain()
 * starts, and wait() returns once the io threads have ended.
 */
#include "servers/relay/relay_server.hpp"

#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>

namespace relay {

namespace {
// Sizes both the counter blocks and the thread list, which must agree because thread i uses block
// i. hardware_concurrency() may return 0 when the number is unknown, hence the fallback to 1.
int threadCount(const Settings& s) {
  if (s.threads > 0) return s.threads;
  const unsigned n = std::thread::hardware_concurrency();
  return n ? static_cast<int>(n) : 1;
}
}  // namespace

// The initialisers read settings_, not the moved-from parameter, which works because settings_ is
// declared first. threads_ is declared after the metrics, budget and lobby its states use, so it
// is destroyed before them.
Server::Server(Settings settings)
    : settings_(std::move(settings)),
      metrics_(threadCount(settings_)),
      budget_(settings_.memoryBudgetBytes, settings_.addressBudgetBytes,
              settings_.maxConnectionsPerAddress),
      lobby_(settings_.maxRooms) {
  const int n = threadCount(settings_);
  for (int i = 0; i < n; ++i) {
    auto t = std::make_unique<Thread>();
    t->state = std::unique_ptr<ThreadState>(
        new ThreadState{t->io, i, metrics_.thread(i), settings_, lobby_, budget_});
    t->sweep = std::make_unique<asio::steady_timer>(t->io);
    threads_.push_back(std::move(t));
  }
}

// The drainer is joined first because it may still call stop(), which uses the io threads.
// Destroying the server during a drain therefore waits until that drain ends.
Server::~Server() {
  if (drainer_.joinable()) drainer_.join();
  for (auto& w : work_) w.reset();
  for (auto& t : threads_) t->io.stop();
  for (auto& t : threads_)
    if (t->thread.joinable()) t->thread.join();
}

void Server::start() {
  using asio::ip::tcp;
  const tcp::endpoint ep(asio::ip::make_address(settings_.host),
                         static_cast<unsigned short>(settings_.port));
  acceptor_ = std::make_unique<tcp::acceptor>(threads_[0]->io);
  acceptor_->open(ep.protocol());
  acceptor_->set_option(tcp::acceptor::reuse_address(true));
  acceptor_->bind(ep);
  acceptor_->listen(asio::socket_base::max_listen_connections);
  // Read back because a configured port of 0 lets the system choose one; the address announced to
  // the shared lobby below needs the real number.
  port_ = acceptor_->local_endpoint().port();
  if (!settings_.redis.empty()) {
    const std::string self =
        (settings_.advertiseHost.empty() ? settings_.host : settings_.advertiseHost) + ":" +
        std::to_string(port_);
    shared_ = std::make_unique<SharedLobby>(settings_.redis, self);
    lobby_.share(shared_.get());
    // Redis back after an outage (perhaps restarted empty): this node's rooms are claimed and
    // listed again, so no other node makes a room of the same name.
    shared_->onReconnect([this] { lobby_.republish(); });
    spdlog::info("event=shared_lobby redis={} self={}", settings_.redis, self);
  }
  // run() returns at once when it has no work, which would end its thread, so the guards must
  // exist before the threads start.
  for (auto& t : threads_) work_.push_back(asio::make_work_guard(t->io));
  for (auto& t : threads_) {
    Thread* raw = t.get();
    t->thread = std::thread([raw] {
      // A handler that throws is a fault of ours: log it and keep the node serving.
      for (;;) {
        try {
          raw->io.run();
          return;
        } catch (const std::exception& e) {
          spdlog::error("event=handler_failed thread={} what=\"{}\"", raw->state->index, e.what());
        }
      }
    });
  }
  running_ = true;
  asio::post(threads_[0]->io, [this] { accept(); });
  for (auto& t : threads_) {
    Thread* raw = t.get();
    asio::post(t->io, [this, raw] { sweep(*raw); });
  }
  spdlog::info("event=listening node={} host={} port={} threads={}", settings_.nodeName,
               settings_.host, port_, threads_.size());
}

void Server::accept() {
  // Needs no lock: the accept handlers run on the acceptor's context, which is thread 0. With
  // three threads the targets go 0, 1, 2, 0.
  Thread& target = *threads_[nextThread_];
  nextThread_ = (nextThread_ + 1) % threads_.size();
  acceptor_->async_accept(target.io, [this, &target](asio::error_code ec,
                                                     asio::ip::tcp::socket socket) {
    // Closing the acceptor in stop() completes the pending accept with an error. Testing running_
    // first ends the chain there instead of scheduling a retry.
    if (!running_) return;
    if (ec) {
      // Out of descriptors or a reset during the handshake: wait a little, keep accepting.
      spdlog::warn("event=accept_failed reason=\"{}\"", ec.message());
      auto timer = std::make_shared<asio::steady_timer>(threads_[0]->io);
      timer->expires_after(std::chrono::milliseconds(50));
      // The handler's copy of the pointer is what keeps the timer alive until it fires.
      timer->async_wait([this, timer](asio::error_code) { accept(); });
      return;
    }
    asio::error_code peerError;
    const auto peer = socket.remote_endpoint(peerError);
    auto usage = peerError ? nullptr : budget_.admit(peer.address().to_string());
    if (!usage) {
      // One address holding its cap (or a peer already gone): closed at once, so one client
      // cannot take the descriptors every other player needs.
      bump(threads_[0]->state->counters.refused);
      spdlog::debug("event=connection_refused peer={} reason=\"{}\"",
                    peerError ? "?" : peer.address().to_string(),
                    peerError ? peerError.message() : "too many connections from this address");
      socket.close(peerError);
      accept();
      return;
    }
    const int32_t id = nextId_++;
    // The session is created on the thread that will own it, so its state is not touched from
    // thread 0.
    asio::post(target.io, [&target, id, socket = std::move(socket),
                           usage = std::move(usage)]() mutable {
      std::make_shared<Session>(*target.state, std::move(socket), id, std::move(usage))->start();
    });
    accept();
  });
}

// One timer per io thread checks the timeouts of every connection living there: an idle
// connection costs no timer and no wake-up of its own.
void Server::sweep(Thread& t) {
  auto& sessions = t.state->sessions;
  // The list holds weak references and so keeps no session alive. tick() runs inside the erase, so
  // it must not add to or remove from this list.
  std::erase_if(sessions, [&t](const std::weak_ptr<Session>& w) {
    auto s = w.lock();
    if (!s || s->homeThread() != t.state.get()) return true;  // ended, or moved away
    s->tick();
    return false;
  });
  // A few checks per timeout, so a silent client goes within about 1.25 timeouts.
  const int shortest =
      std::min({settings_.handshakeTimeoutMs, settings_.idleTimeoutMs, settings_.frameTimeoutMs});
  // With the default settings the shortest timeout is 5000 ms; a quarter is 1250, clamped to 1000.
  // A timeout of 20 ms would give 5, raised to 10.
  t.sweep->expires_after(std::chrono::milliseconds(std::clamp(shortest / 4, 10, 1000)));
  t.sweep->async_wait([this, &t](asio::error_code ec) {
    if (!ec) sweep(t);
  });
}

void Server::stop(const std::string& reason) {
  // The first caller does the work; a later one returns at once without waiting for it to finish.
  if (stopping_.exchange(true)) return;
  spdlog::info("event=stopping node={} reason=\"{}\" connections={}", settings_.nodeName, reason,
               metrics_.connections());
  asio::post(threads_[0]->io, [this] {
    running_ = false;
    asio::error_code ec;
    if (acceptor_) acceptor_->close(ec);
  });
  // Each session list belongs to its own thread, so the notice is posted there rather than sent
  // from here.
  for (auto& t : threads_) {
    Thread* raw = t.get();
    asio::post(t->io, [raw, reason] {
      for (auto& w : raw->state->sessions)
        if (auto s = w.lock()) s->stop(reason);
    });
  }
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(settings_.shutdownGraceMs);
  while (metrics_.connections() > 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Stopping a context ends run() even with timers pending. The threads are not joined here;
  // wait() or the destructor does that.
  for (auto& w : work_) w.reset();
  for (auto& t : threads_) t->io.stop();
}

void Server::drain(std::chrono::milliseconds limit) {
  // Only the first call counts, so a later one cannot change the limit. Setting draining_ also
  // turns ready() false before the lobby closes.
  if (draining_.exchange(true) || stopping_) return;
  lobby_.closeToNewPlayers();
  spdlog::info("event=draining node={} rooms={} limit_ms={}", settings_.nodeName,
               lobby_.roomCount(), limit.count());
  drainer_ = std::thread([this, limit] {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!stopping_ && lobby_.roomCount() > 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // stop() was called elsewhere during the wait, with its own reason.
    if (stopping_) return;
    stop(lobby_.roomCount() > 0 ? "the relay is restarting" : "drained");
  });
}

// Without a shared lobby its reachability does not matter; with one, losing it makes the node
// unready while healthy() stays true.
bool Server::ready() const {
  return running_ && !draining_ && !stopping_ && (!shared_ || shared_->reachable());
}

void Server::wait() {
  for (auto& t : threads_)
    if (t->thread.joinable()) t->thread.join();
}

std::string Server::metrics() const {
  Metrics::Gauges g;
  g.rooms = lobby_.roomCount();
  g.heldBytes = budget_.used();
  g.addresses = static_cast<int64_t>(budget_.addresses());
  g.ready = ready();
  g.draining = draining_;
  return metrics_.prometheus(settings_.nodeName, g);
}

}  // namespace relay
