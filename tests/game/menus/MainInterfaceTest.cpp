// The main interface on the real Menu scene: the coming-soon placeholder, hero heads, the
// online lock, the page glide, the back key and the floating tips.
#include <glm/gtx/norm.hpp>

#include "MenuSceneFixture.h"
#include "engine/input/Input.h"
#include "game/menus/CameraMove.h"
#include "game/menus/MainInterfaceHeroHeadItem.h"
#include "game/online/MatchingPlane.h"
#include "game/ui/UIMainController.h"

namespace menu_scene_test {
namespace {

// The placeholder is the last entry of charactersList, so stepping left from index 0 wraps to size
// - 1, and stepping right from there wraps back to 0.
TEST_F(MenuSceneTest, SteppingLeftFromTheFirstHeroShowsTheComingSoonPlaceholder) {
    Open();
    ui->OnClickPreviousHeroBtn();
    EXPECT_EQ(manager->_characterInd, static_cast<int>(manager->charactersList.size()) - 1);
    EXPECT_EQ(manager->CurrentChooseRoleState(), RoleState::CommingSoon);
    EXPECT_TRUE(Shown(ui->commingSoonObj.get()));
    EXPECT_FALSE(Shown(ui->playerNameObj.get()));
    // A placeholder can be neither played nor bought, so all four buttons have to go, including
    // the hint about the hero before it.
    EXPECT_FALSE(Shown(ui->playBtn));
    EXPECT_FALSE(Shown(ui->onlinePlayBtn));
    EXPECT_FALSE(Shown(ui->unlockRoleBtn));
    EXPECT_FALSE(Shown(ui->lastRoleLockedTipsBtn));
    ui->OnClickNextHeroBtn();
    EXPECT_EQ(manager->_characterInd, 0);
    EXPECT_TRUE(Shown(ui->playBtn));
    EXPECT_EQ(ui->playerNameObj->GetComponentInChildren<engine::ui::Text>()->text, "REX");
}

TEST_F(MenuSceneTest, HeroHeadsLeaveOutThePlaceholderAndMarkTheShownHero) {
    Open();
    // One head fewer than there are characters, because the placeholder gets none.
    ASSERT_EQ(ui->mainInterfaceHeroHeadItemList.size(), manager->charactersList.size() - 1);
    // Collects every marked head instead of stopping at the first, so comparing with a one-element
    // list also proves that no second head is marked.
    auto marked = [&] {
        std::vector<int> ids;
        for (auto& head : ui->mainInterfaceHeroHeadItemList)
            if (head->heroSelectedImg->gameObject().activeSelf()) ids.push_back(head->selfHeroId);
        return ids;
    };
    EXPECT_EQ(marked(), std::vector<int>{0});
    MainInterfaceHeroHeadItem* third = ui->mainInterfaceHeroHeadItemList[2].get();
    EXPECT_EQ(third->heroHeadImg->sprite, "Portrait/Hero2");
    EXPECT_TRUE(third->lockedObj->activeSelf()) << "a hero still to buy shows a padlock";
    // Clicking a head goes straight to that hero and has to move both the manager's index and the
    // mark.
    third->OnClickHeroHeadBtn();
    EXPECT_EQ(manager->_characterInd, 2);
    EXPECT_EQ(marked(), std::vector<int>{2});
    // Heads stand side by side, not on top of each other.
    EXPECT_NE(ui->mainInterfaceHeroHeadItemList[0]->GetComponent<engine::ui::RectTransform>()->anchoredPosition.x,
              ui->mainInterfaceHeroHeadItemList[1]->GetComponent<engine::ui::RectTransform>()->anchoredPosition.x);
}

TEST_F(MenuSceneTest, TheOnlineButtonStaysLockedUntilTheSixthStarIsCountedAtTheNextRebuild) {
    // 3 + 2 = 5 stars, one short of the six that unlock the online mode.
    DataFunctions::SaveData(DataFunctions::KeyMapLevelStars(0, 1), 3);
    DataFunctions::SaveData(DataFunctions::KeyMapLevelStars(0, 2), 2);
    Open();
    EXPECT_FALSE(ui->isOnlineModeUnlocked);
    EXPECT_TRUE(Shown(ui->onlineModeLockedTipsObj.get()));
    EXPECT_EQ(ui->onlineModeStarNumTxt->text, "<color=#ffc619>5</color>/6");
    // While locked, the click may do no more than show the tip, so isMatching has to stay false.
    ui->OnClickOnlinePlayBtn();
    EXPECT_EQ(Tips(), std::vector<std::string>{"YOU NEED TO GET <color=#ffc619>6</color> STARS TO UNLOCK ONLINE MODE..."});
    EXPECT_FALSE(ui->isMatching);
    // The sixth star is only in the store so far. The interface keeps its old answer until
    // MapLevelData counts again.
    DataFunctions::SaveData(DataFunctions::KeyMapLevelStars(0, 3), 1);
    EXPECT_FALSE(ui->isOnlineModeUnlocked) << "the lock is re-checked when the map data is rebuilt";
    manager->MapLevelData();
    EXPECT_TRUE(ui->isOnlineModeUnlocked);
    EXPECT_FALSE(Shown(ui->onlineModeLockedTipsObj.get()));
    // Unlocked, the button opens the matching screen, which starts the duel against a drawn hero.
    ui->OnClickOnlinePlayBtn();
    ASSERT_TRUE(ui->matchingPlane);
    EXPECT_TRUE(ui->matchingPlane->gameObject().activeInHierarchy());
    EXPECT_FALSE(GlobalVariables::isOnlineMode) << "the search comes first";
    // Waits at most 480 frames, 8 s, and leaves the loop on the first frame the duel is set up. If
    // that never happens, the checks below fail instead of the test hanging.
    for (int frame = 0; frame < 8 * 60 && !GlobalVariables::isOnlineMode; ++frame) Frames(1);
    EXPECT_TRUE(ui->isMatching);
    EXPECT_TRUE(GlobalVariables::isOnlineMode);
    // The opponent is drawn, so no fixed name can be expected, only that a prefab exists for the
    // one drawn.
    EXPECT_TRUE(engine::Resources::Exists("OnlineEnemy/" + GlobalVariables::matchingEnmeyInfo_Name));
}

TEST_F(MenuSceneTest, TheWeaponPageGlidesTheCameraToTheRackAndBack) {
    Open();
    CameraMove* camera = CameraMove::instance.get();
    ASSERT_TRUE(camera);
    // distance2 is the squared distance, so 1e-6 allows the camera to be 0.001 units off.
    EXPECT_LT(glm::distance2(camera->transform().position(), camera->firstPosition), 1e-6f);
    ui->OnClickWeaponPageBtn();
    EXPECT_TRUE(manager->_weaponHolder->activeSelf());
    EXPECT_TRUE(Shown(ui->weaponUpgradePlane.get()));
    EXPECT_FALSE(Shown(ui->roleUpgradePlane.get()));
    // Six frames are a tenth of a second, which catches the camera still on its way.
    Frames(6);
    EXPECT_GT(camera->transform().position().z, camera->secondPosition.z) << "a glide, not a jump";
    // Two more seconds are enough to arrive, and isCanMove drops once the glide is over.
    Frames(120);
    EXPECT_LT(glm::distance2(camera->transform().position(), camera->secondPosition), 1e-6f);
    EXPECT_FALSE(camera->isCanMove);
    // Two switches in a row: the page left stops its routine; the hero page ends up shown.
    ui->OnClickRolePageBtn();
    ui->OnClickWeaponPageBtn();
    ui->OnClickRolePageBtn();
    Frames(120);
    EXPECT_TRUE(Shown(ui->roleUpgradePlane.get()));
    EXPECT_FALSE(Shown(ui->weaponUpgradePlane.get()));
    EXPECT_FALSE(manager->_weaponHolder->activeSelf());
    EXPECT_LT(glm::distance2(camera->transform().position(), camera->firstPosition), 1e-6f);
    // A routine stopped halfway could leave an entry partly scaled, so each one has to end at full
    // size.
    for (auto& a : ui->roleUpgradePlaneScales) EXPECT_FLOAT_EQ(a->transform().localScale().x, 1.0f) << a->gameObject().name;
}

TEST_F(MenuSceneTest, TheBackKeyOpensTheSettingsOnceAndNotWhileMatching) {
    Open();
    UIMainController* windows = UIMainController::instance.get();
    ASSERT_TRUE(windows);
    // The stack is listed from the bottom up, so the window on top comes last.
    ASSERT_EQ(windows->windowStack, std::vector<UIType>{UIType::MainInterface});
    // A full press and release with a frame for each, so the next call counts as a new press and
    // not as a key still held down. BeginFrame follows each SetKey before the game frame runs.
    auto back = [this] {
        engine::Input::SetKey(engine::InputSource::Script, "Escape", true);
        engine::Input::BeginFrame();
        Frames(1);
        engine::Input::SetKey(engine::InputSource::Script, "Escape", false);
        engine::Input::BeginFrame();
        Frames(1);
    };
    back();
    EXPECT_EQ(windows->windowStack, (std::vector<UIType>{UIType::MainInterface, UIType::SettingPlane}));
    back();
    // A second press neither closes the settings nor puts a second copy on the stack.
    EXPECT_EQ(windows->windowStack, (std::vector<UIType>{UIType::MainInterface, UIType::SettingPlane}));
    // The settings are taken off first, otherwise their being open would already explain why the
    // next press does nothing.
    windows->Pop();
    // Set by hand, so the back key can be tried without running the search.
    ui->isMatching = true;
    back();
    EXPECT_EQ(windows->windowStack, std::vector<UIType>{UIType::MainInterface});
}

TEST_F(MenuSceneTest, PlayOpensTheMapChoiceOverTheMainInterface) {
    Open();
    ui->OnClickPlayBtn();
    UIMainController* windows = UIMainController::instance.get();
    EXPECT_EQ(windows->windowStack, (std::vector<UIType>{UIType::MainInterface, UIType::MapChoosePlane}));
    EXPECT_TRUE(ui->gameObject().activeInHierarchy()) << "the home window waits visible beneath";
    windows->Pop();
    // With this flag set, the same click that opened the map choice above must leave the stack
    // alone.
    GlobalVariables::isNeedMatchingFromSettlement = true;
    ui->OnClickPlayBtn();
    EXPECT_EQ(windows->windowStack, std::vector<UIType>{UIType::MainInterface}) << "a rematch is on its way";
}

}  // namespace
}  // namespace menu_scene_test
