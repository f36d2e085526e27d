// The clips move the body the way the blows read: the striking fist or foot travels out to the
// target and is furthest out near the frame where the clip fires Check4Hit; back blows go
// behind; ground blows go low; a face hit snaps the head back; idle breathes and walking bobs.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "game/fighters/FighterFixture.h"

namespace fighters_test {
namespace {

// The tests play one move at a time on a hero and measure, frame by frame, where its bones are
// relative to its root. Make must run first: it builds the hero, lets it settle and fills the bone
// pointers that Local and Record work from. A test then starts a move, steps frames while keeping
// the extremes, and compares them with the stance or a fixed distance. Before the next move the
// hero is left to return to idle, so one clip does not colour the measurement of another.
class MotionTest : public FighterTest {
protected:
    // Set by Make, as are the bone pointers below. They are stale once the hero is destroyed,
    // until Make runs again.
    CharacterControl* hero = nullptr;
    // Fists, feet, then elbows and knees: whatever a blow lands with.
    static constexpr int kPoints = 8;
    // The order is relied on by index: 0 to 3 are the hands and feet, and 2 and 3 are the two
    // feet.
    engine::Transform* limbs[kPoints] = {};
    engine::Transform* head = nullptr;
    engine::Transform* hips = nullptr;

    void Make(const char* path = kHero) {
        hero = MakeHero(0.0f, path);
        // The stance is measured right after Make, so the hero must already be standing still in
        // it.
        Settle(40);
        const char* names[kPoints] = {"HandL", "HandR", "FootL", "FootR", "LowerArmL", "LowerArmR", "LowerLegL", "LowerLegR"};
        for (int i = 0; i < kPoints; ++i) {
            engine::GameObject* g = hero->_animatorTransform->gameObject().FindDeepChild(names[i]);
            ASSERT_TRUE(g) << names[i];
            limbs[i] = &g->transform();
        }
        head = &hero->_animatorTransform->gameObject().FindDeepChild("Head")->transform();
        hips = &hero->_animatorTransform->gameObject().FindDeepChild("Hips")->transform();
    }
    /// Position relative to the fighter's root, in the fighter's facing (+z ahead).
    glm::vec3 Local(const engine::Transform* t) const { return t->position() - hero->transform().position(); }

    // One frame of a move: seconds since its start and the positions Local gives, limb in the same
    // order as limbs.
    struct Sample {
        float time;
        glm::vec3 limb[kPoints];
        glm::vec3 head;
    };
    /// Frames of one strike from its start until the fighter is idle again.
    std::vector<Sample> Record(int maxFrames) {
        std::vector<Sample> out;
        for (int f = 0; f < maxFrames; ++f) {
            Frames(1);
            Sample s;
            // The frame is stepped before it is sampled, so the first sample is at 1/60 s and not
            // at 0.
            s.time = static_cast<float>(f + 1) / 60.0f;
            for (int i = 0; i < kPoints; ++i) s.limb[i] = Local(limbs[i]);
            s.head = Local(head);
            out.push_back(s);
            // The first frames do not end the recording even if the state reads IDLE, so at least
            // 12 samples are taken when maxFrames allows. A move still going at maxFrames is
            // returned cut off there.
            if (hero->_state == AnimStates::IDLE && f > 10) break;
        }
        return out;
    }
};

class StrikeMotionTest : public MotionTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(StrikeMotionTest, StrikesReachOutAtTheirContactFrame) {
    Make(GetParam());
    // Where each fist and foot is in the stance.
    float guard[kPoints];
    // Taken once, before the first strike; every strike below is measured as travel from these
    // values.
    for (int i = 0; i < kPoints; ++i) guard[i] = Local(limbs[i]).z;
    std::vector<const AttackSet*> sets;
    for (const auto& s : hero->_punches) sets.push_back(s.get());
    for (const auto& s : hero->_kicks) sets.push_back(s.get());
    for (const AttackSet* set : sets) {
        for (size_t i = 0; i < set->_attacks.size(); ++i) {
            const AttackO& a = set->_attacks[i];
            const std::string what = set->resourcePath + "[" + std::to_string(i) + "] " + a.Attack._animation->name;
            // Set before PrepeareAttack so that each attack of the set gets its turn, not just the
            // first.
            hero->_comboInd = static_cast<int>(i);
            hero->PrepeareAttack(set);
            auto frames = Record(120);
            // The striking limb: the one that travels furthest forward out of the stance.
            int limb = 0;
            // Travel and reach can come from different parts. A foot going from -0.2 to 0.7
            // travels 0.9 and beats a hand going from 0.3 to 0.9, which travels 0.6; reach is then
            // the largest z of any part in that frame, perhaps the hand's 0.9.
            float travel = -1e9f, reach = 0.0f, when = 0.0f;
            for (const auto& s : frames)
                for (int l = 0; l < kPoints; ++l)
                    if (s.limb[l].z - guard[l] > travel) {
                        // Only a strictly larger travel replaces the last one, so a limb held at
                        // full stretch keeps the first frame it got there.
                        travel = s.limb[l].z - guard[l];
                        when = s.time;
                        limb = l;
                        // How far the blow gets at that moment, whichever part lands it (a
                        // knee strike lifts the foot furthest but lands with the knee).
                        reach = -1e9f;
                        for (const auto& p : s.limb) reach = std::max(reach, p.z);
                    }
            float hit = 0.0f;
            // Event times are in clip seconds, so they are divided by the playing speed: an event
            // at 0.3 s in a clip played at 1.5 fires at 0.2 s. If the clip has several Check4Hit
            // events, the last one in the list counts.
            for (const auto& e : a.Attack._animation->events)
                if (e.functionName == "Check4Hit") hit = e.time / (a.Attack._animationSpeed * hero->_powerUpSpeedMultiplyer);
            EXPECT_GT(travel, 0.15f) << what << ": the blow does not reach out (limb " << limb << ")";
            EXPECT_GT(reach, 0.6f) << what << ": the blow stops short of a fighter in front (limb " << limb << ")";
            // The tolerance is six frames either way.
            EXPECT_NEAR(when, hit, 0.1f) << what << ": furthest out at " << when << " s, Check4Hit at " << hit << " s";
            Frames(20);
        }
    }
}

// Each template runs as a test of its own with a fresh fixture, so a failure in one does not stop
// the other.
INSTANTIATE_TEST_SUITE_P(Templates, StrikeMotionTest, ::testing::Values("Fighters/StreetBrawler", "Fighters/Kickboxer"));

TEST_F(MotionTest, BackBlowsGoBehindAndGroundBlowsGoLow) {
    Make();
    struct Case {
        const AttackSet* set;
        bool behind;
        bool low;
    };
    const Case cases[] = {{hero->_punchBacks.get(), true, false},
                          {hero->_kickBacks.get(), true, false},
                          {hero->_groundPunches.get(), false, true},
                          {hero->_groundKicks.get(), false, true}};
    for (const auto& c : cases) {
        // Only the first attack of each set is played here.
        hero->_comboInd = 0;
        hero->PrepeareAttack(c.set);
        auto frames = Record(120);
        float back = 1e9f, low = 1e9f;
        for (const auto& s : frames)
            for (const auto& l : s.limb) {
                back = std::min(back, l.z);
                low = std::min(low, l.y);
            }
        if (c.behind) {
            EXPECT_LT(back, -0.45f) << c.set->resourcePath << ": a back blow reaches behind";
        }
        if (c.low) {
            // A fist or foot comes down near the ground in front, where a fighter lies.
            float lowAhead = 1e9f;
            // Just the hands and feet count, and only while more than 0.3 ahead; otherwise the
            // feet the hero stands on would pass the check. If none gets that far, lowAhead stays
            // huge and the check fails.
            for (const auto& s : frames)
                for (int i = 0; i < 4; ++i)
                    if (s.limb[i].z > 0.3f) lowAhead = std::min(lowAhead, s.limb[i].y);
            EXPECT_LT(lowAhead, 0.45f) << c.set->resourcePath << ": a ground blow reaches low in front";
        }
        Frames(20);
    }
}

TEST_F(MotionTest, FaceHitsSnapTheHeadBackAndBodyHitsFoldTheBody) {
    Make();
    // The head's place in the stance, which every reaction below is compared with.
    const glm::vec3 guardHead = Local(head);
    struct Case {
        const std::vector<AnimationO>* list;
        const char* name;
        bool face;
    };
    const ReactionSet& r = *hero->_reactions;
    const Case cases[] = {{&r._leftFaceWeak, "_leftFaceWeak", true},   {&r._rightFaceWeak, "_rightFaceWeak", true},
                          {&r._leftFaceHeavy, "_leftFaceHeavy", true}, {&r._rightFaceHeavy, "_rightFaceHeavy", true},
                          {&r._leftBodyWeak, "_leftBodyWeak", false},  {&r._rightBodyWeak, "_rightBodyWeak", false},
                          {&r._leftBodyHeavy, "_leftBodyHeavy", false}};
    for (const auto& c : cases) {
        for (const auto& a : *c.list) {
            // The reaction is forced directly, with no attacker and no blow, so just the clip's
            // own movement is measured.
            hero->SetState(AnimStates::HIT);
            hero->SetAnimationState("Reaction", a);
            float minZ = 1e9f, minY = 1e9f;
            // A quarter of a second covers the snap itself; the way back to the stance is not of
            // interest.
            for (int f = 0; f < 15; ++f) {
                Frames(1);
                minZ = std::min(minZ, Local(head).z);
                minY = std::min(minY, Local(head).y);
            }
            // The hero faces +z, so a head going back lowers z, while a folding body lowers the
            // head's y.
            if (c.face) {
                EXPECT_LT(minZ, guardHead.z - 0.05f) << c.name << " " << a._animation->name << ": the head snaps back";
            } else {
                EXPECT_LT(minY, guardHead.y - 0.08f) << c.name << " " << a._animation->name << ": the body folds";
            }
            // The next reaction must begin from the stance again, or guardHead would be the wrong
            // thing to compare with.
            ASSERT_TRUE(RunUntil([&] { return hero->_state == AnimStates::IDLE; }, 120));
            Frames(20);
        }
    }
}

TEST_F(MotionTest, IdleBreathesAndWalkingBobs) {
    for (const char* tpl : {kHero, "Fighters/Kickboxer"}) {
        Make(tpl);
        float lo = 1e9f, hi = -1e9f;
        for (int f = 0; f < 150; ++f) {
            Frames(1);
            lo = std::min(lo, Local(head).y);
            hi = std::max(hi, Local(head).y);
        }
        // The two limits keep idle in a band: a head that moves 0.02 up and down passes, one at
        // 0.005 looks frozen and one at 0.07 looks like walking.
        EXPECT_GT(hi - lo, 0.008f) << tpl << ": idle does not breathe";
        EXPECT_LT(hi - lo, 0.06f) << tpl << ": idle bobs like a walk";
        float wlo = 1e9f, whi = -1e9f, feetSpread = 0.0f;
        for (int f = 0; f < 90; ++f) {
            // The walk is asked for again before every frame.
            hero->WalkAnimation(1.0f);
            Frames(1);
            // The first half second is left out so the change from idle to walking does not count;
            // the remaining 60 frames are one second of walking.
            if (f < 30) continue;
            wlo = std::min(wlo, Local(hips).y);
            whi = std::max(whi, Local(hips).y);
            feetSpread = std::max(feetSpread, std::abs(Local(limbs[2]).z - Local(limbs[3]).z));
        }
        // Confirms that the figures below were taken from the walk and not from some other state.
        EXPECT_EQ(hero->_animator->GetCurrentAnimatorStateInfo(0).name, "Walk") << tpl;
        EXPECT_GT(whi - wlo, 0.04f) << tpl << ": walking has no bounce";
        EXPECT_GT(feetSpread, 0.3f) << tpl << ": the feet do not stride";
        // The next template is built on the same spot, so this one has to go first.
        engine::GameObject::Destroy(&hero->gameObject());
        Frames(1);
    }
}

}  // namespace
}  // namespace fighters_test
