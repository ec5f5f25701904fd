// Several servers behind one load balancer share one PostgreSQL database.
#include <gtest/gtest.h>

#include <thread>

#include "servers/profile/tests/database_args.hpp"
#include "servers/profile/tests/profile_api.hpp"

namespace servertest {
namespace {

TEST(ProfileServerPostgres, TwoServersOnOneDatabaseServeTheSameProfiles) {
  std::string why;
  PostgresInstance* pg = PostgresInstance::shared(why);
  if (!pg) GTEST_SKIP() << why;
  const std::string db = pg->freshDatabase();
  // Started together, so both try to migrate the empty database at once.
  std::optional<ServerProcess> one, two;
  std::thread t([&] { two.emplace(std::vector<std::string>{"--postgres", db, "--rate", "0"}); });
  one.emplace(std::vector<std::string>{"--postgres", db, "--rate", "0"});
  t.join();
  ProfileApi a(*one), b(*two);

  // Signed in through one, written through the other, read back through the first.
  const auto signedIn = a.signIn("Shared", "long enough").json();
  const std::string id = signedIn["id"], token = signedIn["token"];
  ASSERT_EQ(b.post(profileForm("Shared", id, {321, 4, 17}), token).status, 200);
  const auto p = firstPlayer(a.getPlayer(id));
  ASSERT_TRUE(p.is_object());
  EXPECT_EQ(p["level"], "321");
  EXPECT_EQ(p["Wins"], "17");
  EXPECT_EQ(a.getLeaderboard().json()["Leaderboard"]["player"][0]["id"], id);
  // The account is known to both: a wrong password is refused on the other one too.
  EXPECT_EQ(b.signIn("shared", "long enough").json()["id"], id);
  EXPECT_EQ(b.signIn("Shared", "not the one").status, 403);
  // A token made by one is checked by the other.
  EXPECT_EQ(a.post(profileForm("Shared", id, {322}), "forged").status, 403);
}

}  // namespace
}  // namespace servertest
