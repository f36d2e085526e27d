#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/scene/Reflection.h"

namespace engine {

/// Sound data: 16-bit PCM at `sampleRate`, mono or interleaved stereo. Sixteen bits is what
/// the sound device plays, and half the memory of floats: a 13 s music loop is 2.3 MB.
struct Pcm {
    int sampleRate = 44100;
    int channels = 1;               ///< 1 = mono (played centred), 2 = interleaved left/right
    std::vector<int16_t> samples;   ///< frames × channels values
    /// Music: frames per beat (0 for effects). A loop is a whole number of beats long.
    int framesPerBeat = 0;

    /// −1..1 to a sample (clamped, rounded) and back.
    static int16_t FromFloat(float x) {
        const float c = x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x);
        return static_cast<int16_t>(c * 32767.0f + (c < 0.0f ? -0.5f : 0.5f));
    }
    static float ToFloat(int16_t s) { return static_cast<float>(s) * (1.0f / 32767.0f); }
    /// Sample i as −1..1.
    float At(size_t i) const { return ToFloat(samples[i]); }
};

/// A sound, shared by every voice that plays it and immutable once made. A registered cue's
/// clip is made lazily, on its first use or ahead on the library's worker
/// (AudioLibrary::Prepare), so that holding a clip costs nothing until it is needed. Thread-safe.
class AudioClip {
public:
    static constexpr int kSampleRate = 44100;

    AudioClip(std::string name, Pcm pcm) : name(std::move(name)), _pcm(std::move(pcm)) { pcm_made(); }
    /// A clip whose data `make` produces on first use.
    AudioClip(std::string name, std::function<Pcm()> make) : name(std::move(name)), _make(std::move(make)) {}
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string name;

    /// The data, made now if it has not been yet.
    const Pcm& pcm() const {
        if (!_made.load(std::memory_order_acquire)) Make();
        return _pcm;
    }
    /// True once the data exists (for tests and start-up measurements).
    bool IsMade() const { return _made.load(std::memory_order_acquire); }
    /// True when the data can be made again after Forget.
    bool CanRemake() const { return static_cast<bool>(_make); }
    /// Lets the data go; the next look at it makes it again. Only for a clip that can remake it,
    /// and never while something plays it (the library asks the mixers). Returns the bytes freed.
    size_t Forget() const {
        if (!_made.load(std::memory_order_acquire)) return 0;  // never waits for a making
        std::lock_guard lock(_mutex);
        if (!_make || !_made.load(std::memory_order_relaxed)) return 0;
        const size_t bytes = _pcm.samples.capacity() * sizeof(int16_t);
        std::vector<int16_t>().swap(_pcm.samples);
        _made.store(false, std::memory_order_release);
        return bytes;
    }

    int channels() const { return pcm().channels; }
    int sampleRate() const { return pcm().sampleRate; }
    int framesPerBeat() const { return pcm().framesPerBeat; }
    const std::vector<int16_t>& samples() const { return pcm().samples; }
    /// Length in frames; known without the data once it has been made (a mixer that renders
    /// nothing needs no more).
    int frames() const {
        const int known = _frames.load(std::memory_order_acquire);
        return known >= 0 ? known : (pcm(), _frames.load(std::memory_order_acquire));
    }
    /// The length when it is known without making the data (-1 before the first making).
    int KnownFrames() const { return _frames.load(std::memory_order_acquire); }
    /// Length in seconds.
    double length() const {
        const int rate = _rate.load(std::memory_order_acquire) > 0 ? _rate.load(std::memory_order_acquire) : sampleRate();
        const int n = frames();
        return rate > 0 ? static_cast<double>(n) / rate : 0.0;
    }
    /// Left and right of frame i (a mono clip gives the same value twice). The hot path of
    /// the mixers: call pcm() once before a run of these.
    void Frame(int i, float& left, float& right) const {
        if (_pcm.channels == 2) {
            left = Pcm::ToFloat(_pcm.samples[2 * i]);
            right = Pcm::ToFloat(_pcm.samples[2 * i + 1]);
        } else {
            left = right = Pcm::ToFloat(_pcm.samples[i]);
        }
    }

private:
    void Make() const {
        std::lock_guard lock(_mutex);
        if (_made.load(std::memory_order_relaxed)) return;
        if (_make) _pcm = _make();
        pcm_made();
    }
    void pcm_made() const {
        _frames.store(_pcm.channels > 0 ? static_cast<int>(_pcm.samples.size()) / _pcm.channels : 0, std::memory_order_release);
        _rate.store(_pcm.sampleRate, std::memory_order_release);
        _made.store(true, std::memory_order_release);
    }

    mutable Pcm _pcm;
    const std::function<Pcm()> _make;
    mutable std::mutex _mutex;
    mutable std::atomic<bool> _made = false;
    mutable std::atomic<int> _frames = -1;  // known once made, kept by Forget
    mutable std::atomic<int> _rate = 0;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

/// A sound field in a prefab is written as the name of a registered cue ("HeavyHit",
/// "WeaponHitMetal"); an unknown name is a load error. Reading one asks for the cue's sound to be
/// made ahead on the library's worker, so that its first play does not wait. Defined in
/// AudioLibrary.cpp.
template <>
struct Serializer<AudioClipPtr> {
    static void Read(const Json& j, AudioClipPtr& clip, LoadContext& ctx);
    static Json Write(const AudioClipPtr& clip);
};

}  // namespace engine
