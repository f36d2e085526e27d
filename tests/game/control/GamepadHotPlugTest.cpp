// A gamepad plugged in mid-battle drives the hero at once, through SDL's own events for it (SDL's
// virtual joystick stands in for the pad), and unplugging it lets go of everything it held.
#include <SDL2/SDL.h>

#include "engine/input/Bindings.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "game/fighters/FighterFixture.h"

using namespace fighters_test;

namespace {

class GamepadHotPlugTest : public FighterTest {
protected:
    void SetUp() override {
        FighterTest::SetUp();
        engine::FrameLoop::AddSubsystem(&engine::InputSystem::Instance());
        engine::InputBindings::LoadDefaults("");
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        hero = MakeHero(0.0f);
        ASSERT_TRUE(hero);
        hero->GetComponent<PlayerControl>()->inputEnabled = true;
        Settle();
    }
    void TearDown() override {
        if (joystick) {
            SDL_JoystickClose(joystick);
            SDL_JoystickDetachVirtual(index);
            Pump();
        }
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        engine::InputBindings::Current().ReleaseHeld();
        engine::FrameLoop::RemoveSubsystem(&engine::InputSystem::Instance());
        FighterTest::TearDown();
    }
    /// What the window's event loop does every frame.
    static void Pump() {
        SDL_JoystickUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e)) engine::Input::HandleEvent(e);
    }
    void FramesWithPad(int n) {
        for (int i = 0; i < n; ++i) {
            Pump();
            Frames(1);
        }
    }
    CharacterControl* hero = nullptr;
    int index = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(GamepadHotPlugTest, APadConnectedMidBattleDrivesTheHeroAtOnce) {
    FramesWithPad(30);  // the battle is on, no pad anywhere
    ASSERT_EQ(engine::InputBindings::Current().padCount(), 0u);
    index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    joystick = SDL_JoystickOpen(index);
    ASSERT_TRUE(joystick);
    FramesWithPad(1);
    EXPECT_EQ(engine::InputBindings::Current().padCount(), 1u);

    // The stick walks the hero straight away...
    const float z0 = hero->RootPosition().z;
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    FramesWithPad(1);
    EXPECT_NEAR(engine::Input::GetAxis("Keyboard Left-Right"), 1.0f, 1e-3f);
    FramesWithPad(30);
    EXPECT_GT(hero->RootPosition().z, z0 + 0.3f);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 0);
    RunUntil([&] { return hero->_state == AnimStates::IDLE; }, 120);

    // ...and its X face button punches.
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_X, 1);
    FramesWithPad(1);
    EXPECT_EQ(hero->_state, AnimStates::ATTACK);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_X, 0);
    FramesWithPad(1);

    // Unplugged while the stick is pushed: the hero stops rather than walking on.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, -32767);
    FramesWithPad(2);
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(index);
    joystick = nullptr;
    FramesWithPad(1);
    EXPECT_EQ(engine::InputBindings::Current().padCount(), 0u);
    EXPECT_FLOAT_EQ(engine::Input::GetAxis("Keyboard Left-Right"), 0.0f);
}

}  // namespace
