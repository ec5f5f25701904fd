#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <unistd.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <vector>

#include "engine/device.hpp"

extern char** environ;

namespace ek {

bool SystemDevice::openable(const std::string& url) {
  const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  if (!web || url.size() > 2048) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

bool SystemDevice::openUrl(const std::string& url) {
  if (!openable(url) || command_.empty()) {
    refused.push_back(url);
    return false;
  }
  opened.push_back(url);
  reap();
  std::string cmd = command_, arg = url;
  char* argv[] = {cmd.data(), arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, cmd.c_str(), nullptr, nullptr, argv, environ) == 0) {
    children_.push_back(pid);
    return true;
  }
  opened.pop_back();
  refused.push_back(url);
  return false;
}

void SystemDevice::reap() {
  // The opener (xdg-open hands the page to the browser and ends) is collected without waiting.
  std::erase_if(children_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

SystemDevice::~SystemDevice() { reap(); }

}  // namespace ek

namespace ek {

bool SystemDevice::reachable(const std::string& host, int port) {
  if (!internetReachable || host.empty() || port <= 0 || port > 65535) return false;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
  bool ok = false;
  for (addrinfo* a = found; a && !ok; a = a->ai_next) {
    const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK, a->ai_protocol);
    if (fd < 0) continue;
    if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
      ok = true;
    } else if (errno == EINPROGRESS) {
      // A quarter second is long enough for any server worth playing on, short enough that
      // the menu does not hang on one that is gone.
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, 250) == 1) {
        int err = 0;
        socklen_t len = sizeof err;
        ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
      }
    }
    close(fd);
  }
  freeaddrinfo(found);
  return ok;
}

}  // namespace ek
