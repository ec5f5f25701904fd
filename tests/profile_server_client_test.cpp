// The game's side of the profile server: its requests and the three reply handlers, with the
// Part's edge cases on a fake web service, and the whole sign-in and profile round trip against
// the real emberkin-server process on loopback.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "engine/client.hpp"
#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "engine/web.hpp"
#include "apps/common/game.hpp"
#include "profile/WebClient.hpp"
#include "profile/prefsKeys.hpp"
#include "profile/profileReplies.hpp"
#include "profile/profileRequests.hpp"
#include "protocol/profile/names.hpp"
#include "servers/profile/tests/server_process.hpp"

using namespace emberkin;
using namespace std::chrono_literals;
namespace pk = emberkin::prefkeys;
namespace req = emberkin::profilerequests;
namespace rep = emberkin::profilereplies;

namespace {

// A client whose scene holds the web client, on the fake web service or the real one.
struct GameSide {
  // Borrowed from the service that the client owns. It stays null when the caller passes a service
  // of its own, so only tests that use the default argument may read it.
  ek::FakeWebService* fake = nullptr;
  std::unique_ptr<ek::Client> client;

  // Builds a scene with nothing in it but the web client and loads it at once, so wc() can be used
  // as soon as the constructor returns.
  explicit GameSide(std::unique_ptr<ek::WebService> service = nullptr) {
    ek::ClientServices services;
    if (!service) {
      auto f = std::make_unique<ek::FakeWebService>();
      // The raw pointer is taken before the move on the next line, which leaves f empty.
      fake = f.get();
      service = std::move(f);
    }
    // An empty sink keeps the service quiet; it is set while the service is still held here,
    // before the client takes it over.
    service->setLog([](const std::string&) {});
    services.web = std::move(service);
    client = std::make_unique<ek::Client>(
        std::make_unique<ek::ClientContext>(std::move(services)),
        [](ek::Scene& s) { s.create(WebClient::objectName).add<WebClient>(); });
    client->load();
  }
  WebClient& wc() {
    // Relies on the object that the constructor's build function creates, so the lookup is
    // dereferenced directly. Calls such as setData and getData take this component as their way to
    // the web service and the store.
    return *client->scene().findIncludingInactive(WebClient::objectName)->get<WebClient>();
  }
  ek::ClientContext& ctx() { return client->ctx(); }
  ek::Prefs& prefs() { return ctx().prefs(); }
  // Compares whole lines, so a test that uses it pins the exact wording of the message.
  bool logged(const std::string& line) {
    for (const auto& l : ctx().log.all())
      if (l.text == line) return true;
    return false;
  }
  // Runs frames until `done` or 10 s of wall time.
  template <class F>
  void until(F done) {
    // The deadline only ends the waiting. A timeout returns just as a success does, so the caller
    // must check afterwards that its condition was met.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      // Each turn advances the game by 1/60 s but sleeps only about 1 ms of real time, so game
      // time can run ahead of the clock while a real server is given time to answer.
      client->frame(1.0 / 60);
      std::this_thread::sleep_for(1ms);
    }
  }
};

// Screen steps that record what they were asked to do.
struct Screen {
  // Holds the steps in the order they were called, with their arguments as text, so one comparison
  // checks both.
  std::vector<std::string> steps;
  rep::ProfileScreen profile() {
    // The steps are filled in by position: level, panel, hide login, new profile, start game. They
    // capture this Screen by pointer, so it must outlive the ProfileScreen made from it.
    return {[this](int32_t p) { steps.push_back("level " + std::to_string(p)); },
            [this](const std::string& n, const std::string& id, int32_t l, const std::string& m) {
              steps.push_back("panel " + n + " " + id + " " + std::to_string(l) + " " + m);
            },
            [this] { steps.push_back("hide login"); },
            [this] { steps.push_back("new profile"); }, [this] { steps.push_back("start game"); }};
  }
};

}  // namespace

// The numbers sent are all different, so two fields swapped in the body would show up.
TEST(ProfileRequests, UploadSendsEveryStoredValueInOrderWithTheSession) {
  GameSide g;
  ek::Prefs& p = g.prefs();
  pk::set(p, pk::playername, "Rowan");
  pk::set(p, pk::fbid, "1234567890123456");
  // The experience points travel under the name "level", while the 3 given to UpdateData below
  // travels as "pLevel".
  pk::set(p, pk::PlayerExp, "1250");
  pk::set(p, pk::Wins, 11);
  pk::set(p, pk::PvPMatches, 20);
  pk::set(p, pk::HighestDamageDone, 31);
  pk::set(p, pk::HighestDamageRecieved, 32);
  pk::set(p, pk::SpellCardsUsed, 33);
  pk::set(p, pk::TauntsDropped, 34);
  pk::set(p, pk::LongestMatchTime, 600);
  pk::set(p, pk::ShortestMatchTime, 61);
  pk::set(p, pk::LongestWinStreak, 4);
  pk::set(p, pk::BotMatches, 9);
  pk::set(p, pk::AccessToken, "abc123");
  req::UpdateData(g.wc(), 3);
  g.client->frame(1.0 / 60);
  ASSERT_EQ(g.fake->requests().size(), 1u);
  const auto& r = g.fake->requests()[0];
  EXPECT_EQ(r.body,
            "command=setPlayerProfile&name=Rowan&id=1234567890123456&level=1250&pLevel=3&Wins=11&"
            "MatchesPlayed=20&HighestDamageDone=31&HighestDamageRecieved=32&SpellCardsUsed=33&"
            "TauntsDropped=34&LongestMatchTime=600&ShortestMatchTime=61&LongestWinStreak=4&"
            "BotMatches=9");
  // The four profile headers, then the session.
  ASSERT_EQ(r.headers.size(), 5u);
  EXPECT_EQ(r.headers[0].name, "Access-Control-Allow-Credentials");
  EXPECT_EQ(r.headers[4], (ek::Header{"X-Access-Token", "abc123"}));

  // A new profile does not pick up the counters stored above: its body has level 0, pLevel 1 and
  // zeros for the rest. The space in the name must arrive as %20.
  req::setData(g.wc(), "Ny Spieler", "77");
  req::OnGuestLogin(g.wc());
  g.client->frame(1.0 / 60);
  ASSERT_EQ(g.fake->requests().size(), 3u);
  EXPECT_EQ(g.fake->requests()[1].body,
            "command=setPlayerProfile&name=Ny%20Spieler&id=77&level=0&pLevel=1&Wins=0&"
            "MatchesPlayed=0&HighestDamageDone=0&HighestDamageRecieved=0&SpellCardsUsed=0&"
            "TauntsDropped=0&LongestMatchTime=0&ShortestMatchTime=0&LongestWinStreak=0&"
            "BotMatches=0");
  // A guest's notice carries nothing but its command, and no session.
  EXPECT_EQ(g.fake->requests()[2].body, "command=updateGuestLogin");
  // Four headers are the profile headers without the session, although an access token is in the
  // store.
  EXPECT_EQ(g.fake->requests()[2].headers.size(), 4u);
}

TEST(ProfileRequests, GetsPercentEncodeTheIdentifier) {
  GameSide g;
  // The host ends in a slash and the expected addresses have just one slash at that point, so
  // joining host and path must not double it.
  g.ctx().settings.profileHost = "http://profiles.test/";
  // Sent as it stands, this identifier would end after the "1" and add a second command to the
  // query. With & as %26 and = as %3D it stays a single value.
  req::getData(g.wc(), "1&command=x", nullptr);
  // An empty identifier still sends the "id" parameter, with nothing after the equals sign.
  req::RandomPlayerid(g.wc(), "", nullptr);
  req::getLeaderbaord(g.wc(), nullptr);
  g.client->frame(1.0 / 60);
  ASSERT_EQ(g.fake->requests().size(), 3u);
  const std::string e = "http://profiles.test/dovra/emberkin/tovald_Server.php";
  EXPECT_EQ(g.fake->requests()[0].url, e + "?command=getPlayer&id=1%26command%3Dx");
  EXPECT_EQ(g.fake->requests()[1].url, e + "?command=getRandomPlayers&id=");
  EXPECT_EQ(g.fake->requests()[2].url, e + "?command=getLeaderboard");
}

TEST(ProfileReplies, ProfileDownloadStoresEveryKeyFromTheFirstPlayer) {
  GameSide g;
  Screen screen;
  // Numbers and decimal texts both read; the second element is ignored.
  const std::string reply = R"({"Profiles":{"player":[
      {"name":"Rowan","id":"42","level":"1250","pLevel":3,"Wins":"11","MatchesPlayed":20,
       "HighestDamageDone":31,"HighestDamageRecieved":"32","SpellCardsUsed":33,
       "TauntsDropped":34,"LongestMatchTime":600,"ShortestMatchTime":61,
       "LongestWinStreak":4,"BotMatches":9},
      {"name":"Other","id":"43","level":"1"}]}})";
  // "x" and "y" are the name and identifier from the sign-in. They are used only when the server
  // has no profile; here the reply names a player, so Rowan and 42 must win.
  EXPECT_EQ(rep::WcRespCallback(g.ctx(), reply, "x", "y", screen.profile()),
            rep::ProfileOutcome::Restored);
  ek::Prefs& p = g.prefs();
  EXPECT_EQ(pk::get(p, pk::playername), "Rowan");
  EXPECT_EQ(pk::get(p, pk::fbid), "42");
  EXPECT_EQ(pk::get(p, pk::PlayerExp), "1250");  // "level" is the experience points
  EXPECT_EQ(pk::get(p, pk::pLevel), 3);
  EXPECT_EQ(pk::get(p, pk::Wins), 11);
  EXPECT_EQ(pk::get(p, pk::PvPMatches), 20);  // from "MatchesPlayed"
  EXPECT_EQ(pk::get(p, pk::HighestDamageRecieved), 32);
  EXPECT_EQ(pk::get(p, pk::ShortestMatchTime), 61);
  EXPECT_EQ(pk::get(p, pk::BotMatches), 9);
  EXPECT_TRUE(g.logged("Updating from the sql server : 1250"));
  // The level step gets the 1250 experience points, while the panel gets the pLevel of 3. A
  // restored profile does not trigger the "new profile" or "start game" steps.
  EXPECT_THAT(screen.steps,
              ::testing::ElementsAre("level 1250", "panel Rowan 42 3 FB", "hide login"));
}

TEST(ProfileReplies, AnEmptyListCreatesTheProfileAndUnreadableRepliesChangeNothing) {
  struct Case {
    const char* reply;
    rep::ProfileOutcome outcome;
  };
  // A missing list counts as an empty one and leads to a new profile. A "player" of the wrong
  // type, a name that is a number or a level that is not a decimal number makes the whole reply
  // unreadable instead.
  const std::vector<Case> cases = {
      {R"({"Profiles":{"player":[]}})", rep::ProfileOutcome::Created},
      {R"({"Other":1})", rep::ProfileOutcome::Created},  // no "Profiles": an empty list
      {R"({"Profiles":{}})", rep::ProfileOutcome::Created},
      {"", rep::ProfileOutcome::Unreadable},  // a failed request
      {"<html>502</html>", rep::ProfileOutcome::Unreadable},
      {"[1,2]", rep::ProfileOutcome::Unreadable},
      {R"({"Profiles":{"player":{}}})", rep::ProfileOutcome::Unreadable},
      {R"({"Profiles":{"player":[{"name":"R","id":"1","level":"ten"}]}})",
       rep::ProfileOutcome::Unreadable},
      {R"({"Profiles":{"player":[{"name":7,"id":"1","level":"1"}]}})",
       rep::ProfileOutcome::Unreadable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    GameSide g;
    // Values already in the store make a partial write visible. The reply with the level "ten"
    // carries the readable name "R", and even that must not be stored.
    pk::set(g.prefs(), pk::playername, "Before");
    pk::set(g.prefs(), pk::Wins, 5);
    Screen screen;
    EXPECT_EQ(rep::WcRespCallback(g.ctx(), c.reply, "Signed", "99", screen.profile()), c.outcome);
    // With no profile on the server, the name and identifier of the sign-in are stored and the
    // experience starts at "0". The new profile is sent before the game is started.
    if (c.outcome == rep::ProfileOutcome::Created) {
      EXPECT_EQ(pk::get(g.prefs(), pk::playername), "Signed");
      EXPECT_EQ(pk::get(g.prefs(), pk::fbid), "99");
      EXPECT_EQ(pk::get(g.prefs(), pk::PlayerExp), "0");
      EXPECT_TRUE(g.logged("adding fb info to local"));
      EXPECT_TRUE(g.logged("fbplayername :Signed"));
      EXPECT_TRUE(g.logged("fbid :99"));
      EXPECT_THAT(screen.steps, ::testing::ElementsAre("new profile", "start game", "hide login"));
    } else {
      EXPECT_EQ(pk::get(g.prefs(), pk::playername), "Before");
      EXPECT_EQ(pk::get(g.prefs(), pk::Wins), 5);
      EXPECT_TRUE(screen.steps.empty());
    }
  }
}

TEST(ProfileReplies, RandomOpponentAsksAgainForOwnProfileButNotWithoutEnd) {
  GameSide g;
  pk::set(g.prefs(), pk::fbid, "7");
  // The repeat count belongs to the caller and is passed by reference, so it carries over from one
  // reply to the next.
  int repeats = 0, asked = 0;
  std::vector<std::string> pictures;
  const rep::RandomOpponentScreen screen{
      [&] { ++asked; },
      [&](const std::string& me, const std::string& them) { pictures.push_back(me + "/" + them); }};
  const std::string own = R"({"Profiles":{"player":[{"name":"Me","id":"7","level":"40"}]}})";
  // Five replies in a row bring back the player's own identifier 7. The step that asks again runs
  // only up to the limit, which keeps a server with a single player from causing endless requests.
  for (int i = 0; i < 5; ++i) rep::WcRespRanCallback(g.ctx(), own, repeats, screen);
  EXPECT_EQ(asked, rep::maxOwnProfileRepeats);
  EXPECT_EQ(pictures.size(), 5u);  // the pictures follow every reply
  // Another player's profile is stored and starts the count over.
  rep::WcRespRanCallback(g.ctx(), R"({"Profiles":{"player":[{"name":"Kit","id":"8","level":12}]}})",
                         repeats, screen);
  EXPECT_EQ(repeats, 0);
  EXPECT_EQ(pk::get(g.prefs(), pk::RnOpponentName), "Kit");
  EXPECT_EQ(pk::get(g.prefs(), pk::RnOpponentId), "8");
  EXPECT_EQ(pk::get(g.prefs(), pk::RnOpponentLevel), 12);
  // The first half is the player's own identifier from the store, the second the opponent just
  // received.
  EXPECT_EQ(pictures.back(), "7/8");

  // Failed, empty and unreadable replies store nothing and ask for nothing.
  for (const char* bad : {"", "{}", R"({"Profiles":{"player":[]}})", "not json",
                          R"({"Profiles":{"player":[{"name":"Z","id":"9","level":"x9"}]}})"}) {
    SCOPED_TRACE(bad);
    rep::WcRespRanCallback(g.ctx(), bad, repeats, screen);
    EXPECT_EQ(pk::get(g.prefs(), pk::RnOpponentId), "8");
    // Six is the five replies with the own profile plus the one with Kit's; a bad reply does not
    // run the pictures step.
    EXPECT_EQ(pictures.size(), 6u);
  }
}

TEST(ProfileReplies, LeaderboardRowsOrOfflineWhenUnreadable) {
  GameSide g;
  const auto rows = rep::LeaderbaordsResu(
      g.ctx(), R"({"Leaderboard":{"player":[{"name":"A","Wins":"9","id":"1"},
        {"name":"B","Wins":7,"id":"2"},{"name":"C","Wins":"5","id":"3"},
        {"name":"D","Wins":"4","id":"4"},{"name":"E","Wins":"3","id":"5"},
        {"name":"F","Wins":"2","id":"6"}]}})");
  ASSERT_TRUE(rows);
  // Six players go in and five rows come out, so the last one, F, is cut off. The wins may arrive
  // as text or as a number.
  ASSERT_EQ(rows->size(), 5u);
  EXPECT_EQ((*rows)[0].label, "A, Wins: 9");
  EXPECT_EQ((*rows)[1].label, "B, Wins: 7");
  EXPECT_EQ((*rows)[4].id, "5");
  // An empty list is a readable answer: the optional holds a list without rows, whereas an
  // unreadable reply gives no list at all.
  EXPECT_TRUE(rep::LeaderbaordsResu(g.ctx(), R"({"Leaderboard":{"player":[]}})")->empty());
  // The last of these is valid JSON, but its row has neither wins nor an identifier, and one such
  // row makes the whole reply unreadable.
  for (const char* bad : {"", "oops", R"({"Leaderboard":{"player":[{"name":"A"}]}})"})
    EXPECT_FALSE(rep::LeaderbaordsResu(g.ctx(), bad)) << bad;
}

TEST(ProfileReplies, NamesFromAnyServerAreShownWithoutHiddenCharacters) {
  // A server that does not clean names (an old one, or someone else's) cannot turn a row around.
  GameSide g;
  const auto rows = rep::LeaderbaordsResu(
      g.ctx(), "{\"Leaderboard\":{\"player\":[{\"name\":\"\u202Eevil\",\"Wins\":\"9\",\"id\":\"1\"},"
               "{\"name\":\"Zo\u00eb\u200B\u2066\",\"Wins\":\"8\",\"id\":\"2\"}]}}");
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[0].label, "evil, Wins: 9");
  EXPECT_EQ((*rows)[1].label, "Zo\u00eb, Wins: 8");
  int repeats = 0;
  // U+0007 arrives as a JSON escape and U+202D as plain UTF-8. Both must go, so the name has to be
  // cleaned after the JSON is decoded.
  rep::WcRespRanCallback(
      g.ctx(), "{\"Profiles\":{\"player\":[{\"name\":\"K\\u0007i\u202Dt\",\"id\":\"8\",\"level\":\"3\"}]}}",
      repeats, {});
  EXPECT_EQ(pk::get(g.prefs(), pk::RnOpponentName), "Kit");
  struct Case {
    std::string given, shown;
  };
  // Each byte that cannot belong to valid UTF-8 becomes its own U+FFFD: one for \xff, two for the
  // overlong slash, three for the surrogate. Arabic letters stay, since only hidden characters are
  // removed, and the tab and line ends are dropped. Some literals are split because the b would
  // otherwise be read as another hex digit.
  for (const Case& c : std::vector<Case>{{"Plain", "Plain"},
                                         {"\u0633\u0627\u0631\u0629", "\u0633\u0627\u0631\u0629"},
                                         {"a\xff" "b", "a\uFFFDb"},
                                         {"a\xc0\xaf" "b", "a\uFFFD\uFFFDb"},  // an overlong "/"
                                         {"\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},  // a surrogate
                                         {"tab\there\r\n", "tabhere"}})
    EXPECT_EQ(emberkin::profileproto::shownName(c.given), c.shown) << c.given;
}

// --- against the real server ------------------------------------------------------------

class GameAndServer : public ::testing::Test {
 protected:
  // The fixture is made anew for each test, so every test has its own database file and server
  // process, and no account carries over.
  GameAndServer()
      : server_({"--sqlite", (db_.path() / "p.sqlite").string(), "--rate", "0"}) {}

  // Each call gives a client with its own store, which is what makes it a separate machine to the
  // tests. Profile and picture requests both go to the same server process.
  std::unique_ptr<GameSide> machine() {
    auto g = std::make_unique<GameSide>(std::make_unique<ek::CurlWebService>());
    g->ctx().settings.profileHost = g->ctx().settings.pictureHost = server_.url();
    return g;
  }

  req::SignInResult signIn(GameSide& g, const std::string& name, const std::string& password) {
    // The callback writes to this local, so the method must wait before it returns. If no answer
    // comes in time, value_or hands back a default result instead of reading an empty optional.
    std::optional<req::SignInResult> result;
    req::signIn(g.wc(), name, password, [&](const req::SignInResult& r) { result = r; });
    g.until([&] { return result.has_value(); });
    return result.value_or(req::SignInResult{});
  }

  // Request 1 and handler 1, as the login screen runs them after a sign-in.
  rep::ProfileOutcome download(GameSide& g, const req::SignInResult& s, Screen& screen) {
    std::optional<rep::ProfileOutcome> outcome;
    auto steps = screen.profile();
    // Replaces the recording step with the real upload, so a download that finds nothing creates
    // the profile on the server. The Screen then records "start game" and "hide login" but not
    // "new profile".
    steps.sendNewProfile = [&] { req::setData(g.wc(), s.name, s.id); };
    req::getData(g.wc(), s.id, [&](const std::string& body) {
      outcome = rep::WcRespCallback(g.ctx(), body, s.name, s.id, steps);
    });
    g.until([&] { return outcome.has_value(); });
    // A request that was never answered is reported like an unreadable reply.
    return outcome.value_or(rep::ProfileOutcome::Unreadable);
  }

  // Lets the fire-and-forget POSTs reach the server.
  void settle(GameSide& g) {
    // These uploads have no callback to wait for, so the number of open requests is watched
    // instead.
    g.until([&] { return g.ctx().web().inFlight() == 0; });
  }

  // Must stay declared before server_: members are initialised in declaration order, and the
  // server's arguments use this directory's path. Destruction runs the other way, so server_ goes
  // first.
  servertest::TempDir db_;
  servertest::ServerProcess server_;
};

TEST_F(GameAndServer, SignInNewProfileUploadAndTheProfileOnASecondMachine) {
  auto first = machine();
  const auto s = signIn(*first, "Rowan", "long enough");
  ASSERT_TRUE(s.ok) << s.error;
  EXPECT_FALSE(pk::get(first->prefs(), pk::AccessToken).empty());

  Screen screen;
  EXPECT_EQ(download(*first, s, screen), rep::ProfileOutcome::Created);
  // The upload has to be finished before the second download, or the server could still answer
  // that it knows no such player.
  settle(*first);
  // The stored profile now exists on the server: a second download restores it.
  Screen again;
  EXPECT_EQ(download(*first, s, again), rep::ProfileOutcome::Restored);
  // The 1 is the pLevel that setData sent for the new profile, now read back from the server.
  EXPECT_EQ(pk::get(first->prefs(), pk::pLevel), 1);

  // Play happens; the next scene load uploads everything.
  ek::Prefs& p = first->prefs();
  pk::set(p, pk::PlayerExp, "2600");
  pk::set(p, pk::Wins, 21);
  pk::set(p, pk::PvPMatches, 30);
  pk::set(p, pk::HighestDamageDone, 44);
  pk::set(p, pk::HighestDamageRecieved, 45);
  pk::set(p, pk::SpellCardsUsed, 46);
  pk::set(p, pk::TauntsDropped, 47);
  pk::set(p, pk::LongestMatchTime, 900);
  pk::set(p, pk::ShortestMatchTime, 70);
  pk::set(p, pk::LongestWinStreak, 6);
  pk::set(p, pk::BotMatches, 12);
  // The 4 is passed in rather than read from the store, which still holds the pLevel of 1 from the
  // download. The second machine must therefore end up with 4.
  req::UpdateData(first->wc(), 4);
  settle(*first);

  // Another machine, an empty store: the same name and password bring the profile back.
  auto second = machine();
  // The lower-case spelling must reach the same account, while the profile keeps the name "Rowan"
  // as first entered.
  const auto s2 = signIn(*second, "rowan", "long enough");
  ASSERT_TRUE(s2.ok) << s2.error;
  EXPECT_EQ(s2.id, s.id);
  Screen third;
  ASSERT_EQ(download(*second, s2, third), rep::ProfileOutcome::Restored);
  ek::Prefs& q = second->prefs();
  EXPECT_EQ(pk::get(q, pk::playername), "Rowan");
  EXPECT_EQ(pk::get(q, pk::fbid), s.id);
  // Compares against the first machine's store, so the numbers are written only once. The
  // experience points are text and the pLevel was only an argument, so both are checked on their
  // own below.
  for (const auto* key : {&pk::Wins, &pk::PvPMatches, &pk::HighestDamageDone,
                          &pk::HighestDamageRecieved, &pk::SpellCardsUsed, &pk::TauntsDropped,
                          &pk::LongestMatchTime, &pk::ShortestMatchTime, &pk::LongestWinStreak,
                          &pk::BotMatches})
    EXPECT_EQ(pk::get(q, *key), pk::get(p, *key)) << key->name;
  EXPECT_EQ(pk::get(q, pk::PlayerExp), "2600");
  EXPECT_EQ(pk::get(q, pk::pLevel), 4);
  EXPECT_TRUE(second->logged("Updating from the sql server : 2600"));
}

TEST_F(GameAndServer, WrongPasswordAndForeignUploadsAreRefused) {
  auto g = machine();
  const auto owner = signIn(*g, "Owner", "long enough");
  ASSERT_TRUE(owner.ok);
  Screen screen;
  // Puts the owner's profile on the server first, so there is something that the refused upload
  // could have changed.
  download(*g, owner, screen);
  settle(*g);

  auto intruder = machine();
  const auto wrong = signIn(*intruder, "Owner", "not the password");
  EXPECT_FALSE(wrong.ok);
  EXPECT_EQ(wrong.error, "wrong name or password");
  EXPECT_TRUE(pk::get(intruder->prefs(), pk::AccessToken).empty());
  // Signed in as someone else, the intruder's upload under the owner's identifier is refused.
  ASSERT_TRUE(signIn(*intruder, "Intruder", "long enough").ok);
  // UpdateData takes name, identifier and wins from the store. Setting them here sends the owner's
  // identifier together with the other account's session.
  pk::set(intruder->prefs(), pk::playername, "Owned");
  pk::set(intruder->prefs(), pk::fbid, owner.id);
  pk::set(intruder->prefs(), pk::Wins, 999);
  req::UpdateData(intruder->wc(), 9);
  settle(*intruder);

  Screen check;
  // Reads the profile back through the owner's machine, so the check is on what the server holds.
  // The wins are still the 0 of the new profile, not 999.
  ASSERT_EQ(download(*g, owner, check), rep::ProfileOutcome::Restored);
  EXPECT_EQ(pk::get(g->prefs(), pk::playername), "Owner");
  EXPECT_EQ(pk::get(g->prefs(), pk::Wins), 0);
  // Shows that the upload arrived and was turned down; without this the test would also pass if it
  // had never been sent.
  EXPECT_NE(server_.log().find("write_refused"), std::string::npos);
}

TEST_F(GameAndServer, RandomOpponentAndLeaderboardFromTheServer) {
  auto g = machine();
  std::vector<req::SignInResult> players;
  for (const char* name : {"Ash", "Birch", "Cedar"}) {
    players.push_back(signIn(*g, name, "long enough"));
    Screen s;
    // The first download finds no profile, so it uploads a new one and stores the player's name
    // and identifier. Three rounds of this leave three players on the server.
    download(*g, players.back(), s);
    settle(*g);
  }
  // The store's player is the last one signed in.
  int repeats = 0;
  std::vector<std::string> opponents;
  // The opponent is drawn at random, so one draw says little. If the server could pick the player
  // himself, three equal chances would hide it in ten draws only about 1.7 % of the time, (2/3) to
  // the power of 10.
  for (int i = 0; i < 10; ++i) {
    bool done = false;
    req::RandomPlayerid(g->wc(), pk::get(g->prefs(), pk::fbid), [&](const std::string& body) {
      rep::WcRespRanCallback(g->ctx(), body, repeats,
                             {[] {}, [&](const std::string&, const std::string& them) {
                                opponents.push_back(them);
                              }});
      done = true;
    });
    g->until([&] { return done; });
  }
  // An unreadable reply does not run the pictures step, so ten entries also mean ten readable
  // replies.
  ASSERT_EQ(opponents.size(), 10u);
  for (const auto& o : opponents) EXPECT_NE(o, players.back().id);

  // The outer optional tells whether the callback has run, the inner one whether the reply could
  // be read.
  std::optional<std::optional<std::vector<rep::LeaderboardRow>>> rows;
  req::getLeaderbaord(g->wc(), [&](const std::string& body) {
    rows = rep::LeaderbaordsResu(g->ctx(), body);
  });
  g->until([&] { return rows.has_value(); });
  ASSERT_TRUE(rows && *rows);
  ASSERT_EQ((*rows)->size(), 3u);
  // All three players have no wins, so only the end of the row is checked and not who comes first.
  EXPECT_THAT((**rows)[0].label, ::testing::EndsWith(", Wins: 0"));
}

TEST(ProfileHosts, CommandLineThenStoredPreferenceThenTheLocalServer) {
  struct Case {
    const char* why;
    // An empty text means that the flag or the stored preference is not given.
    std::string flagProfile, flagPicture, storedProfile, storedPicture;
    std::string profile, picture;
  };
  const std::string local = "http://127.0.0.1:8095";
  // The picture host is looked for in its own flag, then in its own stored preference, and last
  // falls back on the profile host already chosen. In "flag and stored picture" the profiles go to
  // p.flag and the pictures still to pic.stored.
  const std::vector<Case> cases = {
      {"nothing set", "", "", "", "", local, local},
      {"stored", "", "", "http://p.stored", "", "http://p.stored", "http://p.stored"},
      {"stored apart", "", "", "http://p.stored", "http://pic.stored", "http://p.stored",
       "http://pic.stored"},
      {"flag wins", "http://p.flag", "", "http://p.stored", "", "http://p.flag", "http://p.flag"},
      {"flag and stored picture", "http://p.flag", "", "", "http://pic.stored", "http://p.flag",
       "http://pic.stored"},
      {"both flags", "http://p.flag", "http://pic.flag", "http://p.stored", "http://pic.stored",
       "http://p.flag", "http://pic.flag"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ek::MemoryPrefs prefs;
    // Empty values are not written, so the key is absent, as it is in a new store.
    if (!c.storedProfile.empty()) pk::set(prefs, pk::ProfileHost, c.storedProfile);
    if (!c.storedPicture.empty()) pk::set(prefs, pk::PictureHost, c.storedPicture);
    Options o;
    o.profileHost = c.flagProfile;
    o.pictureHost = c.flagPicture;
    const ek::ClientSettings s = settingsFrom(o, prefs);
    EXPECT_EQ(s.profileHost, c.profile);
    EXPECT_EQ(s.pictureHost, c.picture);
  }
}
