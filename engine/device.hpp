#pragma once
// Device services: reachability, screen metrics, opening a URL and quitting.
#include <string>
#include <vector>

#include "engine/math.hpp"

namespace ek {

class DeviceService {
 public:
  bool internetReachable = true;
  /// Whether a service answers at host:port (a TCP connection within a short time). The
  /// deterministic device answers internetReachable; the system device really connects.
  virtual bool reachable(const std::string& host, int port) { return internetReachable; }
  Vec2 screenSize{1280, 720};
  float dpi = 96;
  /// Opens a page in the browser; headless runs only remember it. False when the page could
  /// not be handed to a browser (a refused address, no program to open it).
  virtual bool openUrl(const std::string& url) {
    opened.push_back(url);
    return true;
  }
  /// Asks the program to end after the current frame.
  virtual void quit() { quitRequested = true; }
  virtual ~DeviceService() = default;
  bool quitRequested = false;
  std::vector<std::string> opened;
};

/// The device of a real run: links open in the system browser through `command` (xdg-open by
/// default), started directly with the address as its only argument, so nothing in an address
/// is ever read by a shell. Only http and https addresses without spaces or control characters
/// are opened; anything else is refused and remembered in `refused`.
class SystemDevice : public DeviceService {
 public:
  explicit SystemDevice(std::string command) : command_(std::move(command)) {}
  ~SystemDevice() override;
  bool openUrl(const std::string& url) override;
  /// Connects to host:port with a timeout of a quarter second, then closes again.
  bool reachable(const std::string& host, int port) override;
  /// Whether `url` is an address this device opens.
  static bool openable(const std::string& url);
  std::vector<std::string> refused;

 private:
  void reap();
  std::string command_;
  std::vector<int> children_;  // openers started and not yet collected
};

}  // namespace ek
