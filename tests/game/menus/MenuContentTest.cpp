// The menu scene, the main interface and the weapon menu items are made by tools/menus/generate.py;
// the committed files must be what it makes, and they must agree with the game's tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/SourcePaths.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Resources.h"
#include "game/core/Config.h"
#include "game/menus/WeaponItemInMainUI.h"
#include "support/EngineTest.h"

namespace {

TEST(MenuContent, CommittedFilesMatchTheGenerator) {
    const std::string dir = engine::kSourceDir;
    ASSERT_EQ(dir.find('\''), std::string::npos) << "source path with a quote: " << dir;
    const int rc = std::system(("python3 '" + dir + "/tools/menus/generate.py' --check").c_str());
    EXPECT_EQ(rc, 0) << "the menu content differs from tools/menus/generate.py's output; run it and commit what it writes";
}

class MenuWeaponItems : public EngineTest {};

// Ids are list positions and, with the name behind them, the battle's weapon names; only the
// first weapon is owned from the start; every upgradable value has room to grow.
TEST_F(MenuWeaponItems, EveryWeaponHasAnItemNamedAsTheBattleNamesIt) {
    int prevPrice = -1;
    for (size_t id = 0; id < game::Config::WeaponNames.size(); ++id) {
        const std::string name(game::Config::WeaponNames[id]);
        auto prefab = engine::Resources::Load<engine::Prefab>("MenuWeapons/" + name);
        ASSERT_TRUE(prefab) << name;
        engine::GameObject* go = engine::Instantiate(*prefab);
        auto* item = go->GetComponent<game::WeaponItemInMainUI>();
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(item->id, static_cast<int>(id));
        EXPECT_EQ(item->BreakableName(), name);
        EXPECT_EQ(item->isStartOwned, id == 0) << name;
        EXPECT_GT(item->price, prevPrice) << name << ": weapons cost more along the list";
        prevPrice = item->price;
        EXPECT_GT(item->currentWeaponMaxDamage, item->startInitDamage) << name;
        EXPECT_LE(item->currentWeaponMaxDamage, item->maxDamage) << name;
        EXPECT_GT(item->currentWeaponMaxDurability, item->startInitDurability) << name;
        EXPECT_LE(item->currentWeaponMaxDurability, item->maxDurability) << name;
        EXPECT_GT(go->transform().childCount(), 0) << name << ": the first child is the model the menu shows";
    }
}

}  // namespace
