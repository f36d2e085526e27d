/*
 * Plays clips on numbered voices by summing them into stereo frames. Start, Stop and SetVolume
 * only edit a voice's state; Render reads it later, fades out what was cut off and walks volumes
 * towards their targets. Advance turns elapsed time into whole frames: without an output it moves
 * the voices on through Skip, otherwise it sends blocks through Mix, which runs Render, Limit and
 * SoftClip in that order. Nothing here takes a lock, so calls from a thread other than the
 * rendering one must take turns with it, as DeviceMixer does.
 */
#include <algorithm>
#include <cmath>

#include "engine/audio/Mixer.h"

namespace engine {
namespace {

constexpr int kFadeFrames = 220;          // 5 ms: stopping or replacing a voice never clicks
constexpr float kRampPerFrame = 1.0f / 220.0f;
// The longest run read at once: _read has room for this many stereo frames, so a longer run would
// write past its end.
constexpr int kBlock = 2048;

// Last resort after the limiter: bends smoothly towards full scale instead of wrapping.
float SoftClip(float x) {
    constexpr float knee = 0.8f;
    const float a = std::fabs(x);
    if (a <= knee) return x;
    // The curve leaves the straight part with slope 1 and stays within full scale: an input of 1.0
    // gives 0.8 + 0.2 * tanh(1), about 0.95.
    const float y = knee + (1.0f - knee) * std::tanh((a - knee) / (1.0f - knee));
    return x < 0 ? -y : y;
}

}  // namespace

SoftwareMixer::SoftwareMixer(int voices, bool rendered)
    : _voices(static_cast<size_t>(std::max(1, voices))), _read(2 * kBlock), _rendered(rendered) {}

void SoftwareMixer::Start(int voice, const AudioClipPtr& clip, float volume, bool loop) {
    Voice& v = _voices[voice];
    // The old sound moves to the voice's one fading slot, replacing any tail still there. A voice
    // at zero volume has nothing to fade.
    if (v.playing && v.clip && v.current > 0.0f) {
        v.fading = v.clip;
        v.fadingCursor = v.cursor;
        v.fadingLoop = v.loop;
        v.fadingVolume = v.current;
        v.fadeOut = kFadeFrames;
    }
    v.clip = clip;
    v.cursor = 0;
    v.volume = std::clamp(volume, 0.0f, 1.0f);
    v.current = v.volume;
    v.loop = loop;
    // A null or empty clip does not count as playing. Skip's modulo and Render's loop rely on
    // that: a length of zero would divide by zero or never end.
    v.playing = clip && clip->frames() > 0;
}

void SoftwareMixer::Stop(int voice) {
    Voice& v = _voices[voice];
    if (v.playing && v.clip && v.current > 0.0f) {
        v.fading = v.clip;
        v.fadingCursor = v.cursor;
        v.fadingLoop = v.loop;
        v.fadingVolume = v.current;
        v.fadeOut = kFadeFrames;
    }
    v.playing = false;
    v.clip.reset();
}

// Sets the target only: Render ramps to it, so going from 1 to 0.5 takes about 110 frames, while
// Skip jumps there.
void SoftwareMixer::SetVolume(int voice, float volume) { _voices[voice].volume = std::clamp(volume, 0.0f, 1.0f); }

bool SoftwareMixer::IsPlaying(int voice) const { return _voices[voice].playing; }

bool SoftwareMixer::Uses(const AudioClip& clip) const {
    if (!_output && !_rendered) return false;  // moving voices on needs their lengths only
    for (const Voice& v : _voices)
        if ((v.playing && v.clip.get() == &clip) || (v.fadeOut > 0 && v.fading.get() == &clip)) return true;
    return false;
}

void SoftwareMixer::Skip(Voice& v, int frames) {
    v.fadeOut = 0;
    v.fading.reset();
    v.current = v.volume;
    if (!v.playing) return;
    const int64_t length = v.clip->frames();
    v.cursor += frames;
    if (v.cursor >= length) {
        if (v.loop) {
            // One step may pass several rounds of a short loop: cursor 900 plus 2304 frames in a
            // clip of 1000 gives 204.
            v.cursor %= length;
        } else {
            v.playing = false;
            v.clip.reset();
        }
    }
}

void SoftwareMixer::Render(float* out, int frames) {
    std::fill(out, out + 2 * frames, 0.0f);
    float* read = _read.data();
    for (Voice& v : _voices) {
        if (v.fadeOut > 0 && v.fading) {
            const AudioClip& c = *v.fading;
            c.pcm();  // a clip started while nothing rendered may not hold its data
            const int n = std::min(frames, v.fadeOut);
            const int64_t length = c.frames();
            for (int i = 0; i < n && length > 0;) {
                if (v.fadingCursor >= length) {
                    if (!v.fadingLoop) break;
                    v.fadingCursor = 0;  // a loop fades out across its seam
                }
                const int run = static_cast<int>(std::min<int64_t>({n - i, length - v.fadingCursor, kBlock}));
                c.Read(static_cast<int>(v.fadingCursor), run, read);
                v.fadingCursor += run;
                for (int k = 0; k < run; ++k, ++i) {
                    // fadeOut is lowered only after the loop, so the slope carries on across
                    // calls: with blocks of 100 frames the first ends at 121/220 and the next
                    // starts at 120/220.
                    const float g = v.fadingVolume * static_cast<float>(v.fadeOut - i) / kFadeFrames;
                    out[2 * i] += g * read[2 * k];
                    out[2 * i + 1] += g * read[2 * k + 1];
                }
            }
            v.fadeOut -= n;
            if (v.fadeOut <= 0) v.fading.reset();
        }
        if (!v.playing) continue;
        const AudioClip& c = *v.clip;
        c.pcm();
        const int64_t length = c.frames();
        for (int i = 0; i < frames;) {
            // Checked before reading, so a one-shot that ends exactly with the block still counts
            // as playing until the next Render.
            if (v.cursor >= length) {
                if (!v.loop) {
                    v.playing = false;
                    break;
                }
                v.cursor = 0;
            }
            const int run = static_cast<int>(std::min<int64_t>({frames - i, length - v.cursor, kBlock}));
            c.Read(static_cast<int>(v.cursor), run, read);
            v.cursor += run;
            for (int k = 0; k < run; ++k, ++i) {
                if (v.current != v.volume)
                    v.current = v.current < v.volume ? std::min(v.volume, v.current + kRampPerFrame)
                                                     : std::max(v.volume, v.current - kRampPerFrame);
                out[2 * i] += v.current * read[2 * k];
                out[2 * i + 1] += v.current * read[2 * k + 1];
            }
        }
        if (!v.playing) v.clip.reset();
    }
    _position += frames;
}

void SoftwareMixer::Limit(float* mix, int frames) {
    // Peak limiter on the sum: the gain drops at once to keep a peak at the ceiling and
    // recovers over about 80 ms, so a pile-up of hits gets quieter rather than distorted.
    constexpr float ceiling = kLimiterCeiling;
    const float recover = 1.0f - std::exp(-1.0f / (0.08f * AudioClip::kSampleRate));
    for (int i = 0; i < frames; ++i) {
        const float peak = std::max(std::fabs(mix[2 * i]), std::fabs(mix[2 * i + 1]));
        // Both channels share the gain, which keeps the stereo balance. A peak of 1.78 at gain 1
        // sets it to 0.5, and it carries over into the next block.
        if (peak * _gain > ceiling) _gain = ceiling / peak;
        mix[2 * i] *= _gain;
        mix[2 * i + 1] *= _gain;
        _gain += (1.0f - _gain) * recover;
    }
}

void SoftwareMixer::Advance(double seconds) {
    if (_paused || seconds <= 0.0) return;
    const double exact = seconds * AudioClip::kSampleRate + _carry;
    // The fraction is carried over so that rounding does not add up: steps of 1/64 s are 689.0625
    // frames, giving 689 fifteen times and then 690.
    const int64_t frames = static_cast<int64_t>(std::floor(exact + 1e-9));
    _carry = exact - static_cast<double>(frames);
    if (frames <= 0) return;
    if (!_output) {
        for (Voice& v : _voices) Skip(v, static_cast<int>(frames));
        _position += frames;
        return;
    }
    _pcm.resize(2 * kBlock);
    for (int64_t done = 0; done < frames;) {
        const int n = static_cast<int>(std::min<int64_t>(kBlock, frames - done));
        Mix(_pcm.data(), n);
        _output(_pcm.data(), n);
        done += n;
    }
}

void SoftwareMixer::Mix(int16_t* out, int frames) {
    if (_mix.size() < static_cast<size_t>(2 * frames)) _mix.resize(static_cast<size_t>(2 * frames));
    Render(_mix.data(), frames);
    Limit(_mix.data(), frames);
    for (int i = 0; i < 2 * frames; ++i) out[i] = static_cast<int16_t>(std::lround(SoftClip(_mix[i]) * 32767.0f));
}

}  // namespace engine
