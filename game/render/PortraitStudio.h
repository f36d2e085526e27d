#pragma once
// The portrait studio: the HUD's head pictures and the menus' map pictures, rendered from the
// game's own fighter templates and streets the first time something draws them.
//
//   "Portrait/Hero<id>"   a hero of the hero list (the name its PlayerControl asks for)
//   "Portrait/<Kind><i>"  enemy kind "Enemies/<Kind>" in skin variant i (its RandomMaterials'
//                         head sprites); "Portrait/<Kind>" a kind without skin variants
//   "MapPicture/<id>"     map id's street as the player sees it (the map choice card)
//   "MapPicture/Main<id>" the same street from a wider angle (the main interface)
//
// A picture is made from a copy of the template that keeps only what is drawn (transforms,
// meshes, and a street's light), built on a studio layer no other camera draws, lit by the
// studio's own light, rendered and thrown away at once: nothing of it reaches physics, the
// director, the fighters, sounds, the random sequence or the trace.
#include <optional>
#include <string>

#include "engine/core/Color.h"

namespace game {

/// Registers the studio as the provider of "Portrait/" and "MapPicture/" pictures. Safe to call
/// again. The pictures are made on request, so start-up pays nothing for them.
void RegisterPortraitStudio();
void UnregisterPortraitStudio();

class PortraitStudio {
public:
    static constexpr int kPortraitSize = 128;
    static constexpr int kMapWidth = 512;
    static constexpr int kMapHeight = 256;
    /// The layer the studio builds on; only the studio's camera draws it.
    static constexpr int kStudioLayer = 31;

    /// What a picture name shows.
    struct Subject {
        enum class Kind { Hero, Enemy, Map };
        Kind kind = Kind::Hero;
        std::string prefab;       ///< fighter template or street prefab
        std::string skinTexture;  ///< enemies: the skin variant forced on every part ("" keeps the template's)
        int mapId = -1;
        bool mainInterface = false;  ///< the main interface's wider map picture
    };

    /// The subject of `name`, or nothing when no hero, enemy kind or map asks for that name.
    static std::optional<Subject> Resolve(const std::string& name);
    /// Renders `name` into the image library. False (logged) when the name is unknown, the
    /// template does not load or there is no GL renderer.
    static bool Make(const std::string& name);

    /// The backdrops behind faces: a soft vertical gradient, top and bottom.
    static engine::Color HeroBackdropTop();
    static engine::Color HeroBackdropBottom();
    static engine::Color EnemyBackdropTop();
    static engine::Color EnemyBackdropBottom();
};

}  // namespace game
