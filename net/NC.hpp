#pragma once
// The remote-move handler on "NetworkManager": the glow of the god whose side's turn it is, and
// the replay of the opponent's moves. Each move call names its cards by slot index; the handler
// finds them in this client's mirrored holders and calls the same rule operation the sender
// ran.
//
// The same states on both clients: a move is made only on a board at rest (net/boardRest), and
// the opponent's calls (its moves, its turn change and its wake-up) wait here, in the order
// they came, until this client's board is at rest too; so each replay meets the board its
// sender saw, whatever the network's delays.
//
// The other client is outside input. Before a move touches the board it passes the rules' own
// tests, the ones the drag handlers ask (the side's turn, the mana, may-act, the taunt rule, the
// target's kind and side); a kill or a hand-card removal is taken only right after the
// opponent's placement of a card whose skill makes it. A move that fails, or names a slot or
// card this board lacks, is refused: logged with its reason, counted, and the match ends as
// if the opponent had left, so the honest player is credited.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"
#include "match/matchSeams.hpp"

namespace emberkin {

/// The opponent's moves this client has refused since start-up (survives a scene reload).
struct RefusedMoves {
  int count = 0;
  std::string lastReason;
};

class NC : public ek::BehaviourT<NC>, public MoveReplaySeam {
 public:
  static constexpr const char* kTypeName = "NC";
  ek::Ref<ek::GameObject> godA, godB;      // the local client's own god
  ek::Ref<ek::GameObject> player1godGlow;  // glow of the local player's god
  ek::Ref<ek::GameObject> player2godGlow;  // glow of the opponent's god

  /// Registers the move handlers.
  void awake() override;
  /// Every frame: the god of the side whose turn it is glows (missing glows are skipped), and
  /// the opponent's waiting calls run while the board is at rest.
  void update() override;

  // --- MoveReplaySeam
  bool boardAtRest() override;
  void replayInOrder(std::string what, std::function<void()> run) override;
  /// The opponent's calls waiting for the board to come to rest.
  size_t waitingCalls() const { return held_.size(); }
  void remap(const ek::CloneMap& m) override {
    m(godA);
    m(godB);
    m(player1godGlow);
    m(player2godGlow);
  }

  // The move handlers. Each acts only when `isItMasterClient` differs from this client's own
  // master flag (the call is the opponent's); a call it cannot replay is logged and dropped.
  void playCardPlacementAnimation(int32_t deckIndex, int32_t battlefieldIndex, bool isItMasterClient);
  void doBasicDmgMove(int32_t myIndex, int32_t enemyIndex, bool isItMasterClient);
  void doJokerMove(int32_t myIndex, int32_t enemyIndex, bool isItMasterClient);
  void doBasicGodAttack(int32_t myIndex, bool isItMasterClient);
  void doSpellDmgMove(int32_t myIndex, int32_t enemyIndex, bool isItMasterClient);
  void doSheepMove(int32_t myIndex, int32_t enemyIndex, bool isItMasterClient);
  void doBasicHealMove(int32_t myIndex, int32_t allyIndex, bool isItMasterClient);
  void doAddHpMove(int32_t myIndex, int32_t allyIndex, bool isItMasterClient);
  void doAddDmgMove(int32_t myIndex, int32_t allyIndex, bool isItMasterClient);
  void doAddShieldMove(int32_t myIndex, int32_t allyIndex, bool isItMasterClient);
  void doSpellGodAttack(int32_t myIndex, bool isItMasterClient);
  void doKillOneCard(int32_t enemyIndex, bool isItMasterClient);
  void doRemoveOneHandCard(int32_t enemyIndex, bool isItMasterClient);

 private:
  struct Held {
    std::string what;
    std::function<void()> run;
    int32_t deckIndex = -1;  // a placement's hand slot
  };
  /// A placement of a card whose deploy skill will pick a victim (KillOneCard or
  /// RemoveOneHandCard, with a victim to pick) waits until the call after it is in: the sender
  /// made the pick inside the placement, so both run together here too.
  bool awaitsItsPick(const Held& h);
  /// Queues an opponent's call and runs what may run now.
  void hold(Held h);
  void registerMoves();
  bool fromOpponent(bool isItMasterClient) const;
  /// Runs the waiting calls, oldest first, while the board is at rest.
  void runHeld();
  /// Logs and counts a refused call of the opponent and ends the match as its leaving.
  void refuse(const std::string& what, const std::string& why);

  std::deque<Held> held_;
  bool running_ = false;  // inside runHeld: a call queued meanwhile waits its turn
  bool ended_ = false;    // a refusal ended the match: later calls are dropped
  // What the opponent's last replayed placement allows its next call to be: the pick of its
  // KillOneCard or RemoveOneHandCard deploy skill.
  bool mayKill_ = false, mayRemove_ = false;
};

}  // namespace emberkin
