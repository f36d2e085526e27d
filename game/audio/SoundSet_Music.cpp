// Music loops. Each is a whole number of bars at a tempo whose beat is a whole number of
// samples, built with a small step sequencer on a wrap-around loop (Synth.h, Loop), so the end
// flows into the start without a click. Identical notes are made once and reused: the loop keeps
// them in 16 bits, and the track is mixed from them as it plays.
#include <map>

#include "engine/audio/Synth.h"
#include "game/audio/SoundSet.h"

namespace game::soundset {
using namespace engine;
using namespace engine::synth;

namespace {
// Music sits well below the effects: loops are normalised to this RMS (about -22 dBFS);
// effects peak around -3 dBFS.
constexpr float kMusicRms = 0.08f;

// Multiplying before dividing loses no precision, but a tempo that does not divide the product has
// its fraction dropped. At a rate of 44100, 105 bpm would give 2646000 / 105 = 25200 exactly.
int FramesPerBeat(int bpm) { return AudioClip::kSampleRate * 60 / bpm; }

// ---------------------------------------------------------------- instruments

Buffer Kick(float punch = 1.0f) {
    Buffer b;
    AddThump(b, 0, 150.0f, 48.0f, 0.03f, 0.11f, 1.0f, 1.5f + punch);
    AddNoise(b, 0, 0.006f, 0.0002f, 0.0015f, 3000.0f, 0.0f, 0.3f * punch, 501);
    return b;
}

// body is the level of the 190 Hz tone under the noise. At 0.4 the drum has weight; at 0.1, as in
// the ghost notes, it is almost pure noise.
Buffer Snare(float body, uint32_t seed) {
    Buffer b;
    AddNoise(b, 0, 0.22f, 0.0008f, 0.055f, 1200.0f, 9000.0f, 0.8f, seed);
    AddTone(b, 0, 190.0f, 0.12f, 0.001f, 0.04f, Wave::Triangle, body);
    return b;
}

Buffer Clap(uint32_t seed) {
    Buffer b;
    // Three 20 ms bursts 9 ms apart imitate hands that do not quite meet together. The longer tail
    // below starts at 27 ms, where a fourth burst would fall. Separate seeds stop the bursts from
    // being copies of each other.
    for (int i = 0; i < 3; ++i) AddNoise(b, Frames(0.009f * i), 0.02f, 0.0005f, 0.005f, 900.0f, 3500.0f, 0.7f, seed + i);
    AddNoise(b, Frames(0.027f), 0.2f, 0.001f, 0.06f, 900.0f, 3500.0f, 0.6f, seed + 5);
    return b;
}

Buffer Hat(bool open, uint32_t seed) {
    Buffer b;
    AddNoise(b, 0, open ? 0.25f : 0.05f, 0.0005f, open ? 0.08f : 0.012f, 7000.0f, 0.0f, 0.5f, seed);
    return b;
}

Buffer Crash(uint32_t seed) {
    Buffer b;
    AddNoise(b, 0, 1.6f, 0.001f, 0.5f, 3500.0f, 0.0f, 0.5f, seed);
    return b;
}

Buffer Tom(float hz) {
    Buffer b;
    // The pitch drops from 1.6 times hz to hz, so the argument names the note the drum settles on:
    // 110 starts at 176.
    AddThump(b, 0, hz * 1.6f, hz, 0.03f, 0.12f, 1.0f, 1.5f);
    return b;
}

// Saw bass through a resonant low-pass that snaps shut: a plucked, rubbery note.
Buffer Bass(float midi, float seconds, float cutoff, float drive) {
    Buffer b;
    const int n = Frames(seconds);
    b.resize(static_cast<size_t>(n));
    // The oscillators and the filter carry their state from sample to sample, so they live outside
    // the loop; remaking them inside it would break the waveform.
    Osc o1, o2;
    Svf lp;
    const float hz = NoteHz(midi);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The cutoff falls from its full value to a quarter with a 70 ms time constant: 1400 Hz
        // becomes about 736 after 70 ms and settles near 350. It is updated every 16 samples to
        // spare the exp.
        if ((i & 15) == 0) lp.Set(cutoff * (0.25f + 0.75f * std::exp(-t / 0.07f)), 2.0f);
        // The square runs an octave below the saw and adds weight under the note.
        const float x = 0.6f * o1.Next(Wave::Saw, hz) + 0.4f * o2.Next(Wave::Square, hz * 0.5f);
        lp.Process(x);
        // A 3 ms fade in and a 10 ms fade out keep the note from clicking at either end. The
        // envelope is applied after SoftSat, so the drive cannot bend the fades.
        const float env = std::min(1.0f, t / 0.003f) * std::min(1.0f, static_cast<float>(n - i) / Frames(0.01f));
        b[i] = SoftSat(drive * lp.low) * env;
    }
    return b;
}

// Clavinet-like stab: a narrow pulse through a band-pass, short.
Buffer Stab(const std::vector<float>& chord, float seconds) {
    Buffer b;
    for (float m : chord) AddTone(b, 0, NoteHz(m), seconds, 0.002f, seconds * 0.35f, Wave::Pulse25, 0.4f);
    Svf bp;
    bp.Set(1600.0f, 0.9f);
    // One filter runs through the summed chord in order, rewriting each sample in place, so the
    // notes share a single tone colour.
    for (float& x : b) {
        bp.Process(x);
        x = bp.band * bp.k;
    }
    return b;
}

// Slow-attack pad of detuned saws, soft-filtered.
Buffer Pad(const std::vector<float>& chord, float seconds, float cutoff) {
    Buffer b;
    const int n = Frames(seconds);
    b.resize(static_cast<size_t>(n));
    for (float m : chord)
        for (float detune : {-0.1f, 0.1f}) {
            // Every voice gets a fresh oscillator, since one object cannot follow two pitches.
            // Each chord note has two voices 0.2 semitone apart, so a three-note chord sums six
            // saws.
            Osc o;
            const float hz = NoteHz(m + detune);
            for (int i = 0; i < n; ++i) b[i] += 0.3f * o.Next(Wave::Saw, hz);
        }
    LowPass(b, cutoff);
    // The first quarter fades in and the last 30 % fades out. If either length rounds to zero its
    // branch below is never taken, so there is no division by zero.
    const int attack = Frames(seconds * 0.25f), release = Frames(seconds * 0.3f);
    for (int i = 0; i < n; ++i) {
        float env = i < attack ? static_cast<float>(i) / attack : 1.0f;
        if (i > n - release) env *= static_cast<float>(n - i) / release;
        b[i] *= env;
    }
    return b;
}

Buffer Lead(float midi, float seconds, Wave wave, float cutoff) {
    Buffer b;
    AddTone(b, 0, NoteHz(midi), seconds, 0.005f, seconds * 0.6f, wave, 0.5f);
    // The second voice is 0.07 semitone sharp and quieter, which gives a slow shimmer while the
    // first keeps the pitch clear.
    AddTone(b, 0, NoteHz(midi + 0.07f), seconds, 0.005f, seconds * 0.6f, wave, 0.3f);
    LowPass(b, cutoff);
    return b;
}

// Electric-piano voice: sine with a quickly fading bell overtone.
Buffer Keys(const std::vector<float>& chord, float seconds) {
    Buffer b;
    for (float m : chord) {
        AddTone(b, 0, NoteHz(m), seconds, 0.004f, seconds * 0.5f, Wave::Sine, 0.5f);
        // The overtones have fixed decays of 150 and 20 ms, unlike the main tone, whose decay
        // follows the note length. Long and short chords therefore share the same struck attack.
        AddTone(b, 0, NoteHz(m) * 2.0f, seconds * 0.6f, 0.002f, 0.15f, Wave::Sine, 0.15f);
        AddTone(b, 0, NoteHz(m) * 7.0f, 0.1f, 0.001f, 0.02f, Wave::Sine, 0.03f);
    }
    return b;
}

// Distorted power chord: root, fifth, octave.
Buffer PowerChord(float root, float seconds) {
    Buffer b;
    for (float m : {root, root + 7.0f, root + 12.0f})
        AddTone(b, 0, NoteHz(m), seconds, 0.003f, seconds * 0.8f, Wave::Saw, 0.4f);
    // Saturating the sum rather than each note makes the three notes interact, which is the growl
    // of a power chord. The low-pass comes after, to tame the harmonics this adds.
    Saturate(b, 4.0f);
    LowPass(b, 2800.0f);
    return b;
}

// Notes made once, kept in the loop (16-bit) and known by a key: whatever identifies a note.
// The float samples go as soon as the loop has kept them.
template <class Make>
int Cached(Loop& loop, std::map<long, int>& cache, long key, Make make) {
    auto it = cache.find(key);
    // make runs only when the key is new; later calls return the stored handle. The handle belongs
    // to the loop that kept the note, so a map must not be shared between loops. Anything that
    // changes the sound but is missing from the key would bring back the wrong note.
    if (it == cache.end()) it = cache.emplace(key, loop.Keep(make())).first;
    return it->second;
}

// Pitch in sixteenths of a semitone, then three digits for the length: MIDI 40 for 2 steps is 640
// * 1000 + 2 = 640002. Steps must stay below 1000 or they spill into the pitch. The instrument is
// not part of the key, so each one needs its own map.
long Key(float midi, int steps) { return static_cast<long>(midi * 16.0f) * 1000 + steps; }

// step is the sixteenth within the bar where the note starts, and steps is its length in
// sixteenths.
struct BassNote {
    int step;
    float midi;
    int steps;
};
}  // namespace

// ---------------------------------------------------------------- tracks

Pcm MusicGame() {
    // Mid-tempo funk-electro in E minor: syncopated slap bass, clav stabs, swung hats.
    const int fpb = FramesPerBeat(105);
    // Sixteen beats are four bars of 16 steps, so valid positions in the patterns below run from 0
    // to 63.
    Loop loop(16, fpb);
    const int kick = loop.Keep(Kick()), snare = loop.Keep(Snare(0.4f, 601)), ghost = loop.Keep(Snare(0.1f, 602));
    const int hat = loop.Keep(Hat(false, 603)), open = loop.Keep(Hat(true, 604));
    // 12 % of a sixteenth, in frames. At 105 bpm a sixteenth lasts about 143 ms, so the delay is
    // about 17 ms.
    const int swing = fpb / 4 * 12 / 100;
    for (int bar = 0; bar < 4; ++bar) {
        const int s0 = bar * 16;
        for (int s : {0, 7, 10}) loop.Add(loop.Step(s0 + s), kick, 0.9f);
        if (bar == 3) loop.Add(loop.Step(s0 + 14), kick, 0.7f);
        loop.Add(loop.Step(s0 + 4), snare, 0.7f);
        loop.Add(loop.Step(s0 + 12), snare, 0.7f);
        loop.Add(loop.Step(s0 + 9), ghost, 0.2f, 0.2f);
        loop.Add(loop.Step(s0 + 15), ghost, 0.15f, 0.2f);
        for (int s = 0; s < 16; ++s) {
            // In the second and fourth bars the open hat takes step 14, so the closed one makes
            // way for it.
            if (s == 14 && bar % 2 == 1) continue;
            // Odd sixteenths come late by the swing and at about half the level. The kick, snare
            // and bass stay on the straight grid.
            loop.Add(loop.Step(s0 + s) + (s % 2 ? swing : 0), hat, s % 2 ? 0.12f : 0.22f, 0.35f);
        }
        if (bar % 2 == 1) loop.Add(loop.Step(s0 + 14), open, 0.2f, 0.35f);
    }
    std::map<long, int> bassNotes;
    const BassNote riffE[] = {{0, 40, 2}, {3, 40, 1}, {6, 52, 1}, {7, 50, 1}, {10, 43, 2}, {12, 45, 1}, {14, 47, 2}};
    // Same as the main riff up to step 10, then a climb of single steps that leads back to the low
    // E at the start of the loop.
    const BassNote riffEnd[] = {{0, 40, 2}, {3, 40, 1}, {6, 52, 1}, {7, 50, 1}, {10, 43, 2},
                                {12, 47, 1}, {13, 50, 1}, {14, 52, 1}, {15, 55, 1}};
    for (int bar = 0; bar < 4; ++bar) {
        // Five semitones up turns the riff's E (40) into A (45); the chord table below changes in
        // the same bar.
        const int transpose = bar == 1 ? 5 : 0;  // second bar over A
        auto play = [&](const BassNote& n) {
            const float m = n.midi + static_cast<float>(transpose);
            // The key uses the transposed pitch and the length, so 45 held for two steps and 45
            // held for one are kept as different notes. The lambda refers to locals, which is fine
            // because Cached calls it before returning.
            const int note = Cached(loop, bassNotes, Key(m, n.steps), [&] {
                // Playing 90 % of the written length leaves a small gap before the next note: two
                // steps of 286 ms sound for about 257.
                return Bass(m, static_cast<float>(n.steps * fpb / 4) / kRate * 0.9f, 1400.0f, 1.8f);
            });
            loop.Add(loop.Step(bar * 16 + n.step), note, 0.55f, -0.05f);
        };
        if (bar == 3)
            for (const auto& n : riffEnd) play(n);
        else
            for (const auto& n : riffE) play(n);
    }
    // One chord per bar, without relying on the root: the second is C#, E, G, B, and the bass
    // supplies the A beneath it.
    const std::vector<std::vector<float>> chords = {{64, 67, 71, 74}, {61, 64, 67, 71}, {64, 67, 71, 74}, {62, 66, 69, 73}};
    for (int bar = 0; bar < 4; ++bar) {
        const int stab = loop.Keep(Stab(chords[bar], 0.18f));
        for (int s : {2, 5, 11}) loop.Add(loop.Step(bar * 16 + s), stab, 0.3f, 0.3f);
    }
    // A short synth hook on the last two bars.
    const float hook[] = {76, 79, 81, 79, 76, 74, 76};
    // Steps counted from the start of the loop, not of a bar: 32 opens the third bar and 48 the
    // fourth. This table and hook must keep the same length as the loop's 7.
    const int hookStep[] = {32, 34, 36, 39, 42, 44, 48};
    for (int i = 0; i < 7; ++i) loop.Add(loop.Step(hookStep[i]), Lead(hook[i], 0.22f, Wave::Square, 3000.0f), 0.16f, -0.3f);
    // Levelling comes last because it depends on the whole mix; the gains above only set the
    // balance between parts.
    return loop.Finish(kMusicRms);
}

Pcm MusicBoss() {
    // Faster and darker: D minor, four-on-the-floor, driving eighth-note bass, a tritone riff.
    const int fpb = FramesPerBeat(140);
    // Thirty-two beats make eight bars, or 128 steps, about 13.7 s at this tempo.
    Loop loop(32, fpb);
    const int kick = loop.Keep(Kick(1.2f)), snare = loop.Keep(Snare(0.5f, 611)), clap = loop.Keep(Clap(612));
    const int hat = loop.Keep(Hat(false, 613)), open = loop.Keep(Hat(true, 614));
    for (int bar = 0; bar < 8; ++bar) {
        const int s0 = bar * 16;
        for (int s : {0, 4, 8, 12}) loop.Add(loop.Step(s0 + s), kick, 0.9f);
        // An extra kick in the fourth and eighth bars pushes into the next phrase.
        if (bar % 4 == 3) loop.Add(loop.Step(s0 + 14), kick, 0.7f);
        loop.Add(loop.Step(s0 + 4), snare, 0.6f);
        loop.Add(loop.Step(s0 + 12), snare, 0.6f);
        loop.Add(loop.Step(s0 + 12), clap, 0.3f, -0.2f);
        for (int s = 0; s < 16; s += 2) loop.Add(loop.Step(s0 + s), hat, 0.16f, 0.4f);
        for (int s = 2; s < 16; s += 4) loop.Add(loop.Step(s0 + s), open, 0.1f, -0.4f);
    }
    const float roots[] = {38, 38, 34, 33, 38, 38, 34, 37};  // Dm Dm Bb A | Dm Dm Bb C#dim
    // Semitones added to the bar's root: a root of 38 plays 38 38 50 38 38 38 48 38.
    const float octave[] = {0, 0, 12, 0, 0, 0, 10, 0};       // eighth-note figure over the root
    std::map<long, int> bassNotes;
    for (int bar = 0; bar < 8; ++bar)
        for (int e = 0; e < 8; ++e) {
            const float m = roots[bar] + octave[e];
            // Every note here lasts 0.2 s, so pitch alone tells them apart and the 2 is a
            // constant. An eighth lasts about 214 ms, which leaves a short gap that keeps the line
            // driving.
            const int note = Cached(loop, bassNotes, Key(m, 2), [&] { return Bass(m, 0.2f, 900.0f, 2.5f); });
            loop.Add(loop.Step(bar * 16 + e * 2), note, 0.5f);
        }
    const std::vector<std::vector<float>> pads = {{50, 53, 57}, {50, 53, 57}, {46, 50, 53}, {45, 49, 52},
                                                  {50, 53, 57}, {50, 53, 57}, {46, 50, 53}, {49, 52, 55}};
    std::map<long, int> padCache, leadCache;
    for (int bar = 0; bar < 8; ++bar) {
        // The lowest notes are 50, 46, 45 and 49, one per distinct chord. A new chord sharing one
        // of them would silently play the older pad unless the key changed too.
        const int pad = Cached(loop, padCache, Key(pads[bar][0], 0),  // the lowest note tells the chords apart
                                   [&] { return Pad(pads[bar], 4 * fpb / kRate, 1100.0f); });
        loop.Add(loop.Step(bar * 16), pad, 0.12f);
    }
    const float riff[] = {62, 65, 64, 62, 68, 69};  // the G# against D is the menace
    const int riffStep[] = {0, 3, 6, 8, 10, 12};
    // The riff waits for the second half, so the loop builds. Its 24 hits need just five kept
    // notes, since D comes twice in each bar.
    for (int bar = 4; bar < 8; ++bar)
        for (int i = 0; i < 6; ++i) {
            const int note = Cached(loop, leadCache, Key(riff[i], 1), [&] { return Lead(riff[i], 0.2f, Wave::Saw, 2200.0f); });
            loop.Add(loop.Step(bar * 16 + riffStep[i]), note, 0.14f, 0.25f);
        }
    // A fill on the last four sixteenths of the loop, falling through 110, 95, 80 and 65 Hz into
    // the restart.
    for (int i = 0; i < 4; ++i) loop.Add(loop.Step(7 * 16 + 12 + i), Tom(110.0f - 15.0f * i), 0.5f, 0.3f - 0.2f * i);
    return loop.Finish(kMusicRms);
}

Pcm MusicSPBoss() {
    // The heaviest: C minor at 150, double-kick runs, distorted power chords, a crash each phrase.
    const int fpb = FramesPerBeat(150);
    Loop loop(32, fpb);
    const int kick = loop.Keep(Kick(1.5f)), snare = loop.Keep(Snare(0.7f, 621));
    const int hat = loop.Keep(Hat(false, 622)), crash = loop.Keep(Crash(623));
    for (int bar = 0; bar < 8; ++bar) {
        const int s0 = bar * 16;
        // True for the third and fourth bar of each four-bar phrase, where the kick plays all
        // sixteen steps with the beats accented.
        const bool doubleKick = bar % 4 >= 2;
        if (doubleKick)
            for (int s = 0; s < 16; s += 1) loop.Add(loop.Step(s0 + s), kick, s % 4 == 0 ? 0.85f : 0.55f);
        else
            for (int s : {0, 3, 4, 8, 11, 12}) loop.Add(loop.Step(s0 + s), kick, 0.85f);
        loop.Add(loop.Step(s0 + 4), snare, 0.75f);
        loop.Add(loop.Step(s0 + 12), snare, 0.75f);
        for (int s = 0; s < 16; s += 2) loop.Add(loop.Step(s0 + s), hat, 0.14f, 0.4f);
        if (bar % 4 == 0) loop.Add(loop.Step(s0), crash, 0.3f, -0.3f);
    }
    const float roots[] = {36, 36, 32, 31, 36, 36, 37, 31};  // C C Ab G | C C Db G
    // Two maps are essential here: the chord on step 6 and the bass both use Key(r, 2), so in one
    // map the bass would come back as a power chord.
    std::map<long, int> chords, bassNotes;
    for (int bar = 0; bar < 8; ++bar) {
        const float r = roots[bar];
        for (int s : {0, 3, 6, 8, 11, 14}) {
            // Each length is the distance to the next hit: 3, 3, 2, 3, 3, 2 adds up to 16, so the
            // chords fill the bar with no gap or overlap.
            const int len = s == 6 || s == 14 ? 2 : 3;
            const int chord = Cached(loop, chords, Key(r, len), [&] {
                return PowerChord(r + 12.0f, static_cast<float>(len * fpb / 4) / kRate);
            });
            loop.Add(loop.Step(bar * 16 + s), chord, 0.3f, (s % 2) ? 0.35f : -0.35f);
        }
        for (int s = 0; s < 16; s += 2) {
            const int note = Cached(loop, bassNotes, Key(r, 2), [&] { return Bass(r, 0.2f, 700.0f, 3.5f); });
            loop.Add(loop.Step(bar * 16 + s), note, 0.45f);
        }
    }
    const float brass[] = {60, 63, 62, 59};  // long low line, one note per two bars
    // Each note starts 32 steps after the last and lasts 95 % of eight beats, about 3 s, leaving a
    // breath before the next. Taking off 12 sounds the table an octave lower, from 48.
    for (int i = 0; i < 4; ++i)
        loop.Add(loop.Step(i * 32), Lead(brass[i] - 12.0f, 8 * fpb / kRate * 0.95f, Wave::Saw, 1200.0f), 0.18f);
    return loop.Finish(kMusicRms);
}

Pcm MusicPowerUp() {
    // Bright and rising: C F G C, sixteenth arpeggios climbing two octaves per bar, a riser each bar.
    const int fpb = FramesPerBeat(126);
    Loop loop(16, fpb);
    const int kick = loop.Keep(Kick(1.0f)), clap = loop.Keep(Clap(631));
    const int hat = loop.Keep(Hat(false, 632)), open = loop.Keep(Hat(true, 633));
    // Built in a lambda that is called at once, so the long float buffer is released as soon as
    // the loop has kept it.
    const int riser = [&] {
        Buffer b;
        // Four beats long, so a riser started on a downbeat peaks at the next; the last one leads
        // into the start of the loop.
        AddSweep(b, 0, 4 * fpb / kRate, 400.0f, 7000.0f, 9000.0f, 1.5f, 0.5f, 634);
        return loop.Keep(b);
    }();
    for (int bar = 0; bar < 4; ++bar) {
        const int s0 = bar * 16;
        for (int s : {0, 4, 8, 12}) loop.Add(loop.Step(s0 + s), kick, 0.85f);
        loop.Add(loop.Step(s0 + 4), clap, 0.5f);
        loop.Add(loop.Step(s0 + 12), clap, 0.5f);
        for (int s = 0; s < 16; ++s) loop.Add(loop.Step(s0 + s), hat, s % 2 ? 0.08f : 0.13f, 0.4f);
        for (int s = 2; s < 16; s += 4) loop.Add(loop.Step(s0 + s), open, 0.14f, -0.4f);
        loop.Add(loop.Step(s0), riser, 0.12f);
    }
    const std::vector<std::vector<float>> chords = {{60, 64, 67, 72}, {65, 69, 72, 77}, {67, 71, 74, 79}, {72, 76, 79, 84}};
    const float roots[] = {36, 41, 43, 48};
    std::map<long, int> notes, bassNotes;
    for (int bar = 0; bar < 4; ++bar) {
        for (int s = 0; s < 16; ++s) {
            // s % 4 walks up the chord and s / 8 is 0 or 1, lifting the second half by an octave.
            // The first bar plays 60 64 67 72 twice, then 72 76 79 84 twice.
            const float m = chords[bar][s % 4] + 12.0f * static_cast<float>(s / 8);
            // The upper half of the first bar is the lower half of the last, so caching by pitch
            // saves work across bars.
            const int n = Cached(loop, notes, Key(m, 1), [&] { return Lead(m, 0.12f, Wave::Square, 5000.0f); });
            loop.Add(loop.Step(bar * 16 + s), n, 0.12f, (s % 2) ? 0.3f : -0.3f);
        }
        // Steps 2, 6, 10 and 14 fall midway between the kicks, so bass and kick take turns.
        for (int s = 2; s < 16; s += 4) {  // pumping off-beat bass
            const float r = roots[bar];
            const int n = Cached(loop, bassNotes, Key(r, 2), [&] { return Bass(r, 0.2f, 1600.0f, 1.5f); });
            loop.Add(loop.Step(bar * 16 + s), n, 0.5f);
        }
        // Each pad is heard once per loop, so it goes straight in without a key or a map.
        loop.Add(loop.Step(bar * 16), Pad(chords[bar], 4 * fpb / kRate, 2500.0f), 0.1f);
    }
    return loop.Finish(kMusicRms);
}

Pcm MusicMenu() {
    // Relaxed: 90 bpm, electric piano on Fmaj7 Em7 Dm7 Cmaj7, round bass, soft swung drums.
    const int fpb = FramesPerBeat(90);
    Loop loop(16, fpb);
    const int kick = loop.Keep(Kick(0.3f)), rim = loop.Keep(Snare(0.2f, 641)), hat = loop.Keep(Hat(false, 642));
    // 18 % of a sixteenth, about 30 ms at 90 bpm, a looser swing than in the game track.
    const int swing = fpb / 4 * 18 / 100;
    for (int bar = 0; bar < 4; ++bar) {
        const int s0 = bar * 16;
        for (int s : {0, 10}) loop.Add(loop.Step(s0 + s), kick, 0.6f);
        loop.Add(loop.Step(s0 + 4), rim, 0.3f);
        loop.Add(loop.Step(s0 + 12), rim, 0.3f);
        // Only eighths are played, and s % 4 is non-zero on the off-beat ones (2, 6, 10, 14),
        // which come late.
        for (int s = 0; s < 16; s += 2) loop.Add(loop.Step(s0 + s) + (s % 4 ? swing : 0), hat, 0.08f, 0.3f);
    }
    const std::vector<std::vector<float>> chords = {{53, 57, 60, 64}, {52, 55, 59, 62}, {50, 53, 57, 60}, {48, 52, 55, 59}};
    const float roots[] = {41, 40, 38, 36};
    for (int bar = 0; bar < 4; ++bar) {
        loop.Add(loop.Step(bar * 16), Keys(chords[bar], 1.5f * fpb / kRate), 0.35f, -0.15f);
        // The first chord covers steps 0 to 6 and this one 10 to 14, leaving rests in which the
        // melody can be heard.
        loop.Add(loop.Step(bar * 16 + 10), Keys(chords[bar], 1.0f * fpb / kRate), 0.25f, -0.15f);
        for (int s : {0, 8, 14}) {
            // The last bass note of the bar jumps a fifth above the root to lead into the next
            // chord.
            const float m = roots[bar] + (s == 14 ? 7.0f : 0.0f);
            Buffer bass;
            // 1.5 beats are six steps, so the note on 8 ends as the one on 14 begins, and that
            // one's half beat ends with the bar.
            AddTone(bass, 0, NoteHz(m), (s == 14 ? 0.5f : 1.5f) * fpb / kRate, 0.01f, 0.5f, Wave::Triangle, 0.8f);
            loop.Add(loop.Step(bar * 16 + s), bass, 0.5f);
        }
    }
    const float melody[] = {69, 67, 64, 67, 65, 64, 62, 60};
    const int melodyStep[] = {0, 8, 16, 24, 32, 40, 48, 56};
    for (int i = 0; i < 8; ++i) {
        Buffer note;
        AddTone(note, 0, NoteHz(melody[i]), 1.6f * fpb / kRate, 0.03f, 0.6f, Wave::Triangle, 0.5f);
        // The added 2 sets each note an eighth behind the half bar. The last starts at step 58 and
        // lasts 6.4 steps, so its tail passes step 64 and relies on the loop wrapping round.
        loop.Add(loop.Step(melodyStep[i] + 2), note, 0.2f, 0.25f);
    }
    return loop.Finish(kMusicRms);
}

}  // namespace game::soundset
