// The portrait studio on Mesa under a private Xvfb: every hero's portrait, every enemy kind's
// head in each skin variant and all twelve map pictures are rendered from the game's own
// templates and streets; faces read over the backdrop, subjects are told apart, nothing of the
// studio is left in the scene or shows in the battle, and a battle plays the same with it.
// RUMBLE_RENDER_TEST_SHOTS=<folder> keeps every picture as a PNG for a look by eye.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/SourcePaths.h"
#include "engine/audio/Audio.h"
#include "engine/core/Trace.h"
#include "engine/input/Bindings.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Image.h"
#include "engine/render/ImageProviders.h"
#include "engine/render/ImageWrite.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/scene/Prefab.h"
#include "engine/ui/UiSystem.h"
#include "game/GameSetup.h"
#include "game/arena/Arena.h"
#include "game/core/DataFunctions.h"
#include "game/core/GlobalVariables.h"
#include "game/fighters/Autopilot.h"
#include "game/fighters/CharacterControl.h"
#include "game/fighters/PlayerControl.h"
#include "game/fighters/RandomMaterials.h"
#include "game/level/GamePlane.h"
#include "game/level/GamePlayManager.h"
#include "game/render/PortraitStudio.h"

namespace {

using engine::ImageProviders;
using game::PortraitStudio;
namespace fs = std::filesystem;

// ---- what the game asks for, read from its own data

struct FaceCase {
    std::string name;     // picture name
    std::string prefab;   // template
    glm::vec3 skin;       // the head's colour as the template draws it (skin texture included)
    bool hero = false;
};

std::shared_ptr<const engine::Prefab> LoadPrefab(const std::string& path) {
    auto p = engine::Resources::Load<engine::Prefab>(path);
    EXPECT_TRUE(p) << path;
    return p;
}

const engine::Prefab::Node* FindNode(const engine::Prefab::Node& n, const std::string& name) {
    if (n.name == name) return &n;
    for (const auto& c : n.children)
        if (const auto* f = FindNode(c, name)) return f;
    return nullptr;
}

template <class T>
const T* TemplateOf(const engine::Prefab::Node& n) {
    for (const auto& ct : n.components)
        if (ct.type == &T::StaticType()) return static_cast<const T*>(ct.values.get());
    return nullptr;
}

glm::vec3 HeadColour(const engine::Prefab& prefab) {
    const auto* head = FindNode(prefab.root, "Head");
    const auto* mr = head ? TemplateOf<engine::MeshRenderer>(*head) : nullptr;
    return mr ? glm::vec3(mr->color.r, mr->color.g, mr->color.b) : glm::vec3(-1.0f);
}

glm::vec3 AverageOfImage(const std::string& name) {
    auto img = engine::ImageLibrary::Find(name);
    glm::dvec3 sum(0.0);
    if (!img || img->rgba.empty()) return glm::vec3(1.0f);
    for (size_t i = 0; i + 3 < img->rgba.size(); i += 4) sum += glm::dvec3(img->rgba[i], img->rgba[i + 1], img->rgba[i + 2]);
    return glm::vec3(sum / (255.0 * static_cast<double>(img->rgba.size() / 4)));
}

std::vector<FaceCase> EveryFace() {
    std::vector<FaceCase> out;
    auto heroes = engine::Resources::Load<game::HeroList>("Heroes/HeroList");
    EXPECT_TRUE(heroes);
    if (!heroes) return out;
    for (const std::string& path : heroes->heroes) {
        auto prefab = LoadPrefab(path);
        const auto* player = prefab ? TemplateOf<game::PlayerControl>(prefab->root) : nullptr;
        EXPECT_TRUE(player) << path;
        if (player) out.push_back({player->_portrait, path, HeadColour(*prefab), true});
    }
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(fs::path(engine::kSourceDir) / "resources/Enemies")) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string path = "Enemies/" + file.stem().string();
        auto prefab = LoadPrefab(path);
        if (!prefab) continue;
        const auto* skins = TemplateOf<game::RandomMaterials>(prefab->root);
        if (!skins) {
            // Bosses have no skin variants; their head picture goes by the kind's name.
            out.push_back({"Portrait/" + file.stem().string(), path, HeadColour(*prefab), false});
            continue;
        }
        for (size_t i = 0; i < skins->headSprites.size(); ++i)
            out.push_back({skins->headSprites[i], path, HeadColour(*prefab) * AverageOfImage(skins->_materials[i]), false});
    }
    return out;
}

std::vector<std::string> EveryMapPicture() {
    std::vector<std::string> out;
    const engine::Json maps = engine::Resources::ReadJson("Maps/MapList");
    for (const auto& m : maps["maps"]) {
        out.push_back(m["mapSprite_MapchoosePlane"].get<std::string>());
        out.push_back(m["mapSprite_MainInterface"].get<std::string>());
    }
    return out;
}

// ---- pixels of a picture in the library

struct Picture {
    int width = 0, height = 0;
    const std::vector<uint8_t>* rgba = nullptr;
    glm::vec3 At(int x, int y) const {
        const uint8_t* p = &(*rgba)[(static_cast<size_t>(y) * width + x) * 4];
        return glm::vec3(p[0], p[1], p[2]) / 255.0f;
    }
    glm::vec3 Average(int x0, int y0, int x1, int y1) const {
        glm::vec3 sum(0.0f);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) sum += At(x, y);
        return sum / static_cast<float>((x1 - x0) * (y1 - y0));
    }
};

Picture PictureOf(const std::string& name) {
    Picture p;
    auto img = engine::ImageLibrary::Find(name);
    if (!img) return p;
    p.width = img->width;
    p.height = img->height;
    p.rgba = &img->rgba;
    return p;
}

/// Mean absolute difference per channel, 0..1.
float Difference(const std::string& a, const std::string& b) {
    auto ia = engine::ImageLibrary::Find(a), ib = engine::ImageLibrary::Find(b);
    if (!ia || !ib || ia->rgba.size() != ib->rgba.size() || ia->rgba.empty()) return 0.0f;
    double sum = 0.0;
    for (size_t i = 0; i < ia->rgba.size(); ++i)
        if (i % 4 != 3) sum += std::abs(static_cast<int>(ia->rgba[i]) - static_cast<int>(ib->rgba[i]));
    return static_cast<float>(sum / (255.0 * 0.75 * static_cast<double>(ia->rgba.size())));
}

// The same hue whatever the light's strength: colours compared by their share of each channel.
glm::vec3 Chroma(const glm::vec3& c) { return c / std::max(c.r + c.g + c.b, 1e-4f); }
bool LooksLike(const glm::vec3& pixel, const glm::vec3& colour, float tolerance) {
    const float brightness = pixel.r + pixel.g + pixel.b;
    const float expected = colour.r + colour.g + colour.b;
    if (brightness < 0.35f * expected || brightness > 1.9f * expected + 0.1f) return false;
    return glm::length(Chroma(pixel) - Chroma(colour)) < tolerance;
}

void KeepShot(const std::string& name) {
    const char* dir = std::getenv("RUMBLE_RENDER_TEST_SHOTS");
    auto img = engine::ImageLibrary::Find(name);
    if (!dir || !img) return;
    std::string file = name;
    std::replace(file.begin(), file.end(), '/', '_');
    engine::WritePng(std::string(dir) + "/" + file + ".png", img->width, img->height, img->rgba);
}

int CountStudioObjects() {
    int n = 0;
    for (engine::Scene* scene : engine::SceneManager::LoadedScenes())
        for (const auto& obj : scene->objects())
            if (obj->layer == PortraitStudio::kStudioLayer) ++n;
    return n;
}

int CountActiveStudioObjects() {
    int n = 0;
    for (engine::Scene* scene : engine::SceneManager::LoadedScenes())
        for (const auto& obj : scene->objects())
            if (obj->layer == PortraitStudio::kStudioLayer && obj->activeInHierarchy() && !obj->IsDestroyed()) ++n;
    return n;
}

size_t CountObjects() {
    size_t n = 0;
    for (engine::Scene* scene : engine::SceneManager::LoadedScenes()) n += scene->objectCount();
    return n;
}

class PortraitRender : public rendertest::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        game::RegisterSkinTextures();
        ImageProviders::Clear();
        game::RegisterPortraitStudio();
    }
    void TearDown() override {
        game::UnregisterPortraitStudio();
        ImageProviders::Clear();
        GlTest::TearDown();
    }
    /// Asks for every name, serves them all, and checks each was made.
    static void MakeAll(const std::vector<std::string>& names) {
        for (const std::string& name : names) EXPECT_TRUE(ImageProviders::Request(name)) << name;
        ImageProviders::ServePending(1e9);
        EXPECT_TRUE(ImageProviders::Pending().empty());
        for (const std::string& name : names) {
            EXPECT_TRUE(ImageProviders::HasPixels(name)) << name;
            KeepShot(name);
        }
    }
};

TEST_F(PortraitRender, EveryPortraitShowsItsFaceOverTheBackdrop) {
    const std::vector<FaceCase> faces = EveryFace();
    ASSERT_GE(faces.size(), 6u + 6u * 2u);  // six heroes entries and at least six enemy kinds
    std::vector<std::string> names;
    for (const auto& f : faces) names.push_back(f.name);
    const auto start = std::chrono::steady_clock::now();
    MakeAll(names);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    RecordProperty("ms_per_portrait", std::to_string(ms / static_cast<double>(names.size())));

    for (const FaceCase& f : faces) {
        SCOPED_TRACE(f.name + " from " + f.prefab);
        ASSERT_GE(f.skin.r, 0.0f) << "the template has no head";
        const Picture p = PictureOf(f.name);
        ASSERT_EQ(p.width, PortraitStudio::kPortraitSize);
        ASSERT_EQ(p.height, PortraitStudio::kPortraitSize);
        // The face fills much of the middle of the picture.
        int skin = 0, total = 0;
        for (int y = 32; y < 80; ++y)
            for (int x = 40; x < 88; ++x, ++total) skin += LooksLike(p.At(x, y), f.skin, 0.05f) ? 1 : 0;
        EXPECT_GT(skin, total / 6) << "face-coloured pixels in the middle: " << skin << " of " << total
                                   << ", skin " << glm::to_string(f.skin) << ", middle "
                                   << glm::to_string(p.Average(56, 48, 72, 64));
        // The backdrop's gradient shows in the corners: its top colour above, its bottom colour below.
        const engine::Color top = f.hero ? PortraitStudio::HeroBackdropTop() : PortraitStudio::EnemyBackdropTop();
        const engine::Color bottom = f.hero ? PortraitStudio::HeroBackdropBottom() : PortraitStudio::EnemyBackdropBottom();
        const int n = PortraitStudio::kPortraitSize;
        const glm::vec3 corners[4] = {p.Average(0, 0, 4, 4), p.Average(n - 4, 0, n, 4), p.Average(0, n - 4, 4, n),
                                      p.Average(n - 4, n - 4, n, n)};
        for (int c = 0; c < 4; ++c) {
            const engine::Color& want = c < 2 ? top : bottom;
            EXPECT_LT(glm::length(corners[c] - glm::vec3(want.r, want.g, want.b)), 0.08f)
                << "corner " << c << ": " << glm::to_string(corners[c]);
        }
    }
}

TEST_F(PortraitRender, PicturesTellTheirSubjectsApart) {
    const std::vector<std::string> maps = EveryMapPicture();
    ASSERT_EQ(maps.size(), 12u);
    const auto start = std::chrono::steady_clock::now();
    MakeAll(maps);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    RecordProperty("ms_per_map_picture", std::to_string(ms / static_cast<double>(maps.size())));
    MakeAll({"Portrait/Hero0", "Portrait/Hero1", "Portrait/Hero3", "Portrait/Punk0", "Portrait/Punk1", "Portrait/Biker2"});
    for (const std::string& m : maps) {
        const Picture p = PictureOf(m);
        EXPECT_EQ(p.width, PortraitStudio::kMapWidth) << m;
        EXPECT_EQ(p.height, PortraitStudio::kMapHeight) << m;
    }
    struct Pair {
        std::string a, b;
        float atLeast;  // mean difference per channel
    };
    std::vector<Pair> pairs = {
        {"Portrait/Hero0", "Portrait/Hero1", 0.02f},   // two heroes
        {"Portrait/Hero0", "Portrait/Hero3", 0.02f},
        {"Portrait/Punk0", "Portrait/Punk1", 0.005f},  // two skin variants of one kind
        {"Portrait/Punk0", "Portrait/Biker2", 0.02f},  // two kinds
        {"MapPicture/0", "MapPicture/Main0", 0.03f},   // two angles on one street
    };
    for (size_t i = 0; i < 6; ++i)
        for (size_t j = i + 1; j < 6; ++j) {
            pairs.push_back({"MapPicture/" + std::to_string(i), "MapPicture/" + std::to_string(j), 0.03f});
            pairs.push_back({"MapPicture/Main" + std::to_string(i), "MapPicture/Main" + std::to_string(j), 0.03f});
        }
    for (const Pair& pair : pairs) EXPECT_GT(Difference(pair.a, pair.b), pair.atLeast) << pair.a << " vs " << pair.b;
}

TEST_F(PortraitRender, UnknownNamesAreNotTakenAndMakeNothing) {
    struct Case {
        const char* name;
        bool known;
    };
    const Case cases[] = {
        {"Portrait/Hero0", true},      {"Portrait/Hero5", true},        // the coming-soon silhouette too
        {"Portrait/Hero9", false},     {"Portrait/Punk2", true},        {"Portrait/Punk7", false},
        {"Portrait/Boxer", true},      {"Portrait/Boxer0", false},      // a boss without skin variants
        {"Portrait/Nobody1", false},   {"Portrait/", false},            {"Portrait/../Heroes/HeroList", false},
        {"MapPicture/5", true},        {"MapPicture/Main2", true},      {"MapPicture/6", false},
        {"MapPicture/Main", false},    {"Sprites/Star", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        EXPECT_EQ(PortraitStudio::Resolve(c.name).has_value(), c.known);
        EXPECT_EQ(ImageProviders::Request(c.name), c.known);
        ImageProviders::ServePending(1e9);
        EXPECT_EQ(ImageProviders::HasPixels(c.name), c.known);
        for (const auto& line : log.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    }
}

TEST_F(PortraitRender, TheStudioLeavesNothingBehindAndNothingShowsInTheBattle) {
    // A battle frame: a street, the hero and an enemy in front of the battle camera.
    rendertest::MakeCamera({13.0f, 3.0f, 2.0f}, {6.3f, -90.0f, 0.0f}, 60.0f);
    ASSERT_TRUE(engine::Instantiate("Streets/Map2", glm::vec3(0.0f)));
    ASSERT_TRUE(engine::Instantiate("Heroes/StreetBrawler", {0.5f, 0.0f, 0.0f}));
    ASSERT_TRUE(engine::Instantiate("Enemies/Punk", {0.5f, 0.0f, 2.5f}));
    Frames(2);
    const size_t objects = CountObjects();
    const rendertest::Pixels before = Render();

    MakeAll({"Portrait/Hero2", "Portrait/Hoodlum1", "MapPicture/Main4"});
    EXPECT_EQ(CountActiveStudioObjects(), 0) << "the studio switches its set off as soon as a picture is taken";
    const rendertest::Pixels during = Render();  // the same frame: the studio is built but switched off
    Frames(1);
    EXPECT_EQ(CountObjects(), objects);
    EXPECT_EQ(CountStudioObjects(), 0);
    EXPECT_EQ(before.rgba, during.rgba);
}

// The HUD's hero panel shows the portrait, and greys it out when the hero is down.
TEST_F(PortraitRender, TheHudShowsThePortraitAndGreysItWhenTheHeroIsDown) {
    engine::ui::UiSystem::SetScreenSize(kWidth, kHeight);
    rendertest::MakeCamera({13.0f, 3.0f, 2.0f}, {6.3f, -90.0f, 0.0f}, 60.0f);
    ASSERT_TRUE(engine::Instantiate("UIInterface/Battle/GamePlane", glm::vec3(0.0f)));
    Frames(1);
    game::GamePlane* hud = game::GamePlane::instance.get();
    ASSERT_TRUE(hud);
    ASSERT_TRUE(hud->playerHeadImg);
    ASSERT_TRUE(ImageProviders::MakeNow("Portrait/Hero0"));
    hud->UpdatePlayerNameAndHeadSprite("REX", "Portrait/Hero0");
    Frames(90);  // the fader has faded in and gone

    // The head image's box on screen, from the interface's own layout.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const auto& e : engine::ui::UiSystem::CollectElements()) {
        if (e.object != &hud->playerHeadImg->gameObject()) continue;
        for (glm::vec2 c : {e.rect.min(), e.rect.max()}) {
            const glm::vec4 p = e.toScreen * glm::vec4(c, 0.0f, 1.0f);
            lo = glm::min(lo, glm::vec2(p));
            hi = glm::max(hi, glm::vec2(p));
        }
    }
    ASSERT_LT(lo.x, hi.x) << "the head image is not laid out";
    // The face sits in the middle of the box (under the dead marker's cross once the hero is
    // down); between the cross's arms at the top the portrait shows either way.
    const glm::vec2 size = hi - lo;
    auto region = [&](float fx0, float fy0, float fx1, float fy1) {
        return glm::ivec4(lo.x + fx0 * size.x, lo.y + fy0 * size.y, lo.x + fx1 * size.x, lo.y + fy1 * size.y);
    };
    const glm::ivec4 face = region(0.4f, 0.3f, 0.6f, 0.5f), top = region(0.35f, 0.04f, 0.65f, 0.16f);
    auto prefab = LoadPrefab("Heroes/StreetBrawler");
    const engine::Color tint = hud->playerHeadImg->color;  // the image's colour multiplies its sprite
    const glm::vec3 skin = HeadColour(*prefab) * glm::vec3(tint.r, tint.g, tint.b);
    auto skinShare = [&](const rendertest::Pixels& p) {
        int n = 0, total = 0;
        for (int y = face.y; y < face.w; ++y)
            for (int x = face.x; x < face.z; ++x, ++total) n += LooksLike(p.At(x, y), skin, 0.06f) ? 1 : 0;
        return total ? static_cast<float>(n) / static_cast<float>(total) : 0.0f;
    };
    // How far the pixels are from grey, on average (the cross's anti-aliased edge may reach in).
    auto colourfulness = [&](const rendertest::Pixels& p) {
        float spread = 0.0f;
        int n = 0;
        for (int y = top.y; y < top.w; ++y)
            for (int x = top.x; x < top.z; ++x, ++n) {
                const glm::vec3 c = p.At(x, y);
                spread += std::max({std::abs(c.r - c.g), std::abs(c.g - c.b), std::abs(c.r - c.b)});
            }
        return n ? spread / static_cast<float>(n) : 0.0f;
    };
    const rendertest::Pixels alive = Render();
    EXPECT_GT(skinShare(alive), 0.25f) << "the face shows in the hero panel";
    EXPECT_GT(colourfulness(alive), 0.1f);
    hud->ShowDeadPlayerHeadTips();
    Frames(1);
    const rendertest::Pixels dead = Render();
    EXPECT_LT(colourfulness(dead), 0.04f) << "the dead hero's portrait is grey";
}

// The battle's trace, frame for frame, whether the studio serves the HUD's pictures or not.
class PortraitBattle : public PortraitRender {
protected:
    struct Lines {
        std::vector<std::string> lines;
        static void Listen(const std::string& line, void* user) { static_cast<Lines*>(user)->lines.push_back(line); }
    };
    std::vector<std::string> PlayBattle(bool withStudio, int frames) {
        engine::FrameLoop::Reset();
        engine::Random::InitState(5);
        game::GlobalVariables::Reset();
        game::DataFunctions::DeleteAll();
        engine::Audio::Init(engine::AudioMode::Null);
        game::GlobalVariables::_mapId = 0;
        game::GlobalVariables::_level = 1;
        game::GlobalVariables::maxMapLevel = 5;
        Lines trace;
        engine::Trace::SetListener(&Lines::Listen, &trace);
        // The bot plays the hero through the same keys a player presses.
        engine::FrameLoop::AddSubsystem(&engine::InputSystem::Instance());
        engine::InputBindings::LoadDefaults("");
        game::Autopilot::Ensure();
        EXPECT_TRUE(engine::SceneManager::LoadSceneNow("Level"));
        int made = 0;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            if (!withStudio) continue;
            // What the HUD asks for: the hero's portrait and the head of every enemy about.
            for (auto* c : engine::GameObject::FindObjectsOfType<game::CharacterControl>(true)) {
                if (auto* p = c->GetComponent<game::PlayerControl>()) ImageProviders::Request(p->_portrait);
                if (!c->headSprite.empty()) ImageProviders::Request(c->headSprite);
            }
            made += ImageProviders::ServePending();
        }
        engine::Trace::SetListener(nullptr, nullptr);
        engine::FrameLoop::RemoveSubsystem(&engine::InputSystem::Instance());
        if (withStudio) {
            EXPECT_GE(made, 2) << "the hero's portrait and at least one enemy head";
        }
        return trace.lines;
    }
};

TEST_F(PortraitBattle, ABattlePlaysTheSameWithTheStudioServingTheHud) {
    const std::vector<std::string> plain = PlayBattle(false, 900);
    const std::vector<std::string> studio = PlayBattle(true, 900);
    ASSERT_GT(plain.size(), 10u);
    EXPECT_EQ(plain, studio);
}

// Without a window the null renderer is current: a request is taken (so the interface does not
// complain about a missing picture) but nothing is made and nothing is logged.
class PortraitHeadless : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::ImageLibrary::Clear();  // pictures other tests of this program made
        ImageProviders::Clear();
        game::RegisterPortraitStudio();
    }
    void TearDown() override {
        game::UnregisterPortraitStudio();
        ImageProviders::Clear();
        EngineTest::TearDown();
    }
};

TEST_F(PortraitHeadless, ARequestMakesNothingAndLogsNoError) {
    ASSERT_FALSE(engine::Renderer::IsGL());
    engine::LogCapture log;
    const size_t objects = CountObjects();
    for (const char* name : {"Portrait/Hero0", "Portrait/Punk1", "MapPicture/3"}) {
        EXPECT_TRUE(ImageProviders::Request(name)) << name;
        EXPECT_FALSE(ImageProviders::MakeNow(name)) << name;
    }
    Frames(3);
    EXPECT_EQ(ImageProviders::ServePending(1e9), 0);
    EXPECT_EQ(ImageProviders::Pending().size(), 3u) << "they wait for a GL renderer";
    for (const char* name : {"Portrait/Hero0", "Portrait/Punk1", "MapPicture/3"})
        EXPECT_FALSE(engine::ImageLibrary::Find(name)) << name;
    EXPECT_EQ(CountObjects(), objects);
    for (const auto& line : log.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

}  // namespace
