// The profile endpoint against the real server process on loopback with SQLite: every member
// round-trips, random opponents, leaderboard order, the access token on uploads, sign-in, and
// refusals with their reasons.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

#include "servers/profile/tests/database_args.hpp"
#include "servers/profile/tests/profile_api.hpp"

namespace servertest {
namespace {

// Every case runs on SQLite and on PostgreSQL.
class ProfileServerTest : public ::testing::TestWithParam<std::string> {
 protected:
  // When databaseArgs yields nothing, GTEST_SKIP returns from here with server_ and api_ still
  // empty. The test body then does not run, so the cases may dereference both without a check.
  void SetUp() override {
    std::string why;
    auto args = databaseArgs(GetParam(), db_, why);
    if (!args) GTEST_SKIP() << why;
    // Rate 0 switches the limiter off, because cases such as the 200 random draws send far more
    // than a player would from one address.
    args->insert(args->end(), {"--rate", "0"});
    // The server must come first: its constructor returns only once the port is known, and the
    // client is built from it.
    server_.emplace(*args);
    api_.emplace(*server_);
  }

  // Signs a new player in and returns its identifier and token.
  std::pair<std::string, std::string> player(const std::string& name) {
    // Signing in under an unused name creates the player. EXPECT is used because ASSERT needs a
    // void function, so a failed sign-in is recorded and the test goes on with whatever the answer
    // holds.
    const Answer a = api_->signIn(name, "correct horse");
    EXPECT_EQ(a.status, 200) << a.body;
    const auto j = a.json();
    // A missing member becomes "" instead of a null that would throw when converted to a string.
    return {j.value("id", ""), j.value("token", "")};
  }

  // Signs in `name` and stores a profile with `wins`; returns the identifier.
  std::string stored(const std::string& name, long long wins) {
    // The numbers follow the order of proto::profileFields after its first two entries, so the
    // first is the level and the third is Wins.
    auto [id, token] = player(name);
    const Answer a = api_->post(profileForm(name, id, {0, 1, wins}), token);
    EXPECT_EQ(a.status, 200) << a.body;
    return id;
  }

  // Declared first so that it is destroyed last: the server process is killed before the folder it
  // may keep its database in is removed.
  TempDir db_;
  std::optional<ServerProcess> server_;
  std::optional<ProfileApi> api_;
};

TEST_P(ProfileServerTest, EveryMemberOfAnUploadComesBackFromGetPlayer) {
  // The name holds the characters that mean something in a form body (&, =, +, % and space) and a
  // two-byte UTF-8 letter, so a slip in escaping or unescaping on either side changes it.
  const std::string name = "Ana & Bo=\xc3\xa9 +%";
  auto [id, token] = player(name);
  // Twelve different values, so two members stored in each other's place would show, with a
  // negative one at the end.
  const std::vector<long long> numbers{1234, 7, 42, 99, 310, 205, 17, 8, 901, 33, 12, -1};
  ASSERT_EQ(api_->post(profileForm(name, id, numbers), token).status, 200);

  const auto p = firstPlayer(api_->getPlayer(id));
  ASSERT_TRUE(p.is_object());
  EXPECT_EQ(p["name"], name);
  EXPECT_EQ(p["id"], id);
  for (size_t i = 0; i < numbers.size(); ++i) {
    // numbers[0] belongs to entry 2 of profileFields, the level. The two entries before it are not
    // among these numbers.
    const std::string member(proto::profileFields[i + 2]);
    SCOPED_TRACE(member);
    // Must stop the test here, as reading a missing key from a const JSON object is undefined
    // behaviour.
    ASSERT_TRUE(p.contains(member));
    // Decimal texts, as the uploads send them and the game reads them.
    EXPECT_EQ(p[member], std::to_string(numbers[i]));
  }

  // A second upload replaces every member.
  ASSERT_EQ(api_->post(profileForm("Ana", id, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), token)
                .status,
            200);
  // The second upload numbers the members 1 to 12, so level "1" and BotMatches "12" check both
  // ends of the list.
  const auto q = firstPlayer(api_->getPlayer(id));
  EXPECT_EQ(q["name"], "Ana");
  EXPECT_EQ(q["BotMatches"], "12");
  EXPECT_EQ(q["level"], "1");
}

TEST_P(ProfileServerTest, UnknownPlayerGetsAnEmptyPlayerArray) {
  // The last identifier would add a second command to the query if it were pasted in unescaped.
  // The empty array shows that it arrived as one plain value.
  for (const std::string id : {"1234567890123456", "", "no such one", "1&command=getLeaderboard"}) {
    SCOPED_TRACE(id);
    const Answer a = api_->getPlayer(id);
    ASSERT_EQ(a.status, 200);
    EXPECT_EQ(a.json(), nlohmann::json::parse(R"({"Profiles":{"player":[]}})"));
  }
}

TEST_P(ProfileServerTest, RandomOpponentIsNeverTheAsker) {
  // Needs a store that is empty at the start, and the others must be stored only after the next
  // check, which holds only while Solo's profile is alone.
  const std::string only = stored("Solo", 1);
  // A store whose only profile is the asker's gives the empty array, so the game stops asking.
  EXPECT_EQ(api_->getRandom(only).json(), nlohmann::json::parse(R"({"Profiles":{"player":[]}})"));
  const std::string b = stored("Bex", 2), c = stored("Cyn", 3);
  std::map<std::string, int> seen;
  // An even choice gives each of the two about 100 of the 200 draws. The bound of 20 below lies so
  // far under that, that chance alone will practically never fail the test.
  for (int i = 0; i < 200; ++i) {
    const auto p = firstPlayer(api_->getRandom(only));
    ASSERT_TRUE(p.is_object());
    const std::string id = p["id"];
    ASSERT_NE(id, only);
    ++seen[id];
    EXPECT_TRUE(p["level"].is_string());  // the game reads "level" as a decimal text
  }
  EXPECT_GT(seen[b], 20);
  EXPECT_GT(seen[c], 20);
  // An asker without a profile (the login screen's empty field) may get anyone.
  EXPECT_TRUE(firstPlayer(api_->getRandom("")).is_object());
}

TEST_P(ProfileServerTest, LeaderboardListsTheFiveBestByWinsTiesByIdentifier) {
  // Fa (12) and Bo (9) take the first two places, and four players with 5 wins compete for the
  // other three. The tie rule therefore decides who is left out as well as the order.
  std::map<std::string, long long> wins{{"Ada", 5}, {"Bo", 9}, {"Cy", 5}, {"Di", 0},
                                        {"Ed", 5},  {"Fa", 12}, {"Gu", 5}};
  std::vector<std::pair<long long, std::string>> expected;
  std::map<std::string, std::string> nameOf;
  for (const auto& [name, w] : wins) {
    const std::string id = stored(name, w);
    nameOf[id] = name;
    // Wins are negated so that a plain ascending sort puts the most wins first and, among equals,
    // the lower identifier: -12 comes before -9. The order is worked out here because the server
    // hands out the identifiers.
    expected.emplace_back(-w, id);
  }
  std::sort(expected.begin(), expected.end());
  expected.resize(5);

  const auto j = api_->getLeaderboard().json();
  const auto& rows = j["Leaderboard"]["player"];
  // The rows are indexed up to 4 below, so a shorter list has to end the test here.
  ASSERT_EQ(rows.size(), 5u) << j;
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i]["id"], expected[i].second);
    EXPECT_EQ(rows[i]["name"], nameOf[expected[i].second]);
    EXPECT_EQ(rows[i]["Wins"], std::to_string(-expected[i].first));
  }
  // Asked again, the same order: ties are broken by a stable rule.
  EXPECT_EQ(api_->getLeaderboard().json(), j);
}

TEST_P(ProfileServerTest, NobodyOverwritesAnotherPlayersProfile) {
  auto [victim, victimToken] = player("Victim");
  auto [other, otherToken] = player("Mallory");
  // The profile must exist before the attempts, so that the check after them can tell an untouched
  // profile from an overwritten one.
  ASSERT_EQ(api_->post(profileForm("Victim", victim, {500, 5, 50}), victimToken).status, 200);

  struct Attempt {
    const char* why;
    std::string token;
    const char* reason;
  };
  // A real token of another player and an invented one get the same reason, so the answer does not
  // reveal whether a token exists.
  const std::vector<Attempt> attempts = {
      {"no token", "", "a profile upload needs the player's access token"},
      {"another's token", otherToken, "the access token does not belong to this player"},
      {"made-up token", std::string(64, 'a'), "the access token does not belong to this player"},
  };
  for (const auto& a : attempts) {
    SCOPED_TRACE(a.why);
    const Answer r = api_->post(profileForm("Pwned", victim, {0, 1, 0}), a.token);
    EXPECT_EQ(r.status, 403);
    EXPECT_EQ(r.json().value("error", ""), a.reason);
  }
  // A 403 alone does not prove that nothing was written, so the profile is read back.
  const auto p = firstPlayer(api_->getPlayer(victim));
  EXPECT_EQ(p["name"], "Victim");
  EXPECT_EQ(p["Wins"], "50");
  // Refusals are logged with the identifier, and counted; tokens never appear in the log.
  const std::string log = server_->log();
  EXPECT_NE(log.find("\"event\":\"write_refused\""), std::string::npos) << log;
  // Both tokens have been sent by now, one in a refused upload and one in an accepted upload, so
  // the log is checked for both outcomes.
  EXPECT_EQ(log.find(otherToken), std::string::npos);
  EXPECT_EQ(log.find(victimToken), std::string::npos);
  auto metrics = api_->http().Get("/metrics");
  ASSERT_TRUE(metrics);
  // One for each attempt above. The count can be exact because every case starts its own server
  // process, whose counters begin at zero.
  EXPECT_NE(metrics->body.find("emberkin_refused_writes_total 3"), std::string::npos);
}

TEST_P(ProfileServerTest, SignInKnowsThePasswordAndGivesTheSameProfileOnASecondMachine) {
  const Answer first = api_->signIn("Wren", "correct horse");
  ASSERT_EQ(first.status, 200);
  const std::string id = first.json()["id"], token = first.json()["token"];
  EXPECT_EQ(id.size(), 16u);
  ASSERT_EQ(api_->post(profileForm("Wren", id, {77, 3, 4}), token).status, 200);

  // At 12 bytes this password meets the length rule, so the refusal comes from comparing it and
  // not from its form. The message leaves open whether the name or the password was wrong.
  const Answer wrong = api_->signIn("Wren", "wrong horse!");
  EXPECT_EQ(wrong.status, 403);
  EXPECT_EQ(wrong.json().value("error", ""), "wrong name or password");
  EXPECT_FALSE(wrong.json().contains("token"));

  // Another machine: a new connection, the name in another case.
  ProfileApi second(*server_);
  // The name is matched without regard to case, while the answer keeps the spelling it was first
  // registered with.
  const Answer again = second.signIn("wREN", "correct horse");
  ASSERT_EQ(again.status, 200);
  EXPECT_EQ(again.json()["id"], id);
  EXPECT_EQ(again.json()["name"], "Wren");
  // A second sign-in adds a token and leaves the first one valid, which the two uploads below rely
  // on.
  EXPECT_NE(again.json()["token"], token);
  EXPECT_EQ(firstPlayer(second.getPlayer(id))["level"], "77");
  // Both sessions may write.
  EXPECT_EQ(second.post(profileForm("Wren", id, {78}), again.json()["token"]).status, 200);
  EXPECT_EQ(api_->post(profileForm("Wren", id, {79}), token).status, 200);

  // The password is kept only as an Argon2id hash.
  const std::string log = server_->log();
  EXPECT_EQ(log.find("correct horse"), std::string::npos);
}

TEST_P(ProfileServerTest, BadSignInsAreRefusedWithTheReason) {
  struct Case {
    std::string body;
    int status;
    const char* error;
  };
  // These bodies are already percent-encoded and are posted as they stand. "%20Kit" decodes to a
  // leading space, "K%00t" to a name with a NUL inside, and 25 letters are one over the limit. In
  // the name cases the password decodes to the valid "long enough", so only the name can be the
  // cause.
  const std::vector<Case> cases = {
      {"name=Kit", 400, "sign-in needs \"name\" and \"password\""},
      {"name=Kit&password=short", 400, "password must be 8 to 128 bytes"},
      {"name=%20Kit&password=long+enough", 400, "name starts or ends with a space"},
      {"name=&password=long+enough", 400, "name is empty"},
      {"name=K%00t&password=long+enough", 400, "name is not printable UTF-8"},
      {"name=" + std::string(25, 'k') + "&password=long+enough", 400,
       "name is longer than 24 characters"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    auto r = api_->http().Post(std::string(proto::signInPath).c_str(), c.body,
                              "application/x-www-form-urlencoded");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status);
    EXPECT_EQ(nlohmann::json::parse(r->body).value("error", ""), c.error);
  }
}

TEST_P(ProfileServerTest, BadRequestsAreRefusedWithTheReason) {
  // Formal signs in but never gets a profile stored. The last check of this test expects an empty
  // array, so a case that succeeds for this identifier must not be added to the table.
  auto [id, token] = player("Formal");
  // An upload of the kind the server accepts, so a case that appends one field to it has just that
  // one fault.
  const std::string good = formBody(profileForm("Formal", id, {1, 1, 1}));
  struct Case {
    const char* why;
    std::string method;  // "GET": body is the query
    std::string body;
    int status;
    std::string error;
  };
  // Several cases also fix the order of the checks. The 20000-byte body breaks the field limit too
  // but gets 413, so the body size comes first. The surplus fields have unknown names, yet their
  // count is reported. A write sent by GET is refused for its method before its missing fields
  // matter. 4294967296 is 2^32, one more than 32 bits can hold.
  const std::vector<Case> cases = {
      {"no command", "GET", "?id=1", 400, "missing field \"command\""},
      {"unknown command", "GET", "?command=dropTables", 400, "unknown command"},
      {"write by GET", "GET", "?command=setPlayerProfile", 405,
       "command \"setPlayerProfile\" must be sent as a form POST"},
      {"read by POST", "POST", "command=getPlayer&id=1", 405,
       "command \"getPlayer\" must be sent as a GET"},
      {"bad escape", "GET", "?command=getPlayer&id=%zz", 400, "bad percent escape"},
      {"missing member", "POST", "command=setPlayerProfile&name=Formal&id=" + id, 400,
       "missing field \"level\""},
      {"not a number", "POST", good + "&x=1", 400, "unknown field \"x\""},
      {"text level", "POST",
       formBody({{"command", "setPlayerProfile"}, {"name", "Formal"}, {"id", id}, {"level", "ten"}}),
       400, "field \"level\" is not a 32-bit decimal integer"},
      {"too large", "POST",
       formBody({{"command", "setPlayerProfile"}, {"name", "Formal"}, {"id", id},
                 {"level", "4294967296"}}),
       400, "field \"level\" is not a 32-bit decimal integer"},
      {"twice", "POST", good + "&Wins=3", 400, "field \"Wins\" given twice"},
      {"too many fields", "POST", [] {
         // The command and 40 more make 41 fields, over the limit of 32.
         std::string b = "command=updateGuestLogin";
         for (int i = 0; i < 40; ++i) b += "&f" + std::to_string(i) + "=1";
         return b;
       }(), 400, "more than 32 fields"},
      {"long field", "POST", "command=updateGuestLogin&x=" + std::string(300, 'x'), 400,
       "a field longer than 256 bytes"},
      {"bad name", "POST",
       formBody(profileForm("tab\there", id, {1})), 400, "name is not printable UTF-8"},
      {"oversized body", "POST", "command=updateGuestLogin&x=" + std::string(20000, 'x'), 413,
       "request body larger than 16384 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // The POST cases carry Formal's valid token, so none of them can be refused merely for lacking
    // access.
    const Answer a = c.method == "GET" ? api_->get(c.body) : api_->postBody(c.body, token);
    EXPECT_EQ(a.status, c.status) << a.body;
    EXPECT_EQ(a.json().value("error", ""), c.error) << a.body;
  }
  // A POST that is not a form.
  const Answer json = api_->postBody(R"({"command":"updateGuestLogin"})", token, "application/json");
  EXPECT_EQ(json.status, 415);
  // Nothing of the refused uploads was stored.
  EXPECT_EQ(api_->getPlayer(id).json(), nlohmann::json::parse(R"({"Profiles":{"player":[]}})"));
}

TEST_P(ProfileServerTest, CounterCommandsAreCountedInTheMetrics) {
  // The counts differ, so a command counted under another's name would show.
  const std::map<std::string, int> sent{
      {"updateGuestLogin", 3}, {"updateRandomDeck", 2}, {"updateOutofTime", 1}};
  for (const auto& [command, n] : sent)
    for (int i = 0; i < n; ++i) EXPECT_EQ(api_->post({{"command", command}}).status, 200);
  // This single request is what the getLeaderboard counter below expects. Its status is checked
  // there through the label, and the metrics must be fetched after it.
  api_->getLeaderboard();
  auto m = api_->http().Get("/metrics");
  ASSERT_TRUE(m);
  for (const auto& [command, n] : sent)
    EXPECT_NE(m->body.find("emberkin_counted_total{command=\"" + command + "\"} " +
                           std::to_string(n)),
              std::string::npos)
        << m->body;
  EXPECT_NE(m->body.find("emberkin_requests_total{command=\"getLeaderboard\",status=\"200\"} 1"),
            std::string::npos);
  EXPECT_NE(m->body.find("emberkin_request_seconds_count{command=\"updateGuestLogin\"} 3"),
            std::string::npos);
  EXPECT_NE(m->body.find("emberkin_db_errors_total 0"), std::string::npos);

  auto h = api_->http().Get("/health");
  ASSERT_TRUE(h);
  EXPECT_EQ(h->status, 200);
  // Pinned on purpose to a number: when the server reports another schema version, this value has
  // to change with it.
  EXPECT_EQ(nlohmann::json::parse(h->body)["schema"], 3);
}

TEST_P(ProfileServerTest, EveryIdentifierHasAnEightyPixelPicture) {
  std::set<std::string> pictures;
  // None of these identifiers was signed in here, so a picture does not depend on the player
  // existing.
  for (const std::string id : {"1234567890123456", "never-seen", "0"}) {
    auto r = api_->http().Get(("/" + id + "/picture?width=80&height=80").c_str());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->get_header_value("Content-Type"), "image/png");
    const std::string& png = r->body;
    // The signature takes 8 bytes, the chunk's length and type 4 each, then width and height 4
    // each. Width therefore starts at 16 and height at 20, and both end within the first 24 bytes.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // IHDR's width and height, big-endian.
    auto be32 = [&](size_t at) {
      // The casts matter where char is signed: a byte of 0x80 or more would otherwise be
      // sign-extended and spoil the higher bytes. The bytes 0, 0, 0, 80 give 80.
      return (static_cast<unsigned char>(png[at]) << 24) |
             (static_cast<unsigned char>(png[at + 1]) << 16) |
             (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 80u);
    EXPECT_EQ(be32(20), 80u);
    pictures.insert(png);
  }
  // Equal pictures would collapse into one entry of the set, so three entries mean that all of
  // them differ.
  EXPECT_EQ(pictures.size(), 3u);  // drawn from the identifier
}

// The value becomes the end of the test's name, where GoogleTest accepts only letters, digits and
// underscores. It is also what SetUp passes to databaseArgs, which has to know it.
INSTANTIATE_TEST_SUITE_P(Databases, ProfileServerTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

// Stands outside the fixture because the fixture turns the limiter off.
TEST(ProfileServerLimits, AnAddressSendingTooFastIsToldToWait) {
  TempDir db;
  // A burst of 5 lets five requests through at once, and the rest of the eight get 429. The exact
  // count relies on the loop ending before the rate grants another request.
  ServerProcess server({"--sqlite", (db.path() / "p.sqlite").string(), "--rate", "1", "--burst",
                        "5"});
  ProfileApi api(server);
  std::vector<int> statuses;
  for (int i = 0; i < 8; ++i) statuses.push_back(api.getLeaderboard().status);
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 5);
  EXPECT_EQ(statuses.back(), 429);
  const Answer a = api.getLeaderboard();
  EXPECT_EQ(a.json().value("error", ""), "too many requests from this address");
}

TEST(ProfileServerCommandLine, HelpNamesEverySetting) {
  // popen captures standard output only, so the help text has to be written there and not to
  // standard error.
  const std::string cmd = std::string(EMBERKIN_SERVER_BINARY) + " --help";
  std::FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // The output is read to its end first, since closing the pipe early could kill the child with
  // SIGPIPE. Zero means that it exited normally with code 0.
  EXPECT_EQ(::pclose(p), 0);
  // The last entry is the prefix of the environment variables, as in EMBERKIN_SERVER_MAX_FIELDS.
  for (const char* flag : {"--port", "--sqlite", "--postgres", "--max-body", "--max-fields",
                           "--rate", "--config", "EMBERKIN_SERVER_"})
    EXPECT_NE(out.find(flag), std::string::npos) << flag;
}

}  // namespace
}  // namespace servertest

namespace servertest {
namespace {

TEST(ProfileServerCommandLine, SettingsComeFromAConfigFileAndTheEnvironment) {
  TempDir dir;
  const auto config = dir.path() / "server.toml";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the server reads it.
  std::ofstream(config) << "max-body = 1024\nrate = 0\n";
  // The environment is read by the child the server runs in.
  ::setenv("EMBERKIN_SERVER_MAX_FIELDS", "16", 1);
  // The child inherits the environment when it is forked, and the constructor returns only once
  // the server listens. The variable can then be removed without affecting this server, and later
  // tests do not inherit it.
  ServerProcess server({"--sqlite", (dir.path() / "p.sqlite").string(), "--config", config.string()});
  ::unsetenv("EMBERKIN_SERVER_MAX_FIELDS");
  ProfileApi api(server);
  // Just over 2000 bytes exceeds the file's 1024 but stays well below the 16384 that applies in
  // the other tests, so the refusal shows that the file was read.
  const Answer big = api.postBody("command=updateGuestLogin&x=" + std::string(2000, 'x'));
  EXPECT_EQ(big.status, 413);
  EXPECT_EQ(big.json().value("error", ""), "request body larger than 1024 bytes");
  // 21 fields with the command: more than the 16 from the environment, fewer than the usual 32, so
  // only the variable can cause this refusal.
  std::string many = "command=updateGuestLogin";
  for (int i = 0; i < 20; ++i) many += "&f" + std::to_string(i) + "=1";
  EXPECT_EQ(api.postBody(many).json().value("error", ""), "more than 16 fields");
  // Rate 0 from the file: no limit.
  for (int i = 0; i < 150; ++i) ASSERT_EQ(api.getLeaderboard().status, 200);
}

}  // namespace
}  // namespace servertest
