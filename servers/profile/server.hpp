#pragma once
// The profile server: the profile endpoint, sign-in, pictures, the leaderboard page, health,
// readiness and metrics over HTTP.

#include <memory>
#include <string>

#include "servers/profile/accounts.hpp"
#include "servers/profile/client_address.hpp"
#include "servers/profile/http_server.hpp"
#include "servers/profile/metrics.hpp"
#include "servers/profile/rate_limit.hpp"
#include "servers/profile/settings.hpp"
#include "servers/profile/store.hpp"

namespace emberkin::server {

class ProfileServer {
 public:
  ProfileServer(ServerSettings settings, std::unique_ptr<ProfileStore> store);
  ~ProfileServer();

  // Binds the listening socket; returns the port, or -1 with `error` set when it cannot be
  // bound (a port in use is never shared).
  int bind(std::string& error);
  // Answers requests until stop().
  void run();
  // Makes run() return after the requests in progress; safe from any thread.
  void stop();

  Metrics& metrics() { return metrics_; }

 private:
  void answer(const HttpRequest& req, HttpResponse& res, std::string& command);
  void profileCommand(const HttpRequest& req, HttpResponse& res, const Form& form,
                      std::string& command);
  void signIn(const HttpRequest& req, HttpResponse& res);
  // Counts and logs a finished request.
  void record(const HttpRequest& req, const HttpResponse& res, const std::string& command,
              double seconds);

  ServerSettings settings_;
  std::unique_ptr<ProfileStore> store_;
  Accounts accounts_;
  Metrics metrics_;
  RateLimiter limiter_;
  TrustedProxies proxies_;
  std::unique_ptr<HttpServer> http_;
};

}  // namespace emberkin::server
