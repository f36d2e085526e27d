/*
 * Dresses the loading screen for the coming scene and paints its dark gradient in code. Awake
 * makes sure the gradient is in the image library under its name, and Show, which
 * LoadingPlane::LoadScene calls before its first wait, fills in whichever of the frame, picture,
 * heading and tip are set. Show reads the map, level and mode from GlobalVariables, so those have
 * to describe the coming battle before the load begins.
 */
#include "game/menus/LoadingScreenArt.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "engine/render/Image.h"
#include "engine/render/ImageProviders.h"
#include "engine/scene/Resources.h"
#include "game/ads/AdManager.h"
#include "game/core/GlobalVariables.h"
#include "game/menus/BattleHandOver.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(LoadingScreenArt);

namespace {

constexpr const char* kShade = "Loading/Shade";

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char can hold.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

void LoadingScreenArt::Reflect(engine::FieldList<LoadingScreenArt>& f) {
    f.Add("mapPicture", &LoadingScreenArt::mapPicture).Add("headingTxt", &LoadingScreenArt::headingTxt);
    f.Add("tipTxt", &LoadingScreenArt::tipTxt).Add("bannerFrame", &LoadingScreenArt::bannerFrame);
}

void LoadingScreenArt::Awake() { EnsureShade(); }

const char* const* LoadingScreenArt::Tips(int& count) {
    static const char* const tips[] = {
        "TIP: Hold GUARD as a blow comes in - a blocked hit barely hurts.",
        "TIP: Punch, punch, kick: the last blow of a combo knocks them down.",
        "TIP: Kick while holding away to hit the thug behind you.",
        "TIP: Walk into a dazed enemy and GRAB for a combo they cannot escape.",
        "TIP: Barrels and crates can be lifted and thrown into a crowd.",
        "TIP: A full power bar doubles your damage - save it for the boss.",
        "TIP: Jump and strike to hit an enemy lying on the ground.",
        "TIP: Bananas heal. Grab one when your health turns red.",
    };
    count = static_cast<int>(sizeof tips / sizeof tips[0]);
    return tips;
}

void LoadingScreenArt::Show(const std::string& sceneName) {
    const int mapId = GlobalVariables::_mapId;
    // The frame dresses a banner; with none loaded (offline, no fill, or the ads still starting
    // on a quick first load) no banner shows, and an empty frame would look broken.
    if (bannerFrame) bannerFrame->SetActive(AdManager::HasLoadedBanner());
    if (mapPicture) {
        const std::string picture = "MapPicture/" + std::to_string(mapId);
        engine::ImageProviders::Request(picture);
        mapPicture->SetSprite(picture);
    }
    if (headingTxt) {
        std::string heading;
        // Any scene name other than "Level" gives the menu heading. In a battle heading a level
        // below 1 reads as LEVEL 1.
        if (sceneName != "Level") heading = "MAIN MENU";
        else if (GlobalVariables::isOnlineMode) heading = "ONLINE DUEL";
        else heading = Upper(MapNameOf(mapId)) + "  -  LEVEL " + std::to_string(std::max(GlobalVariables::_level, 1));
        headingTxt->SetText(heading);
    }
    if (tipTxt) {
        // Each load shows the next tip: no random draw, so the battle's random sequence stays the same.
        static int shown = 0;
        int count = 0;
        const char* const* tips = Tips(count);
        // The counter is shared by all instances and never reset: the first load shows tip 0, and
        // the ninth gives 8 % 8 = 0 and starts over.
        tipTxt->SetText(tips[shown++ % count]);
    }
}

// An entry with zero width counts as absent and is painted, while a finished one is left alone, so
// repeated calls cost only the lookup.
void LoadingScreenArt::EnsureShade() {
    if (auto img = engine::ImageLibrary::Find(kShade); img && img->width > 0) return;
    // Clear at the top, where the street shows, deepening to near-black under the bar and texts.
    const int w = 4, h = 256;
    auto img = engine::ImageLibrary::Get(kShade);
    img->width = w;
    img->height = h;
    img->rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    img->filterLinear = true;
    for (int y = 0; y < h; ++y) {
        // Runs from 0 on row 0 to exactly 1 on row 255.
        const float t = static_cast<float>(y) / static_cast<float>(h - 1);
        // Strongest on row 0 at 0.55, fading to nothing at t = 0.28.
        const float top = std::clamp((0.28f - t) / 0.28f, 0.0f, 1.0f) * 0.55f;  // behind the banner
        const float bottom = std::clamp((t - 0.35f) / 0.65f, 0.0f, 1.0f);
        // The lower part eases in smoothly from 0.2 at t = 0.35 through 0.56 at t = 0.675 to 0.92
        // on the last row. Taking the larger of the two keeps at least 0.2 everywhere.
        const float a = std::max(top, 0.2f + 0.72f * bottom * bottom * (3.0f - 2.0f * bottom));
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &img->rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = 6, p[1] = 7, p[2] = 14;
            // Adding 0.5 rounds to the nearest byte, so 0.92 becomes 235.
            p[3] = static_cast<uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    }
    ++img->version;
}

}  // namespace game
