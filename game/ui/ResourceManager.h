#pragma once
// Loads window templates and the panel template; both answer null when nothing is stored.
#include <memory>

#include "engine/scene/Prefab.h"
#include "game/ui/UIType.h"

namespace game {

class ResourceManager {
public:
    static ResourceManager& GetInstance();
    std::shared_ptr<const engine::Prefab> GetWindowPrefab(UIType kind) const;
    std::shared_ptr<const engine::Prefab> GetUIWindowPanelPrefab() const;
    static inline const char* kPanelPath = "UIInterface/Common/UIWindowPanel";

private:
    static std::shared_ptr<const engine::Prefab> LoadIfStored(const std::string& path);
};

}  // namespace game
