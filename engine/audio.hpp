#pragma once
// Sound: short clips and looping music by name. The window's build plays them through the
// mixer; headless runs use the recording implementation, which is silent.
#include <string>
#include <vector>

namespace ek {

/// The sample rate of every sound the game makes and the window plays.
inline constexpr int kSoundSampleRate = 44100;

class AudioService {
 public:
  virtual ~AudioService() = default;
  virtual void playClip(const std::string& clip, float volume = 1.f) = 0;
  virtual void playMusic(const std::string& track) = 0;
  virtual void stopMusic() = 0;
  virtual std::string currentMusic() const = 0;
  /// The player's volumes, 0..1 each: music and effects (the options screen's); both 1 unless set.
  virtual void setVolumes(float music, float effects) {
    musicVolume_ = music;
    effectsVolume_ = effects;
  }
  float musicVolume() const { return musicVolume_; }
  float effectsVolume() const { return effectsVolume_; }

 protected:
  float musicVolume_ = 1.f, effectsVolume_ = 1.f;

 public:
};

/// Silent audio that remembers what it was asked to play (headless runs and tests).
class RecordingAudio : public AudioService {
 public:
  void playClip(const std::string& clip, float) override { clips.push_back(clip); }
  void playMusic(const std::string& track) override { music_ = track; }
  void stopMusic() override { music_.clear(); }
  std::string currentMusic() const override { return music_; }
  std::vector<std::string> clips;

 private:
  std::string music_;
};

}  // namespace ek
