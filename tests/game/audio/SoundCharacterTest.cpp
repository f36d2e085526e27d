// The sounds sound like what they are: heavy is heavier than light, female voices are not
// just sped-up male ones, every cue is its own sound, music loops without a click.
#include <gtest/gtest.h>

#include "engine/audio/AudioAnalysis.h"
#include "engine/audio/AudioLibrary.h"
#include "game/audio/GameSounds.h"

using namespace engine;
using namespace audiotest;

namespace {
constexpr float kRate = AudioClip::kSampleRate;

std::vector<float> Of(const char* name) { return Mono(*AudioLibrary::Get(name)); }

std::vector<float> Channel(const AudioClip& c, int ch) {
    const std::vector<float> lr = c.ReadAll();
    std::vector<float> out(lr.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = lr[2 * i + static_cast<size_t>(ch)];
    return out;
}
}  // namespace

TEST(SoundCharacter, AHeavyHitIsLongerAndLowerThanALightOne) {
    const auto light = Of("NormalHit"), heavy = Of("HeavyHit");
    EXPECT_GT(AudibleLength(heavy, kRate), 1.5f * AudibleLength(light, kRate));
    EXPECT_LT(SpectralCentroid(heavy, kRate), 0.7f * SpectralCentroid(light, kRate));
}

TEST(SoundCharacter, HitsStartWithASharpTransient) {
    for (const char* name : {"NormalHit", "HeavyHit", "DefendHit", "GunShot", "WeaponHitMetal"}) {
        const auto x = Of(name);
        // Most of the peak is reached within the first 15 ms.
        EXPECT_GT(Peak(x, 0, static_cast<size_t>(0.015f * kRate)), 0.6f * Peak(x)) << name;
    }
}

TEST(SoundCharacter, ABlockRingsLongerAndHigherThanAPunch) {
    const auto block = Of("DefendHit"), punch = Of("NormalHit");
    EXPECT_GT(SpectralCentroid(block, kRate), 2.0f * SpectralCentroid(punch, kRate));
    // The metal is still ringing 0.25 s in.
    const size_t at = static_cast<size_t>(0.25f * kRate), to = static_cast<size_t>(0.3f * kRate);
    EXPECT_GT(Rms(block, at, to) / Peak(block), Rms(punch, at, to) / Peak(punch));
}

TEST(SoundCharacter, FemaleVoicesArePitchedAndShapedDifferently) {
    for (const char* cue : {"Jump", "Land", "Hurt", "PlayerKO", "EnemyKO", "EnemyDeath", "PowerUp"}) {
        SCOPED_TRACE(cue);
        const auto male = Of(cue), female = Of((std::string("F") + cue).c_str());
        const float pm = Pitch(male, kRate), pf = Pitch(female, kRate);
        ASSERT_GT(pm, 60.0f);
        EXPECT_GT(pf, 1.5f * pm) << "male " << pm << " Hz, female " << pf << " Hz";
        // Shape: a merely transposed copy would have the same envelope; ours differ in length
        // or in how the level moves.
        const auto em = Envelope(male, kRate), ef = Envelope(female, kRate);
        double diff = 0;
        const size_t n = std::max(em.size(), ef.size());
        for (size_t i = 0; i < n; ++i) diff += std::fabs((i < em.size() ? em[i] : 0.f) - (i < ef.size() ? ef[i] : 0.f));
        EXPECT_GT(diff / n, 0.08) << "envelopes too alike";
    }
}

TEST(SoundCharacter, EverySynthesiserMakesItsOwnSound) {
    // Two entries may share a clip only as a declared alias (the same synthesiser).
    const auto table = AudioLibrary::Table();
    std::vector<std::pair<const SoundEntry*, AudioClipPtr>> made;
    for (const auto& e : table) {
        bool alias = false;
        for (const auto& [other, clip] : made) alias |= other->make == e.make;
        if (!alias) made.emplace_back(&e, e.kind == SoundKind::Music ? AudioLibrary::Music(e.name) : AudioLibrary::Get(e.name));
    }
    std::vector<std::vector<float>> heard;
    for (const auto& m : made) heard.push_back(m.second->ReadAll());
    for (size_t i = 0; i < made.size(); ++i)
        for (size_t j = i + 1; j < made.size(); ++j) {
            const bool same = heard[i] == heard[j];
            EXPECT_FALSE(same) << made[i].first->name << " and " << made[j].first->name << " are identical";
        }
}

TEST(SoundCharacter, PickIsABrightTwoNoteChime) {
    const auto x = Of("Pick");
    EXPECT_GT(SpectralCentroid(x, kRate), 1000.0f);
    // Two onsets: the level jumps again around the second note (75 ms).
    const auto e = Envelope(x, kRate);
    ASSERT_GT(e.size(), 12u);
    EXPECT_GT(e[8], 1.2f * e[6]);
}

TEST(SoundCharacter, MusicSitsBelowTheEffects) {
    const float hit = Rms(Of("HeavyHit"), 0, static_cast<size_t>(0.1f * kRate));
    for (const auto& name : AudioLibrary::MusicNames()) {
        const auto m = Mono(*AudioLibrary::Music(name));
        EXPECT_LT(Rms(m), 0.5f * hit) << name;
        EXPECT_LT(Peak(m), 0.95f) << name;
    }
}

TEST(SoundCharacter, MusicLoopsAreWholeBeatsAndJoinWithoutAClick) {
    for (const auto& name : AudioLibrary::MusicNames()) {
        SCOPED_TRACE(name);
        const auto clip = AudioLibrary::Music(name);
        ASSERT_EQ(clip->channels(), 2);
        ASSERT_GT(clip->framesPerBeat(), 0);
        EXPECT_EQ(clip->frames() % clip->framesPerBeat(), 0);
        EXPECT_EQ(clip->frames() / clip->framesPerBeat() % 4, 0) << "not whole bars";
        for (int ch = 0; ch < 2; ++ch) {
            const Steps s = LoopSteps(Channel(*clip, ch));
            EXPECT_LE(s.seam, s.typical) << "channel " << ch << ": seam step " << s.seam;
        }
    }
}

TEST(SoundCharacter, TheSeamCheckCatchesALoopCutMidWave) {
    // A sine of 100-sample period cut a third of the way through a cycle: the click the
    // check above must see.
    std::vector<float> cut;
    for (int i = 0; i < 100 * 50 + 33; ++i) cut.push_back(0.5f * std::sin(2.0f * 3.14159265f * i / 100.0f));
    const Steps s = LoopSteps(cut);
    EXPECT_GT(s.seam, 3.0f * s.typical);
}
