#pragma once
// The spell-cast flight on the match manager's object: while a spell is carried the board
// glows; when it is cast, the caster's spell icon shows the spell's portrait, glows in the
// spell's colour with its sound, flies to the target, fades and goes back to rest. The glow
// colour and the sound are chosen by the spell's card identifier.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/behaviour.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"

namespace ek {
class Scene;
}

namespace emberkin {

/// What a cast looks and sounds like for a card identifier: a glow colour (none = unchanged)
/// and a sound manager operation ("" = silent).
struct SpellCastLook {
  std::optional<ek::Color> glow;
  std::string_view sound;
  bool animEffect = true;  // the spell animation effect rides on the icon
};

/// 16, 17 blue with the shield sound; 18 to 21 and 34 red with their own sounds; any other
/// identifier leaves the glow and plays nothing. 17 and 18 fly without the animation effect.
SpellCastLook spellCastLookOf(int32_t cardID);

class SpellIconFlight : public ek::BehaviourT<SpellIconFlight> {
 public:
  static constexpr const char* kTypeName = "SpellIconFlight";
  static constexpr float kFlySeconds = 1.f, kFadeSeconds = 1.f;

  ek::Ref<ek::GameObject> ownIcon, enemyIcon, glow;  // made when first needed
  ek::Vec2 ownRest{640, 610}, enemyRest{640, 110};

  /// The flight of the match manager ("NetworkManager"), added there when missing; nullptr
  /// when the scene has no match manager object.
  static SpellIconFlight* of(ek::Scene& scene);

  void remap(const ek::CloneMap& m) override;

  /// The local player's spell flies from its rest position to `target`.
  void dospellAttackIcon(const std::string& portrait, ek::GameObject& target, int32_t cardID);
  /// The opponent's spell flies from its rest position to `target`.
  void doenemyspellAttackIcon(const std::string& portrait, ek::GameObject& target, int32_t cardID);
  /// The board's glow while a spell is carried.
  void showSpellGlow();
  void disableSpellGlow();

  /// Shows the icon with the portrait, colours its glow and plays the sound by `cardID`, flies
  /// it to the target over 1 s, fades it out, and puts it back hidden. A target gone on the way
  /// only cuts the flight short.
  ek::Task spellMove(ek::Ref<ek::GameObject> icon, ek::Vec2 rest, std::string portrait,
                     ek::Ref<ek::GameObject> target, int32_t cardID);

 private:
  ek::GameObject& icon(bool own);
  void fly(bool own, const std::string& portrait, ek::GameObject& target, int32_t cardID);
  std::shared_ptr<ek::SequenceState> ownFlight_, enemyFlight_;
};

}  // namespace emberkin
