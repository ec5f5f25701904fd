// The profile server tried as an attacker would, each attack against the real process on
// loopback: slow and idle connections, huge declared and endless chunked bodies, a second
// server on its port, many connections from one address, forged X-Forwarded-For, password
// guessing, stale tokens and names that turn a leaderboard row around.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <optional>
#include <sstream>
#include <vector>

#include "servers/profile/tests/profile_api.hpp"
#include "servers/profile/tests/raw_connection.hpp"

namespace servertest {
namespace {

using namespace std::chrono_literals;

std::string sqliteArg(const TempDir& dir) { return (dir.path() / "p.sqlite").string(); }

std::string getRequest(const std::string& path, const std::string& extraHeaders = "") {
  return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders + "\r\n";
}

TEST(ProfileServerAttacks, SlowHeadersNeitherBlockHonestRequestsNorStayForever) {
  TempDir db;
  ServerProcess server({"--sqlite", sqliteArg(db), "--threads", "2", "--header-timeout", "2",
                        "--rate", "0"});
  // 200 connections each sending the start of a request and then one header line at a time.
  std::vector<RawConnection> slow;
  for (int i = 0; i < 200; ++i) {
    slow.emplace_back(server.port());
    ASSERT_TRUE(slow.back().send("GET /health HTTP/1.1\r\nHost: x\r\n"));
  }
  ProfileApi api(server);
  api.http().set_read_timeout(2);
  for (int i = 0; i < 5; ++i) {
    auto h = api.http().Get("/health");
    ASSERT_TRUE(h) << "an honest request went unanswered beside slow connections";
    EXPECT_EQ(h->status, 200);
  }
  // Answered while the slow ones were still held (their deadline had not passed yet).
  EXPECT_TRUE(slow.front().open());
  // Trickling header lines does not earn more time: the deadline counts from the first byte.
  for (int i = 0; i < 3; ++i) {
    std::this_thread::sleep_for(500ms);
    slow[0].send("X-Slow: " + std::to_string(i) + "\r\n");
  }
  for (auto& c : slow) EXPECT_TRUE(c.closedWithin(15s));
}

TEST(ProfileServerAttacks, IdleKeptAliveConnectionsHoldNoRequestThread) {
  TempDir db;
  ServerProcess server({"--sqlite", sqliteArg(db), "--threads", "2", "--rate", "0"});
  // Each asks once and then stays connected, as a browser tab left open does.
  std::vector<RawConnection> idle;
  for (int i = 0; i < 50; ++i) {
    idle.emplace_back(server.port());
    ASSERT_EQ(idle.back().exchange(getRequest("/health")), 200);
  }
  ProfileApi third(server);
  third.http().set_read_timeout(2);
  const Answer a = third.getLeaderboard();
  EXPECT_EQ(a.status, 200) << "a third client waited for the idle ones";
  // They are still kept alive and may ask again.
  EXPECT_EQ(idle.front().exchange(getRequest("/health")), 200);
  EXPECT_EQ(idle.back().exchange(getRequest("/health")), 200);
}

TEST(ProfileServerAttacks, ADeclaredOversizeBodyIsRefusedBeforeItIsSent) {
  TempDir db;
  ServerProcess server({"--sqlite", sqliteArg(db), "--rate", "0"});
  RawConnection c(server.port());
  ASSERT_TRUE(c.send(
      "POST /dovra/emberkin/tovald_Server.php HTTP/1.1\r\nHost: x\r\n"
      "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 10485760\r\n\r\n"));
  const std::string reply = c.reply(5s);  // no byte of the 10 MB was sent
  EXPECT_EQ(RawConnection::statusOf(reply), 413) << reply;
  EXPECT_EQ(nlohmann::json::parse(RawConnection::bodyOf(reply)).value("error", ""),
            "request body larger than 16384 bytes");
  EXPECT_TRUE(c.closedWithin(5s));
}

TEST(ProfileServerAttacks, AnEndlessChunkedBodyIsCutOffAtTheLimit) {
  TempDir db;
  ServerProcess server({"--sqlite", sqliteArg(db), "--rate", "0"});
  RawConnection c(server.port());
  ASSERT_TRUE(c.send(
      "POST /dovra/emberkin/tovald_Server.php HTTP/1.1\r\nHost: x\r\n"
      "Content-Type: application/x-www-form-urlencoded\r\nTransfer-Encoding: chunked\r\n\r\n"));
  // Up to 16 MB in 64 KB chunks, never the last chunk; the reply is looked for after each.
  const std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
  std::string reply;
  size_t sent = 0;
  while (sent < (16u << 20) && reply.empty()) {
    if (!c.send(chunk)) break;
    sent += 0x10000;
    reply = c.reply(10ms);
  }
  if (reply.empty()) reply = c.reply(5s);
  EXPECT_EQ(RawConnection::statusOf(reply), 413) << reply;
  EXPECT_LT(sent, 2u << 20) << "the server read far past its limit";
}

TEST(ProfileServerAttacks, ASecondServerOnABusyPortRefusesToStart) {
  TempDir db, other;
  ServerProcess first({"--sqlite", sqliteArg(db)});
  // Bounded: a server that shared the port would run on (and `timeout` would answer 124).
  const std::string cmd = "timeout 20 " + std::string(EMBERKIN_SERVER_BINARY) + " --sqlite " +
                          sqliteArg(other) +
                          " --port " + std::to_string(first.port()) + " 2>" +
                          (other.path() / "err").string();
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::ifstream err(other.path() / "err");
  const std::string text((std::istreambuf_iterator<char>(err)), {});
  EXPECT_NE(text.find("cannot listen"), std::string::npos) << text;
  // The first still answers every request alone.
  ProfileApi api(first);
  EXPECT_EQ(api.getLeaderboard().status, 200);
}

TEST(ProfileServerAttacks, TheListenBacklogIsTheSystemsLargest) {
  TempDir db;
  ServerProcess server({"--sqlite", sqliteArg(db)});
  int somaxconn = 0;
  std::ifstream("/proc/sys/net/core/somaxconn") >> somaxconn;
  ASSERT_GT(somaxconn, 0);
  // For a listening socket, ss shows the backlog in the Send-Q column.
  const std::string cmd = "ss -Hltn 'sport = :" + std::to_string(server.port()) + "'";
  std::FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char line[512] = {};
  const bool got = std::fgets(line, sizeof line, p) != nullptr;
  ::pclose(p);
  if (!got) GTEST_SKIP() << "no ss here";
  std::istringstream fields(line);
  std::string state;
  long recvQ = 0, backlog = 0;
  fields >> state >> recvQ >> backlog;
  EXPECT_EQ(state, "LISTEN");
  EXPECT_EQ(backlog, somaxconn);
}

TEST(ProfileServerAttacks, ConnectionsOfOneAddressAreCapped) {
  TempDir db;
  ServerProcess server({"--sqlite", sqliteArg(db), "--max-connections-per-address", "8",
                        "--rate", "0", "--trusted-proxies", "127.0.0.7"});
  std::vector<RawConnection> held;
  for (int i = 0; i < 8; ++i) {
    held.emplace_back(server.port(), "127.0.0.2");
    ASSERT_EQ(held.back().exchange(getRequest("/health")), 200);
  }
  RawConnection ninth(server.port(), "127.0.0.2");
  EXPECT_TRUE(ninth.closedWithin(5s));
  EXPECT_EQ(ninth.exchange(getRequest("/health")), 0);
  // Other addresses are not affected, and a freed place can be taken again.
  RawConnection neighbour(server.port(), "127.0.0.3");
  EXPECT_EQ(neighbour.exchange(getRequest("/health")), 200);
  held.pop_back();
  const auto until = std::chrono::steady_clock::now() + 10s;
  int status = 0;
  while (status != 200 && std::chrono::steady_clock::now() < until) {
    RawConnection again(server.port(), "127.0.0.2");
    status = again.exchange(getRequest("/health"));
  }
  EXPECT_EQ(status, 200);
  // A load balancer carries many players: it has no cap.
  std::vector<RawConnection> balancer;
  for (int i = 0; i < 12; ++i) {
    balancer.emplace_back(server.port(), "127.0.0.7");
    EXPECT_EQ(balancer.back().exchange(getRequest("/health")), 200) << i;
  }
  ProfileApi api(server);
  auto m = api.http().Get("/metrics");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->body.find("emberkin_refused_connections_total 0\n"), std::string::npos);
}

TEST(ProfileServerAttacks, OnlyATrustedProxyNamesThePlayersAddress) {
  TempDir db;
  ServerProcess server({"--sqlite", sqliteArg(db), "--rate", "1", "--burst", "2",
                        "--trusted-proxies", "127.0.0.5, 10.9.0.0/16"});
  const std::string board = "/dovra/emberkin/tovald_Server.php?command=getLeaderboard";
  auto from = [&](RawConnection& c, const std::string& forwarded) {
    return c.exchange(getRequest(board, "X-Forwarded-For: " + forwarded + "\r\n"));
  };
  // Behind the load balancer every player has a bucket of their own.
  RawConnection proxy(server.port(), "127.0.0.5");
  EXPECT_EQ(from(proxy, "203.0.113.1"), 200);
  EXPECT_EQ(from(proxy, "203.0.113.1"), 200);
  EXPECT_EQ(from(proxy, "203.0.113.1"), 429);
  EXPECT_EQ(from(proxy, "203.0.113.2"), 200);
  // A player cannot hide behind a forged entry: the proxy's own (rightmost) one counts, past
  // further trusted hops.
  EXPECT_EQ(from(proxy, "198.51.100.7, 203.0.113.1"), 429);
  EXPECT_EQ(from(proxy, "203.0.113.1, 10.9.3.4"), 429);
  // From any other address the header is ignored.
  RawConnection player(server.port(), "127.0.0.6");
  EXPECT_EQ(from(player, "203.0.113.10"), 200);
  EXPECT_EQ(from(player, "203.0.113.11"), 200);
  EXPECT_EQ(from(player, "203.0.113.12"), 429);
}

TEST(ProfileServerAttacks, HealthReadinessAndMetricsAreNeverRateLimited) {
  TempDir db;
  ServerProcess server({"--sqlite", sqliteArg(db), "--rate", "1", "--burst", "2"});
  ProfileApi api(server);
  for (int i = 0; i < 100; ++i)
    for (const char* path : {"/health", "/ready", "/metrics"}) {
      auto r = api.http().Get(path);
      ASSERT_TRUE(r);
      ASSERT_EQ(r->status, 200) << path << " #" << i;
    }
  std::vector<int> statuses;
  for (int i = 0; i < 4; ++i) statuses.push_back(api.getLeaderboard().status);
  EXPECT_EQ(statuses, (std::vector<int>{200, 200, 429, 429}));
}

TEST(ProfileServerAttacks, GuessingOnePasswordMeetsGrowingWaits) {
  TempDir db;
  ServerProcess server({"--sqlite", sqliteArg(db), "--rate", "0"});
  ProfileApi api(server);
  ASSERT_EQ(api.signIn("Vault", "the right one").status, 200);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(api.signIn("Vault", "guess number " + std::to_string(i)).status, 403);
  // Now even the right password waits, from any connection, whatever the name's case.
  ProfileApi elsewhere(server);
  auto r = elsewhere.http().Post("/dovra/emberkin/signin", "name=VAULT&password=the+right+one",
                                 "application/x-www-form-urlencoded");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 429);
  EXPECT_EQ(r->get_header_value("Retry-After"), "1");
  EXPECT_EQ(nlohmann::json::parse(r->body).value("error", ""),
            "too many wrong passwords for this name; try again in 1 s");
  // Another name is not slowed.
  EXPECT_EQ(api.signIn("Other", "long enough").status, 200);
  // After the wait one more wrong guess doubles it.
  auto waitOut = [&] {
    const auto until = std::chrono::steady_clock::now() + 20s;
    Answer a;
    do {
      std::this_thread::sleep_for(100ms);
      a = api.signIn("Vault", "yet another guess");
    } while (a.status == 429 && std::chrono::steady_clock::now() < until);
    return a.status;
  };
  EXPECT_EQ(waitOut(), 403);
  auto again = api.http().Post("/dovra/emberkin/signin", "name=Vault&password=the+right+one",
                               "application/x-www-form-urlencoded");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 429);
  EXPECT_EQ(again->get_header_value("Retry-After"), "2");
  // The right password, once let through, clears the count.
  const auto until = std::chrono::steady_clock::now() + 20s;
  Answer ok;
  do {
    std::this_thread::sleep_for(100ms);
    ok = api.signIn("Vault", "the right one");
  } while (ok.status == 429 && std::chrono::steady_clock::now() < until);
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(api.signIn("Vault", "a typo here").status, 403);
  EXPECT_EQ(api.signIn("Vault", "the right one").status, 200);
}

TEST(ProfileServerAttacks, ATokenDiesWithItsAccountOrItsTime) {
  TempDir db;
  ServerProcess server({"--sqlite", sqliteArg(db), "--rate", "0"});
  ProfileApi api(server);
  const Answer in = api.signIn("Leaving", "correct horse");
  ASSERT_EQ(in.status, 200);
  const std::string id = in.json()["id"], token = in.json()["token"];
  ASSERT_EQ(api.post(profileForm("Leaving", id, {1}), token).status, 200);
  // The account is deleted by an operator, the server running on.
  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open(sqliteArg(db).c_str(), &handle), SQLITE_OK);
  sqlite3_busy_timeout(handle, 10'000);
  ASSERT_EQ(sqlite3_exec(handle, ("DELETE FROM accounts WHERE id = '" + id + "'").c_str(), nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(handle);
  const Answer after = api.post(profileForm("Leaving", id, {2}), token);
  EXPECT_EQ(after.status, 403);
  EXPECT_EQ(firstPlayer(api.getPlayer(id))["level"], "1");

  // An expired session is refused too (its expiry moved into the past, as time would).
  const Answer other = api.signIn("Staying", "correct horse");
  ASSERT_EQ(other.status, 200);
  const std::string otherId = other.json()["id"], otherToken = other.json()["token"];
  ASSERT_EQ(api.post(profileForm("Staying", otherId, {1}), otherToken).status, 200);
  ASSERT_EQ(sqlite3_open(sqliteArg(db).c_str(), &handle), SQLITE_OK);
  sqlite3_busy_timeout(handle, 10'000);
  ASSERT_EQ(sqlite3_exec(handle, "UPDATE sessions SET expires_at = 1", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(handle);
  EXPECT_EQ(api.post(profileForm("Staying", otherId, {2}), otherToken).status, 403);
}

TEST(ProfileServerAttacks, NamesThatTurnTheirRowAroundAreRefused) {
  TempDir db;
  ServerProcess server({"--sqlite", sqliteArg(db), "--rate", "0"});
  ProfileApi api(server);
  const Answer rtl = api.signIn("\u202Edrow", "correct horse");
  EXPECT_EQ(rtl.status, 400);
  EXPECT_EQ(rtl.json().value("error", ""), "name holds an invisible or text-direction character");
  const Answer in = api.signIn("Plain", "correct horse");
  ASSERT_EQ(in.status, 200);
  const Answer upload =
      api.post(profileForm("Plain\u2067", in.json()["id"], {1}), in.json()["token"]);
  EXPECT_EQ(upload.status, 400);
  EXPECT_EQ(upload.json().value("error", ""),
            "name holds an invisible or text-direction character");
}

}  // namespace
}  // namespace servertest
