/*
 * Turns the bank's float samples into 16-bit PCM on a worker thread and plays them through
 * SDL_mixer channels. The constructor opens the device and, if that succeeds, starts the worker,
 * which fills the chunk maps that the play methods look up. One mutex guards those maps, the
 * volumes and the music state between worker and callers. A track asked for before it is made
 * stays in music_ until the worker finds it and starts it. Without a device no worker runs, yet
 * music_ still follows the requests.
 */
#include "engine/sdl/audio.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace ek::sdl {

namespace {
constexpr int kMusicFadeMs = 700;
constexpr float kMusicVolume = 0.45f;

// Interleaved stereo signed 16-bit samples; mono input is copied to both sides.
std::vector<int16_t> toStereo16(const std::vector<float>& samples, bool stereo, float gain = 1.f) {
  std::vector<int16_t> out(stereo ? samples.size() : samples.size() * 2);
  auto conv = [gain](float v) {
    return static_cast<int16_t>(std::lround(std::clamp(v * gain, -1.f, 1.f) * 32767.f));
  };
  if (stereo) {
    for (size_t i = 0; i < samples.size(); ++i) out[i] = conv(samples[i]);
  } else {
    for (size_t i = 0; i < samples.size(); ++i) out[2 * i] = out[2 * i + 1] = conv(samples[i]);
  }
  return out;
}

}  // namespace

SdlAudio::SdlAudio(SoundBank bank, LogSink log) : bank_(std::move(bank)), log_(std::move(log)) {
  if (!log_)
    log_ = [](const std::string& line) { std::fprintf(stderr, "emberkin: %s\n", line.c_str()); };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    logOnce("device", std::string("sound is off: SDL audio does not start: ") + SDL_GetError());
    return;
  }
  // Set apart from audible_, because SDL audio may be running while no mixer is open; the
  // destructor undoes each on its own.
  sdlStarted_ = true;
  const char* driver = SDL_GetCurrentAudioDriver();
  if (driver && std::strcmp(driver, "dummy") == 0) {
    logOnce("device", "sound is off: the dummy audio driver is in use");
    return;
  }
  if (Mix_OpenAudio(kSoundSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
    logOnce("device", std::string("sound is off: no audio device: ") + Mix_GetError());
    return;
  }
  audible_ = true;
  Mix_AllocateChannels(18);
  // Channels 0 and 1 are kept for music, so a clip sent to "any free channel" lands on one of the
  // other 16 and cannot cut a track off.
  Mix_ReserveChannels(2);
  // Making the sounds takes longer than the rest of the start-up should, so a worker makes the
  // clips, then the loops; a clip asked for before it is ready is skipped, and the first track
  // asked for starts as soon as it is made.
  worker_ = std::thread([this] {
    for (const std::string& name : bank_.clips) {
      if (stopping_) return;
      // Synthesis runs outside the lock, so callers wait only while a finished sound is stored.
      auto pcm = toStereo16(bank_.makeClip(name), false);
      if (pcm.empty()) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      // Mix_QuickLoad_RAW copies nothing: the chunk points into this vector, which must stay in
      // the map unchanged for as long as the chunk may play.
      auto& stored = samples_[std::string(name)] = std::move(pcm);
      if (Mix_Chunk* c = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(stored.data()),
                                           static_cast<Uint32>(stored.size() * sizeof(int16_t))))
        chunks_[std::string(name)] = c;
    }
    for (const std::string& t : bank_.tracks) {
      if (stopping_) return;
      auto pcm = toStereo16(bank_.makeTrack(t), true);
      std::lock_guard<std::mutex> lock(mutex_);
      auto& stored = musicSamples_[std::string(t)] = std::move(pcm);
      if (Mix_Chunk* c = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(stored.data()),
                                           static_cast<Uint32>(stored.size() * sizeof(int16_t))))
        musicChunks_[std::string(t)] = c;
      // Makes up for a playMusic call that came before the track was ready; the lock is already
      // held, as startTrack needs.
      if (music_ == t && playing_ != music_) startTrack(music_);
    }
  });
}

SdlAudio::~SdlAudio() {
  stopping_ = true;
  // The worker writes the maps and may start a track, so it must end before anything is freed. It
  // checks stopping_ between sounds, so this can wait for the one being made.
  if (worker_.joinable()) worker_.join();
  if (audible_) {
    // Channels stop before their chunks are freed; the samples themselves belong to the vectors.
    Mix_HaltChannel(-1);
    for (auto& [n, c] : chunks_) Mix_FreeChunk(c);
    for (auto& [n, c] : musicChunks_) Mix_FreeChunk(c);
    Mix_CloseAudio();
  }
  if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::knownClip(std::string_view clip) const {
  return std::find(bank_.clips.begin(), bank_.clips.end(), clip) != bank_.clips.end();
}

bool SdlAudio::knownTrack(std::string_view track) const {
  return std::find(bank_.tracks.begin(), bank_.tracks.end(), track) != bank_.tracks.end();
}

// The sink can run with mutex_ held, so it must not call back into methods that lock it.
void SdlAudio::logOnce(const std::string& key, const std::string& line) {
  if (logged_.insert(key).second) log_(line);
}

void SdlAudio::playClip(const std::string& clip, float volume) {
  if (!audible_) return;
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = chunks_.find(clip);
  if (it == chunks_.end()) {
    if (!knownClip(clip)) logOnce("clip:" + clip, "no sound clip named \"" + clip + "\"");
    return;  // a known clip not made yet is skipped
  }
  // When all clip channels are busy this returns -1 and the clip is dropped. Volume belongs to the
  // channel and outlasts the clip, so it is set again at each play.
  const int ch = Mix_PlayChannel(-1, it->second, 0);
  if (ch >= 0)
    Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume * effectsVolume_, 0.f, 1.f) *
                                                MIX_MAX_VOLUME)));
}

void SdlAudio::setVolumes(float music, float effects) {
  std::lock_guard<std::mutex> lock(mutex_);
  music = std::clamp(music, 0.f, 1.f);
  effects = std::clamp(effects, 0.f, 1.f);
  if (music == musicVolume_ && effects == effectsVolume_) return;
  musicVolume_ = music;
  // Effects volume is applied as a clip starts; clips already sounding keep theirs.
  effectsVolume_ = effects;
  if (audible_ && !playing_.empty())
    Mix_Volume(musicChannel_, static_cast<int>(kMusicVolume * musicVolume_ * MIX_MAX_VOLUME));
}

void SdlAudio::startTrack(const std::string& track) {
  if (!playing_.empty()) Mix_FadeOutChannel(musicChannel_, kMusicFadeMs);
  // Cleared before the lookup, so that if the track is not made yet, the worker sees playing_
  // differ from music_ and starts it.
  playing_.clear();
  auto it = musicChunks_.find(track);
  if (it == musicChunks_.end()) return;  // not made yet: the worker starts it
  musicChannel_ = 1 - musicChannel_;
  // The other channel may still be fading out an older track when tracks change twice within the
  // fade time.
  Mix_HaltChannel(musicChannel_);
  if (Mix_FadeInChannel(musicChannel_, it->second, -1, kMusicFadeMs) >= 0) {
    Mix_Volume(musicChannel_, static_cast<int>(kMusicVolume * musicVolume_ * MIX_MAX_VOLUME));
    playing_ = track;
  }
}

void SdlAudio::playMusic(const std::string& track) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!knownTrack(track)) {
    logOnce("music:" + track, "no music track named \"" + track + "\"");
    // Forgetting the request lets the previous track be asked for again and start anew.
    music_.clear();
    if (audible_ && !playing_.empty()) {
      Mix_FadeOutChannel(musicChannel_, kMusicFadeMs);
      playing_.clear();
    }
    return;
  }
  if (music_ == track) return;
  music_ = track;
  if (audible_) startTrack(track);
}

void SdlAudio::stopMusic() {
  std::lock_guard<std::mutex> lock(mutex_);
  music_.clear();
  if (audible_ && !playing_.empty()) Mix_FadeOutChannel(musicChannel_, kMusicFadeMs);
  playing_.clear();
}

std::string SdlAudio::currentMusic() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return music_;
}

size_t SdlAudio::clipCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return chunks_.size();
}

void SdlAudio::waitForMusic() {
  // Returns at once when silent, as no worker was started; the destructor's joinable check allows
  // for a join made here.
  if (worker_.joinable()) worker_.join();
}

}  // namespace ek::sdl
