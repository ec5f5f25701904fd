#pragma once
// The experience display: the level label, the points missing to the next level and the
// progress bar, the experience reward of a match, and the version reset of the stored
// preferences. One per scene, on the match manager's object.

#include <cstdint>
#include <string>

#include "engine/behaviour.hpp"
#include "engine/context.hpp"
#include "engine/object.hpp"

namespace emberkin {

// The experience display's long-lived field, kept in the client's context across reloads.
struct PlayerExpManagerStatics {
  int32_t playerLevel = 0;  // the current level; sent with the player's deck at match start
};

class PlayerExpManager : public ek::BehaviourT<PlayerExpManager> {
 public:
  static constexpr const char* kTypeName = "PlayerExpManager";
  static constexpr int32_t kWinExp = 500;
  static constexpr int32_t kLoseExp = 200;

  ek::Ref<ek::GameObject> refToPlayerExp;  // the level label; other screens read the level from it
  ek::Ref<ek::GameObject> refToNextLevelExp;  // points missing to the next level (start step only)
  ek::Ref<ek::GameObject> refToExpSprite;     // the progress bar: a sprite with a fill
  int32_t winExp = kWinExp;
  int32_t loseExp = kLoseExp;

  // `PlayerExpManager.playerLevel` of this client.
  static int32_t& playerLevel(ek::ClientContext& ctx) {
    return ctx.statics<PlayerExpManagerStatics>().playerLevel;
  }

  // Version reset: an empty "1.6vReset" wipes every stored preference once, then the marker
  // is set to "false". Throws ek::PrefsError (logged by the engine) when the store fails.
  void awake() override;

  // The display's start: stores "0" into an empty "PlayerExp" and shows level 1; otherwise
  // shows the level rule's level and bar for the stored points (as ShowPlayExp) and the points
  // missing to the next level. A stored value that is not a decimal integer is logged and
  // shown as 0, and left as it is in the store.
  void start() override;

  // Shows the level and bar of the level rule for `points` and sets playerLevel. Throws
  // ek::MissingObject (logged by the engine) when the level label or the bar is missing.
  void ShowPlayExp(int32_t points);

  // Adds the reward of a match: "Win" adds winExp, "Lose" adds loseExp (case-sensitive), any
  // other text adds nothing; then redraws with the stored points. A stored value that is
  // not a decimal integer is logged and left untouched, and nothing is drawn.
  void IncreaseExp(const std::string& wol);

  void remap(const ek::CloneMap& m) override {
    m(refToPlayerExp);
    m(refToNextLevelExp);
    m(refToExpSprite);
  }
};

}  // namespace emberkin
