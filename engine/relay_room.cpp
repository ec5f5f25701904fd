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

// One session with the relay, over one TCP connection at a time: everything here runs on its
// own thread, except the constructor, send() and stop(), which the main thread calls.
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

  void start(const proto::Hello& hello) {
    proto::Hello h = hello;
    h.resumable = timing_.resumeWindowMs > 0;
    hello_ = proto::encodeFrame(proto::ClientMessage{h});
    thread_ = std::thread([self = shared_from_this()] { self->run(); });
  }
  void send(const proto::ClientMessage& m) {
    asio::post(io_, [self = shared_from_this(), f = proto::encodeFrame(m)]() mutable {
      self->queue(std::move(f));
    });
  }
  /// Closes the connection and ends the thread; no hook runs after this returns.
  void stop() {
    asio::post(io_, [self = shared_from_this()] { self->finish({}, false); });
    if (thread_.joinable()) thread_.join();
  }

 private:
  using Clock = std::chrono::steady_clock;
  // Frames sent after the Hello kept for a resume; the relay has read nearly all of them long
  // before, so only the last few can ever be asked for again.
  static constexpr size_t kKeptFrames = 4096;

  void run() {
    dial();
    timer_.expires_after(std::chrono::milliseconds(timing_.connectTimeoutMs));
    timer_.async_wait([self = shared_from_this()](asio::error_code ec) {
      if (!ec && !self->up_) self->finish("no answer from the relay " + self->where(), true);
    });
    io_.run();
  }

  std::string where() const { return address_.host + ":" + std::to_string(address_.port); }

  // Opens a connection (the first one, or one that resumes the session).
  void dial() {
    const uint64_t link = ++link_;
    resolver_.async_resolve(
        address_.host, std::to_string(address_.port),
        [self = shared_from_this(), link](asio::error_code ec, auto results) {
          if (self->done_ || link != self->link_) return;
          if (ec) return self->broken("cannot find the relay " + self->where() + ": " + ec.message());
          asio::async_connect(self->socket_, results, [self, link](asio::error_code ec, const auto&) {
            if (self->done_ || link != self->link_) return;
            self->connected(ec);
          });
        });
  }

  void connected(asio::error_code ec) {
    if (ec) return broken("cannot reach the relay " + where() + ": " + ec.message());
    asio::error_code ignored;
    socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
    lastHeard_ = Clock::now();
    reader_ = proto::FrameReader(1 << 20);
    read();
    if (!up_) {
      up_ = true;
      hooks_.up();
      write(hello_);
      heartbeat();
      return;
    }
    // A new connection for the session: nothing else is sent until the relay says Resumed.
    write(proto::encodeFrame(proto::ClientMessage{proto::Resume{token_, received_}}));
  }

  void read() {
    socket_.async_read_some(asio::buffer(buf_), [self = shared_from_this(), link = link_](
                                                    asio::error_code ec, size_t n) {
      if (self->done_ || link != self->link_) return;
      if (ec) return self->broken(ec == asio::error::eof ? "the relay closed the connection"
                                                          : "the connection broke: " + ec.message());
      self->lastHeard_ = Clock::now();
      self->reader_.feed(std::string_view(self->buf_.data(), n));
      while (auto body = self->reader_.next()) {
        auto d = proto::decodeRelayMessage(*body);
        if (!d.message) return self->finish("the relay sent a bad message: " + d.error, true);
        ++self->received_;
        if (!self->take(*d.message)) return;
      }
      if (!self->reader_.error().empty()) return self->finish("the relay sent a bad frame: " + self->reader_.error(), true);
      self->read();
    });
  }

  // Handles what the link itself needs of a message and passes the rest on; false once the
  // link has ended.
  bool take(proto::RelayMessage& m) {
    if (auto* j = std::get_if<proto::LobbyJoined>(&m)) token_ = j->resumeToken;
    if (auto* e = std::get_if<proto::Error>(&m); e && e->fatal) {
      // The relay ends this session: there is nothing to resume.
      token_.clear();
      if (resuming_) {
        finish("the relay refused to resume the session: " + e->reason, true);
        return false;
      }
    }
    if (std::holds_alternative<proto::RoomLost>(m)) token_.clear();  // the relay is stopping
    if (auto* r = std::get_if<proto::Resumed>(&m)) return resumed(r->received);
    if (!std::holds_alternative<proto::Pong>(m)) hooks_.message(std::move(m));
    return true;
  }

  // The relay took the session back, having read `relayRead` of the frames sent after Hello.
  bool resumed(int32_t relayRead) {
    if (!resuming_) return true;
    const int32_t firstKept = sent_ - static_cast<int32_t>(kept_.size());
    if (relayRead < firstKept || relayRead > sent_) {
      finish("the session could not be resumed: frames the relay missed are no longer kept", true);
      return false;
    }
    resuming_ = false;
    retryTimer_.cancel();
    for (size_t i = static_cast<size_t>(relayRead - firstKept); i < kept_.size(); ++i) write(kept_[i]);
    return true;
  }

  // The connection is gone: a session that can be resumed is dialled again until its window
  // runs out; anything else ends the link.
  void broken(std::string reason) {
    if (done_) return;
    if (!up_ || token_.empty()) return finish(std::move(reason), true);
    asio::error_code ignored;
    socket_.close(ignored);
    out_.clear();
    ++link_;  // handlers of the old socket see they are stale
    if (!resuming_) {
      resuming_ = true;
      resumeBy_ = Clock::now() + std::chrono::milliseconds(timing_.resumeWindowMs);
      retryDelayMs_ = 100;
      whyLost_ = reason;
    }
    if (Clock::now() >= resumeBy_) return finish(whyLost_, true);
    retryTimer_.expires_after(std::chrono::milliseconds(retryDelayMs_));
    retryDelayMs_ = std::min(retryDelayMs_ * 2, 2000);
    retryTimer_.async_wait([self = shared_from_this()](asio::error_code ec) {
      if (ec || self->done_ || !self->resuming_) return;
      if (Clock::now() >= self->resumeBy_) return self->finish(self->whyLost_, true);
      self->socket_ = asio::ip::tcp::socket(self->io_);
      self->dial();
      // An attempt that hangs counts as failed after a while, and the next one starts.
      const uint64_t link = self->link_;
      self->attemptTimer_.expires_after(std::chrono::milliseconds(
          std::min(self->timing_.connectTimeoutMs, std::max(500, self->timing_.resumeWindowMs / 4))));
      self->attemptTimer_.async_wait([self, link](asio::error_code ec) {
        if (!ec && !self->done_ && self->resuming_ && link == self->link_)
          self->broken("no answer from the relay " + self->where());
      });
    });
  }

  void heartbeat() {
    timer_.expires_after(std::chrono::milliseconds(timing_.pingEveryMs));
    timer_.async_wait([self = shared_from_this()](asio::error_code ec) {
      if (ec || self->done_) return;
      if (!self->resuming_) {
        if (Clock::now() - self->lastHeard_ > std::chrono::milliseconds(self->timing_.silentLimitMs))
          self->broken("the relay stopped answering");
        else
          self->queue(proto::encodeFrame(proto::ClientMessage{proto::Ping{++self->pingToken_}}));
      }
      if (!self->done_) self->heartbeat();
    });
  }

  // A frame of the session after Hello: counted and kept, and written unless the link is down.
  void queue(std::string frame) {
    if (done_ || !up_) return;
    ++sent_;
    kept_.push_back(frame);
    if (kept_.size() > kKeptFrames) kept_.pop_front();
    if (!resuming_) write(std::move(frame));
  }

  void write(std::string frame) {
    out_.push_back(std::move(frame));
    if (out_.size() == 1) writeFront();
  }

  void writeFront() {
    asio::async_write(socket_, asio::buffer(out_.front()),
                      [self = shared_from_this(), link = link_](asio::error_code ec, size_t) {
                        if (self->done_ || link != self->link_) return;
                        if (ec) return self->broken("the connection broke: " + ec.message());
                        self->out_.pop_front();
                        if (!self->out_.empty()) self->writeFront();
                      });
  }

  // Ends the link once; `report` tells the room why (a stop by the room reports nothing).
  void finish(std::string reason, bool report) {
    if (done_) return;
    done_ = true;
    asio::error_code ignored;
    socket_.close(ignored);
    timer_.cancel();
    retryTimer_.cancel();
    attemptTimer_.cancel();
    resolver_.cancel();
    if (report) hooks_.down(std::move(reason), up_);
    io_.stop();
  }

  const RelayAddress address_;
  const Timing timing_;
  Hooks hooks_;
  std::string hello_;
  asio::io_context io_{1};
  asio::ip::tcp::resolver resolver_{io_};
  asio::ip::tcp::socket socket_{io_};
  asio::steady_timer timer_{io_}, retryTimer_{io_}, attemptTimer_{io_};
  std::array<char, 16 * 1024> buf_{};
  proto::FrameReader reader_{1 << 20};  // a room list of thousands of rooms fits
  std::deque<std::string> out_;
  std::thread thread_;
  bool up_ = false, done_ = false;
  int32_t pingToken_ = 0;
  Clock::time_point lastHeard_;
  // The session, across its connections.
  uint64_t link_ = 0;      // the connection now in use; older handlers are stale
  std::string token_;      // from LobbyJoined; empty: the session cannot be resumed
  int32_t received_ = 0;   // frames read from the relay
  int32_t sent_ = 0;       // frames sent after Hello
  std::deque<std::string> kept_;  // the last of them
  bool resuming_ = false;
  Clock::time_point resumeBy_;
  int retryDelayMs_ = 100;
  std::string whyLost_;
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
