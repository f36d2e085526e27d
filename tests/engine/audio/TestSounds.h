#pragma once
// Small sounds the engine's tests register for themselves: the engine holds no sound set, and
// its tests do not lean on the game's.
#include <cmath>

#include "engine/audio/AudioLibrary.h"

namespace testsounds {

// `seconds` of a sine at `hz` and `level`, with a 2 ms attack and an exponential fall (`tau`
// seconds; 0 holds the level), mono or the same in both channels.
inline engine::Pcm Tone(float hz, float seconds, float level, float tau, int channels = 1) {
    engine::Pcm pcm;
    pcm.channels = channels;
    const int n = static_cast<int>(seconds * engine::AudioClip::kSampleRate);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / engine::AudioClip::kSampleRate;
        const float env = std::fmin(1.0f, t / 0.002f) * (tau > 0.0f ? std::exp(-t / tau) : 1.0f);
        const int16_t s = engine::Pcm::FromFloat(level * env * std::sin(2.0f * 3.14159265f * hz * t));
        for (int c = 0; c < channels; ++c) pcm.samples.push_back(s);
    }
    return pcm;
}

inline engine::Pcm Hit() { return Tone(90.0f, 0.4f, 0.8f, 0.12f); }        // a thump
inline engine::Pcm Blip() { return Tone(1760.0f, 0.12f, 0.6f, 0.05f); }    // a short high blip
inline engine::Pcm Voice() { return Tone(220.0f, 0.3f, 0.5f, 0.15f); }     // a mid tone
inline engine::Pcm Loop(float hz, int beats) {
    engine::Pcm pcm = Tone(hz, beats * 0.5f, 0.3f, 0.0f, 2);
    pcm.framesPerBeat = engine::AudioClip::kSampleRate / 2;  // 120 bpm
    return pcm;
}
inline engine::Pcm LoopA() { return Loop(330.0f, 4); }
inline engine::Pcm LoopB() { return Loop(440.0f, 6); }

/// Registers the test cues ("TestHit", "TestBlip", "TestVoice", its alias "TestVoiceAgain";
/// music "TestLoopA", "TestLoopB"). Registering again changes nothing.
inline void Register() {
    using engine::SoundKind;
    engine::AudioLibrary::Register({
        {"TestHit", SoundKind::Effect, Hit, "a thump"},
        {"TestBlip", SoundKind::Effect, Blip, "a short high blip"},
        {"TestVoice", SoundKind::Effect, Voice, "a mid tone"},
        {"TestVoiceAgain", SoundKind::Effect, Voice, "as TestVoice"},
        {"TestLoopA", SoundKind::Music, LoopA, "2 s loop"},
        {"TestLoopB", SoundKind::Music, LoopB, "3 s loop"},
    });
}

}  // namespace testsounds
