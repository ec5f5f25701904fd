/*
 * Turns HTTP requests into calls on the store and the accounts, and answers in JSON, HTML, PNG or
 * plain text. The constructor registers everything through routes(); after that bind() must
 * succeed before run() starts serving. A request passes the rate limit, then its route, and the
 * logger last; an exception from a route becomes a 500 or 503 on the way. The thread-local command
 * and start time carry what the earlier handlers learn to the logger. The handlers run on several
 * threads at once, so members they share must do their own locking.
 */
#include "servers/profile/server.hpp"

#include <httplib.h>

#include <chrono>
#include <random>
#include <thread>

#include "protocol/profile/wire.hpp"
#include "servers/profile/log.hpp"
#include "servers/profile/page.hpp"
#include "servers/profile/picture.hpp"

namespace emberkin::server {

namespace proto = profileproto;
using json = nlohmann::json;

namespace {

// What the request on this thread is, for its metrics: its command and when it began.
thread_local std::string tCommand;
// httplib handles one request on one worker thread, so handlers and logger see the same values
// without a lock. The thread goes on to other requests, so the pre-routing handler sets both anew.
thread_local std::chrono::steady_clock::time_point tStart;

constexpr const char* kJson = "application/json";

void reply(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), kJson);
}

// The body this writes is never empty, which tells the error handler to leave the reply as it is.
void refuse(httplib::Response& res, int status, const std::string& reason) {
  reply(res, status, {{std::string(proto::errorMember), reason}});
}

uint64_t randomWord() {
  thread_local std::mt19937_64 rng{std::random_device{}()};
  return rng();
}

// The query after "?" in the request target, still encoded.
std::string_view rawQuery(const httplib::Request& req) {
  // The result points into `req` and must not outlive it. "/a?id=7" gives "id=7"; a target without
  // "?" gives an empty view.
  std::string_view t = req.target;
  const size_t q = t.find('?');
  return q == std::string_view::npos ? std::string_view{} : t.substr(q + 1);
}

// A command listed here that profileCommand does not handle by name is treated as a counter
// command, so a new one needs its branch there too.
bool isKnownCommand(std::string_view c) {
  for (auto k : {proto::getPlayer, proto::getRandomPlayers, proto::getLeaderboard,
                 proto::setPlayerProfile, proto::updateGuestLogin, proto::updateRandomDeck,
                 proto::updateOutofTime})
    if (c == k) return true;
  return false;
}

bool isGetCommand(std::string_view c) {
  return c == proto::getPlayer || c == proto::getRandomPlayers || c == proto::getLeaderboard;
}

json profilesReply(const std::optional<PlayerProfile>& p) {
  json players = json::array();
  if (p) players.push_back(playerJson(*p));
  return {{std::string(proto::profilesMember), {{std::string(proto::playerMember), players}}}};
}

// A prefix test, so "application/x-www-form-urlencoded; charset=utf-8" passes too; a missing
// header reads as empty and fails.
bool isFormBody(const httplib::Request& req) {
  const std::string type = req.get_header_value("Content-Type");
  return type.rfind("application/x-www-form-urlencoded", 0) == 0;
}

}  // namespace

// Members are built in the order the header declares them. accounts_ uses *store_ and settings_,
// so those two must stay ahead of it, and `store` must not be null. The parameters are moved from,
// so the body reads settings_.
ProfileServer::ProfileServer(ServerSettings settings, std::unique_ptr<ProfileStore> store)
    : settings_(std::move(settings)),
      store_(std::move(store)),
      accounts_(*store_, settings_.names, settings_.signIn),
      limiter_(settings_.ratePerSecond, settings_.rateBurst),
      http_(std::make_unique<httplib::Server>()) {
  int threads = settings_.threads;
  // hardware_concurrency() may return 0 when the count is unknown; max() then still gives 8. With
  // 4 cores it gives 8, with 32 it gives 32.
  if (threads <= 0) threads = std::max(8, static_cast<int>(std::thread::hardware_concurrency()));
  http_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  http_->set_payload_max_length(settings_.maxBody);
  http_->set_keep_alive_max_count(1000);
  // Replies go out as headers and body in two writes; without this the second waits for the
  // peer's delayed acknowledgement (about 40 ms on Linux) on a kept-alive connection.
  http_->set_tcp_nodelay(true);
  routes();
}

// Defined here because the header only declares httplib::Server, and unique_ptr needs the whole
// type to delete it.
ProfileServer::~ProfileServer() = default;

int ProfileServer::bind() {
  if (settings_.port == 0) return http_->bind_to_any_port(settings_.host);
  return http_->bind_to_port(settings_.host, settings_.port) ? settings_.port : -1;
}

bool ProfileServer::run() { return http_->listen_after_bind(); }

void ProfileServer::stop() { http_->stop(); }

void ProfileServer::routes() {
  auto& http = *http_;

  http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    tStart = std::chrono::steady_clock::now();
    tCommand = "other";
    // Checked before any route, so a refused request costs no form parsing and no database work.
    // /health and /metrics spend tokens as well.
    if (!limiter_.allow(req.remote_addr)) {
      tCommand = "limited";
      res.set_header("Retry-After", "1");
      refuse(res, 429, "too many requests from this address");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  // Statuses that httplib sets itself (an oversized body, an unknown path) get a reason too.
  http.set_error_handler(httplib::Server::HandlerWithResponse(
      [this](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    if (res.status == 413)
      refuse(res, 413, "request body larger than " + std::to_string(settings_.maxBody) + " bytes");
    else if (res.status == 404)
      refuse(res, 404, "no such page");
    else
      refuse(res, res.status, "request refused");
    return httplib::Server::HandlerResponse::Handled;
  }));

  // Runs once the reply is made. 5xx is logged as an error, other refusals as info; 404 joins the
  // successes at debug level, so requests for unknown paths do not fill the log.
  http.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    metrics_.request(tCommand, res.status, seconds);
    if (res.status >= 400 && res.status != 404)
      logEvent(res.status >= 500 ? spdlog::level::err : spdlog::level::info, "refused",
               {{"status", res.status},
                {"command", tCommand},
                {"method", req.method},
                {"path", req.path},
                {"from", req.remote_addr},
                {"reason", res.body.substr(0, 200)}});
    else
      logEvent(spdlog::level::debug, "request",
               {{"status", res.status},
                {"command", tCommand},
                {"method", req.method},
                {"from", req.remote_addr},
                {"ms", seconds * 1000}});
  });

  http.set_exception_handler(
      [this](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
        // The client gets a fixed text; what() goes only to the log, since it can carry details of
        // the database.
        try {
          std::rethrow_exception(ep);
        } catch (const StoreError& e) {
          metrics_.databaseError();
          logEvent(spdlog::level::err, "database_error", {{"what", e.what()}});
          refuse(res, 503, "the database is unavailable");
        } catch (const std::exception& e) {
          logEvent(spdlog::level::err, "internal_error", {{"what", e.what()}});
          refuse(res, 500, "internal error");
        }
      });

  // The profile endpoint: GETs read, form POSTs write or count.
  auto profileCommand = [this](const httplib::Request& req, httplib::Response& res,
                               const Form& form) {
    if (!form.ok()) return refuse(res, 400, form.error);
    const auto command = form.get(proto::commandField);
    if (!command) return refuse(res, 400, "missing field \"command\"");
    if (!isKnownCommand(*command)) {
      tCommand = "unknown";
      return refuse(res, 400, "unknown command");
    }
    // Client text becomes the metrics label only after the check above, so the set of labels stays
    // bounded.
    tCommand = std::string(*command);
    const bool get = req.method == "GET";
    if (get != isGetCommand(*command))
      return refuse(res, 405, "command \"" + tCommand + "\" must be sent as a " +
                                  (get ? "form POST" : "GET"));
    const std::string id(form.get(proto::idField).value_or(""));
    if (*command == proto::getPlayer) return reply(res, 200, profilesReply(store_->player(id)));
    if (*command == proto::getRandomPlayers)
      return reply(res, 200, profilesReply(store_->randomOther(id, randomWord())));
    if (*command == proto::getLeaderboard) {
      json players = json::array();
      for (const auto& row : store_->leaders(proto::leaderboardSize))
        players.push_back({{std::string(proto::nameField), row.name},
                           {std::string(proto::winsField), std::to_string(row.wins)},
                           {std::string(proto::idField), row.id}});
      return reply(res, 200,
                   {{std::string(proto::leaderboardMember),
                     {{std::string(proto::playerMember), players}}}});
    }
    if (*command == proto::setPlayerProfile) {
      const ProfileUpload upload = profileFromForm(form, settings_.names);
      if (!upload.error.empty()) return refuse(res, 400, upload.error);
      const std::string token = req.get_header_value(std::string(proto::accessTokenHeader));
      const std::string owner = accounts_.ownerOf(token);
      // The id in the form is only a claim; the write goes through when the token's owner is that
      // same id.
      if (owner != upload.profile.id) {
        metrics_.refusedWrite();
        logEvent(spdlog::level::warn, "write_refused",
                 {{"id", upload.profile.id},
                  {"from", req.remote_addr},
                  {"why", token.empty() ? "no access token" : "token of another player"}});
        return refuse(res, 403,
                      token.empty() ? "a profile upload needs the player's access token"
                                    : "the access token does not belong to this player");
      }
      // A failed write throws StoreError and ends as a 503, so "ok" is sent only for a stored
      // profile.
      store_->putPlayer(upload.profile);
      return reply(res, 200, {{"ok", true}});
    }
    // Only the three POST commands without a branch above get here; they change a metric and
    // nothing in the store.
    metrics_.counted(tCommand);  // the counter commands
    reply(res, 200, {{"ok", true}});
  };

  const std::string endpoint(proto::endpointPath);
  // profileCommand is a local of routes(), so each route keeps its own copy; a reference would
  // dangle by the first request.
  http.Get(endpoint, [this, profileCommand](const httplib::Request& req, httplib::Response& res) {
    profileCommand(req, res, parseForm(rawQuery(req), settings_.form));
  });
  http.Post(endpoint, [this, profileCommand](const httplib::Request& req, httplib::Response& res) {
    tCommand = "other";
    if (!isFormBody(req))
      return refuse(res, 415, "the body must be an application/x-www-form-urlencoded form");
    profileCommand(req, res, parseForm(req.body, settings_.form));
  });

  http.Post(std::string(proto::signInPath), [this](const httplib::Request& req,
                                                   httplib::Response& res) {
    tCommand = "signin";
    if (!isFormBody(req))
      return refuse(res, 415, "the body must be an application/x-www-form-urlencoded form");
    const Form form = parseForm(req.body, settings_.form);
    if (!form.ok()) return refuse(res, 400, form.error);
    const auto name = form.get(proto::nameField);
    const auto password = form.get(proto::passwordField);
    if (!name || !password) return refuse(res, 400, "sign-in needs \"name\" and \"password\"");
    const SignInResult r = accounts_.signIn(std::string(*name), std::string(*password));
    if (r.status != 200) return refuse(res, r.status, r.error);
    logEvent(spdlog::level::info, "signed_in", {{"id", r.id}, {"from", req.remote_addr}});
    res.set_header("Cache-Control", "no-store");
    reply(res, 200,
          {{std::string(proto::idField), r.id},
           {std::string(proto::nameField), r.name},
           {std::string(proto::tokenMember), r.token}});
  });

  http.Get(R"(/([^/]+)/picture)", [](const httplib::Request& req, httplib::Response& res) {
    tCommand = "picture";
    int size = proto::pictureSize;
    if (req.has_param("width")) {
      try {
        // stoi stops at the first non-digit, so "64px" gives 64; text without a number and numbers
        // too big for int throw and give the default.
        size = std::stoi(req.get_param_value("width"));
      } catch (const std::exception&) {
        size = proto::pictureSize;
      }
    }
    // The picture is made from the id in the path and the size alone, without the store, so
    // clients may keep it for a day.
    res.set_header("Cache-Control", "public, max-age=86400");
    res.set_content(pictureOf(req.matches[1].str(), size), "image/png");
  });

  http.Get(std::string(proto::leaderboardPagePath),
           [this](const httplib::Request& req, httplib::Response& res) {
             tCommand = "leaderboard_page";
             const Form q = parseForm(rawQuery(req), settings_.form);
             if (!q.ok()) return refuse(res, 400, q.error);
             const std::string id(q.get(proto::idField).value_or(""));
             const auto rows = store_->leaders(proto::leaderboardSize);
             const auto rank = id.empty() ? std::nullopt : store_->rankOf(id);
             // Everything not listed is blocked: a script, font or stylesheet from a separate file
             // needs its source added here first.
             res.set_header("Content-Security-Policy",
                            "default-src 'none'; img-src 'self'; style-src 'unsafe-inline'; "
                            "script-src 'unsafe-inline'");
             res.set_content(leaderboardPage(rows, id, rank), "text/html; charset=utf-8");
           });

  http.Get("/health", [this](const httplib::Request&, httplib::Response& res) {
    tCommand = "health";
    // Throws when the database cannot be queried, so the exception handler answers 503 in place of
    // this reply.
    store_->check();
    reply(res, 200, {{"status", "ok"}, {"schema", store_->version()}});
  });

  http.Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
    tCommand = "metrics";
    res.set_content(metrics_.render(), "text/plain; version=0.0.4");
  });
}

}  // namespace emberkin::server
