/*
 * Drives one settings toggle, with the object's tag choosing between music and effects both at
 * start and on each press. The stored preference decides which way a press flips. Effects go
 * through the flag shared with SoundManager, while music is controlled by showing or hiding the
 * two holder objects and switching their MusicSource, which starts or stops the track itself.
 */
#include "shell/SettingsManager.hpp"

#include "engine/context.hpp"
#include "profile/prefsKeys.hpp"
#include "shell/MusicSource.hpp"
#include "shell/SoundManager.hpp"
#include "shell/soundNames.hpp"

namespace emberkin {

namespace sn = soundnames;

namespace {
const std::string kOn(sn::on), kOff(sn::off);

void show(const ek::Ref<ek::GameObject>& r, bool on) {
  if (auto* o = r.get()) o->setActive(on);
}
}  // namespace

void SettingsManager::remap(const ek::CloneMap& m) {
  for (auto* r : {&refMainMenuBg, &refBoardBg, &selected, &unselected, &refIcon, &audioListen,
                  &SoundManager1})
    m(*r);
}

MusicSource* SettingsManager::sourceOn(const ek::Ref<ek::GameObject>& holder) {
  ek::GameObject* o = holder.get();
  return o ? o->get<MusicSource>() : nullptr;
}

void SettingsManager::start() {
  const std::string& tag = gameObject().tag;
  if (tag == sn::tagMusic)
    musicCreation();
  else if (tag == sn::tagEffects)
    effectsCreation();
  else
    log().warning("SettingsManager on '" + gameObject().name + "': the tag '" + tag +
                  "' names no toggle");
}

void SettingsManager::onClick() {
  const std::string& tag = gameObject().tag;
  if (tag == sn::tagMusic) turnOffOn();
  if (tag == sn::tagEffects) SfxturnOnOff();
}

void SettingsManager::effectsCreation() {
  ek::Prefs& prefs = ctx().prefs();
  // A reference to the shared flag, so the assignments below take effect in SoundManager at once.
  // Despite its name, true means that effects are played.
  bool& effectsOn = SoundManager::turnOffSound(ctx());
  std::string value = prefs.getString(prefkeys::Sfxsound.name);
  if (value.empty()) {
    value = kOn;
    prefs.setString(prefkeys::Sfxsound.name, value);
    effectsOn = true;
  }
  // Any other stored text leaves the switch as it was.
  if (value == kOff) effectsOn = false;
  if (value == kOn) effectsOn = true;
  changeSprites(value);
}

void SettingsManager::SfxturnOnOff() {
  ek::Prefs& prefs = ctx().prefs();
  // The stored text decides, not the live flag: with "Off" stored, wasOn is false, so the flag
  // becomes true and "On" is stored.
  const bool wasOn = prefs.getString(prefkeys::Sfxsound.name) == kOn;
  SoundManager::turnOffSound(ctx()) = !wasOn;
  const std::string& now = wasOn ? kOff : kOn;
  prefs.setString(prefkeys::Sfxsound.name, now);
  changeSprites(now);
}

void SettingsManager::musicOn() {
  // Both holders are shown first because a source sounds only while its object is active. The
  // board is switched off before the menu is switched on; in the reverse order, two sources
  // sharing a track name would end in silence, as the board's switch-off would stop it.
  show(refMainMenuBg, true);
  show(refBoardBg, true);
  if (auto* board = sourceOn(refBoardBg)) board->setSourceEnabled(false);
  if (auto* menu = sourceOn(refMainMenuBg)) menu->setSourceEnabled(true);
}

void SettingsManager::musicCreation() {
  ek::Prefs& prefs = ctx().prefs();
  std::string value = prefs.getString(prefkeys::Bgsound.name);
  if (value.empty()) {
    value = kOn;
    prefs.setString(prefkeys::Bgsound.name, value);
  }
  if (value == kOn) {
    // Text that is neither "On" nor "Off" leaves the music objects alone, yet still gets the
    // unselected look below.
    musicOn();
  } else if (value == kOff) {
    show(refMainMenuBg, true);
    show(refBoardBg, false);
    if (auto* menu = sourceOn(refMainMenuBg)) menu->setSourceEnabled(false);
    if (auto* board = sourceOn(refBoardBg)) board->setSourceEnabled(false);
  }
  changeSprites(value);
}

void SettingsManager::turnOffOn() {
  ek::Prefs& prefs = ctx().prefs();
  if (prefs.getString(prefkeys::Bgsound.name) == kOn) {
    // Hiding is enough to stop the music, since MusicSource stops its own track when disabled. The
    // sources' switches stay as they were; musicOn sets them again on the next press.
    show(refMainMenuBg, false);
    show(refBoardBg, false);
    prefs.setString(prefkeys::Bgsound.name, kOff);
    changeSprites(kOff);
  } else {
    musicOn();
    prefs.setString(prefkeys::Bgsound.name, kOn);
    changeSprites(kOn);
  }
}

void SettingsManager::changeSprites(const std::string& flag) {
  const bool on = flag == kOn;
  show(selected, on);
  show(unselected, !on);
}

}  // namespace emberkin
