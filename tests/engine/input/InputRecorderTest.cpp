/*
 * Plays keyboard, pad, touch and mouse input into the engine while it is recorded as JSON lines,
 * then replays that file and checks that a game would read the same values frame by frame. Frame
 * asks RunRecording for the time step, runs the loop and returns Snapshot's text, so two runs
 * compare as plain strings. Input, bindings, touch controls and recorder are shared by the whole
 * process, so a replay has to start from released keys and a reset frame counter. The later tests
 * hand text straight to InputScript and check what it accepts and how it words a refusal.
 */
#include <SDL2/SDL.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/app/RunRecording.h"
#include "engine/input/Bindings.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchControls.h"
#include "engine/ui/EventSystem.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends as they are on disk. A file that cannot be opened gives an empty
// string, which makes the searches on it fail.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// "a\nb" gives "b". Without a line end, find returns npos, npos + 1 wraps to 0 and the whole text
// comes back.
std::string WithoutFirstLine(const std::string& text) { return text.substr(text.find('\n') + 1); }

class InputRecorderTest : public EngineTest {
protected:
    // The process id keeps test processes running side by side out of each other's files. Tests in
    // one process share the path, which TearDown empties after each of them.
    fs::path dir = fs::temp_directory_path() / ("rumble-recorder-" + std::to_string(::getpid()));

    // The base fixture goes first. The input system must be a subsystem of the frame loop, or the
    // frames run below would not take in events or script lines.
    void SetUp() override {
        EngineTest::SetUp();
        fs::create_directories(dir);
        FrameLoop::AddSubsystem(&InputSystem::Instance());
        InputBindings::LoadDefaults("");
        TouchControls::Instance().enabled = true;
        TouchControls::Instance().SetScreenSize(1280, 720);
        TouchControls::Instance().SetShown(true);
        // Pointer events replayed into the interface's queue, as the application does it for
        // a view that fills an unscaled window.
        InputScript::SetPointerHandler([](InputScript::PointerOp op, int id, float x, float y) {
            if (op == InputScript::PointerOp::Down) ui::UiInput::PointerDown(id, x, y);
            if (op == InputScript::PointerOp::Move) ui::UiInput::PointerMove(id, x, y);
            if (op == InputScript::PointerOp::Up) ui::UiInput::PointerUp(id, x, y);
        });
    }
    // Undoes SetUp on objects that outlive the test: a script, handler or held key left behind
    // would act in the next one. The recorder stops before its folder is deleted.
    void TearDown() override {
        InputRecorder::Stop();
        InputSystem::Instance().SetScript(nullptr);
        InputScript::SetPointerHandler(nullptr);
        InputBindings::Current().ReleaseHeld();
        TouchControls::Instance().ReleaseAll();
        FrameLoop::RemoveSubsystem(&InputSystem::Instance());
        EngineTest::TearDown();
        fs::remove_all(dir);
    }

    // The name is SDL's ("Right"), not the game's ("RightArrow"). SDL returns SDL_SCANCODE_UNKNOWN
    // for a name it does not know, so a misspelt one sends an event for no real key.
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

    /// What the game could read in one frame.
    static std::string Snapshot() {
        // Each key adds three digits: held, went down, went up. A tap between two frames reads
        // "Z111". Numbers print with the stream's default six significant digits, so smaller
        // differences do not show.
        std::ostringstream s;
        s << Time::frameCount << " dt=" << Time::unscaledDeltaTime << " t=" << Time::realtimeSinceStartup;
        for (const auto& k : Input::KeyNames())
            s << ' ' << k << Input::GetKey(k) << Input::GetKeyDown(k) << Input::GetKeyUp(k);
        for (const auto& a : Input::AxisNames()) s << ' ' << a << '=' << Input::GetAxis(a);
        return s.str();
    }
    /// One frame as the main loop runs it: the time step (recorded, or replayed), then the frame.
    static std::string Frame(double measured) {
        // The step is needed before the frame runs, hence the count plus one: with the counter at
        // 4, the step asked for is that of frame 5.
        FrameLoop::RunFrame(RunRecording::StepFor(Time::frameCount + 1, measured));
        return Snapshot();
    }
};

TEST_F(InputRecorderTest, ARecordedRunReplaysToTheSameInputAndTimeStepsEveryFrame) {
    std::string error;
    ASSERT_TRUE(InputRecorder::Start((dir / "a.jsonl").string(), {{"recording", 1}, {"seed", 9}}, error)) << error;
    // A player on keyboard, pad and touch stick at once, plus the mouse on the interface, at an
    // uneven frame rate.
    std::vector<std::string> live;
    // steps[i] belongs to frame i + 1, so the half-second hitch at index 4 is the line for frame 5
    // looked up below.
    const double steps[] = {0.016, 0.021, 0.0331, 0.016, 0.5, 0.0166, 0.017, 0.016, 0.018, 0.016};
    for (int i = 0; i < 10; ++i) {
        // Events go in before Frame is called, so those of case i take effect in frame i + 1.
        switch (i) {
            case 1: Input::HandleEvent(Key("Right", true)); break;
            case 2:
                Input::HandleEvent(Key("Z", true));
                Input::HandleEvent(Key("Z", false));  // tapped between two frames
                break;
            case 3:
                Input::HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_A, true));
                TouchControls::Instance().FingerDown(0, 150.0f, 600.0f);  // the stick
                TouchControls::Instance().FingerMove(0, 110.0f, 580.0f);
                break;
            case 4:
                Input::HandleEvent(Key("Right", false));  // the stick alone drives the axis now
                // Quarters and halves are exact in binary, so the coordinates appear in the file
                // just as written here.
                ui::UiInput::PointerDown(-1, 640.25f, 360.5f);
                break;
            case 5:
                ui::UiInput::PointerUp(-1, 641.0f, 362.0f);
                Input::HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_A, false));
                break;
            case 7: TouchControls::Instance().FingerUp(0); break;
            default: break;
        }
        live.push_back(Frame(steps[i]));
    }
    ASSERT_TRUE(InputRecorder::Stop());
    const std::string recorded = Slurp(dir / "a.jsonl");
    EXPECT_NE(recorded.find("\"source\":\"touch\""), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("\"source\":\"gamepad\""), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("\"pointer\":\"down\",\"id\":-1,\"x\":640.25,\"y\":360.5"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("{\"frame\":5,\"dt\":0.5}"), std::string::npos) << recorded;

    // The replay, recorded again: the same reads every frame and, line for line, the same file.
    FrameLoop::Reset();
    // The replay must begin where the recording did: counter at its start and nothing held. A key
    // still down would show up in the first snapshot.
    Input::Reset();
    InputBindings::Current().ReleaseHeld();
    TouchControls::Instance().ReleaseAll();
    // Input changes become visible when a frame begins, so this takes in the releases above before
    // the first replayed frame.
    Input::BeginFrame();
    auto script = std::make_unique<InputScript>();
    ASSERT_TRUE(script->Load((dir / "a.jsonl").string(), error)) << error;
    EXPECT_TRUE(script->header().present);
    EXPECT_EQ(script->header().seed, 9);
    EXPECT_EQ(script->LastStepFrame(), 10);
    InputSystem::Instance().SetScript(std::move(script));
    // No seed is given this time, so the two header lines differ and are left out of the final
    // comparison.
    ASSERT_TRUE(InputRecorder::Start((dir / "b.jsonl").string(), {{"recording", 1}}, error)) << error;
    // The measured step is a decoy: if it were used, frame 1 would print dt=0.0166667 where the
    // recording has dt=0.016.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Frame(1.0 / 60.0), live[i]) << "frame " << i + 1;
    ASSERT_TRUE(InputRecorder::Stop());
    EXPECT_EQ(WithoutFirstLine(Slurp(dir / "b.jsonl")), WithoutFirstLine(recorded));
}

TEST_F(InputRecorderTest, EveryLineIsInTheFileAsSoonAsItIsRecorded) {
    std::string error;
    ASSERT_TRUE(InputRecorder::Start((dir / "live.jsonl").string(), {{"recording", 1}}, error)) << error;
    Input::HandleEvent(Key("X", true));
    Frame(0.02);
    // Read while the recorder still holds the file open, as after a crash at this point.
    const std::string text = Slurp(dir / "live.jsonl");
    // The expected text ends with the line break, so a half-written line would not match.
    EXPECT_NE(text.find("{\"frame\":1,\"dt\":0.02}\n"), std::string::npos) << text;
    EXPECT_NE(text.find("{\"frame\":1,\"key\":\"X\",\"down\":true,\"source\":\"keyboard\"}\n"), std::string::npos) << text;
    InputScript s;
    EXPECT_TRUE(s.Parse(text, "live", error)) << error;
    // The parent folders do not exist and Start does not create them, so opening the file fails
    // and the reason arrives in error.
    EXPECT_EQ(InputRecorder::Start((dir / "no" / "such" / "folder.jsonl").string(), Json::object(), error), false);
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

TEST_F(InputRecorderTest, AScriptWithoutTimeStepsKeepsTheMeasuredOne) {
    auto script = std::make_unique<InputScript>();
    std::string error;
    // The script presses a key in frame 2 and sets a step for frame 3 alone, so frames 1, 2 and 4
    // must fall back to the measured step.
    ASSERT_TRUE(script->Parse("{\"frame\": 2, \"key\": \"Z\", \"down\": true}\n{\"frame\": 3, \"dt\": 0.25}\n", "s", error)) << error;
    EXPECT_FALSE(script->header().present);
    InputSystem::Instance().SetScript(std::move(script));
    Frame(0.01);
    // The expected value is the float 0.01f: widened to double it is about 2e-10 away from 0.01,
    // too far for this comparison.
    EXPECT_DOUBLE_EQ(Time::unscaledDeltaTime, 0.01f);
    Frame(0.01);
    EXPECT_TRUE(Input::GetKeyDown("Z"));
    Frame(0.01);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, 0.25f);  // the one frame the script gives a step for
    Frame(0.01);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, 0.01f);
}

TEST_F(InputRecorderTest, MalformedRecordingLinesAreRefusedWithTheirLine) {
    // Each expected text starts with the name given to Parse and the line number, counted from 1,
    // and is matched as a part of the message.
    const struct {
        const char* text;
        const char* expected;
    } bad[] = {
        {"{\"frame\": 1, \"dt\": 0}\n", "f:1: a time step line is"},
        {"{\"frame\": 1, \"dt\": -0.1}\n", "f:1: a time step line is"},
        {"{\"frame\": 1, \"dt\": 0.1, \"key\": \"Z\"}\n", "f:1: an event names exactly one"},
        {"{\"frame\": 1, \"dt\": \"fast\"}\n", "f:1: a time step line is"},
        {"{\"frame\": 1, \"dt\": 0.1}\n{\"frame\": 1, \"dt\": 0.2}\n", "f:2: a second time step for frame 1"},
        {"{\"frame\": 1, \"dt\": 0.1}\n{\"recording\": 1}\n", "f:2: a recording's \"recording\" line must be its first"},
        {"{\"recording\": 2}\n", "f:1: \"recording\" must be 1"},
        {"{\"recording\": 1, \"seed\": -4}\n", "f:1: \"seed\" must be a whole number"},
        {"{\"recording\": 1, \"flags\": {\"map\": 3}}\n", "f:1: flag \"map\": the value must be"},
        {"{\"recording\": 1, \"extra\": 3}\n", "f:1: extra: unknown field of the recording's first line"},
        {"{\"frame\": 1, \"key\": \"Z\", \"down\": true, \"source\": \"bot\"}\n", "f:1: \"source\" must be"},
        {"{\"frame\": 1, \"button\": \"A/B\", \"source\": \"touch\"}\n", "f:1: \"source\" belongs to key and axis"},
        {"{\"frame\": 1, \"pointer\": \"click\", \"id\": 0, \"x\": 1, \"y\": 2}\n", "f:1: \"pointer\" must be"},
        {"{\"frame\": 1, \"pointer\": \"down\", \"id\": 0, \"x\": 1}\n", "f:1: a pointer event needs \"x\" and \"y\""},
        {"{\"frame\": 1, \"pointer\": \"down\", \"id\": -2, \"x\": 1, \"y\": 2}\n", "f:1: a pointer event needs an \"id\""},
        {"{\"frame\": 1, \"view\": [0, 720]}\n", "f:1: a view line is"},
        {"{\"frame\": 1, \"view\": [1280]}\n", "f:1: a view line is"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.text);
        InputScript s;
        std::string error;
        EXPECT_FALSE(s.Parse(b.text, "f", error));
        EXPECT_NE(error.find(b.expected), std::string::npos) << error;
        // A refusal leaves nothing behind, even where an earlier line was good: in the row with
        // two steps for frame 1, the first step is not kept either.
        EXPECT_FALSE(s.HasSteps());
        EXPECT_FALSE(s.header().present);
    }
}

}  // namespace
