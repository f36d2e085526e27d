#pragma once
// Background scene loads of the scene flow (splash, loading screen), with their "load" trace
// events: "start" when the load begins and "activate" when the loaded scene is let in.
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/Scene.h"

namespace game {

/// Starts loading `sceneName` in the background with its activation held back.
std::shared_ptr<engine::AsyncOperation> StartBackgroundLoad(std::string_view sceneName);
/// Lets a held background load replace the current scene (at the end of this frame).
void ActivateBackgroundLoad(const std::shared_ptr<engine::AsyncOperation>& op, std::string_view sceneName);

}  // namespace game
