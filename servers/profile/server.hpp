#pragma once
// The profile server: the profile endpoint, sign-in, pictures, the leaderboard page, health
// and metrics over HTTP.

#include <memory>
#include <string>

#include "servers/profile/accounts.hpp"
#include "servers/profile/metrics.hpp"
#include "servers/profile/rate_limit.hpp"
#include "servers/profile/settings.hpp"
#include "servers/profile/store.hpp"

namespace httplib {
class Server;
}

namespace emberkin::server {

class ProfileServer {
 public:
  ProfileServer(ServerSettings settings, std::unique_ptr<ProfileStore> store);
  ~ProfileServer();

  // Binds the listening socket; returns the port, or -1 when it cannot be bound.
  int bind();
  // Answers requests until stop(); returns false when listening failed.
  bool run();
  // Makes run() return after the requests in progress; safe from any thread.
  void stop();

  Metrics& metrics() { return metrics_; }

 private:
  void routes();

  ServerSettings settings_;
  std::unique_ptr<ProfileStore> store_;
  Accounts accounts_;
  Metrics metrics_;
  RateLimiter limiter_;
  std::unique_ptr<httplib::Server> http_;
};

}  // namespace emberkin::server
