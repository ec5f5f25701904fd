#pragma once
// Real sound for the window: SDL_mixer on the default device, with every clip and track of the
// game's sound bank made on a worker thread at start-up. Where no device can be opened,
// or SDL's dummy audio driver is chosen, it logs that once and stays silent, answering like a
// working one (currentMusic still reports the track asked for).
#include <SDL_mixer.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/audio.hpp"

namespace ek::sdl {

/// What the window can play: the game's clip and track names and how to make each one, clips as
/// mono and tracks as interleaved stereo samples in -1..1 at kSoundSampleRate. The game fills
/// it; the device knows no sound of its own.
struct SoundBank {
  std::vector<std::string> clips, tracks;
  std::function<std::vector<float>(std::string_view)> makeClip, makeTrack;
};

class SdlAudio : public AudioService {
 public:
  using LogSink = std::function<void(const std::string&)>;
  /// Starts SDL audio and the mixer; never throws. `log` receives the one line that says why
  /// sound is off (stderr when not given).
  explicit SdlAudio(SoundBank bank, LogSink log = {});
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  /// Plays a clip once at `volume` (0..1); an unknown name is logged once and ignored, a known
  /// clip that is not made yet (the first moments after start-up) is skipped.
  void playClip(const std::string& clip, float volume = 1.f) override;
  /// Cross-fades to a looping track of the bank; the same track again changes nothing; an
  /// unknown track stops the music and is logged once.
  void playMusic(const std::string& track) override;
  void stopMusic() override;
  std::string currentMusic() const override;
  void setVolumes(float music, float effects) override;

  /// Whether sound reaches a device.
  bool audible() const { return audible_; }
  /// Clips ready to play (0 when silent; they are made on a worker after start-up).
  size_t clipCount() const;
  /// Waits until every clip and music loop is made (tests and benchmarks).
  void waitForMusic();

 private:
  void logOnce(const std::string& key, const std::string& line);
  void startTrack(const std::string& track);  // with mutex_ held

  bool knownClip(std::string_view clip) const;
  bool knownTrack(std::string_view track) const;

  SoundBank bank_;
  LogSink log_;
  bool audible_ = false;
  bool sdlStarted_ = false;
  std::map<std::string, std::vector<int16_t>, std::less<>> samples_;
  std::map<std::string, Mix_Chunk*, std::less<>> chunks_;
  std::map<std::string, std::vector<int16_t>> musicSamples_;
  std::map<std::string, Mix_Chunk*> musicChunks_;
  std::set<std::string> logged_;
  mutable std::mutex mutex_;
  std::string music_;     // the track asked for
  std::string playing_;   // the track sounding now
  int musicChannel_ = 0;  // channels 0 and 1 take turns so tracks cross-fade
  std::thread worker_;
  std::atomic<bool> stopping_{false};
};

}  // namespace ek::sdl
