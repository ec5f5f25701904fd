// Test servers on 127.0.0.1: a small HTTP/1.1 server that records every request byte for byte
// and answers from a route table, a listener that never answers, and a port nobody listens on.
// The HTTP server handles one connection at a time and closes it after each reply, which is
// all a test of a client needs and keeps what it saw exactly as it arrived.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ektest {

// One request as it arrived: the request line's parts, the headers in order, the body.
struct SeenRequest {
  std::string method;
  std::string target;  // path and query, still encoded
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // Every value of the header `name` (compared without case, as HTTP does).
  std::vector<std::string> header(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& [n, v] : headers)
      if (::strcasecmp(n.c_str(), name.c_str()) == 0) out.push_back(v);
    return out;
  }
  std::string path() const { return target.substr(0, target.find('?')); }
};

struct Reply {
  int status = 200;
  std::string contentType = "text/plain";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers = {};  // sent after Content-Type
};

inline int listenOnLoopback(int backlog, int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(fd, backlog) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot listen on loopback");
  }
  port = ntohs(addr.sin_port);
  return fd;
}

class HttpServer {
 public:
  using Route = std::function<Reply(const SeenRequest&)>;

  // Starts serving `routes` (keyed by path); an unknown path gets a 404 with an empty body.
  explicit HttpServer(std::map<std::string, Route> routes) : routes_(std::move(routes)) {
    listenFd_ = listenOnLoopback(64, port_);
    if (::pipe(stopPipe_) != 0) throw std::runtime_error("pipe failed");
    thread_ = std::thread([this] { serve(); });
  }
  ~HttpServer() {
    (void)!::write(stopPipe_[1], "x", 1);
    thread_.join();
    ::close(listenFd_);
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
  }
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  std::string url(const std::string& target) const {
    return "http://127.0.0.1:" + std::to_string(port_) + target;
  }
  std::vector<SeenRequest> seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  void serve() {
    for (;;) {
      pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) continue;
      if (fds[1].revents) return;
      const int conn = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (conn < 0) continue;
      handle(conn);
      ::close(conn);
    }
  }

  // Reads with a deadline so a client that stops sending cannot wedge the server.
  bool readMore(int fd, std::string& buf) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 3000) <= 0) return false;
    char chunk[4096];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) return false;
    buf.append(chunk, static_cast<size_t>(n));
    return true;
  }

  void handle(int fd) {
    std::string buf;
    size_t headEnd;
    while ((headEnd = buf.find("\r\n\r\n")) == std::string::npos)
      if (!readMore(fd, buf)) return;

    SeenRequest req;
    std::vector<std::string> lines;
    for (size_t pos = 0; pos < headEnd;) {
      size_t eol = buf.find("\r\n", pos);
      if (eol == std::string::npos || eol > headEnd) eol = headEnd;
      lines.push_back(buf.substr(pos, eol - pos));
      pos = eol + 2;
    }
    if (lines.empty()) return;
    const size_t sp1 = lines[0].find(' '), sp2 = lines[0].rfind(' ');
    if (sp1 == std::string::npos || sp2 <= sp1) return;
    req.method = lines[0].substr(0, sp1);
    req.target = lines[0].substr(sp1 + 1, sp2 - sp1 - 1);
    size_t contentLength = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
      const size_t colon = lines[i].find(':');
      if (colon == std::string::npos) continue;
      std::string value = lines[i].substr(colon + 1);
      value.erase(0, value.find_first_not_of(' '));
      req.headers.emplace_back(lines[i].substr(0, colon), value);
      if (::strcasecmp(req.headers.back().first.c_str(), "Content-Length") == 0)
        contentLength = std::stoul(value);
    }
    req.body = buf.substr(headEnd + 4);
    while (req.body.size() < contentLength) {
      if (!readMore(fd, req.body)) return;
    }
    {
      std::lock_guard lock(mutex_);
      seen_.push_back(req);
    }

    Reply reply{404, "text/plain", ""};
    if (auto it = routes_.find(req.path()); it != routes_.end()) reply = it->second(req);
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " Status\r\n";
    out += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto& [name, value] : reply.headers) out += name + ": " + value + "\r\n";
    out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += reply.body;
    for (size_t sent = 0; sent < out.size();) {
      const ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
  }

  std::map<std::string, Route> routes_;
  int listenFd_ = -1;
  int port_ = 0;
  int stopPipe_[2] = {-1, -1};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<SeenRequest> seen_;
};

// Listens but never accepts: the kernel completes the connection and nobody ever answers.
class SilentServer {
 public:
  SilentServer() { fd_ = listenOnLoopback(16, port_); }
  ~SilentServer() { ::close(fd_); }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/never"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A loopback URL whose port nothing listens on, so connecting to it is refused.
inline std::string closedPortUrl() {
  int port = 0;
  ::close(listenOnLoopback(1, port));
  return "http://127.0.0.1:" + std::to_string(port) + "/";
}

}  // namespace ektest
