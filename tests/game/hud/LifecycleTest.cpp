// The phone sending the game to the background in a battle: the SDL events a phone sends,
// through the engine's life-cycle layer, into the game's hook.
#include <SDL2/SDL.h>

#include "HudFixture.h"
#include "engine/app/AppLifecycle.h"
#include "game/GameLifecycle.h"
#include "game/core/DataFunctions.h"

namespace hud_test {
namespace {

// Plays a phone's background and foreground events through the SDL queue: Send pushes them and
// AppLifecycle::PumpEvents delivers them to the hook that InstallLifecycleHooks put in. The tests
// then read the window stack, the time scale and the stored diamond count. The SDL event subsystem
// has to be running before anything is pushed, so SetUp starts it first and TearDown stops it
// after the life-cycle layer is reset.
class LifecycleTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Events left in the queue would otherwise be pumped together with the first ones a test
        // sends and be taken for part of its trip.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        engine::AppLifecycle::Reset();
        InstallLifecycleHooks();
    }
    void TearDown() override {
        engine::AppLifecycle::Reset();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        HudTest::TearDown();
    }
    // All events of one call are queued first and then pumped once. To check the state between two
    // events, send them in separate calls. A failed ASSERT here leaves only this helper, not the
    // test that called it.
    static void Send(std::initializer_list<Uint32> types) {
        for (Uint32 t : types) {
            SDL_Event e{};
            e.type = t;
            // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
            // negative number on failure.
            ASSERT_EQ(SDL_PushEvent(&e), 1);
        }
        engine::AppLifecycle::PumpEvents();
    }
    static void ToBackgroundAndBack() {
        Send({SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND});
        Send({SDL_APP_WILLENTERFOREGROUND, SDL_APP_DIDENTERFOREGROUND});
    }
    // Reads the stored count, not the director's running _totalOranges, so a test can tell whether
    // a save took place.
    static int SavedDiamonds() { return DataFunctions::GetIntData(DataFunctions::KeyOrangeCount()); }
};

TEST_F(LifecycleTest, ALevelPausesOnceAndSavesItsDiamondsWhenThePhoneSendsItAway) {
    Build();
    director->_totalOranges = 345;
    // Only the first event is sent, because the pause and the save must be complete by then: a
    // phone may suspend the app soon after.
    Send({SDL_APP_WILLENTERBACKGROUND});
    EXPECT_EQ(Stack().GetCurrentUIType(), UIType::GamePause);
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_EQ(SavedDiamonds(), 345);
    Send({SDL_APP_DIDENTERBACKGROUND, SDL_APP_WILLENTERFOREGROUND, SDL_APP_DIDENTERFOREGROUND});
    EXPECT_EQ(Stack().windowStack.size(), 1u) << "one trip, one pause window";
    EXPECT_EQ(engine::Time::timeScale, 0.0f) << "the player resumes from the pause window";

    // Another trip with the pause window still open leaves it as it is.
    ToBackgroundAndBack();
    EXPECT_EQ(Stack().windowStack.size(), 1u);
    Frames(2);  // the window wires its buttons when it starts
    ASSERT_TRUE(Press(WindowPath("GamePause", "Panel/ResumeBtn")));
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

TEST_F(LifecycleTest, ADuelShowsThePauseWindowButKeepsRunning) {
    Build(true);
    ASSERT_TRUE(hud->isOnlineMode);
    Send({SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND});
    EXPECT_EQ(Stack().GetCurrentUIType(), UIType::GamePause);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    // Only the last event of the return is sent, and the duel must run on all the same. The 30
    // frames that follow are half a second, so asking for more than 0.4 s leaves some margin.
    Send({SDL_APP_DIDENTERFOREGROUND});
    const float before = engine::Time::time;
    Frames(30);
    EXPECT_GT(engine::Time::time, before + 0.4f) << "the duel's clock runs on";
}

TEST_F(LifecycleTest, NothingIsPausedOrSavedOnceTheBattleIsOverOrBeingLeft) {
    struct Case {
        const char* what;
        bool gameOver, completed;
        int loads;
    } cases[] = {{"defeat", true, false, 0}, {"victory", false, true, 0}, {"loading screen up", false, false, 1}};
    // One interface serves all three cases, since none of them may open a window. Each case sets
    // all three conditions again, so nothing carries over from the one before.
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stored 10 and the director's 99 differ on purpose: a save made during the trip would
        // turn the 10 into 99.
        engine::PlayerPrefs::SetInt(DataFunctions::KeyOrangeCount(), 10);
        director->_totalOranges = 99;
        director->_gameOver = c.gameOver;
        director->_levelCompleted = c.completed;
        hud->loadRequests = c.loads;
        ToBackgroundAndBack();
        EXPECT_EQ(Stack().GetCurrentUIType(), UIType::UnKnown);
        EXPECT_EQ(engine::Time::timeScale, 1.0f);
        EXPECT_EQ(SavedDiamonds(), 10) << "what the battle's end saved (a reward included) stays";
    }
}

TEST_F(LifecycleTest, TheMenusHaveNothingToPause) {
    ToBackgroundAndBack();  // no battle HUD at all
    EXPECT_FALSE(GamePlane::instance);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

}  // namespace
}  // namespace hud_test
