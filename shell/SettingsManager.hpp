#pragma once
// One toggle of the settings panel: the music toggle (object tagged "Bgm") or the effects
// toggle ("Sfx"). Each remembers its state in the stored preferences ("Bgsound", "Sfxsound";
// an empty value counts as "On" and is stored so) and shows one of its two looks.
#include <string>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin {

class MusicSource;

class SettingsManager : public ek::BehaviourT<SettingsManager> {
 public:
  static constexpr const char* kTypeName = "SettingsManager";

  ek::Ref<ek::GameObject> refMainMenuBg,
      refBoardBg;  // the objects holding the menu and board music sources
  ek::Ref<ek::GameObject> selected, unselected;  // the two looks: exactly one is shown
  ek::Ref<ek::GameObject> refIcon, audioListen, SoundManager1;  // not used by the toggles

  /// The creation step, run before the scene's first frame (after the store's version check,
  /// which may wipe it): reads the stored value of this toggle (storing "On" when it is
  /// empty), applies it to the music or the effects switch and shows its look. A toggle whose
  /// tag is neither "Bgm" nor "Sfx" logs that and does nothing.
  void start() override;
  /// A press on the toggle runs its control (turnOffOn or SfxturnOnOff, by the tag).
  void onClick() override;
  void remap(const ek::CloneMap& m) override;

  /// The music toggle's control: "On" hides both music objects and stores "Off"; anything else
  /// shows both, switches the menu music on and the board music off and stores "On".
  void turnOffOn();
  /// The effects toggle's control: "On" switches effects off and stores "Off"; anything else
  /// (the empty text too) switches them on and stores "On".
  void SfxturnOnOff();
  /// Shows `selected` for "On" and `unselected` for any other text. Missing looks are skipped.
  void changeSprites(const std::string& flag);

 private:
  void musicCreation();
  void effectsCreation();
  /// "On" for both music objects: both shown, menu source on, board source off.
  void musicOn();
  MusicSource* sourceOn(const ek::Ref<ek::GameObject>& holder);
};

}  // namespace emberkin
