// The level strip of the map choice window.
#include "game/menus/LevelChoosePlane.h"

#include <algorithm>

#include "game/menus/LevelChooseItem.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(LevelChoosePlane);

// Each member is registered under a string key of its own, so renaming a member in C++ leaves its
// key as it is. The key "lineTwoXStartPositon" is spelled just like its member.
void LevelChoosePlane::Reflect(engine::FieldList<LevelChoosePlane>& f) {
    using L = LevelChoosePlane;
    f.Add("levelChooseItemPrefab", &L::levelChooseItemPrefab).Add("levelChooseItemParent", &L::levelChooseItemParent);
    f.Add("levelChoosePlaneScrollRect", &L::levelChoosePlaneScrollRect);
    f.Add("lineOneYPosition", &L::lineOneYPosition).Add("lineOneXStartPosition", &L::lineOneXStartPosition);
    f.Add("lineTwoYPosition", &L::lineTwoYPosition).Add("lineTwoXStartPositon", &L::lineTwoXStartPositon);
    f.Add("lineSpaceAndXWidth", &L::lineSpaceAndXWidth);
}

// Only 5 and 6 levels have a width of their own. Any other count, be it 0, 7 or 20, falls through
// to 2190.
float LevelChoosePlane::ParentWidthFor(int levelCount) {
    if (levelCount == 5) return 520.0f;
    if (levelCount == 6) return 620.0f;
    return 2190.0f;
}

// Each level after the first moves the strip by 0.05: level 1 gives 0, level 11 gives 0.5 and
// level 21 gives 1. Level 0 would give -0.05, which is why the caller clamps the result.
float LevelChoosePlane::ScrollPositionFor(int levelCount, int level) {
    if (levelCount == 5 || levelCount == 6) return 0.0f;
    return static_cast<float>(level - 1) * 0.05f;
}

// A null map returns before a tile is touched, so whatever was on show stays as it was.
void LevelChoosePlane::ShowLevelChoosePlane(MapItemData* mapItemData, int currentChoosedLevel) {
    if (!mapItemData) return;
    const int count = mapItemData->totalLevelNum;
    // Every pooled tile is switched off first, so going from a map of 20 levels to one of 5 leaves
    // no tiles from the sixth on.
    for (const auto& item : createdLevelChooseItemList)
        if (item) item->gameObject().SetActive(false);
    // Items destroyed with their scene are dropped rather than reused.
    std::erase_if(createdLevelChooseItemList, [](const engine::Ref<LevelChooseItem>& item) { return !item; });
    // The pool only grows up to the largest count asked for, and an unset prefab ends the loop at
    // once.
    while (static_cast<int>(createdLevelChooseItemList.size()) < count && levelChooseItemPrefab) {
        engine::Transform* parent = levelChooseItemParent ? &levelChooseItemParent->transform() : &transform();
        engine::GameObject* go = engine::Instantiate(*levelChooseItemPrefab, parent);
        go->transform().SetLocalScale(glm::vec3(1.0f));
        go->transform().SetLocalPositionAndRotation(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        go->SetActive(false);
        auto* item = go->GetComponent<LevelChooseItem>();
        // A copy without the tile component adds nothing to the list, so without this break the
        // loop would go on making copies for ever.
        if (!item) {
            engine::GameObject::Destroy(go);
            break;
        }
        createdLevelChooseItemList.emplace_back(item);
    }
    if (levelChooseItemParent) levelChooseItemParent->SetSizeWithCurrentAnchors(0, ParentWidthFor(count));
    // Creation can stop early, so the pool may hold fewer tiles than the map has levels.
    const int shown = std::min(count, static_cast<int>(createdLevelChooseItemList.size()));
    for (int k = 0; k < shown; ++k) {
        LevelChooseItem* item = createdLevelChooseItemList[static_cast<size_t>(k)].get();
        item->gameObject().SetActive(true);
        // A level without a record passes null. Otherwise this is an address inside the map's own
        // vector, good only until that vector is resized.
        LevelItemData* level = k < static_cast<int>(mapItemData->levelItemDatasList.size())
                                   ? &mapItemData->levelItemDatasList[static_cast<size_t>(k)]
                                   : nullptr;
        item->InitLevelItemData(level, mapItemData, mapItemData->maxPlayedMapNum, mapItemData->isHadSpecialScenes,
                                mapItemData->isAllSpecialScenes);
        // Even tiles go on line one and odd ones on line two, a pair to a column: tiles 4 and 5
        // share column 2, each two spacings from its line's start.
        const int column = k / 2;
        const glm::vec2 at = k % 2 == 0
                                 ? glm::vec2(lineOneXStartPosition + lineSpaceAndXWidth * column, lineOneYPosition)
                                 : glm::vec2(lineTwoXStartPositon + lineSpaceAndXWidth * column, lineTwoYPosition);
        if (auto* rect = item->GetComponent<engine::ui::RectTransform>()) rect->SetAnchoredPosition(at);
    }
    // After the width is set, so the position is measured against the new content.
    if (levelChoosePlaneScrollRect)
        levelChoosePlaneScrollRect->SetHorizontalNormalizedPosition(
            std::clamp(ScrollPositionFor(count, currentChoosedLevel), 0.0f, 1.0f));
}

}  // namespace game
