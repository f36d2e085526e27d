// Level play: a running battle (hero on autopilot, eight enemies on screen, six weapons, six
// props and pickups: physics, animation, brains and the director together), and loading a
// level of the game (design, street, every fighter, pools) from cold resources.
#include <benchmark/benchmark.h>

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Scene.h"
#include "game/audio/GiveMeTheMusic.h"
#include "game/audio/MakeNoise.h"
#include "game/core/Config.h"
#include "game/core/DataFunctions.h"
#include "game/core/GlobalVariables.h"
#include "game/fighters/Autopilot.h"
#include "game/fighters/BreakableObj.h"
#include "game/fighters/CharacterControl.h"
#include "game/fighters/EnemyControl.h"
#include "game/fighters/PlayerControl.h"
#include "game/level/CamFollow.h"
#include "game/level/CamShake.h"
#include "game/level/CamSlowMotionDelay.h"
#include "game/level/GamePlayManager.h"
#include "game/level/LevelDesignScript.h"
#include "game/level/Orange.h"

// ---------------------------------------------------------------- counting allocator
// Every heap allocation of the process goes through here (Bullet's too: the physics engine keeps
// Bullet's freed blocks for reuse and takes new ones from operator new), so the battle benchmark
// can count the ones the measured frames make after the warm-up.
namespace alloc_count {
std::atomic<bool> counting{false};
std::atomic<unsigned long long> count{0};

// RUMBLE_ALLOC_TRACE=N keeps the call stacks of the first N counted allocations (into a fixed
// buffer, so that looking does not allocate) and prints them when the benchmark ends:
// `RUMBLE_ALLOC_TRACE=20 bench_level --benchmark_filter=HeadlessBattleFrame 2>&1 | c++filt`.
constexpr int kDepth = 28;
constexpr int kMaxTraces = 2048;
struct Trace {
    void* frames[kDepth];
    int depth;
    bool steady;  // made in a frame in which no object was made or freed
    std::size_t size;
};
Trace traces[kMaxTraces];
int traceWanted = 0;
std::atomic<int> traced{0};
thread_local bool inTrace = false;

inline void Note(std::size_t n) {
    if (!counting.load(std::memory_order_relaxed)) return;
    count.fetch_add(1, std::memory_order_relaxed);
    if (traceWanted > 0 && !inTrace) {
        const int slot = traced.load(std::memory_order_relaxed);
        if (slot < traceWanted && slot < kMaxTraces) {
            inTrace = true;
            traced.store(slot + 1, std::memory_order_relaxed);
            traces[slot].depth = backtrace(traces[slot].frames, kDepth);
            traces[slot].size = n;
            inTrace = false;
        }
    }
}
void StartTracing() {
    if (const char* v = std::getenv("RUMBLE_ALLOC_TRACE")) traceWanted = std::atoi(v);
    if (traceWanted > 0) {
        void* warm[2];
        backtrace(warm, 2);  // the first call loads the unwinder, which allocates
    }
}
// After each measured frame: the traces it took are marked steady or not.
int markedUpTo = 0;
void MarkTraces(bool steady) {
    const int n = std::min(traced.load(), kMaxTraces);
    for (; markedUpTo < n; ++markedUpTo) traces[markedUpTo].steady = steady;
}
void PrintTraces() {
    const int n = std::min(traced.load(), kMaxTraces);
    for (int i = 0; i < n; ++i) {
        std::fprintf(stderr, "---- counted allocation %d, %zu bytes (%s)\n", i + 1, traces[i].size,
                     traces[i].steady ? "steady frame" : "frame that made or freed objects");
        std::fflush(stderr);
        backtrace_symbols_fd(traces[i].frames, traces[i].depth, STDERR_FILENO);
    }
}
void* Take(std::size_t n) {
    Note(n);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* TakeAligned(std::size_t n, std::align_val_t a) {
    Note(n);
    const std::size_t align = std::max(static_cast<std::size_t>(a), sizeof(void*));
    const std::size_t size = (std::max<std::size_t>(n, 1) + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, size)) return p;
    throw std::bad_alloc();
}
}  // namespace alloc_count

void* operator new(std::size_t n) { return alloc_count::Take(n); }
void* operator new[](std::size_t n) { return alloc_count::Take(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return alloc_count::Take(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return operator new(n, std::nothrow); }
void* operator new(std::size_t n, std::align_val_t a) { return alloc_count::TakeAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return alloc_count::TakeAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using engine::GameObject;

// Eight enemies of the roster in one wave around the hero.
engine::Json EightEnemyDesign() {
    const char* kinds[] = {"Hoodlum", "Punk", "Biker", "HoodieGirl", "KnifeGirl", "PunkGirl", "Bruiser", "Hoodlum"};
    engine::Json still = engine::Json::array();
    for (int i = 0; i < 8; ++i)
        still.push_back({{"_enemy", std::string("Enemies/") + kinds[i]},
                         {"_position", {-1.5f + 0.4f * static_cast<float>(i), 0.0f, (i % 2 ? -1.0f : 1.0f) * (2.0f + 0.6f * static_cast<float>(i))}}});
    engine::Json wave = {{"_maxSpawnEnemyCount", 8}, {"stillEnemies", still}, {"waweEnemies", engine::Json::array()},
                         {"bossEnemies", engine::Json::array()}, {"_endPoint", 40.0f}};
    return {{"name", "BenchLevel"},
            {"components", {{{"type", "LevelDesignScript"}, {"_level", 3}, {"_dropPercent", 0}, {"_dropCratefreqSecond", 2.0f},
                             {"_down", 2.5f}, {"_up", -2.5f}, {"_startPoint", -40.0f}, {"_waves", {wave}}}}}};
}

// The six weapons and six props of the standard battle, and where they were placed.
struct Street {
    std::vector<std::string> weaponPaths, propPaths;
    std::vector<glm::vec3> weaponSpots, propSpots;
    std::vector<engine::Ref<game::Weapons>> weapons;
    std::vector<engine::Ref<game::BreakableObj>> props;
    int restocked = 0;  // props and weapons put back during the measurement
};

Street& TheStreet() {
    static Street street;
    return street;
}

template <class T>
T* Spawn(const std::string& path, const glm::vec3& at) {
    GameObject* go = engine::Instantiate(path, at);
    return go ? go->GetComponent<T>() : nullptr;
}

void BuildBattle() {
    GameObject* ground = GameObject::Create("Ground");
    ground->layer = engine::LayerMask::NameToLayer("Environment");
    auto* box = ground->AddComponent<engine::BoxCollider>();
    box->SetSize(glm::vec3(20.0f, 1.0f, 200.0f));
    box->SetCenter(glm::vec3(0.0f, -0.5f, 0.0f));
    GameObject* rig = GameObject::Create("CameraRig");
    rig->AddComponent<game::CamFollow>();
    rig->AddComponent<game::CamSlowMotionDelay>();
    GameObject* shaker = GameObject::Create("Shaker");
    shaker->transform().SetParent(&rig->transform(), false);
    shaker->AddComponent<game::CamShake>();
    GameObject* eye = GameObject::Create("Main Camera");
    eye->transform().SetParent(&shaker->transform(), false);
    eye->AddComponent<engine::Camera>();
    GameObject::Create("PlayerSpawnPos");

    engine::LoadContext ctx("bench level");
    auto design = engine::Prefab::LoadAsset(EightEnemyDesign(), ctx);
    engine::Instantiate(*design);
    GameObject* director = GameObject::Create("GamePlayManager");
    director->AddComponent<game::MakeNoise>();
    director->AddComponent<game::GiveMeTheMusic>();
    auto gm = std::make_unique<game::GamePlayManager>();
    gm->_playerPrefab = {"Heroes/StreetBrawler", engine::Resources::Load<engine::Prefab>("Heroes/StreetBrawler")};
    director->AddComponent(std::move(gm));

    Street& street = TheStreet();
    street = Street{};
    for (int i = 0; i < 6; ++i) {
        street.weaponPaths.push_back("GameWeapons/" + std::string(game::Config::WeaponNames[static_cast<size_t>(i)]));
        street.weaponSpots.emplace_back(-2.0f + 0.8f * static_cast<float>(i), 0.3f, -6.0f + 2.4f * static_cast<float>(i));
        street.weapons.emplace_back(Spawn<game::Weapons>(street.weaponPaths.back(), street.weaponSpots.back()));
    }
    const char* props[] = {"Props/Barrel", "Props/Box", "Props/Crate"};
    for (int i = 0; i < 6; ++i) {
        street.propPaths.emplace_back(props[i % 3]);
        street.propSpots.emplace_back(2.0f - 0.7f * static_cast<float>(i), 0.0f, -7.0f + 2.8f * static_cast<float>(i));
        street.props.emplace_back(Spawn<game::BreakableObj>(street.propPaths.back(), street.propSpots.back()));
    }
    // Pickups lying about (spawned oranges keep checking the bounds and the hero's distance).
    for (int i = 0; i < 6; ++i) {
        GameObject* o = GameObject::Create("Orange");
        auto* orange = o->AddComponent<game::Orange>();
        o->SetActive(false);
        orange->_orangeCount = 1;
        orange->Spawn(glm::vec3(0.0f, 0.3f, 9.0f + static_cast<float>(i)));
    }
}

// Nobody falls during the measurement: the battle stays eight-against-one.
void MakeEveryoneTough(const std::vector<engine::Ref<game::CharacterControl>>& fighters) {
    for (const auto& c : fighters)
        if (c) {
            c->_maximumHealth = 1.0e7f;
            c->_currentHealth = 1.0e7f;
        }
}

// The battle stays the standard one: a prop that was broken and a weapon that broke on its
// last throw are put back where they first lay (the fighters keep fighting around them).
void Restock(game::GamePlayManager* gm) {
    Street& st = TheStreet();
    for (size_t i = 0; i < st.props.size(); ++i) {
        game::BreakableObj* p = st.props[i].get();
        if (p && !p->IsBroken()) continue;
        if (p) GameObject::Destroy(&p->gameObject());
        st.props[i] = Spawn<game::BreakableObj>(st.propPaths[i], st.propSpots[i]);
        ++st.restocked;
    }
    for (size_t i = 0; i < st.weapons.size(); ++i) {
        game::Weapons* w = st.weapons[i].get();
        const bool known = w && gm &&
                           std::any_of(gm->_allWeapons.begin(), gm->_allWeapons.end(), [w](const auto& r) { return r.get() == w; });
        if (known) continue;
        st.weapons[i] = Spawn<game::Weapons>(st.weaponPaths[i], st.weaponSpots[i]);
        ++st.restocked;
    }
}

struct StreetCount {
    int weapons = 0;  // weapons the director knows of (lying about or in a hand)
    int props = 0;    // props standing
};

StreetCount CountStreet(const game::GamePlayManager* gm) {
    StreetCount n;
    if (gm)
        for (const auto& w : gm->_allWeapons) n.weapons += w ? 1 : 0;
    for (const auto& p : TheStreet().props) n.props += p && !p->IsBroken() && p->gameObject().activeInHierarchy() ? 1 : 0;
    return n;
}

// One measured frame, out of line so that a profiler can single out the measured frames
// (valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*').
[[gnu::noinline]] void MeasuredFrame() { engine::FrameLoop::RunFrames(1); }

void BM_HeadlessBattleFrame(benchmark::State& state) {
    engine::Log::SetStderr(false);
    engine::FrameLoop::Reset();
    // RUMBLE_BENCH_SEED picks another battle (the fighters' choices); 3 unless told.
    const char* seed = std::getenv("RUMBLE_BENCH_SEED");
    engine::Random::InitState(seed ? std::strtoull(seed, nullptr, 10) : 3u);
    game::GlobalVariables::Reset();
    game::GlobalVariables::_level = 3;
    game::GlobalVariables::maxMapLevel = 24;
    game::Autopilot::Ensure();
    // The autopilot plays through the keys and the stick, as a player does: the input
    // subsystem brings what it queued into each frame, so the hero really fights.
    engine::FrameLoop::AddSubsystem(&engine::InputSystem::Instance());
    BuildBattle();
    // The hero and the wave come in during the first frames.
    auto fighters = [] {
        std::vector<engine::Ref<game::CharacterControl>> v;
        for (auto* c : GameObject::FindObjectsOfType<game::CharacterControl>()) v.emplace_back(c);
        return v;
    };
    MakeEveryoneTough(fighters());
    engine::FrameLoop::RunFrames(10);
    const auto tough = fighters();
    MakeEveryoneTough(tough);
    // Warm-up: pools, caches and scratch buffers reach their working size.
    for (int i = 0; i < 6000; ++i) {
        engine::FrameLoop::RunFrames(1);
        if ((i & 255) == 0) MakeEveryoneTough(tough);
    }
    auto* gm = GameObject::FindObjectOfType<game::GamePlayManager>();
    Restock(gm);
    engine::FrameLoop::RunFrames(1);
    TheStreet().restocked = 0;

    // Allocations are counted over the measured frames only, and apart for the frames in which
    // nothing was spawned or freed (the steady state: no prop broke, no weapon was put back).
    unsigned long long allocs = 0, steadyAllocs = 0, steadyFrames = 0;
    double weaponsSeen = 0.0, propsSeen = 0.0;
    int checks = 0;
    for (auto _ : state) {
        const uint64_t structure = engine::Scene::structureVersion;
        const unsigned long long before = alloc_count::count.load(std::memory_order_relaxed);
        alloc_count::counting = true;
        MeasuredFrame();
        alloc_count::counting = false;
        const unsigned long long made = alloc_count::count.load(std::memory_order_relaxed) - before;
        allocs += made;
        const bool steady = engine::Scene::structureVersion == structure;
        alloc_count::MarkTraces(steady);
        if (steady) {
            steadyAllocs += made;
            ++steadyFrames;
        }
        if ((state.iterations() & 255) == 0) {
            // Keeping the battle standing is not part of the frames measured.
            state.PauseTiming();
            const StreetCount n = CountStreet(gm);
            weaponsSeen += n.weapons;
            propsSeen += n.props;
            ++checks;
            MakeEveryoneTough(tough);
            const int restocked = TheStreet().restocked;
            Restock(gm);
            if (TheStreet().restocked != restocked) engine::FrameLoop::RunFrames(1);  // what was put back settles in
            state.ResumeTiming();
        }
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["allocs/frame"] = static_cast<double>(allocs) / frames;
    state.counters["steady_allocs/frame"] = steadyFrames ? static_cast<double>(steadyAllocs) / static_cast<double>(steadyFrames) : 0.0;
    state.counters["steady_frames_%"] = 100.0 * static_cast<double>(steadyFrames) / frames;
    state.counters["put_back/kframe"] = 1000.0 * TheStreet().restocked / frames;
    // What stood on the street, averaged over the checks every 256 frames.
    state.counters["enemies"] = gm ? static_cast<double>(gm->_activeEnemies.size()) : 0.0;
    state.counters["weapons"] = checks ? weaponsSeen / checks : CountStreet(gm).weapons;
    state.counters["props"] = checks ? propsSeen / checks : CountStreet(gm).props;
    engine::FrameLoop::Reset();
    engine::FrameLoop::RemoveSubsystem(&engine::InputSystem::Instance());
}

// The biggest level of the game from cold resources: the scene, its design and street, the
// hero, every enemy of every wave and their orange pool.
void BM_LoadLevel(benchmark::State& state) {
    engine::Log::SetStderr(false);
    const int map = static_cast<int>(state.range(0));
    const int level = static_cast<int>(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        engine::FrameLoop::Reset();
        engine::Resources::ClearCache();
        game::GlobalVariables::Reset();
        game::GlobalVariables::_mapId = map;
        game::GlobalVariables::_level = level;
        game::GlobalVariables::maxMapLevel = game::Config::MapLevelsOfEachMap[static_cast<size_t>(map)];
        state.ResumeTiming();
        if (!engine::SceneManager::LoadSceneNow("Level")) {
            state.SkipWithError("the Level scene did not load");
            break;
        }
        engine::FrameLoop::RunFrames(1);  // Start: the first wave comes in
    }
    auto* gm = GameObject::FindObjectOfType<game::GamePlayManager>();
    state.counters["enemies"] = gm ? static_cast<double>(gm->_allEnemieCount) : 0.0;
    engine::FrameLoop::Reset();
}
BENCHMARK(BM_LoadLevel)->Args({0, 1})->Args({1, 24})->Args({5, 6})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    alloc_count::StartTracing();
    // RUMBLE_BENCH_SECONDS: how long the battle is measured (3 s unless told).
    const char* seconds = std::getenv("RUMBLE_BENCH_SECONDS");
    benchmark::RegisterBenchmark("BM_HeadlessBattleFrame", BM_HeadlessBattleFrame)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(seconds ? std::max(0.1, std::atof(seconds)) : 3.0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    alloc_count::PrintTraces();
    benchmark::Shutdown();
    return 0;
}
