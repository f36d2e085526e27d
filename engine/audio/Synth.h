#pragma once
// Small synthesis toolkit the sound set is built from: oscillators, noise, filters, envelopes
// and buffer helpers. Everything is deterministic (own noise generator, no global state), so
// the same code always makes the same sounds and clips can be made on several threads at once.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine::synth {

constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;

using Buffer = std::vector<float>;

inline int Frames(float seconds) { return static_cast<int>(seconds * kRate + 0.5f); }
/// Per-sample multiplier that makes a value fall to 1/e in `tau` seconds.
inline float DecayFactor(float tau) { return tau > 0.0f ? std::exp(-1.0f / (tau * kRate)) : 0.0f; }
/// Frequency of a note: MIDI number (69 = A4 = 440 Hz).
inline float NoteHz(float midi) { return 440.0f * std::exp2((midi - 69.0f) / 12.0f); }

constexpr int kSineTableSize = 4096;
/// kSineTableSize + 1 values over one cycle.
const float* MakeSineTable();
inline const float* SineTable() {
    static const float* const table = MakeSineTable();
    return table;
}

/// sin(2π·phase) from a table: synthesis makes millions of these at start-up.
inline float Sine(float phase) {
    phase -= static_cast<float>(static_cast<int>(phase));
    if (phase < 0.0f) phase += 1.0f;
    const float x = phase * kSineTableSize;
    const int i = std::min(static_cast<int>(x), kSineTableSize - 1);
    const float* t = SineTable();
    return t[i] + (t[i + 1] - t[i]) * (x - static_cast<float>(i));
}
/// A tanh-shaped saturation curve (exact at 0 and from ±3 on, within 2 % between).
inline float SoftSat(float x) {
    if (x > 3.0f) return 1.0f;
    if (x < -3.0f) return -1.0f;
    const float x2 = x * x;
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

/// White noise in [-1, 1] from a small xorshift generator.
struct Noise {
    explicit Noise(uint32_t seed = 0x9e3779b9u) : state(seed ? seed : 1u) {}
    uint32_t state;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) * (2.0f / 4294967295.0f) - 1.0f;
    }
};

/// Topology-preserving state-variable filter: low, band and high outputs from one update.
struct Svf {
    float g = 0, k = 1, a1 = 0, a2 = 0, a3 = 0;
    float ic1 = 0, ic2 = 0;
    float low = 0, band = 0, high = 0;

    /// `q` is resonance (0.5 gentle, 10 ringing). Cutoff is kept below Nyquist.
    void Set(float cutoffHz, float q) {
        cutoffHz = std::fmin(std::fmax(cutoffHz, 10.0f), kRate * 0.45f);
        g = std::tan(kPi * cutoffHz / kRate);
        k = 1.0f / q;
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    void Process(float x) {
        float v3 = x - ic2;
        float v1 = a1 * ic1 + a2 * v3;
        float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0f * v1 - ic1;
        ic2 = 2.0f * v2 - ic2;
        low = v2;
        band = v1;
        high = x - k * v1 - v2;
    }
};

/// One-pole smoother / low-pass.
struct OnePole {
    float z = 0, a = 0;
    void Set(float cutoffHz) { a = std::exp(-kTwoPi * cutoffHz / kRate); }
    float Low(float x) { return z = x + a * (z - x); }
    float High(float x) { return x - Low(x); }
};

enum class Wave { Sine, Triangle, Saw, Square, Pulse25 };

inline float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

/// Band-limited oscillator (polyBLEP corrections on the edges of saw and square).
struct Osc {
    float phase = 0;  // 0..1
    float Next(Wave w, float hz) {
        const float dt = std::min(hz / kRate, 0.49f);
        const float t = phase;
        float v = 0.0f;
        switch (w) {
            case Wave::Sine: v = Sine(t); break;
            case Wave::Triangle: v = 1.0f - 4.0f * std::fabs(t - 0.5f); break;
            case Wave::Saw: v = 2.0f * t - 1.0f - PolyBlep(t, dt); break;
            case Wave::Square: v = Pulse(t, dt, 0.5f); break;
            case Wave::Pulse25: v = Pulse(t, dt, 0.25f); break;
        }
        phase += dt;
        if (phase >= 1.0f) phase -= 1.0f;
        return v;
    }
    static float Pulse(float t, float dt, float width) {
        float v = t < width ? 1.0f : -1.0f;
        v += PolyBlep(t, dt);
        float t2 = t + (1.0f - width);
        if (t2 >= 1.0f) t2 -= 1.0f;
        return v - PolyBlep(t2, dt);
    }
};

/// Pitch falling from `f0` to `f1` with time constant `tau` (seconds since the start `t`).
inline float Glide(float t, float f0, float f1, float tau) { return f1 + (f0 - f1) * std::exp(-t / tau); }

// ---------------------------------------------------------------- building blocks
// Each adds into `out` from frame `at` (the buffer grows when needed), scaled by `amp`.

/// A low sine thump with a pitch drop: the body of a punch, a kick drum, a landing.
void AddThump(Buffer& out, int at, float fStart, float fEnd, float sweepTau, float decayTau, float amp,
              float drive = 1.0f);
/// Filtered noise with a fast attack and an exponential decay: transients, snares, crunch.
/// Band `lowHz`..`highHz` (0 for open ends).
void AddNoise(Buffer& out, int at, float seconds, float attack, float decayTau, float lowHz, float highHz,
              float amp, uint32_t seed);
/// A tone with attack and exponential decay.
void AddTone(Buffer& out, int at, float hz, float seconds, float attack, float decayTau, Wave wave, float amp);
/// Inharmonic partials ringing out: metal.
void AddRing(Buffer& out, int at, const float* hz, const float* amps, int count, float decayTau, float seconds,
             float amp);
/// Band-pass noise whose centre moves from `fromHz` through `peakHz` to `toHz` under a bell
/// envelope: air moving.
void AddSweep(Buffer& out, int at, float seconds, float fromHz, float peakHz, float toHz, float q, float amp,
              uint32_t seed);

/// A vowel from formant filters over a glottal source: the core of every grunt and cry.
struct VoiceShape {
    float seconds = 0.3f;
    float pitchStart = 120, pitchPeak = 130, pitchEnd = 90;  // Hz; peak reached at `peakAt`
    float peakAt = 0.2f;                                     // fraction of the length
    float vowelStart[3] = {640, 1190, 2390};                 // formants F1..F3
    float vowelEnd[3] = {640, 1190, 2390};
    float breath = 0.15f;   // aspiration noise relative to the voiced part
    float attack = 0.01f;   // seconds
    float release = 0.5f;   // fraction of the length spent fading out
    float rough = 0.0f;     // 0..1 pitch and amplitude jitter (strain, pain)
    float vibratoHz = 0, vibratoDepth = 0;  // depth in semitones
    float drive = 1.5f;     // saturation of the result
    float chest = 0.7f;     // low, unfiltered part of the buzz: the fundamental a throat carries
    uint32_t seed = 1;
};
void AddVoice(Buffer& out, int at, const VoiceShape& shape, float amp);

// ---------------------------------------------------------------- buffers

void Normalize(Buffer& b, float peak);
float Peak(const Buffer& b);
/// tanh saturation with make-up so the peak stays near where it was.
void Saturate(Buffer& b, float drive);
void FadeOut(Buffer& b, int frames);
/// Cuts the tail once it has fallen 60 dB (by default) below the peak, and fades the end.
void Trim(Buffer& b, float threshold = 1e-3f);
void HighPass(Buffer& b, float hz);
void LowPass(Buffer& b, float hz);

/// Headroom of the whole sound set: a clip made for a peak of 1 peaks here, so that a few
/// sounds at once still fit (the device mixer sums and clips; ours limits).
constexpr float kHeadroom = 0.75f;
/// Finishes a mono buffer as sound data, normalised to `peak` × kHeadroom.
Pcm MakeClip(Buffer mono, float peak);

// ---------------------------------------------------------------- loops

/// A stereo loop of an exact number of frames, made into a Score: the distinct notes in 16 bits
/// and where each is played. Notes that run past the end wrap round to the start, so the loop is
/// continuous across its seam like everywhere else.
class Loop {
public:
    Loop(int beats, int framesPerBeat);
    int frames() const { return _score->frames; }
    int framesPerBeat() const { return _framesPerBeat; }
    /// Frame of a step: `step` counts sixteenth notes from the start.
    int Step(int step) const { return step * _framesPerBeat / 4; }
    /// Keeps a mono note for Add and returns its number (-1 for silence, which Add ignores). A
    /// note with the same samples as one kept before is kept once. The loop holds the note in
    /// 16 bits; the Buffer can go at once.
    int Keep(const Buffer& note);
    /// Plays note `note` (from Keep) at frame `at` with gain and pan (-1 left .. 1 right).
    void Add(int at, int note, float gain, float pan = 0.0f);
    /// Keeps and plays a note in one.
    void Add(int at, const Buffer& note, float gain, float pan = 0.0f) { Add(at, Keep(note), gain, pan); }
    /// Music never peaks above this, so that it stays under the effects.
    static constexpr float kMaxPeak = 0.5f;
    /// The loop, normalised so that its RMS is `rms` (less if the peak would pass kMaxPeak) and
    /// its mean is zero. The loop is empty afterwards.
    Pcm Finish(float rms);

private:
    int _framesPerBeat;
    std::shared_ptr<Score> _score;
    std::vector<float> _scales;  // per note of the score: a 16-bit sample of it onto its level
};

}  // namespace engine::synth
