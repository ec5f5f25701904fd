#pragma once
// Where the card rules, the bot, the tutorial and the sounds meet the match. Their behaviours
// implement these small interfaces next to ek::BehaviourT (for example
// `class SpawnAttackIndicator : public ek::BehaviourT<SpawnAttackIndicator>, public
// UnitHandlerSeam`) and the match finds them with `object.get<Seam>()`. A card or object that
// carries no such behaviour is simply skipped, so the match runs before those parts exist.
//
// Card handlers are added to the card template (scene/cardHandlers.cpp), disabled; the deal
// enables or removes them by their role. A dealt card is filled before it joins the board, so
// every handler's creation step already sees the card's own values and tag.
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ek {
class Scene;
}

namespace emberkin {

/// What a card handler is for; the deal decides by this which handlers a card keeps.
enum class CardHandlerRole {
  Placement,  // DroponBB: non-spell cards in a hand
  Unit,       // SpawnAttackIndicator: battlefield cards
  Spell,      // SpellCardMechanics: spell cards
  Highlight,  // ShaderManager
  Depth,      // DepthManager
  Zoom,       // zoomManager
};

/// Every card handler tells its role.
class CardHandlerSeam {
 public:
  virtual ~CardHandlerSeam() = default;
  virtual CardHandlerRole cardHandlerRole() const = 0;
};

/// The unit handler's may-act flag, which the turn clock's wake-ups set.
class UnitHandlerSeam : public CardHandlerSeam {
 public:
  CardHandlerRole cardHandlerRole() const override { return CardHandlerRole::Unit; }
  /// `canPlayThisRound`: the unit may attack in the current turn.
  virtual bool getCanPlayThisRound() const = 0;
  virtual void setCanPlayThisRound(bool mayAct) = 0;
};

/// The highlighter's checks that the turn clock asks for.
class HighlightSeam : public CardHandlerSeam {
 public:
  CardHandlerRole cardHandlerRole() const override { return CardHandlerRole::Highlight; }
  /// The hand card's playable mark.
  virtual void checkIfIHaveManaToDeploy() = 0;
  /// The battlefield unit's playable mark.
  virtual void canIPlayThisRound() = 0;
  /// Hides the sleep mark (`refToSleep`).
  virtual void hideSleepMark() = 0;
};

/// The bot (AIManager, on the opponent's god of a bot match).
class BotTurnSeam {
 public:
  virtual ~BotTurnSeam() = default;
  /// Starts the bot's turn.
  virtual void checkAIMode() = 0;
};

/// The tutorial's dialogs (on the match manager's object).
class TutorialSeam {
 public:
  virtual ~TutorialSeam() = default;
  /// Closes the tutorial dialogs at a turn change.
  virtual void TurnoffDialogs() = 0;
};

/// The tutorial's step notices (on the "NetworkManager" object), by operation name.
class TutorialStepSeam {
 public:
  virtual ~TutorialStepSeam() = default;
  /// Runs the tutorial operation named `step` (rulenames::tut*, spellnames::tut*).
  virtual void tutorialStep(std::string_view step) = 0;
};

/// The tutorial's notice that a spell is carried (true) or returned (false), on the match
/// manager's object; skipped when nothing there implements it.
class SpellTutorialSeam {
 public:
  virtual ~SpellTutorialSeam() = default;
  virtual void send10thTutorialComplete(bool carried) = 0;
};

/// The sound manager's match sounds (on "SoundManager").
class MatchSoundSeam {
 public:
  virtual ~MatchSoundSeam() = default;
  /// The own-turn sound of the turn banner.
  virtual void play_MyTurnSound() = 0;
};

/// The sound manager's sounds by operation name (on "SoundManager"), asked for by the match and
/// the card rules alike.
class RuleSoundSeam {
 public:
  virtual ~RuleSoundSeam() = default;
  /// Plays the sound of the operation named `op` (rulenames::snd*, endnames::snd*).
  virtual void playRuleSound(std::string_view op) = 0;
};

/// A looping music source (on "MainMenuBg" and "BoardBg"); the match switches the board's on.
class MusicSourceSeam {
 public:
  virtual ~MusicSourceSeam() = default;
  /// Switches the source on or off and starts or stops its track to match.
  virtual void setSourceEnabled(bool on) = 0;
};

/// The play panel's deck preview (playPanelDeck).
class PlayPanelDeckSeam {
 public:
  virtual ~PlayPanelDeckSeam() = default;
  /// Shows the deck string as the player's deck.
  virtual void GenerateMyDeck(const std::string& deck) = 0;
};

/// The advertising controller (AdHelper, on "AdHelper").
class InterstitialSeam {
 public:
  virtual ~InterstitialSeam() = default;
  /// Shows an interstitial when one is ready, through the controller's bookkeeping.
  virtual void ShowInterstitial() = 0;
};

/// The searching dialog's ghost timer (fakeMultiplayer), which a search resets when it starts.
class GhostSearchSeam {
 public:
  virtual ~GhostSearchSeam() = default;
  /// The search starts now: the 25 s until the disguised bot match count from here.
  virtual void resetTimer() = 0;
  /// A search taken up again (after a room lost before its match began): the 25 s count from
  /// `startedAt`, the clock time the search first started.
  virtual void resumeTimer(double startedAt) = 0;
};

/// The replay of the opponent's moves in a human match (NC, on "NetworkManager"). Both clients
/// make and replay every move only on a board at rest, so each move meets the same board on
/// both, whatever the network's delays.
/// Thrown by a replayed call of the opponent that the rules refuse; the reason is its text.
struct MoveRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class MoveReplaySeam {
 public:
  virtual ~MoveReplaySeam() = default;
  /// No move's consequences are still under way on this client's board: no card, god or
  /// spawner waits in a timed sequence, no hand has a gap to close, no card is on its way out.
  virtual bool boardAtRest() = 0;
  /// Runs an opponent's call `what` after the ones queued before it, once the board is at
  /// rest (at once when it is at rest and nothing waits). When `run` throws MoveRefused the
  /// call is refused: logged, counted, and the match ends as the opponent leaving.
  virtual void replayInOrder(std::string what, std::function<void()> run) = 0;
};

namespace seams {

/// The replay of a human match; null in a bot or tutorial match or without a match manager.
MoveReplaySeam* moveReplay(ek::Scene& scene);
/// Whether a move may be made now as far as the board's rest goes: always outside a human
/// match, otherwise when the replay finds the board at rest.
bool boardAtRest(ek::Scene& scene);

/// Asks the sound manager for the sound of operation `op`; nothing when no sound manager is on
/// the board.
void ruleSound(ek::Scene& scene, std::string_view op);
/// Asks the advertising controller for an interstitial; false when the scene has none.
bool showInterstitial(ek::Scene& scene);

}  // namespace seams
}  // namespace emberkin
