/*
 * Builds a small street battle in code and records what its director reports. SetUp clears globals
 * and saved data, then hooks a trace listener and the battle-end callback. A test next sets the
 * map, level and saved values it wants, calls Build, and only then uses gm, cam, slowMo and
 * design, which are null until that point. Trace lines collect as parsed JSON in trace, and battle
 * results in battleEnds and lastWon. Both hooks point into the fixture object, so TearDown removes
 * them before the object goes away.
 */
#pragma once
// A battle street for director tests: ground, the camera rig, the spawn point, the director with
// its sound players and a small level design of tests/data/level, with the game's own heroes
// and enemies. Nothing of the HUD or the results window is present.
#include <fstream>
#include <string>
#include <vector>

#include "engine/SourcePaths.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/core/Trace.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Prefab.h"
#include "game/audio/GiveMeTheMusic.h"
#include "game/audio/MakeNoise.h"
#include "game/core/DataFunctions.h"
#include "game/core/GlobalVariables.h"
#include "game/fighters/CharacterControl.h"
#include "game/fighters/EnemyControl.h"
#include "game/fighters/PlayerControl.h"
#include "game/level/CamFollow.h"
#include "game/level/CamShake.h"
#include "game/level/CamSlowMotionDelay.h"
#include "game/level/GamePlayManager.h"
#include "game/level/LevelDesignScript.h"
#include "support/EngineTest.h"

namespace level_test {

using namespace game;

struct TraceLog {
    std::vector<engine::Json> events;
    // Static so that it can be passed as a plain function pointer; user must be the TraceLog given
    // at registration, since the cast is unchecked.
    static void Listen(const std::string& line, void* user) {
        static_cast<TraceLog*>(user)->events.push_back(engine::Json::parse(line));
    }
    // Returns copies in arrival order, so a result stays valid after events is cleared. An entry
    // without an "event" member counts as having an empty name.
    std::vector<engine::Json> Of(const std::string& event) const {
        std::vector<engine::Json> out;
        for (const auto& e : events)
            if (e.value("event", "") == event) out.push_back(e);
        return out;
    }
};

class LevelTest : public EngineTest {
protected:
    GamePlayManager* gm = nullptr;
    CamFollow* cam = nullptr;
    CamSlowMotionDelay* slowMo = nullptr;
    LevelDesignScript* design = nullptr;
    TraceLog trace;
    engine::LogCapture logs;
    int battleEnds = 0;
    // Means something only once battleEnds is above 0: false is also the starting value.
    bool lastWon = false;

    void SetUp() override {
        EngineTest::SetUp();
        GlobalVariables::Reset();
        DataFunctions::DeleteAll();
        // The volumes are saved after DeleteAll, which would otherwise wipe them again.
        DataFunctions::SaveDataFloat(DataFunctions::KeyMusicVolume(), 1.0f);
        DataFunctions::SaveDataFloat(DataFunctions::KeySoundVolume(), 1.0f);
        engine::Audio::Init(engine::AudioMode::Null);
        engine::Trace::SetListener(&TraceLog::Listen, &trace);
        GamePlayManager::onBattleEnd = [this](bool won) {
            ++battleEnds;
            lastWon = won;
        };
    }
    void TearDown() override {
        // Unhooked before the base class tears down, so nothing reported during that step reaches
        // this fixture.
        GamePlayManager::onBattleEnd = nullptr;
        engine::Trace::SetListener(nullptr, nullptr);
        EngineTest::TearDown();
    }

    /// Builds the street, places the fixture design `name` and creates the director (its set-up runs).
    void Build(const std::string& name) {
        engine::GameObject* ground = engine::GameObject::Create("Ground");
        ground->layer = engine::LayerMask::NameToLayer("Environment");
        auto* box = ground->AddComponent<engine::BoxCollider>();
        box->SetSize(glm::vec3(20.0f, 1.0f, 200.0f));
        // A box 1 high centred at -0.5 spans -1 to 0, so its top lies at y = 0, the height of the
        // spawn point.
        box->SetCenter(glm::vec3(0.0f, -0.5f, 0.0f));

        engine::GameObject* rig = engine::GameObject::Create("CameraRig");
        cam = rig->AddComponent<CamFollow>();
        slowMo = rig->AddComponent<CamSlowMotionDelay>();
        engine::GameObject* shaker = engine::GameObject::Create("Shaker");
        // The camera hangs under the shaker and the shaker under the rig, so the camera takes on
        // the movement of both.
        shaker->transform().SetParent(&rig->transform(), false);
        shaker->AddComponent<CamShake>();
        engine::GameObject* eye = engine::GameObject::Create("Main Camera");
        eye->transform().SetParent(&shaker->transform(), false);
        eye->AddComponent<engine::Camera>();
        engine::GameObject::Create("PlayerSpawnPos")->transform().SetPosition(glm::vec3(0.0f, 0.0f, 2.0f));

        const std::string file = std::string(engine::kSourceDir) + "/tests/data/level/" + name + ".json";
        std::ifstream in(file);
        engine::Json j = engine::Json::parse(in);
        engine::LoadContext ctx(file);
        auto prefab = engine::Prefab::LoadAsset(j, ctx);
        // This is the placed instance, not the prefab; changes made through W reach this battle
        // alone.
        design = engine::Instantiate(*prefab)->GetComponent<LevelDesignScript>();

        engine::GameObject* director = engine::GameObject::Create("GamePlayManager");
        director->AddComponent<MakeNoise>();
        auto* music = director->AddComponent<GiveMeTheMusic>();
        for (const std::string& cue : engine::AudioLibrary::MusicNames()) {
            AudioClips c;
            c.name = cue;
            c.loop = true;
            c.clip = {engine::AudioLibrary::Music(cue)};
            music->AudioList.push_back(c);
        }
        // The director creates the hero when it is created, so its hero list goes in first.
        auto made = std::make_unique<GamePlayManager>();
        made->_playersPrefabList = Heroes();
        made->_playerPrefab = made->_playersPrefabList[0];
        gm = static_cast<GamePlayManager*>(director->AddComponent(std::move(made)));
    }

    static std::vector<engine::Asset<engine::Prefab>> Heroes() {
        std::vector<engine::Asset<engine::Prefab>> out;
        for (const char* p : {"Heroes/StreetBrawler", "Heroes/Kickboxer"})
            out.push_back({p, engine::Resources::Load<engine::Prefab>(p)});
        return out;
    }

    // Needs Build to have run, as gm is followed unchecked. A missing music player or clip gives
    // an empty string.
    std::string Music() const {
        const GiveMeTheMusic* m = gm->_giveMeTheMusic.get();
        return m && m->voice.clip ? m->voice.clip->name : "";
    }
    // The index is not checked: it must be from 0 to one less than the number of waves.
    Wave& W(int i) { return design->_waves[static_cast<size_t>(i)]; }
    /// An enemy of the running battle dies (as the fighter core reports it).
    void Kill(EnemyControl* e) {
        // Deactivated first, so the enemy is already inactive when the director hears of the
        // death.
        e->gameObject().SetActive(false);
        gm->EnemyDie(e);
    }
};

}  // namespace level_test
