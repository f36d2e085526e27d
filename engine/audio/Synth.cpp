/*
 * Makes sounds by arithmetic alone, as float samples in a Buffer. The Add functions grow the
 * buffer as far as their sound reaches and add to what it holds, so layers can overlap; the passes
 * further down work on a whole buffer in place. A one-shot ends in MakeClip, which trims, levels
 * and converts it to 16 bits. Music goes through Loop: Keep stores the distinct notes, Add records
 * where they are played, and Finish measures the mix and hands over the Score. Oscillators,
 * filters and noise start afresh in each call, so equal arguments add equal samples.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <limits>

namespace engine::synth {
namespace {

void Grow(Buffer& out, size_t size) {
    if (out.size() < size) out.resize(size, 0.0f);
}

// Log-frequency interpolation: sweeps sound even across octaves.
float LogLerp(float a, float b, float x) { return a * std::pow(b / a, std::clamp(x, 0.0f, 1.0f)); }

// Short linear fade at the end of a note, so that cutting it never clicks.
float TailGain(int i, int n) {
    // The last sample gets gain 0. A note under four samples has no fade, and the comparison below
    // then avoids dividing by zero.
    const int fade = std::min(n / 4, Frames(0.004f));
    const int left = n - 1 - i;
    return left < fade ? static_cast<float>(left) / static_cast<float>(fade) : 1.0f;
}

}  // namespace

// The one extra entry closes the cycle, so that Sine can interpolate from the final slot without
// wrapping its index.
const float* MakeSineTable() {
    static float table[kSineTableSize + 1];
    for (int i = 0; i <= kSineTableSize; ++i)
        table[i] = static_cast<float>(std::sin(2.0 * 3.14159265358979 * i / kSineTableSize));
    return table;
}

void AddThump(Buffer& out, int at, float fStart, float fEnd, float sweepTau, float decayTau, float amp, float drive) {
    // After six time constants the envelope is at e^-6, about 0.25 %, so little is left to cut.
    const int n = Frames(decayTau * 6.0f + 0.002f);
    Grow(out, static_cast<size_t>(at + n));
    const int attack = Frames(0.0015f);
    const float decay = DecayFactor(decayTau);
    const float norm = 1.0f / SoftSat(drive);
    float env = 1.0f, phase = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        phase += Glide(t, fStart, fEnd, sweepTau) / kRate;
        if (phase >= 1.0f) phase -= 1.0f;
        const float a = i < attack ? static_cast<float>(i) / attack : 1.0f;
        const float s = SoftSat(drive * Sine(phase)) * norm;
        out[at + i] += amp * a * env * s * TailGain(i, n);
        env *= decay;
    }
}

void AddNoise(Buffer& out, int at, float seconds, float attack, float decayTau, float lowHz, float highHz, float amp,
              uint32_t seed) {
    const int n = Frames(seconds);
    Grow(out, static_cast<size_t>(at + n));
    Noise noise(seed);
    Svf hp, lp;
    if (lowHz > 0) hp.Set(lowHz, 0.707f);
    if (highHz > 0) lp.Set(highHz, 0.707f);
    const int att = std::max(1, Frames(attack));
    const float decay = DecayFactor(decayTau);
    float env = 1.0f;
    for (int i = 0; i < n; ++i) {
        float x = noise.Next();
        if (lowHz > 0) {
            hp.Process(x);
            x = hp.high;
        }
        if (highHz > 0) {
            lp.Process(x);
            x = lp.low;
        }
        const float a = i < att ? static_cast<float>(i) / att : 1.0f;
        out[at + i] += amp * a * env * x * TailGain(i, n);
        // The decay waits for the attack to finish, so the envelope does reach full level; in
        // AddThump and AddRing it runs from the first sample.
        if (i >= att) env *= decay;
    }
}

void AddTone(Buffer& out, int at, float hz, float seconds, float attack, float decayTau, Wave wave, float amp) {
    const int n = Frames(seconds);
    Grow(out, static_cast<size_t>(at + n));
    Osc osc;
    const int att = std::max(1, Frames(attack));
    const float decay = DecayFactor(decayTau);
    float env = 1.0f;
    for (int i = 0; i < n; ++i) {
        const float a = i < att ? static_cast<float>(i) / att : 1.0f;
        out[at + i] += amp * a * env * osc.Next(wave, hz) * TailGain(i, n);
        if (i >= att) env *= decay;
    }
}

void AddRing(Buffer& out, int at, const float* hz, const float* amps, int count, float decayTau, float seconds,
             float amp) {
    const int n = Frames(seconds);
    Grow(out, static_cast<size_t>(at + n));
    const int att = Frames(0.001f);
    for (int p = 0; p < count; ++p) {
        // Higher partials die sooner, as in struck metal.
        const float tau = decayTau * std::sqrt(hz[0] / hz[p]);
        // The first partial sets the scale: if it is at 400 Hz, one at 1600 Hz dies in half the
        // time.
        const float decay = DecayFactor(tau);
        const float step = hz[p] / kRate;
        float env = amps[p] * amp, phase = 0.0f;
        for (int i = 0; i < n; ++i) {
            const float a = i < att ? static_cast<float>(i) / att : 1.0f;
            out[at + i] += a * env * Sine(phase) * TailGain(i, n);
            phase += step;
            if (phase >= 1.0f) phase -= 1.0f;
            env *= decay;
        }
    }
}

void AddSweep(Buffer& out, int at, float seconds, float fromHz, float peakHz, float toHz, float q, float amp,
              uint32_t seed) {
    const int n = Frames(seconds);
    Grow(out, static_cast<size_t>(at + n));
    Noise noise(seed);
    Svf bp, bp2;
    float target = 0.0f, env = 0.0f;
    for (int i = 0; i < n; ++i) {
        // Retuning takes tangents and powers, so it is done every 16th sample. Sample 0 is among
        // them, which sets the filters before their first use.
        if ((i & 15) == 0) {
            const float x = static_cast<float>(i) / static_cast<float>(n);
            // The centre peaks at 40 % of the length. Rising from 200 to 800 Hz, it passes 400 Hz
            // halfway there, not 500.
            const float hz = x < 0.4f ? LogLerp(fromHz, peakHz, x / 0.4f) : LogLerp(peakHz, toHz, (x - 0.4f) / 0.6f);
            bp.Set(hz, q);
            bp2.Set(hz * 1.5f, q * 0.7f);
            // Bell rising quickly and trailing off: the swing passes by.
            target = x < 0.4f ? Sine(0.25f * x / 0.4f) : std::pow(1.0f - (x - 0.4f) / 0.6f, 1.6f);
        }
        env += 0.1f * (target - env);
        const float s = noise.Next();
        bp.Process(s);
        bp2.Process(s);
        // A band output peaks at 1/k, so multiplying by k brings each centre to gain 1 whatever
        // the resonance.
        out[at + i] += amp * env * env * (bp.band * bp.k + 0.5f * bp2.band * bp2.k);
    }
}

// A softened saw plus breath noise runs through three parallel band-passes, one per formant; a
// low-pass of the saw alone adds the chest. Jitter and breath draw on one noise generator, so one
// draw more or fewer changes the rest of the sound.
void AddVoice(Buffer& out, int at, const VoiceShape& v, float amp) {
    const int n = Frames(v.seconds);
    Grow(out, static_cast<size_t>(at + n));
    Noise noise(v.seed * 2654435761u + 7u);
    Osc glottis;
    OnePole tilt;
    tilt.Set(3200.0f);  // soften the raw saw into something throat-like
    Svf chest;
    // Just above the higher of the first two pitches, so the fundamental passes and its overtones
    // are held back: 120 and 130 Hz give 169 Hz.
    chest.Set(std::fmax(v.pitchStart, v.pitchPeak) * 1.3f, 0.7f);
    Svf f[3];
    const float q[3] = {6.0f, 9.0f, 12.0f};
    const float gain[3] = {1.0f, 0.55f, 0.28f};
    const int att = std::max(1, Frames(v.attack));
    const int rel = std::max(1, static_cast<int>(static_cast<float>(n) * v.release));
    float jitter = 0.0f, ampJitter = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>(i) / static_cast<float>(n);
        const float t = static_cast<float>(i) / kRate;
        if ((i & 31) == 0) {
            for (int k = 0; k < 3; ++k) f[k].Set(LogLerp(v.vowelStart[k], v.vowelEnd[k], x), q[k]);
            // Slow random walk: a strained voice wavers.
            jitter = 0.85f * jitter + 0.15f * noise.Next();
            ampJitter = 0.7f * ampJitter + 0.3f * noise.Next();
        }
        // A peakAt of 0 or 1 is fine: x runs from 0 to just under 1, so the branch with the zero
        // divisor is not taken.
        float pitch = x < v.peakAt ? LogLerp(v.pitchStart, v.pitchPeak, x / v.peakAt)
                                   : LogLerp(v.pitchPeak, v.pitchEnd, (x - v.peakAt) / (1.0f - v.peakAt));
        float semis = v.rough * 1.5f * jitter;
        if (v.vibratoDepth > 0) semis += v.vibratoDepth * Sine(v.vibratoHz * t);
        pitch *= std::exp2(semis / 12.0f);
        const float voiced = tilt.Low(glottis.Next(Wave::Saw, pitch));
        const float src = voiced + v.breath * noise.Next();
        chest.Process(voiced);
        float y = v.chest * chest.low * 2.0f;
        for (int k = 0; k < 3; ++k) {
            f[k].Process(src);
            y += gain[k] * f[k].band * f[k].k * 3.0f;
        }
        float env = i < att ? static_cast<float>(i) / att : 1.0f;
        if (i > n - rel) env *= static_cast<float>(n - i) / static_cast<float>(rel);
        env *= 1.0f + v.rough * 0.35f * ampJitter;
        // The envelope sits inside the saturation, so loud parts are driven harder than the edges;
        // the division brings a level of 1 back to amp.
        out[at + i] += amp * SoftSat(v.drive * y * env) / SoftSat(v.drive);
    }
}

float Peak(const Buffer& b) {
    float p = 0.0f;
    for (float x : b) p = std::max(p, std::fabs(x));
    return p;
}

void Normalize(Buffer& b, float peak) {
    const float p = Peak(b);
    if (p <= 0.0f) return;
    const float g = peak / p;
    for (float& x : b) x *= g;
}

void Saturate(Buffer& b, float drive) {
    const float p = Peak(b);
    if (p <= 0.0f) return;
    // The peak stays put while quieter samples rise: at peak 0.5 and drive 2, a sample of 0.25
    // becomes about 0.40.
    const float norm = p / SoftSat(drive);
    for (float& x : b) x = SoftSat(drive * x / p) * norm;
}

void FadeOut(Buffer& b, int frames) {
    const int n = static_cast<int>(b.size());
    frames = std::min(frames, n);
    for (int i = 0; i < frames; ++i) b[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(frames);
}

void Trim(Buffer& b, float threshold) {
    const float limit = threshold * std::max(Peak(b), 1e-9f);
    size_t end = b.size();
    while (end > 0 && std::fabs(b[end - 1]) < limit) --end;
    // Keeps up to 10 ms past the last sample over the limit, so the 5 ms fade falls on what is
    // already quiet, unless the buffer was loud to its end.
    b.resize(std::min(b.size(), end + static_cast<size_t>(Frames(0.01f))));
    FadeOut(b, Frames(0.005f));
}

void HighPass(Buffer& b, float hz) {
    Svf f;
    f.Set(hz, 0.707f);
    for (float& x : b) {
        f.Process(x);
        x = f.high;
    }
}

void LowPass(Buffer& b, float hz) {
    Svf f;
    f.Set(hz, 0.707f);
    for (float& x : b) {
        f.Process(x);
        x = f.low;
    }
}

Pcm MakeClip(Buffer mono, float peak) {
    Trim(mono);
    // Comes after Trim, whose fade may lower the peak.
    Normalize(mono, peak * kHeadroom);
    Pcm pcm;
    pcm.channels = 1;
    pcm.samples.resize(mono.size());
    for (size_t i = 0; i < mono.size(); ++i) pcm.samples[i] = Pcm::FromFloat(mono[i]);
    return pcm;
}

Loop::Loop(int beats, int framesPerBeat) : _framesPerBeat(framesPerBeat), _score(std::make_shared<Score>()) {
    _score->frames = std::max(0, beats * framesPerBeat);
}

int Loop::Keep(const Buffer& note) {
    const float peak = Peak(note);
    if (peak <= 0.0f) return -1;  // silence adds nothing
    // Each note in 16 bits at its own full scale: its rounding stays 96 dB under the note.
    std::vector<int16_t> samples(note.size());
    for (size_t i = 0; i < note.size(); ++i) samples[i] = Pcm::FromFloat(note[i] / peak);
    const float scale = peak / 32767.0f;
    // A loop has a few dozen distinct notes: comparing with each (lengths first) is cheap.
    for (size_t i = 0; i < _scales.size(); ++i)
        if (_scales[i] == scale && _score->notes[i].samples == samples) return static_cast<int>(i);
    // The two lists must grow together: one number finds both a note and its scale.
    _score->notes.push_back({std::move(samples)});
    _scales.push_back(scale);
    return static_cast<int>(_scales.size()) - 1;
}

void Loop::Add(int at, int note, float gain, float pan) {
    const int frames = _score->frames;
    if (frames <= 0 || note < 0 || note >= static_cast<int>(_scales.size())) return;
    const float scale = _scales[static_cast<size_t>(note)];
    // Equal-power panning: centre gives 0.707 on each side, and 1 puts everything on the right. A
    // pan outside -1..1 would take the root of a negative number.
    const float gl = gain * std::sqrt(0.5f * (1.0f - pan));
    const float gr = gain * std::sqrt(0.5f * (1.0f + pan));
    // Brings a position before or past the loop inside it: with 1000 frames, -50 becomes 950 and
    // 1200 becomes 200. The note's scale goes into the gains, so Score::Mix needs one product per
    // side.
    _score->hits.push_back({((at % frames) + frames) % frames, note, gl * scale, gr * scale});
}

Pcm Loop::Finish(float rms) {
    Score& score = *_score;
    // Mixed once, a block at a time, for its level. Taking out the mean keeps the loop exactly
    // periodic (a filter would not) and removes the offset the kick drums leave.
    constexpr int kBlock = 4096;
    std::vector<float> block(2 * kBlock);
    double sum[2] = {0.0, 0.0}, squares[2] = {0.0, 0.0};
    constexpr float kBig = std::numeric_limits<float>::max();
    float low[2] = {kBig, kBig}, high[2] = {-kBig, -kBig};
    for (int from = 0; from < score.frames; from += kBlock) {
        const int n = std::min(kBlock, score.frames - from);
        score.Mix(from, n, block.data());
        for (int i = 0; i < 2 * n; ++i) {
            const float x = block[i];
            const int c = i & 1;
            sum[c] += x;
            squares[c] += static_cast<double>(x) * x;
            low[c] = std::min(low[c], x);
            high[c] = std::max(high[c], x);
        }
    }
    const double n = std::max(1, score.frames);
    double spread = 0.0;
    float peak = 0.0f;
    float mean[2];
    for (int c = 0; c < 2; ++c) {
        mean[c] = static_cast<float>(sum[c] / n);
        // The squares less n times the squared mean give the energy around the mean without a
        // second pass: 1 and 3 give 10 - 2 * 4 = 2. Rounding could dip below zero, hence the max.
        spread += std::max(0.0, squares[c] - n * static_cast<double>(mean[c]) * mean[c]);
        peak = std::max({peak, high[c] - mean[c], mean[c] - low[c]});
    }
    const float current = static_cast<float>(std::sqrt(spread / (2.0 * n)));
    float g = current > 0.0f ? rms / current : 1.0f;
    // The ceiling wins over the RMS: a gain of 2 on a peak of 0.4 would reach 0.8, so it becomes
    // 1.25.
    if (peak * g > kMaxPeak) g = kMaxPeak / peak;
    for (Score::Hit& h : score.hits) {
        h.left *= g;
        h.right *= g;
    }
    // Scaled like the hits, because Score::Mix adds them on top of this offset.
    for (int c = 0; c < 2; ++c) score.offset[c] = -mean[c] * g;
    score.notes.shrink_to_fit();
    score.hits.shrink_to_fit();
    Pcm pcm;
    pcm.channels = 2;
    pcm.framesPerBeat = _framesPerBeat;
    pcm.score = std::move(_score);
    _scales.clear();
    // The old Score now belongs to pcm; the loop takes a new one so that frames() and Add still
    // have one to read.
    _score = std::make_shared<Score>();
    return pcm;
}

}  // namespace engine::synth
