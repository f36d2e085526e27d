// Interface, banners and results: short tonal cues, bright for good news, low for bad.
#include "engine/audio/Synth.h"
#include "game/audio/SoundSet.h"

namespace game::soundset {
using namespace engine;
using namespace engine::synth;

namespace {
// Tonal cues pass this to MakeClip; UIClick and Back ask for a lower 0.6 and Fight for 0.85, so
// the small clicks stay discreet and the fight call stands out.
constexpr float kUiPeak = 0.8f;

// A brassy note: two slightly detuned saws through a low-pass that closes as the note fades.
void AddBrass(Buffer& b, int at, float midi, float seconds, float amp) {
    // The note gets its own buffer because the filter below must run over this note alone.
    // Filtering b directly would also dull whatever earlier calls had already mixed there.
    Buffer note;
    AddTone(note, 0, NoteHz(midi), seconds, 0.015f, seconds * 0.5f, Wave::Saw, 0.5f);
    // 0.08 of a semitone is about 0.46 % in frequency, so the second saw drifts slowly against the
    // first and thickens the note without sounding out of tune.
    AddTone(note, 0, NoteHz(midi + 0.08f), seconds, 0.015f, seconds * 0.5f, Wave::Saw, 0.5f);
    Svf lp;
    for (size_t i = 0; i < note.size(); ++i) {
        // The cutoff starts at 3600 Hz and falls towards 600 with a time constant of 40 % of the
        // note: about 1700 Hz at that point and 850 at the end. It is refreshed every 32 samples,
        // which avoids an exp per sample while the steps stay small.
        if ((i & 31) == 0) lp.Set(600.0f + 3000.0f * std::exp(-static_cast<float>(i) / (seconds * 0.4f * kRate)), 1.0f);
        lp.Process(note[i]);
        note[i] = lp.low;
    }
    // The buffer only ever grows, and new space is zeroed, so notes can overlap or arrive in any
    // order. A negative start would turn into a huge unsigned index here, so at must be zero or
    // more.
    if (b.size() < at + note.size()) b.resize(at + note.size(), 0.0f);
    for (size_t i = 0; i < note.size(); ++i) b[at + i] += amp * note[i];
}

// Three sine partials at 1, 2.76 and 5.4 times the pitch. These ratios are not whole numbers,
// which makes the tone metallic, and the upper two fade in 0.4 and 0.2 of the main decay, so the
// strike is bright and the tail nearly pure. Lengths scale with decay too: a decay of 0.2 gives a
// one-second bell.
void AddBell(Buffer& b, int at, float midi, float decay, float amp) {
    const float hz = NoteHz(midi);
    AddTone(b, at, hz, decay * 5.0f, 0.001f, decay, Wave::Sine, amp);
    AddTone(b, at, hz * 2.76f, decay * 2.5f, 0.001f, decay * 0.4f, Wave::Sine, amp * 0.25f);
    AddTone(b, at, hz * 5.4f, decay * 1.5f, 0.001f, decay * 0.2f, Wave::Sine, amp * 0.1f);
}

void AddSparkle(Buffer& b, int at, float seconds, uint32_t seed) {
    Noise r(seed);
    // Twenty bells a second: 0.45 s gives 9, one every 50 ms. Under 0.05 s the count is zero, the
    // loop and its division are skipped, and just the noise layer remains.
    const int count = static_cast<int>(seconds * 20.0f);
    for (int i = 0; i < count; ++i) {
        const float t = seconds * static_cast<float>(i) / static_cast<float>(count);
        // A random value from -1 to 1 lands between MIDI 100 and 112. It is not rounded to
        // semitones, so the bells glitter rather than play a tune; the same seed gives the same
        // pattern.
        AddBell(b, at + Frames(t), 100.0f + 12.0f * (0.5f + 0.5f * r.Next()), 0.04f, 0.15f);
    }
    // The next seed keeps this hiss from repeating the sequence that chose the bell pitches.
    AddNoise(b, at, seconds, seconds * 0.2f, seconds * 0.3f, 7000.0f, 0.0f, 0.12f, seed + 1);
}
}  // namespace

Pcm UIClick() {
    Buffer b;
    AddTone(b, 0, 1900.0f, 0.035f, 0.0005f, 0.007f, Wave::Sine, 0.9f);
    AddNoise(b, 0, 0.006f, 0.0002f, 0.0015f, 3000.0f, 0.0f, 0.4f, 301);
    return MakeClip(std::move(b), 0.6f);
}

Pcm WindowOpen() {
    Buffer b;
    AddSweep(b, 0, 0.18f, 500.0f, 3000.0f, 2200.0f, 4.0f, 0.6f, 311);
    // The bell enters at 70 ms, while the 180 ms sweep is still moving, so the two are heard as
    // one gesture.
    AddBell(b, Frames(0.07f), 84, 0.05f, 0.5f);
    return MakeClip(std::move(b), kUiPeak);
}

Pcm Defeat() {  // G4, Eb4, C4: down in minor, ending on a thud
    Buffer b;
    AddBrass(b, 0, 67, 0.35f, 0.8f);
    AddBrass(b, Frames(0.3f), 63, 0.35f, 0.8f);
    // The last C starts as the thud lands and is doubled an octave below at a lower level. The
    // first two notes last 0.35 s but are spaced 0.3 s apart, so each runs 50 ms into the next and
    // the line has no holes.
    AddBrass(b, Frames(0.6f), 60, 1.1f, 0.9f);
    AddBrass(b, Frames(0.6f), 48, 1.1f, 0.5f);
    AddThump(b, Frames(0.6f), 80.0f, 40.0f, 0.05f, 0.2f, 0.6f, 2.0f);
    return MakeClip(std::move(b), kUiPeak);
}

Pcm Victory() {  // C5 E5 G5 then a held C6 chord with sparkle
    Buffer b;
    const int notes[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) AddBrass(b, Frames(0.14f * i), static_cast<float>(notes[i]), 0.22f, 0.7f);
    const int chord[] = {72, 76, 79, 84};
    // The chord falls at 0.42 s, the next 0.14 s slot after the three pickup notes. Four notes
    // sound together here, so each is quieter than the pickups (0.45 against 0.7).
    for (int n : chord) AddBrass(b, Frames(0.42f), static_cast<float>(n), 1.3f, 0.45f);
    AddThump(b, Frames(0.42f), 120.0f, 55.0f, 0.03f, 0.12f, 0.5f, 2.0f);
    AddSparkle(b, Frames(0.45f), 0.9f, 321);
    return MakeClip(std::move(b), kUiPeak);
}

Pcm BananaEat() {  // a soft bite, then a warm rising heal
    Buffer b;
    AddNoise(b, 0, 0.05f, 0.001f, 0.012f, 400.0f, 2500.0f, 0.5f, 331);
    const int notes[] = {72, 76, 79, 84};
    // The bells begin at 50 ms, just as the bite's noise ends, and follow every 60 ms: 0.05, 0.11,
    // 0.17 and 0.23 s.
    for (int i = 0; i < 4; ++i) AddBell(b, Frames(0.05f + 0.06f * i), static_cast<float>(notes[i]), 0.09f, 0.6f);
    return MakeClip(std::move(b), kUiPeak);
}

Pcm ResultStar() {
    Buffer b;
    AddThump(b, 0, 320.0f, 160.0f, 0.01f, 0.03f, 0.4f, 1.5f);
    AddBell(b, 0, 96, 0.18f, 0.8f);
    // A fifth above the first bell and 20 ms behind it, close enough to colour the strike rather
    // than sound as a second note.
    AddBell(b, Frames(0.02f), 103, 0.12f, 0.4f);
    AddSparkle(b, Frames(0.03f), 0.45f, 341);
    return MakeClip(std::move(b), kUiPeak);
}

Pcm RoundLost() {
    Buffer b;
    AddTone(b, 0, NoteHz(64), 0.35f, 0.01f, 0.3f, Wave::Square, 0.4f);
    AddTone(b, Frames(0.3f), NoteHz(60), 0.65f, 0.01f, 0.35f, Wave::Square, 0.4f);
    // A copy 0.3 semitone sharp beats against the C about 4.6 times a second, giving the closing
    // note its sour wobble.
    AddTone(b, Frames(0.3f), NoteHz(60.3f), 0.65f, 0.01f, 0.35f, Wave::Square, 0.3f);
    // Filtered after all three tones are in, so the harsh upper harmonics of the squares are
    // trimmed together.
    LowPass(b, 1800.0f);
    return MakeClip(std::move(b), kUiPeak);
}

Pcm RoundWon() {
    Buffer b;
    const int notes[] = {72, 76, 79, 84};
    // Each note starts 90 ms later and is 50 ms shorter, so the ends bunch up at 0.50, 0.54, 0.58
    // and 0.62 s and the run stacks into a chord. The bell below joins the last note at 0.27 s.
    for (int i = 0; i < 4; ++i) AddBrass(b, Frames(0.09f * i), static_cast<float>(notes[i]), 0.5f - 0.05f * i, 0.6f);
    AddBell(b, Frames(0.27f), 96, 0.2f, 0.4f);
    return MakeClip(std::move(b), kUiPeak);
}

namespace {
// Round banners: a big hit, then one gong stroke per round number, each higher.
Pcm RoundBanner(int round) {
    Buffer b;
    AddThump(b, 0, 90.0f, 40.0f, 0.05f, 0.25f, 0.9f, 2.5f);
    // Adding the round number to the seed gives each banner its own noise.
    AddNoise(b, 0, 0.5f, 0.002f, 0.15f, 1500.0f, 0.0f, 0.35f, 351 + round);
    for (int i = 0; i < round; ++i) {
        // Each stroke rises four semitones: 220, 277 and 349 Hz, at 0.18, 0.40 and 0.62 s. A round
        // of zero would leave the hit with no gong at all.
        const float base = 220.0f * std::exp2(static_cast<float>(i) * 4.0f / 12.0f);
        const float hz[] = {base, base * 2.0f, base * 2.92f, base * 4.1f};
        const float amps[] = {1.0f, 0.5f, 0.35f, 0.2f};
        // The count of 4 must match the lengths of hz and amps.
        AddRing(b, Frames(0.18f + 0.22f * i), hz, amps, 4, 0.3f, 0.9f, 0.5f);
    }
    return MakeClip(std::move(b), kUiPeak);
}
}  // namespace

Pcm Round1() { return RoundBanner(1); }
Pcm Round2() { return RoundBanner(2); }
Pcm Round3() { return RoundBanner(3); }

Pcm Fight() {  // a rising rush into a distorted power chord and a crash
    Buffer b;
    AddSweep(b, 0, 0.25f, 300.0f, 5000.0f, 6000.0f, 2.0f, 0.5f, 361);
    // The hit comes 50 ms before the sweep ends, so the rush runs into it with no gap.
    const int at = Frames(0.2f);
    AddThump(b, at, 95.0f, 35.0f, 0.05f, 0.3f, 1.0f, 3.0f);
    AddNoise(b, at, 0.8f, 0.001f, 0.3f, 2000.0f, 0.0f, 0.4f, 362);
    // The chord is built apart so the distortion touches nothing but its three notes (root, fifth,
    // octave); the sweep, thump and crash in b keep their own sound.
    Buffer chord;
    const int notes[] = {40, 47, 52};
    for (int n : notes) AddTone(chord, 0, NoteHz(static_cast<float>(n)), 0.8f, 0.005f, 0.35f, Wave::Saw, 0.5f);
    Saturate(chord, 3.0f);
    // This must follow Saturate: distortion creates new high harmonics, and the filter takes off
    // their fizz.
    LowPass(chord, 2500.0f);
    if (b.size() < at + chord.size()) b.resize(at + chord.size(), 0.0f);
    for (size_t i = 0; i < chord.size(); ++i) b[at + i] += 0.6f * chord[i];
    return MakeClip(std::move(b), 0.85f);
}

Pcm Reward() {  // coins pouring in
    Buffer b;
    const int notes[] = {84, 88, 91, 96, 91, 96, 100, 103, 108};
    // The bound of 9 must match the table. The pitches dip once, from 96 back to 91, then climb on
    // to 108, two octaves above the start.
    for (int i = 0; i < 9; ++i) AddBell(b, Frames(0.07f * i), static_cast<float>(notes[i]), 0.08f, 0.6f);
    AddSparkle(b, Frames(0.3f), 0.6f, 371);
    return MakeClip(std::move(b), kUiPeak);
}

Pcm PlayButton() {
    Buffer b;
    AddSweep(b, 0, 0.2f, 400.0f, 4000.0f, 3000.0f, 2.5f, 0.5f, 381);
    const int chord[] = {72, 76, 79};
    for (int n : chord) AddBrass(b, Frames(0.12f), static_cast<float>(n), 0.5f, 0.5f);
    return MakeClip(std::move(b), kUiPeak);
}

Pcm Upgrade() {  // fast square-wave climb, G major
    Buffer b;
    // Notes start 50 ms apart but last 0.25 s, so from 0.15 s all four ring together as a chord.
    const int notes[] = {79, 83, 86, 91};
    for (int i = 0; i < 4; ++i)
        AddTone(b, Frames(0.05f * i), NoteHz(static_cast<float>(notes[i])), 0.25f, 0.002f, 0.08f, Wave::Square, 0.35f);
    // The order matters: filtering before the sparkle softens the square waves yet leaves the
    // sparkle's hiss, set at 7000 Hz, untouched.
    LowPass(b, 5000.0f);
    AddSparkle(b, Frames(0.2f), 0.35f, 391);
    return MakeClip(std::move(b), kUiPeak);
}

Pcm Back() {
    Buffer b;
    AddTone(b, 0, NoteHz(67), 0.12f, 0.003f, 0.05f, Wave::Triangle, 0.6f);
    // A fourth below the first note and 40 ms before that one ends, so the step down is joined.
    AddTone(b, Frames(0.08f), NoteHz(62), 0.18f, 0.003f, 0.06f, Wave::Triangle, 0.6f);
    return MakeClip(std::move(b), 0.6f);
}

Pcm Unlock() {  // register ring and a fanfare chord
    Buffer b;
    // Partials in the ratio 2:3:4 blend into one clear ring; the count of 3 passed to AddRing must
    // match both tables.
    const float hz[] = {2600.0f, 3900.0f, 5200.0f};
    const float amps[] = {1.0f, 0.6f, 0.3f};
    AddRing(b, 0, hz, amps, 3, 0.25f, 0.8f, 0.35f);
    AddNoise(b, 0, 0.05f, 0.0005f, 0.015f, 1500.0f, 0.0f, 0.4f, 401);
    const int chord[] = {72, 76, 79, 84};
    for (int n : chord) AddBrass(b, Frames(0.1f), static_cast<float>(n), 1.0f, 0.45f);
    AddSparkle(b, Frames(0.15f), 0.7f, 402);
    return MakeClip(std::move(b), kUiPeak);
}

}  // namespace game::soundset
