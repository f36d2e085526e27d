#pragma once
// Internal to the local ads SDK: the test ads' interface objects, on a canvas above every other
// one in the persistent scene (so scene switches keep them).
#include <functional>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/services/AdsSdk.h"
#include "engine/services/LocalAdsSdk.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine::local_ads {

/// Sorting order of the ads' canvas: above the game's windows, faders and loading screens.
constexpr int kSortingOrder = 32000;

struct FullScreenView {
    Ref<GameObject> panel;
    Ref<ui::Text> title, subtitle, countdown;
    Ref<ui::Image> progress;
    Ref<ui::Button> close;
};

/// The canvas every test ad draws on (made on first use, again after a reset).
GameObject* Root();

/// A banner of `size` canvas units at `position`, inactive until shown; clicking it runs `onClick`.
GameObject* MakeBanner(const std::string& adUnitId, AdSize size, AdPosition position, std::function<void()> onClick);

/// Opens the full-screen panel for `kind`; its close button runs `onClose`, its body `onClick`.
FullScreenView OpenFullScreen(LocalAdsScreen::Kind kind, const std::string& adUnitId, std::function<void()> onClose,
                              std::function<void()> onClick);
/// Rewarded: the countdown text and bar for `secondsLeft` of `total`.
void ShowCountdown(FullScreenView& view, float secondsLeft, float total, bool earned);
void CloseFullScreen(FullScreenView& view);

}  // namespace engine::local_ads
