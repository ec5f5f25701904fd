/*
 * Runs a TCP connection to a relay on a network thread of its own and reports to the room through
 * three hooks. A Link serves one connection: it resolves, connects, sends the hello frame first,
 * then reads, writes and pings until finish() ends it. The main thread reaches a running
 * connection only by posting work to its io_context, so the connection's state needs no lock.
 * Reopening stops and joins the old Link before a new one starts.
 */
#include "engine/relay_room.hpp"

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>

#include <charconv>
#include <chrono>
#include <deque>
#include <thread>

namespace ek {

// Splits at the last colon, so an IPv6 host keeps its own. The port must use up the rest of the
// text: "host:80x" stops at the x and fails, and "host:70000" parses but is out of range.
std::optional<RelayAddress> parseRelayAddress(const std::string& text) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  int port = 0;
  const char* begin = text.data() + colon + 1;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(begin, end, port);
  if (ec != std::errc() || p != end || begin == end || port < 1 || port > 65535) return std::nullopt;
  std::string host = text.substr(0, colon);
  // "[::1]:8096" names an IPv6 host.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  return RelayAddress{host, port};
}

// One connection: everything here runs on its own thread, except the constructor, send() and
// stop(), which the main thread calls.
class RelayRoom::Link : public std::enable_shared_from_this<Link> {
 public:
  // All three are called on the network thread; the flag given to `down` tells whether the
  // connection was ever up.
  struct Hooks {
    std::function<void()> up;
    std::function<void(proto::RelayMessage)> message;
    std::function<void(std::string, bool)> down;
  };
  Link(RelayAddress address, Timing timing, Hooks hooks)
      : address_(std::move(address)), timing_(timing), hooks_(std::move(hooks)) {}

  // The hello is encoded before the thread exists, so run() finds it ready.
  void start(const proto::Hello& hello) {
    hello_ = proto::encodeFrame(proto::ClientMessage{hello});
    thread_ = std::thread([self = shared_from_this()] { self->run(); });
  }
  void send(const proto::ClientMessage& m) {
    asio::post(io_, [self = shared_from_this(), f = proto::encodeFrame(m)]() mutable {
      self->queue(std::move(f));
    });
  }
  /// Closes the connection and ends the thread; no hook runs after this returns.
  void stop() {
    // Posted because the socket and timer belong to the network thread; the join then waits for
    // that thread, so a hook must not call this.
    asio::post(io_, [self = shared_from_this()] { self->finish({}, false); });
    if (thread_.joinable()) thread_.join();
  }

 private:
  using Clock = std::chrono::steady_clock;

  void run() {
    resolver_.async_resolve(address_.host, std::to_string(address_.port),
                            [self = shared_from_this()](asio::error_code ec, auto results) {
                              if (ec) return self->finish("cannot find the relay " + self->where() + ": " + ec.message(), true);
                              asio::async_connect(self->socket_, results,
                                                  [self](asio::error_code ec, const auto&) { self->connected(ec); });
                            });
    // One deadline covers resolving and connecting together. heartbeat() later rearms the same
    // timer, which cancels this wait; the up_ test covers a wait that had already expired.
    timer_.expires_after(std::chrono::milliseconds(timing_.connectTimeoutMs));
    timer_.async_wait([self = shared_from_this()](asio::error_code ec) {
      if (!ec && !self->up_) self->finish("no answer from the relay " + self->where(), true);
    });
    io_.run();
  }

  std::string where() const { return address_.host + ":" + std::to_string(address_.port); }

  void connected(asio::error_code ec) {
    if (done_) return;
    if (ec) return finish("cannot reach the relay " + where() + ": " + ec.message(), true);
    up_ = true;
    asio::error_code ignored;
    socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
    lastHeard_ = Clock::now();
    hooks_.up();
    // Queued directly, while send() posts, so a frame sent from inside up() still goes behind the
    // hello.
    queue(std::move(hello_));
    read();
    heartbeat();
  }

  void read() {
    socket_.async_read_some(asio::buffer(buf_), [self = shared_from_this()](asio::error_code ec, size_t n) {
      if (self->done_) return;
      if (ec) return self->finish(ec == asio::error::eof ? "the relay closed the connection"
                                                          : "the connection broke: " + ec.message(),
                                  true);
      // Any bytes count as a sign of life, so a pong has done its work here and is not passed on
      // below.
      self->lastHeard_ = Clock::now();
      self->reader_.feed(std::string_view(self->buf_.data(), n));
      while (auto body = self->reader_.next()) {
        auto d = proto::decodeRelayMessage(*body);
        if (!d.message) return self->finish("the relay sent a bad message: " + d.error, true);
        if (!std::holds_alternative<proto::Pong>(*d.message)) self->hooks_.message(std::move(*d.message));
      }
      if (!self->reader_.error().empty()) return self->finish("the relay sent a bad frame: " + self->reader_.error(), true);
      self->read();
    });
  }

  void heartbeat() {
    timer_.expires_after(std::chrono::milliseconds(timing_.pingEveryMs));
    timer_.async_wait([self = shared_from_this()](asio::error_code ec) {
      if (ec || self->done_) return;
      // Tested only when a ping is due, so silence is noticed up to one interval late: with 5000
      // and 15000 ms, after about 15 to 20 seconds.
      if (Clock::now() - self->lastHeard_ > std::chrono::milliseconds(self->timing_.silentLimitMs))
        return self->finish("the relay stopped answering", true);
      self->queue(proto::encodeFrame(proto::ClientMessage{proto::Ping{++self->pingToken_}}));
      self->heartbeat();
    });
  }

  void queue(std::string frame) {
    // Frames sent before the connection is up are dropped, not kept for later.
    if (done_ || !up_) return;
    out_.push_back(std::move(frame));
    // One write runs at a time. A first frame starts it; a second makes the size 2 and waits until
    // write() has popped the one before.
    if (out_.size() == 1) write();
  }

  void write() {
    // The buffer points into the front string, so that is popped only once sent; push_back on a
    // deque leaves it in place.
    asio::async_write(socket_, asio::buffer(out_.front()), [self = shared_from_this()](asio::error_code ec, size_t) {
      if (self->done_) return;
      if (ec) return self->finish("the connection broke: " + ec.message(), true);
      self->out_.pop_front();
      if (!self->out_.empty()) self->write();
    });
  }

  // Ends the connection once; `report` tells the room why (a stop by the room reports nothing).
  void finish(std::string reason, bool report) {
    if (done_) return;
    // Set before the closing below, so handlers of cancelled operations and a second finish()
    // return at once.
    done_ = true;
    asio::error_code ignored;
    socket_.close(ignored);
    timer_.cancel();
    resolver_.cancel();
    if (report) hooks_.down(std::move(reason), up_);
    io_.stop();
  }

  const RelayAddress address_;
  const Timing timing_;
  Hooks hooks_;
  std::string hello_;
  // Declared before the resolver, socket and timer, which are built on it and must be destroyed
  // first.
  asio::io_context io_{1};
  asio::ip::tcp::resolver resolver_{io_};
  asio::ip::tcp::socket socket_{io_};
  asio::steady_timer timer_{io_};
  std::array<char, 16 * 1024> buf_{};
  proto::FrameReader reader_{1 << 20};  // a room list of thousands of rooms fits
  std::deque<std::string> out_;
  std::thread thread_;
  bool up_ = false, done_ = false;
  int32_t pingToken_ = 0;
  Clock::time_point lastHeard_;
};

RelayRoom::RelayRoom(RelayAddress address, std::string clientName, Timing timing)
    : ProtocolRoom(std::move(clientName)), address_(std::move(address)), timing_(timing) {}

RelayRoom::~RelayRoom() { closeLink(); }

void RelayRoom::openLink(const proto::Hello& hello) {
  closeLink();
  // The hooks hold a bare `this`; the destructor's closeLink() joins the thread before the room's
  // members go.
  link_ = std::make_shared<Link>(address_, timing_,
                                 Link::Hooks{[this] { linkUp(); },
                                             [this](proto::RelayMessage m) { received(std::move(m)); },
                                             [this](std::string reason, bool everUp) {
                                               linkDown(std::move(reason), everUp);
                                             }});
  link_->start(hello);
}

bool RelayRoom::relinkTo(const std::string& host, int port, const proto::Hello& hello) {
  // A bad address is refused before anything changes, so the current link stays up.
  if (host.empty() || port < 1 || port > 65535) return false;
  address_ = RelayAddress{host, port};
  openLink(hello);  // closes the old link first
  return true;
}

void RelayRoom::sendToRelay(const proto::ClientMessage& m) {
  if (link_) link_->send(m);
}

void RelayRoom::closeLink() {
  if (!link_) return;
  link_->stop();
  link_.reset();
}

}  // namespace ek
