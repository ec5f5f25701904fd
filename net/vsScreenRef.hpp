#pragma once
// The versus screen shown while a match is set up: both players' names, levels and pictures.
// A human match fills it when the opponent's "writeInfo" arrives; a search that turned into a
// disguised bot match fills it with the ghost opponent.
#include <string>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin {

class boardBoss;

class vsScreenRef : public ek::BehaviourT<vsScreenRef> {
 public:
  static constexpr const char* kTypeName = "vsScreenRef";
  static constexpr const char* kGhostLevel = "Level 1";

  // Given by the scene.
  ek::Ref<ek::GameObject> myName, enemyName, myLevel, enemyLevel;  // labels
  ek::Ref<ek::GameObject> myDP, enemyDP;                            // picture frames
  ek::Ref<ek::GameObject> myTexture, enemyTexture;                  // the pictures
  std::string guestPic = "guest";  // shown for guests and when a picture cannot be had
  ek::Ref<ek::GameObject> mm;      // the main menu's profile picture, reused for the own one
  ek::Ref<boardBoss> bb;           // the board banners

  /// Creation step: outside a disguised match the banner pictures go into the banners; the
  /// opponent's "writeInfo" fills the screen from then on.
  void awake() override;
  /// A human match: own name, "Level " + stored level and picture; the opponent's name,
  /// "Level " + its level and picture, as "writeInfo" and "writeDeckB" brought them.
  void getRealOpponent();
  /// A disguised bot match: own name, level and picture (the guest picture for a guest login);
  /// when `isFakeMP` is set, "Ghost" and four digits, "Level 1", the guest picture, and the
  /// board banners for the ghost.
  void getFakeOpponent();
  /// Loads the picture of player `id` into `target`; the guest picture on a failure, no retry.
  ek::Task DownloadMyPicture(ek::Ref<ek::GameObject> target, std::string id);
  /// The same for the opponent's picture.
  ek::Task DownloadRTPPicture(ek::Ref<ek::GameObject> target, std::string id);

  void remap(const ek::CloneMap& m) override;

 private:
  ek::Task downloadOnce(ek::Ref<ek::GameObject> target, std::string id);
  void setText(const ek::Ref<ek::GameObject>& label, const std::string& text);
  void showGuest(const ek::Ref<ek::GameObject>& target);
};

}  // namespace emberkin
