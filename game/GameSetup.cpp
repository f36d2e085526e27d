#include "game/GameSetup.h"

#include <cstdio>

#include "engine/app/Application.h"
#include "engine/app/CommandLine.h"
#include "engine/core/Random.h"
#include "engine/input/TouchControls.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/scene/Scene.h"
#include "game/GameLifecycle.h"
#include "game/ads/AdManager.h"
#include "game/arena/Arena.h"
#include "game/audio/GameSounds.h"
#include "game/audio/GiveMeTheMusic.h"
#include "game/audio/MakeNoise.h"
#include "game/audio/SoundCues.h"
#include "game/core/Config.h"
#include "game/core/DataFunctions.h"
#include "game/core/GlobalVariables.h"
#include "game/fighters/Autopilot.h"
#include "game/fighters/PlayerControl.h"
#include "game/level/GamePlayManager.h"
#include "game/level/LevelDesignScript.h"
#include "game/level/Settlement.h"
#include "game/level/VignetteOverlay.h"
#include "game/menus/BattleHandOver.h"
#include "game/menus/MenuAutopilot.h"
#include "game/menus/MenuReady.h"
#include "game/online/DuelArt.h"
#include "game/render/PortraitStudio.h"
#include "game/ui/StoreNotice.h"
#include "game/ui/UiSprites.h"

namespace game {

namespace {

using engine::CommandLine;

// As on a phone: the splash, then the menu; --scene Level opens a battle directly.
constexpr const char* kFirstScene = "Splash";

void DeclareLevelFlags() {
    using K = CommandLine::Kind;
    const int lastMap = static_cast<int>(Config::MapLevelsOfEachMap.size()) - 1;
    CommandLine::Declare({"map", K::Int, "M", "Level: map id (0-" + std::to_string(lastMap) + ")", false, 0, lastMap});
    CommandLine::Declare({"level", K::Int, "L", "Level: level of the map (1-based)", false, 1, 1000});
    CommandLine::Declare({"difficulty", K::Int, "D", "saved difficulty before the battle: 0 Easy, 1 Normal, 2 Hard, 3 Insane",
                          false, 0, static_cast<int>(Config::DiffucultyMultiplayers.size()) - 1});
    CommandLine::Declare({"vignette", K::String, "on|off", "battle: the screen-edge vignette all the time (power-up look) or never, for measuring frames"});
    CommandLine::Declare({"online", K::Switch, "", "Level: an online duel against a copy of a random hero; with --autoplay from the splash, the bot plays duels once the online button is unlocked"});
}

// The battle flags start a battle the way the menu's play button does: the same hand-over
// (hero, map, level, level count, online flag, owned weapons) and the same saved choices.
bool ReadLevelFlags(std::string& error) {
    const int map = CommandLine::GetInt("map", 0);
    const int level = CommandLine::GetInt("level", 1);
    const int count = Config::MapLevelsOfEachMap[static_cast<size_t>(map)];
    if (level > count) {
        error = "--level " + std::to_string(level) + ": map " + std::to_string(map) + " has " + std::to_string(count) + " levels";
        return false;
    }
    if (CommandLine::Has("vignette")) {
        const std::string v = CommandLine::GetString("vignette");
        if (v != "on" && v != "off") {
            error = "--vignette " + v + ": on or off";
            return false;
        }
        VignetteOverlay::forced = v == "on" ? VignetteOverlay::Forced::On : VignetteOverlay::Forced::Off;
    }
    if (CommandLine::Has("difficulty")) DataFunctions::SaveData(DataFunctions::KeyDifficulty(), CommandLine::GetInt("difficulty"));
    // A battle opened from the splash or the menu gets its hand-over from the menu instead.
    if (CommandLine::GetString("scene", kFirstScene) != "Level") return true;
    BattleHandOver h;
    h.heroIndex = CommandLine::GetInt("hero", 0);
    h.heroId = h.heroIndex;  // hero ids are their list positions
    h.online = CommandLine::Has("online");
    h.mapName = MapNameOf(map);
    h.mapId = map;
    h.mapCount = static_cast<int>(Config::MapLevelsOfEachMap.size());
    h.levelCount = count;
    h.level = level;
    for (size_t id = 0; id < Config::WeaponNames.size(); ++id)
        if (id == 0 || DataFunctions::GetIntData(DataFunctions::KeyWeaponUnlocked(static_cast<int>(id))) != 0)
            h.ownedWeapons.emplace_back(Config::WeaponNames[id]);
    HandOverToBattle(h);
    // The duel's battlefield is the one the flags name (the menu would draw one).
    if (h.online) {
        GlobalVariables::_mapId = map;
        GlobalVariables::_level = level;
        GlobalVariables::maxMapLevel = count;
        GlobalVariables::maxMapId = h.mapCount - 1;
    }
    if (GlobalVariables::isOnlineMode) {
        // The matching screen's pick: any playable hero (the list ends with the coming-soon entry).
        auto heroes = engine::Resources::Load<HeroList>("Heroes/HeroList");
        const int playable = heroes ? static_cast<int>(heroes->heroes.size()) - 1 : 0;
        if (playable > 0) {
            const int pick = engine::Random::Range(0, playable);
            const std::string& path = heroes->heroes[static_cast<size_t>(pick)];
            GlobalVariables::_enemyIdToPlayerId_OnlineMode = pick;
            GlobalVariables::matchingEnmeyInfo_Name = path.substr(path.rfind('/') + 1);
        }
    }
    return true;
}

// The battle's sound players: every effect and music cue of the sound set, by cue name.
void FillSoundPlayers(engine::Scene& scene) {
    for (const auto& object : scene.objects()) {
        if (auto* noise = object->GetComponent<MakeNoise>(); noise && noise->AudioList.empty()) AddEveryEffectCue(*noise);
        if (auto* music = object->GetComponent<GiveMeTheMusic>(); music && music->AudioList.empty()) AddEveryMusicCue(*music);
    }
}

engine::Routine QuitOnceResultsShow(int code) {
    for (int i = 0; i < 80; ++i) {  // at most 8 s of real time
        Settlement* results = Settlement::instance.get();
        if (results && results->returnMainBtn && results->returnMainBtn->gameObject().activeInHierarchy()) {
            co_await engine::WaitRealtime(1.0f);
            break;
        }
        co_await engine::WaitRealtime(0.1f);
    }
    engine::Application::Quit(code);
}

}  // namespace

void StoreDefaultVolumesOnFirstStart() {
    // The menu does this each time it opens; a battle started straight from the command line
    // must not be silent on a first start either.
    if (DataFunctions::GetIntData(DataFunctions::KeyDefaultVolumesStored()) == 1) return;
    DataFunctions::SaveDataFloat(DataFunctions::KeyMusicVolume(), 0.7f);
    DataFunctions::SaveDataFloat(DataFunctions::KeySoundVolume(), 1.0f);
    DataFunctions::SaveData(DataFunctions::KeyDefaultVolumesStored(), 1);
}

void RegisterSkinTextures() {
    // Skin variants tint a kind's colours without changing its silhouette: near-white noise, each
    // leaning a different way, multiplied over the template's flat colours.
    using engine::Color;
    namespace T = engine::ProceduralTextures;
    T::Noise("Skins/Warm", Color(1.0f, 0.90f, 0.80f), Color(0.93f, 0.82f, 0.72f), 64, 6, 11);
    T::Noise("Skins/Cool", Color(0.82f, 0.90f, 1.0f), Color(0.74f, 0.82f, 0.93f), 64, 6, 12);
    T::Noise("Skins/Pale", Color(1.0f, 1.0f, 1.0f), Color(0.92f, 0.92f, 0.94f), 64, 6, 13);
    T::Noise("Skins/Dusk", Color(0.80f, 0.74f, 0.86f), Color(0.70f, 0.64f, 0.76f), 64, 6, 14);
}

engine::GameHooks MakeGameHooks() {
    engine::GameHooks hooks;
    hooks.firstScene = kFirstScene;
    hooks.declareFlags = [] {
        using K = engine::CommandLine::Kind;
        engine::CommandLine::Declare({"autoplay", K::Switch, "", "a bot plays the hero (through the same keys and stick) and the menus"});
        engine::CommandLine::Declare({"battles", K::Int, "N", "with --autoplay from the splash or the menu: battles to play before the run ends in the menu (default 1)",
                                      false, 1, 1000});
        DeclareArenaFlags();
        DeclareLevelFlags();
    };
    hooks.start = [] {
        static ArenaSpec arena;
        std::string error;
        if (!ReadArenaSpec(arena, error) || !ReadLevelFlags(error)) {
            std::fprintf(stderr, "rumble: %s\n", error.c_str());
            return false;
        }
        StoreNotice::Install();
        StoreDefaultVolumesOnFirstStart();
        RegisterSoundSet();
        PrepareSoundsFor(engine::CommandLine::GetString("scene", kFirstScene));
        RegisterSkinTextures();
        RegisterPortraitStudio();
        // The interface sprites are drawn when the first window that shows them is built
        // (UiSpriteArt), so the splash shows without waiting for them.
        // The touch controls show only while a battle is in play (the HUD's touch plane); the
        // training room has them throughout.
        engine::TouchControls::Instance().SetShown(false);
        AdManager::Ensure();  // once per process, before the first scene; it survives every switch
        RegisterDuelArt();
        InstallLifecycleHooks();
        engine::SceneManager::RegisterScene("Arena", [](engine::Scene& scene) {
            BuildArena(scene, arena);
            engine::TouchControls::Instance().SetShown(true);
        });
        engine::SceneManager::RegisterScene("Level", FillSoundPlayers, true);
        WatchForMenuReady();
        if (engine::CommandLine::Has("autoplay")) {
            Autopilot::Ensure();
            if (engine::CommandLine::GetString("scene", kFirstScene) == "Level") {
                // A bot's battle ends the run once its result is out; a level that never started is a failure.
                GamePlayManager::onBattleEnd = [](bool) {
                    auto* gm = engine::GameObject::FindObjectOfType<GamePlayManager>();
                    const int code = gm && gm->_levelDesignScript && gm->_playerControl ? 0 : 1;
                    // Stay until the results window shows its buttons (a screenshot can catch it), then end.
                    Autopilot* bot = Autopilot::Ensure();
                    bot->StartCoroutine(QuitOnceResultsShow(code));
                };
            } else {
                // From the splash or the menu the bot goes through the menus, battle after battle.
                MenuAutopilot::Ensure(engine::CommandLine::GetInt("battles", 1), engine::CommandLine::Has("online"));
            }
        }
        return true;
    };
    return hooks;
}

}  // namespace game
