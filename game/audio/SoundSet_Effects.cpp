// Blows, impacts and objects: a low body (pitch-dropping sine) for weight, filtered noise
// for the transient and texture, inharmonic partials for metal.
#include <array>

#include "engine/audio/Synth.h"
#include "game/audio/SoundSet.h"

namespace game::soundset {
using namespace engine;
using namespace engine::synth;

namespace {
// Passed to MakeClip by the blows and most of the breakages; lighter sounds give a lower figure of
// their own, from 0.75 for Diamond to 0.85 for GlassBreak.
constexpr float kEffectPeak = 0.89f;

// A metal object struck: partial ratios of a thick bar, scaled to `base`.
void AddClang(Buffer& b, int at, float base, float decay, float seconds, float amp) {
    const std::array<float, 5> ratio = {1.0f, 1.51f, 2.09f, 2.74f, 3.62f};
    const std::array<float, 5> amps = {1.0f, 0.7f, 0.5f, 0.33f, 0.2f};
    std::array<float, 5> hz{};
    // The ratios are not whole numbers, so the partials form no harmonic series and sound like
    // metal rather than a note. A base of 310 gives about 310, 468, 648, 849 and 1122 Hz.
    for (size_t i = 0; i < hz.size(); ++i) hz[i] = base * ratio[i];
    // Bare pointers carry no length, so the count has to match both arrays.
    AddRing(b, at, hz.data(), amps.data(), 5, decay, seconds, amp);
}

// A short bright ping for chimes and sparkles: a sine and two soft overtones.
void AddPing(Buffer& b, int at, float hz, float decay, float amp) {
    // Lengths and decays all follow the decay argument, and the overtones get smaller shares, so
    // the ping starts bright and ends as a plain sine. A decay of 0.07 gives lengths of 0.35, 0.21
    // and 0.14 s.
    AddTone(b, at, hz, decay * 5.0f, 0.001f, decay, Wave::Sine, amp);
    AddTone(b, at, hz * 2.0f, decay * 3.0f, 0.001f, decay * 0.5f, Wave::Sine, amp * 0.3f);
    AddTone(b, at, hz * 3.0f, decay * 2.0f, 0.001f, decay * 0.3f, Wave::Sine, amp * 0.12f);
}
}  // namespace

Pcm NormalHit() {
    Buffer b;
    AddThump(b, 0, 190.0f, 75.0f, 0.018f, 0.055f, 0.9f, 2.0f);
    AddNoise(b, 0, 0.012f, 0.0003f, 0.003f, 2500.0f, 0.0f, 0.8f, 11);
    AddNoise(b, 0, 0.09f, 0.001f, 0.022f, 700.0f, 4000.0f, 0.55f, 12);
    // Works on the mixed buffer, so the thump and both noises are driven together; a layer added
    // after this would stay undistorted.
    Saturate(b, 1.6f);
    // The buffer is moved away here, so this has to be its last use.
    return MakeClip(std::move(b), kEffectPeak);
}

Pcm HeavyHit() {
    Buffer b;
    AddThump(b, 0, 125.0f, 42.0f, 0.035f, 0.15f, 1.0f, 3.0f);
    // A softer second thump, falling from 60 to 38 Hz, holds up the low end beneath the first.
    AddThump(b, 0, 60.0f, 38.0f, 0.1f, 0.16f, 0.45f, 1.0f);
    AddNoise(b, 0, 0.015f, 0.0002f, 0.004f, 2000.0f, 0.0f, 0.9f, 21);
    AddNoise(b, Frames(0.002f), 0.25f, 0.002f, 0.06f, 150.0f, 1300.0f, 0.7f, 22);
    Saturate(b, 2.2f);
    return MakeClip(std::move(b), kEffectPeak);
}

Pcm DefendHit() {
    Buffer b;
    AddThump(b, 0, 270.0f, 170.0f, 0.01f, 0.035f, 0.8f, 1.5f);
    AddNoise(b, 0, 0.06f, 0.0005f, 0.016f, 300.0f, 1600.0f, 0.6f, 31);
    AddClang(b, 0, 1180.0f, 0.2f, 0.7f, 0.32f);
    return MakeClip(std::move(b), kEffectPeak);
}

Pcm Drop() {
    Buffer b;
    AddThump(b, 0, 100.0f, 45.0f, 0.025f, 0.09f, 1.0f, 2.0f);
    AddNoise(b, 0, 0.25f, 0.002f, 0.06f, 0.0f, 900.0f, 0.7f, 41);
    // A small rebound 0.1 s after the landing, at about a third of its strength.
    AddThump(b, Frames(0.1f), 85.0f, 50.0f, 0.02f, 0.05f, 0.35f, 1.5f);
    AddNoise(b, Frames(0.1f), 0.12f, 0.002f, 0.03f, 0.0f, 1200.0f, 0.25f, 42);
    return MakeClip(std::move(b), kEffectPeak);
}

Pcm Whoosh() {
    Buffer b;
    AddSweep(b, 0, 0.34f, 350.0f, 2400.0f, 650.0f, 2.2f, 1.0f, 51);
    // Starts 0.03 s in and lasts 0.28 s, so this brighter layer ends at 0.31 s, inside the 0.34 s
    // of the main sweep.
    AddSweep(b, Frames(0.03f), 0.28f, 800.0f, 4500.0f, 1500.0f, 3.0f, 0.35f, 52);
    return MakeClip(std::move(b), 0.8f);
}

Pcm Pick() {
    // Two-note chime, a fifth apart (E6 then B6).
    Buffer b;
    AddPing(b, 0, NoteHz(88), 0.07f, 0.8f);
    // The second note enters while the first still rings, and is both louder and longer, so the
    // chime comes to rest on it.
    AddPing(b, Frames(0.075f), NoteHz(95), 0.12f, 1.0f);
    AddNoise(b, 0, 0.008f, 0.0002f, 0.002f, 5000.0f, 0.0f, 0.25f, 61);
    return MakeClip(std::move(b), 0.8f);
}

Pcm Diamond() {
    // A sparkle: quick pings running up a pentatonic scale over airy shimmer.
    Buffer b;
    // The fifth note dips from 108 to 105 before the leap to 112. That top note is about 5274 Hz
    // and AddPing's third partial lies near 15.8 kHz, which leaves little room to go higher.
    const int notes[] = {96, 100, 103, 108, 105, 112};
    for (int i = 0; i < 6; ++i) AddPing(b, Frames(0.045f * i), NoteHz(static_cast<float>(notes[i])), 0.06f, 0.6f);
    AddNoise(b, 0, 0.4f, 0.02f, 0.12f, 7000.0f, 0.0f, 0.2f, 71);
    return MakeClip(std::move(b), 0.75f);
}

Pcm GunShot() {
    Buffer b;
    AddNoise(b, 0, 0.03f, 0.0001f, 0.008f, 0.0f, 0.0f, 1.0f, 81);
    AddThump(b, 0, 160.0f, 48.0f, 0.015f, 0.08f, 0.9f, 4.0f);
    AddNoise(b, Frames(0.004f), 0.12f, 0.001f, 0.04f, 800.0f, 2600.0f, 0.6f, 82);
    // The tail runs to about 0.61 s, long after the other noise layers have ended by 0.124 s.
    AddNoise(b, Frames(0.01f), 0.6f, 0.01f, 0.16f, 0.0f, 2500.0f, 0.35f, 83);
    Saturate(b, 2.5f);
    return MakeClip(std::move(b), kEffectPeak);
}

Pcm WoodBreak() {
    Buffer b;
    AddThump(b, 0, 150.0f, 80.0f, 0.02f, 0.05f, 0.8f, 2.0f);
    const float crackAt[] = {0.0f, 0.018f, 0.041f, 0.07f, 0.11f};
    const float tok[] = {430.0f, 610.0f, 360.0f, 520.0f, 700.0f};
    // crackAt and tok are read in step, so both need an entry for each pass. The noise weakens
    // from 0.8 to 0.4 along the way.
    for (int i = 0; i < 5; ++i) {
        AddNoise(b, Frames(crackAt[i]), 0.03f, 0.0002f, 0.007f, 900.0f, 5000.0f, 0.8f - 0.1f * i, 91 + i);
        AddTone(b, Frames(crackAt[i]), tok[i], 0.08f, 0.0005f, 0.025f, Wave::Triangle, 0.35f);
    }
    // These begin at 0.2 s, just after the last crack's tone ends at 0.19 s, and follow every 0.07
    // s up to 0.41 s.
    for (int i = 0; i < 4; ++i)  // splinters settling
        AddNoise(b, Frames(0.2f + 0.07f * i), 0.03f, 0.0005f, 0.008f, 2000.0f, 6000.0f, 0.2f, 101 + i);
    return MakeClip(std::move(b), kEffectPeak);
}

Pcm MetalBreak() {
    Buffer b;
    AddThump(b, 0, 115.0f, 60.0f, 0.03f, 0.1f, 0.9f, 2.0f);
    AddNoise(b, 0, 0.02f, 0.0002f, 0.005f, 1500.0f, 0.0f, 0.6f, 111);
    AddClang(b, 0, 310.0f, 0.35f, 1.1f, 0.45f);
    // Small pieces landing at 0.22, 0.33 and 0.44 s with bases of 1900, 2200 and 2500 Hz, heard
    // over the long low clang.
    for (int i = 0; i < 3; ++i) AddClang(b, Frames(0.22f + 0.11f * i), 1900.0f + 300.0f * i, 0.05f, 0.2f, 0.18f);
    return MakeClip(std::move(b), kEffectPeak);
}

Pcm CardboardBreak() {
    Buffer b;
    AddThump(b, 0, 165.0f, 90.0f, 0.015f, 0.04f, 0.8f, 1.5f);
    AddNoise(b, 0, 0.12f, 0.001f, 0.04f, 0.0f, 1500.0f, 0.6f, 121);
    AddSweep(b, Frames(0.02f), 0.22f, 1500.0f, 5000.0f, 2500.0f, 1.2f, 0.45f, 122);  // the tear
    return MakeClip(std::move(b), kEffectPeak);
}

Pcm GlassBreak() {
    Buffer b;
    AddNoise(b, 0, 0.3f, 0.0002f, 0.07f, 3000.0f, 0.0f, 0.7f, 131);
    Noise r(132);
    for (int i = 0; i < 14; ++i) {
        // Each bracket maps a draw from -1..1 onto 0..1, and multiplying two of them crowds the
        // shards towards the start: two middling draws give 0.125 s, where a single one would give
        // 0.25 s. C++ leaves open which draw is made first, but the product is the same either
        // way.
        const float at = 0.5f * (0.5f + 0.5f * r.Next()) * (0.5f + 0.5f * r.Next());
        AddPing(b, Frames(at), 3000.0f + 3000.0f * (0.5f + 0.5f * r.Next()), 0.03f, 0.25f);
    }
    return MakeClip(std::move(b), 0.85f);
}

Pcm WeaponHitWood() {
    Buffer b;
    AddThump(b, 0, 160.0f, 70.0f, 0.02f, 0.07f, 0.9f, 2.0f);
    AddTone(b, 0, 720.0f, 0.12f, 0.0005f, 0.035f, Wave::Triangle, 0.5f);
    AddNoise(b, 0, 0.03f, 0.0002f, 0.008f, 1000.0f, 4500.0f, 0.7f, 141);
    return MakeClip(std::move(b), kEffectPeak);
}

Pcm WeaponHitMetal() {
    Buffer b;
    AddThump(b, 0, 145.0f, 65.0f, 0.02f, 0.07f, 0.9f, 2.0f);
    AddNoise(b, 0, 0.02f, 0.0002f, 0.005f, 2000.0f, 0.0f, 0.7f, 151);
    AddClang(b, 0, 2050.0f, 0.1f, 0.4f, 0.35f);
    return MakeClip(std::move(b), kEffectPeak);
}

Pcm WeaponHitBlade() {
    Buffer b;
    AddSweep(b, 0, 0.14f, 1500.0f, 6000.0f, 3000.0f, 1.5f, 0.7f, 161);
    AddThump(b, Frames(0.03f), 170.0f, 80.0f, 0.015f, 0.045f, 0.8f, 2.0f);
    const float hz[] = {3800.0f, 5230.0f};
    const float amps[] = {1.0f, 0.6f};
    // Starts together with the thump, 0.03 s into the sweep, so the swish is heard before the
    // blade lands.
    AddRing(b, Frames(0.03f), hz, amps, 2, 0.06f, 0.25f, 0.2f);
    return MakeClip(std::move(b), kEffectPeak);
}

Pcm WeaponHitPan() {
    Buffer b;
    AddThump(b, 0, 200.0f, 110.0f, 0.01f, 0.04f, 0.6f, 1.5f);
    AddNoise(b, 0, 0.01f, 0.0002f, 0.003f, 2500.0f, 0.0f, 0.5f, 171);
    // Much lower and longer than the clang of WeaponHitMetal: base 420 against 2050 Hz, 1.4 s
    // against 0.4 s.
    AddClang(b, 0, 420.0f, 0.45f, 1.4f, 0.6f);  // the bong
    return MakeClip(std::move(b), kEffectPeak);
}

Pcm WeaponDropWood() {
    Buffer b;
    const float at[] = {0.0f, 0.12f, 0.2f, 0.25f};
    for (int i = 0; i < 4; ++i) {
        // Bounces fade as 1, 1/2, 1/3 and 1/4 while the gaps in the table shrink from 0.12 to 0.08
        // to 0.05 s, like an object settling.
        const float a = 1.0f / static_cast<float>(1 + i);
        AddTone(b, Frames(at[i]), 520.0f + 40.0f * i, 0.1f, 0.0005f, 0.03f, Wave::Triangle, a * 0.7f);
        AddNoise(b, Frames(at[i]), 0.04f, 0.0003f, 0.01f, 600.0f, 4000.0f, a * 0.5f, 181 + i);
    }
    return MakeClip(std::move(b), 0.8f);
}

Pcm WeaponDropMetal() {
    Buffer b;
    const float at[] = {0.0f, 0.1f, 0.17f, 0.21f};
    for (int i = 0; i < 4; ++i) {
        const float a = 1.0f / static_cast<float>(1 + i);
        // The base drops 60 Hz per bounce, from 1850 to 1670, so that the repeats don't sound
        // identical.
        AddClang(b, Frames(at[i]), 1850.0f - 60.0f * i, 0.12f, 0.45f, a * 0.5f);
        AddNoise(b, Frames(at[i]), 0.02f, 0.0002f, 0.005f, 1500.0f, 0.0f, a * 0.4f, 191 + i);
    }
    return MakeClip(std::move(b), 0.8f);
}

Pcm WeaponDropBlade() {
    Buffer b;
    const float at[] = {0.0f, 0.09f, 0.15f};
    for (int i = 0; i < 3; ++i) {
        const float a = 1.0f / static_cast<float>(1 + i);
        const float hz[] = {3100.0f, 4700.0f, 6900.0f};
        const float amps[] = {1.0f, 0.6f, 0.35f};
        // Each ring lasts 0.5 s but the bounces are at most 0.09 s apart, so the three overlap
        // into one shimmer at levels 0.45, 0.225 and 0.15.
        AddRing(b, Frames(at[i]), hz, amps, 3, 0.15f, 0.5f, a * 0.45f);
        AddNoise(b, Frames(at[i]), 0.015f, 0.0002f, 0.004f, 3000.0f, 0.0f, a * 0.4f, 201 + i);
    }
    return MakeClip(std::move(b), 0.8f);
}

}  // namespace game::soundset
