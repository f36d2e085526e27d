#pragma once
// Layout checks shared by the window tests: rectangles in screen pixels that must not overlap and
// must stay inside their panel.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/RectTransform.h"

namespace layout_checks {

/// True when the two rectangles share more than half a pixel each way.
inline bool Overlap(const engine::ui::Rect& a, const engine::ui::Rect& b) {
    return a.x < b.xMax() - 0.5f && b.x < a.xMax() - 0.5f && a.y < b.yMax() - 0.5f && b.y < a.yMax() - 0.5f;
}

/// Every part lies inside the panel, and no two parts overlap.
inline void ExpectInsideAndApart(const engine::ui::Rect& panel, const std::vector<engine::ui::Rect>& parts) {
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_TRUE(parts[i].x >= panel.x && parts[i].xMax() <= panel.xMax() && parts[i].y >= panel.y &&
                    parts[i].yMax() <= panel.yMax())
            << i;
        for (size_t j = i + 1; j < parts.size(); ++j) EXPECT_FALSE(Overlap(parts[i], parts[j])) << i << " and " << j;
    }
}

}  // namespace layout_checks
