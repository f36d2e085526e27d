#pragma once
// Where a window kind's template lives: "UIInterface/" followed by the kind's name.
#include <map>
#include <string>

#include "game/ui/UIType.h"

namespace game {

struct UIResourceDefines {
    static inline const std::string UIRelativePath = "UIInterface/";
    static const std::map<UIType, std::string>& windowPrefabPathDic();
    /// "UIInterface/<name>"; a kind without an entry (UnKnown) is a lookup error: logged, "" returned.
    static std::string GetUIPrefabPath(UIType kind);
};

}  // namespace game
