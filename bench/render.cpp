// Battle frames at 1280 x 720 through the GL ES 3 renderer.
//
// BM_LevelFrame/<street>/vignette:<0|1>: the game's own battle on every street of every map (the
// first level that uses it), the hero on autopilot, with the screen-edge vignette kept off or on
// (--vignette). Each is one run of the game (`rumble --scene Level ... --frame-stats`) pinned to
// this process's cores; the counters are its frame work times (game, render and swap, no pacing
// sleep) after the first ten frames: median_ms, p95_ms, mean_ms, max_ms. Target: p95 <= 16.7 ms.
//
// BM_BattleFrame/poweredUp:<0|1>: a made-up heavier street in this process: nine 20-bone
// fighters, textured walls, pavement and road, props, free weapons glowing, hit sparks, dust and
// the power-up glow, the vignette and a HUD-sized interface list; frame time and draw calls.
//
// Needs a display; the figures in docs/render.md come from Mesa's llvmpipe on two cores:
//   xvfb-run -a -s "-screen 0 1920x1080x24" env LP_NUM_THREADS=2 taskset -c 0,1 build/bin/bench_render
// --level-frames=N frames per level run (default 600). --benchmark_filter=LevelFrame/Map6/ picks.
// --render-shot=FILE writes one frame of the scene as a PNG first (to look at it).
// --fixed-frames=N [--powered-up] renders exactly N battle frames (with the power-up vignette) and exits: a fixed amount of work, for timing
// the whole process (user + system time counts the rasteriser's threads) when comparing changes.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Window.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/Renderer.h"
#include "engine/render/TouchOverlayDraw.h"
#include "engine/render/UiDrawList.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Resources.h"
#include "engine/render/UiDrawList.h"
#include "game/core/Config.h"

using namespace engine;

namespace {

MeshRenderer* Shape(const char* name, Transform* parent, PrimitiveShape shape, glm::vec3 pos, glm::vec3 size, Color c,
                    const char* texture = "", glm::vec2 uv = {1, 1}) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->transform().SetParent(parent, false);
    go->transform().SetLocalPosition(pos);
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->shape = shape;
    mr->size = size;
    mr->color = c;
    mr->texture = texture;
    mr->textureScale = uv;
    return mr;
}

struct Fighter {
    GameObject* root;
    std::vector<Transform*> swing;  // limbs the bench animates
};

// Chunky proportions: big hands and feet, a head about a sixth of the height.
Fighter MakeFighter(glm::vec3 at, Color jacket, Color trousers, Color skin, float facing) {
    Fighter f;
    f.root = GameObject::Create("Fighter");
    f.root->transform().SetPosition(at);
    f.root->transform().SetEulerAngles({0, facing > 0 ? 0.0f : 180.0f, 0});
    Transform* r = &f.root->transform();
    Transform* hips = &Shape("Hips", r, PrimitiveShape::Box, {0, 0.95f, 0}, {0.42f, 0.22f, 0.26f}, trousers)->transform();
    Transform* spine = &Shape("Spine", hips, PrimitiveShape::Capsule, {0, 0.22f, 0}, {0.4f, 0.36f, 0.28f}, jacket)->transform();
    Transform* chest = &Shape("Chest", spine, PrimitiveShape::Box, {0, 0.24f, 0}, {0.5f, 0.3f, 0.3f}, jacket)->transform();
    Transform* neck = &Shape("Neck", chest, PrimitiveShape::Cylinder, {0, 0.2f, 0}, {0.12f, 0.1f, 0.12f}, skin)->transform();
    Transform* head = &Shape("Head", neck, PrimitiveShape::Sphere, {0, 0.17f, 0.02f}, {0.3f, 0.32f, 0.3f}, skin)->transform();
    Shape("Hair", head, PrimitiveShape::Sphere, {0, 0.07f, -0.03f}, {0.31f, 0.2f, 0.3f}, {0.12f, 0.09f, 0.07f, 1});
    for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        Transform* shoulder = &Shape("Shoulder", chest, PrimitiveShape::Sphere, {0.3f * s, 0.1f, 0}, {0.18f, 0.18f, 0.18f}, jacket)->transform();
        Transform* upper = &Shape("UpperArm", shoulder, PrimitiveShape::Capsule, {0.03f * s, -0.18f, 0}, {0.14f, 0.34f, 1}, jacket)->transform();
        Transform* fore = &Shape("Forearm", upper, PrimitiveShape::Capsule, {0, -0.28f, 0.02f}, {0.12f, 0.3f, 1}, skin)->transform();
        Shape("Hand", fore, PrimitiveShape::Sphere, {0, -0.2f, 0.02f}, {0.16f, 0.16f, 0.16f}, skin);
        Transform* thigh = &Shape("Thigh", hips, PrimitiveShape::Capsule, {0.12f * s, -0.28f, 0}, {0.18f, 0.44f, 1}, trousers)->transform();
        Transform* shin = &Shape("Shin", thigh, PrimitiveShape::Capsule, {0, -0.38f, 0}, {0.15f, 0.42f, 1}, trousers)->transform();
        Shape("Foot", shin, PrimitiveShape::Box, {0, -0.25f, 0.07f}, {0.16f, 0.1f, 0.3f}, {0.12f, 0.12f, 0.14f, 1});
        f.swing.push_back(upper);
        f.swing.push_back(thigh);
        f.swing.push_back(fore);
    }
    return f;
}

void MakeStreet() {
    ProceduralTextures::Brick("Street/Brick", {0.62f, 0.3f, 0.2f}, {0.72f, 0.68f, 0.62f}, 256, 8, 4);
    ProceduralTextures::Tile("Street/Pavement", {0.66f, 0.64f, 0.6f}, {0.45f, 0.44f, 0.42f}, 256, 4);
    ProceduralTextures::Asphalt("Street/Asphalt", {0.24f, 0.24f, 0.27f});
    ProceduralTextures::Wood("Street/Wood", {0.72f, 0.52f, 0.3f}, {0.45f, 0.3f, 0.16f});
    ProceduralTextures::Noise("Street/Plaster", {0.78f, 0.74f, 0.62f}, {0.7f, 0.62f, 0.5f});

    // Road towards the camera, pavement behind it where the fight happens, then kerb and walls.
    Shape("Road", nullptr, PrimitiveShape::Box, {6.0f, -0.55f, 10}, {10, 1, 120}, Color::White(), "Street/Asphalt", {8, 96})->castShadow = false;
    Shape("Pavement", nullptr, PrimitiveShape::Box, {-1.5f, -0.5f, 10}, {5, 1, 120}, Color::White(), "Street/Pavement", {5, 120})->castShadow = false;
    Shape("Kerb", nullptr, PrimitiveShape::Box, {1.05f, -0.45f, 10}, {0.3f, 1, 120}, {0.7f, 0.7f, 0.68f, 1})->castShadow = false;
    for (int i = 0; i < 8; ++i) {
        const float z = -20.0f + 9.0f * static_cast<float>(i);
        const bool brick = i % 2 == 0;
        auto* wall = Shape("Building", nullptr, PrimitiveShape::Box, {-5.5f, 3.5f + (i % 3), z}, {3, 8 + 2.0f * (i % 3), 9},
                           brick ? Color::White() : Color{1.0f, 0.96f, 0.9f, 1}, brick ? "Street/Brick" : "Street/Plaster",
                           {3, 3});
        wall->castShadow = false;
        for (int w = 0; w < 3; ++w)
            for (int row = 0; row < 2; ++row) {
                auto* win = Shape("Window", nullptr, PrimitiveShape::Box, {-3.98f, 2.4f + 2.4f * row, z - 3 + 3.0f * w},
                                  {0.05f, 1.3f, 1.4f}, {0.16f, 0.22f, 0.3f, 1});
                win->castShadow = false;
                if ((i + w + row) % 4 == 0) win->emission = {1.0f, 0.8f, 0.4f, 0.6f};
            }
        auto* door = Shape("Door", nullptr, PrimitiveShape::Box, {-3.98f, 0.9f, z + 3}, {0.06f, 1.8f, 1.1f}, Color::White(), "Street/Wood");
        door->castShadow = false;
        auto* sign = Shape("Sign", nullptr, PrimitiveShape::Box, {-3.9f, 3.6f, z}, {0.1f, 0.5f, 2.4f}, {0.9f, 0.2f, 0.5f, 1});
        sign->emission = {0.9f, 0.2f, 0.5f, 0.7f};
        sign->castShadow = false;
    }
    // Props along the wall: crates, bins, barrels; weapons lying free on the pavement.
    for (int i = 0; i < 10; ++i) {
        const float z = -12.0f + 4.3f * static_cast<float>(i);
        if (i % 3 == 0) Shape("Crate", nullptr, PrimitiveShape::Box, {-3.4f, 0.4f, z}, {0.8f, 0.8f, 0.8f}, Color::White(), "Street/Wood");
        if (i % 3 == 1) Shape("Bin", nullptr, PrimitiveShape::Cylinder, {-3.4f, 0.5f, z}, {0.6f, 1.0f, 0.6f}, {0.25f, 0.4f, 0.3f, 1});
        if (i % 3 == 2) Shape("Barrel", nullptr, PrimitiveShape::Cylinder, {-3.3f, 0.45f, z}, {0.7f, 0.9f, 0.7f}, {0.7f, 0.35f, 0.15f, 1});
    }
    for (int i = 0; i < 3; ++i) {
        auto* bat = Shape("Bat", nullptr, PrimitiveShape::Cylinder, {-0.5f + i * 0.4f, 0.06f, -5.0f + 5.0f * i}, {0.1f, 1.0f, 0.1f},
                          {0.6f, 0.42f, 0.22f, 1});
        bat->transform().SetEulerAngles({90, 0, 10.0f * i});
        bat->material = "Glow";
    }
    // Lamp posts.
    for (int i = 0; i < 6; ++i) {
        const float z = -15.0f + 8.0f * static_cast<float>(i);
        Shape("Lamp", nullptr, PrimitiveShape::Cylinder, {0.8f, 2.0f, z}, {0.12f, 4.0f, 0.12f}, {0.15f, 0.15f, 0.17f, 1});
        Shape("LampHead", nullptr, PrimitiveShape::Sphere, {0.8f, 4.1f, z}, {0.35f, 0.35f, 0.35f}, {1, 0.9f, 0.6f, 1})->emission = {1, 0.85f, 0.5f, 1};
    }
}

// One of the game's effect resources at `at`, looping so that the busy moment lasts.
void Effect(glm::vec3 at, const char* resource) {
    GameObject* go = Instantiate(resource, at);
    if (!go) std::abort();  // the resource is named in the log
    for (ParticleSystem* ps : go->GetComponentsInChildren<ParticleSystem>()) {
        ps->looping = true;
        ps->Play();
    }
}

void FillHud(UiDrawList& l, int frame) {
    l.Clear();
    // Portrait frames, health and power-up bars, a dozen pause/diamond/star icons, a combo
    // counter's worth of glyph quads: about what the battle HUD puts out.
    auto rect = [&](float x, float y, float w, float h, Color c, const char* image = "") {
        UiDrawCommand& cmd = l.CommandFor(image, false, "", 0, 0, 0, 0);
        const auto b = static_cast<uint32_t>(l.vertices.size());
        l.vertices.push_back({x, y, 0, 0, c.r, c.g, c.b, c.a});
        l.vertices.push_back({x + w, y, 1, 0, c.r, c.g, c.b, c.a});
        l.vertices.push_back({x + w, y + h, 1, 1, c.r, c.g, c.b, c.a});
        l.vertices.push_back({x, y + h, 0, 1, c.r, c.g, c.b, c.a});
        l.indices.insert(l.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        cmd.indexCount += 6;
    };
    rect(20, 20, 110, 110, {0, 0, 0, 0.5f});
    rect(25, 25, 100, 100, Color::White(), "Portrait/Bench");
    rect(140, 40, 420, 28, {0.05f, 0.05f, 0.08f, 0.7f});
    rect(143, 43, 414 * (0.5f + 0.3f * std::sin(frame * 0.05f)), 22, {0.2f, 0.85f, 0.3f, 1});
    rect(140, 80, 300, 18, {0.05f, 0.05f, 0.08f, 0.7f});
    rect(143, 83, 294 * 0.7f, 12, {1.0f, 0.75f, 0.15f, 1});
    rect(720, 30, 400, 24, {0.05f, 0.05f, 0.08f, 0.7f});
    rect(723, 33, 394 * 0.8f, 18, {0.9f, 0.25f, 0.2f, 1});
    for (int i = 0; i < 60; ++i)  // text glyphs
        rect(560.0f + 14.0f * static_cast<float>(i % 30), 120.0f + 24.0f * static_cast<float>(i / 30), 12, 20, Color::White());
    for (int i = 0; i < 3; ++i) rect(1120.0f + 42.0f * i, 80, 36, 36, {1.0f, 0.82f, 0.2f, 1});
    DrawTouchControls(l, DefaultTouchLayout(1280, 720));
}

struct BenchScene {
    std::vector<Fighter> fighters;
    bool built = false;
};

BenchScene& Scene() {
    static BenchScene s;
    return s;
}

void BuildScene() {
    BenchScene& s = Scene();
    if (s.built) return;
    FrameLoop::Reset();
    auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    cam->transform().SetPosition({12.0f, 3.4f, 2.0f});
    cam->transform().SetEulerAngles({6.3f, -90.0f, 0.0f});
    cam->backgroundTop = {0.35f, 0.55f, 0.8f, 1};
    cam->backgroundBottom = {0.95f, 0.82f, 0.62f, 1};
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetEulerAngles({50, -60, 0});
    sun->AddComponent<Light>();
    auto* settings = GameObject::Create("Settings")->AddComponent<RenderSettings>();
    settings->fogColor = {0.9f, 0.82f, 0.7f, 1};
    settings->fogStart = 18;
    settings->fogEnd = 60;
    MakeStreet();
    const Color jackets[9] = {{0.85f, 0.12f, 0.1f, 1}, {0.2f, 0.3f, 0.35f, 1}, {0.3f, 0.3f, 0.32f, 1},
                              {0.15f, 0.15f, 0.17f, 1}, {0.45f, 0.2f, 0.55f, 1}, {0.25f, 0.35f, 0.2f, 1},
                              {0.5f, 0.45f, 0.4f, 1},  {0.2f, 0.2f, 0.5f, 1},   {0.55f, 0.3f, 0.15f, 1}};
    for (int i = 0; i < 9; ++i) {
        const float z = -4.0f + 1.4f * static_cast<float>(i) + (i == 0 ? 0.0f : 1.0f);
        const float x = -1.6f + 0.7f * static_cast<float>(i % 3);
        s.fighters.push_back(MakeFighter({x, 0, z}, jackets[i], {0.2f, 0.25f, 0.45f, 1}, {0.85f, 0.65f, 0.5f, 1},
                                         i == 0 ? 1.0f : -1.0f));
    }
    // Effects of a busy moment: sparks on two hits, a block, dust from a fall, the hero's glow.
    Effect({-1.0f, 1.4f, -2.5f}, "HitEffect");
    Effect({-0.9f, 1.2f, 1.5f}, "HitEffect");
    Effect({-1.6f, 1.3f, 0.2f}, "DefendEffect");
    Effect({-1.2f, 0.05f, 4.0f}, "DustEffectLand");
    Effect({-1.6f, 0.8f, -4.0f}, "PowerUpEffect");
    // The hero's portrait, rendered from the hero's own model.
    auto* portrait = GameObject::Create("PortraitCamera")->AddComponent<Camera>();
    portrait->transform().SetPosition({-1.6f + 2.0f, 1.75f, -4.0f});
    portrait->transform().SetEulerAngles({0, -90, 0});
    portrait->fieldOfView = 25;
    portrait->SetEnabled(false);
    FrameLoop::StartPending();
    Renderer::Get().RenderToImage(&portrait->gameObject(), 128, 128, "Portrait/Bench");
    s.built = true;
}

void Animate(int frame) {
    for (size_t i = 0; i < Scene().fighters.size(); ++i) {
        const Fighter& f = Scene().fighters[i];
        for (size_t k = 0; k < f.swing.size(); ++k) {
            const float a = 35.0f * std::sin(frame * 0.12f + static_cast<float>(i) + static_cast<float>(k) * 1.3f);
            f.swing[k]->SetLocalEulerAngles({a, 0, k % 3 == 2 ? -std::abs(a) : 0.0f});
        }
    }
}

void OneFrame(int frame) {
    Animate(frame);
    FrameLoop::RunFrame(1.0 / 60.0);  // particles simulate in LateUpdate
    FillHud(UiDrawList::Current(), frame);
    Renderer::Get().RenderFrame();
    Window::Swap();
    Window::PumpEvents();
}

double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

bool OpenWindow() {
    if (Window::IsOpen()) return true;
    WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.vsync = false;
    o.highDpi = false;
    o.resizable = false;
    return Window::Create(o);
}

/// The hero powered up: the pulsing orange-gold vignette over everything.
void SetPowerUpVignette(bool on) {
    VignetteSettings v;
    v.enabled = on;
    v.color = {1.0f, 0.55f, 0.1f, 0.8f};
    v.colorB = {1.0f, 0.85f, 0.3f, 0.8f};
    v.intensity = 0.7f;
    v.pulseSpeed = 1.6f;
    Renderer::SetVignette(v);
}

// state.range(0): 1 with the power-up vignette on.
void BM_BattleFrame(benchmark::State& state) {
    if (!OpenWindow()) {
        state.SkipWithError("no GL ES 3 window: run under xvfb-run (see the top of bench/render.cpp)");
        return;
    }
    BuildScene();
    SetPowerUpVignette(state.range(0) != 0);
    int frame = 0;
    for (int i = 0; i < 10; ++i) OneFrame(frame++);  // warm up: uploads, shader variants
    // On a shared machine the wall clock says more about the neighbours than about us; the
    // process's CPU time (main thread plus the rasteriser's threads) is the work a frame costs.
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : state) {
        OneFrame(frame++);
        glFinish();  // count the rasteriser's work in this frame, not the next
    }
    state.counters["cpu_ms_all_threads"] =
        (ProcessCpuSeconds() - cpuStart) * 1000.0 / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    const RenderStats& st = Renderer::Get().Stats();
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["instances"] = st.instances;
    state.counters["triangles"] = st.triangles;
    state.counters["particles"] = st.particles;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BattleFrame)->ArgName("poweredUp")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor under any frame on this machine: clear, swap and read back nothing else.
void BM_EmptyFrame(benchmark::State& state) {
    if (!OpenWindow()) {
        state.SkipWithError("no GL ES 3 window: run under xvfb-run (see the top of bench/render.cpp)");
        return;
    }
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : state) {
        glClearColor(0.2f, 0.2f, 0.2f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        Window::Swap();
        Window::PumpEvents();
        glFinish();
    }
    state.counters["cpu_ms_all_threads"] =
        (ProcessCpuSeconds() - cpuStart) * 1000.0 / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- The game's own battles ----

namespace fs = std::filesystem;

struct StreetLevel {
    std::string street;  // the street prefab's name, e.g. "Map6Vault"
    int map = 0;         // map id (--map)
    int level = 1;       // 1-based (--level)
};

// The first level of each map that plays on each of its streets, in map order.
std::vector<StreetLevel> StreetsOfEveryMap() {
    std::vector<StreetLevel> out;
    const fs::path root = fs::path(Resources::ShippedRoot()) / "MapLevels";
    for (size_t map = 0; map < game::Config::MapLevelsOfEachMap.size(); ++map)
        for (int level = 1; level <= game::Config::MapLevelsOfEachMap[map]; ++level) {
            std::ifstream in(root / ("Map" + std::to_string(map + 1)) / ("Level" + std::to_string(level) + ".json"));
            const nlohmann::json design = nlohmann::json::parse(in, nullptr, false);
            if (design.is_discarded() || !design.contains("children")) continue;
            for (const auto& child : design["children"]) {
                const std::string prefab = child.value("prefab", "");
                if (prefab.rfind("Streets/", 0) != 0) continue;
                const std::string street = prefab.substr(8);
                const bool seen = std::any_of(out.begin(), out.end(), [&](const StreetLevel& s) { return s.street == street; });
                if (!seen) out.push_back({street, static_cast<int>(map), level});
            }
        }
    return out;
}

int g_levelFrames = 600;

std::optional<nlohmann::json> FindTraceEvent(const fs::path& trace, const std::string& event) {
    std::ifstream in(trace);
    const std::string key = "\"event\":\"" + event + "\"";
    for (std::string line; std::getline(in, line);)
        if (line.find(key) != std::string::npos) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (!j.is_discarded()) return j;
        }
    return std::nullopt;
}

void BM_LevelFrame(benchmark::State& state, StreetLevel s, bool vignette) {
    const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
    const fs::path scratch = fs::temp_directory_path() / ("bench_render_" + std::to_string(getpid()));
    for (auto _ : state) {
        fs::remove_all(scratch);
        fs::create_directories(scratch / "data");
        const fs::path trace = scratch / "frames.jsonl";
        const std::vector<std::string> args = {(bin / "rumble").string(), "--scene", "Level", "--map", std::to_string(s.map),
                                               "--level", std::to_string(s.level), "--autoplay", "--vignette",
                                               vignette ? "on" : "off", "--frames", std::to_string(g_levelFrames),
                                               "--frame-stats", "--data-dir", (scratch / "data").string(), "--trace",
                                               trace.string()};
        // The child keeps this process's cores (taskset) and LP_NUM_THREADS.
        const pid_t pid = fork();
        if (pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            std::vector<char*> argv;
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        const auto stats = FindTraceEvent(trace, "frame_stats");
        fs::remove_all(scratch);
        if (!stats || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the game's run failed (needs a display: see the top of bench/render.cpp)");
            return;
        }
        const double median = (*stats)["median_ms"], p95 = (*stats)["p95_ms"];
        state.SetIterationTime(median / 1000.0);
        state.counters["median_ms"] = median;
        state.counters["p95_ms"] = p95;
        state.counters["mean_ms"] = (*stats)["mean_ms"].get<double>();
        state.counters["max_ms"] = (*stats)["max_ms"].get<double>();
        state.counters["frames"] = (*stats)["frames"].get<double>();
        state.counters["map"] = s.map;
        state.counters["level"] = s.level;
    }
}

void RegisterLevelFrames() {
    for (const StreetLevel& s : StreetsOfEveryMap())
        for (bool vignette : {false, true})
            benchmark::RegisterBenchmark(("BM_LevelFrame/" + s.street + "/vignette:" + (vignette ? "1" : "0")).c_str(),
                                         BM_LevelFrame, s, vignette)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    std::string shot;
    int fixedFrames = 0;
    bool poweredUp = false;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--render-shot=", 14) == 0)
            shot = argv[i] + 14;
        else if (std::strncmp(argv[i], "--fixed-frames=", 15) == 0)
            fixedFrames = std::max(1, std::atoi(argv[i] + 15));
        else if (std::strcmp(argv[i], "--powered-up") == 0)
            poweredUp = true;
        else if (std::strncmp(argv[i], "--level-frames=", 15) == 0)
            g_levelFrames = std::max(30, std::atoi(argv[i] + 15));
        else
            rest.push_back(argv[i]);
    }
    int n = static_cast<int>(rest.size());
    if (!shot.empty() && OpenWindow()) {
        BuildScene();
        SetPowerUpVignette(true);
        for (int i = 0; i < 20; ++i) OneFrame(i);
        Animate(20);
        FrameLoop::RunFrame(1.0 / 60.0);
        FillHud(UiDrawList::Current(), 20);
        Renderer::Get().RenderFrame();
        Renderer::Get().SaveScreenshot(shot);
        SetPowerUpVignette(false);
    }
    if (fixedFrames > 0) {
        if (!OpenWindow()) {
            std::fprintf(stderr, "bench_render: no GL ES 3 window (run under xvfb-run)\n");
            return 1;
        }
        BuildScene();
        SetPowerUpVignette(poweredUp);
        for (int i = 0; i < fixedFrames; ++i) {
            OneFrame(i);
            glFinish();
        }
        Window::Destroy();
        return 0;
    }
    RegisterLevelFrames();
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Window::Destroy();
    return 0;
}
