#pragma once
// The remote-move handler on "NetworkManager": the glow of the god whose side's turn it is, and
// the replay of the opponent's moves. Each move call names its cards by slot index; the handler
// finds them in this client's mirrored holders and calls the same rule operation the sender
// ran. The other client is outside input: a call whose index is out of range, whose slot holds
// no card of the right kind, or whose target slot cannot take the move is logged and dropped,
// and nothing else on the board changes.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin {

class NC : public ek::BehaviourT<NC> {
 public:
  static constexpr const char* kTypeName = "NC";
  ek::Ref<ek::GameObject> godA, godB;      // the local client's own god
  ek::Ref<ek::GameObject> player1godGlow;  // glow of the local player's god
  ek::Ref<ek::GameObject> player2godGlow;  // glow of the opponent's god

  /// Registers the move handlers.
  void awake() override;
  /// Every frame: the god of the side whose turn it is glows. Missing glows are skipped.
  void update() override;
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
  void registerMoves();
  bool fromOpponent(bool isItMasterClient) const;
};

}  // namespace emberkin
