#pragma once
// The remote-move handler's board part: the glow of the god whose side's turn it is. The
// handlers of the remote moves themselves live beside it (net/).
#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin {

class NC : public ek::BehaviourT<NC> {
 public:
  static constexpr const char* kTypeName = "NC";
  ek::Ref<ek::GameObject> godA, godB;      // the local client's own god
  ek::Ref<ek::GameObject> player1godGlow;  // glow of the local player's god
  ek::Ref<ek::GameObject> player2godGlow;  // glow of the opponent's god

  /// Every frame: the god of the side whose turn it is glows. Missing glows are skipped.
  void update() override;
  void remap(const ek::CloneMap& m) override {
    m(godA);
    m(godB);
    m(player1godGlow);
    m(player2godGlow);
  }
};

}  // namespace emberkin
