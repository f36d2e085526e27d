#pragma once
// App-level constants: the layout's reference aspect and the outward links.
#include <string_view>

namespace game {

struct GameConfig {
    /// Reference aspect ratio of the interface layout.
    static constexpr float standard_aspect = 16.0f / 9.0f;
    static constexpr bool isDebuged = false;
    static constexpr bool isShowFps = false;
    static constexpr int targetFrameRate = 60;
    static constexpr int watchVideoRewardNum = 1000;
    static constexpr int totalMapNum = 4;
    static constexpr int totalMapNum_Team = 4;
    static constexpr int totalMapNum_Defuse = 4;
    static constexpr int totalMapNum_Zombie = 4;
    static constexpr int eachMapLevelCount = 60;
    static constexpr int interAdsToVideoAdsPer = 3;
    static constexpr bool isShowCornerMark = false;
    static constexpr float realScreenWidth = 1334.0f;
    static constexpr int targetMinStarNum = 4;
    static constexpr int gameAddCoinNum = 15;

    // Store pages and support address. The iOS links are the store's app link followed by the app id.
    static constexpr std::string_view s_iOSId = "6480000000";
    static constexpr std::string_view MoreGameAndroidUrl =
        "https://play.google.com/store/apps/dev?id=BackstreetRumbleStudio";
    static constexpr std::string_view MoreGameIOSUrl = "https://apps.apple.com/app/id6480000000";
    static constexpr std::string_view RateGameAndroidUrl =
        "https://play.google.com/store/apps/details?id=com.backstreetrumble.game";
    static constexpr std::string_view RateGameIosUrl = "https://apps.apple.com/app/id6480000000";
    static constexpr std::string_view emailUrl = "mailto:support@backstreetrumble.example";
};

}  // namespace game
