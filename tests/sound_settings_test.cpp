// Sound and settings in the game scene: every operation of the sound manager plays its clip
// once while effects are on and nothing while they are off, the two toggles keep their stored
// values ("Bgsound", "Sfxsound", an empty value counting as "On") and switch the menu and board
// music sources, and the rules' and the match's sound requests reach the sound manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/common/game.hpp"
#include "engine/audio.hpp"
#include "engine/scene.hpp"
#include "match/matchSeams.hpp"
#include "rules/ruleNames.hpp"
#include "rules/ruleSeams.hpp"
#include "rules/spellNames.hpp"
#include "shell/MusicSource.hpp"
#include "shell/SettingsManager.hpp"
#include "shell/SoundManager.hpp"
#include "shell/clipNames.hpp"
#include "shell/soundNames.hpp"

namespace {

using namespace emberkin;
namespace sn = soundnames;
namespace clips = emberkin::clips;

/// A loaded game scene whose stored preferences were set before the load.
using Stored = std::vector<std::pair<std::string, std::string>>;

// Gives each test its own client, so no preference, clip or log line carries over from one test to
// another. The helpers look everything up again through the client on each call, which lets a test
// call client->load() a second time and go on using them.
struct Game {
  std::unique_ptr<ek::Client> client;
  explicit Game(const Stored& prefs = {}) {
    client = makeTestClient(3);
    // A store with values in it has been through its one-time version reset already.
    if (!prefs.empty()) client->ctx().prefs().setString("1.6vReset", "false");
    // The values have to be in the store before load(), because the toggles read them in their
    // creation step, which the scene load runs.
    for (auto& [k, v] : prefs) client->ctx().prefs().setString(k, v);
    client->load();
    client->frame(0);
  }
  ek::Scene& scene() { return client->scene(); }
  ek::ClientContext& ctx() { return client->ctx(); }
  // The cast is to a reference, so a client with any other audio throws std::bad_cast here instead
  // of letting a test read an empty record.
  ek::RecordingAudio& audio() { return dynamic_cast<ek::RecordingAudio&>(ctx().audio()); }
  // Inactive objects must be found too, since the tests ask about music objects that a toggle has
  // just hidden. The name has to exist in the scene: the result is dereferenced without a check.
  ek::GameObject& obj(std::string_view n) { return *scene().findIncludingInactive(std::string(n)); }
  SoundManager& sound() { return *obj(sn::soundManagerObject).get<SoundManager>(); }
  SettingsManager& music() { return *obj(sn::musicToggle).get<SettingsManager>(); }
  SettingsManager& effects() { return *obj(sn::effectsToggle).get<SettingsManager>(); }
  MusicSource& source(std::string_view holder) { return *obj(holder).get<MusicSource>(); }
  std::string pref(const char* key) { return ctx().prefs().getString(key); }
  // Despite its name, turnOffSound gives the switch itself, and true means that effects are on. It
  // returns a reference, through which the EffectsToggle test also sets the switch.
  bool effectsOn() { return SoundManager::turnOffSound(ctx()); }
  bool shown(std::string_view n) { return obj(n).activeSelf(); }
  /// A finger's tap on an object, as on the settings panel.
  void tap(ek::GameObject& o) {
    // Press and release each get a frame of their own, so the scene sees the finger down before it
    // sees it lifted. The second frame handles the release, so callers can check the result as
    // soon as tap returns.
    scene().input().down(o.worldPosition(), 0);
    client->frame(1.0 / 60);
    scene().input().up(o.worldPosition());
    client->frame(1.0 / 60);
  }
};

// Every operation of the sound manager with the clip it plays.
struct Op {
  std::string_view name;
  // Takes no arguments and returns nothing, so one loop can run every row as
  // (g.sound().*op.call)().
  void (SoundManager::*call)();
  std::string_view clip;  // "" = no clip to play
};
// Ties each operation's name, method and clip together, so the effects-on and effects-off tests go
// through the same set. An operation missing here is tested by neither. The background music row
// is the only one without a clip: calling it must leave the clip record empty even with effects
// on.
const std::vector<Op>& operations() {
  static const std::vector<Op> ops = {
      {sn::opButtonTap, &SoundManager::play_ButtonTapSound, clips::kButtonSelect},
      {sn::opDialogAnim, &SoundManager::play_DialogAnimSound, clips::kDialog},
      {sn::opManaCardButton, &SoundManager::play_ManaCardButtonSound, clips::kTabButton},
      {sn::opMatchFound, &SoundManager::play_MatchFound, clips::kMatchFound},
      {sn::opMyTurn, &SoundManager::play_MyTurnSound, clips::kMyTurn},
      {sn::opCardSelect, &SoundManager::play_CardSelectSound, clips::kCardSelect},
      {sn::opCardPlacement, &SoundManager::play_CardPlacementSound, clips::kCardPlacement},
      {sn::opCardAttack, &SoundManager::play_CardAttackSound, clips::kCardAttack},
      {sn::opCardSpellAttack, &SoundManager::play_CardSpellAttackSound, clips::kCardSpellAttack},
      {sn::opCardJoker, &SoundManager::play_CardJokerSound, clips::kCardJoker},
      {sn::opTaunt, &SoundManager::play_tauntSound, clips::kTaunt},
      {sn::opSpellcard1, &SoundManager::play_spellcard1, clips::kSpellcard1},
      {sn::opSpellcard2, &SoundManager::play_spellcard2, clips::kSpellcard2},
      {sn::opSpellcard3, &SoundManager::play_spellcard3, clips::kSpellcard3},
      {sn::opSpellcard4, &SoundManager::play_spellcard4, clips::kSpellcard4},
      {sn::opAddShield, &SoundManager::play_AddShieldSound, clips::kShield},
      {sn::opCardSheep, &SoundManager::play_CardSheepSound, clips::kCardSheep},
      {sn::opOpeningDialog, &SoundManager::play_OpeningDialogSound, clips::kOpenDialog},
      {sn::opBackgroundMusic, &SoundManager::play_BackgroundMusic, ""},
      {sn::opRunningOutOfTime, &SoundManager::play_RunningOutOfTimeSound, clips::kRunningOutOfTime},
      {sn::opSpawnCard, &SoundManager::play_SpawnCardSound, clips::kSpawnCard},
      {sn::opCardPlacementFailed, &SoundManager::play_CardPlacementFailedSound,
       clips::kCardPlacementFailed},
      {sn::opStatChange, &SoundManager::play_StatChangeSound, clips::kStatChange},
      {sn::opGameEnd, &SoundManager::play_gameendSound, clips::kGameEnd},
      {sn::opCardDeath, &SoundManager::play_CardDeathSound, clips::kCardDeath},
      {sn::opTurnEnd, &SoundManager::play_TurnEndSound, clips::kTurnEnd},
      {sn::opCardTargetSpawner, &SoundManager::play_CardTargetSpawnerSound,
       clips::kCardTargetSpawner},
      {sn::opCardTargetSpawnerFailed, &SoundManager::play_CardTargetSpawnerFailedSound,
       clips::kCardTargetSpawnerFailed},
  };
  return ops;
}

// Every clip the game's audio knows, so a clip field naming anything else is caught.
bool knownClip(std::string_view c) {
  for (auto k : clips::kAll)
    if (k == c) return true;
  return false;
}

// Runs each operation twice, once by method and once by name, and compares the whole clip record
// each time. For the card select row the record must be exactly {kCardSelect}, so a second play or
// an extra clip fails as surely as a missing one.
TEST(Sound, EveryOperationPlaysItsClipOnceWhileEffectsAreOn) {
  Game g;
  // Stops the test here if the switch is off, since nearly every row below would then fail for
  // that one reason.
  ASSERT_TRUE(g.effectsOn()) << "a fresh store switches effects on";
  for (const Op& op : operations()) {
    g.audio().clips.clear();
    (g.sound().*op.call)();
    std::vector<std::string> want;
    if (!op.clip.empty()) want.push_back(std::string(op.clip));
    EXPECT_EQ(g.audio().clips, want) << op.name;
    if (!op.clip.empty()) {
      EXPECT_TRUE(knownClip(op.clip)) << op.clip;
    }
    // The same operation asked for by its name, as the rules ask for it.
    g.audio().clips.clear();
    seams::ruleSound(g.scene(), op.name);
    EXPECT_EQ(g.audio().clips, want) << op.name << " by name";
    EXPECT_TRUE(SoundManager::knowsOperation(op.name));
  }
}

TEST(Sound, WithEffectsOffNoOperationPlaysByAnyWay) {
  // "Off" is stored before the load, so it is the toggle's creation step that turns the switch
  // off, not the test.
  Game g(Stored{{"Sfxsound", "Off"}});
  ASSERT_FALSE(g.effectsOn());
  g.audio().clips.clear();
  for (const Op& op : operations()) {
    (g.sound().*op.call)();
    seams::ruleSound(g.scene(), op.name);
  }
  // A third way in, through the interface the match uses. The call is made only if the sound
  // manager implements that interface.
  if (auto* m = dynamic_cast<MatchSoundSeam*>(&g.sound())) m->play_MyTurnSound();
  // front() is safe to call on the record because the message is evaluated only when the
  // expectation fails, that is, when there is at least one clip.
  EXPECT_TRUE(g.audio().clips.empty()) << g.audio().clips.front();
}

// A name the sound manager doesn't know plays nothing and only leaves a log line, so a name that
// drifted apart in the rules or spells would otherwise go unnoticed.
TEST(Sound, TheRulesAndTheMatchNamesAreTheSoundManagersOperations) {
  for (std::string_view op :
       {rulenames::sndCardSelect, rulenames::sndCardPlacement, rulenames::sndCardPlacementFailed,
        rulenames::sndCardAttack, rulenames::sndStatChange, rulenames::sndTaunt,
        rulenames::sndCardJoker, spellnames::sndCardSpellAttack, spellnames::sndAddShield,
        spellnames::sndSpellCard1, spellnames::sndSpellCard2, spellnames::sndSpellCard3,
        spellnames::sndSpellCard4, spellnames::sndCardSheep})
    EXPECT_TRUE(SoundManager::knowsOperation(op)) << op;
}

TEST(Sound, AnUnknownOperationPlaysNothingAndIsLoggedOnce) {
  Game g;
  g.audio().clips.clear();
  g.ctx().log.clear();
  seams::ruleSound(g.scene(), "play_Fanfare");
  seams::ruleSound(g.scene(), "play_Fanfare");
  EXPECT_TRUE(g.audio().clips.empty());
  int lines = 0;
  // Counts lines that contain the name, so the wording around it can change freely. Two requests
  // must still give a single line.
  for (auto& l : g.ctx().log.all())
    lines += l.text.find("play_Fanfare") != std::string::npos ? 1 : 0;
  EXPECT_EQ(lines, 1);
}

TEST(Settings, AFreshStoreSwitchesMusicAndEffectsOnAndStoresOnForBoth) {
  Game g;
  EXPECT_EQ(g.pref("Bgsound"), "On");
  EXPECT_EQ(g.pref("Sfxsound"), "On");
  EXPECT_TRUE(g.effectsOn());
  EXPECT_TRUE(g.shown(sn::menuMusicObject));
  EXPECT_TRUE(g.shown(sn::boardMusicObject));
  EXPECT_TRUE(g.source(sn::menuMusicObject).sourceEnabled());
  // Both music objects are active at this point; what keeps the board music quiet is its disabled
  // source.
  EXPECT_FALSE(g.source(sn::boardMusicObject).sourceEnabled());
  EXPECT_EQ(g.audio().currentMusic(), clips::kMenuMusic);
  EXPECT_TRUE(g.obj(sn::musicToggle).childNamed("Selected")->activeSelf());
  EXPECT_FALSE(g.obj(sn::musicToggle).childNamed("Unselected")->activeSelf());
}

TEST(Settings, TheMusicTogglePressedTwiceFromOnEndsOnWithTheMenuMusic) {
  Game g;
  ek::GameObject& toggle = g.obj(sn::musicToggle);
  g.tap(toggle);
  EXPECT_EQ(g.pref("Bgsound"), "Off");
  EXPECT_FALSE(g.shown(sn::menuMusicObject));
  EXPECT_FALSE(g.shown(sn::boardMusicObject));
  EXPECT_EQ(g.audio().currentMusic(), "") << "hiding the music objects silences them";
  EXPECT_FALSE(toggle.childNamed("Selected")->activeSelf());
  EXPECT_TRUE(toggle.childNamed("Unselected")->activeSelf());
  g.tap(toggle);
  EXPECT_EQ(g.pref("Bgsound"), "On");
  EXPECT_TRUE(g.shown(sn::menuMusicObject));
  EXPECT_TRUE(g.shown(sn::boardMusicObject));
  EXPECT_TRUE(g.source(sn::menuMusicObject).sourceEnabled());
  EXPECT_FALSE(g.source(sn::boardMusicObject).sourceEnabled());
  EXPECT_EQ(g.audio().currentMusic(), clips::kMenuMusic);
  EXPECT_TRUE(toggle.childNamed("Selected")->activeSelf());
}

// "Off" at load differs from a press to "Off": here the menu object stays shown with its source
// disabled, while a press hides both music objects.
TEST(Settings, MusicStoredOffShowsTheMenuObjectHidesTheBoardsAndPlaysNothing) {
  Game g(Stored{{"Bgsound", "Off"}});
  EXPECT_TRUE(g.shown(sn::menuMusicObject));
  EXPECT_FALSE(g.shown(sn::boardMusicObject));
  EXPECT_FALSE(g.source(sn::menuMusicObject).sourceEnabled());
  EXPECT_EQ(g.audio().currentMusic(), "");
  EXPECT_EQ(g.pref("Bgsound"), "Off");
}

TEST(Settings, WithMusicOffABotMatchIsSilentToo) {
  Game g(Stored{{"Bgsound", "Off"}});
  Options o;
  o.quickMatch = "bot";
  applyStartOptions(*g.client, o);
  // The music-on test below advances by the same amount and finds the board music playing, so
  // silence here is not just a matter of looking too early.
  g.client->advance(9);  // the match is built and its music asked for
  EXPECT_EQ(g.audio().currentMusic(), "");
}

TEST(Settings, WithMusicOnABotMatchPlaysTheBoardMusic) {
  Game g;
  Options o;
  o.quickMatch = "bot";
  applyStartOptions(*g.client, o);
  g.client->advance(9);
  EXPECT_EQ(g.audio().currentMusic(), clips::kBoardMusic);
}

// What the effects toggle does from each stored value, at creation and when pressed.
struct EffectsCase {
  const char* stored;
  bool flagBefore;     // the switch before the creation step
  bool afterCreation;  // the switch after it
  // An empty value is rewritten as "On"; any other text stays as it was.
  const char* storedAfterCreation;
  bool afterPress;
  const char* storedAfterPress;
};

class EffectsToggle : public ::testing::TestWithParam<EffectsCase> {};

TEST_P(EffectsToggle, CreationAndPressFollowTheStoredValue) {
  const EffectsCase& c = GetParam();
  Game g;
  ek::ClientContext& ctx = g.ctx();
  ctx.prefs().setString("Sfxsound", c.stored);
  // For "", "On" and "Off" the switch starts opposite to the expected result, so the creation step
  // has to change it to pass.
  SoundManager::turnOffSound(ctx) = c.flagBefore;
  g.client->load();  // a scene load runs the toggle's creation step again
  g.client->frame(0);
  EXPECT_EQ(g.effectsOn(), c.afterCreation) << "stored '" << c.stored << "'";
  EXPECT_EQ(g.pref("Sfxsound"), c.storedAfterCreation);
  g.tap(g.obj(sn::effectsToggle));
  EXPECT_EQ(g.effectsOn(), c.afterPress);
  EXPECT_EQ(g.pref("Sfxsound"), c.storedAfterPress);
  EXPECT_EQ(g.obj(sn::effectsToggle).childNamed("Selected")->activeSelf(),
            std::string(c.storedAfterPress) == "On");
}

// The two "loud" rows differ only in the starting switch, true or false, and creation keeps each.
// A press then gives true and "On" in both, which shows that it goes by the stored text and does
// not simply flip the switch.
INSTANTIATE_TEST_SUITE_P(
    StoredValues, EffectsToggle,
    ::testing::Values(EffectsCase{"", false, true, "On", false, "Off"},
                      EffectsCase{"On", false, true, "On", false, "Off"},
                      EffectsCase{"Off", true, false, "Off", true, "On"},
                      // Any other text leaves the switch, and a press switches on.
                      EffectsCase{"loud", true, true, "loud", true, "On"},
                      EffectsCase{"loud", false, false, "loud", true, "On"}));

TEST(Settings, AnUnknownMusicValueChangesNothingButTheLook) {
  Game g(Stored{{"Bgsound", "loud"}});
  // Unlike an empty value, unknown text is not replaced by "On" during the load.
  EXPECT_EQ(g.pref("Bgsound"), "loud");
  EXPECT_EQ(g.audio().currentMusic(), "");
  EXPECT_FALSE(g.obj(sn::musicToggle).childNamed("Selected")->activeSelf());
  // A press from any value but "On" switches the music on.
  g.tap(g.obj(sn::musicToggle));
  EXPECT_EQ(g.pref("Bgsound"), "On");
  EXPECT_EQ(g.audio().currentMusic(), clips::kMenuMusic);
}

}  // namespace
