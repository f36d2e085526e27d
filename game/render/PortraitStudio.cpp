/*
 * Turns a picture name into a rendered image in two steps. Resolve finds the template or street
 * behind the name and remembers the answer; Make then builds a StudioSet from that subject, places
 * a camera and renders under the same name. RegisterPortraitStudio hands both steps to the image
 * providers, with Knows as the question and Make as the work, so the two share one cache of
 * resolved names. That cache is emptied on registering and unregistering.
 */
#include "game/render/PortraitStudio.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageProviders.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Resources.h"
#include "game/arena/Arena.h"
#include "game/fighters/CharacterControl.h"
#include "game/fighters/PlayerControl.h"
#include "game/fighters/RandomMaterials.h"
#include "game/render/StudioSet.h"

namespace game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Prefab;
using Subject = PortraitStudio::Subject;

// Both prefixes are used twice, to register the providers and to sort names in ResolveUncached, so
// the two uses must agree.
constexpr const char* kPortraitPrefix = "Portrait/";
constexpr const char* kMapPrefix = "MapPicture/";

// Holds failures as well as finds: an empty optional means the name was looked up and nothing asks
// for it, so the resources are not searched again for it. The reference is to one function-local
// map shared by Resolve and the two registration functions.
std::map<std::string, std::optional<Subject>, std::less<>>& ResolvedNames() {
    static std::map<std::string, std::optional<Subject>, std::less<>> cache;
    return cache;
}

// The template of type T on a prefab node, or null.
template <class T>
const T* TemplateOf(const Prefab::Node& node) {
    // Types are compared by the address of their type record, so only exactly T matches, not a
    // type derived from it. That match is what makes the cast valid. The pointer is into the
    // prefab's own data, so the caller must keep the prefab while using it.
    for (const auto& ct : node.components)
        if (ct.type == &T::StaticType()) return static_cast<const T*>(ct.values.get());
    return nullptr;
}

// Searches depth first, the node itself before its children, and returns the first match; null
// when the subtree has none.
template <class T>
const T* TemplateBelow(const Prefab::Node& node) {
    if (const T* t = TemplateOf<T>(node)) return t;
    for (const auto& child : node.children)
        if (const T* t = TemplateBelow<T>(child)) return t;
    return nullptr;
}

// Finds the hero by loading the templates in list order and comparing the portrait name on each
// root's PlayerControl. A path that does not load, or a root without that component, is passed
// over, and the first match wins.
std::optional<Subject> ResolveHero(const std::string& name) {
    auto list = engine::Resources::Load<HeroList>("Heroes/HeroList");
    if (!list) return std::nullopt;
    for (const std::string& path : list->heroes) {
        auto prefab = engine::Resources::Load<Prefab>(path);
        const PlayerControl* player = prefab ? TemplateOf<PlayerControl>(prefab->root) : nullptr;
        if (player && player->_portrait == name) return Subject{Subject::Kind::Hero, path, "", -1, false};
    }
    return std::nullopt;
}

// "Portrait/Punk2": kind Punk, the head sprite its skin variants name; "Portrait/Boxer": a kind
// without variants.
std::optional<Subject> ResolveEnemy(const std::string& name) {
    // The caller has already checked the prefix, so the cut is within the string. "Portrait/Punk2"
    // becomes "Punk2", counts as numbered, and ends as the kind "Punk".
    std::string kind = name.substr(std::char_traits<char>::length(kPortraitPrefix));
    // Noted before the loop below strips the digits, because the check for kinds without skins
    // still needs it.
    const bool numbered = !kind.empty() && std::isdigit(static_cast<unsigned char>(kind.back()));
    while (!kind.empty() && std::isdigit(static_cast<unsigned char>(kind.back()))) kind.pop_back();
    // A name of digits alone leaves no kind, and a further slash would reach below the enemies'
    // own folder.
    if (kind.empty() || kind.find('/') != std::string::npos) return std::nullopt;
    const std::string path = "Enemies/" + kind;
    if (!engine::Resources::Exists(path)) return std::nullopt;
    auto prefab = engine::Resources::Load<Prefab>(path);
    if (!prefab) return std::nullopt;
    const RandomMaterials* skins = TemplateBelow<RandomMaterials>(prefab->root);
    if (skins) {
        const auto& heads = skins->headSprites;
        // The whole name is matched, prefix included, and the position in the list is the variant,
        // not the number in the name. With heads "Portrait/Punk1" and "Portrait/Punk2", the name
        // "Portrait/Punk2" gives i = 1 and so _materials[1].
        const auto it = std::find(heads.begin(), heads.end(), name);
        if (it == heads.end()) return std::nullopt;
        const size_t i = static_cast<size_t>(it - heads.begin());
        // The two lists may differ in length; a head without a material at its index still gets a
        // portrait, in the template's own textures.
        return Subject{Subject::Kind::Enemy, path, i < skins->_materials.size() ? skins->_materials[i] : "", -1, false};
    }
    // Without skins only the bare kind is a valid name. "Portrait/Boxer2" is refused here instead
    // of becoming a second name for the "Portrait/Boxer" picture.
    if (numbered) return std::nullopt;
    return Subject{Subject::Kind::Enemy, path, "", -1, false};
}

// The map records name their two pictures; the street of map id m is "Streets/Map<m+1>".
std::optional<Subject> ResolveMap(const std::string& name) {
    engine::Json maps;
    try {
        // An unreadable list is logged and treated as no match. Resolve caches that result, so the
        // same name does not log it again until the cache is cleared.
        maps = engine::Resources::ReadJson("Maps/MapList");
    } catch (const engine::ResourceError& e) {
        engine::Log::Error(e.what());
        return std::nullopt;
    }
    if (!maps.contains("maps") || !maps["maps"].is_array()) return std::nullopt;
    // Read through the shared number check: a map id past int must not wrap into another map.
    auto text = [](const engine::Json& r, const char* key) {
        // A missing or non-string field reads as empty text, which cannot equal a name that starts
        // with the map prefix.
        return r.contains(key) && r[key].is_string() ? r[key].get<std::string>() : std::string();
    };
    for (const auto& record : maps["maps"]) {
        long long id = 0;
        std::string why;
        // A malformed record, or an id outside 0 to 999, is skipped without ending the search, so
        // one bad entry does not hide the maps after it.
        if (!record.is_object() || !record.contains("mapId") || !engine::JsonWholeNumber(record["mapId"], 0, 999, id, why)) continue;
        const bool main = text(record, "mapSprite_MainInterface") == name;
        const bool card = text(record, "mapSprite_MapchoosePlane") == name;
        if (!main && !card) continue;
        const std::string street = "Streets/Map" + std::to_string(id + 1);
        // The first record naming the picture decides: if its street is absent, later records are
        // not tried.
        if (!engine::Resources::Exists(street)) return std::nullopt;
        // Should a record give both pictures the same name, main is true and the wider view is
        // made.
        return Subject{Subject::Kind::Map, street, "", static_cast<int>(id), main};
    }
    return std::nullopt;
}

// rfind with position 0 can only match at the start, so these are prefix tests. Heroes are asked
// before enemies, so a hero's portrait name wins over an enemy kind spelled the same.
std::optional<Subject> ResolveUncached(const std::string& name) {
    if (name.rfind(kMapPrefix, 0) == 0) return ResolveMap(name);
    if (name.rfind(kPortraitPrefix, 0) != 0) return std::nullopt;
    if (auto hero = ResolveHero(name)) return hero;
    return ResolveEnemy(name);
}

// ---- fighters

struct HeadFrame {
    // These defaults stand when there is neither a "Head" object nor a mesh reaching above the
    // origin.
    glm::vec3 centre{0.0f, 1.6f, 0.0f};  // relative to the set's origin
    float height = 0.33f;
};

// Measures the head from world positions, so the fighter must already be posed and mirrored when
// this is called; a later change would leave the camera aimed at the old place.
HeadFrame FindHead(GameObject& fighter) {
    HeadFrame h;
    const glm::vec3 origin = studio::StudioSet::kOrigin;
    if (GameObject* head = fighter.FindDeepChild("Head")) {
        h.centre = head->transform().position() - origin;
        if (auto* mr = head->GetComponent<engine::MeshRenderer>()) {
            // Uses the middle of the head mesh instead of the bone's own position, since the mesh
            // may sit off the bone.
            h.centre = head->transform().TransformPoint(mr->offset) - origin;
            // The lower bound keeps the camera off its target: its distance is proportional to
            // this height.
            h.height = std::max(0.1f, mr->size.y * head->transform().lossyScale().y);
        }
        return h;
    }
    // No head bone: the top of the model stands in for it.
    float top = 0.0f;
    for (auto* mr : fighter.GetComponentsInChildren<engine::MeshRenderer>(true))
        top = std::max(top, mr->transform().position().y - origin.y + 0.5f * mr->size.y);
    // Puts the default head height just under the top: a model 1.8 high gets its centre at 1.8 -
    // 0.165 = 1.635.
    if (top > 0.0f) h.centre.y = top - 0.5f * h.height;
    return h;
}

// Builds, poses and frames one fighter. The order matters: the pose and the mirroring move the
// head, FindHead measures it, and the camera and light are placed from that measure. The set goes
// away when the function returns.
bool MakeFighterPortrait(const Subject& subject, const std::string& name) {
    auto prefab = engine::Resources::Load<Prefab>(subject.prefab);
    if (!prefab) return false;
    studio::StudioSet set;
    GameObject* fighter = set.AddCopy(*prefab, glm::vec3(0.0f), false);
    if (!subject.skinTexture.empty())
        for (auto* mr : fighter->GetComponentsInChildren<engine::MeshRenderer>(true)) mr->texture = subject.skinTexture;

    // The idle pose: the template's own idle clip at its start, as the animator's first step shows it.
    const CharacterControl* fighterTemplate = TemplateOf<CharacterControl>(prefab->root);
    const engine::AnimationClip* idle = fighterTemplate ? fighterTemplate->_idle._animation.get() : nullptr;
    // Falls back to the shared idle clip when the template names none; with neither, the fighter
    // keeps the pose it was built in.
    if (!idle) idle = engine::Resources::Load<engine::AnimationClip>("Animations/Fighter/Clips/Idle").get();
    GameObject* model = fighter->FindDeepChild("Model");
    if (idle) studio::PoseFromClip(model ? *model : *fighter, *idle, 0.0f);

    // Head and shoulders from a quarter turn on the side the idle stance opens to, and a little
    // from above, so the guard's fists sit below the chin. Heroes look into the picture from the
    // left (the HUD's hero panel is on the left), enemies are their mirror image and look in
    // from the right.
    const bool hero = subject.kind == Subject::Kind::Hero;
    // Mirroring flips x only, so the head's height stays positive. The signs of the camera's turn
    // and of the key light's sideways shift below flip with it; all three must change together or
    // the two sides stop being mirror images.
    if (!hero) fighter->transform().SetLocalScale(fighter->transform().localScale() * glm::vec3(-1.0f, 1.0f, 1.0f));
    const HeadFrame head = FindHead(*fighter);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const glm::vec3 facing = fighter->transform().forward();
    const float fov = 30.0f;
    const float halfHeight = 1.2f * head.height;
    // Distance at which halfHeight fills half the field of view. For a head 0.33 high, halfHeight
    // is 0.396 and the distance 0.396 / tan(15°), about 1.48. The picture is square, so it spans
    // 2.4 head heights both ways at the target.
    const float distance = halfHeight / std::tan(glm::radians(fov * 0.5f));
    // Aiming 0.3 of a head below the centre leaves roughly 0.9 head heights above it and 1.5
    // below, which brings the shoulders in.
    const glm::vec3 target = head.centre - up * (0.3f * head.height);
    const float turn = glm::radians(hero ? 28.0f : -28.0f);
    // The 0 in the fourth component makes this a direction, so it is turned but never shifted.
    const glm::vec3 side = glm::vec3(glm::rotate(glm::mat4(1.0f), turn, up) * glm::vec4(facing, 0.0f));
    // With side level and of length 1, adding 0.32 up raises the camera by about 18 degrees.
    const glm::vec3 toCamera = glm::normalize(side + up * 0.32f);
    engine::Camera* cam = set.AddCamera(target + toCamera * distance, target, fov);
    cam->backgroundGradient = true;
    cam->backgroundTop = hero ? PortraitStudio::HeroBackdropTop() : PortraitStudio::EnemyBackdropTop();
    cam->backgroundBottom = hero ? PortraitStudio::HeroBackdropBottom() : PortraitStudio::EnemyBackdropBottom();
    cam->farClipPlane = 20.0f;

    // A soft key light from above the camera's side, a cool rim behind.
    const glm::vec3 keyFrom = target + glm::normalize(side + glm::cross(up, side) * (hero ? 0.6f : -0.6f) + up * 1.1f) * 3.0f;
    set.AddLight(keyFrom, target, Color(1.0f, 0.96f, 0.9f, 1.0f), 0.85f);
    // These settings count only during Render, which puts them ahead of those of the other loaded
    // scenes.
    engine::RenderSettings* look = set.AddSettings();
    look->ambientSky = Color(0.56f, 0.58f, 0.66f, 1.0f);
    look->ambientGround = Color(0.30f, 0.27f, 0.26f, 1.0f);
    look->fog = false;
    look->rimColor = Color(0.85f, 0.92f, 1.0f, 1.0f);
    look->rimStrength = 0.55f;
    look->rimPower = 2.5f;
    look->shadowStrength = 0.0f;
    return set.Render(*cam, PortraitStudio::kPortraitSize, PortraitStudio::kPortraitSize, name);
}

// ---- streets

bool MakeMapPicture(const Subject& subject, const std::string& name) {
    auto prefab = engine::Resources::Load<Prefab>(subject.prefab);
    if (!prefab) return false;
    studio::StudioSet set;
    set.AddCopy(*prefab, glm::vec3(0.0f), true);
    // A stretch of street near where a battle starts.
    const float z = 8.0f;
    engine::Camera* cam = nullptr;
    if (subject.mainInterface) {
        // Down the street at a slant, from a little higher: the buildings run off into the distance.
        cam = set.AddCamera({9.5f, 4.2f, z - 10.0f}, {-3.0f, 1.2f, z + 6.0f}, 50.0f);
    } else {
        // The battle camera's own framing: distance 13, height 3, looking slightly down.
        cam = set.AddCamera({13.0f, 3.0f, z}, {12.0f, 2.889f, z}, 60.0f);
    }
    return set.Render(*cam, PortraitStudio::kMapWidth, PortraitStudio::kMapHeight, name);
}

// Answers without rendering anything, and leaves the result in the cache for a Make that follows.
bool Knows(const std::string& name) { return PortraitStudio::Resolve(name).has_value(); }

}  // namespace

std::optional<Subject> PortraitStudio::Resolve(const std::string& name) {
    auto& cache = ResolvedNames();
    // A remembered failure is a hit too and returns the empty optional.
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::optional<Subject> s = ResolveUncached(name);
    cache.emplace(name, s);
    return s;
}

bool PortraitStudio::Make(const std::string& name) {
    const std::optional<Subject> subject = Resolve(name);
    if (!subject) {
        engine::Log::Error("portrait studio: no hero, enemy kind or map asks for a picture named '" + name + "'");
        return false;
    }
    // Comes after the name check, so an unknown name is reported even without a real renderer, and
    // before any set is built.
    if (engine::Renderer::Get().IsNull()) return false;
    return subject->kind == Subject::Kind::Map ? MakeMapPicture(*subject, name) : MakeFighterPortrait(*subject, name);
}

Color PortraitStudio::HeroBackdropTop() { return {0.36f, 0.50f, 0.70f, 1.0f}; }
Color PortraitStudio::HeroBackdropBottom() { return {0.10f, 0.14f, 0.25f, 1.0f}; }
Color PortraitStudio::EnemyBackdropTop() { return {0.62f, 0.30f, 0.26f, 1.0f}; }
Color PortraitStudio::EnemyBackdropBottom() { return {0.20f, 0.08f, 0.10f, 1.0f}; }

void RegisterPortraitStudio() {
    // Names the layer only while it has no name, so a repeated call leaves it as it is.
    if (engine::LayerMask::LayerToName(PortraitStudio::kStudioLayer).empty())
        engine::LayerMask::SetLayerName(PortraitStudio::kStudioLayer, "PortraitStudio");
    // Answers from an earlier registration may no longer fit the resources, so names are resolved
    // afresh.
    ResolvedNames().clear();
    // One pair of functions serves both prefixes, because Resolve sorts the names and Make
    // branches on the subject's kind.
    engine::ImageProviders::Register(kPortraitPrefix, PortraitStudio::Make, Knows);
    engine::ImageProviders::Register(kMapPrefix, PortraitStudio::Make, Knows);
}

void UnregisterPortraitStudio() {
    engine::ImageProviders::Unregister(kPortraitPrefix);
    engine::ImageProviders::Unregister(kMapPrefix);
    ResolvedNames().clear();
}

}  // namespace game
