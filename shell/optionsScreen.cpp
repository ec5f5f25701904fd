/*
 * Turns the stored preferences into the option labels and the audio volumes. Each step or toggle
 * reads its current value through the helpers in options, writes the changed one back and calls
 * show(), which reads all four again. The preferences are thus the single state, and the screen
 * keeps no copy.
 */
#include "shell/optionsScreen.hpp"

#include <algorithm>

#include "engine/audio.hpp"
#include "engine/context.hpp"
#include "engine/prefs.hpp"

namespace emberkin {

namespace options {

int volume(ek::Prefs& prefs, const char* key) {
  // The has() test tells a stored 0, which is silence, from a key never set, which means full
  // volume. A stored 14 reads as 10.
  return prefs.has(key) ? std::clamp(prefs.getInt(key), 0, kVolumeSteps) : kVolumeSteps;
}

int windowSize(ek::Prefs& prefs) {
  // The clamp keeps the result a valid index into kWindowSizes: a stored 7 reads as 2.
  return std::clamp(prefs.getInt(kWindowSize), 0, kWindowSizeCount - 1);
}

bool fullscreen(ek::Prefs& prefs) { return prefs.getInt(kFullscreen) != 0; }

std::string sizeText(int index) {
  const Size s = kWindowSizes[std::clamp(index, 0, kWindowSizeCount - 1)];
  return std::to_string(s.width) + " \u00d7 " + std::to_string(s.height);
}

void applyVolumes(ek::ClientContext& ctx) {
  // The cast comes before the division to keep the fraction: 7 gives 0.7, where integer division
  // would give 0.
  ctx.audio().setVolumes(static_cast<float>(volume(ctx.prefs(), kMusicVolume)) / kVolumeSteps,
                         static_cast<float>(volume(ctx.prefs(), kEffectsVolume)) / kVolumeSteps);
}

}  // namespace options

void OptionsScreen::remap(const ek::CloneMap& m) {
  for (auto* r : {&musicValue, &effectsValue, &sizeValue, &fullscreenValue}) m(*r);
}

void OptionsScreen::start() { show(); }

void OptionsScreen::show() {
  ek::Prefs& prefs = ctx().prefs();
  const int music = options::volume(prefs, options::kMusicVolume);
  const int effects = options::volume(prefs, options::kEffectsVolume);
  auto set = [](const ek::Ref<ek::GameObject>& l, const std::string& text) {
    if (auto* o = l.get(); o && o->label) o->label->text = text;
  };
  set(musicValue, std::to_string(music));
  set(effectsValue, std::to_string(effects));
  set(sizeValue, options::sizeText(options::windowSize(prefs)));
  set(fullscreenValue, options::fullscreen(prefs) ? "On" : "Off");
  options::applyVolumes(ctx());
}

void OptionsScreen::stepMusic(int delta) {
  ek::Prefs& prefs = ctx().prefs();
  prefs.setInt(options::kMusicVolume,
               std::clamp(options::volume(prefs, options::kMusicVolume) + delta, 0,
                          options::kVolumeSteps));
  show();
}

void OptionsScreen::stepEffects(int delta) {
  ek::Prefs& prefs = ctx().prefs();
  prefs.setInt(options::kEffectsVolume,
               std::clamp(options::volume(prefs, options::kEffectsVolume) + delta, 0,
                          options::kVolumeSteps));
  show();
}

void OptionsScreen::stepWindowSize(int delta) {
  ek::Prefs& prefs = ctx().prefs();
  const int n = options::kWindowSizeCount;
  // Steps wrap round at both ends. C++ remainders keep the sign, hence the added n: from 0 with
  // delta -1, -1 + 3 gives 2.
  prefs.setInt(options::kWindowSize, ((options::windowSize(prefs) + delta) % n + n) % n);
  show();
}

void OptionsScreen::toggleFullscreen() {
  ek::Prefs& prefs = ctx().prefs();
  prefs.setInt(options::kFullscreen, options::fullscreen(prefs) ? 0 : 1);
  show();
}

}  // namespace emberkin
