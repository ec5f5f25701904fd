#include "servers/relay/shared_lobby.hpp"

#include <spdlog/spdlog.h>

#include <cstdarg>
#include <stdexcept>

namespace relay {

namespace {

constexpr int kBeatSeconds = 2;
constexpr int kNodeTtlSeconds = 6;  // three missed beats: the node is gone

// Every script runs whole inside Redis, so two nodes claiming one name cannot both win.
// KEYS[1] the room, KEYS[2] the version's room list; ARGV self, max players, node prefix, name.
const char* kClaim = R"(
local owner = redis.call('HGET', KEYS[1], 'node')
if owner and redis.call('EXISTS', ARGV[3] .. owner) == 1 then return {owner, 1} end
redis.call('DEL', KEYS[1])
redis.call('HSET', KEYS[1], 'node', ARGV[1], 'players', 0, 'max', ARGV[2])
redis.call('ZADD', KEYS[2], redis.call('INCR', 'emberkin:order'), ARGV[4])
return {ARGV[1], 0}
)";

// KEYS[1] the version's room list; ARGV room key prefix, node prefix. Returns name, players,
// max for the rooms of live nodes, in order.
const char* kList = R"(
local out = {}
for _, name in ipairs(redis.call('ZRANGE', KEYS[1], 0, -1)) do
  local r = redis.call('HMGET', ARGV[1] .. name, 'node', 'players', 'max')
  if r[1] and redis.call('EXISTS', ARGV[2] .. r[1]) == 1 then
    table.insert(out, name); table.insert(out, r[2]); table.insert(out, r[3])
  end
end
return out
)";

// KEYS[1] the version's room list; ARGV room key prefix, node prefix, self.
const char* kOpenElsewhere = R"(
for _, name in ipairs(redis.call('ZRANGE', KEYS[1], 0, -1)) do
  local r = redis.call('HMGET', ARGV[1] .. name, 'node', 'players', 'max')
  if r[1] and r[1] ~= ARGV[3] and tonumber(r[2]) < tonumber(r[3])
     and redis.call('EXISTS', ARGV[2] .. r[1]) == 1 then return r[1] end
end
return false
)";

// Followed by a node's address, this names the key that beat() renews; the scripts take its
// existence as the sign that an owner is alive.
const std::string kNodePrefix = "emberkin:node:";

}  // namespace

SharedLobby::SharedLobby(const std::string& redisAddress, std::string self) : self_(std::move(self)) {
  // Splitting at the last colon leaves earlier ones in the host: "::1:6379" gives "::1" and 6379.
  const auto colon = redisAddress.rfind(':');
  if (colon == std::string::npos) throw std::runtime_error("--redis must be HOST:PORT");
  host_ = redisAddress.substr(0, colon);
  port_ = std::stoi(redisAddress.substr(colon + 1));
  if (!connect()) throw std::runtime_error("cannot reach Redis at " + redisAddress);
  // The node key must exist before the first claim, or another node would see this owner as gone
  // and take the room over.
  beat();
  beater_ = std::thread([this] {
    std::unique_lock lock(mutex_);
    // The wait returns false when the interval passes without a stop, which is the cue to beat,
    // and true as soon as stopping_ is set.
    while (!stopBeating_.wait_for(lock, std::chrono::seconds(kBeatSeconds), [this] { return stopping_; })) {
      // beat() takes mutex_ itself through command(), and the mutex is not recursive, so holding
      // it here would deadlock.
      lock.unlock();
      beat();
      lock.lock();
    }
  });
}

SharedLobby::~SharedLobby() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so the beater cannot check the flag, miss the notification and sleep out
    // another interval.
    stopping_ = true;
  }
  stopBeating_.notify_all();
  // Joining comes before the DEL below, since a late beat would otherwise bring the node key back.
  if (beater_.joinable()) beater_.join();
  // Going away on purpose: this node owns nothing from now on.
  if (redisReply* r = command("DEL %s", (kNodePrefix + self_).c_str())) freeReplyObject(r);
  if (redis_) redisFree(redis_);
}

bool SharedLobby::connect() {
  if (redis_) redisFree(redis_);
  const timeval timeout{0, 500 * 1000};
  redis_ = redisConnectWithTimeout(host_.c_str(), port_, timeout);
  if (!redis_ || redis_->err) {
    spdlog::error("event=redis_unreachable host={} port={} reason=\"{}\"", host_, port_,
                  redis_ ? redis_->errstr : "out of memory");
    if (redis_) redisFree(redis_);
    redis_ = nullptr;
    return false;
  }
  redisSetTimeout(redis_, timeout);
  return true;
}

// Runs one command (arguments passed separately, never spliced into the command text); on a
// broken connection it connects again once. Null when Redis cannot answer. Caller holds no lock.
redisReply* SharedLobby::command(const char* format, ...) {
  std::lock_guard lock(mutex_);
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!redis_ && !connect()) break;
    va_list ap;
    va_start(ap, format);
    auto* reply = static_cast<redisReply*>(redisvCommand(redis_, format, ap));
    va_end(ap);
    if (reply && reply->type == REDIS_REPLY_ERROR) {
      spdlog::error("event=redis_error reason=\"{}\"", reply->str);
      freeReplyObject(reply);
      return nullptr;
    }
    if (reply) return reply;
    if (reachable_) spdlog::warn("event=redis_lost reason=\"{}\"", redis_->errstr);
    redisFree(redis_);
    redis_ = nullptr;
    // A hung Redis accepts the connection and then times out again: one try is enough.
    if (attempt == 0 && !reachable_) break;
  }
  reachable_ = false;
  return nullptr;
}

void SharedLobby::beat() {
  const bool wasReachable = reachable_;
  redisReply* r = command("SET %s 1 EX %d", (kNodePrefix + self_).c_str(), kNodeTtlSeconds);
  if (!r) return;
  freeReplyObject(r);
  if (wasReachable) return;
  reachable_ = true;
  spdlog::info("event=redis_back host={} port={}", host_, port_);
  std::vector<std::pair<std::string, std::string>> missed;
  {
    std::lock_guard lock(missedMutex_);
    missed.swap(missedRemovals_);
  }
  for (const auto& [version, name] : missed) remove(version, name);
  // Then the rooms this node holds now (one of those names may be in use again).
  if (onReconnect_) onReconnect_();
}

// Lengths keep a version with ':' from meeting a name that starts with one.
std::string SharedLobby::roomKey(const std::string& version, const std::string& name) const {
  // Version "1:2" with room "x" gives "3:1:2:x" after the prefix, and version "1" with room "2:x"
  // gives "1:1:2:x"; without the length both would be "1:2:x".
  return "emberkin:room:" + std::to_string(version.size()) + ":" + version + ":" + name;
}
std::string SharedLobby::listKey(const std::string& version) const {
  return "emberkin:rooms:" + std::to_string(version.size()) + ":" + version;
}

SharedLobby::Claim SharedLobby::claim(const std::string& version, const std::string& name,
                                      int maxPlayers) {
  if (!reachable_) return {{}, false, "the lobby is unavailable"};
  const std::string key = roomKey(version, name), list = listKey(version),
                    max = std::to_string(maxPlayers);
  redisReply* r = command("EVAL %s 2 %b %b %s %s %s %b", kClaim, key.data(), key.size(),
                          list.data(), list.size(), self_.c_str(), max.c_str(), kNodePrefix.c_str(),
                          name.data(), name.size());
  Claim c;
  if (!r || r->type != REDIS_REPLY_ARRAY || r->elements != 2) {
    c.error = "the lobby is unavailable";
  } else {
    c.owner.assign(r->element[0]->str, r->element[0]->len);
    c.existed = r->element[1]->integer == 1;
  }
  if (r) freeReplyObject(r);
  return c;
}

void SharedLobby::setPlayers(const std::string& version, const std::string& name, int players) {
  if (!reachable_) return;  // published again when Redis is back
  const std::string key = roomKey(version, name);
  if (redisReply* r = command("HSET %b players %d", key.data(), key.size(), players))
    freeReplyObject(r);
}

void SharedLobby::remove(const std::string& version, const std::string& name) {
  if (!reachable_) {
    std::lock_guard lock(missedMutex_);
    missedRemovals_.emplace_back(version, name);
    return;
  }
  const std::string key = roomKey(version, name), list = listKey(version);
  if (redisReply* r = command("DEL %b", key.data(), key.size())) freeReplyObject(r);
  if (redisReply* r = command("ZREM %b %b", list.data(), list.size(), name.data(), name.size()))
    freeReplyObject(r);
}

std::optional<ek::proto::RoomList> SharedLobby::list(const std::string& version) {
  if (!reachable_) return std::nullopt;
  const std::string prefix = roomKey(version, "");
  const std::string list = listKey(version);
  redisReply* r = command("EVAL %s 1 %b %b %s", kList, list.data(), list.size(), prefix.data(),
                          prefix.size(), kNodePrefix.c_str());
  if (!r) return std::nullopt;
  ek::proto::RoomList rooms;
  if (r->type == REDIS_REPLY_ARRAY)
    for (size_t i = 0; i + 2 < r->elements; i += 3) {
      const int players = std::atoi(r->element[i + 1]->str);
      const int max = std::atoi(r->element[i + 2]->str);
      rooms.rooms.push_back({std::string(r->element[i]->str, r->element[i]->len), players, max,
                             players < max});
    }
  freeReplyObject(r);
  return rooms;
}

std::optional<std::string> SharedLobby::openElsewhere(const std::string& version) {
  if (!reachable_) return std::nullopt;
  const std::string prefix = roomKey(version, "");
  const std::string list = listKey(version);
  redisReply* r = command("EVAL %s 1 %b %b %s %s", kOpenElsewhere, list.data(), list.size(),
                          prefix.data(), prefix.size(), kNodePrefix.c_str(), self_.c_str());
  std::optional<std::string> owner;
  if (r && r->type == REDIS_REPLY_STRING) owner = std::string(r->str, r->len);
  if (r) freeReplyObject(r);
  return owner;
}

}  // namespace relay
