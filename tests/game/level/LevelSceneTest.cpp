#include "LevelFixture.h"
#include "engine/render/Renderer.h"
#include "game/level/ColorEffectScript.h"

namespace level_test {
namespace {

class LevelSceneTest : public LevelTest {};

// The battle scene as the game opens it: the hero at the spawn point, the camera rig beside
// him, the first wave in, and the vignette hidden until a power-up or a special boss.
TEST_F(LevelSceneTest, TheLevelSceneStartsABattleWithTheVignetteHidden) {
    GlobalVariables::_mapId = 1;
    GlobalVariables::_level = 2;
    GlobalVariables::maxMapLevel = 24;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Level"));
    Frames(2);
    auto* director = engine::GameObject::FindObjectOfType<GamePlayManager>();
    ASSERT_NE(director, nullptr);
    ASSERT_TRUE(director->_playerControl);
    ASSERT_TRUE(director->_levelDesignScript);
    EXPECT_FALSE(director->_activeEnemies.empty());
    ASSERT_TRUE(director->_colorEffectScript);
    ASSERT_TRUE(director->_colorEffectScript->_effectVignette);
    EXPECT_FALSE(director->_colorEffectScript->_effectVignette->activeSelf());
    EXPECT_FALSE(engine::Renderer::Effects().vignette.enabled);
    director->_colorEffectScript->PowerUpEffect();
    Frames(40);
    EXPECT_TRUE(engine::Renderer::Effects().vignette.enabled);
    director->_colorEffectScript->DisableEffect();
    Frames(40);
    EXPECT_FALSE(engine::Renderer::Effects().vignette.enabled);
    EXPECT_EQ(trace.Of("battle").size(), 1u);
}

}  // namespace
}  // namespace level_test
