#include "LevelFixture.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "game/level/ColorEffectScript.h"
#include "game/level/VignetteOverlay.h"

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

// --vignette: on shows it from the start of an ordinary level and through the end of a power-up;
// off keeps it away even on a special-boss level, which shows it otherwise.
TEST_F(LevelSceneTest, TheVignetteFlagKeepsTheVignetteOnOrOff) {
    struct Reset {
        ~Reset() { VignetteOverlay::forced = VignetteOverlay::Forced::No; }
    } reset;
    VignetteOverlay::forced = VignetteOverlay::Forced::On;
    GlobalVariables::_mapId = 1;
    GlobalVariables::_level = 2;
    GlobalVariables::maxMapLevel = 24;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Level"));
    Frames(2);
    EXPECT_TRUE(engine::Renderer::Effects().vignette.enabled);
    EXPECT_GT(engine::Renderer::Effects().vignette.intensity, 0.8f);
    auto* director = engine::GameObject::FindObjectOfType<GamePlayManager>();
    ASSERT_TRUE(director && director->_colorEffectScript);
    director->_colorEffectScript->PowerUpEffect();
    Frames(40);
    director->_colorEffectScript->DisableEffect();
    Frames(40);
    EXPECT_TRUE(engine::Renderer::Effects().vignette.enabled);

    VignetteOverlay::forced = VignetteOverlay::Forced::Off;
    GlobalVariables::_mapId = 5;
    GlobalVariables::_level = 1;
    GlobalVariables::maxMapLevel = 6;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Level"));
    Frames(40);
    EXPECT_FALSE(engine::Renderer::Effects().vignette.enabled);
    VignetteOverlay::forced = VignetteOverlay::Forced::No;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Level"));
    Frames(40);
    EXPECT_TRUE(engine::Renderer::Effects().vignette.enabled);  // the special-boss level's own
}

/// The point of the plane through `eye` spanned by `a` and `b` nearest to `p` (least squares).
glm::vec3 NearestOnPlane(const glm::vec3& eye, const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
    const glm::vec3 d = p - eye;
    const float aa = glm::dot(a, a), ab = glm::dot(a, b), bb = glm::dot(b, b);
    const float da = glm::dot(d, a), db = glm::dot(d, b);
    const float det = aa * bb - ab * ab;
    const float s = (da * bb - db * ab) / det, t = (db * aa - da * ab) / det;
    return eye + a * s + b * t;
}

class LevelSceneCameraTest : public LevelSceneTest {
protected:
    GamePlayManager* director = nullptr;
    engine::Camera* camera = nullptr;
    CharacterControl* hero = nullptr;

    void OpenLevel(int mapId, int level) {
        GlobalVariables::_mapId = mapId;
        GlobalVariables::_level = level;
        GlobalVariables::maxMapLevel = 24;
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Level"));
        director = engine::GameObject::FindObjectOfType<GamePlayManager>();
        ASSERT_NE(director, nullptr);
        ASSERT_TRUE(director->_playerControl);
        hero = director->_playerControl->_characterControl.get();
        ASSERT_NE(hero, nullptr);
        hero->_dontRun = true;  // stands at the spawn point while the camera settles beside him
        Frames(120);
        camera = engine::Camera::main();
        ASSERT_NE(camera, nullptr);
    }
};

// The field's ends are the points of the view's left and right planes nearest to the hero, moved
// in by the hero's wall margin; not the edges of the picture at his depth, which lie further out.
TEST_F(LevelSceneCameraTest, TheFieldEndsWhereTheViewSidesComeNearestToTheHero) {
    OpenLevel(0, 2);
    ASSERT_FALSE(director->_levelDesignScript->_specialBossScene);
    const glm::vec3 p = hero->transform().position();
    const glm::vec3 eye = camera->transform().position();
    float sides[2];
    float edges[2];
    for (int i = 0; i < 2; ++i) {
        const float vx = static_cast<float>(i);  // 0: the picture's left side, 1: its right side
        const glm::vec3 low = camera->ViewportToWorldPoint(glm::vec3(vx, 0.0f, 1.0f)) - eye;
        const glm::vec3 high = camera->ViewportToWorldPoint(glm::vec3(vx, 1.0f, 1.0f)) - eye;
        sides[i] = NearestOnPlane(eye, low, high, p).z;
        const float depth = glm::dot(p - eye, camera->transform().forward());
        edges[i] = camera->ViewportToWorldPoint(glm::vec3(vx, camera->WorldToViewportPoint(p).y, depth)).z;
    }
    const float wall = hero->_wallCheckDist;
    EXPECT_NEAR(director->_left, std::min(sides[0], sides[1]) + wall, 1e-3f);
    EXPECT_NEAR(director->_right, std::max(sides[0], sides[1]) - wall, 1e-3f);
    // With this camera that is about 4.2 either side of the hero, well inside the picture's edges.
    EXPECT_NEAR(director->_right - p.z, 4.2f, 0.2f);
    EXPECT_NEAR(p.z - director->_left, 4.2f, 0.2f);
    EXPECT_LT(director->_right, std::max(edges[0], edges[1]) - wall - 0.5f);
    EXPECT_GT(director->_left, std::min(edges[0], edges[1]) + wall + 0.5f);
    // A fighter held at either end is still in the picture.
    for (float z : {director->_left, director->_right}) {
        const glm::vec3 v = camera->WorldToViewportPoint(glm::vec3(p.x, p.y + 0.9f, z));
        EXPECT_GT(v.x, 0.05f) << z;
        EXPECT_LT(v.x, 0.95f) << z;
    }
}

// At the normal preset a fighter stands about a quarter to a third of the picture's height, and
// the HUD along the top never covers a head, not even a boss's at the far side of the street.
TEST_F(LevelSceneCameraTest, FightersFillTheFrameBelowTheHud) {
    OpenLevel(1, 2);
    auto* follow = director->_camFollow.get();
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->_distanceToTargetT, follow->_distanceToTarget);  // the normal preset
    const glm::vec3 p = hero->transform().position();
    const float screenH = static_cast<float>(engine::Renderer::Get().ScreenHeight());
    const auto screenY = [&](float x, float y) { return camera->WorldToScreenPoint(glm::vec3(x, y, p.z)).y; };
    const float share = (screenY(p.x, 0.0f) - screenY(p.x, 1.8f)) / screenH;
    EXPECT_GE(share, 0.25f);
    EXPECT_LE(share, 0.34f);
    // The lowest edge of the HUD's top row: portraits, bars, diamonds, stars and the pause button.
    float hudBottom = 0.0f;
    int found = 0;
    for (const char* name : {"PlayerPanel", "Diamonds", "EnemyPanel", "OfflineMiddle", "PowerUp", "PauseBtn"}) {
        engine::GameObject* go = engine::GameObject::Find(name);
        if (!go) continue;
        auto* rect = go->GetComponent<engine::ui::RectTransform>();
        if (!rect) continue;
        const engine::ui::Rect r = rect->GetScreenRect();
        if (r.y > screenH * 0.5f) continue;  // not part of the top row
        hudBottom = std::max(hudBottom, r.yMax());
        ++found;
    }
    ASSERT_GE(found, 4) << "the HUD's top row was not found";
    // The tallest fighters are the bosses, scaled up to 1.35 times a 1.8 tall fighter; the farthest
    // row is the far side of the widest street.
    const float tallest = 1.8f * 1.35f;
    EXPECT_GT(screenY(-2.6f, tallest), hudBottom) << "a head at the far side is under the HUD";
    EXPECT_GT(screenY(director->_up, tallest), hudBottom);
    // And the nearest row still stands on the screen.
    EXPECT_LT(screenY(2.6f, 0.0f), screenH);
}

}  // namespace
}  // namespace level_test
