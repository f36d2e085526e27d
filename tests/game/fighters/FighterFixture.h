#pragma once
// A small street for fighter tests: ground, the director with its sound players, the camera
// pieces, a hero and enemies built from the game's own templates, props and weapons. Tests
// drive the fighters through their operations and step whole frames.
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Prefab.h"
#include "game/audio/GiveMeTheMusic.h"
#include "game/audio/MakeNoise.h"
#include "game/audio/SoundCues.h"
#include "game/audio/SoundMusicManager.h"
#include "game/core/DataFunctions.h"
#include "game/core/GlobalVariables.h"
#include "game/fighters/AnimationEvents.h"
#include "game/fighters/BreakableObj.h"
#include "game/fighters/CharacterControl.h"
#include "game/fighters/EnemyControl.h"
#include "game/fighters/PlayerControl.h"
#include "game/fighters/Weapons.h"
#include "game/level/CamFollow.h"
#include "game/level/CamShake.h"
#include "game/level/CamSlowMotionDelay.h"
#include "game/level/ColorEffectScript.h"
#include "game/level/GamePlayManager.h"
#include "game/level/LevelDesignScript.h"
#include "support/EngineTest.h"

namespace fighters_test {

using namespace game;

/// Collects the trace lines of a test.
struct TraceLog {
    std::vector<engine::Json> events;
    static void Listen(const std::string& line, void* user) {
        static_cast<TraceLog*>(user)->events.push_back(engine::Json::parse(line));
    }
    std::vector<engine::Json> Of(const std::string& event, const std::string& who = "") const {
        std::vector<engine::Json> out;
        for (const auto& e : events)
            if (e.value("event", "") == event && (who.empty() || e.value("who", "") == who)) out.push_back(e);
        return out;
    }
    bool HasSound(const std::string& who, const std::string& name) const {
        for (const auto& e : Of("sound", who))
            if (e.value("name", "") == name) return true;
        return false;
    }
    void Clear() { events.clear(); }
};

class FighterTest : public EngineTest {
protected:
    static constexpr const char* kHero = "Fighters/StreetBrawler";
    static constexpr const char* kThug = "Fighters/Enemies/StreetThug";
    static constexpr const char* kGirl = "Fighters/Enemies/StreetGirl";

    GamePlayManager* gm = nullptr;
    CamFollow* cam = nullptr;
    CamShake* shaker = nullptr;
    CamSlowMotionDelay* slowMo = nullptr;
    MakeNoise* noise = nullptr;
    GiveMeTheMusic* music = nullptr;
    SoundMusicManager* sounds = nullptr;
    ColorEffectScript* vignette = nullptr;
    TraceLog trace;
    engine::LogCapture logs;

    /// Everything the log said, for failure messages.
    std::string LogText() const {
        std::string out;
        for (const auto& l : logs.Lines()) out += l.text + "\n";
        return out;
    }

    void SetUp() override {
        EngineTest::SetUp();
        GlobalVariables::Reset();
        DataFunctions::DeleteAll();
        DataFunctions::SaveDataFloat(DataFunctions::KeySoundVolume(), 1.0f);
        DataFunctions::SaveDataFloat(DataFunctions::KeyMusicVolume(), 1.0f);
        engine::Audio::Init(engine::AudioMode::Null);
        engine::Audio::ClearPlayed();
        engine::Trace::SetListener(&TraceLog::Listen, &trace);
        BuildStreet();
    }

    void TearDown() override {
        engine::Trace::SetListener(nullptr, nullptr);
        EngineTest::TearDown();
    }

    void BuildStreet() {
        engine::GameObject* ground = engine::GameObject::Create("Ground");
        ground->layer = engine::LayerMask::NameToLayer("Environment");
        auto* box = ground->AddComponent<engine::BoxCollider>();
        box->SetSize(glm::vec3(20.0f, 1.0f, 80.0f));
        box->SetCenter(glm::vec3(0.0f, -0.5f, 0.0f));

        engine::GameObject* camera = engine::GameObject::Create("Main Camera");
        cam = camera->AddComponent<CamFollow>();
        slowMo = camera->AddComponent<CamSlowMotionDelay>();
        engine::GameObject* shake = engine::GameObject::Create("Shaker");
        shake->transform().SetParent(&camera->transform(), false);
        shaker = shake->AddComponent<CamShake>();
        shaker->camShakeX.keys = {{0.0f, 0.0f}, {0.25f, 0.4f}, {0.5f, 0.0f}};

        engine::GameObject* soundObject = engine::GameObject::Create("SoundMusicManager");
        sounds = soundObject->AddComponent<SoundMusicManager>();

        engine::GameObject* overlay = engine::GameObject::Create("Vignette");
        overlay->AddComponent<engine::ui::CanvasGroup>();
        overlay->AddComponent<engine::ui::Image>();
        overlay->AddComponent<ImageEffectt>();
        vignette = engine::GameObject::Create("ColorEffect")->AddComponent<ColorEffectScript>();
        vignette->_effectVignette = overlay;
        vignette->_powerUp.keys = {{0.0f, engine::Color::Red()}, {1.0f, engine::Color::Yellow()}};
        vignette->_specialBoss.keys = {{0.0f, engine::Color::Green()}, {1.0f, engine::Color::White()}};

        // A street of its own, with no waves: the director builds no level around the test's fighters.
        engine::GameObject::Create("LevelDesign")->AddComponent<LevelDesignScript>()->_level = 1;

        engine::GameObject* director = engine::GameObject::Create("GamePlayManager");
        noise = director->AddComponent<MakeNoise>();
        AddEveryEffectCue(*noise);
        music = director->AddComponent<GiveMeTheMusic>();
        AddEveryMusicCue(*music);
        gm = director->AddComponent<GamePlayManager>();
        gm->_up = -3.0f;
        gm->_down = 3.0f;
        gm->_left = -30.0f;
        gm->_right = 30.0f;
    }

    /// The hero at z, standing on the ground, set up as the director does it.
    CharacterControl* MakeHero(float z = 0.0f, const char* path = kHero) {
        engine::GameObject* go = engine::Instantiate(path, glm::vec3(0.0f, 0.0f, z));
        if (!go) {
            ADD_FAILURE() << path << " did not build:\n" << LogText();
            return nullptr;
        }
        auto* pc = go->GetComponent<PlayerControl>();
        pc->inputEnabled = false;  // the tests drive the fighter's operations themselves
        pc->AwakeProc();
        auto* c = go->GetComponent<CharacterControl>();
        c->_gamePlayManager = gm;
        c->_stayInStage = true;
        c->_dontRun = false;
        gm->_playerControl = pc;
        return c;
    }

    /// An enemy at z facing the hero (−z), with the given health.
    CharacterControl* MakeEnemy(float z = 1.0f, float health = 10.0f, const char* path = kThug) {
        engine::GameObject* go = engine::Instantiate(path, glm::vec3(0.0f, 0.0f, z));
        if (!go) {
            ADD_FAILURE() << path << " did not build:\n" << LogText();
            return nullptr;
        }
        auto* ec = go->GetComponent<EnemyControl>();
        ec->aiEnabled = false;  // likewise: no decisions of its own
        ec->AwakeProc();
        auto* c = go->GetComponent<CharacterControl>();
        c->_gamePlayManager = gm;
        ec->_health = health;
        ec->_eskivFreq = 0;     // no random dodges unless a test asks for them
        ec->_defenceFreq = -1;  // nor random guards
        ec->_avoidGrabFreq = -1;
        ec->_seeDistance = 0.0f;  // its brain never notices the hero: tests drive it
        ec->SetValues(false);
        gm->_activeEnemies.emplace_back(ec);
        return c;
    }

    BreakableObj* MakeProp(const std::string& path, const glm::vec3& at) {
        engine::GameObject* go = engine::Instantiate(path, at);
        EXPECT_NE(go, nullptr) << path << "\n" << LogText();
        return go ? go->GetComponent<BreakableObj>() : nullptr;
    }

    Weapons* MakeWeapon(const std::string& name, const glm::vec3& at) {
        engine::GameObject* go = engine::Instantiate("GameWeapons/" + name, at);
        EXPECT_NE(go, nullptr) << name << "\n" << LogText();
        return go ? go->GetComponent<Weapons>() : nullptr;
    }

    /// Steps frames until `done` holds or `maxFrames` have run; answers whether it held.
    static bool RunUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }

    /// Lets every fighter settle on the ground and return to IDLE.
    static void Settle(int frames = 30) { Frames(frames); }

    static void Face(CharacterControl* c, int direction) {
        c->_direction = direction;
        c->_rot = direction == 1 ? 0.0f : 180.0f;
        if (c->_animatorTransform) c->_animatorTransform->SetEulerAngles(glm::vec3(0.0f, c->_rot, 0.0f));
    }

    /// A strike record of the given kind, for driving MakeReaction directly.
    static AttackO Blow(AttackType type, bool powered = false, bool knock = false,
                        AttackDirection side = AttackDirection::Left) {
        AttackO a;
        a._attackType = type;
        a._poweredAttack = powered;
        a._knockDown = knock;
        a._attackDirection = side;
        a.CollSize = glm::vec2(1.2f, 0.6f);
        return a;
    }

    int PlayedCount(const std::string& clipName) const {
        int n = 0;
        for (const auto& p : engine::Audio::Played()) n += p.name == clipName ? 1 : 0;
        return n;
    }
};

/// A fighter test that collects every error line logged while it runs: content tests load whole
/// templates and want to know that nothing in them was refused.
class ErrorWatchingTest : public FighterTest {
protected:
    std::vector<std::string> errors;
    int sink = -1;
    void SetUp() override {
        FighterTest::SetUp();
        sink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
            if (level == engine::LogLevel::Error) errors.emplace_back(text);
        });
    }
    void TearDown() override {
        engine::Log::RemoveSink(sink);
        FighterTest::TearDown();
    }
    void ExpectNoErrors(const std::string& what) {
        for (const auto& e : errors) ADD_FAILURE() << what << ": " << e;
        errors.clear();
    }
};

}  // namespace fighters_test
