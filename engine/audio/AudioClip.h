#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Reflection.h"

namespace engine {

/// A sound in memory: float PCM at `sampleRate`, mono or interleaved stereo, −1..1.
/// Clips are immutable once made and shared by every voice that plays them.
struct AudioClip {
    static constexpr int kSampleRate = 44100;

    std::string name;
    int sampleRate = kSampleRate;
    int channels = 1;               ///< 1 = mono (played centred), 2 = interleaved left/right
    std::vector<float> samples;     ///< frames × channels values
    /// Music: frames per beat (0 for effects). A loop is a whole number of beats long.
    int framesPerBeat = 0;

    int frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
    /// Length in seconds.
    double length() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
    /// Left and right of frame i (a mono clip gives the same value twice).
    void Frame(int i, float& left, float& right) const {
        if (channels == 2) {
            left = samples[2 * i];
            right = samples[2 * i + 1];
        } else {
            left = right = samples[i];
        }
    }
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
