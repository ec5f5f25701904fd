// The local profile: the version reset, the experience display and reward, the player panel
// with its picture, the statistics screen, the account panel and the store wipe, each on a
// small scene of labels, sprites and texture views.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "engine/client.hpp"
#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "engine/web.hpp"
#include "profile/PlayerExpManager.hpp"
#include "profile/PlayerStats.hpp"
#include "profile/StatsMan.hpp"
#include "profile/StatsManager.hpp"
#include "profile/TempScr.hpp"
#include "profile/prefsKeys.hpp"

using namespace emberkin;
namespace pk = emberkin::prefkeys;

namespace {

using Stored = std::vector<std::pair<std::string, std::variant<std::string, int32_t>>>;

// A client on memory prefs holding `stored` before the scene is built, and the fake web.
struct Fixture {
  // Borrowed from the client, which owns the service; valid as long as the fixture lives.
  ek::FakeWebService* web = nullptr;
  std::unique_ptr<ek::Client> client;

  // The store is filled before the client exists, because load() runs the components' creation
  // steps and those already read it. Start steps have not run when the constructor returns; they
  // wait for the first frame.
  Fixture(const Stored& stored, std::function<void(ek::Scene&)> build) {
    ek::ClientServices services;
    services.prefs = std::make_unique<ek::MemoryPrefs>();
    for (const auto& [key, value] : stored) {
      // The type held by the variant decides whether a key is stored as text or as an integer.
      // That difference matters: a marker stored as an integer reads as empty text.
      if (auto* text = std::get_if<std::string>(&value))
        services.prefs->setString(key, *text);
      else
        services.prefs->setInt(key, std::get<int32_t>(value));
    }
    auto fake = std::make_unique<ek::FakeWebService>();
    fake->setLog([](const std::string&) {});
    // Taken before the service is moved into the client's services.
    web = fake.get();
    services.web = std::move(fake);
    client = std::make_unique<ek::Client>(std::make_unique<ek::ClientContext>(std::move(services)),
                                          std::move(build));
    client->load();
  }
  ek::ClientContext& ctx() { return client->ctx(); }
  ek::Prefs& prefs() { return ctx().prefs(); }
  // Finds inactive objects too, since the panels start hidden. An unknown name throws with that
  // name in the message, so a typing error in a test is easy to place.
  ek::GameObject& obj(const std::string& name) {
    auto* o = client->scene().findIncludingInactive(name);
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
  }
  std::string text(const std::string& name) { return obj(name).label->text; }
  void frame() { client->frame(1.0 / 60); }
  // Looks for a part of a line, so a test need not repeat the whole message.
  bool logged(const std::string& part) {
    for (const auto& l : ctx().log.all())
      if (l.text.find(part) != std::string::npos) return true;
    return false;
  }
};

// The default "?" lets a test tell a label that was never written from one that was set to empty
// text or to 0.
ek::GameObject& labelObject(ek::Scene& s, const std::string& name, ek::GameObject* parent,
                            const std::string& text = "?") {
  auto& o = s.create(name, parent);
  o.label.emplace();
  o.label->text = text;
  return o;
}

ek::GameObject& textureObject(ek::Scene& s, const std::string& name, ek::GameObject* parent) {
  auto& o = s.create(name, parent);
  o.texture.emplace();
  // Known old contents make three outcomes distinguishable: a picture left alone, one replaced and
  // one emptied by a failed download.
  o.texture->textureName = "old";
  o.texture->bytes = "old bytes";
  return o;
}

// The experience display: "LevelLabel", "NextLevelLabel" and the bar "ExpBar".
PlayerExpManager& addExpDisplay(ek::Scene& s) {
  auto& mm = s.create("MatchManager");
  auto& level = labelObject(s, "LevelLabel", &mm);
  auto& next = labelObject(s, "NextLevelLabel", &mm);
  auto& bar = s.create("ExpBar", &mm);
  bar.sprite.emplace();
  // None of the tests expects a fill of 0.75, so a bar that was not redrawn is noticed.
  bar.sprite->fill = 0.75f;
  auto& e = mm.add<PlayerExpManager>();
  // The references are set right after the component is added, before its start step draws through
  // them in the first frame.
  e.refToPlayerExp = level.ref();
  e.refToNextLevelExp = next.ref();
  e.refToExpSprite = bar.ref();
  return e;
}

// The marker that the version reset looks for. A store without it is wiped when the experience
// display is created, so a test with stored values has to include it.
const Stored kMarked = {{"1.6vReset", std::string("false")}};

// Puts the marker in front of the given entries. The argument is a copy, so the caller's list
// stays as it was.
Stored marked(Stored more) {
  more.insert(more.begin(), kMarked.begin(), kMarked.end());
  return more;
}

}  // namespace

// --- stored keys -------------------------------------------------------------------------

TEST(PrefsKeys, EveryKeyIsDistinctAndSpelledAsPlayersStoresHoldIt) {
  // A set drops duplicates, so its size equals the sum of both lists only if no name occurs twice,
  // not even once as text and once as an integer.
  std::set<std::string> names;
  for (const auto& k : pk::allTextKeys) names.insert(k.name);
  for (const auto& k : pk::allIntKeys) names.insert(k.name);
  EXPECT_EQ(names.size(), pk::allTextKeys.size() + pk::allIntKeys.size());
  // Adding or removing a key fails here until the number is changed on purpose.
  EXPECT_EQ(names.size(), 30u);  // with the session and the two server hosts
  // These names are how the values are found in players' stores, odd spellings included.
  // Correcting "Recieved" would leave the old value behind under a key that is no longer read.
  for (const char* exact :
       {"HighestDamageRecieved", "1.6vReset", "PvPMatches", "fbid", "playername", "LoginMode",
        "PlayerExp", "Sfxsound", "Bgsound", "RnOpponentLevel", "RelayAddress"})
    EXPECT_EQ(names.count(exact), 1u) << exact;
}

// --- version reset -----------------------------------------------------------------------

TEST(VersionReset, WipesAStoreWithoutTheMarkerOnceAndKeepsAMarkedOne) {
  struct Case {
    const char* what;
    Stored before;
    // The whole store after the reset, each entry as name, kind, text and number. The one of the
    // last two that does not fit the kind is empty or 0.
    std::vector<ek::PrefEntry> after;
  } cases[] = {
      {"a fresh install", {}, {{"1.6vReset", ek::PrefKind::Text, "false", 0}}},
      {"a store from an earlier version",
       {{"PlayerExp", std::string("5000")}, {"Wins", 3}, {"MyDeck", std::string("deck")}},
       {{"1.6vReset", ek::PrefKind::Text, "false", 0}}},
      {"a marker left as an integer reads as empty text",
       {{"1.6vReset", 1}, {"Wins", 3}},
       {{"1.6vReset", ek::PrefKind::Text, "false", 0}}},
      {"a marked store",
       {{"1.6vReset", std::string("false")}, {"PlayerExp", std::string("5000")}, {"Wins", 3}},
       {{"1.6vReset", ek::PrefKind::Text, "false", 0},
        {"PlayerExp", ek::PrefKind::Text, "5000", 0},
        {"Wins", ek::PrefKind::Int, "", 3}}},
      {"any marker text counts",
       {{"1.6vReset", std::string("true")}, {"Wins", 3}},
       {{"1.6vReset", ek::PrefKind::Text, "true", 0}, {"Wins", ek::PrefKind::Int, "", 3}}},
  };
  for (const auto& c : cases) {
    Fixture f(c.before, [](ek::Scene& s) { addExpDisplay(s); });
    // The creation step has run; the start step (next frame) has not.
    EXPECT_EQ(f.prefs().entries(), c.after) << c.what;
  }
}

TEST(VersionReset, AFirstStartOnAnEmptyStoreEndsWithTheMarkerAndZeroPoints) {
  Fixture f({}, [](ek::Scene& s) { addExpDisplay(s); });
  f.frame();
  // Two steps produce this store: the creation step writes the marker, then the start step in the
  // first frame writes "0" for the missing points.
  EXPECT_EQ(f.prefs().entries(),
            (std::vector<ek::PrefEntry>{{"1.6vReset", ek::PrefKind::Text, "false", 0},
                                        {"PlayerExp", ek::PrefKind::Text, "0", 0}}));
  EXPECT_EQ(f.text("LevelLabel"), "1");
  EXPECT_EQ(f.obj("ExpBar").sprite->fill, 0.f);
  EXPECT_EQ(PlayerExpManager::playerLevel(f.ctx()), 1);
}

// --- experience display ------------------------------------------------------------------

TEST(ExperienceDisplay, StartShowsTheLevelRuleForTheStoredPoints) {
  // The level label is read by the match and the random deck: it never shows thousands.
  struct Case {
    std::string stored;
    // The shown level and the points still missing for the next. Level 2 runs from 300 to 1000, so
    // 500 points leave 500 to go and fill the bar to (500 - 300) / 700. From 10400 on, each level
    // is 4000 points wide, so 2147483647 gives 7 + 536868 = 536875.
    std::string level, next;
    float fill;
    // Only an empty value is replaced, by "0". Negative and unreadable texts are shown as level 1
    // but stay in the store unchanged.
    std::string storedAfter;
  } cases[] = {
      {"", "1", "300", 0.f, "0"},
      {"0", "1", "300", 0.f, "0"},
      {"500", "2", "500", 200.f / 700.f, "500"},
      {"999", "2", "1", 699.f / 700.f, "999"},
      {"2500", "4", "900", 500.f / 1400.f, "2500"},
      {"10400", "7", "4000", 0.f, "10400"},
      {"14400", "8", "4000", 0.f, "14400"},
      {"2147483647", std::to_string(7 + (2147483647 - 10400) / 4000),
       std::to_string(4000 - (2147483647 - 10400) % 4000),
       static_cast<float>((2147483647 - 10400) % 4000) / 4000.f, "2147483647"},
      {"-500", "1", "300", 0.f, "-500"},  // the bar cannot show less than empty
      {"lots", "1", "300", 0.f, "lots"},  // unreadable: shown as 0, kept in the store
  };
  for (const auto& c : cases) {
    Fixture f(marked({{"PlayerExp", c.stored}}), [](ek::Scene& s) { addExpDisplay(s); });
    // Starts from a wrong level and wrong rewards, so the checks below prove that the start step
    // sets them itself: the level from the points, the rewards to 500 and 200.
    PlayerExpManager::playerLevel(f.ctx()) = 42;
    auto& e = *f.obj("MatchManager").get<PlayerExpManager>();
    e.winExp = 1;
    e.loseExp = 1;
    f.frame();
    EXPECT_EQ(f.text("LevelLabel"), c.level) << "'" << c.stored << "'";
    EXPECT_EQ(f.text("NextLevelLabel"), c.next) << "'" << c.stored << "'";
    EXPECT_FLOAT_EQ(f.obj("ExpBar").sprite->fill, c.fill) << "'" << c.stored << "'";
    EXPECT_EQ(f.prefs().getString("PlayerExp"), c.storedAfter) << "'" << c.stored << "'";
    EXPECT_EQ(std::to_string(PlayerExpManager::playerLevel(f.ctx())), c.level)
        << "'" << c.stored << "'";
    EXPECT_EQ(e.winExp, 500);
    EXPECT_EQ(e.loseExp, 200);
  }
}

TEST(ExperienceDisplay, ShowPlayExpDrawsTheLevelRuleAndLeavesTheNextLevelLabel) {
  Fixture f(marked({{"PlayerExp", std::string("0")}}), [](ek::Scene& s) { addExpDisplay(s); });
  f.frame();
  auto& e = *f.obj("MatchManager").get<PlayerExpManager>();
  struct Case {
    // The points lie on both sides of the level limits. 299 is the last of level 1 and nearly
    // fills the bar, 300 opens level 2 with an empty one. Level 6 begins at 6400, so 10399 gives
    // 3999 / 4000.
    int32_t points;
    std::string level;
    float fill;
  } cases[] = {{299, "1", 299.f / 300.f}, {300, "2", 0.f},   {10399, "6", 3999.f / 4000.f},
               {10400, "7", 0.f},         {14400, "8", 0.f}, {-20, "1", 0.f}};
  for (const auto& c : cases) {
    e.ShowPlayExp(c.points);
    EXPECT_EQ(f.text("LevelLabel"), c.level) << c.points;
    EXPECT_EQ(f.obj("ExpBar").sprite->fill, c.fill) << c.points;
    EXPECT_EQ(PlayerExpManager::playerLevel(f.ctx()), std::stoi(c.level)) << c.points;
    // The 300 dates from the first frame, which drew the label for 0 points.
    EXPECT_EQ(f.text("NextLevelLabel"), "300") << "written only by the start step";
  }
}

TEST(ExperienceDisplay, IncreaseExpAddsTheRewardForWinOrLoseOnlyAndAlwaysRedraws) {
  struct Case {
    // The result is passed as text and must match "Win" or "Lose" exactly; anything else adds
    // nothing but still draws. 1000 points and a win give 1500, halfway through level 3, which
    // runs from 1000 to 2000. Adding 500 to 2147483600 would pass the largest 32-bit integer, so
    // the sum stops at 2147483647.
    std::string stored, wol, storedAfter, level;
    float fill;
  } cases[] = {
      {"1000", "Win", "1500", "3", 0.5f},
      {"1000", "Lose", "1200", "3", 0.2f},
      {"1000", "win", "1000", "3", 0.f},  // compared case-sensitively
      {"1000", "lose", "1000", "3", 0.f},
      {"1000", "WIN", "1000", "3", 0.f},
      {"1000", "Win ", "1000", "3", 0.f},
      {"1000", "", "1000", "3", 0.f},
      {"9900", "Win", "10400", "7", 0.f},
      {"10200", "Lose", "10400", "7", 0.f},
      {"0", "Win", "500", "2", 200.f / 700.f},
      {"2147483600", "Win", "2147483647", std::to_string(7 + (2147483647 - 10400) / 4000),
       static_cast<float>((2147483647 - 10400) % 4000) / 4000.f},  // never wraps round
  };
  for (const auto& c : cases) {
    Fixture f(marked({{"PlayerExp", c.stored}}), [](ek::Scene& s) { addExpDisplay(s); });
    // The frame comes first because the start step sets the rewards to 500 and 200.
    f.frame();
    f.obj("MatchManager").get<PlayerExpManager>()->IncreaseExp(c.wol);
    EXPECT_EQ(f.prefs().getString("PlayerExp"), c.storedAfter) << c.stored << " " << c.wol;
    EXPECT_EQ(f.text("LevelLabel"), c.level) << c.stored << " " << c.wol;
    EXPECT_FLOAT_EQ(f.obj("ExpBar").sprite->fill, c.fill) << c.stored << " " << c.wol;
    EXPECT_EQ(std::to_string(PlayerExpManager::playerLevel(f.ctx())), c.level);
  }
}

TEST(ExperienceDisplay, IncreaseExpLeavesAnUnreadableStoredValueAloneAndSaysSo) {
  // The text begins with digits, so a lenient reading would take it as 12 and store 512 after the
  // win.
  Fixture f(marked({{"PlayerExp", std::string("12abc")}}), [](ek::Scene& s) { addExpDisplay(s); });
  f.frame();
  f.obj("MatchManager").get<PlayerExpManager>()->IncreaseExp("Win");
  EXPECT_EQ(f.prefs().getString("PlayerExp"), "12abc") << "nothing stored is lost";
  EXPECT_TRUE(f.logged("12abc"));
}

TEST(ExperienceDisplay, AMissingLevelLabelIsLoggedAndTheRewardIsStillStored) {
  Fixture f(marked({{"PlayerExp", std::string("1000")}}), [](ek::Scene& s) { addExpDisplay(s); });
  // The label is destroyed and flushed out of the scene before the first frame, so the start step
  // already finds it missing.
  f.obj("LevelLabel").destroy();
  f.client->scene().flush();
  f.frame();  // the start step meets the missing label: logged, not thrown out of the frame
  EXPECT_GT(f.ctx().log.errorCount(), 0u);
  auto& e = *f.obj("MatchManager").get<PlayerExpManager>();
  // The rewards are set even though the start step failed on the label, so IncreaseExp below still
  // has its 500 to add.
  EXPECT_EQ(e.winExp, 500);
  EXPECT_THROW(e.IncreaseExp("Win"), ek::MissingObject);  // the caller's guard logs it
  // The sum 1000 + 500 was stored before the drawing threw. In the reverse order the player would
  // lose the reward to a missing label.
  EXPECT_EQ(f.prefs().getString("PlayerExp"), "1500");
}

TEST(ExperienceDisplay, PlayerLevelBelongsToOneClientAndSurvivesItsReloads) {
  Fixture a(marked({{"PlayerExp", std::string("")}}), [](ek::Scene& s) { addExpDisplay(s); });
  Fixture b(marked({{"PlayerExp", std::string("0")}}), [](ek::Scene& s) { addExpDisplay(s); });
  a.frame();
  b.frame();
  // Draws level 8 on the first client only, as 14400 is 10400 plus one level of 4000. It does not
  // store the points, so "PlayerExp" keeps its "0" for the reload below.
  a.obj("MatchManager").get<PlayerExpManager>()->ShowPlayExp(14400);
  EXPECT_EQ(PlayerExpManager::playerLevel(a.ctx()), 8);
  EXPECT_EQ(PlayerExpManager::playerLevel(b.ctx()), 1);
  // The scene is built again but the client's context stays, and the level is kept there.
  a.client->load();
  EXPECT_EQ(PlayerExpManager::playerLevel(a.ctx()), 8) << "kept across the reload";
  a.frame();  // "PlayerExp" is "0" now: the start step draws level 1 again
  EXPECT_EQ(PlayerExpManager::playerLevel(a.ctx()), 1);
}

// --- player panel ------------------------------------------------------------------------

namespace {

// The panel "PlayerPanel" (inactive until shown) with "Name", "Score", "WinsLabel" and
// "RefPic" inside it; the picture "VsPic" and the level label "LevelLabel" live elsewhere.
void buildPanel(ek::Scene& s, const std::string& levelText) {
  labelObject(s, "LevelLabel", nullptr, levelText);
  auto& vs = textureObject(s, "VsPic", nullptr);
  auto& panel = s.create("PlayerPanel");
  // Hidden from the beginning, so the start step does not run until a test shows the panel and
  // runs a frame. A test can therefore still change settings such as the picture host after
  // loading.
  panel.setActive(false);
  auto& ps = panel.add<PlayerStats>();
  ps.playerName = labelObject(s, "Name", &panel).ref();
  ps.score = labelObject(s, "Score", &panel).ref();
  ps.wins = labelObject(s, "WinsLabel", &panel).ref();
  ps.refPic = textureObject(s, "RefPic", &panel).ref();
  ps.vsprofilePic = vs.ref();
  // The panel reads the level from the text of this label and not from the store, which is why the
  // tests choose its text.
  ps.playerlevel = s.findIncludingInactive("LevelLabel")->ref();
  ps.guestPic = {"GuestPic", "guest bytes"};
}

PlayerStats& panelOf(Fixture& f) { return *f.obj("PlayerPanel").get<PlayerStats>(); }

}  // namespace

TEST(PlayerPanel, AGuestSeesTheGuestPictureAndNoDownloadStarts) {
  Fixture f(marked({{"LoginMode", std::string("Guest")},
                    {"playername", std::string("Ghost 4821")},
                    {"fbid", std::string("0")},
                    {"Wins", 4}}),
            [](ek::Scene& s) { buildPanel(s, "3"); });
  f.obj("PlayerPanel").setActive(true);
  f.frame();  // the start step
  EXPECT_EQ(f.text("Name"), "Ghost 4821");
  EXPECT_EQ(f.text("Score"), "Level : 3");
  EXPECT_EQ(f.text("WinsLabel"), "Wins : 4");
  EXPECT_EQ(f.obj("RefPic").texture->textureName, "GuestPic");
  EXPECT_EQ(f.obj("RefPic").texture->bytes, "guest bytes");
  EXPECT_TRUE(f.web->requests().empty());
  // No sequence is left running, as there is no download to wait for.
  EXPECT_EQ(panelOf(f).runningSequences(), 0u);
  // The guest picture goes to "RefPic" only; "VsPic" is where a downloaded picture is shown.
  EXPECT_EQ(f.obj("VsPic").texture->bytes, "old bytes");
}

TEST(PlayerPanel, ASocialPlayersPictureIsDownloadedAndShown) {
  Fixture f(marked({{"LoginMode", std::string("FB")},
                    {"playername", std::string("Ann")},
                    {"fbid", std::string("10 22/7")},
                    {"Wins", 9}}),
            [](ek::Scene& s) { buildPanel(s, "6"); });
  f.ctx().settings.pictureHost = "https://pictures.example";
  f.obj("PlayerPanel").setActive(true);
  f.frame();
  EXPECT_EQ(f.text("Score"), "Level : 6");
  ASSERT_EQ(f.web->requests().size(), 1u);
  const auto& r = f.web->requests()[0];
  EXPECT_EQ(r.method, ek::WebMethod::GetBytes);
  // The space becomes %20 and the slash %2F, so an identifier with a slash in it stays one part of
  // the path.
  EXPECT_EQ(r.url, "https://pictures.example/10%2022%2F7/picture?width=80&height=80");
  EXPECT_TRUE(r.headers.empty()) << "pictures carry no profile headers";

  // Half a second passes without a reply, to show that the sequence waits for the answer and not
  // for a fixed time.
  f.client->advance(0.5);
  EXPECT_EQ(f.obj("VsPic").texture->bytes, "old bytes") << "nothing until the reply";
  f.web->reply(0, "\x89PNG picture");
  // The waiting sequence takes up the reply in the frame after it arrives.
  f.frame();
  EXPECT_EQ(f.obj("VsPic").texture->bytes, "\x89PNG picture");
  EXPECT_EQ(panelOf(f).profilePic.bytes, "\x89PNG picture");
  // The reverse of the guest's case: the download fills "VsPic" and the panel's profilePic, and
  // "RefPic" is left alone.
  EXPECT_EQ(f.obj("RefPic").texture->bytes, "old bytes");
  EXPECT_EQ(panelOf(f).runningSequences(), 0u);
}

TEST(PlayerPanel, AFailedDownloadStillEndsAndShowsWhatItGot) {
  Fixture f(marked({{"LoginMode", std::string("FB")}, {"fbid", std::string("77")}}),
            [](ek::Scene& s) { buildPanel(s, "2"); });
  f.obj("PlayerPanel").setActive(true);
  f.frame();
  ASSERT_EQ(f.web->requests().size(), 1u);
  f.web->fail(0);
  f.frame();
  // The failed request has no bytes, and that empty result replaces the old picture instead of
  // leaving it in place.
  EXPECT_EQ(f.obj("VsPic").texture->bytes, "");
  // A failure must end the waiting as well, or the sequence would run on for as long as the panel
  // exists.
  EXPECT_EQ(panelOf(f).runningSequences(), 0u);
}

TEST(PlayerPanel, NobodyLoggedInStartsNoDownload) {
  // Nothing but the marker is stored: no login mode, no identifier and no wins. This is neither a
  // guest nor a social player, so both pictures' branches are passed over.
  Fixture f(kMarked, [](ek::Scene& s) { buildPanel(s, "1"); });
  f.obj("PlayerPanel").setActive(true);
  f.frame();
  EXPECT_EQ(f.text("Score"), "Level : 1");
  EXPECT_EQ(f.text("WinsLabel"), "Wins : 0");
  EXPECT_TRUE(f.web->requests().empty()) << "no identifier, no picture";
  EXPECT_EQ(f.obj("RefPic").texture->bytes, "old bytes") << "not a guest either";
}

TEST(PlayerPanel, ShowMyStatsShowsAHiddenPanelWithTheValuesGiven) {
  Fixture f(marked({{"Wins", 12}}), [](ek::Scene& s) { buildPanel(s, "1"); });
  // Called on a hidden panel before any frame has run, so the method must show the panel and fill
  // it by itself. Name, identifier, level and login mode come from the call, and only the wins
  // from the store; the level label says 1 and the panel still shows 4.
  panelOf(f).showMyStats("Bo", "555", 4, "FB");
  EXPECT_TRUE(f.obj("PlayerPanel").activeInHierarchy());
  EXPECT_EQ(f.text("Name"), "Bo");
  EXPECT_EQ(f.text("Score"), "Level : 4");
  EXPECT_EQ(f.text("WinsLabel"), "Wins : 12");
  // The request is already there without a frame in between, so the call itself starts the
  // download.
  ASSERT_EQ(f.web->requests().size(), 1u);
  EXPECT_NE(f.web->requests()[0].url.find("/555/picture"), std::string::npos);
}

TEST(PlayerPanel, ALevelLabelThatIsNotANumberShowsLevelZeroAndIsLogged) {
  Fixture f(marked({{"LoginMode", std::string("Guest")}}),
            [](ek::Scene& s) { buildPanel(s, "?"); });
  f.obj("PlayerPanel").setActive(true);
  f.frame();
  // A text that cannot be read as a number counts as 0 and does not stop the rest of the panel
  // from being filled.
  EXPECT_EQ(f.text("Score"), "Level : 0");
  EXPECT_TRUE(f.logged("not a number"));
}

TEST(PlayerPanel, AGonePanelsDownloadNeverLandsAnywhere) {
  Fixture f(marked({{"LoginMode", std::string("FB")}, {"fbid", std::string("77")}}),
            [](ek::Scene& s) { buildPanel(s, "2"); });
  f.obj("PlayerPanel").setActive(true);
  f.frame();
  ASSERT_EQ(f.web->requests().size(), 1u);
  // The panel goes while its request is still open. The frame after it completes the removal, so
  // the reply below finds nobody waiting for it.
  f.obj("PlayerPanel").destroy();
  f.frame();
  f.web->reply(0, "late picture");
  f.client->advance(0.5);
  EXPECT_EQ(f.obj("VsPic").texture->bytes, "old bytes");
  // The request itself is still brought to an end and does not stay open.
  EXPECT_EQ(f.web->inFlight(), 0u);
}

// --- statistics screen -------------------------------------------------------------------

namespace {

// The names are paired by position with the field table in buildStatsScreen, and the expected
// texts of the records test use the same order. A change here has to be made in all three places.
const char* const kStatLabels[] = {"stat1",    "stat2", "stat3", "stat4", "stat5",
                                   "stat6",    "stat7", "stat8", "stat9", "totalNumberOfMatches",
                                   "totalWins"};

// "StatsScreen" (inactive until opened) with one label per statistic, named after its field,
// and the level label "LevelLabel" outside it.
void buildStatsScreen(ek::Scene& s, const std::string& levelText) {
  auto& level = labelObject(s, "LevelLabel", nullptr, levelText);
  auto& screen = s.create("StatsScreen");
  // Kept closed so that the start step reads the store when the screen is first opened, not when
  // the scene loads.
  screen.setActive(false);
  auto& sm = screen.add<StatsManager>();
  // Must have as many entries as kStatLabels and in the same order: the loop below runs over the
  // labels and uses the same index here.
  ek::Ref<ek::GameObject>* fields[] = {
      &sm.stat1,    &sm.stat2, &sm.stat3, &sm.stat4, &sm.stat5,
      &sm.stat6,    &sm.stat7, &sm.stat8, &sm.stat9, &sm.totalNumberOfMatches,
      &sm.totalWins};
  for (size_t i = 0; i < std::size(kStatLabels); ++i)
    *fields[i] = labelObject(s, kStatLabels[i], &screen).ref();
  sm.playerLevel = level.ref();
}

}  // namespace

TEST(StatisticsScreen, UnlockedCardsFollowTheLevelLabel) {
  struct Case {
    // Levels 1 to 4 unlock 14, 18, 27 and 31 of the 35 cards. From level 5 on all are unlocked,
    // and 0, a negative level and an empty label give the full number too.
    std::string level, shown;
  } cases[] = {{"0", "35/35"}, {"1", "14/35"}, {"2", "18/35"},  {"3", "27/35"}, {"4", "31/35"},
               {"5", "35/35"}, {"7", "35/35"}, {"-3", "35/35"}, {"", "35/35"}};
  for (const auto& c : cases) {
    Fixture f(kMarked, [&](ek::Scene& s) { buildStatsScreen(s, c.level); });
    f.obj("StatsScreen").setActive(true);
    f.frame();
    EXPECT_EQ(f.text("stat1"), c.shown) << "level label '" << c.level << "'";
  }
}

TEST(StatisticsScreen, ShowsEveryRecordAsItStoodWhenFirstOpened) {
  Fixture f(kMarked, [](ek::Scene& s) { buildStatsScreen(s, "2"); });
  f.frame();
  EXPECT_EQ(f.text("stat2"), "?") << "a closed screen shows nothing yet";

  ek::Prefs& p = f.prefs();
  // Written after the scene has loaded but before the screen is opened, so the expected texts
  // prove that the values are read on opening.
  p.setInt("HighestDamageDone", 9);
  p.setInt("HighestDamageRecieved", 8);
  p.setInt("SpellCardsUsed", 31);
  p.setInt("TauntsDropped", 5);
  p.setInt("LongestMatchTime", 612);
  p.setInt("ShortestMatchTime", 95);
  p.setInt("LongestWinStreak", 4);
  p.setInt("BotMatches", 17);
  p.setInt("PvPMatches", 23);
  p.setInt("Wins", 11);
  f.obj("StatsScreen").setActive(true);
  f.frame();

  std::vector<std::string> shown;
  for (const char* name : kStatLabels) shown.push_back(f.text(name));
  // Listed in the order of kStatLabels. The two match times carry an "s" for seconds, so 612 is
  // shown as "612s"; the other records are plain numbers.
  EXPECT_EQ(shown, (std::vector<std::string>{"18/35", "9", "8", "31", "5", "612s", "95s", "4", "17",
                                             "23", "11"}));
  EXPECT_EQ(f.obj("StatsScreen").get<StatsManager>()->cards.size(), 3u);

  // Later changes do not reach the screen until the next scene load.
  p.setInt("Wins", 12);
  // Closing and opening again does not repeat the start step, so the labels keep the 11 wins while
  // the store already holds 12.
  f.obj("StatsScreen").setActive(false);
  f.obj("StatsScreen").setActive(true);
  f.client->advance(0.5);
  EXPECT_EQ(f.text("totalWins"), "11");
}

TEST(StatisticsScreen, AnEmptyStoreShowsZeros) {
  Fixture f(kMarked, [](ek::Scene& s) { buildStatsScreen(s, "1"); });
  f.obj("StatsScreen").setActive(true);
  f.frame();
  // No match played: no length, rather than "0s".
  EXPECT_EQ(f.text("stat6"), "\u2013");
  // Both match times show the en dash U+2013 when 0 is stored, while plain counts such as the
  // number of matches do show "0".
  EXPECT_EQ(f.text("stat7"), "\u2013");
  EXPECT_EQ(f.text("totalNumberOfMatches"), "0");
}

// --- account panel and store wipe ---------------------------------------------------------

TEST(AccountPanel, FollowsTheStoreEveryFrame) {
  Fixture f(
      marked({{"playername", std::string("Ghost 7")}, {"fbid", std::string("0")}, {"level", 1}}),
      [](ek::Scene& s) {
        auto& panel = s.create("AccountPanel");
        // The component gets its three labels and nothing else; the values come from the store.
        auto& sm = panel.add<StatsMan>();
        sm.lname = labelObject(s, "lname", &panel).ref();
        sm.lfbid = labelObject(s, "lfbid", &panel).ref();
        sm.llvl = labelObject(s, "llvl", &panel).ref();
      });
  f.frame();
  EXPECT_EQ(f.text("lname"), "Ghost 7");
  EXPECT_EQ(f.text("lfbid"), "0");
  EXPECT_EQ(f.text("llvl"), "1");
  // Only the store changes here and nothing is called on the panel, so the new texts after the
  // next frame show that it reads the store again each time.
  f.prefs().setString("playername", "Ann");
  f.prefs().setInt("level", 3);
  f.frame();
  EXPECT_EQ(f.text("lname"), "Ann");
  EXPECT_EQ(f.text("llvl"), "3");
}

TEST(TempScr, ResetItAllDeletesEveryKey) {
  Fixture f(
      marked({{"PlayerExp", std::string("5000")}, {"Wins", 3}, {"MyDeck", std::string("deck")}}),
      [](ek::Scene& s) { s.create("Wipe").add<TempScr>(); });
  // The marker goes with everything else, so the store then looks like that of a fresh install.
  // The scene has no experience display that would write the marker back, and the store can be
  // checked for being empty.
  f.obj("Wipe").get<TempScr>()->resetItAll();
  EXPECT_TRUE(f.prefs().entries().empty());
}
