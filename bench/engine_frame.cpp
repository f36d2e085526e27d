// One engine frame with 1,000 active objects, each with a component that has an Update.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"

namespace {

class Spinner : public engine::Component {
    RUMBLE_COMPONENT(Spinner)
public:
    float angle = 0.0f;
    void Update() override { angle += 90.0f * engine::Time::deltaTime; }
};
RUMBLE_REGISTER_COMPONENT(Spinner);

void BM_FrameWithThousandObjects(benchmark::State& state) {
    engine::Log::SetStderr(false);
    engine::FrameLoop::Reset();
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) engine::GameObject::Create("obj")->AddComponent<Spinner>();
    engine::FrameLoop::RunFrame(1.0 / 60.0);  // Start calls out of the way
    for (auto _ : state) engine::FrameLoop::RunFrame(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * count);
    engine::FrameLoop::Reset();
}
BENCHMARK(BM_FrameWithThousandObjects)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
