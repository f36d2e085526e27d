// Fighters' grunts and cries: a glottal buzz through three formant filters, with pitch
// contours per cue. The female voices use their own vowels, contours and breathiness, not just
// a higher pitch.
#include "engine/audio/Synth.h"
#include "game/audio/SoundSet.h"

namespace game::soundset {
using namespace engine;
using namespace engine::synth;

namespace {
constexpr float kVoicePeak = 0.7f;  // under the blows: a grunt accompanies a hit, it does not cover it

// Formants F1..F3 of the vowels we use.
struct Vowel {
    float f[3];
};
constexpr Vowel kUh{{640, 1190, 2390}}, kAh{{730, 1090, 2440}}, kOh{{570, 840, 2410}}, kOo{{300, 870, 2240}},
    kEe{{290, 2290, 3010}};
// The same vowels in a female voice (a shorter vocal tract: higher formants, different spacing).
constexpr Vowel kFUh{{760, 1400, 2780}}, kFAh{{850, 1220, 2810}}, kFOh{{590, 920, 2710}}, kFEh{{610, 2330, 2990}},
    kFAe{{860, 2050, 2850}}, kFEe{{310, 2790, 3310}};

VoiceShape Shape(float seconds, float p0, float p1, float p2, float peakAt, const Vowel& from, const Vowel& to,
                 uint32_t seed) {
    VoiceShape s;
    s.seconds = seconds;
    s.pitchStart = p0;
    s.pitchPeak = p1;
    s.pitchEnd = p2;
    s.peakAt = peakAt;
    for (int i = 0; i < 3; ++i) {
        s.vowelStart[i] = from.f[i];
        s.vowelEnd[i] = to.f[i];
    }
    s.seed = seed;
    return s;
}

// The "h" before a vowel: breath through the mouth.
void AddBreath(Buffer& b, int at, float seconds, float lowHz, float highHz, float amp, uint32_t seed) {
    AddNoise(b, at, seconds, seconds * 0.3f, seconds * 0.4f, lowHz, highHz, amp, seed);
}

Pcm Finish(Buffer b) {
    HighPass(b, 70.0f);
    return MakeClip(std::move(b), kVoicePeak);
}
}  // namespace

Pcm Jump() {  // "hup"
    Buffer b;
    AddBreath(b, 0, 0.05f, 500, 3000, 0.25f, 1);
    VoiceShape s = Shape(0.16f, 112, 135, 120, 0.6f, kUh, kOo, 2);
    s.breath = 0.2f;
    s.attack = 0.012f;
    s.release = 0.35f;
    s.drive = 2.0f;
    AddVoice(b, Frames(0.025f), s, 1.0f);
    return Finish(std::move(b));
}

Pcm FJump() {  // "hah!": breathy, rising early
    Buffer b;
    AddBreath(b, 0, 0.08f, 800, 5000, 0.35f, 3);
    VoiceShape s = Shape(0.21f, 245, 310, 270, 0.3f, kFAe, kFAh, 4);
    s.breath = 0.45f;
    s.attack = 0.03f;
    s.release = 0.5f;
    AddVoice(b, Frames(0.04f), s, 1.0f);
    return Finish(std::move(b));
}

Pcm Land() {  // "uhf": exhale on impact
    Buffer b;
    VoiceShape s = Shape(0.14f, 110, 104, 80, 0.15f, kUh, kOo, 5);
    s.breath = 0.35f;
    s.attack = 0.006f;
    s.release = 0.6f;
    s.drive = 2.0f;
    AddVoice(b, 0, s, 1.0f);
    AddBreath(b, Frames(0.05f), 0.14f, 200, 1500, 0.3f, 6);
    return Finish(std::move(b));
}

Pcm FLand() {  // short nasal "hn"
    Buffer b;
    VoiceShape s = Shape(0.1f, 235, 228, 190, 0.2f, kFEh, kFUh, 7);
    s.breath = 0.2f;
    s.attack = 0.004f;
    s.release = 0.4f;
    AddVoice(b, 0, s, 1.0f);
    return Finish(std::move(b));
}

Pcm Hurt() {  // "ugh!"
    Buffer b;
    VoiceShape s = Shape(0.26f, 150, 162, 95, 0.15f, kUh, kAh, 8);
    s.rough = 0.5f;
    s.breath = 0.15f;
    s.attack = 0.006f;
    s.drive = 2.5f;
    AddVoice(b, 0, s, 1.0f);
    return Finish(std::move(b));
}

Pcm FHurt() {  // "ah!": sharp attack, rises then falls
    Buffer b;
    VoiceShape s = Shape(0.24f, 330, 385, 260, 0.3f, kFAe, kFEh, 9);
    s.rough = 0.3f;
    s.breath = 0.25f;
    s.attack = 0.003f;
    s.release = 0.45f;
    AddVoice(b, 0, s, 1.0f);
    return Finish(std::move(b));
}

Pcm PlayerKO() {  // "aaargh"
    Buffer b;
    VoiceShape s = Shape(0.65f, 170, 182, 88, 0.1f, kAh, kOh, 10);
    s.rough = 0.8f;
    s.drive = 3.0f;
    s.release = 0.4f;
    AddVoice(b, 0, s, 1.0f);
    return Finish(std::move(b));
}

Pcm FPlayerKO() {  // "aaaah" with a wavering rise
    Buffer b;
    VoiceShape s = Shape(0.6f, 340, 420, 250, 0.35f, kFAh, kFAe, 11);
    s.rough = 0.4f;
    s.vibratoHz = 6.0f;
    s.vibratoDepth = 0.4f;
    s.breath = 0.3f;
    AddVoice(b, 0, s, 1.0f);
    return Finish(std::move(b));
}

Pcm EnemyKO() {  // "oof - ahh"
    Buffer b;
    VoiceShape oof = Shape(0.1f, 132, 128, 110, 0.3f, kUh, kOo, 12);
    oof.breath = 0.3f;
    oof.drive = 2.0f;
    AddVoice(b, 0, oof, 0.8f);
    VoiceShape ahh = Shape(0.36f, 145, 150, 80, 0.1f, kAh, kUh, 13);
    ahh.rough = 0.6f;
    ahh.drive = 2.5f;
    AddVoice(b, Frames(0.1f), ahh, 1.0f);
    return Finish(std::move(b));
}

Pcm FEnemyKO() {  // "ayyy!"
    Buffer b;
    VoiceShape s = Shape(0.45f, 300, 365, 220, 0.2f, kFEh, kFEe, 14);
    s.rough = 0.35f;
    s.vibratoHz = 7.0f;
    s.vibratoDepth = 0.3f;
    s.breath = 0.25f;
    s.attack = 0.005f;
    AddVoice(b, 0, s, 1.0f);
    return Finish(std::move(b));
}

Pcm EnemyDeath() {  // long falling "aaaahhh"
    Buffer b;
    VoiceShape s = Shape(0.9f, 160, 166, 70, 0.1f, kAh, kUh, 15);
    s.rough = 0.7f;
    s.breath = 0.25f;
    s.release = 0.6f;
    s.drive = 2.5f;
    AddVoice(b, 0, s, 1.0f);
    return Finish(std::move(b));
}

Pcm FEnemyDeath() {  // "nooo": rounded vowel, trembling
    Buffer b;
    VoiceShape s = Shape(0.85f, 330, 385, 200, 0.3f, kFOh, kFUh, 16);
    s.vibratoHz = 5.5f;
    s.vibratoDepth = 0.6f;
    s.breath = 0.35f;
    s.release = 0.55f;
    AddVoice(b, 0, s, 1.0f);
    return Finish(std::move(b));
}

Pcm PowerUpShout() {  // "hyaaah!"
    Buffer b;
    VoiceShape s = Shape(0.75f, 140, 225, 205, 0.3f, kEe, kAh, 17);
    s.drive = 3.0f;
    s.rough = 0.3f;
    s.attack = 0.02f;
    s.release = 0.3f;
    AddVoice(b, 0, s, 1.0f);
    AddThump(b, 0, 90.0f, 45.0f, 0.05f, 0.12f, 0.4f, 1.5f);
    return Finish(std::move(b));
}

Pcm FPowerUpShout() {  // "hiyaaa!": higher climb, ringing vibrato at the end
    Buffer b;
    AddBreath(b, 0, 0.06f, 1000, 6000, 0.3f, 18);
    VoiceShape s = Shape(0.7f, 280, 470, 410, 0.25f, kFEe, kFAe, 19);
    s.vibratoHz = 6.5f;
    s.vibratoDepth = 0.3f;
    s.breath = 0.2f;
    s.release = 0.3f;
    AddVoice(b, Frames(0.03f), s, 1.0f);
    return Finish(std::move(b));
}

Pcm BossDeath() {  // a deep roar over a ground-shaking boom
    Buffer b;
    VoiceShape s = Shape(1.3f, 85, 96, 45, 0.15f, kAh, kOh, 20);
    s.rough = 1.0f;
    s.drive = 4.0f;
    s.breath = 0.3f;
    s.release = 0.5f;
    AddVoice(b, 0, s, 1.0f);
    AddThump(b, 0, 60.0f, 30.0f, 0.1f, 0.4f, 0.6f, 2.0f);
    AddNoise(b, 0, 1.2f, 0.05f, 0.4f, 0.0f, 500.0f, 0.35f, 21);
    return Finish(std::move(b));
}

Pcm FBossDeath() {  // a female boss's last roar: lower and rougher than the heroine's cry
    Buffer b;
    VoiceShape s = Shape(1.1f, 190, 215, 95, 0.15f, kFAh, kFOh, 25);
    s.rough = 0.9f;
    s.drive = 3.5f;
    s.breath = 0.3f;
    s.release = 0.5f;
    AddVoice(b, 0, s, 1.0f);
    AddThump(b, 0, 70.0f, 35.0f, 0.08f, 0.3f, 0.5f, 2.0f);
    return Finish(std::move(b));
}

Pcm DeathCry() {  // the hero falls: "noo-aargh"
    Buffer b;
    VoiceShape no = Shape(0.3f, 175, 190, 170, 0.5f, kOo, kOh, 22);
    no.drive = 2.0f;
    AddVoice(b, 0, no, 0.8f);
    VoiceShape argh = Shape(0.75f, 185, 190, 75, 0.08f, kAh, kUh, 23);
    argh.rough = 0.6f;
    argh.release = 0.5f;
    argh.drive = 2.5f;
    AddVoice(b, Frames(0.26f), argh, 1.0f);
    return Finish(std::move(b));
}

Pcm FDeathCry() {  // the heroine falls: a high cry sinking away
    Buffer b;
    VoiceShape s = Shape(1.0f, 360, 455, 210, 0.2f, kFAh, kFOh, 24);
    s.vibratoHz = 6.0f;
    s.vibratoDepth = 0.5f;
    s.breath = 0.35f;
    s.rough = 0.3f;
    s.release = 0.55f;
    AddVoice(b, 0, s, 1.0f);
    return Finish(std::move(b));
}

}  // namespace game::soundset
