/*
 * Feeds SDL events, touch gestures, direct source values and script lines into the input system,
 * runs frames, and checks the keys and axes the game reads afterwards. Input sent between frames
 * becomes visible when the next frame begins, so the tests send, call Frames, then read. Bindings
 * turn physical keys and pad controls into the game's key and axis names, while TouchControls does
 * so for fingers on a screen set to 1280 by 720. These objects are shared by the process, so each
 * test starts and ends with released input. The remaining tests check that broken bindings and
 * scripts are refused with a message naming the place.
 */
#include <SDL2/SDL.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/input/Bindings.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchControls.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class InputTest : public EngineTest {
protected:
    // The closing frame takes in the releases, so a test starts from neutral input. It also means
    // the frame counter has already moved when a test body begins.
    void SetUp() override {
        EngineTest::SetUp();
        FrameLoop::AddSubsystem(&InputSystem::Instance());
        InputBindings::LoadDefaults("");
        TouchControls::Instance().enabled = true;
        TouchControls::Instance().SetScreenSize(1280, 720);
        TouchControls::Instance().ReleaseAll();
        Frames(1);
    }
    void TearDown() override {
        InputBindings::Current().ReleaseHeld();
        FrameLoop::RemoveSubsystem(&InputSystem::Instance());
        EngineTest::TearDown();
    }
    // Takes SDL's key name, such as "Left"; the game's own name for that key is "LeftArrow". A
    // name SDL does not know yields SDL_SCANCODE_UNKNOWN.
    static SDL_Event Key(const char* name, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = SDL_GetScancodeFromName(name);
        return e;
    }
    static SDL_Event PadButton(SDL_GameControllerButton b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = static_cast<Uint8>(b);
        return e;
    }
    // v runs from -1 to 1. The cast drops the fraction, so 0.1 becomes 3276, and -1 becomes
    // -32767, which still fits a Sint16.
    static SDL_Event PadAxis(SDL_GameControllerAxis a, float v) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = static_cast<Uint8>(a);
        e.caxis.value = static_cast<Sint16>(v * 32767.0f);
        return e;
    }
};

TEST_F(InputTest, AKeyPressedAndReleasedBetweenFramesStillCountsInTheNextFrame) {
    Input::HandleEvent(Key("Z", true));
    Input::HandleEvent(Key("Z", false));
    EXPECT_FALSE(Input::GetKeyDown("Z"));  // nothing changes before the frame begins
    Frames(1);
    // The press and the release both fall into this frame, so held, down and up are true together.
    // Were just the final state kept, a quick tap would be lost.
    EXPECT_TRUE(Input::GetKeyDown("Z"));
    EXPECT_TRUE(Input::GetKey("Z"));
    EXPECT_TRUE(Input::GetKeyUp("Z"));
    Frames(1);
    EXPECT_FALSE(Input::GetKey("Z"));
    EXPECT_FALSE(Input::GetKeyDown("Z"));
}

// One press gives a single down frame however long the key is held, and the release gives an up
// frame in which the key no longer counts as held.
TEST_F(InputTest, HeldKeyIsDownOnlyInItsFirstFrame) {
    Input::HandleEvent(Key("V", true));
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown("V"));
    Frames(1);
    EXPECT_TRUE(Input::GetKey("V"));
    EXPECT_FALSE(Input::GetKeyDown("V"));
    Input::HandleEvent(Key("V", false));
    Frames(1);
    EXPECT_TRUE(Input::GetKeyUp("V"));
    EXPECT_FALSE(Input::GetKey("V"));
}

// One physical arrow feeds two readings, the axis and the arrow key. Left adds -1 and Right adds
// 1, so holding both gives 0.
TEST_F(InputTest, KeyboardAxesAndArrowKeysShareTheArrows) {
    Input::HandleEvent(Key("Left", true));
    Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Keyboard Left-Right"), -1.0f);
    EXPECT_TRUE(Input::GetKey("LeftArrow"));
    Input::HandleEvent(Key("Right", true));  // both held: they cancel on the axis
    Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Keyboard Left-Right"), 0.0f);
    Input::HandleEvent(Key("W", true));
    Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Keyboard Up-Down"), 1.0f);
}

TEST_F(InputTest, SourcesCombineKeysByAnyAndAxesByStrongest) {
    // State is kept for each source separately, so two sources can hold the same key and one
    // letting go does not release it for the other.
    Input::SetKey(InputSource::Touch, "C", true);
    Input::SetKey(InputSource::Keyboard, "C", true);
    Input::SetAxis(InputSource::Touch, "Keyboard Up-Down", 0.3f);
    Input::SetAxis(InputSource::Gamepad, "Keyboard Up-Down", -0.6f);
    Frames(1);
    Input::SetKey(InputSource::Touch, "C", false);
    Frames(1);
    EXPECT_TRUE(Input::GetKey("C"));  // the keyboard still holds it
    EXPECT_FALSE(Input::GetKeyUp("C"));
    // The value furthest from zero wins and keeps its sign: -0.6 beats 0.3. Adding them would give
    // -0.3.
    EXPECT_FLOAT_EQ(Input::GetAxis("Keyboard Up-Down"), -0.6f);
}

// One finger's gesture in screen pixels, with y growing downwards, and what the game should read
// while it stays down.
struct TouchCase {
    const char* label;
    glm::vec2 down, move;
    float leftRight, upDown;
    const char* key;  // held key, or nullptr
};

TEST_F(InputTest, TouchGesturesMapToAxesAndKeys) {
    // The stick is measured from where the finger lands, with full tilt at 90 pixels. From x 200
    // to 290 gives 1, from y 400 to 355 is 45 pixels up and gives 0.5, and 300 pixels down is
    // clamped to -1.
    const TouchCase cases[] = {
        {"stick pushed right", {200, 500}, {290, 500}, 1.0f, 0.0f, nullptr},
        {"stick pushed up half way", {300, 400}, {300, 355}, 0.0f, 0.5f, nullptr},
        {"stick past full tilt is clamped", {300, 400}, {300, 700}, 0.0f, -1.0f, nullptr},
        {"punch button", {1010, 560}, {1012, 562}, 0.0f, 0.0f, "Z"},
        {"kick button", {1150, 470}, {1150, 470}, 0.0f, 0.0f, "X"},
        {"jump button", {1150, 320}, {1150, 320}, 0.0f, 0.0f, "Space"},
        {"grab button", {880, 640}, {880, 640}, 0.0f, 0.0f, "C"},
        {"guard button", {1170, 630}, {1170, 630}, 0.0f, 0.0f, "V"},
        {"empty right half does nothing", {900, 200}, {950, 250}, 0.0f, 0.0f, nullptr},
    };
    auto& tc = TouchControls::Instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        tc.FingerDown(7, c.down.x, c.down.y);
        tc.FingerMove(7, c.move.x, c.move.y);
        Frames(1);
        EXPECT_NEAR(Input::GetAxis("Keyboard Left-Right"), c.leftRight, 1e-4f);
        EXPECT_NEAR(Input::GetAxis("Keyboard Up-Down"), c.upDown, 1e-4f);
        // Checks the whole key list, so a button that presses a second key fails too. In the stick
        // rows no key may be held: the touch stick moves the axis without pressing an arrow key,
        // unlike the pad's stick pushed right.
        for (const auto& k : Input::KeyNames()) EXPECT_EQ(Input::GetKey(k), c.key && k == c.key) << k;
        // Lifting the finger must centre the stick and release the button, which also gives the
        // next row a neutral start.
        tc.FingerUp(7);
        Frames(1);
        EXPECT_FLOAT_EQ(Input::GetAxis("Keyboard Left-Right"), 0.0f);
        EXPECT_FALSE(c.key && Input::GetKey(c.key));
    }
}

// Fingers are told apart by their id, so one can steer while another holds a button. Finger 1
// moves 45 pixels left of its start, half of full tilt, hence -0.5.
TEST_F(InputTest, TwoThumbsMoveAndHoldGuardTogether) {
    auto& tc = TouchControls::Instance();
    tc.FingerDown(1, 200, 500);
    tc.FingerMove(1, 155, 500);
    tc.FingerDown(2, 1170, 630);
    Frames(1);
    EXPECT_NEAR(Input::GetAxis("Keyboard Left-Right"), -0.5f, 1e-4f);
    EXPECT_TRUE(Input::GetKey("V"));
    tc.FingerDown(3, 250, 300);  // a second finger on the left does not steal the stick
    tc.FingerMove(3, 400, 300);
    Frames(1);
    EXPECT_NEAR(Input::GetAxis("Keyboard Left-Right"), -0.5f, 1e-4f);
    // Finger 3 is still down on the left, yet the axis returns to 0: it does not inherit the stick
    // when the finger that owned it lifts.
    tc.FingerUp(1);
    Frames(1);
    EXPECT_TRUE(Input::GetKey("V"));
    EXPECT_FLOAT_EQ(Input::GetAxis("Keyboard Left-Right"), 0.0f);
}

TEST_F(InputTest, TouchLayoutFollowsTheScreen) {
    auto& tc = TouchControls::Instance();
    tc.SetScreenSize(2340, 1080);  // 19.5:9 phone
    // Entry 1 of the layout is the punch button, as the key "Z" below confirms. Asking for its
    // placed centre avoids fixed pixels that would hold for one screen size.
    const glm::vec2 punch = tc.PlacedCentre(tc.layout(), 1);
    tc.FingerDown(4, punch.x, punch.y);
    Frames(1);
    EXPECT_TRUE(Input::GetKey("Z"));
    // The scale is 1080 / 720 = 1.5. Punch sits 270 pixels from the right edge at 1280 wide, so
    // here it is 405 pixels away, at x 1935.
    EXPECT_NEAR(punch.x, 2340 - 270 * 1.5f, 1e-3f);  // same distance from the right edge, scaled
}

// Events sent together before one frame, then both axes and the full set of game keys expected to
// be held; an empty list means none.
struct PadCase {
    const char* label;
    std::vector<SDL_Event> events;
    float leftRight, upDown;
    std::vector<std::string> held;
};

TEST_F(InputTest, GamepadEventsMapToAxesAndKeys) {
    // SDL's stick y grows downwards while the game's axis grows upwards, so -1 reads as 1. The
    // stick pushed right also holds "RightArrow", but pushed up it holds no key.
    const PadCase cases[] = {
        {"face button X punches", {PadButton(SDL_CONTROLLER_BUTTON_X, true)}, 0, 0, {"Z"}},
        {"A kicks, B grabs", {PadButton(SDL_CONTROLLER_BUTTON_A, true), PadButton(SDL_CONTROLLER_BUTTON_B, true)}, 0, 0, {"X", "C"}},
        {"shoulders guard and power up",
         {PadButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true), PadButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true)}, 0, 0, {"V", "P"}},
        {"stick inside the dead zone", {PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.1f)}, 0, 0, {}},
        {"stick full right", {PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 1.0f)}, 1, 0, {"RightArrow"}},
        {"stick pushed up (SDL y is down)", {PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -1.0f)}, 0, 1, {}},
        {"d-pad left", {PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true)}, -1, 0, {"LeftArrow"}},
        {"start is the back key", {PadButton(SDL_CONTROLLER_BUTTON_START, true)}, 0, 0, {"Escape"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        for (const auto& e : c.events) Input::HandleEvent(e);
        Frames(1);
        EXPECT_NEAR(Input::GetAxis("Keyboard Left-Right"), c.leftRight, 1e-3f);
        EXPECT_NEAR(Input::GetAxis("Keyboard Up-Down"), c.upDown, 1e-3f);
        // Compares each known key with the row's list, so an extra key fails as well as a missing
        // one.
        for (const auto& k : Input::KeyNames())
            EXPECT_EQ(Input::GetKey(k), std::find(c.held.begin(), c.held.end(), k) != c.held.end()) << k;
        SDL_Event unplug{};
        unplug.type = SDL_CONTROLLERDEVICEREMOVED;  // releases everything the pad held
        Input::HandleEvent(unplug);
        // The release shows once a frame has run. It also clears the pad for the next row, as the
        // rows send no button releases themselves.
        Frames(1);
        for (const auto& k : Input::KeyNames()) EXPECT_FALSE(Input::GetKey(k)) << k;
    }
}

// The phone's back button (SDL's AC_BACK) and the desktop's Escape are one back key, also when a
// player's own bindings file leaves the back button out.
TEST_F(InputTest, ThePhonesBackButtonIsTheBackKeyWhateverTheBindingsSay) {
    const std::string dir = testing::TempDir() + "rumble-back-key";
    std::filesystem::create_directories(dir);
    {
        std::ofstream mine(dir + "/bindings.json");
        // This file moves the back key to Backspace and does not mention "AC Back", so the phone's
        // button has to work without being listed.
        mine << R"({"keys": {"Escape": {"keyboard": ["Backspace"]}, "Z": {"keyboard": ["Z"]}}})";
    }
    for (const std::string& data : {std::string(), dir}) {
        SCOPED_TRACE(data.empty() ? "shipped bindings" : "a player's bindings without the back button");
        InputBindings::LoadDefaults(data);
        // Both passes try "AC Back", then the keyboard key of the bindings in force: Escape for
        // the shipped ones, Backspace for the player's file.
        for (const char* key : {"AC Back", data.empty() ? "Escape" : "Backspace"}) {
            SCOPED_TRACE(key);
            Input::HandleEvent(Key(key, true));
            Frames(1);
            EXPECT_TRUE(Input::BackPressed());
            Input::HandleEvent(Key(key, false));
            Frames(1);
            EXPECT_FALSE(Input::GetKey(Input::kBackKey));
        }
    }
    // Guards the name used above: if SDL stopped knowing it, the lookup would return
    // SDL_SCANCODE_UNKNOWN.
    EXPECT_EQ(SDL_GetScancodeFromName("AC Back"), SDL_SCANCODE_AC_BACK);
    std::filesystem::remove_all(dir);
    // The current bindings are shared, and the loop leaves the player's file loaded.
    InputBindings::LoadDefaults("");
}

TEST_F(InputTest, BindingFileErrorsNameTheFileAndEntry) {
    // Messages give the path to the entry, such as keys.Z.keyboard[0]. The direction 4294967297 is
    // 2^32 + 1, which cut to 32 bits would be the valid value 1, so it must be checked before it
    // is narrowed.
    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {
        {R"({"keys": {"Z": {"keyboard": ["NoSuchKey"]}}})", "mine.json: keys.Z.keyboard[0]: unknown keyboard key 'NoSuchKey'"},
        {R"({"keys": {"Q": {"keyboard": ["Q"]}}})", "mine.json: keys.Q: the game has no key 'Q'"},
        {R"({"axes": {"Keyboard Left-Right": {"gamepad": {"stick": "middle"}}}})", "axes.Keyboard Left-Right.gamepad.stick: unknown gamepad axis 'middle'"},
        {R"({"keys": {"X": {"gamepad": ["z"]}}})", "keys.X.gamepad[0]: unknown gamepad button 'z'"},
        {R"({"kees": {}})", "bindings.kees: unknown field of bindings (known: keys, axes)"},
        // Numbers are read with their range checked: nothing wraps round to a valid value.
        {R"({"keys": {"Z": {"gamepadAxis": {"axis": "leftx", "direction": 4294967297}}}})", "keys.Z.gamepadAxis.direction: expected 1 or -1"},
        {R"({"keys": {"Z": {"gamepadAxis": {"axis": "leftx", "direction": -2147483648}}}})", "keys.Z.gamepadAxis.direction: expected 1 or -1"},
        {R"({"keys": {"Z": {"gamepadAxis": {"axis": "leftx", "threshold": 1e300}}}})", "keys.Z.gamepadAxis.threshold: expected a number between"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        InputBindings b;
        std::string error;
        // The texts are valid JSON, so each refusal comes from checking the fields and not from
        // reading the syntax.
        EXPECT_FALSE(InputBindings::Parse(Json::parse(c.json), "mine.json", b, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

// Goes through LoadFile, where the text itself can be unreadable: 1e999 is beyond the largest
// double, about 1.8e308, and the second text breaks off before the value of Z.
TEST_F(InputTest, ABindingsFileThatIsNotJsonWeCanReadIsRefusedWithItsName) {
    const auto dir = std::filesystem::temp_directory_path() / ("rumble-bindings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {R"({"keys": {"Z": {"gamepadAxis": {"axis": "leftx", "direction": 1e999}}}})",
         "bindings.json: keys.Z.gamepadAxis.direction: the number 1e999 is outside the range of numbers"},
        {"{\"keys\": {\"Z\": ", "bindings.json: keys.Z: not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // LoadFile opens it. Each case overwrites the last one's file.
        std::ofstream(dir / "bindings.json") << c.text;
        InputBindings b;
        std::string error;
        EXPECT_FALSE(InputBindings::LoadFile((dir / "bindings.json").string(), b, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // Position 0 means the message begins with the full path as it was passed in; the table
        // holds just the file name.
        EXPECT_EQ(error.find((dir / "bindings.json").string()), 0u) << error;
    }
    std::filesystem::remove_all(dir);
}

TEST_F(InputTest, ScriptEventsApplyAtTheirFrameAndBadLinesAreRefused) {
    auto script = std::make_unique<InputScript>();
    std::string error;
    // The blank line between events is allowed. SetUp has already run a frame, so the event for
    // frame 0 is overdue when the script is installed and must still be applied.
    ASSERT_TRUE(script->Parse("{\"frame\": 0, \"axis\": \"Keyboard Left-Right\", \"value\": 1.0}\n\n"
                              "{\"frame\": 5, \"key\": \"Z\", \"down\": true}\n"
                              "{\"frame\": 6, \"key\": \"Z\", \"down\": false}\n",
                              "run.jsonl", error))
        << error;
    InputSystem::Instance().SetScript(std::move(script));
    while (Time::frameCount < 4) Frames(1);
    // An axis value from a script stays until another event changes it, so the one set for frame 0
    // still reads 1 in frame 4.
    EXPECT_FLOAT_EQ(Input::GetAxis("Keyboard Left-Right"), 1.0f);
    EXPECT_FALSE(Input::GetKey("Z"));
    Frames(1);  // frame 5
    EXPECT_TRUE(Input::GetKeyDown("Z"));
    Frames(1);  // frame 6
    EXPECT_TRUE(Input::GetKeyUp("Z"));

    const std::string deep(300, '[');  // nesting past the limit: refused before any reader recurses into it
    // Blank lines count towards the line number, so an error after two of them is reported at f:3.
    // The frame 4294967297 would become 1 if it were cut to 32 bits, and is refused instead.
    const struct {
        const char* text;
        const char* expected;
    } bad[] = {
        {"{\"frame\": 1, \"key\": \"Z\", \"down\": true}\n{\"frame\": 2, \"key\": \"Z\"}\n", "f:2: a key event needs \"down\""},
        {"{\"frame\": -1, \"key\": \"Z\", \"down\": true}\n", "f:1: \"frame\" must be a whole number"},
        {"{\"frame\": 1, \"key\": \"Q\", \"down\": true}\n", "f:1: unknown key \"Q\""},
        {"{\"frame\": 1, \"key\": \"Z\", \"dwn\": true}\n", "f:1: dwn: unknown field of an input event (known: frame, key, down"},
        {"\n\n{frame: 1}\n", "f:3: not a JSON object"},
        {"{\"frame\": 1, \"axis\": \"Keyboard Up-Down\", \"value\": 2}\n", "f:1: \"value\" must be between -1 and 1"},
        {"{\"frame\": 1, \"key\": \"Z\", \"axis\": \"Keyboard Up-Down\", \"down\": true}\n", "f:1: an event names exactly one"},
        {"{\"frame\": 1, \"axis\": \"Keyboard Up-Down\", \"value\": 1e999}\n", "f:1: not a JSON object (line: value: the number 1e999 is outside"},
        {"{\"frame\": 4294967297, \"key\": \"Z\", \"down\": true}\n", "f:1: \"frame\" must be a whole number from 0 to"},
        {deep.c_str(), "f:1: not a JSON object (line: [0][0][0]"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.text);
        InputScript s;
        EXPECT_FALSE(s.Parse(b.text, "f", error));
        // The message is matched in part, since some expected texts stop before the list of known
        // fields or the exact limit.
        EXPECT_NE(error.find(b.expected), std::string::npos) << error;
    }
}

}  // namespace
