#pragma once
// Device services: reachability, screen metrics, opening a URL and quitting.
#include <string>
#include <vector>

#include "engine/math.hpp"

namespace ek {

class DeviceService {
 public:
  bool internetReachable = true;
  Vec2 screenSize{1280, 720};
  float dpi = 96;
  /// Opens a page in the browser; headless runs only remember it.
  virtual void openUrl(const std::string& url) { opened.push_back(url); }
  /// Asks the program to end after the current frame.
  virtual void quit() { quitRequested = true; }
  virtual ~DeviceService() = default;
  bool quitRequested = false;
  std::vector<std::string> opened;
};

}  // namespace ek
