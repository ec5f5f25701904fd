/*
 * Turns each HTTP request into one response and one metrics and log record. HttpServer calls back
 * into the handler built in the constructor, which times answer(), turns exceptions into JSON
 * refusals and hands the result to record(). answer() charges the address's rate limit, then
 * routes by path and method; the profile endpoint goes on to profileCommand() and sign-in to
 * signIn(). The `command` string travels by reference through these calls, so the record carries
 * the last label set even when a later step throws. Construction has to be followed by bind() and
 * then run().
 */
#include "servers/profile/server.hpp"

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

// Sets status, body and content type but leaves the headers alone, so a Retry-After or
// Cache-Control header added before the call is still sent.
void reply(HttpResponse& res, int status, const json& body) {
  res.status = status;
  res.body = body.dump();
  res.contentType = "application/json";
}

// Refusals share one shape, a JSON object with the reason under proto::errorMember; record() later
// logs the start of that body as the reason.
void refuse(HttpResponse& res, int status, const std::string& reason) {
  reply(res, status, {{std::string(proto::errorMember), reason}});
}

// One generator per thread, seeded on that thread's first call, so request threads draw numbers
// without a lock.
uint64_t randomWord() {
  thread_local std::mt19937_64 rng{std::random_device{}()};
  return rng();
}

// Gate for the text a client sends as its command: profileCommand() copies that text into the
// metrics label only after this returns true, which keeps the set of labels bounded. A new command
// has to be added here, and in isGetCommand() too if it only reads.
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

// A missing player is not an error: the reply has the same shape with an empty array, and callers
// send it with status 200.
json profilesReply(const std::optional<PlayerProfile>& p) {
  json players = json::array();
  if (p) players.push_back(playerJson(*p));
  return {{std::string(proto::profilesMember), {{std::string(proto::playerMember), players}}}};
}

// rfind with position 0 tests only the start of the value, so a suffix such as "; charset=utf-8"
// is accepted.
bool isFormBody(const HttpRequest& req) {
  return req.header("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0;
}

// Paths answered whatever an address's rate: load balancers and monitoring poll them.
bool isOperatorPath(std::string_view path) {
  return path == "/health" || path == "/ready" || path == "/metrics";
}

// The identifier of a picture path "/<id>/picture", decoded; nothing for other paths.
std::optional<std::string> pictureId(std::string_view path) {
  constexpr std::string_view suffix = "/picture";
  // The length test comes first because the later steps rely on it: it guarantees that path[0]
  // exists and that the subtraction cannot wrap below zero. It also demands at least one character
  // of identifier, so "//picture" (9 characters against a suffix of 8 plus 1) gives nothing.
  if (path.size() <= suffix.size() + 1 || path[0] != '/' ||
      path.substr(path.size() - suffix.size()) != suffix)
    return std::nullopt;
  // For "/abc/picture" the size is 12 and the suffix 8, so this takes 12 - 8 - 1 = 3 characters
  // from position 1: "abc".
  const std::string_view id = path.substr(1, path.size() - suffix.size() - 1);
  // Checked before decoding, so "/a/b/picture" is not taken for a picture path.
  if (id.find('/') != std::string_view::npos) return std::nullopt;
  return percentDecode(id);
}

// Fractions of a second survive down to whole milliseconds: 0.1 becomes 100, and anything finer is
// cut off.
std::chrono::milliseconds millis(double seconds) {
  return std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
}

}  // namespace

// Members are initialized in the order the class declares them, so settings_ and store_ have to
// stay declared ahead of accounts_, limiter_ and proxies_, which are built from them. The
// `settings` and `store` parameters are moved from here; the body must read the members instead.
ProfileServer::ProfileServer(ServerSettings settings, std::unique_ptr<ProfileStore> store)
    : settings_(std::move(settings)),
      store_(std::move(store)),
      accounts_(*store_, settings_.names, settings_.signIn),
      limiter_(settings_.ratePerSecond, settings_.rateBurst),
      proxies_(settings_.trustedProxies) {
  HttpLimits limits;
  limits.maxBody = settings_.maxBody;
  limits.headerTimeout = millis(settings_.headerSeconds);
  limits.bodyTimeout = millis(settings_.bodySeconds);
  limits.idleTimeout = millis(settings_.idleSeconds);
  limits.maxConnections = settings_.maxConnections;
  limits.perAddress = settings_.connectionsPerAddress;
  // hardware_concurrency() may return 0 when the count is unknown; the maximum with 8 covers that
  // as well as small machines. With threads left at 0, 4 cores give 8 threads and 16 cores give
  // 16.
  limits.threads = settings_.threads > 0
                       ? settings_.threads
                       : std::max(8, static_cast<int>(std::thread::hardware_concurrency()));
  // The callbacks capture `this`, so the ProfileServer must stay at the same address for as long
  // as http_ exists.
  auto handler = [this](const HttpRequest& req, HttpResponse& res) {
    const auto start = std::chrono::steady_clock::now();
    std::string command = "other";
    try {
      answer(req, res, command);
    } catch (const StoreError& e) {
      metrics_.databaseError();
      logEvent(spdlog::level::err, "database_error", {{"what", e.what()}});
      // The response may be half built when the exception arrives; starting afresh drops headers
      // such as a day-long Cache-Control that must not go out with an error. The exception's text
      // goes to the log, while the client gets a fixed sentence.
      res = HttpResponse{};
      refuse(res, 503, "the database is unavailable");
    } catch (const std::exception& e) {
      logEvent(spdlog::level::err, "internal_error", {{"what", e.what()}});
      res = HttpResponse{};
      refuse(res, 500, "internal error");
    }
    record(req, res, command,
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  };
  // These refusals do not pass through answer(), so they have no command and no measured time;
  // they are still counted and logged, as "other" with 0 seconds.
  auto refusal = [this](const HttpRequest& req, int status, const std::string& reason,
                        HttpResponse& res) {
    refuse(res, status, reason);
    record(req, res, "other", 0);
  };
  auto clientOf = [this](const std::string& peer, const std::string& forwardedFor) {
    return proxies_.clientOf(peer, forwardedFor);
  };
  auto uncapped = [this](const std::string& peer) { return proxies_.trusts(peer); };
  http_ = std::make_unique<HttpServer>(limits, handler, refusal, clientOf, uncapped);
}

// Members are destroyed in reverse order of declaration, so http_ goes first, while the store,
// metrics and limiter its callbacks use still exist. Keep http_ the last member.
ProfileServer::~ProfileServer() = default;

int ProfileServer::bind(std::string& error) {
  return http_->bind(settings_.host, settings_.port, error);
}

void ProfileServer::run() { http_->run(); }

void ProfileServer::stop() { http_->stop(); }

void ProfileServer::record(const HttpRequest& req, const HttpResponse& res,
                           const std::string& command, double seconds) {
  metrics_.request(command, res.status, seconds);
  // A 404 is left out of the refusals and logged only at debug level, with the ordinary requests.
  // Other statuses from 400 log at info, and from 500 at error.
  if (res.status >= 400 && res.status != 404)
    logEvent(res.status >= 500 ? spdlog::level::err : spdlog::level::info, "refused",
             {{"status", res.status},
              {"command", command},
              {"method", req.method},
              {"path", req.path},
              {"from", req.client},
              {"reason", res.body.substr(0, 200)}});
  else
    logEvent(spdlog::level::debug, "request",
             {{"status", res.status},
              {"command", command},
              {"method", req.method},
              {"from", req.client},
              {"ms", seconds * 1000}});
}

void ProfileServer::answer(const HttpRequest& req, HttpResponse& res, std::string& command) {
  // The path is tested first, so polling an operator path does not spend a token of its address.
  // Everything else does, including requests that end in a 404.
  if (!isOperatorPath(req.path) && !limiter_.allow(req.client)) {
    command = "limited";
    res.headers.emplace_back("Retry-After", "1");
    return refuse(res, 429, "too many requests from this address");
  }
  const bool get = req.method == "GET";
  const bool post = req.method == "POST";

  // Both methods share one handler and differ only in where the form comes from: the query for
  // GET, the body for POST. Another method on this path falls through to the 404 at the end.
  if (req.path == proto::endpointPath && (get || post)) {
    if (get) return profileCommand(req, res, parseForm(req.query, settings_.form), command);
    if (!isFormBody(req))
      return refuse(res, 415, "the body must be an application/x-www-form-urlencoded form");
    return profileCommand(req, res, parseForm(req.body, settings_.form), command);
  }
  if (req.path == proto::signInPath && post) {
    command = "signin";
    return signIn(req, res);
  }
  if (get) {
    if (auto id = pictureId(req.path)) {
      command = "picture";
      int size = proto::pictureSize;
      const Form q = parseForm(req.query, settings_.form);
      if (auto w = q.get("width")) {
        // stoi throws on text that is not a number and on one too large for int; either way the
        // picture is drawn at the default size instead of failing the request.
        try {
          size = std::stoi(std::string(*w));
        } catch (const std::exception&) {
          size = proto::pictureSize;
        }
      }
      // 86400 seconds is one day, during which browsers and shared caches may reuse the picture
      // without asking again.
      res.headers.emplace_back("Cache-Control", "public, max-age=86400");
      res.contentType = "image/png";
      res.body = pictureOf(*id, size);
      return;
    }
    if (req.path == proto::leaderboardPagePath) {
      command = "leaderboard_page";
      const Form q = parseForm(req.query, settings_.form);
      if (!q.ok()) return refuse(res, 400, q.error);
      const std::string id(q.get(proto::idField).value_or(""));
      const auto rows = store_->leaders(proto::leaderboardSize);
      // Without an identifier in the query there is no player to place, so the store is not asked
      // for a rank.
      const auto rank = id.empty() ? std::nullopt : store_->rankOf(id);
      // The policy limits the page to images from this server and to inline styles and scripts; an
      // external script, stylesheet or font added to the page would be blocked until this list
      // allows it.
      res.headers.emplace_back("Content-Security-Policy",
                               "default-src 'none'; img-src 'self'; style-src 'unsafe-inline'; "
                               "script-src 'unsafe-inline'");
      res.contentType = "text/html; charset=utf-8";
      res.body = leaderboardPage(rows, id, rank);
      return;
    }
    if (req.path == "/health") {
      // Liveness: the process answers, whatever the database's state (that is /ready's).
      command = "health";
      json body{{"status", "ok"}};
      try {
        body["schema"] = store_->version();
      } catch (const StoreError&) {
        body["database"] = "unavailable";
      }
      return reply(res, 200, body);
    }
    if (req.path == "/ready") {
      // Readiness: a load balancer sends players here only while the database answers.
      command = "ready";
      // Caught here rather than in the constructor's handler, so a failed poll logs a "not_ready"
      // warning and does not add to the database error metric.
      try {
        store_->check();
      } catch (const StoreError& e) {
        logEvent(spdlog::level::warn, "not_ready", {{"what", e.what()}});
        return refuse(res, 503, "the database is unavailable");
      }
      return reply(res, 200, {{"status", "ready"}});
    }
    if (req.path == "/metrics") {
      command = "metrics";
      Metrics::Live live;
      live.connections = http_->connections();
      live.refusedConnections = http_->refusedConnections();
      // A database failure must not hide the other metrics: the error is counted before render()
      // runs, and the page goes out without fresh counts from the store.
      try {
        live.counted = store_->counts();
      } catch (const StoreError&) {
        metrics_.databaseError();
      }
      res.contentType = "text/plain; version=0.0.4";
      res.body = metrics_.render(live);
      return;
    }
  }
  // Reached by unknown paths and by known ones with an unexpected method, such as a POST to
  // "/health".
  refuse(res, 404, "no such page");
}

void ProfileServer::profileCommand(const HttpRequest& req, HttpResponse& res, const Form& form,
                                   std::string& command) {
  if (!form.ok()) return refuse(res, 400, form.error);
  const auto name = form.get(proto::commandField);
  if (!name) return refuse(res, 400, "missing field \"command\"");
  if (!isKnownCommand(*name)) {
    command = "unknown";
    return refuse(res, 400, "unknown command");
  }
  command = std::string(*name);
  const bool get = req.method == "GET";
  // answer() lets only GET and POST through, so one comparison covers both mistakes: a read sent
  // as POST and a write sent as GET both get 405, with the other method named in the message.
  if (get != isGetCommand(command))
    return refuse(res, 405, "command \"" + command + "\" must be sent as a " +
                                (get ? "form POST" : "GET"));
  // A missing identifier becomes an empty string and is passed on to the store, not refused here.
  const std::string id(form.get(proto::idField).value_or(""));
  if (command == proto::getPlayer) return reply(res, 200, profilesReply(store_->player(id)));
  if (command == proto::getRandomPlayers)
    return reply(res, 200, profilesReply(store_->randomOther(id, randomWord())));
  if (command == proto::getLeaderboard) {
    json players = json::array();
    // Wins go out as a decimal string, 12 as "12", not as a JSON number.
    for (const auto& row : store_->leaders(proto::leaderboardSize))
      players.push_back({{std::string(proto::nameField), row.name},
                         {std::string(proto::winsField), std::to_string(row.wins)},
                         {std::string(proto::idField), row.id}});
    return reply(res, 200,
                 {{std::string(proto::leaderboardMember),
                   {{std::string(proto::playerMember), players}}}});
  }
  if (command == proto::setPlayerProfile) {
    const ProfileUpload upload = profileFromForm(form, settings_.names);
    if (!upload.error.empty()) return refuse(res, 400, upload.error);
    const std::string token = req.header(proto::accessTokenHeader);
    const std::string owner = accounts_.ownerOf(token);
    // This comparison must stay ahead of putPlayer(): it is what ties an upload to the player who
    // signed in. The log gives the reason for a refusal but never the token itself.
    if (owner != upload.profile.id) {
      metrics_.refusedWrite();
      logEvent(spdlog::level::warn, "write_refused",
               {{"id", upload.profile.id},
                {"from", req.client},
                {"why", token.empty() ? "no access token" : "token of another player"}});
      return refuse(res, 403,
                    token.empty() ? "a profile upload needs the player's access token"
                                  : "the access token does not belong to this player");
    }
    store_->putPlayer(upload.profile);
    return reply(res, 200, {{"ok", true}});
  }
  // Whatever known command has no branch above ends here as a counter, so a new command that does
  // something else needs its own branch before this line.
  store_->count(command);  // the counter commands
  reply(res, 200, {{"ok", true}});
}

void ProfileServer::signIn(const HttpRequest& req, HttpResponse& res) {
  if (!isFormBody(req))
    return refuse(res, 415, "the body must be an application/x-www-form-urlencoded form");
  const Form form = parseForm(req.body, settings_.form);
  if (!form.ok()) return refuse(res, 400, form.error);
  const auto name = form.get(proto::nameField);
  const auto password = form.get(proto::passwordField);
  if (!name || !password) return refuse(res, 400, "sign-in needs \"name\" and \"password\"");
  const SignInResult r = accounts_.signIn(std::string(*name), std::string(*password));
  // Added before the status is examined, because the refusal on the next line returns and keeps
  // headers already set.
  if (r.retryAfter > 0) res.headers.emplace_back("Retry-After", std::to_string(r.retryAfter));
  if (r.status != 200) return refuse(res, r.status, r.error);
  logEvent(spdlog::level::info, "signed_in", {{"id", r.id}, {"from", req.client}});
  // The body carries the access token, so no cache may keep a copy of it.
  res.headers.emplace_back("Cache-Control", "no-store");
  reply(res, 200,
        {{std::string(proto::idField), r.id},
         {std::string(proto::nameField), r.name},
         {std::string(proto::tokenMember), r.token}});
}

}  // namespace emberkin::server
