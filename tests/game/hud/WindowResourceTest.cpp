// Every window resource of the battle loads, builds and wires every reference it names.
#include <set>

#include "HudFixture.h"
#include "engine/scene/Resources.h"
#include "game/level/Settlement.h"
#include "game/menus/GamePause.h"
#include "game/level/RatePlane.h"
#include "game/ui/ResourceManager.h"

namespace hud_test {
namespace {

TEST_F(HudTest, EveryBattleWindowAndThePanelTemplateLoad) {
    std::vector<std::string> errors;
    // The sink writes into a local vector by reference, so it has to come off before the test
    // ends. It stays on through prefab loading, Build, the pushes and two frames, so an error
    // logged at any of those stages fails the test.
    int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Error) errors.emplace_back(text);
    });
    for (UIType kind : {UIType::GamePause, UIType::Settlement, UIType::RatePlane})
        EXPECT_TRUE(ResourceManager::GetInstance().GetWindowPrefab(kind)) << UITypeName(kind);
    EXPECT_TRUE(ResourceManager::GetInstance().GetUIWindowPanelPrefab());
    Build();
    // Nothing is popped between these pushes, which is why the stack must hold three windows
    // afterwards.
    for (UIType kind : {UIType::GamePause, UIType::Settlement, UIType::RatePlane}) Stack().Push(kind);
    Frames(2);
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(errors, std::vector<std::string>{});
    EXPECT_EQ(Stack().windowStack.size(), 3u);
    // Every object reference of the HUD and the windows points at something, except the
    // sub-screens other parts of the game supply.
    const std::set<std::string> supplied{"touchScreenPlane", "loadingPlane", "touchScreenControls", "touchScreenControll"};
    const std::set<std::string> ours{"GamePlane", "Settlement", "GamePause", "RatePlane", "GoNextTipsPlane",
                                     "MiddleWaitingNewLifePlane", "PowerUpItem", "EnemyItemUIInfo", "UIFader",
                                     "OnLineRoundPlane"};
    int checked = 0;
    for (auto* c : GameObject::FindObjectsOfType<engine::Component>(true)) {
        if (!ours.count(c->GetType().name)) continue;
        for (const auto& field : c->GetType().fields) {
            ++checked;
            // A field counts as unwired when it is written out as null, so numbers and strings
            // pass. Names in the supplied set are let off but still counted.
            if (!supplied.count(field.name) && field.write(c).is_null())
                ADD_FAILURE() << c->gameObject().Path() << ": " << c->GetType().name << "." << field.name << " is not wired";
        }
    }
    // Guards against an empty pass: if the type names above stopped matching, the loop would skip
    // the components and report nothing.
    EXPECT_GT(checked, 100);
}

}  // namespace
}  // namespace hud_test
