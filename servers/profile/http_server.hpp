#pragma once
// The profile server's HTTP/1.1 front: event-driven on Asio, so a connection that is idle or
// slow holds a socket and a few hundred bytes, never a thread. Requests are read under
// deadlines and size limits; each complete request goes to one handler on a request thread.
// Only this file's .cpp includes Beast.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace emberkin::server {

struct HttpRequest {
  std::string method;  // "GET", "POST", ...; HEAD is answered as GET without the body
  std::string target;  // as sent: path and query
  std::string path;    // the target before "?"
  std::string query;   // after "?", still encoded
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string peer;    // the connection's address
  std::string client;  // the player's address: the peer, or whom a trusted proxy forwarded

  // The first value of header `name` (any case), or "".
  std::string header(std::string_view name) const;
};

struct HttpResponse {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
};

struct HttpLimits {
  size_t maxBody = 16 * 1024;       // bytes; a larger declared length is refused at once
  size_t maxHeader = 8 * 1024;      // bytes of the request line and headers together
  std::chrono::milliseconds headerTimeout{10'000};  // from a request's first byte to its last header
  std::chrono::milliseconds bodyTimeout{10'000};    // for the body after the headers
  std::chrono::milliseconds idleTimeout{120'000};   // a kept-alive connection between requests
  std::chrono::milliseconds writeTimeout{10'000};   // to send a reply
  size_t maxConnections = 50'000;   // open connections in all
  size_t perAddress = 256;          // open connections of one peer address; 0 = no cap
  int threads = 8;                  // request threads
};

class HttpServer {
 public:
  // Answers a complete request.
  using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;
  // Fills the reply to a request refused before it reached the handler (a body or headers too
  // large, a malformed request); `request` holds what was read of it.
  using Refusal = std::function<void(const HttpRequest& request, int status,
                                     const std::string& reason, HttpResponse&)>;
  // The player's address of a request from `peer` with these X-Forwarded-For values.
  using ClientOf = std::function<std::string(const std::string& peer,
                                             const std::string& forwardedFor)>;

  // Whether connections from `peer` are free of the per-address cap (a trusted proxy's are).
  using Uncapped = std::function<bool(const std::string& peer)>;

  HttpServer(HttpLimits limits, Handler handler, Refusal refusal, ClientOf clientOf,
             Uncapped uncapped = {});
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Listens on host:port (0: any free port) with the system's largest backlog and without
  // sharing the port with another process; returns the port, or -1 with `error` set.
  int bind(const std::string& host, int port, std::string& error);
  // Answers on the request threads until stop(); returns after they all ended.
  void run();
  // Makes run() return; safe from any thread.
  void stop();

  // Connections open now.
  size_t connections() const;
  // Connections closed at once for the caps since the start.
  uint64_t refusedConnections() const;

  struct Impl;  // the sockets and threads, in the .cpp (public so its connections can reach it)

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace emberkin::server
