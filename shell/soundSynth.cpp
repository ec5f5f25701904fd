#include "shell/soundSynth.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "shell/clipNames.hpp"

namespace emberkin::synth {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTau = 2 * kPi;

float midi(float note) { return 440.f * std::pow(2.f, (note - 69.f) / 12.f); }

// A deterministic noise source, so every run sounds the same.
struct Noise {
  uint32_t state = 0x9e3779b9u;
  float next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.f - 1.f;
  }
};

enum class Wave { Sine, Triangle, Soft, Saw };

float wave(Wave w, float phase) {
  switch (w) {
    case Wave::Sine: return std::sin(phase);
    case Wave::Triangle: {
      const float p = phase / kTau - std::floor(phase / kTau);
      return 4.f * std::abs(p - 0.5f) - 1.f;
    }
    case Wave::Soft:  // a rounded square: odd harmonics falling off fast
      return std::sin(phase) + std::sin(3 * phase) / 5.f + std::sin(5 * phase) / 15.f;
    case Wave::Saw:  // a few harmonics only, so it stays warm
      return std::sin(phase) + std::sin(2 * phase) / 2.5f + std::sin(3 * phase) / 4.f +
             std::sin(4 * phase) / 7.f;
  }
  return 0;
}

// Attack then exponential decay.
float env(float t, float attack, float decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// A mono buffer that grows as sounds are written into it.
struct Buf {
  std::vector<float> s;
  float& at(size_t i) {
    if (i >= s.size()) s.resize(i + 1, 0.f);
    return s[i];
  }
};

struct Tone {
  float start = 0, length = 0.2f;  // seconds
  float f0 = 440, f1 = 0;          // f1 > 0 glides there exponentially over the length
  float amp = 0.5f, attack = 0.005f, decay = 0.1f;
  Wave wave = Wave::Sine;
  float vibrato = 0, vibratoRate = 5;  // in semitones
};

void tone(Buf& b, const Tone& t) {
  const int n = static_cast<int>(t.length * kRate);
  const size_t s0 = static_cast<size_t>(t.start * kRate);
  float phase = 0;
  for (int i = 0; i < n; ++i) {
    const float time = static_cast<float>(i) / kRate;
    float f = t.f1 > 0 ? t.f0 * std::pow(t.f1 / t.f0, time / t.length) : t.f0;
    if (t.vibrato > 0) f *= std::pow(2.f, t.vibrato * std::sin(kTau * t.vibratoRate * time) / 12.f);
    phase += kTau * f / kRate;
    // A short release at the end keeps truncated tones from clicking.
    const float tail = std::min(1.f, (t.length - time) / 0.01f);
    b.at(s0 + i) += t.amp * env(time, t.attack, t.decay) * tail * wave(t.wave, phase);
  }
}

// FM bell: inharmonic partials that ring and fade.
void bell(Buf& b, float start, float freq, float amp, float decay, float ratio = 1.4f,
          float index = 2.f) {
  const int n = static_cast<int>((decay * 5 + 0.02f) * kRate);
  const size_t s0 = static_cast<size_t>(start * kRate);
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float e = env(t, 0.002f, decay);
    const float mod = index * std::exp(-t / (decay * 0.6f)) * std::sin(kTau * freq * ratio * t);
    b.at(s0 + i) += amp * e * std::sin(kTau * freq * t + mod);
  }
}

struct Hiss {
  float start = 0, length = 0.1f;
  float amp = 0.3f, attack = 0.002f, decay = 0.05f;
  float cutoff0 = 4000, cutoff1 = 0;  // a one-pole low-pass, swept when cutoff1 > 0
  bool band = false;                  // subtract a lower low-pass: a band of noise
};

void hiss(Buf& b, const Hiss& h, uint32_t seed = 7) {
  Noise nz;
  nz.state ^= seed * 2654435761u;
  const int n = static_cast<int>(h.length * kRate);
  const size_t s0 = static_cast<size_t>(h.start * kRate);
  float lp = 0, lp2 = 0;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float c =
        h.cutoff1 > 0 ? h.cutoff0 * std::pow(h.cutoff1 / h.cutoff0, t / h.length) : h.cutoff0;
    const float a = 1.f - std::exp(-kTau * c / kRate);
    const float a2 = 1.f - std::exp(-kTau * c * 0.35f / kRate);
    const float x = nz.next();
    lp += a * (x - lp);
    lp2 += a2 * (x - lp2);
    const float v = h.band ? (lp - lp2) * 2.f : lp;
    const float tail = std::min(1.f, (h.length - t) / 0.01f);
    b.at(s0 + i) += h.amp * env(t, h.attack, h.decay) * tail * v;
  }
}

// A low thump: a sine dropping in pitch.
void thump(Buf& b, float start, float f0, float f1, float amp, float decay) {
  tone(b, Tone{start, decay * 5, f0, f1, amp, 0.002f, decay});
}

// A feedback echo that gives bells and casts some air.
void echo(Buf& b, float delay, float feedback, int repeats) {
  const size_t d = static_cast<size_t>(delay * kRate);
  const size_t n = b.s.size();
  b.s.resize(n + d * repeats, 0.f);
  for (size_t i = d; i < b.s.size(); ++i) b.s[i] += b.s[i - d] * feedback;
}

void finish(std::vector<float>& s, float peakTo) {
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::abs(v));
  if (peak <= 0) return;
  // Trim the tail once it is inaudible, fade both ends (no clicks), then normalise.
  size_t end = s.size();
  while (end > 0 && std::abs(s[end - 1]) < peak * 0.005f) --end;
  s.resize(end);
  const size_t fade = std::min<size_t>(s.size() / 4, kRate / 200);
  for (size_t i = 0; i < fade; ++i) {
    const float f = static_cast<float>(i) / fade;
    s[i] *= f;
    s[s.size() - 1 - i] *= f;
  }
  peak = 0;
  for (float v : s) peak = std::max(peak, std::abs(v));
  if (peak <= 0) return;
  for (float& v : s) v *= peakTo / peak;
}

using Maker = std::function<void(Buf&)>;

const std::map<std::string, Maker, std::less<>>& makers() {
  static const std::map<std::string, Maker, std::less<>> m = {
      // A soft tap: a short bright blip with a woody body.
      {std::string(clips::kButtonSelect),
       [](Buf& b) {
         tone(b, {0, 0.08f, 1320, 990, 0.5f, 0.001f, 0.018f});
         tone(b, {0, 0.1f, 440, 0, 0.4f, 0.001f, 0.03f, Wave::Triangle});
       }},
      // A panel sliding: a gentle band of noise swelling and settling.
      {std::string(clips::kDialog),
       [](Buf& b) {
         hiss(b, {0, 0.3f, 0.6f, 0.12f, 0.09f, 600, 2400, true});
       }},
      {std::string(clips::kTabButton),
       [](Buf& b) {
         tone(b, {0, 0.06f, 1760, 0, 0.45f, 0.001f, 0.012f});
         tone(b, {0, 0.07f, 880, 0, 0.25f, 0.001f, 0.02f, Wave::Triangle});
       }},
      // An opponent found: a bright rising arpeggio of bells.
      {std::string(clips::kMatchFound),
       [](Buf& b) {
         const float notes[] = {72, 76, 79, 84};
         for (int i = 0; i < 4; ++i) bell(b, 0.09f * i, midi(notes[i]), 0.35f, 0.25f, 2.0f, 1.2f);
         tone(b, {0.36f, 0.7f, midi(84), 0, 0.2f, 0.01f, 0.3f, Wave::Triangle});
       }},
      // The player's turn: a warm three-note horn call.
      {std::string(clips::kMyTurn),
       [](Buf& b) {
         const float notes[] = {67, 72, 76};
         for (int i = 0; i < 3; ++i)
           tone(b, {0.13f * i, i == 2 ? 0.6f : 0.16f, midi(notes[i]), 0, 0.35f, 0.02f,
                    i == 2 ? 0.3f : 0.1f, Wave::Saw, 0.15f, 5.5f});
         bell(b, 0.26f, midi(88), 0.12f, 0.3f, 2.0f, 0.8f);
       }},
      // Picking a card up: a paper flick and a small rising lilt.
      {std::string(clips::kCardSelect),
       [](Buf& b) {
         hiss(b, {0, 0.07f, 0.5f, 0.002f, 0.02f, 5000, 2000, true});
         tone(b, {0.01f, 0.1f, 660, 990, 0.3f, 0.004f, 0.04f});
       }},
      // Laying a card down: a soft thud with a card's slap.
      {std::string(clips::kCardPlacement),
       [](Buf& b) {
         thump(b, 0, 160, 60, 0.8f, 0.05f);
         hiss(b, {0, 0.05f, 0.6f, 0.001f, 0.012f, 3000});
         tone(b, {0.005f, 0.12f, 330, 0, 0.15f, 0.002f, 0.04f, Wave::Triangle});
       }},
      // Not allowed: two dull low bumps.
      {std::string(clips::kCardPlacementFailed),
       [](Buf& b) {
         tone(b, {0, 0.12f, 196, 170, 0.5f, 0.004f, 0.05f, Wave::Soft});
         tone(b, {0.13f, 0.16f, 165, 140, 0.5f, 0.004f, 0.06f, Wave::Soft});
       }},
      // A target taken: a quick double bip.
      {std::string(clips::kCardTargetSpawner),
       [](Buf& b) {
         tone(b, {0, 0.05f, 1046, 0, 0.4f, 0.002f, 0.02f, Wave::Triangle});
         tone(b, {0.07f, 0.07f, 1318, 0, 0.4f, 0.002f, 0.03f, Wave::Triangle});
       }},
      {std::string(clips::kCardTargetSpawnerFailed),
       [](Buf& b) {
         tone(b, {0, 0.18f, 330, 220, 0.45f, 0.004f, 0.06f, Wave::Triangle});
       }},
      // An attack: a swoosh that ends in a punchy hit.
      {std::string(clips::kCardAttack),
       [](Buf& b) {
         hiss(b, {0, 0.12f, 0.45f, 0.08f, 0.03f, 800, 5000, true}, 3);
         thump(b, 0.1f, 140, 45, 0.9f, 0.07f);
         hiss(b, {0.1f, 0.12f, 0.7f, 0.001f, 0.03f, 2500}, 5);
       }},
      // A spell striking: a sparkling bell drop over a rumble.
      {std::string(clips::kCardSpellAttack),
       [](Buf& b) {
         bell(b, 0, midi(91), 0.3f, 0.15f, 1.41f, 3.f);
         bell(b, 0.04f, midi(84), 0.3f, 0.2f, 1.41f, 2.5f);
         thump(b, 0.05f, 110, 40, 0.6f, 0.1f);
         hiss(b, {0.03f, 0.35f, 0.35f, 0.005f, 0.09f, 6000, 1500}, 9);
       }},
      // A card dying: a sighing downward glide and crumbling dust.
      {std::string(clips::kCardDeath),
       [](Buf& b) {
         tone(b, {0, 0.55f, 440, 110, 0.45f, 0.01f, 0.2f, Wave::Triangle, 0.4f, 9});
         hiss(b, {0.08f, 0.45f, 0.3f, 0.02f, 0.15f, 1800, 500}, 11);
       }},
      // The sheep spell: a small bleat.
      {std::string(clips::kCardSheep),
       [](Buf& b) {
         tone(b, {0, 0.45f, 392, 349, 0.45f, 0.03f, 0.25f, Wave::Saw, 0.7f, 11});
         tone(b, {0, 0.45f, 784, 698, 0.15f, 0.03f, 0.2f, Wave::Sine, 0.7f, 11});
       }},
      // The cloner: a playful up-and-down warble.
      {std::string(clips::kCardJoker),
       [](Buf& b) {
         const float notes[] = {76, 83, 79, 86};
         for (int i = 0; i < 4; ++i)
           tone(b, {0.07f * i, 0.12f, midi(notes[i]), 0, 0.35f, 0.003f, 0.05f, Wave::Triangle, 0.3f,
                    14});
       }},
      // A number changing: a quick twinkle.
      {std::string(clips::kStatChange),
       [](Buf& b) {
         bell(b, 0, midi(88), 0.3f, 0.08f, 2.0f, 1.f);
         bell(b, 0.06f, midi(93), 0.3f, 0.1f, 2.0f, 1.f);
       }},
      // The four spell flights: fire, frost, arcane and growth.
      {std::string(clips::kSpellcard1),
       [](Buf& b) {
         hiss(b, {0, 0.5f, 0.6f, 0.15f, 0.15f, 400, 3500}, 21);
         thump(b, 0.05f, 90, 50, 0.4f, 0.15f);
       }},
      {std::string(clips::kSpellcard2),
       [](Buf& b) {
         const float notes[] = {96, 91, 100, 88, 93};
         for (int i = 0; i < 5; ++i) bell(b, 0.05f * i, midi(notes[i]), 0.22f, 0.12f, 2.76f, 1.5f);
         echo(b, 0.09f, 0.3f, 3);
       }},
      {std::string(clips::kSpellcard3),
       [](Buf& b) {
         tone(b, {0, 0.45f, 220, 880, 0.35f, 0.05f, 0.25f, Wave::Soft, 0.2f, 7});
         tone(b, {0, 0.45f, 330, 1320, 0.2f, 0.05f, 0.25f, Wave::Sine});
         echo(b, 0.11f, 0.25f, 2);
       }},
      {std::string(clips::kSpellcard4),
       [](Buf& b) {
         const float chord[] = {60, 64, 67, 71};
         for (int i = 0; i < 4; ++i)
           tone(b,
                {0.03f * i, 0.6f, midi(chord[i]), 0, 0.22f, 0.12f, 0.25f, Wave::Triangle, 0.1f, 4});
         hiss(b, {0, 0.5f, 0.15f, 0.2f, 0.15f, 3000}, 23);
       }},
      // Hand block: a heavy gong-like clang.
      {std::string(clips::kTaunt),
       [](Buf& b) {
         bell(b, 0, 110, 0.6f, 0.35f, 1.53f, 4.f);
         bell(b, 0, 220 * 1.01f, 0.25f, 0.25f, 1.41f, 2.f);
         thump(b, 0, 90, 50, 0.5f, 0.1f);
       }},
      // A shield: a bright metallic ting with shimmer.
      {std::string(clips::kShield),
       [](Buf& b) {
         bell(b, 0, midi(93), 0.4f, 0.25f, 3.5f, 1.8f);
         bell(b, 0.01f, midi(100), 0.2f, 0.2f, 3.5f, 1.2f);
         echo(b, 0.07f, 0.25f, 3);
       }},
      // The end of a turn: a soft falling chime.
      {std::string(clips::kTurnEnd),
       [](Buf& b) {
         bell(b, 0, midi(79), 0.35f, 0.2f, 2.0f, 1.f);
         bell(b, 0.14f, midi(72), 0.35f, 0.3f, 2.0f, 1.f);
       }},
      // The rope burning down: four dry ticks.
      {std::string(clips::kRunningOutOfTime),
       [](Buf& b) {
         for (int i = 0; i < 4; ++i) {
           hiss(b, {0.18f * i, 0.03f, 0.7f, 0.0005f, 0.006f, 6000}, 30 + i);
           tone(b, {0.18f * i, 0.03f, i % 2 ? 1800.f : 2200.f, 0, 0.3f, 0.0005f, 0.008f});
         }
       }},
      // A card dealt: a quick shuffle flick.
      {std::string(clips::kSpawnCard),
       [](Buf& b) {
         hiss(b, {0, 0.06f, 0.6f, 0.002f, 0.018f, 6000, 2500, true}, 41);
         hiss(b, {0.05f, 0.05f, 0.4f, 0.002f, 0.015f, 5000, 2000, true}, 42);
       }},
      // The end of the game: a swelling gong.
      {std::string(clips::kGameEnd),
       [](Buf& b) {
         bell(b, 0, 98, 0.5f, 0.35f, 1.53f, 3.f);
         tone(b, {0, 1.2f, midi(55), 0, 0.25f, 0.3f, 0.5f, Wave::Triangle});
       }},
      {std::string(clips::kOpenDialog),
       [](Buf& b) {
         hiss(b, {0, 0.25f, 0.45f, 0.1f, 0.08f, 500, 3000, true}, 51);
         bell(b, 0.12f, midi(84), 0.25f, 0.15f, 2.0f, 1.f);
       }},
      // Winning: a fanfare climbing to a held major chord.
      {std::string(clips::kWin),
       [](Buf& b) {
         const float run[] = {60, 64, 67, 72, 76};
         for (int i = 0; i < 5; ++i)
           tone(b, {0.11f * i, 0.2f, midi(run[i]), 0, 0.35f, 0.01f, 0.12f, Wave::Saw, 0.1f, 5});
         const float chord[] = {72, 76, 79, 84};
         for (float n : chord)
           tone(b, {0.55f, 1.1f, midi(n), 0, 0.22f, 0.02f, 0.5f, Wave::Saw, 0.15f, 5.5f});
         bell(b, 0.55f, midi(96), 0.2f, 0.4f, 2.0f, 1.f);
       }},
      // Losing: a slow falling minor line.
      {std::string(clips::kLose),
       [](Buf& b) {
         const float line[] = {69, 67, 64, 60};
         for (int i = 0; i < 4; ++i)
           tone(b, {0.25f * i, i == 3 ? 0.9f : 0.3f, midi(line[i]), 0, 0.35f, 0.03f,
                    i == 3 ? 0.45f : 0.2f, Wave::Triangle, 0.2f, 4});
         tone(b, {0.75f, 0.9f, midi(48), 0, 0.25f, 0.05f, 0.45f, Wave::Sine});
       }},
  };
  return m;
}

// --- music ---

struct Stereo {
  std::vector<float> l, r;
  size_t n;
  explicit Stereo(size_t frames) : l(frames, 0.f), r(frames, 0.f), n(frames) {}
  // Writes wrap around the loop so notes that ring past its end sound at its start.
  void add(size_t i, float v, float pan) {
    i %= n;
    l[i] += v * (1 - pan);
    r[i] += v * (1 + pan);
  }
};

void note(Stereo& s, float start, float length, float freq, float amp, float attack, float decay,
          Wave w, float pan, float detune = 0) {
  const int n = static_cast<int>((length + decay * 3) * kRate);
  const size_t s0 = static_cast<size_t>(start * kRate);
  const float f2 = freq * std::pow(2.f, detune / 1200.f);
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    // Held for `length`, then released over `decay`.
    float e = t < attack ? t / attack : 1.f;
    if (t > length) e *= std::exp(-(t - length) / decay);
    float v = wave(w, kTau * freq * t);
    if (detune != 0) v = 0.5f * (v + wave(w, kTau * f2 * t));
    s.add(s0 + i, amp * e * v, pan);
  }
}

void pluck(Stereo& s, float start, float freq, float amp, float decay, float pan) {
  const int n = static_cast<int>(decay * 6 * kRate);
  const size_t s0 = static_cast<size_t>(start * kRate);
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float e = env(t, 0.003f, decay);
    // Upper partials fade faster than the fundamental, as on a plucked string.
    const float v = std::sin(kTau * freq * t) +
                    0.35f * std::exp(-t / (decay * 0.3f)) * std::sin(kTau * 2 * freq * t) +
                    0.12f * std::exp(-t / (decay * 0.15f)) * std::sin(kTau * 3 * freq * t);
    s.add(s0 + i, amp * e * v, pan);
  }
}

void pingPong(Stereo& s, float delay, float feedback) {
  const size_t d = static_cast<size_t>(delay * kRate);
  // Reading behind the start wraps to the loop's end, so the echo carries across the seam.
  for (size_t i = 0; i < s.n; ++i) {
    const size_t j = (i + s.n - d) % s.n;
    s.l[i] += s.r[j] * feedback;
    s.r[i] += s.l[j] * feedback;
  }
}

std::vector<float> interleave(Stereo& s, float peakTo) {
  float peak = 0;
  for (size_t i = 0; i < s.n; ++i) peak = std::max({peak, std::abs(s.l[i]), std::abs(s.r[i])});
  const float g = peak > 0 ? peakTo / peak : 0.f;
  std::vector<float> out(s.n * 2);
  for (size_t i = 0; i < s.n; ++i) {
    out[2 * i] = s.l[i] * g;
    out[2 * i + 1] = s.r[i] * g;
  }
  return out;
}

struct Chord {
  float root;
  float tones[3];
};

std::vector<float> menuMusic() {
  // Slow and warm: pads over a low drone with a sparse plucked melody, A minor.
  const float beat = 60.f / 70.f;
  const Chord chords[] = {
      {45, {57, 60, 64}}, {41, {57, 60, 65}}, {48, {55, 60, 64}}, {43, {55, 59, 62}}};
  const int bars = 8, beatsPerBar = 4;
  Stereo s(static_cast<size_t>(bars * beatsPerBar * beat * kRate));
  Noise nz;
  for (int bar = 0; bar < bars; ++bar) {
    const Chord& c = chords[bar % 4];
    const float t0 = bar * beatsPerBar * beat;
    for (int k = 0; k < 3; ++k)
      note(s, t0, beatsPerBar * beat - 0.4f, midi(c.tones[k]), 0.07f, 0.9f, 0.9f, Wave::Triangle,
           -0.3f + 0.3f * k, 7);
    note(s, t0, beatsPerBar * beat - 0.2f, midi(c.root), 0.12f, 0.4f, 0.8f, Wave::Sine, 0);
    // Melody: chord tones an octave up, one or two per beat, chosen by a fixed seed.
    for (int b = 0; b < beatsPerBar; ++b) {
      const uint32_t r = static_cast<uint32_t>((nz.next() + 1) * 1000);
      if (r % 5 == 0) continue;
      const float n = c.tones[r % 3] + 12 + ((r / 3) % 4 == 0 ? 12 : 0);
      pluck(s, t0 + b * beat, midi(n), 0.12f, 0.45f, (r % 2 ? 0.4f : -0.4f));
      if (r % 7 == 0)
        pluck(s, t0 + (b + 0.5f) * beat, midi(c.tones[(r + 1) % 3] + 12), 0.08f, 0.35f, 0);
    }
  }
  pingPong(s, beat * 0.75f, 0.28f);
  return interleave(s, 0.5f);
}

std::vector<float> boardMusic() {
  // A gentle pulse for the match: a soft bass on the beat, an arpeggio, light pads and a shaker.
  const float beat = 60.f / 92.f;
  const Chord chords[] = {
      {38, {62, 65, 69}}, {34, {62, 65, 70}}, {41, {60, 65, 69}}, {36, {60, 64, 67}}};
  const int bars = 8, beatsPerBar = 4;
  Stereo s(static_cast<size_t>(bars * beatsPerBar * beat * kRate));
  Noise nz;
  for (int bar = 0; bar < bars; ++bar) {
    const Chord& c = chords[bar % 4];
    const float t0 = bar * beatsPerBar * beat;
    for (int k = 0; k < 3; ++k)
      note(s, t0, beatsPerBar * beat - 0.3f, midi(c.tones[k] - 12), 0.04f, 0.6f, 0.6f,
           Wave::Triangle, -0.4f + 0.4f * k, 6);
    for (int b = 0; b < beatsPerBar; ++b)
      pluck(s, t0 + b * beat, midi(c.root), b == 0 ? 0.3f : 0.2f, 0.18f, 0);
    // Eighth-note arpeggio, up in odd bars and up-down in even ones.
    static const int upDown[] = {0, 1, 2, 3, 2, 1, 0, 1};
    for (int e = 0; e < beatsPerBar * 2; ++e) {
      const int idx = bar % 2 ? e % 4 : upDown[e];
      const float n = idx == 3 ? c.tones[0] + 12 : c.tones[idx];
      pluck(s, t0 + e * beat / 2, midi(n + 12), 0.07f, 0.22f, (e % 2 ? 0.35f : -0.35f));
    }
    // Shaker on the off-beats.
    for (int b = 0; b < beatsPerBar; ++b) {
      const size_t at = static_cast<size_t>((t0 + (b + 0.5f) * beat) * kRate);
      float lp = 0;
      for (int i = 0; i < kRate / 20; ++i) {
        const float x = nz.next();
        lp += 0.6f * (x - lp);
        const float hp = x - lp;
        s.add(at + i, 0.03f * std::exp(-static_cast<float>(i) / (kRate * 0.012f)) * hp, 0.2f);
      }
    }
  }
  pingPong(s, beat * 0.5f, 0.2f);
  return interleave(s, 0.5f);
}

}  // namespace

std::vector<float> clip(std::string_view name) {
  auto it = makers().find(name);
  if (it == makers().end()) return {};
  Buf b;
  it->second(b);
  finish(b.s, 0.7f);
  return std::move(b.s);
}

std::vector<float> music(std::string_view track) {
  if (track == clips::kMenuMusic) return menuMusic();
  if (track == clips::kBoardMusic) return boardMusic();
  return {};
}

}  // namespace emberkin::synth
