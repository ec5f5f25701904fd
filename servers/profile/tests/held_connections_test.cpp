// Honest players beside an attacker who holds thousands of connections: idle kept-alive ones and
// slow-header ones that the server keeps dropping at their deadline. Every honest read and write
// is answered, and the idle connections outlive the slow ones' deadlines. (The figures at full
// scale, 10,000 and 1,000, come from bench_profile_server --idle --slow.)
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>

#include "servers/profile/tests/profile_api.hpp"
#include "servers/profile/tests/raw_connection.hpp"

namespace servertest {
namespace {

using namespace std::chrono_literals;

// The i-th of many loopback addresses, 200 connections to each, as many players would be.
std::string addressFor(int i) { return "127.0.4." + std::to_string(1 + i / 200); }

TEST(ProfileServerHeldConnections, HonestRequestsAreAnsweredWhileThousandsAreHeld) {
  TempDir db;
  ServerProcess server({"--sqlite", (db.path() / "p.sqlite").string(), "--rate", "0",
                        "--threads", "4", "--header-timeout", "1"});
  ProfileApi setup(server);
  const Answer in = setup.signIn("Honest", "correct horse");
  ASSERT_EQ(in.status, 200);
  const std::string id = in.json()["id"], token = in.json()["token"];

  std::vector<RawConnection> idle;
  const std::string ask = "GET /health HTTP/1.1\r\nHost: x\r\n\r\n";
  for (int i = 0; i < 2000; ++i) {
    idle.emplace_back(server.port(), addressFor(i));
    ASSERT_EQ(idle.back().exchange(ask), 200) << "idle connection " << i;
  }
  // The slow ones are opened again whenever the server drops them.
  std::atomic<bool> done{false};
  std::atomic<int> slowDropped{0};
  std::thread attacker([&] {
    std::vector<std::optional<RawConnection>> slow(200);
    while (!done) {
      for (auto& c : slow) {
        if (c && !c->open()) {
          c.reset();
          ++slowDropped;
        }
        if (!c) {
          try {
            c.emplace(server.port(), "127.0.5.1");
            c->send("GET /health HTTP/1.1\r\nHost: x\r\n");
          } catch (const std::exception&) {
            c.reset();
          }
        }
      }
      std::this_thread::sleep_for(50ms);
    }
  });

  // Honest clients read and write until the slow ones were dropped twice over (or 30 s).
  std::vector<double> ms;
  std::mutex msMutex;
  std::atomic<int> failures{0};
  std::vector<std::thread> players;
  for (int t = 0; t < 4; ++t)
    players.emplace_back([&, t] {
      ProfileApi api(server);
      const auto until = std::chrono::steady_clock::now() + 30s;
      for (int n = 0; n < 200 || (slowDropped < 400 && std::chrono::steady_clock::now() < until);
           ++n) {
        const auto start = std::chrono::steady_clock::now();
        const Answer a = n % 4 == 3 && t == 0 ? api.post(profileForm("Honest", id, {n}), token)
                                              : api.getPlayer(id);
        if (a.status != 200) ++failures;
        std::lock_guard lock(msMutex);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                               start)
                         .count());
      }
    });
  for (auto& p : players) p.join();
  done = true;
  attacker.join();

  EXPECT_EQ(failures, 0);
  EXPECT_GE(slowDropped, 200) << "the slow connections were never dropped at their deadline";
  int idleOpen = 0;
  for (auto& c : idle) idleOpen += c.open();
  EXPECT_EQ(idleOpen, 2000) << "idle connections were dropped with the slow ones";
  EXPECT_EQ(idle.front().exchange(ask), 200);
  std::sort(ms.begin(), ms.end());
  std::printf("honest requests: %zu, p50 %.3f ms, p99 %.3f ms (informative; the bench holds the "
              "target)\n",
              ms.size(), ms[ms.size() / 2], ms[ms.size() * 99 / 100]);
}

}  // namespace
}  // namespace servertest
