/*
 * Runs each connection as a chain of asynchronous steps: wait for a byte, read the header, read
 * the body, call the handler, write the reply, then wait again or close. Impl holds what the
 * connections share: the limits, the callbacks, the counts and the io_context that the request
 * threads run. Each step's completion handler holds a shared_ptr to its connection, so a
 * connection lives as long as some operation is pending and gives back its place in the counts
 * when destroyed. One timer per connection bounds whichever step is under way.
 */
#include "servers/profile/http_server.hpp"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <sys/socket.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <optional>
#include <strings.h>
#include <thread>
#include <unordered_map>

namespace emberkin::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using ms = std::chrono::milliseconds;

std::string HttpRequest::header(std::string_view name) const {
  for (const auto& [n, v] : headers)
    if (n.size() == name.size() && ::strncasecmp(n.data(), name.data(), n.size()) == 0) return v;
  return "";
}

namespace {

// The kernel's largest listen backlog (net.core.somaxconn), so bursts of new connections wait
// in the queue rather than being dropped.
int systemBacklog() {
  int n = 0;
  if (std::ifstream in("/proc/sys/net/core/somaxconn"); in >> n && n > 0) return n;
  return SOMAXCONN;
}

// An IPv4 peer can arrive as a mapped IPv6 address; writing it in the plain IPv4 form keeps one
// peer under one key.
std::string addressText(const asio::ip::address& a) {
  if (a.is_v6() && a.to_v6().is_v4_mapped())
    return asio::ip::make_address_v4(asio::ip::v4_mapped, a.to_v6()).to_string();
  return a.to_string();
}

// After a refusal that leaves part of a request unread, what is still coming is read and
// dropped for a moment before closing, so the peer gets the reply rather than a reset.
constexpr size_t kLingerBytes = 1 << 20;
constexpr ms kLingerTime{2000};

}  // namespace

struct HttpServer::Impl {
  HttpLimits limits;
  Handler handler;
  Refusal refusal;
  ClientOf clientOf;
  Uncapped uncapped;
  // Declared before the io_context: connections still held by its handlers count themselves
  // out here when it is destroyed.
  mutable std::mutex mutex;
  // Holds peers with at least one open connection; leave() erases an entry at zero, so the map
  // does not grow with every address ever seen. Guarded by `mutex`, as is `open`.
  std::unordered_map<std::string, size_t> byAddress;
  size_t open = 0;
  std::atomic<int> busy{0};  // requests between their last byte and their reply's
  std::atomic<bool> stopping{false};
  std::atomic<uint64_t> refused{0};

  asio::io_context ioc;
  tcp::acceptor acceptor{ioc};
  asio::steady_timer acceptRetry{ioc};
  asio::steady_timer drain{ioc};

  Impl(HttpLimits l, Handler h, Refusal r, ClientOf c, Uncapped u)
      : limits(l), handler(std::move(h)), refusal(std::move(r)), clientOf(std::move(c)),
        uncapped(std::move(u)), ioc(std::max(1, l.threads)) {}

  // Takes a place for a new connection, which leave() must give back exactly once. The callback
  // runs before the lock is taken, so it does not hold up other threads. An uncapped peer still
  // counts towards maxConnections. The total is checked before the map is touched, and the
  // per-address refusal needs a count of at least 1, so neither refusal leaves an empty entry
  // behind.
  bool admit(const std::string& address) {
    const bool capped = limits.perAddress > 0 && !(uncapped && uncapped(address));
    std::lock_guard lock(mutex);
    if (open >= limits.maxConnections) return false;
    size_t& n = byAddress[address];
    if (capped && n >= limits.perAddress) return false;
    ++n;
    ++open;
    return true;
  }

  void leave(const std::string& address) {
    std::lock_guard lock(mutex);
    --open;
    auto it = byAddress.find(address);
    if (it != byAddress.end() && --it->second == 0) byAddress.erase(it);
  }

  void accept();
  void drainThenStop(std::chrono::steady_clock::time_point until);
};

namespace {

// One accepted socket and its state. Its handlers run on the strand the socket was accepted with,
// so the members need no lock although several threads run the io_context. It must be owned by a
// shared_ptr before start(), because each step calls shared_from_this().
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(HttpServer::Impl& server, tcp::socket socket, std::string peer)
      : server_(server), socket_(std::move(socket)), timer_(socket_.get_executor()),
        peer_(std::move(peer)) {}
  ~Connection() { server_.leave(peer_); }

  void start() { waitForRequest(); }

 private:
  const HttpLimits& limits() const { return server_.limits; }

  // Closes the socket when `d` passes before the next arm() or finish(); pending reads and
  // writes then end with an error.
  void arm(ms d) {
    // Setting a new expiry cancels the earlier wait, but a wait that has already expired may have
    // its handler queued with no error. The generation number makes such a late handler do nothing
    // instead of closing the socket during the next step.
    const uint64_t gen = ++timerGen_;
    timer_.expires_after(d);
    timer_.async_wait([self = shared_from_this(), gen](beast::error_code ec) {
      if (ec || gen != self->timerGen_) return;
      // Tells readFailed that the error it is about to see came from the deadline, so no reply is
      // tried on the closed socket.
      self->timedOut_ = true;
      beast::error_code ignored;
      self->socket_.close(ignored);
    });
  }

  void finish() {
    ++timerGen_;
    timer_.cancel();
    beast::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
  }

  // Between requests the connection holds no parser and no buffer: it waits for the first
  // byte of the next request in a one-byte read. (A bare readiness wait may wake without data
  // on a busy reactor, which would start the header deadline on a quiet connection.)
  void waitForRequest() {
    if (server_.stopping) return finish();
    // The previous read may have taken in bytes of a pipelined request; waiting on the socket here
    // could stall, since those bytes will not arrive again.
    if (buffer_.size() > 0) return readHeader();  // the next request came with the last one
    buffer_.shrink_to_fit();
    arm(limits().idleTimeout);
    socket_.async_read_some(asio::buffer(&first_, 1),
                            [self = shared_from_this()](beast::error_code ec, size_t n) {
                              if (ec || n == 0) return self->finish();
                              // Puts the byte back in front of what follows, so the parser sees
                              // the request from its start.
                              self->buffer_.commit(asio::buffer_copy(self->buffer_.prepare(1),
                                                                     asio::buffer(&self->first_, 1)));
                              self->readHeader();
                            });
  }

  void readHeader() {
    // A parser serves one message only, so each request gets a new one, with its limits set before
    // any reading.
    parser_.emplace();
    parser_->header_limit(static_cast<uint32_t>(limits().maxHeader));
    parser_->body_limit(limits().maxBody);
    arm(limits().headerTimeout);
    http::async_read_header(socket_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code ec, size_t) {
                              self->onHeader(ec);
                            });
  }

  // A read that failed: a refusal the peer can still read, or the end of the connection.
  void readFailed(beast::error_code ec) {
    // The peer has gone, or the deadline closed the socket: nobody is left to read a refusal.
    if (timedOut_ || ec == http::error::end_of_stream || ec == asio::error::eof ||
        ec == asio::error::connection_reset || ec == asio::error::operation_aborted ||
        ec == http::error::partial_message || !socket_.is_open())
      return finish();
    if (ec == http::error::body_limit)
      return refuse(413, "request body larger than " + std::to_string(limits().maxBody) + " bytes");
    if (ec == http::error::header_limit)
      return refuse(431, "request headers larger than " + std::to_string(limits().maxHeader) +
                             " bytes");
    refuse(400, "malformed request");
  }

  void onHeader(beast::error_code ec) {
    if (ec) return readFailed(ec);
    const auto& h = parser_->get();
    // A request without a body is complete once its header is parsed.
    if (parser_->is_done()) return handle();
    // Held back as a lambda so that the body deadline starts only when reading starts, after any
    // interim reply has been written.
    auto readBody = [self = shared_from_this()] {
      self->arm(self->limits().bodyTimeout);
      http::async_read(self->socket_, self->buffer_, *self->parser_,
                       [self](beast::error_code ec, size_t) {
                         if (ec) return self->readFailed(ec);
                         self->handle();
                       });
    };
    if (beast::iequals(h[http::field::expect], "100-continue")) {
      // Static because the write refers to these bytes after this function has returned.
      static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      arm(limits().writeTimeout);
      return asio::async_write(socket_, asio::buffer(kContinue),
                               [self = shared_from_this(), readBody](beast::error_code ec, size_t) {
                                 if (ec) return self->finish();
                                 readBody();
                               });
    }
    readBody();
  }

  // Copies what has been parsed, so the result outlives the parser. Both handle() and refuse() use
  // it; after a failed read some fields may be empty.
  HttpRequest requestSoFar() {
    HttpRequest r;
    const auto& m = parser_->get();
    r.method = std::string(m.method_string());
    r.target = std::string(m.target());
    const size_t q = r.target.find('?');
    // "/p?x=1" gives the path "/p" and the query "x=1"; without a "?" the path is the whole
    // target.
    r.path = r.target.substr(0, q);
    if (q != std::string::npos) r.query = r.target.substr(q + 1);
    std::string forwarded;
    for (const auto& f : m) {
      r.headers.emplace_back(std::string(f.name_string()), std::string(f.value()));
      // Repeated headers are joined in the order they came: "a" and then "b, c" give "a,b, c".
      // clientOf reads the list from its right end, so this order matters.
      if (beast::iequals(f.name_string(), "X-Forwarded-For"))
        forwarded += (forwarded.empty() ? "" : ",") + std::string(f.value());
    }
    r.peer = peer_;
    r.client = server_.clientOf ? server_.clientOf(peer_, forwarded) : peer_;
    return r;
  }

  void handle() {
    // Paired with the decrement in send()'s completion handler; drainThenStop() waits for this
    // count to reach zero.
    ++server_.busy;
    HttpRequest req = requestSoFar();
    auto& m = parser_->get();
    req.body = std::move(m.body());
    const bool keepAlive = m.keep_alive();
    const bool head = req.method == "HEAD";
    if (head) req.method = "GET";
    HttpResponse res;
    try {
      server_.handler(req, res);
    } catch (...) {
      // Starts from a blank response, so nothing the handler had filled in before throwing is
      // sent.
      res = HttpResponse{};
      res.status = 500;
      res.body = R"({"error":"internal error"})";
    }
    // The request and the keep-alive choice have been copied out, so the parser's memory need not
    // be held while the reply is written.
    parser_.reset();
    send(res, keepAlive, head, false);
  }

  // Refuses the request being read and closes the connection after the reply.
  void refuse(int status, const std::string& reason) {
    ++server_.busy;
    HttpRequest req = parser_ ? requestSoFar() : HttpRequest{};
    if (req.peer.empty()) req.peer = req.client = peer_;
    HttpResponse res;
    res.status = status;
    if (server_.refusal) server_.refusal(req, status, reason, res);
    parser_.reset();
    send(res, false, false, true);
  }

  void send(const HttpResponse& r, bool keepAlive, bool head, bool linger) {
    // Shared with the completion handler because the message must stay alive until the
    // asynchronous write ends.
    auto msg = std::make_shared<http::response<http::string_body>>();
    msg->version(11);
    msg->result(static_cast<unsigned>(r.status));
    if (!r.contentType.empty()) msg->set(http::field::content_type, r.contentType);
    for (const auto& [n, v] : r.headers) msg->set(n, v);
    msg->body() = r.body;
    // While the server is stopping, the reply also announces the close, so the client does not
    // send another request here.
    msg->keep_alive(keepAlive && !server_.stopping);
    msg->prepare_payload();
    // Cleared only after prepare_payload() has set Content-Length, so a HEAD reply states the
    // length the GET body would have.
    if (head) msg->body().clear();
    arm(limits().writeTimeout);
    http::async_write(socket_, *msg,
                      [self = shared_from_this(), msg, linger](beast::error_code ec, size_t) {
                        // Comes before the error check, so a failed write also counts the request
                        // out; otherwise stopping would wait for it until its time limit.
                        --self->server_.busy;
                        if (ec) return self->finish();
                        if (linger) return self->lingerThenClose();
                        if (!msg->keep_alive()) return self->finish();
                        self->waitForRequest();
                      });
  }

  void lingerThenClose() {
    beast::error_code ignored;
    // Closes only the sending side: the peer sees the end of the reply while its remaining bytes
    // can still be read.
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    // Armed once for the whole linger. discard() does not arm it again, so a peer that keeps
    // sending cannot extend the time.
    arm(kLingerTime);
    discard();
  }

  void discard() {
    if (!scratch_) scratch_ = std::make_unique<std::array<char, 4096>>();
    socket_.async_read_some(asio::buffer(*scratch_),
                            [self = shared_from_this()](beast::error_code ec, size_t n) {
                              self->lingered_ += n;
                              // Full reads of 4096 bytes reach kLingerBytes exactly after 256 of
                              // them, and the next byte received ends the linger.
                              if (ec || self->lingered_ > kLingerBytes) return self->finish();
                              self->discard();
                            });
  }

  HttpServer::Impl& server_;
  tcp::socket socket_;
  asio::steady_timer timer_;
  std::string peer_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  uint64_t timerGen_ = 0;
  bool timedOut_ = false;
  size_t lingered_ = 0;
  char first_ = 0;
  std::unique_ptr<std::array<char, 4096>> scratch_;  // only while lingering
};

}  // namespace

// Keeps one accept pending at a time; each completion starts the next, directly or through the
// retry timer. Each socket gets its own strand, which orders the handlers of its connection.
void HttpServer::Impl::accept() {
  acceptor.async_accept(asio::make_strand(ioc), [this](beast::error_code ec, tcp::socket s) {
    // stop() closes the acceptor, which completes the pending accept; returning here ends the
    // chain.
    if (!acceptor.is_open()) return;
    if (ec) {
      // Out of descriptors or memory: try again shortly rather than spinning.
      acceptRetry.expires_after(ms(50));
      acceptRetry.async_wait([this](beast::error_code e) {
        if (!e) accept();
      });
      return;
    }
    beast::error_code e;
    const auto remote = s.remote_endpoint(e);
    // The peer may already have disconnected, leaving no address to count; the socket then closes
    // as it goes out of scope.
    if (!e) {
      std::string peer = addressText(remote.address());
      // Must succeed before a Connection is built, since its destructor calls leave()
      // unconditionally.
      if (admit(peer)) {
        s.set_option(tcp::no_delay(true), e);
        std::make_shared<Connection>(*this, std::move(s), std::move(peer))->start();
      } else {
        ++refused;
        s.close(e);
      }
    }
    accept();
  });
}

// Checks every 10 ms whether the replies under way are finished. Idle connections are not in
// `busy`, so they do not delay the stop; requests still unanswered at `until` are cut off.
void HttpServer::Impl::drainThenStop(std::chrono::steady_clock::time_point until) {
  if (busy == 0 || std::chrono::steady_clock::now() >= until) return ioc.stop();
  drain.expires_after(ms(10));
  drain.async_wait([this, until](beast::error_code) { drainThenStop(until); });
}

HttpServer::HttpServer(HttpLimits limits, Handler handler, Refusal refusal, ClientOf clientOf,
                       Uncapped uncapped)
    : impl_(std::make_unique<Impl>(limits, std::move(handler), std::move(refusal),
                                   std::move(clientOf), std::move(uncapped))) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
HttpServer::~HttpServer() = default;

int HttpServer::bind(const std::string& host, int port, std::string& error) {
  beast::error_code ec;
  tcp::resolver resolver(impl_->ioc);
  const auto found = resolver.resolve(host, std::to_string(port),
                                      tcp::resolver::passive | tcp::resolver::numeric_service, ec);
  if (ec || found.empty()) {
    error = "cannot resolve " + host + ": " + ec.message();
    return -1;
  }
  // Only the first address the name resolves to is listened on.
  const tcp::endpoint ep = found.begin()->endpoint();
  auto& a = impl_->acceptor;
  // SO_REUSEADDR lets a restart bind while old connections linger in TIME_WAIT; without
  // SO_REUSEPORT a second server on a port in use is refused instead of sharing it.
  a.open(ep.protocol(), ec);
  if (!ec) a.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) a.bind(ep, ec);
  if (!ec) a.listen(systemBacklog(), ec);
  if (ec) {
    error = ec.message();
    beast::error_code ignored;
    a.close(ignored);
    return -1;
  }
  // Asked of the socket, since with port 0 the system has chosen the number.
  return a.local_endpoint().port();
}

void HttpServer::run() {
  // Must come before the threads run: an io_context without pending work returns from run() at
  // once.
  impl_->accept();
  std::vector<std::thread> threads;
  // Starts at 1 because the calling thread serves too: 8 threads means 7 started here plus the
  // caller.
  for (int i = 1; i < std::max(1, impl_->limits.threads); ++i)
    threads.emplace_back([this] { impl_->ioc.run(); });
  impl_->ioc.run();
  for (auto& t : threads) t.join();
}

void HttpServer::stop() {
  // Posted so that the acceptor is closed on a thread running the io_context, not on the caller's.
  // This returns at once; run() ends when the drain does, after about 5 seconds at most unless a
  // handler is still running.
  asio::post(impl_->ioc, [this] {
    impl_->stopping = true;
    beast::error_code ignored;
    impl_->acceptor.close(ignored);
    // The requests being answered get their replies; then everything ends.
    impl_->drainThenStop(std::chrono::steady_clock::now() + std::chrono::seconds(5));
  });
}

uint64_t HttpServer::refusedConnections() const { return impl_->refused; }

size_t HttpServer::connections() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->open;
}

}  // namespace emberkin::server
