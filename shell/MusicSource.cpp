/*
 * Keeps the audio service's current music in step with one source: switching and showing go
 * through refresh, while hiding stops the track directly.
 */
#include "shell/MusicSource.hpp"

#include "engine/context.hpp"
#include "engine/object.hpp"

namespace emberkin {

bool MusicSource::audible() const { return on_ && gameObject().activeInHierarchy(); }

void MusicSource::setSourceEnabled(bool on) {
  on_ = on;
  refresh();
}

void MusicSource::refresh() {
  if (track.empty()) return;
  ek::AudioService& audio = ctx().audio();
  if (audible()) {
    // A track that is already current is left alone, so repeated refreshes don't restart it.
    if (audio.currentMusic() != track) audio.playMusic(track);
  } else if (audio.currentMusic() == track) {
    audio.stopMusic();
  }
}

void MusicSource::onDisable() {
  // The object is being hidden: its track goes with it.
  if (!track.empty() && ctx().audio().currentMusic() == track) ctx().audio().stopMusic();
}

}  // namespace emberkin
