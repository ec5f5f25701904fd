#include <spawn.h>
#include <sys/wait.h>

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

void SystemDevice::openUrl(const std::string& url) {
  if (!openable(url) || command_.empty()) {
    refused.push_back(url);
    return;
  }
  opened.push_back(url);
  reap();
  std::string cmd = command_, arg = url;
  char* argv[] = {cmd.data(), arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, cmd.c_str(), nullptr, nullptr, argv, environ) == 0)
    children_.push_back(pid);
  else
    refused.push_back(url);
}

void SystemDevice::reap() {
  // The opener (xdg-open hands the page to the browser and ends) is collected without waiting.
  std::erase_if(children_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

SystemDevice::~SystemDevice() { reap(); }

}  // namespace ek
