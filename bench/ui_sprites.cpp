// Drawing every interface sprite, as the game does once at start-up (budget: well under 20 ms).
//
// Baseline (RelWithDebInfo, 15-core build machine under a load average near 15):
//   BM_RegisterUiSprites ~6-10 ms.
#include <benchmark/benchmark.h>

#include "engine/render/Image.h"
#include "game/ui/UiSprites.h"

namespace {

void BM_RegisterUiSprites(benchmark::State& state) {
    for (auto _ : state) {
        game::RegisterUiSprites();
        benchmark::DoNotOptimize(engine::ImageLibrary::Find("Sprites/Star")->rgba.data());
    }
}
BENCHMARK(BM_RegisterUiSprites)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
