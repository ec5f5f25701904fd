#pragma once
// The one sound controller, on the "SoundManager" object: every sound effect of the game has its
// own operation here, which plays one clip once while effects are switched on and does nothing
// while they are off. The rules and the match reach it by operation name through their sound
// seams; menus call the operations directly.
#include <string>
#include <string_view>
#include <vector>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"
#include "match/matchSeams.hpp"

namespace ek {
class ClientContext;
}

namespace emberkin {

/// The effects switch, which lives for one process (set again at every scene load by the
/// effects toggle's creation step). True means effects are played; false, the start, silence.
struct SoundManagerStatics {
  bool turnOffSound = false;
};

class SoundManager : public ek::BehaviourT<SoundManager>,
                     public RuleSoundSeam,
                     public MatchSoundSeam {
 public:
  static constexpr const char* kTypeName = "SoundManager";

  // One clip per field, by the name the audio service knows it by (scene content). An empty
  // name is a field without a clip: its operation plays nothing.
  std::string cardSelectSound, cardPlacementSound, cardPlacementFailedSound, cardTargetSpawnerSound,
      cardTargetSpawnerFailedSound, cardAttackSound, cardSpellAttackSound, cardDeathSound,
      cardSheepSound, cardJokerSound, statChangeSound, spellcard1, spellcard2, spellcard3,
      spellcard4, tauntSound, shieldSound, backgroundMusic, turnEndSound, runningOutOfTimeSound,
      spawnCardSound, myTurnSound, gameendSound, buttonSelectSound, matchFound, dialogSound,
      tabButtonSound, openDialogSound;
  float volume = 1.f;
  /// The object holding the board's music source. The match manager asks the audio service for
  /// the board music itself; while this object is hidden (music switched off) that track is
  /// silenced here, so nothing is heard in a match either.
  ek::Ref<ek::GameObject> boardMusicHolder;

  /// Every clip field holds the game's clip of the same name (backgroundMusic none: the music
  /// loops come from the music sources).
  SoundManager();

  /// The effects switch of this client (SoundManagerStatics::turnOffSound).
  static bool& turnOffSound(ek::ClientContext& ctx);

  /// Silences the board music while its holder is hidden (see boardMusicHolder).
  void update() override;
  void remap(const ek::CloneMap& m) override { m(boardMusicHolder); }

  // The operations, none with arguments: each plays its clip once when effects are on.
  void play_ButtonTapSound();
  void play_DialogAnimSound();
  void play_ManaCardButtonSound();
  void play_MatchFound();
  void play_MyTurnSound() override;
  void play_CardSelectSound();
  void play_CardPlacementSound();
  void play_CardAttackSound();
  void play_CardSpellAttackSound();
  void play_CardJokerSound();
  void play_tauntSound();
  void play_spellcard1();
  void play_spellcard2();
  void play_spellcard3();
  void play_spellcard4();
  void play_AddShieldSound();
  void play_CardSheepSound();
  void play_OpeningDialogSound();
  void play_BackgroundMusic();
  void play_RunningOutOfTimeSound();
  void play_SpawnCardSound();
  void play_CardPlacementFailedSound();
  void play_StatChangeSound();
  void play_gameendSound();
  void play_CardDeathSound();
  void play_TurnEndSound();
  void play_CardTargetSpawnerSound();
  void play_CardTargetSpawnerFailedSound();

  /// Runs the operation named `op` (soundnames::op*, the same texts as the rules' sound names).
  /// An unknown name plays nothing and is logged once per name.
  void playRuleSound(std::string_view op) override;
  /// Whether `op` names one of the operations above.
  static bool knowsOperation(std::string_view op);

 private:
  void play(const std::string& clip);
  std::vector<std::string> unknownLogged_;
};

}  // namespace emberkin
