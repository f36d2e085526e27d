// What a fighter sends to the battle HUD: the power bar's changes per hit and per grab step, the
// "Knockdown!!" text and the hit counter, with real fighters taking blows in front of the real HUD.
#include <memory>
#include <string>

#include "HudFixture.h"
#include "game/fighters/CharacterControl.h"
#include "game/fighters/EnemyControl.h"
#include "game/level/HitInfoMessageShow.h"
#include "game/level/PowerUpItem.h"

namespace hud_test {
namespace {

enum class Blow { Normal, Heavy, Knock, Heal, GrabStep, Kill };

struct SendCase {
    const char* name;
    bool onHero;           // the hero takes it (else an enemy)
    Blow blow;
    bool heroPoweredUp;
    float barChange;       // power bar, from 0.5
    int hitCount;          // the hit counter's count afterwards
    bool knockdownText;    // "Knockdown!!" shown
};

class FighterToHudTest : public HudTest, public ::testing::WithParamInterface<SendCase> {
protected:
    CharacterControl* enemy = nullptr;
    CharacterControl* heroFighter = nullptr;

    void SetUp() override {
        HudTest::SetUp();
        Build();
        GameObject* e = engine::Instantiate("Fighters/Enemies/StreetThug", glm::vec3(0.0f, 0.0f, 1.0f));
        ASSERT_TRUE(e);
        auto* ec = e->GetComponent<EnemyControl>();
        ec->aiEnabled = false;
        ec->AwakeProc();
        enemy = e->GetComponent<CharacterControl>();
        enemy->_gamePlayManager = director;
        ec->_health = 50.0f;
        ec->_eskivFreq = 0;
        ec->_defenceFreq = -1;
        ec->SetValues(false);
        GameObject* h = engine::Instantiate("Fighters/StreetBrawler", glm::vec3(0.0f));
        ASSERT_TRUE(h);
        auto* pc = h->GetComponent<PlayerControl>();
        pc->inputEnabled = false;
        pc->AwakeProc();
        heroFighter = h->GetComponent<CharacterControl>();
        heroFighter->_gamePlayManager = director;
        heroFighter->_dontRun = false;
    }

    float Bar() const { return hud->powerUpItem->fill(); }
    int Hits() const { return hud->hitInfoMessagesShow->_hitValue; }
    bool KnockdownShown() const {
        for (const auto& t : hud->hitInfoMessagesShow->_InfoText)
            if (t && t->text == "Knockdown!!") return true;
        return false;
    }
    static AttackO Strike(bool powered, bool knock) {
        AttackO a;
        a._attackType = AttackType::BoddyAttack;
        a._poweredAttack = powered;
        a._knockDown = knock;
        a.CollSize = glm::vec2(1.2f, 0.6f);
        return a;
    }
};

TEST_P(FighterToHudTest, SendsWhatTheBlowCallsFor) {
    const SendCase& k = GetParam();
    hud->SetPowerUpBarValue(0.5f);
    ASSERT_NEAR(Bar(), 0.5f, 1e-5f);
    ASSERT_EQ(Hits(), 0);
    hero->_poweredUp = k.heroPoweredUp;  // the director's hero, whom the enemy side asks
    heroFighter->_playerControl->_poweredUp = k.heroPoweredUp;
    CharacterControl* victim = k.onHero ? heroFighter : enemy;
    victim->_attackDirection = k.onHero ? -1 : 1;
    switch (k.blow) {
        case Blow::Normal: victim->MakeReaction(Strike(false, false), 1.0f, nullptr, true, false); break;
        case Blow::Heavy: victim->MakeReaction(Strike(true, false), 1.0f, nullptr, true, false); break;
        case Blow::Knock: victim->MakeReaction(Strike(false, true), 1.0f, nullptr, true, false); break;
        case Blow::Heal: victim->SetHealth(5.0f); break;
        case Blow::Kill: victim->MakeReaction(Strike(false, false), 500.0f, nullptr, true, false); break;
        case Blow::GrabStep: {
            // The hero holds the enemy and lands one grab step.
            heroFighter->_enemyCharacterControl = enemy;
            heroFighter->_currentGrab = std::make_shared<GrabSet>(*heroFighter->_standingGrabs[0]);
            heroFighter->_currentGrab->_comboInd = 0;
            heroFighter->GrabHit();
            break;
        }
    }
    EXPECT_NEAR(Bar() - 0.5f, k.barChange, 1e-4f) << k.name;
    EXPECT_EQ(Hits(), k.hitCount) << k.name;
    EXPECT_EQ(KnockdownShown(), k.knockdownText) << k.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FighterToHudTest,
    ::testing::Values(
        // An enemy's hit fills the bar by its 0.3 and counts once (its health changed).
        SendCase{"enemy_normal_hit", false, Blow::Normal, false, 0.3f, 1, false},
        // A heavy hit counts twice: the heavy reaction and the health change.
        SendCase{"enemy_heavy_hit", false, Blow::Heavy, false, 0.3f, 2, false},
        SendCase{"enemy_knocked_down", false, Blow::Knock, false, 0.3f, 1, true},
        // While the hero is powered up the bar only drains.
        SendCase{"enemy_hit_while_the_hero_is_powered_up", false, Blow::Normal, true, 0.0f, 1, false},
        SendCase{"enemy_killed", false, Blow::Kill, false, 0.3f, 1, true},
        // Healing is a health change too.
        SendCase{"enemy_eats_a_banana", false, Blow::Heal, false, 0.0f, 1, false},
        // The hero's own hits take 0.3 off and are not counted.
        SendCase{"hero_hit", true, Blow::Normal, false, -0.3f, 0, false},
        SendCase{"hero_knocked_down", true, Blow::Knock, false, -0.3f, 0, false},
        SendCase{"hero_lands_a_grab_step", false, Blow::GrabStep, false, 0.095f, 1, false},
        SendCase{"powered_up_hero_lands_a_grab_step", false, Blow::GrabStep, true, 0.0f, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hud_test
