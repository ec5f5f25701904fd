#pragma once
// The options screen: music and effects volume (0 to 10), the window's size and fullscreen,
// each kept in the preferences as the player sets it. The volumes reach the audio at once; the
// window reads its two options from the preferences (see windowOptions).
#include <string>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"
#include "engine/prefs.hpp"

namespace ek {
class ClientContext;
}

namespace emberkin {

namespace options {
inline constexpr const char* kMusicVolume = "OptionMusicVolume";
inline constexpr const char* kEffectsVolume = "OptionEffectsVolume";
inline constexpr const char* kWindowSize = "OptionWindowSize";
inline constexpr const char* kFullscreen = "OptionFullscreen";
inline constexpr int kVolumeSteps = 10;
struct Size {
  int width, height;
};
inline constexpr Size kWindowSizes[] = {{1280, 720}, {1600, 900}, {1920, 1080}};
inline constexpr int kWindowSizeCount = 3;
/// A volume option, 0..kVolumeSteps, full when never set.
int volume(ek::Prefs& prefs, const char* key);
int windowSize(ek::Prefs& prefs);
bool fullscreen(ek::Prefs& prefs);
std::string sizeText(int index);
/// Gives the audio the stored volumes (at every start of the menu).
void applyVolumes(ek::ClientContext& ctx);
}  // namespace options

class OptionsScreen : public ek::BehaviourT<OptionsScreen> {
 public:
  static constexpr const char* kTypeName = "OptionsScreen";
  ek::Ref<ek::GameObject> musicValue, effectsValue, sizeValue, fullscreenValue;  // labels

  void remap(const ek::CloneMap& m) override;
  /// Shows the stored options and gives the audio its volumes.
  void start() override;
  void stepMusic(int delta);
  void stepEffects(int delta);
  void stepWindowSize(int delta);
  void toggleFullscreen();

 private:
  void show();
};

}  // namespace emberkin
