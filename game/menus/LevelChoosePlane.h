#pragma once
// The level strip of the map choice window: a tile per level of the open map in two
// staggered rows, inside its own horizontal scroller. Tiles are made from a template on first
// need and reused.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/menus/MapItemData.h"

namespace game {

class LevelChooseItem;

class LevelChoosePlane : public engine::Component {
    RUMBLE_COMPONENT(LevelChoosePlane)
public:
    engine::Asset<engine::Prefab> levelChooseItemPrefab;
    engine::Ref<engine::ui::RectTransform> levelChooseItemParent;
    engine::Ref<engine::ui::ScrollRect> levelChoosePlaneScrollRect;
    float lineOneYPosition = 0.0f;
    float lineOneXStartPosition = 0.0f;
    float lineTwoYPosition = 0.0f;
    float lineTwoXStartPositon = 0.0f;
    float lineSpaceAndXWidth = 0.0f;
    std::vector<engine::Ref<LevelChooseItem>> createdLevelChooseItemList;

    static void Reflect(engine::FieldList<LevelChoosePlane>& f);

    /// Shows one tile per level of `mapItemData` (nothing when it is null) and scrolls to
    /// `currentChoosedLevel` on maps longer than six levels.
    void ShowLevelChoosePlane(MapItemData* mapItemData, int currentChoosedLevel);

    /// Width of the tiles' parent for a map of `levelCount` levels.
    static float ParentWidthFor(int levelCount);
    /// Scroll position of the strip for a map of `levelCount` levels opened at `level`.
    static float ScrollPositionFor(int levelCount, int level);
};

}  // namespace game
