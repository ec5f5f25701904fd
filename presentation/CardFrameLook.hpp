#pragma once
// A card's frame shows its type: the card template's base picture becomes the unit, spell,
// deploy or periodic frame once the card's record holds its type, and again if it changes.
#include <string>
#include <string_view>

#include "engine/behaviour.hpp"
#include "engine/ref.hpp"

namespace emberkin {

class cardStats;

class CardFrameLook : public ek::BehaviourT<CardFrameLook> {
 public:
  static constexpr const char* kTypeName = "CardFrameLook";

  /// The frame picture of a card type ("card_frame_unit" for "Unit" and for any unknown type).
  static std::string_view framePicture(std::string_view cardType);

  void awake() override { refresh(); }
  /// Follows a change of the record's type (a card made before it was filled, a sheep).
  void update() override;
  void remap(const ek::CloneMap& m) override;

 private:
  void refresh();
  /// The record on this object, found once: the look is asked every frame.
  cardStats* stats();
  ek::Ref<cardStats> stats_;
  std::string shownType_;
  bool applied_ = false;
};

}  // namespace emberkin
