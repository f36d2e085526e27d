/*
 * Splits a scene load in two: the first call starts it with activation held, the second releases
 * the operation the first returned. A null operation means no load began.
 */
#include "game/menus/SceneLoads.h"

#include "engine/core/Trace.h"

namespace game {

std::shared_ptr<engine::AsyncOperation> StartBackgroundLoad(std::string_view sceneName) {
    if (!engine::SceneManager::IsKnownScene(sceneName)) return nullptr;  // logged by the scene manager's lookup
    engine::Trace::Emit("load", engine::Json{{"scene", sceneName}, {"op", "start"}});
    auto op = engine::SceneManager::LoadSceneAsync(sceneName);
    // Without this the scene could switch as soon as loading finished.
    if (op) op->allowSceneActivation = false;
    return op;
}

void ActivateBackgroundLoad(const std::shared_ptr<engine::AsyncOperation>& op, std::string_view sceneName) {
    if (!op) return;
    engine::Trace::Emit("load", engine::Json{{"scene", sceneName}, {"op", "activate"}});
    op->allowSceneActivation = true;
}

}  // namespace game
