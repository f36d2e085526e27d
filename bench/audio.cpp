// Start-up cost of the sound set and the per-frame cost of mixing: the audio half of the
// "first frame within 1 s with every sound made" budget.
#include <benchmark/benchmark.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioLibrary.h"

using namespace engine;

// Every sound of the set, made from nothing, on the start-up thread pool.
static void BM_SynthesizeAll(benchmark::State& state) {
    for (auto _ : state) {
        AudioLibrary::Clear();
        AudioLibrary::SynthesizeAll();
    }
}
BENCHMARK(BM_SynthesizeAll)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same on one thread (a phone's worst case with the other cores busy).
static void BM_SynthesizeAllOneThread(benchmark::State& state) {
    for (auto _ : state) {
        AudioLibrary::Clear();
        for (const auto& e : AudioLibrary::Table()) benchmark::DoNotOptimize(e.make());
    }
}
BENCHMARK(BM_SynthesizeAllOneThread)->Unit(benchmark::kMillisecond)->Iterations(3);

// One 1/60 s frame of software mixing (what --audio-out adds per frame): music plus ten effects.
static void BM_MixOneFrame(benchmark::State& state) {
    Audio::Init(AudioMode::Null);
    Audio::StartRecording("/dev/null");
    Audio::PlayMusic(AudioLibrary::Music("Boss"), 0.75f);
    const char* cues[] = {"HeavyHit", "NormalHit", "Hurt", "FHurt", "Whoosh", "DefendHit", "Drop", "Pick", "Land", "Jump"};
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 20 == 0)
            for (const char* c : cues) Audio::PlayOneShot(AudioLibrary::Get(c), 1.0f);
        Audio::Advance(1.0 / 60.0);
    }
    Audio::Shutdown();
}
BENCHMARK(BM_MixOneFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
