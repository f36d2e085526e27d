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

/// Sound data: float PCM at `sampleRate`, mono or interleaved stereo, −1..1.
struct Pcm {
    int sampleRate = 44100;
    int channels = 1;             ///< 1 = mono (played centred), 2 = interleaved left/right
    std::vector<float> samples;   ///< frames × channels values
    /// Music: frames per beat (0 for effects). A loop is a whole number of beats long.
    int framesPerBeat = 0;
};

/// A sound, shared by every voice that plays it and immutable once made. A clip of the sound
/// set is made lazily, on its first use or by AudioLibrary::SynthesizeAll, so that holding
/// a clip (a prefab field, a sound list) costs nothing until it is heard. Thread-safe.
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
        std::call_once(_once, [this] {
            if (_make) _pcm = _make();
            _make = nullptr;
            _made.store(true, std::memory_order_release);
        });
        return _pcm;
    }
    /// True once the data exists (for tests and start-up measurements).
    bool IsMade() const { return _made.load(std::memory_order_acquire); }

    int channels() const { return pcm().channels; }
    int sampleRate() const { return pcm().sampleRate; }
    int framesPerBeat() const { return pcm().framesPerBeat; }
    const std::vector<float>& samples() const { return pcm().samples; }
    int frames() const {
        const Pcm& p = pcm();
        return p.channels > 0 ? static_cast<int>(p.samples.size()) / p.channels : 0;
    }
    /// Length in seconds.
    double length() const { return sampleRate() > 0 ? static_cast<double>(frames()) / sampleRate() : 0.0; }
    /// Left and right of frame i (a mono clip gives the same value twice). The hot path of
    /// the mixers: call pcm() once before a run of these.
    void Frame(int i, float& left, float& right) const {
        if (_pcm.channels == 2) {
            left = _pcm.samples[2 * i];
            right = _pcm.samples[2 * i + 1];
        } else {
            left = right = _pcm.samples[i];
        }
    }

private:
    mutable Pcm _pcm;
    mutable std::function<Pcm()> _make;
    mutable std::once_flag _once;
    mutable std::atomic<bool> _made = false;
    void pcm_made() { _made.store(true, std::memory_order_release); }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

/// A sound field in a prefab is written as the name of a sound of the game's sound set
/// ("HeavyHit", "WeaponHitMetal"); an unknown name is a load error. Defined in AudioLibrary.cpp.
template <>
struct Serializer<AudioClipPtr> {
    static void Read(const Json& j, AudioClipPtr& clip, LoadContext& ctx);
    static Json Write(const AudioClipPtr& clip);
};

}  // namespace engine
