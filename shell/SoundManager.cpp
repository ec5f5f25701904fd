/*
 * Plays the game's one-shot sounds by two routes: the named play_ methods, and playRuleSound,
 * which finds the clip for an operation name in a table. Both end in play, where the shared
 * effects switch and the empty-clip check are applied. Separately, update watches the board
 * music's holder each frame and stops that track once the holder is no longer shown.
 */
#include "shell/SoundManager.hpp"

#include <algorithm>
#include <array>

#include "engine/context.hpp"
#include "shell/MusicSource.hpp"
#include "shell/clipNames.hpp"
#include "shell/soundNames.hpp"

namespace emberkin {

namespace sn = soundnames;

namespace {
// Every operation by its name, with the clip field it plays.
struct Operation {
  // A pointer to a member, not a clip name: the clip is read from the particular SoundManager when
  // it plays, so changing the field changes what the operation plays.
  std::string_view name;
  std::string SoundManager::*clip;
};

// The size must match the number of rows. One row too many doesn't compile, but a missing one
// leaves an entry with an empty name and a null member pointer, which an empty operation name
// would match and then follow.
const std::array<Operation, 28> kOperations{{
    {sn::opButtonTap, &SoundManager::buttonSelectSound},
    {sn::opDialogAnim, &SoundManager::dialogSound},
    {sn::opManaCardButton, &SoundManager::tabButtonSound},
    {sn::opMatchFound, &SoundManager::matchFound},
    {sn::opMyTurn, &SoundManager::myTurnSound},
    {sn::opCardSelect, &SoundManager::cardSelectSound},
    {sn::opCardPlacement, &SoundManager::cardPlacementSound},
    {sn::opCardAttack, &SoundManager::cardAttackSound},
    {sn::opCardSpellAttack, &SoundManager::cardSpellAttackSound},
    {sn::opCardJoker, &SoundManager::cardJokerSound},
    {sn::opTaunt, &SoundManager::tauntSound},
    {sn::opSpellcard1, &SoundManager::spellcard1},
    {sn::opSpellcard2, &SoundManager::spellcard2},
    {sn::opSpellcard3, &SoundManager::spellcard3},
    {sn::opSpellcard4, &SoundManager::spellcard4},
    {sn::opAddShield, &SoundManager::shieldSound},
    {sn::opCardSheep, &SoundManager::cardSheepSound},
    {sn::opOpeningDialog, &SoundManager::openDialogSound},
    {sn::opBackgroundMusic, &SoundManager::backgroundMusic},
    {sn::opRunningOutOfTime, &SoundManager::runningOutOfTimeSound},
    {sn::opSpawnCard, &SoundManager::spawnCardSound},
    {sn::opCardPlacementFailed, &SoundManager::cardPlacementFailedSound},
    {sn::opStatChange, &SoundManager::statChangeSound},
    {sn::opGameEnd, &SoundManager::gameendSound},
    {sn::opCardDeath, &SoundManager::cardDeathSound},
    {sn::opTurnEnd, &SoundManager::turnEndSound},
    {sn::opCardTargetSpawner, &SoundManager::cardTargetSpawnerSound},
    {sn::opCardTargetSpawnerFailed, &SoundManager::cardTargetSpawnerFailedSound},
}};
}  // namespace

// Fills in the default clips. backgroundMusic gets none here, and as long as it is empty its
// operation is known but plays nothing.
SoundManager::SoundManager() {
  buttonSelectSound = std::string(clips::kButtonSelect);
  dialogSound = std::string(clips::kDialog);
  tabButtonSound = std::string(clips::kTabButton);
  matchFound = std::string(clips::kMatchFound);
  myTurnSound = std::string(clips::kMyTurn);
  cardSelectSound = std::string(clips::kCardSelect);
  cardPlacementSound = std::string(clips::kCardPlacement);
  cardAttackSound = std::string(clips::kCardAttack);
  cardSpellAttackSound = std::string(clips::kCardSpellAttack);
  cardJokerSound = std::string(clips::kCardJoker);
  tauntSound = std::string(clips::kTaunt);
  spellcard1 = std::string(clips::kSpellcard1);
  spellcard2 = std::string(clips::kSpellcard2);
  spellcard3 = std::string(clips::kSpellcard3);
  spellcard4 = std::string(clips::kSpellcard4);
  shieldSound = std::string(clips::kShield);
  cardSheepSound = std::string(clips::kCardSheep);
  openDialogSound = std::string(clips::kOpenDialog);
  runningOutOfTimeSound = std::string(clips::kRunningOutOfTime);
  spawnCardSound = std::string(clips::kSpawnCard);
  cardPlacementFailedSound = std::string(clips::kCardPlacementFailed);
  statChangeSound = std::string(clips::kStatChange);
  gameendSound = std::string(clips::kGameEnd);
  cardDeathSound = std::string(clips::kCardDeath);
  turnEndSound = std::string(clips::kTurnEnd);
  cardTargetSpawnerSound = std::string(clips::kCardTargetSpawner);
  cardTargetSpawnerFailedSound = std::string(clips::kCardTargetSpawnerFailed);
}

// The name reads backwards: true lets effects play and false silences them. The flag belongs to
// the context, so all sound managers of one context share it, and the returned reference lets the
// settings toggle write to it directly.
bool& SoundManager::turnOffSound(ek::ClientContext& ctx) {
  return ctx.statics<SoundManagerStatics>().turnOffSound;
}

void SoundManager::update() {
  ek::GameObject* holder = boardMusicHolder.get();
  // Nothing to do without a holder or while the board is shown.
  if (!holder || holder->activeInHierarchy()) return;
  const auto* source = holder->get<MusicSource>();
  ek::AudioService& audio = ctx().audio();
  // Only the board's own track is stopped. Once another track, such as the menu's, has become
  // current, the names differ and it plays on.
  if (source && !source->track.empty() && audio.currentMusic() == source->track) audio.stopMusic();
}

void SoundManager::play(const std::string& clip) {
  // The one gate for effects: each play_ method and playRuleSound pass through here, so a new
  // sound should too, or it would ignore the settings toggle. Music doesn't pass this way and
  // isn't affected by the flag.
  if (!turnOffSound(ctx()) || clip.empty()) return;
  ctx().audio().playClip(clip, volume);
}

void SoundManager::play_ButtonTapSound() { play(buttonSelectSound); }
void SoundManager::play_DialogAnimSound() { play(dialogSound); }
void SoundManager::play_ManaCardButtonSound() { play(tabButtonSound); }
void SoundManager::play_MatchFound() { play(matchFound); }
void SoundManager::play_MyTurnSound() { play(myTurnSound); }
void SoundManager::play_CardSelectSound() { play(cardSelectSound); }
void SoundManager::play_CardPlacementSound() { play(cardPlacementSound); }
void SoundManager::play_CardAttackSound() { play(cardAttackSound); }
void SoundManager::play_CardSpellAttackSound() { play(cardSpellAttackSound); }
void SoundManager::play_CardJokerSound() { play(cardJokerSound); }
void SoundManager::play_tauntSound() { play(tauntSound); }
void SoundManager::play_spellcard1() { play(spellcard1); }
void SoundManager::play_spellcard2() { play(spellcard2); }
void SoundManager::play_spellcard3() { play(spellcard3); }
void SoundManager::play_spellcard4() { play(spellcard4); }
void SoundManager::play_AddShieldSound() { play(shieldSound); }
void SoundManager::play_CardSheepSound() { play(cardSheepSound); }
void SoundManager::play_OpeningDialogSound() { play(openDialogSound); }
void SoundManager::play_BackgroundMusic() { play(backgroundMusic); }
void SoundManager::play_RunningOutOfTimeSound() { play(runningOutOfTimeSound); }
void SoundManager::play_SpawnCardSound() { play(spawnCardSound); }
void SoundManager::play_CardPlacementFailedSound() { play(cardPlacementFailedSound); }
void SoundManager::play_StatChangeSound() { play(statChangeSound); }
void SoundManager::play_gameendSound() { play(gameendSound); }
void SoundManager::play_CardDeathSound() { play(cardDeathSound); }
void SoundManager::play_TurnEndSound() { play(turnEndSound); }
void SoundManager::play_CardTargetSpawnerSound() { play(cardTargetSpawnerSound); }
void SoundManager::play_CardTargetSpawnerFailedSound() { play(cardTargetSpawnerFailedSound); }

// Tells only whether the table has the name; a known operation can still be silent because its
// clip is empty or effects are off.
bool SoundManager::knowsOperation(std::string_view op) {
  return std::any_of(kOperations.begin(), kOperations.end(),
                     [op](const Operation& o) { return o.name == op; });
}

void SoundManager::playRuleSound(std::string_view op) {
  for (const Operation& o : kOperations)
    if (o.name == op) {
      // A match ends the search even if play then stays silent, so a muted or empty clip is never
      // reported as unknown.
      play(this->*o.clip);
      return;
    }
  // Copied into a string because the list of reported names outlives the caller's view.
  const std::string name(op);
  // Each unknown name is logged once per sound manager: the first call with a misspelt name adds
  // it to the list and warns, and a second call with the same name returns here.
  if (std::find(unknownLogged_.begin(), unknownLogged_.end(), name) != unknownLogged_.end()) return;
  unknownLogged_.push_back(name);
  log().warning("SoundManager: no sound operation '" + name + "'; nothing played");
}

}  // namespace emberkin
