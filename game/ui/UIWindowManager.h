#pragma once
// The process-wide window cache: builds each kind's window once, wrapped in its panel, and
// rebuilds it when a scene change destroyed it.
#include <map>

#include "engine/scene/Object.h"
#include "game/ui/UIType.h"

namespace game {

class UIBaseWindow;

class UIWindowManager {
public:
    static UIWindowManager& GetInstance();
    /// The window of `kind`, built when missing or destroyed; null when its templates are missing.
    UIBaseWindow* GetWindow(UIType kind);

    std::map<UIType, engine::Ref<UIBaseWindow>> allWindowDic;

private:
    UIBaseWindow* Build(UIType kind);
};

}  // namespace game
