/*
 * Turns the arena's command-line flags into a sparring room that can be played at once.
 * DeclareArenaFlags must run before ReadArenaSpec, which checks the values and fills an ArenaSpec,
 * stopping at the first bad one. BuildArena then creates the scenery, wakes a GamePlayManager to
 * get the hero, and only after that places the enemies, since each is wired to both the hero and
 * the manager. Bad flags are reported through an error string, while trouble during building goes
 * to the log.
 */
#include "game/arena/Arena.h"

#include <cstdlib>

#include "engine/app/CommandLine.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Scene.h"
#include "game/audio/GiveMeTheMusic.h"
#include "game/audio/MakeNoise.h"
#include "game/audio/SoundCues.h"
#include "game/audio/SoundMusicManager.h"
#include "game/core/Config.h"
#include "game/fighters/CharacterControl.h"
#include "game/fighters/EnemyControl.h"
#include "game/fighters/PlayerControl.h"
#include "game/level/BattleHud.h"
#include "game/level/CamFollow.h"
#include "game/level/CamShake.h"
#include "game/level/CamSlowMotionDelay.h"
#include "game/level/GamePlayManager.h"
#include "game/level/LevelDesignScript.h"

namespace game {

using engine::CommandLine;
using engine::GameObject;

namespace {

/// Keeps the training room's camera beside the hero.
class ArenaCamera : public engine::Component {
    RUMBLE_COMPONENT(ArenaCamera)
public:
    engine::Ref<GameObject> target;
    void LateUpdate() override {
        // The target is unset between AddComponent and the assignment in BuildArena, so an empty
        // reference simply leaves the camera where it is.
        if (!target) return;
        const glm::vec3 t = target->transform().position();
        engine::Transform& me = transform();
        glm::vec3 p = me.position();
        // Closes a share of the remaining gap each frame: at 60 frames a second 4/60, about 7%.
        // The cap of 1 makes a frame of 0.25 s or longer land on the hero instead of overshooting.
        // Unscaled time keeps the pace the same in slow motion.
        const float follow = std::min(1.0f, 4.0f * engine::Time::unscaledDeltaTime);
        p.z += (t.z - p.z) * follow;
        me.SetPosition(p);
    }
};
RUMBLE_REGISTER_COMPONENT(ArenaCamera);

bool SplitAt(const std::string& value, std::string& what, float& z) {
    const size_t at = value.rfind('@');
    if (at == std::string::npos || at == 0 || at + 1 >= value.size()) return false;
    what = value.substr(0, at);
    const std::string num = value.substr(at + 1);
    char* end = nullptr;
    z = std::strtof(num.c_str(), &end);
    return end && *end == '\0' && std::isfinite(z);
}

// Accepts the exact name or the index written plainly in decimal, so "1" matches entry 1 but "01"
// matches nothing. Gives -1 when no entry fits.
int WeaponId(const std::string& name) {
    for (size_t i = 0; i < Config::WeaponNames.size(); ++i)
        if (Config::WeaponNames[i] == name || std::to_string(i) == name) return static_cast<int>(i);
    return -1;
}

// Both players get their full cue lists here, while the director is still inactive. The music
// player is returned because BuildArena starts the track as its very last step.
GiveMeTheMusic* AddSoundPlayers(GameObject* director) {
    AddEveryEffectCue(*director->AddComponent<MakeNoise>());
    auto* music = director->AddComponent<GiveMeTheMusic>();
    AddEveryMusicCue(*music);
    return music;
}

}  // namespace

void DeclareArenaFlags() {
    using K = CommandLine::Kind;
    // The range here is only a coarse limit; CheckHeroChoice narrows it to the entries really in
    // the list.
    CommandLine::Declare({"hero", K::Int, "H", "hero to play: index in the hero list", false, 0, 1000});
    CommandLine::Declare({"arena-enemy", K::String, "RESOURCE@Z", "Arena: an enemy template at z", true});
    CommandLine::Declare({"arena-weapon", K::String, "ID@Z", "Arena: a weapon (id or name, e.g. 0Bat) at z", true});
    CommandLine::Declare({"arena-prop", K::String, "RESOURCE@Z", "Arena: a prop at z", true});
    CommandLine::Declare({"arena-ai", K::String, "on|off", "Arena: off makes the enemies training dummies"});
    CommandLine::Declare({"arena-hud", K::Switch, "", "Arena: show the battle HUD"});
}

bool CheckHeroChoice(int hero, std::string& error) {
    const std::string file = engine::Resources::FilePath("Heroes/HeroList");
    auto heroes = engine::Resources::Load<HeroList>("Heroes/HeroList");
    if (!heroes) {
        error = file + ": the hero list cannot be loaded (see the error above)";
        return false;
    }
    const int count = static_cast<int>(heroes->heroes.size());
    if (count == 0) {
        error = file + ": heroes: the hero list is empty; the game needs at least one hero";
        return false;
    }
    // The last entry is the coming-soon placeholder, unless it is the only one.
    const int playable = count > 1 ? count - 1 : 1;
    // With 5 entries, 0-3 are playable, 4 is reported as the placeholder and 5 as past the end.
    // With a single entry, 0 is playable.
    if (hero >= playable) {
        error = "--hero " + std::to_string(hero) + ": " +
                (hero < count ? "entry " + std::to_string(hero) + " of the hero list is the coming-soon placeholder"
                              : "the hero list has " + std::to_string(count) + " entries") +
                "; playable heroes are 0-" + std::to_string(playable - 1);
        return false;
    }
    return true;
}

// Starts from a fresh spec, so nothing survives from an earlier call. After a false result the
// spec may be half filled and should not be built.
bool ReadArenaSpec(ArenaSpec& spec, std::string& error) {
    spec = ArenaSpec();
    spec.hero = CommandLine::GetInt("hero", 0);
    if (!CheckHeroChoice(spec.hero, error)) return false;
    const std::string ai = CommandLine::GetString("arena-ai", "on");
    if (ai != "on" && ai != "off") {
        error = "--arena-ai takes on or off, not '" + ai + "'";
        return false;
    }
    spec.ai = ai == "on";
    spec.hud = CommandLine::Has("arena-hud");
    // One row per placement flag, pointing at the list it fills, so a single loop serves all
    // three. `weapon` selects the check: the weapon table for weapons, an existing resource for
    // the rest.
    struct Kind {
        const char* flag;
        std::vector<ArenaSpec::Placed>* into;
        bool weapon;
    } kinds[] = {{"arena-enemy", &spec.enemies, false}, {"arena-weapon", &spec.weapons, true}, {"arena-prop", &spec.props, false}};
    for (const auto& k : kinds) {
        for (const std::string& v : CommandLine::GetAll(k.flag)) {
            ArenaSpec::Placed p;
            if (!SplitAt(v, p.what, p.z)) {
                error = std::string("--") + k.flag + ": '" + v + "' is not WHAT@Z (e.g. " +
                        (k.weapon ? "0Bat@2.5" : "Fighters/Enemies/StreetThug@3") + ")";
                return false;
            }
            if (k.weapon) {
                const int id = WeaponId(p.what);
                if (id < 0) {
                    error = std::string("--") + k.flag + ": no weapon '" + p.what + "' (ids 0-11 or names such as 0Bat)";
                    return false;
                }
                // An id is replaced by its name, because BuildArena appends this text to
                // "GameWeapons/" to find the prefab.
                p.what = Config::WeaponNames[static_cast<size_t>(id)];
            } else if (!engine::Resources::Exists(p.what)) {
                error = std::string("--") + k.flag + ": no resource '" + p.what + "' (" + engine::Resources::FilePath(p.what) + ")";
                return false;
            }
            k.into->push_back(p);
        }
    }
    // One placement of any sort is enough to suppress the whole default set: a lone --arena-prop
    // gives a room without enemies.
    if (spec.enemies.empty() && spec.weapons.empty() && spec.props.empty()) {
        // Nothing asked for: a small sparring set, so the room is never empty.
        spec.enemies = {{"Fighters/Enemies/StreetThug", 4.0f}, {"Fighters/Enemies/StreetGirl", 7.0f}};
        spec.weapons = {{"0Bat", 2.0f}};
        spec.props = {{"Props/Barrel", -2.5f}};
    }
    return true;
}

void BuildArena(engine::Scene& scene, const ArenaSpec& spec) {
    auto heroes = engine::Resources::Load<HeroList>("Heroes/HeroList");
    // Training mat and walls-free floor, wide enough that nothing is clamped near the start.
    GameObject* ground = GameObject::Create("Ground", &scene);
    ground->layer = engine::LayerMask::NameToLayer("Environment");
    auto* box = ground->AddComponent<engine::BoxCollider>();
    box->SetSize(glm::vec3(20.0f, 1.0f, 400.0f));
    // The box is 1 high and centred at -0.5, which puts its top at y = 0, where the props and
    // enemies are placed.
    box->SetCenter(glm::vec3(0.0f, -0.5f, 0.0f));
    auto* floor = ground->AddComponent<engine::MeshRenderer>();
    floor->size = glm::vec3(9.0f, 1.0f, 400.0f);
    floor->offset = glm::vec3(0.0f, -0.5f, 0.0f);
    floor->color = engine::Color(0.32f, 0.36f, 0.44f);
    floor->castShadow = false;

    GameObject* sun = GameObject::Create("Light", &scene);
    sun->AddComponent<engine::Light>();
    sun->transform().SetEulerAngles(glm::vec3(50.0f, -60.0f, 0.0f));
    sun->AddComponent<engine::RenderSettings>();

    GameObject* camera = GameObject::Create("Main Camera", &scene);
    camera->AddComponent<engine::Camera>();
    auto* follow = camera->AddComponent<CamFollow>();
    camera->AddComponent<CamSlowMotionDelay>();
    camera->transform().SetPosition(glm::vec3(follow->_distanceToTarget, follow->_heightOffset, 0.0f));
    camera->transform().SetEulerAngles(follow->_viewAngle);
    GameObject* shake = GameObject::Create("Shaker", &scene);
    shake->transform().SetParent(&camera->transform(), false);
    shake->AddComponent<CamShake>();

    GameObject::Create("SoundMusicManager", &scene)->AddComponent<SoundMusicManager>();
    engine::Instantiate("Streets/Map1", glm::vec3(0.0f));  // a street to spar in

    // The director sets the battle up as it wakes. It gets the room's own design first: the
    // field's depth and no waves, so no level is ever played here and no level's stars or
    // diamonds are saved; and the hero to place.
    auto* design = GameObject::Create("ArenaDesign", &scene)->AddComponent<LevelDesignScript>();
    design->_up = -3.0f;
    design->_down = 3.0f;
    design->_startPoint = -200.0f;
    // Stays in use when the list fails to load or the index lies outside it. Hero 0 then falls
    // back silently; any other index is logged.
    std::string heroPath = "Fighters/StreetBrawler";
    if (heroes && spec.hero >= 0 && spec.hero < static_cast<int>(heroes->heroes.size()))
        heroPath = heroes->heroes[static_cast<size_t>(spec.hero)];
    else if (spec.hero != 0)
        engine::Log::Error("arena: no hero " + std::to_string(spec.hero) + " in the hero list; the first hero plays");
    GameObject* director = GameObject::Create("GamePlayManager", &scene);
    // Held inactive while its components are added and filled in, so that waking finds the design
    // and the hero prefab already set.
    director->SetActive(false);
    GiveMeTheMusic* music = AddSoundPlayers(director);
    auto* gm = director->AddComponent<GamePlayManager>();
    gm->_levelDesignScript = design;
    gm->_playerPrefab = {heroPath, engine::Resources::Load<engine::Prefab>(heroPath)};
    director->SetActive(true);
    // Written after waking, so these values replace whatever waking left. They match the ends of
    // the 400-long floor.
    gm->_left = -200.0f;
    gm->_right = 200.0f;

    // Nothing here assigns _playerControl; it is filled in when the director wakes, so it can't be
    // read before SetActive(true).
    PlayerControl* pc = gm->_playerControl.get();
    CharacterControl* hero = pc ? pc->GetComponent<CharacterControl>() : nullptr;
    if (!hero) {
        engine::Log::Error("arena: '" + heroPath + "' is not a hero template (no PlayerControl/CharacterControl)");
        return;
    }
    GameObject* heroObject = &pc->gameObject();
    if (spec.hud) engine::Instantiate("UIInterface/Battle/GamePlane", glm::vec3(0.0f));  // the director wires it
    hero->_dontRun = false;
    hero->_direction = 1;
    follow->_target = heroObject;
    camera->AddComponent<ArenaCamera>()->target = heroObject;

    for (const auto& e : spec.enemies) {
        GameObject* go = engine::Instantiate(e.what, glm::vec3(0.0f, 0.0f, e.z), engine::Transform::FromEuler({0, 180, 0}));
        auto* ec = go ? go->GetComponent<EnemyControl>() : nullptr;
        auto* c = go ? go->GetComponent<CharacterControl>() : nullptr;
        // ReadArenaSpec only proved that the resource exists, so a prop passed as an enemy is
        // caught here. It is removed again and the remaining enemies are still placed.
        if (!ec || !c) {
            engine::Log::Error("arena: '" + e.what + "' is not an enemy template (no EnemyControl/CharacterControl)");
            if (go) GameObject::Destroy(go);
            continue;
        }
        ec->_playerCharacterControl = hero;
        ec->AwakeProc();
        c->_gamePlayManager = gm;
        // Turns the enemy towards the hero's start at z = 0: one at 4 gets -1, one at -2.5 gets 1.
        c->_direction = e.z >= 0.0f ? -1 : 1;
        // A dummy needs the three frequencies lowered as well as the AI flag cleared, and all four
        // are set before SetValues runs.
        if (!spec.ai) {
            ec->aiEnabled = false;
            ec->_eskivFreq = -1;
            ec->_defenceFreq = -1;
            ec->_avoidGrabFreq = -1;
        }
        ec->SetValues(false);
        c->_dontRun = false;
        // Rejected templates never get this far, so the director's list holds only complete
        // enemies.
        gm->_activeEnemies.emplace_back(ec);
    }
    for (const auto& w : spec.weapons) engine::Instantiate("GameWeapons/" + w.what, glm::vec3(0.0f, 0.3f, w.z));
    for (const auto& p : spec.props) engine::Instantiate(p.what, glm::vec3(0.0f, 0.0f, p.z));
    // Not reached when the hero template was unusable: that early return leaves the room without
    // enemies, weapons, props or music.
    music->PlayMusic("Game");
}

}  // namespace game
