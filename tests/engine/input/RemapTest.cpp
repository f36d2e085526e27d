// Remapping: a control already taken is swapped, never shared; the player's bindings.json is
// written and read back; the next control can be waited for; gamepads come and go mid-run, and
// the player's gamecontrollerdb.txt is read or reported.
#include <SDL2/SDL.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/input/Bindings.h"
#include "engine/input/InputSystem.h"
#include "support/EngineTest.h"

using namespace engine;
using Device = InputBindings::Device;

namespace {

// Each test starts on standard bindings in an empty folder of its own, and error lines from the
// log are gathered in errors. The bindings are shared state that outlives a test, so whatever
// SetUp starts, TearDown has to undo.
class RemapTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FrameLoop::AddSubsystem(&InputSystem::Instance());
        // The process id keeps two test programs running at the same time out of each other's
        // folder.
        dir = testing::TempDir() + "rumble-remap-" + std::to_string(::getpid());
        // Process ids come round again, and a bindings.json left behind by an aborted run would
        // replace the standard bindings these tests begin with.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        InputBindings::LoadDefaults(dir);
        // The sink holds a pointer to this fixture, so it must be removed before the fixture goes
        // away.
        logSink = Log::AddSink([this](LogLevel level, std::string_view text) {
            if (level == LogLevel::Error) errors.emplace_back(text);
        });
    }
    void TearDown() override {
        // Goes first so that nothing logged by the steps below is added to errors.
        Log::RemoveSink(logSink);
        // A test that stops halfway through a wait leaves a callback behind, and that callback
        // refers to local variables of the finished test body.
        InputBindings::CancelCapture();
        InputBindings::Current().ReleaseHeld();
        // Lets go of this test's folder before it is deleted further down.
        InputBindings::LoadDefaults("");
        FrameLoop::RemoveSubsystem(&InputSystem::Instance());
        std::filesystem::remove_all(dir);
        EngineTest::TearDown();
    }
    static int Action(const char* id) { return InputBindings::ActionIndex(id); }
    // SDL answers an unknown name with SDL_SCANCODE_UNKNOWN, which is 0, so a misspelt key name
    // does not fail here but shows up later as an odd mismatch.
    static int Key(const char* name) { return SDL_GetScancodeFromName(name); }
    static int Primary(const char* action, Device d) { return InputBindings::Current().Primary(Action(action), d); }
    /// The virtual keys a keyboard key drives, pressed for one frame.
    static std::set<std::string> KeysOf(const char* name) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_GetScancodeFromName(name);
        Input::HandleEvent(e);
        // The event alone is not enough: a frame has to run before the virtual keys are read.
        Frames(1);
        std::set<std::string> held;
        // Goes through all the names Input knows instead of the expected one, so a key driven by
        // mistake lands in the set too.
        for (const auto& k : Input::KeyNames())
            if (Input::GetKey(k)) held.insert(k);
        // The same event goes out again as a release with its scancode unchanged. Without it the
        // key would still be held at the next call, and that call would report both keys.
        e.type = SDL_KEYUP;
        Input::HandleEvent(e);
        Frames(1);
        return held;
    }
    /// No control of either device drives two actions.
    static void ExpectNoControlShared() {
        for (Device d : {Device::Keyboard, Device::Gamepad}) {
            // Made anew for each device, since scancodes and pad buttons are separate number
            // ranges: a 4 in one has nothing to do with a 4 in the other.
            std::set<std::pair<int, int>> seen;  // control, action
            const auto& b = InputBindings::Current();
            for (size_t a = 0; a < InputBindings::Actions().size(); ++a) {
                const auto& act = InputBindings::Actions()[a];
                std::vector<int> codes;
                // An action is either one direction of an axis or a virtual key. For an axis the
                // sign picks the side: below zero reads negative or padNegative, otherwise
                // positive or padPositive.
                if (act.axis) {
                    for (const auto& ax : b.axes)
                        if (ax.axis == act.axis) {
                            if (d == Device::Keyboard) for (auto s : act.sign < 0 ? ax.negative : ax.positive) codes.push_back(s);
                            else for (auto p : act.sign < 0 ? ax.padNegative : ax.padPositive) codes.push_back(p);
                        }
                } else {
                    for (const auto& k : b.keys)
                        if (k.key == act.key) {
                            if (d == Device::Keyboard) for (auto s : k.keyboard) codes.push_back(s);
                            else for (auto p : k.gamepad) codes.push_back(p);
                        }
                }
                // Each action is compared with the ones before it, so a pair is looked at once. A
                // code listed twice under the same action is allowed, which is why the action
                // index is compared as well.
                for (int c : codes)
                    for (const auto& [other, otherAction] : seen)
                        EXPECT_FALSE(other == c && otherAction != static_cast<int>(a))
                            << InputBindings::ControlName(d, c) << " drives " << act.id << " and "
                            << InputBindings::Actions()[static_cast<size_t>(otherAction)].id;
                // Added only after the comparison above, ready for the actions that follow.
                for (int c : codes) seen.insert({c, static_cast<int>(a)});
            }
        }
    }
    std::string dir;
    int logSink = -1;
    std::vector<std::string> errors;
};

// Kick takes Z, so punch loses it and receives the key kick gave up, X. The second key of punch,
// J, is not part of the trade.
TEST_F(RemapTest, BindingZToKickSwapsPunchOntoX) {
    ASSERT_EQ(Primary("punch", Device::Keyboard), Key("Z"));
    ASSERT_EQ(Primary("kick", Device::Keyboard), Key("X"));
    const int swapped = InputBindings::Current().Rebind(Action("kick"), Device::Keyboard, Key("Z"));
    // Rebind returns the index of the action that lost the control, or -1 if no other action held
    // it.
    EXPECT_EQ(swapped, Action("punch"));
    EXPECT_EQ(Primary("kick", Device::Keyboard), Key("Z"));
    EXPECT_EQ(Primary("punch", Device::Keyboard), Key("X"));
    // The set holds virtual keys, not keyboard keys: virtual X is the kick and virtual Z the
    // punch, whichever keyboard key drives them.
    EXPECT_EQ(KeysOf("Z"), std::set<std::string>{"X"}) << "Z kicks";
    EXPECT_EQ(KeysOf("X"), std::set<std::string>{"Z"}) << "X punches";
    EXPECT_EQ(KeysOf("J"), std::set<std::string>{"Z"}) << "punch keeps its second key";
    ExpectNoControlShared();
}

TEST_F(RemapTest, EveryKindOfRebindLeavesEachControlOnOneAction) {
    struct Case {
        const char* label;
        const char* action;
        Device device;
        int code;
        const char* swappedWith;  // null: nothing was taken from another action
        int theirsNow;            // their first control afterwards
    };
    // In the fourth case punch already owns J as its second key, so J only moves to the front and
    // nobody is swapped. In the walking case both directions trade: walkLeft gets Right and
    // walkRight ends up with Left.
    const Case cases[] = {
        {"gamepad A to punch puts kick on X", "punch", Device::Gamepad, SDL_CONTROLLER_BUTTON_A, "kick", SDL_CONTROLLER_BUTTON_X},
        {"a free key takes nothing", "jump", Device::Keyboard, Key("H"), nullptr, -1},
        {"walking left on the right arrow swaps the walks", "walkLeft", Device::Keyboard, Key("Right"), "walkRight", Key("Left")},
        {"a key an action holds second moves first", "punch", Device::Keyboard, Key("J"), nullptr, -1},
        {"guard onto the pause key", "guard", Device::Keyboard, Key("Escape"), "pause", Key("V")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The expected swaps are written against the standard bindings, so a rebind from the case
        // before must not carry over.
        InputBindings::ResetToStandard();
        const int swapped = InputBindings::Current().Rebind(Action(c.action), c.device, c.code);
        EXPECT_EQ(Primary(c.action, c.device), c.code);
        EXPECT_EQ(swapped, c.swappedWith ? Action(c.swappedWith) : -1);
        if (c.swappedWith) {
            EXPECT_EQ(Primary(c.swappedWith, c.device), c.theirsNow);
        }
        ExpectNoControlShared();
    }
    // The back kick reads the arrow keys: they follow the walk directions.
    InputBindings::ResetToStandard();
    // Q drives the walk action, and the virtual LeftArrow has to come along although no action
    // named here is bound to that key directly.
    InputBindings::Current().Rebind(Action("walkLeft"), Device::Keyboard, Key("Q"));
    EXPECT_EQ(KeysOf("Q"), std::set<std::string>{"LeftArrow"});
    // The phone's back button stays the back key.
    bool refused = false;
    // A return of -1 also means that a free control was taken, so only the refused flag tells a
    // refusal apart. The old binding must stay as it was.
    EXPECT_EQ(InputBindings::Current().Rebind(Action("punch"), Device::Keyboard, SDL_SCANCODE_AC_BACK, &refused), -1);
    EXPECT_TRUE(refused);
    EXPECT_EQ(Primary("punch", Device::Keyboard), Key("Z"));
}

TEST_F(RemapTest, SavedBindingsComeBackAtTheNextStartAndResetForgetsThem) {
    InputBindings::Current().Rebind(Action("kick"), Device::Keyboard, Key("Z"));
    // One change for each device, so both the keyboard and the gamepad lists have to pass through
    // the file.
    InputBindings::Current().Rebind(Action("jump"), Device::Gamepad, SDL_CONTROLLER_BUTTON_LEFTSTICK);
    ASSERT_TRUE(InputBindings::SaveMine());
    EXPECT_FALSE(std::filesystem::exists(dir + "/bindings.json.tmp"));
    InputBindings::LoadDefaults("");  // another run, standard bindings...
    // Makes sure the rebinds are gone from memory. Otherwise the checks after the next load could
    // pass without the file being read.
    ASSERT_EQ(Primary("kick", Device::Keyboard), Key("X"));
    InputBindings::LoadDefaults(dir);  // ...then this player's folder
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(Primary("kick", Device::Keyboard), Key("Z"));
    EXPECT_EQ(Primary("punch", Device::Keyboard), Key("X"));
    EXPECT_EQ(Primary("jump", Device::Gamepad), SDL_CONTROLLER_BUTTON_LEFTSTICK);
    EXPECT_EQ(KeysOf("AC Back"), std::set<std::string>{"Escape"}) << "the back button survives the round trip";
    // Stick settings are written too: the stick still walks after the round trip.
    const auto standard = InputBindings::Standard();
    // An ASSERT, because the loop indexes both lists by the same i.
    ASSERT_EQ(InputBindings::Current().axes.size(), standard.axes.size());
    for (size_t i = 0; i < standard.axes.size(); ++i) {
        EXPECT_EQ(InputBindings::Current().axes[i].stick, standard.axes[i].stick);
        EXPECT_EQ(InputBindings::Current().axes[i].invert, standard.axes[i].invert);
        EXPECT_FLOAT_EQ(InputBindings::Current().axes[i].deadZone, standard.axes[i].deadZone);
    }

    InputBindings::ResetToStandard();
    // Resetting removes the saved file as well as the bindings in memory, otherwise the next start
    // would bring the old choice back.
    EXPECT_FALSE(std::filesystem::exists(dir + "/bindings.json"));
    EXPECT_EQ(Primary("kick", Device::Keyboard), Key("X"));
    InputBindings::LoadDefaults(dir);
    EXPECT_EQ(Primary("punch", Device::Keyboard), Key("Z"));
}

// A capture takes one press and then ends by itself. The taken press reaches the callback but not
// the virtual keys, and it still counts as use of its device.
TEST_F(RemapTest, AWaitedForControlGoesToTheScreenNotToTheGame) {
    std::vector<std::pair<Device, int>> got;
    InputBindings::CaptureNext([&](Device d, int code) { got.push_back({d, code}); });
    EXPECT_TRUE(KeysOf("Z").empty()) << "the press is taken, not punched";
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], std::make_pair(Device::Keyboard, Key("Z")));
    EXPECT_FALSE(InputBindings::Capturing());
    EXPECT_EQ(KeysOf("Z"), std::set<std::string>{"Z"}) << "only the next one";

    // The second wait appends to the same list, so got also shows that the Z press in between did
    // not reach the first callback again.
    InputBindings::CaptureNext([&](Device d, int code) { got.push_back({d, code}); });
    // A bare event is enough here; no pad has to be plugged in.
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERBUTTONDOWN;
    pad.cbutton.button = SDL_CONTROLLER_BUTTON_Y;
    Input::HandleEvent(pad);
    Frames(1);
    EXPECT_FALSE(Input::GetKey("Space"));
    ASSERT_EQ(got.size(), 2u);
    // Without the cast make_pair would deduce SDL's enum type, and the pair would not compare with
    // a pair of Device and int.
    EXPECT_EQ(got[1], std::make_pair(Device::Gamepad, static_cast<int>(SDL_CONTROLLER_BUTTON_Y)));
    EXPECT_EQ(InputBindings::LastDevice(), Device::Gamepad);
    // Called only for its key press, which makes the keyboard the last device again; the returned
    // set is not needed.
    KeysOf("X");
    EXPECT_EQ(InputBindings::LastDevice(), Device::Keyboard);
}

// SDL's virtual joystick stands in for a pad plugged in mid-run: the events SDL raises for it go
// through the game's event path like a real one's.
class HotPlugTest : public RemapTest {
protected:
    void SetUp() override {
        RemapTest::SetUp();
        // Has to come before the subsystem starts, because SDL chooses its joystick drivers at
        // that point.
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        // Clears out whatever events starting the subsystem raised, so that a test begins with an
        // empty queue.
        Pump();
    }
    void TearDown() override {
        // A test may end with its pad still plugged in; an index of -1 means there is none.
        if (index >= 0) Unplug();
        Pump();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        RemapTest::TearDown();
    }
    static void Pump() {
        // Values set on a virtual joystick take effect only at the next update, so this has to run
        // before the events are polled.
        SDL_JoystickUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e)) Input::HandleEvent(e);
    }
    void Plug() {
        // The virtual pad gets as many axes and buttons as SDL's controller enums have, so the
        // enum values can be used directly as axis and button numbers.
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(index);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(joystick);
        Pump();
    }
    void Unplug() {
        SDL_JoystickClose(joystick);
        SDL_JoystickDetachVirtual(index);
        // Keeps TearDown from closing and detaching the same pad a second time.
        index = -1;
        Pump();
    }
    void Button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0);
        Pump();
    }
    int index = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(HotPlugTest, APadPluggedInMidRunDrivesAtOnceAndLetsGoWhenUnplugged) {
    Frames(3);
    // The counts below are absolute, so the test stops here if a pad is already known.
    ASSERT_EQ(InputBindings::Current().padCount(), 0u);
    Plug();
    EXPECT_EQ(InputBindings::Current().padCount(), 1u);
    Button(SDL_CONTROLLER_BUTTON_X, true);
    // 32767 is the far right end of SDL's signed 16-bit axis range, hence the axis value of 1
    // expected below.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    Pump();
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown("Z"));
    EXPECT_NEAR(Input::GetAxis("Keyboard Left-Right"), 1.0f, 1e-3f);
    EXPECT_EQ(InputBindings::LastDevice(), Device::Gamepad);
    // The button is still down and the stick still pushed over. No release is sent by the test, so
    // losing the pad must itself free the punch key and bring the axis back to 0.
    Unplug();
    Frames(1);
    EXPECT_EQ(InputBindings::Current().padCount(), 0u);
    EXPECT_FALSE(Input::GetKey("Z"));
    EXPECT_FLOAT_EQ(Input::GetAxis("Keyboard Left-Right"), 0.0f);
    Plug();  // and again
    Button(SDL_CONTROLLER_BUTTON_A, true);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown("X"));
}

// LoadPadMappings returns the number of mappings added, 0 when there is no file, and -1 for a file
// it cannot use.
TEST_F(HotPlugTest, ThePlayersPadDatabaseIsAddedAndABadOneIsOnlyReported) {
    EXPECT_EQ(InputBindings::LoadPadMappings(dir), 0) << "no file, nothing to do";
    EXPECT_TRUE(errors.empty());
    {
        // The inner block closes the stream, so the text is on disk before it is loaded. The first
        // line is a comment, so the file counts as 1 mapping.
        std::ofstream db(dir + "/gamecontrollerdb.txt");
        db << "# a pad of the player's\n"
              "03000000aaaa0000bbbb000000000000,Backstreet Test Pad,a:b0,b:b1,x:b2,y:b3,leftx:a0,lefty:a1,platform:Linux,\n";
    }
    EXPECT_EQ(InputBindings::LoadPadMappings(dir), 1);
    EXPECT_TRUE(errors.empty());
    {
        // Opening the stream for writing empties the file, so nothing of the good database is left
        // in it.
        std::ofstream db(dir + "/gamecontrollerdb.txt");
        db << "this is not a pad database\n\x01\x02\x03";
    }
    EXPECT_EQ(InputBindings::LoadPadMappings(dir), -1);
    // One error for the whole file, not one for each bad line.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("gamecontrollerdb.txt"), std::string::npos) << errors[0];
    Plug();  // pads still work
    EXPECT_EQ(InputBindings::Current().padCount(), 1u);
}

}  // namespace
