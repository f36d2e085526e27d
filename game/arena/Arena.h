#pragma once
// The training room: flat ground, the hero at z = 0 facing +z, and whatever enemies, weapons and
// props the command line asks for, for trying fights out and for tests.
#include <string>
#include <vector>

#include "engine/scene/Reflection.h"
#include "engine/scene/Resources.h"

namespace engine {
class Scene;
}

namespace game {

/// The heroes a player can pick, in hero-id order (resource "Heroes/HeroList").
struct HeroList {
    std::vector<std::string> heroes;
    std::string resourcePath;
    static void Reflect(engine::FieldList<HeroList>& f) { f.Add("heroes", &HeroList::heroes); }
};

struct ArenaSpec {
    struct Placed {
        std::string what;  ///< resource path, or the weapon's name in Config::WeaponNames
        float z = 0.0f;
    };
    std::vector<Placed> enemies, weapons, props;
    bool ai = true;
    bool hud = false;  ///< the battle HUD over the sparring (--arena-hud)
    int hero = 0;
};

/// Reads --arena-enemy/--arena-weapon/--arena-prop/--arena-ai/--hero. On a bad value returns
/// false with a message naming the flag and what is wrong.
/// Checks the hero list and a hero index for --hero: the list must not be empty and the index must
/// name a playable hero (not the coming-soon placeholder, not past the list).
bool CheckHeroChoice(int hero, std::string& error);
bool ReadArenaSpec(ArenaSpec& spec, std::string& error);
/// Declares the Arena's flags on the command line.
void DeclareArenaFlags();
/// Builds the Arena into `scene` and traces the "battle" event.
void BuildArena(engine::Scene& scene, const ArenaSpec& spec);

}  // namespace game
