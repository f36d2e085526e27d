// Every prefab the content generator writes builds headless in a street and runs without an
// error in the log; the fighters' models have the rig's bones and hand holders, the effects
// their particles.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/SourcePaths.h"
#include "engine/animation/Animator.h"
#include "engine/animation/Rig.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/Config.h"
#include "game/fighters/FighterFixture.h"

namespace fighters_test {
namespace {

// The tests loop over content paths, build or load what each names, step frames where behaviour
// matters, and check the result. Fighters come from MakeHero and MakeEnemy, weapons, props and
// effects from Instantiate, and the rigs are loaded as plain resources with no object in the
// street. An ASSERT stands before most pointers that later lines follow, so a missing part ends
// that test at its path and the paths after it are not tried. Almost every check prints the path,
// since one loop covers many prefabs.
class InstancingTest : public ErrorWatchingTest {
protected:
    // Counts t itself and then its whole subtree, so a leaf gives 1 and a bone with two leaf
    // children gives 3. Anything else hung under a bone is counted too.
    static int CountBones(const engine::Transform& t) {
        int n = 1;
        for (const engine::Transform* c : t.children()) n += CountBones(*c);
        return n;
    }
};

TEST_F(InstancingTest, FighterTemplatesBuildWithTheirRigAndRunAFewSeconds) {
    for (const char* path : {kHero, "Fighters/Kickboxer"}) {
        CharacterControl* c = MakeHero(0.0f, path);
        ASSERT_TRUE(c) << path;
        ExpectNoErrors(path);
        ASSERT_TRUE(c->_animator) << path;
        EXPECT_TRUE(c->_animator->runtimeController()) << path;
        ASSERT_TRUE(c->LeftHandWeaponHolder && c->RightHandWeaponHolder) << path;
        EXPECT_EQ(c->LeftHandWeaponHolder->name, "HandAttachL");
        EXPECT_EQ(c->RightHandWeaponHolder->name, "HandAttachR");
        // The holders belong to this fighter's own model.
        EXPECT_EQ(c->RightHandWeaponHolder->transform().root(), &c->transform());
        const engine::Transform* hips = c->_animatorTransform->Find("Hips");
        ASSERT_TRUE(hips) << path;
        const int bones = CountBones(*hips);
        EXPECT_GE(bones, 20) << path;
        EXPECT_LE(bones, 26) << path;
        Frames(180);
        ExpectNoErrors(std::string(path) + " after 3 s");
        EXPECT_EQ(c->_state, AnimStates::IDLE);
        // Both templates stand at z 0, so the first is removed before the second is built; the
        // extra frame gives the removal time to happen.
        engine::GameObject::Destroy(&c->gameObject());
        Frames(1);
    }
    for (const char* path : {kThug, kGirl}) {
        CharacterControl* c = MakeEnemy(2.0f, 10.0f, path);
        ASSERT_TRUE(c) << path;
        Frames(60);
        ExpectNoErrors(path);
        EXPECT_FALSE(c->_enemyControl->_name.empty()) << path << ": an enemy gets a name";
    }
}

TEST_F(InstancingTest, TheRigsProportionsAreChunky) {
    for (const char* path : {"Animations/Fighter/Rig_Male", "Animations/Fighter/Rig_Female"}) {
        auto rig = engine::Resources::LoadOrThrow<engine::Rig>(path);
        ASSERT_TRUE(rig->Attachment("LeftHand") && rig->Attachment("RightHand")) << path;
        // World height of each bone's primitive top, from the rest pose (no rotations above the hands).
        std::vector<glm::vec3> origin(rig->bones.size());
        float top = 0.0f, headTop = 0.0f, headBottom = 0.0f, fist = 0.0f, chest = 0.0f;
        for (size_t i = 0; i < rig->bones.size(); ++i) {
            const engine::RigBone& b = rig->bones[i];
            // A parent must come before its children in bones, because its origin is read here
            // already summed. A parent at height 0.9 and a child offset of 0.1 give 1.0.
            origin[i] = (b.parentIndex >= 0 ? origin[static_cast<size_t>(b.parentIndex)] : glm::vec3(0.0f)) + b.position;
            // A bone without a shape adds no height, but its origin was stored first because its
            // children build on it.
            if (b.shape.empty()) continue;
            // The offset leads to the middle of the primitive, so half the size is added: origin
            // 1.5, offset 0.1 and size 0.3 put the top at 1.75.
            const float hi = origin[i].y + b.offset.y + b.size.y * 0.5f;
            top = std::max(top, hi);
            if (b.name == "Head") {
                headTop = hi;
                headBottom = hi - b.size.y;
            }
            if (b.name == "HandR") fist = b.size.x;
            if (b.name == "Chest") chest = b.size.x;
        }
        const float head = headTop - headBottom;
        EXPECT_NEAR(top, 1.9f, 0.15f) << path;
        // The ratio may run from about 0.137 to 0.197, a head of 0.26 to 0.37 on a body 1.9 high.
        // Without a shaped bone named Head the ratio stays 0 and fails.
        EXPECT_NEAR(head / top, 1.0f / 6.0f, 0.03f) << path << ": the head is about a sixth of the height";
        EXPECT_GT(fist / chest, 0.3f) << path << ": big fists";
    }
}

TEST_F(InstancingTest, WeaponsPropsAndEffectsBuildHeadless) {
    for (auto name : Config::WeaponNames) {
        const std::string path = "GameWeapons/" + std::string(name);
        engine::GameObject* go = engine::Instantiate(path, glm::vec3(0.0f, 0.5f, 3.0f));
        ASSERT_TRUE(go) << path;
        auto* w = go->GetComponent<Weapons>();
        ASSERT_TRUE(w) << path;
        EXPECT_TRUE(go->GetComponent<engine::Rigidbody>()) << path;
        EXPECT_TRUE(go->GetComponent<engine::Collider>()) << path;
        ASSERT_GT(go->transform().childCount(), 0u) << path;
        // The intact model is the first child and is drawn.
        EXPECT_FALSE(go->transform().GetChild(0)->gameObject().GetComponentsInChildren<engine::MeshRenderer>().empty()) << path;
        // A weapon may have no broken look; only one that has it is checked.
        if (w->_broken) {
            EXPECT_FALSE(w->_broken->activeSelf()) << path << ": the broken look is hidden at first";
        }
    }
    for (const char* path : {"Props/Crate", "Props/Barrel", "Props/Box", "Crate"}) {
        engine::GameObject* go = engine::Instantiate(path, glm::vec3(1.0f, 0.0f, 5.0f));
        ASSERT_TRUE(go) << path;
        auto* b = go->GetComponent<BreakableObj>();
        ASSERT_TRUE(b) << path;
        // Unlike a weapon's broken look, the pieces are required of every prop here.
        ASSERT_TRUE(b->_breakeGfx) << path << ": the second child holds the pieces";
        EXPECT_FALSE(b->_breakeGfx->activeSelf()) << path;
    }
    for (const char* path : {"HitEffect", "DefendEffect", "DustEffectJump", "DustEffectLand", "PowerUpEffect",
                             "HealthBuffEffect"}) {
        engine::GameObject* go = engine::Instantiate(path, glm::vec3(0.0f, 1.0f, 0.0f));
        ASSERT_TRUE(go) << path;
        auto* ps = go->GetComponent<engine::ParticleSystem>();
        ASSERT_TRUE(ps) << path;
        Frames(3);
        EXPECT_GT(ps->particleCount(), 0) << path << ": the effect shows something when switched on";
    }
    // Nothing above was destroyed by the test, so this runs what is left of all the prefabs side
    // by side for two seconds.
    Frames(120);
    ExpectNoErrors("weapons, props and effects");
}

}  // namespace
}  // namespace fighters_test
