// The map choice window: unlocking maps by stars and by diamonds, the star counts on the cards,
// the level strip (locks, stars, special-boss marks, widths, scrolling), the automatic first
// opening of map 0, choosing a level and the start button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/menus/LevelChooseItem.h"
#include "game/menus/LevelChoosePlane.h"
#include "game/menus/MapChooseItem.h"
#include "game/menus/MenuWindowFixture.h"

namespace menu_test {
namespace {

// Drives the map choice window through real button presses and compares what it shows with the
// manager's map list, the saved data and the global variables a battle starts from. A test first
// writes stars or unlock flags, then calls Build, then opens the window, because saved progress
// has to be in place before the menu reads it. Opening goes one of two ways: with the first-open
// flag unset map 0's levels open at once, and with it set the window stays on its cards. Loops and
// repeat visits reset the frame loop and build again, and they clear the saved data only where the
// next round must start as a new player.
class MapChoose : public MenuWindowTest {
protected:
    /// Map choice opened once already, so map 0's levels do not open by themselves.
    MapChoosePlane* OpenSeen() {
        // The flag has to be saved before the window opens, since the opening itself reads it and
        // decides whether map 0's levels come up.
        DataFunctions::SaveData(DataFunctions::KeyFirstOpenForFirst(), 1);
        return OpenMapChoice();
    }
    // Cards sit in the list at their map id, so the id is used directly as the index and must lie
    // within the list.
    static MapChooseItem& Card(MapChoosePlane* w, int mapId) { return *w->mapChooseItemList[static_cast<size_t>(mapId)]; }
    // Collects the tiles in use, in level order, so index 0 is level 1. The strip keeps tiles from
    // longer maps and switches them off, which is why the list's own size can't stand for the
    // number of levels. Only the tile's own switch is tested, so tiles under a hidden strip would
    // still be counted.
    static std::vector<LevelChooseItem*> ShownTiles(MapChoosePlane* w) {
        std::vector<LevelChooseItem*> out;
        for (const auto& item : w->levelChoosePlane_Script->createdLevelChooseItemList)
            if (item && item->gameObject().activeSelf()) out.push_back(item.get());
        return out;
    }
    // A null pointer counts as not shown, so an EXPECT_FALSE on this also passes for an object
    // that doesn't exist. The whole parent chain must be active, unlike in ShownTiles.
    static bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
    static bool Shown(const engine::Component* c) { return c && c->gameObject().activeInHierarchy(); }
};

TEST_F(MapChoose, StarThresholdUnlocksAMapAtOnceAndTheSavedFlagOutlivesARaisedThreshold) {
    SaveStars(0, {3, 3, 2});  // 8 stars: Neon Alley's threshold, not Old Market's
    Build();
    // Building the menu doesn't unlock anything by stars. The map must still be locked here for
    // the checks below to prove that opening the window did it.
    ASSERT_FALSE(manager->mapItemDataList[1].isUnlocked);
    MapChoosePlane* w = OpenSeen();
    EXPECT_EQ(w->totalMapLevelStarNum, 8);
    EXPECT_TRUE(manager->mapItemDataList[1].isUnlocked);
    // The key is spelled out instead of taken from KeyMapUnlocked, so a change to the stored name,
    // which would lose players' unlocked maps, fails here.
    EXPECT_EQ(DataFunctions::GetIntData("Played_Unlock_SF_MAP1"), 1);
    EXPECT_FALSE(Shown(Card(w, 1).lockTipsObj.get()));
    EXPECT_FALSE(manager->mapItemDataList[2].isUnlocked);
    // Asks for the key's absence, not for a zero: a map that stays locked must leave nothing in
    // the store.
    EXPECT_FALSE(DataFunctions::HasData("Played_Unlock_SF_MAP2"));
    EXPECT_TRUE(Shown(Card(w, 2).lockTipsObj.get()));
    EXPECT_EQ(Card(w, 2).unlockNeedStarNumTxt->text, "20");
    EXPECT_EQ(Card(w, 2).unLockPriceTxt->text, "1000");

    // A later menu visit where the map asks for more stars than the player has: it stays open.
    std::vector<MapItemData> harder = GameMaps();
    // 50 is far above the 8 stars saved, so only the flag written during the first visit can keep
    // the map open. The saved data is deliberately not cleared before this second build.
    harder[1].unlockMapNeedStarNum = 50;
    engine::FrameLoop::Reset();
    Build(harder);
    // Checked before the window opens: on this visit the flag is already applied by the build,
    // with no star count involved.
    EXPECT_TRUE(manager->mapItemDataList[1].isUnlocked);
    w = OpenSeen();
    EXPECT_FALSE(Shown(Card(w, 1).lockTipsObj.get()));
}

TEST_F(MapChoose, CardsShowStarsCollectedOverThreeTimesTheLevelCount) {
    SaveStars(0, {3, 2, 1, 1});  // level 5 not played
    SaveStars(1, {2});
    Build();
    MapChoosePlane* w = OpenSeen();
    // 3 + 2 + 1 + 1 = 7 collected, out of 3 x 5 levels = 15; the unplayed level adds to the second
    // number only. Map 1 has 24 levels, hence 72, and map 5 has 6, hence 18.
    EXPECT_EQ(Card(w, 0).starNumTxt->text, "7/15");
    EXPECT_EQ(Card(w, 1).starNumTxt->text, "2/72");
    EXPECT_EQ(Card(w, 5).starNumTxt->text, "0/18");
    EXPECT_EQ(Card(w, 5).mapNameTxt->text, "KINGPIN TOWER");
    EXPECT_EQ(Card(w, 3).currentMapImg_Sprite->sprite, "MapPicture/3");
    // The total runs over all maps: 7 from map 0 and 2 from map 1.
    EXPECT_EQ(w->totalStarNumTxt->text, "9");
}

TEST_F(MapChoose, SpecialBossMarksFollowTheMapsFlags) {
    struct Case {
        bool had, all;
        std::vector<int> special;  // levels with the mark, of 1..8
    };
    // With only the first flag, levels 4 and 8 carry the mark. The second flag marks all eight
    // whatever the first one says, which the last case pins down.
    const Case cases[] = {{false, false, {}}, {true, false, {4, 8}}, {false, true, {1, 2, 3, 4, 5, 6, 7, 8}},
                          {true, true, {1, 2, 3, 4, 5, 6, 7, 8}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "had " << c.had << ", all " << c.all);
        engine::FrameLoop::Reset();
        // Clearing the store also removes the first-open flag set by the round before; without
        // this, later rounds would open on the cards alone and show no tiles.
        engine::PlayerPrefs::DeleteAll();
        SaveStars(0, {1, 1, 1, 1, 1});  // levels 1..6 playable
        Build({MapRecord(0, "TEST STREET", 8, true, 0, 0, c.had, c.all)});
        MapChoosePlane* w = OpenMapChoice();  // the first opening opens map 0
        const auto tiles = ShownTiles(w);
        ASSERT_EQ(tiles.size(), 8u);
        for (int level = 1; level <= 8; ++level) {
            const LevelChooseItem* t = tiles[static_cast<size_t>(level - 1)];
            const bool special = std::find(c.special.begin(), c.special.end(), level) != c.special.end();
            // Five levels with stars make the sixth playable, so 7 and 8 are the locked ones.
            const bool locked = level > 6;
            EXPECT_EQ(Shown(t->specialScenesImg.get()), special) << level;
            // The locked form of the mark needs both conditions. With marks on 4 and 8 it shows on
            // 8 alone; with all levels marked it shows on 7 and 8.
            EXPECT_EQ(Shown(t->lockedSpecialScenesImg.get()), special && locked) << level;
        }
    }
}

TEST_F(MapChoose, LevelAfterTheLastStarredOneIsTheFurthestPlayableAndTheStartButtonPlaysIt) {
    for (int starred = 0; starred <= 5; ++starred) {
        SCOPED_TRACE(testing::Message() << starred << " levels with stars");
        engine::FrameLoop::Reset();
        engine::PlayerPrefs::DeleteAll();
        // Pressing start writes the chosen level and map into these globals, so they are reset to
        // keep one round's choice from satisfying the next round's checks.
        GlobalVariables::Reset();
        SaveStars(0, std::vector<int>(static_cast<size_t>(starred), 2));
        Build();
        MapChoosePlane* w = OpenMapChoice();
        const auto tiles = ShownTiles(w);
        ASSERT_EQ(tiles.size(), 5u);
        // One past the last starred level, held at the map's length: 0 starred gives level 1, 3
        // give level 4, and 5 give level 5 because there is no sixth.
        const int furthest = starred == 5 ? 5 : starred + 1;
        for (int level = 1; level <= 5; ++level) {
            const LevelChooseItem* t = tiles[static_cast<size_t>(level - 1)];
            const bool open = level <= furthest;
            EXPECT_EQ(t->currentLevelItemData->isUnlocked, open) << level;
            EXPECT_EQ(Shown(t->lockedImg.get()), !open) << level;
            EXPECT_EQ(Shown(t->levelTxt.get()), open) << level;
            // Star images appear on any open level, also on the furthest one that has no stars
            // yet; locked levels hide them.
            EXPECT_EQ(Shown(t->star1Img.get()), open) << level;
            EXPECT_EQ(Shown(t->selectedImg.get()), level == furthest) << level;
            if (open) {
                // Starred levels were saved with 2 stars, so the second image is filled and the
                // third is empty. On the furthest level without stars the second is empty too.
                EXPECT_EQ(t->star2Img->sprite, level <= starred ? "Sprites/StarSmall" : "Sprites/StarEmptySmall");
                EXPECT_EQ(t->star3Img->sprite, "Sprites/StarEmptySmall");
            }
        }
        ASSERT_TRUE(Shown(w->startGameBtn.get()));
        // No tile is pressed first: the button must play the level the strip selected by itself.
        Press(w->startGameBtn.get());
        EXPECT_EQ(GlobalVariables::_level, furthest);
        EXPECT_EQ(GlobalVariables::_mapId, 0);
        EXPECT_EQ(GlobalVariables::maxMapLevel, 5);
        EXPECT_EQ(manager->mapItemDataList[0].lastChoosedLevel, furthest);
        EXPECT_EQ(ui->GetCurrentUIType(), UIType::UnKnown);
    }
}

TEST_F(MapChoose, ChoosingALevelStartsItAndALockedLevelOnlyClicks) {
    SaveStars(1, {3, 1});
    // Map 1's own 4 stars fall short of its threshold of 8, so the saved flag is what makes the
    // card open its levels.
    DataFunctions::SaveData(DataFunctions::KeyMapUnlocked(1), 1);
    Build();
    MapChoosePlane* w = OpenSeen();
    ASSERT_TRUE(Press(Card(w, 1).mapItemBtn.get()));
    // Compares addresses: the window must point at the manager's own entry, so that changes such
    // as the last chosen level land in the shared list.
    ASSERT_EQ(w->currentMapItemData, &manager->mapItemDataList[1]);
    auto tiles = ShownTiles(w);
    ASSERT_EQ(tiles.size(), 24u);

    // The count is taken just before the press and compared as a difference, because opening the
    // window and the map may have played the same sound.
    const int clicks = MenuSoundsPlayed(0);
    Press(tiles[5]->selectedBtn.get());  // level 6: locked
    EXPECT_EQ(MenuSoundsPlayed(0), clicks + 1);
    EXPECT_EQ(ui->GetCurrentUIType(), UIType::MapChoosePlane);
    EXPECT_EQ(GlobalVariables::_level, 0);

    Press(tiles[1]->selectedBtn.get());  // level 2: played once
    EXPECT_EQ(ui->GetCurrentUIType(), UIType::UnKnown);
    EXPECT_FALSE(w->gameObject().activeInHierarchy());
    EXPECT_EQ(GlobalVariables::_mapId, 1);
    EXPECT_EQ(GlobalVariables::_level, 2);
    EXPECT_EQ(GlobalVariables::_mapName, "NEON ALLEY");
    EXPECT_EQ(DataFunctions::GetIntData(DataFunctions::KeyLastSelectedMap()), 1);
}

TEST_F(MapChoose, TheFirstOpeningEverOpensMapZerosLevelsAndLaterOpeningsDoNot) {
    Build();
    MapChoosePlane* w = OpenMapChoice();
    EXPECT_EQ(DataFunctions::GetIntData("SS_First_Open_For_First"), 1);
    EXPECT_EQ(w->currentMapItemData, &manager->mapItemDataList[0]);
    EXPECT_TRUE(Shown(w->levelChoosePlane_Script.get()));
    EXPECT_TRUE(Shown(w->startGameBtn.get()));
    EXPECT_EQ(ShownTiles(w).size(), 5u);
    EXPECT_TRUE(Card(w, 0).selectedMapOutLineImg->enabled());
    EXPECT_FALSE(Card(w, 1).selectedMapOutLineImg->enabled());

    // The next menu visit: the window opens on the cards alone.
    engine::FrameLoop::Reset();
    // The store is kept between the two builds, so the flag saved by the first opening is what
    // changes this one.
    Build();
    w = OpenMapChoice();
    EXPECT_EQ(w->currentMapItemData, nullptr);
    EXPECT_FALSE(Shown(w->levelChoosePlane_Script.get()));
    EXPECT_FALSE(Shown(w->startGameBtn.get()));
    EXPECT_EQ(w->backTitleTxt->text, "HARBOR DOCKS");
    Press(w->backBtn.get());
    EXPECT_EQ(ui->GetCurrentUIType(), UIType::UnKnown);
}

TEST_F(MapChoose, UnlockingWithDiamondsPaysAtOnceOrShowsTheTipAndChangesNothing) {
    // One diamond short of the price of 500, to test the boundary of the refusal.
    DataFunctions::SaveData(DataFunctions::KeyOrangeCount(), 499);
    Build();
    MapChoosePlane* w = OpenSeen();
    MapChooseItem& neon = Card(w, 1);
    int diamondEvents = 0;
    // The handle is kept because the same one is needed to remove the listener. The lambda refers
    // to a local counter, so it must be gone from the shared dispatcher before the test returns.
    auto counter = EventCallback<>::Bind(this, [&diamondEvents] { ++diamondEvents; });
    EventDispatcher::GetInstance()->GetEventManagerInstance()->AddEventListener(EventStringEnum::OnPlayerDiamondNumChanged, counter);

    ASSERT_TRUE(Press(neon.unLockMapBtn.get()));
    EXPECT_EQ(Diamonds(), 499);
    EXPECT_FALSE(manager->mapItemDataList[1].isUnlocked);
    EXPECT_FALSE(DataFunctions::HasData("Played_Unlock_SF_MAP1"));
    EXPECT_TRUE(Shown(neon.lockTipsObj.get()));
    // A refused purchase must also stay silent: no change event for the diamond counter and no
    // purchase record in the trace.
    EXPECT_EQ(diamondEvents, 0);
    EXPECT_TRUE(TraceEvents("purchase").empty());

    DataFunctions::SaveData(DataFunctions::KeyOrangeCount(), 700);
    ASSERT_TRUE(Press(neon.unLockMapBtn.get()));
    // 700 - 500 = 200. The new balance is read right after the press, with no later step needed to
    // settle the payment.
    EXPECT_EQ(Diamonds(), 200);
    EXPECT_EQ(DataFunctions::GetIntData("Played_Unlock_SF_MAP1"), 1);
    EXPECT_TRUE(manager->mapItemDataList[1].isUnlocked);
    EXPECT_FALSE(Shown(neon.lockTipsObj.get()));
    EXPECT_EQ(diamondEvents, 1);
    const auto bought = TraceEvents("purchase");
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought[0]["item"], "map");
    EXPECT_EQ(bought[0]["id"], 1);
    EXPECT_TRUE(bought[0]["skill"].is_null());
    EXPECT_EQ(bought[0]["price"], 500);
    // The record holds the balance after paying, not before.
    EXPECT_EQ(bought[0]["diamonds"], 200);
    // Bought once: the button is gone with the lock, and a second press would not charge again.
    neon.OnClickUnlockMapBtn();
    EXPECT_EQ(Diamonds(), 200);
    EventDispatcher::GetInstance()->GetEventManagerInstance()->RemoveEventListener(EventStringEnum::OnPlayerDiamondNumChanged, counter);
}

TEST_F(MapChoose, LockedMapOnlyClicksAndOpeningTheOpenMapAgainChangesNothing) {
    Build();
    MapChoosePlane* w = OpenMapChoice();
    ASSERT_EQ(w->currentMapItemData, &manager->mapItemDataList[0]);
    const int clicks = MenuSoundsPlayed(0);
    // Map 2 is locked, so the press gives its click sound but leaves map 0 as the open and
    // selected map.
    Press(Card(w, 2).mapItemBtn.get());
    EXPECT_EQ(MenuSoundsPlayed(0), clicks + 1);
    EXPECT_EQ(w->currentMapItemData, &manager->mapItemDataList[0]);
    EXPECT_EQ(manager->selectedMapID, 0);
    w->levelChoosePlane_Script->levelChoosePlaneScrollRect->SetHorizontalNormalizedPosition(0.0f);
    // Map 0 is already open here; pressing its card again must neither add nor drop tiles.
    Press(Card(w, 0).mapItemBtn.get());
    EXPECT_EQ(ShownTiles(w).size(), 5u);
}

TEST_F(MapChoose, LevelStripWidthAndScrollFitTheMapsLength) {
    // Played up to level 10 of map 1; map 5 (6 levels) bought.
    SaveStars(1, std::vector<int>(9, 1));
    DataFunctions::SaveData(DataFunctions::KeyMapUnlocked(1), 1);
    DataFunctions::SaveData(DataFunctions::KeyMapUnlocked(5), 1);
    Build();
    MapChoosePlane* w = OpenMapChoice();  // opens map 0 (5 levels)
    LevelChoosePlane& strip = *w->levelChoosePlane_Script;
    // Both lambdas read the live layout at the moment of the call, so the same checks serve after
    // each change of map.
    auto width = [&] { return strip.levelChooseItemParent->rect().width; };
    auto scroll = [&] { return strip.levelChoosePlaneScrollRect->horizontalNormalizedPosition(); };
    // Maps of 5 and 6 levels both fill three columns, yet their strips are 520 and 620 wide, so
    // the width follows the level count and not just the number of columns.
    EXPECT_FLOAT_EQ(width(), 520.0f);
    EXPECT_NEAR(scroll(), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(w->mapItemScrollRect->content->rect().width, 2100.0f);

    Press(Card(w, 1).mapItemBtn.get());
    EXPECT_FLOAT_EQ(width(), 2190.0f);
    EXPECT_NEAR(scroll(), 0.45f, 1e-3f);  // (10 - 1) x 0.05
    EXPECT_EQ(ShownTiles(w).size(), 24u);
    // Two staggered rows: even tiles on the first, odd ones on the second, a column per pair.
    const auto tiles = ShownTiles(w);
    auto at = [&](int k) { return tiles[static_cast<size_t>(k)]->GetComponent<engine::ui::RectTransform>()->GetAnchoredPosition(); };
    EXPECT_FLOAT_EQ(at(0).x, strip.lineOneXStartPosition);
    EXPECT_FLOAT_EQ(at(0).y, strip.lineOneYPosition);
    EXPECT_FLOAT_EQ(at(1).x, strip.lineTwoXStartPositon);
    EXPECT_FLOAT_EQ(at(1).y, strip.lineTwoYPosition);
    // Tile k stands in column k / 2, rounded down, so tiles 22 and 23 both lie 11 spacings from
    // the start of their rows.
    EXPECT_FLOAT_EQ(at(23).x, strip.lineTwoXStartPositon + 11 * strip.lineSpaceAndXWidth);
    EXPECT_FLOAT_EQ(at(22).x, strip.lineOneXStartPosition + 11 * strip.lineSpaceAndXWidth);
    // The last tile ends inside the strip.
    EXPECT_LE(at(23).x + tiles[23]->GetComponent<engine::ui::RectTransform>()->rect().width, width());

    Press(Card(w, 5).mapItemBtn.get());
    EXPECT_FLOAT_EQ(width(), 620.0f);
    EXPECT_NEAR(scroll(), 0.0f, 1e-3f);
    EXPECT_EQ(ShownTiles(w).size(), 6u);
    // Of the 24 tiles made for map 1, 6 are in use and the other 18 stay in the list, switched
    // off.
    EXPECT_EQ(strip.createdLevelChooseItemList.size(), 24u) << "tiles are reused, not made again";

    // The position is (level - 1) x 0.05, so level 1 is the left end and level 21 is the first to
    // reach the right end: 20 x 0.05 = 1.
    EXPECT_EQ(LevelChoosePlane::ScrollPositionFor(24, 1), 0.0f);
    EXPECT_NEAR(LevelChoosePlane::ScrollPositionFor(24, 21), 1.0f, 1e-6f);
}

TEST_F(MapChoose, OpeningAnyMapKeepsItsCardAndItsLevelsOnScreenFromFourThirdsToTwentyOneNinths) {
    // The canvas keeps 1280 units across up to 16:9 and 720 units down beyond it.
    const glm::ivec2 canvases[] = {{1280, 960}, {1280, 720}, {1560, 720}, {1680, 720}};
    for (glm::ivec2 canvas : canvases) {
        engine::FrameLoop::Reset();
        engine::PlayerPrefs::DeleteAll();
        // Set before the build, so the window is laid out for this canvas from the start.
        engine::ui::UiSystem::SetScreenSize(canvas.x, canvas.y);
        for (int m = 0; m < 6; ++m) DataFunctions::SaveData(DataFunctions::KeyMapUnlocked(m), 1);
        SaveStars(0, {1});
        Build();
        MapChoosePlane* w = OpenMapChoice();
        // Map 0 is already open from the first opening, so going down from 5 makes every press a
        // real change of map, including the last one back to 0.
        for (int m : {5, 4, 3, 2, 1, 0}) {
            SCOPED_TRACE(testing::Message() << canvas.x << " x " << canvas.y << ", map " << m);
            Press(Card(w, m).mapItemBtn.get());
            EXPECT_EQ(manager->selectedMapID, m);
            EXPECT_EQ(w->backTitleTxt->text, manager->mapItemDataList[static_cast<size_t>(m)].mapName);
            // The cards scroll by 0.4 a map and stop at the right end: 0, 0.4 and 0.8 for maps 0
            // to 2, then 1 for maps 3 to 5.
            EXPECT_NEAR(w->mapItemScrollRect->horizontalNormalizedPosition(), std::min(0.4f * m, 1.0f), 1e-3f);
            const auto rectOf = [](const engine::Component& c) {
                return c.GetComponent<engine::ui::RectTransform>()->GetScreenRect();
            };
            const engine::ui::Rect view = rectOf(*w->mapItemScrollRect);
            const engine::ui::Rect card = rectOf(Card(w, m));
            const engine::ui::Rect levels = rectOf(*w->levelChoosePlane_Script);
            const engine::ui::Rect start = rectOf(*w->startGameBtn);
            EXPECT_GE(card.x, view.x);
            EXPECT_LE(card.xMax(), view.xMax());
            EXPECT_GE(levels.x, view.x);
            EXPECT_LE(levels.xMax(), view.xMax());
            // Screen y grows downward, so a larger y is lower: the strip's top edge must not rise
            // above the card's bottom edge.
            EXPECT_GE(levels.y, card.yMax()) << "the level strip sits below the cards";
            EXPECT_LE(levels.yMax(), view.yMax());
            EXPECT_GE(start.y, levels.yMax()) << "the start button is clear of the levels";
            for (int other = 0; other < 6; ++other)
                EXPECT_EQ(Card(w, other).selectedMapOutLineImg->enabled(), other == m) << other;
        }
    }
}

}  // namespace
}  // namespace menu_test
