// Two relay nodes on one Redis while Redis is killed, restarted empty and hung, with a match
// under way throughout: what players see. The match never notices; lobby operations answer at
// once with a clear refusal while Redis is away (never an empty list that looks true, never a
// blocked io thread); readiness fails while liveness holds; and once Redis is back each node
// claims and lists its rooms again, so no second room of a name can be made elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "servers/relay/tests/relay_harness.hpp"

namespace {

using namespace relaytest;
using namespace std::chrono_literals;

int status(int httpPort, const std::string& path) {
  const std::string reply = httpGet(httpPort, path);
  return reply.size() > 12 ? std::stoi(reply.substr(9, 3)) : 0;
}

/// Polls until `path` answers `want`; false after `within`.
bool becomes(int httpPort, const std::string& path, int want, std::chrono::milliseconds within) {
  const auto until = std::chrono::steady_clock::now() + within;
  do {
    if (status(httpPort, path) == want) return true;
    std::this_thread::sleep_for(20ms);
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

std::vector<std::string> roomNames(Client& c) {
  c.send(proto::ListRooms{});
  std::vector<std::string> names;
  for (const auto& r : c.expect<proto::RoomList>().rooms) names.push_back(r.name);
  std::sort(names.begin(), names.end());
  return names;
}

template <class Fn>
std::chrono::milliseconds timed(Fn fn) {
  const auto start = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

TEST(RelayLobbyOutage, RedisKilledRestartedAndHungUnderTwoNodes) {
  auto redis = std::make_unique<RedisProcess>();
  const int redisPort = redis->port();
  RelayProcess one({"--redis", redis->address()}, true);
  RelayProcess two({"--redis", redis->address()}, true);
  HonestMatch match(one.port(), "honest", 400, 20ms);
  ASSERT_TRUE(match.seated());
  auto waiting = Client::hello(two.port(), "waiting");
  waiting->join("Room 1");
  ASSERT_EQ(status(one.httpPort(), "/ready"), 200);

  // Killed: readiness fails on both nodes, liveness holds, and a search is refused at once.
  redis->killHard();
  auto searcher = Client::hello(two.port(), "searcher");
  const auto refusal = timed([&] {
    searcher->send(proto::Create{"Room 7", 2});
    EXPECT_EQ(searcher->expect<proto::Error>().reason, "the lobby is unavailable");
  });
  EXPECT_LT(refusal, 1500ms);
  EXPECT_TRUE(becomes(one.httpPort(), "/ready", 503, 5000ms));
  EXPECT_TRUE(becomes(two.httpPort(), "/ready", 503, 5000ms));
  EXPECT_EQ(status(one.httpPort(), "/health"), 200);
  const auto fast = timed([&] {
    searcher->send(proto::JoinOrCreate{"Room 8", 2});
    searcher->expect<proto::Error>();
  });
  EXPECT_LT(fast, 300ms) << "a lobby operation waited on the missing Redis";

  // Restarted empty: both nodes are ready again and list their rooms once more; the name of a
  // room on node two cannot be made again on node one.
  redis = std::make_unique<RedisProcess>(redisPort);
  EXPECT_TRUE(becomes(one.httpPort(), "/ready", 200, 8000ms));
  EXPECT_TRUE(becomes(two.httpPort(), "/ready", 200, 8000ms));
  auto probe = Client::hello(one.port(), "probe");
  std::vector<std::string> names;
  for (int i = 0; i < 250; ++i) {
    names = roomNames(*probe);
    if (names.size() == 2) break;
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Room 1", "honest"}));
  probe->send(proto::Create{"Room 1", 2});
  EXPECT_EQ(probe->expect<proto::Error>().reason, "a room of that name exists");
  probe->send(proto::JoinOrCreate{"Room 1", 2});
  EXPECT_EQ(probe->expect<proto::Redirect>().port, two.port());

  // Hung: the first lobby operation waits out the short timeout, the next ones answer at once;
  // readiness fails until Redis answers again.
  redis->pause();
  const auto first = timed([&] { roomNames(*probe); });
  EXPECT_LT(first, 2000ms);
  const auto next = timed([&] { roomNames(*probe); });
  EXPECT_LT(next, 300ms) << "a lobby operation waited on the hung Redis";
  EXPECT_TRUE(becomes(one.httpPort(), "/ready", 503, 5000ms));
  redis->resume();
  EXPECT_TRUE(becomes(one.httpPort(), "/ready", 200, 8000ms));
  EXPECT_EQ(roomNames(*probe), (std::vector<std::string>{"Room 1", "honest"}));

  EXPECT_EQ(match.result(), "");
  // The waiting player was never disturbed either.
  waiting->send(proto::Ping{3});
  EXPECT_EQ(waiting->expect<proto::Pong>().token, 3);
}

}  // namespace
