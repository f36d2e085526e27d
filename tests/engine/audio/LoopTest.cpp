// Music loops kept as their notes: what the Score mixes a block at a time is the loop a whole
// float mix would have made, and the mixer plays it across its seam like any other clip.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "engine/audio/Mixer.h"
#include "engine/audio/Synth.h"

using namespace engine;
using namespace engine::synth;

namespace {

constexpr int kBeat = 1000;
constexpr int kFrames = 4 * kBeat;

Buffer Decaying(int length, float hz, float level) {
    Buffer b(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
        b[i] = level * std::exp(-static_cast<float>(i) / 400.0f) * std::sin(kTwoPi * hz * static_cast<float>(i) / kRate);
    return b;
}

struct Placed {
    int at;
    const Buffer* note;
    float gain, pan;
};

// The same notes mixed the plain way: float channels, notes wrapping past the end, the mean
// taken out and the level set by the RMS (or by the peak cap).
std::vector<float> PlainMix(const std::vector<Placed>& hits, float rms) {
    std::vector<double> ch[2] = {std::vector<double>(kFrames), std::vector<double>(kFrames)};
    for (const Placed& p : hits) {
        const double gains[2] = {p.gain * std::sqrt(0.5 * (1.0 - p.pan)), p.gain * std::sqrt(0.5 * (1.0 + p.pan))};
        const size_t at = static_cast<size_t>((p.at % kFrames + kFrames) % kFrames);
        for (size_t i = 0; i < p.note->size(); ++i)
            for (int c = 0; c < 2; ++c) ch[c][(at + i) % kFrames] += gains[c] * (*p.note)[i];
    }
    double squares = 0.0, peak = 0.0;
    for (auto& x : ch) {
        const double mean = std::accumulate(x.begin(), x.end(), 0.0) / kFrames;
        for (double& v : x) {
            v -= mean;
            squares += v * v;
            peak = std::max(peak, std::fabs(v));
        }
    }
    double g = rms / std::sqrt(squares / (2.0 * kFrames));
    if (peak * g > Loop::kMaxPeak) g = Loop::kMaxPeak / peak;
    std::vector<float> lr(2 * kFrames);
    for (int i = 0; i < kFrames; ++i)
        for (int c = 0; c < 2; ++c) lr[2 * i + c] = static_cast<float>(ch[c][i] * g);
    return lr;
}

}  // namespace

TEST(Loop, KeepsEachDistinctNoteOnceAndMixesAsAWholeFloatMixWould) {
    const Buffer a = Decaying(1500, 440.0f, 0.8f), b = Decaying(2500, 97.0f, 0.3f);
    const Buffer longer = Decaying(9000, 660.0f, 0.2f);  // more than twice round the loop
    const Buffer silent(300, 0.0f);
    struct Case {
        const char* what;
        float rms;
        bool capped;
    };
    for (const Case& c : {Case{"set by its RMS", 0.05f, false}, Case{"capped by its peak", 0.4f, true}}) {
        SCOPED_TRACE(c.what);
        const std::vector<Placed> hits = {{0, &a, 0.5f, -1.0f},     {kBeat, &b, 0.7f, 0.3f},
                                          {3 * kBeat, &a, 0.4f, 0.5f}, {2 * kBeat, &longer, 0.3f, 0.0f},
                                          {-500, &b, 0.2f, -0.2f},    {3500, &silent, 1.0f, 0.0f}};
        Loop loop(4, kBeat);
        for (const Placed& p : hits) {
            const Buffer copy = *p.note;  // a note made again, the same samples: kept once
            loop.Add(p.at, copy, p.gain, p.pan);
        }
        const Pcm pcm = loop.Finish(c.rms);
        ASSERT_TRUE(pcm.score);
        EXPECT_EQ(pcm.channels, 2);
        EXPECT_EQ(pcm.framesPerBeat, kBeat);
        EXPECT_EQ(pcm.Frames(), kFrames);
        EXPECT_TRUE(pcm.samples.empty());
        EXPECT_EQ(pcm.score->notes.size(), 3u) << "a, b and the long note; silence is not kept";
        EXPECT_EQ(pcm.score->hits.size(), 5u);

        const AudioClip clip("loop", pcm);
        const std::vector<float> heard = clip.ReadAll(), plain = PlainMix(hits, c.rms);
        ASSERT_EQ(heard.size(), plain.size());
        float worst = 0.0f, peak = 0.0f;
        double mean[2] = {0.0, 0.0};
        for (size_t i = 0; i < heard.size(); ++i) {
            worst = std::max(worst, std::fabs(heard[i] - plain[i]));
            peak = std::max(peak, std::fabs(heard[i]));
            mean[i & 1] += heard[i] / kFrames;
        }
        EXPECT_LT(worst, 2e-4f) << "the notes' 16-bit rounding is all that may differ";
        EXPECT_NEAR(mean[0], 0.0, 1e-5);
        EXPECT_NEAR(mean[1], 0.0, 1e-5);
        if (c.capped) {
            EXPECT_NEAR(peak, Loop::kMaxPeak, 1e-3f);
        } else {
            EXPECT_LT(peak, Loop::kMaxPeak);
        }

        // Any run of frames mixes to the same as the whole: the mixer reads a block at a time.
        for (int run : {1, 333, 999}) {
            std::vector<float> pieces(heard.size());
            for (int from = 0; from < kFrames; from += run)
                clip.Read(from, std::min(run, kFrames - from), pieces.data() + 2 * from);
            EXPECT_EQ(pieces, heard) << "runs of " << run;
        }
    }
}

TEST(Loop, AnEmptyLoopIsSilentAndKeepsItsLength) {
    Loop loop(4, kBeat);
    const AudioClip clip("empty", loop.Finish(0.1f));
    EXPECT_EQ(clip.frames(), kFrames);
    const std::vector<float> lr = clip.ReadAll();
    EXPECT_TRUE(std::all_of(lr.begin(), lr.end(), [](float x) { return x == 0.0f; }));
}

TEST(SoftwareMixer, PlaysALoopAcrossItsSeamFrameForFrameAsTheClipReadsIt) {
    // A stereo clip of samples and a loop kept as its notes, each looping on a voice and
    // rendered in uneven blocks for two and a half times round.
    Pcm samples;
    samples.channels = 2;
    for (int i = 0; i < kFrames; ++i) {
        samples.samples.push_back(Pcm::FromFloat(0.4f * std::sin(0.01f * static_cast<float>(i))));
        samples.samples.push_back(Pcm::FromFloat(0.3f * std::cos(0.013f * static_cast<float>(i))));
    }
    Loop loop(4, kBeat);
    const Buffer note = Decaying(2500, 300.0f, 0.9f);
    loop.Add(3 * kBeat, note, 0.8f, 0.4f);  // runs over the seam
    loop.Add(kBeat, note, 0.5f, -0.4f);
    for (auto clip : {std::make_shared<const AudioClip>("samples", std::move(samples)),
                      std::make_shared<const AudioClip>("notes", loop.Finish(0.1f))}) {
        SCOPED_TRACE(clip->name);
        const std::vector<float> once = clip->ReadAll();
        SoftwareMixer mixer(2, true);
        mixer.Start(1, clip, 1.0f, true);
        const int total = kFrames * 5 / 2;
        std::vector<float> out(2 * static_cast<size_t>(total));
        for (int done = 0, block = 700; done < total; done += block, block = block == 700 ? 2900 : 700)
            mixer.Render(out.data() + 2 * done, std::min(block, total - done));
        for (int i = 0; i < total; ++i)
            for (int c = 0; c < 2; ++c)
                ASSERT_EQ(out[2 * i + c], once[2 * (i % kFrames) + c]) << "frame " << i << " channel " << c;
        EXPECT_TRUE(mixer.IsPlaying(1));
    }
}
