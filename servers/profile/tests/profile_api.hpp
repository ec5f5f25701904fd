#pragma once
// The profile server's requests as the game sends them, for tests: GETs with the command query,
// form POSTs, sign-in; replies parsed as JSON.
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "protocol/profile/wire.hpp"
#include "servers/profile/tests/server_process.hpp"

namespace servertest {

namespace proto = emberkin::profileproto;
using Fields = std::vector<std::pair<std::string, std::string>>;

// Fields joined as an application/x-www-form-urlencoded body, every byte but the unreserved
// ones escaped, as the game's web client writes them.
// A keep-alive HTTP client of `server`.
inline httplib::Client clientOf(const ServerProcess& server) {
  httplib::Client c("127.0.0.1", server.port());
  c.set_keep_alive(true);
  c.set_tcp_nodelay(true);
  c.set_connection_timeout(5);
  c.set_read_timeout(30);
  return c;
}

// The four headers the game puts on every request to the profile server.
inline httplib::Headers gameHeaders(const std::string& token = "") {
  httplib::Headers h{
      {"Access-Control-Allow-Credentials", "true"},
      {"Access-Control-Allow-Headers",
       "Accept, X-Access-Token,X-Application-Name, X-Request-Sent-Time"},
      {"Access-Control-Allow-Methods", "GET, POST, OPTIONS"},
      {"Access-Control-Allow-Origin", "*"}};
  if (!token.empty()) h.emplace(std::string(proto::accessTokenHeader), token);
  return h;
}

inline std::string formBody(const Fields& fields) {
  std::string out;
  for (const auto& [n, v] : fields) {
    if (!out.empty()) out += '&';
    out += httplib::detail::encode_query_param(n) + "=" + httplib::detail::encode_query_param(v);
  }
  return out;
}

struct Answer {
  int status = 0;  // 0: no HTTP reply
  std::string body;
  nlohmann::json json() const { return nlohmann::json::parse(body, nullptr, false); }
};

class ProfileApi {
 public:
  explicit ProfileApi(const ServerProcess& server) : http_(clientOf(server)) {}

  Answer get(const std::string& query) {
    return answer(http_.Get((std::string(proto::endpointPath) + query).c_str(), gameHeaders()));
  }
  Answer getPlayer(const std::string& id) {
    return get("?command=getPlayer&id=" + httplib::detail::encode_query_param(id));
  }
  Answer getRandom(const std::string& id) {
    return get("?command=getRandomPlayers&id=" + httplib::detail::encode_query_param(id));
  }
  Answer getLeaderboard() { return get("?command=getLeaderboard"); }

  Answer post(const Fields& fields, const std::string& token = "") {
    return postBody(formBody(fields), token);
  }
  Answer postBody(const std::string& body, const std::string& token = "",
                  const char* type = "application/x-www-form-urlencoded") {
    return answer(http_.Post(std::string(proto::endpointPath).c_str(), gameHeaders(token), body,
                             type));
  }

  // Signs in; the reply's "id" and "token" on 200.
  Answer signIn(const std::string& name, const std::string& password) {
    return answer(http_.Post(std::string(proto::signInPath).c_str(),
                             formBody({{"name", name}, {"password", password}}),
                             "application/x-www-form-urlencoded"));
  }

  httplib::Client& http() { return http_; }

 private:
  static Answer answer(const httplib::Result& r) {
    if (!r) return {};
    return {r->status, r->body};
  }
  httplib::Client http_;
};

// A profile upload (request 4) with every field, as the game sends it: `numbers` are the twelve
// integers from "level" to "BotMatches".
inline Fields profileForm(const std::string& name, const std::string& id,
                          const std::vector<long long>& numbers) {
  Fields f{{"command", "setPlayerProfile"}, {"name", name}, {"id", id}};
  for (size_t i = 0; i < proto::profileIntegerCount; ++i)
    f.emplace_back(std::string(proto::profileFields[i + 2]),
                   std::to_string(i < numbers.size() ? numbers[i] : 0));
  return f;
}

// The first player object of a profile reply, or null.
inline nlohmann::json firstPlayer(const Answer& a) {
  const auto j = a.json();
  if (!j.is_object() || !j.contains("Profiles")) return nullptr;
  const auto& players = j["Profiles"]["player"];
  return players.empty() ? nlohmann::json(nullptr) : players[0];
}

}  // namespace servertest
