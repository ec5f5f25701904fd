#pragma once
// A card's frame shows its type: the card template's base picture becomes the unit, spell,
// deploy or periodic frame once the card's record holds its type, and again if it changes.
#include <string>
#include <string_view>

#include "engine/behaviour.hpp"

namespace emberkin {

class CardFrameLook : public ek::BehaviourT<CardFrameLook> {
 public:
  static constexpr const char* kTypeName = "CardFrameLook";

  /// The frame picture of a card type ("card_frame_unit" for "Unit" and for any unknown type).
  static std::string_view framePicture(std::string_view cardType);

  void awake() override { refresh(); }
  /// Follows a change of the record's type (a card made before it was filled, a sheep).
  void update() override;

 private:
  void refresh();
  std::string shownType_;
  bool applied_ = false;
};

}  // namespace emberkin
