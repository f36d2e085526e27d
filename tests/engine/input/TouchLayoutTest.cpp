// The touch layout editor and its store: moved and resized controls keep their place in the data
// folder, per screen shape, answer touches only there, come back standard on reset, and a
// damaged file never costs the player the game.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/input/InputFiles.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchControls.h"
#include "engine/input/TouchLayoutEditor.h"
#include "engine/input/TouchLayoutStore.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

constexpr int kPunch = 1;  // element of the punch button

// Store, controls and editor are single shared instances, so a layout changed by one test would
// show up in the next if TearDown did not put it back. The tests work on a 1280 by 720 window
// unless they set another size.
class TouchLayoutTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FrameLoop::AddSubsystem(&InputSystem::Instance());
        dir = testing::TempDir() + "rumble-touch-layout-" + std::to_string(::getpid());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // Opened before the screen size is set, because setting the size is what picks the layout
        // for that shape from the store.
        TouchLayoutStore::Instance().Open(dir);
        TouchControls::Instance().enabled = true;
        TouchControls::Instance().SetShown(true);
        TouchControls::Instance().SetScreenSize(1280, 720);
        logSink = Log::AddSink([this](LogLevel level, std::string_view text) {
            if (level == LogLevel::Error) errors.emplace_back(text);
        });
    }
    void TearDown() override {
        Log::RemoveSink(logSink);
        // Some tests leave the editor open, so it is ended here while the store still has its
        // folder.
        TouchLayoutEditor::Instance().End();
        TouchControls::Instance().ReleaseAll();
        TouchLayoutStore::Instance().Close();
        // With the store closed this puts the standard layout back in place of the one the test
        // made.
        TouchControls::Instance().SetScreenSize(1280, 720);
        FrameLoop::RemoveSubsystem(&InputSystem::Instance());
        std::filesystem::remove_all(dir);
        EngineTest::TearDown();
    }
    /// A press on a window point: which virtual key it holds (empty for none), lifted again.
    static std::string KeyAt(glm::vec2 p) {
        TouchControls& tc = TouchControls::Instance();
        // Finger 9 is not used by the editor tests, so it cannot be mistaken for a pointer they
        // left down.
        tc.FingerDown(9, p.x, p.y);
        Frames(1);
        std::string held;
        // The names are strung together, so two buttons answering the same touch give something
        // like ZX, which matches none of the expected keys. Keys outside this list go unnoticed.
        for (const char* k : {"Z", "X", "Space", "C", "V"})
            if (Input::GetKey(k)) held += k;
        // Lifting needs a frame of its own, otherwise the key would still be held when the next
        // point is tried.
        tc.FingerUp(9);
        Frames(1);
        return held;
    }
    /// What a fresh start reads: the store opened again from the folder, the screen set again.
    void Restart(int width = 1280, int height = 720) {
        // Setting the size while the store is closed drops the edited layout from memory. After
        // the store is opened, setting it again picks the layout from the file, so what the tests
        // then see can only have come from disk.
        TouchLayoutStore::Instance().Close();
        TouchControls::Instance().SetScreenSize(width, height);  // the standard layout meanwhile
        TouchLayoutStore::Instance().Open(dir);
        TouchControls::Instance().SetScreenSize(width, height);
    }
    std::string dir;
    int logSink = -1;
    std::vector<std::string> errors;
};

TEST_F(TouchLayoutTest, AMovedAndResizedButtonKeepsItsPlaceAfterARestartAndAnswersThereOnly) {
    TouchControls& tc = TouchControls::Instance();
    const glm::vec2 before = tc.PlacedCentre(tc.layout(), kPunch);
    const glm::vec2 after{640.0f, 300.0f};  // dragged to the middle of the screen
    TouchLayoutEditor& editor = TouchLayoutEditor::Instance();
    editor.Begin();
    // The pointer goes down exactly on the centre, so the button's centre should end exactly where
    // the pointer is let go.
    editor.PointerDown(-1, before);  // the mouse as a finger
    // A stop on the way: the final place must follow from the last position, not from the moves
    // added up wrongly.
    editor.PointerMove(-1, before + glm::vec2(-100.0f, -100.0f));
    editor.PointerMove(-1, after);
    editor.PointerUp(-1);
    // The size runs from 0 to 1 between the smallest and largest radius, and it applies to the
    // button still selected after the pointer was lifted.
    editor.SetSelectedSize(1.0f);  // the size slider at its end
    editor.End();
    EXPECT_EQ(editor.selected(), kPunch);
    EXPECT_TRUE(std::filesystem::exists(dir + "/touch_layout.json"));
    // A finished save leaves no temporary file next to the real one.
    EXPECT_FALSE(std::filesystem::exists(dir + "/touch_layout.json.tmp"));

    Restart();
    EXPECT_NEAR(tc.PlacedCentre(tc.layout(), kPunch).x, after.x, 0.01f);
    EXPECT_NEAR(tc.PlacedCentre(tc.layout(), kPunch).y, after.y, 0.01f);
    EXPECT_FLOAT_EQ(tc.layout().places[kPunch].radius, TouchLayout::kMaxButtonRadius);
    EXPECT_EQ(KeyAt(after), "Z");
    // The radius is added straight to a window point, which fits at this screen size. Four less
    // than the radius is just inside the edge.
    EXPECT_EQ(KeyAt(after + glm::vec2(TouchLayout::kMaxButtonRadius - 4.0f, 0.0f)), "Z") << "its new size answers too";
    EXPECT_EQ(KeyAt(before), "") << "nothing is left at the old place";
    // The other buttons did not move.
    const TouchLayout standard = TouchLayout::Standard(16.0f / 9.0f);
    // Compared for equality, not nearness, so the numbers have to pass through the file unchanged.
    for (int e = 2; e < TouchLayout::kElements; ++e) EXPECT_EQ(tc.layout().places[e], standard.places[e]) << e;
}

TEST_F(TouchLayoutTest, ResetBringsBackTheStandardLayoutAndItStaysAfterARestart) {
    TouchLayoutEditor& editor = TouchLayoutEditor::Instance();
    editor.Begin();
    editor.Select(TouchLayout::kStick);
    editor.SetSelectedSize(0.0f);
    editor.SetOpacity(0.3f);
    // Makes sure the edits really changed something, or the reset below would prove nothing.
    ASSERT_NE(TouchControls::Instance().layout(), TouchLayout::Standard(16.0f / 9.0f));
    editor.Reset();
    EXPECT_EQ(editor.layout(), TouchLayout::Standard(16.0f / 9.0f));
    EXPECT_EQ(TouchControls::Instance().layout(), TouchLayout::Standard(16.0f / 9.0f)) << "used at once";
    editor.End();
    Restart();
    // The edited layout must not return from the file either.
    EXPECT_EQ(TouchControls::Instance().layout(), TouchLayout::Standard(16.0f / 9.0f));
}

TEST_F(TouchLayoutTest, EachScreenShapeKeepsItsOwnLayout) {
    struct Shape {
        int w, h;
        const char* bucket;
    };
    // Sizes need not match a shape exactly: 2560 by 1080 is 2.37 to 1 while 21:9 is 2.33, and it
    // still belongs there. 2340 by 1080 is 2.17, the same as 19.5:9.
    const Shape shapes[] = {{1024, 768, "4:3"}, {1280, 720, "16:9"}, {2340, 1080, "19.5:9"}, {1680, 720, "21:9"},
                            {2560, 1080, "21:9"}, {1280, 800, "16:10"}};
    for (const Shape& s : shapes) EXPECT_EQ(TouchLayoutStore::AspectBucket(s.w, s.h), s.bucket) << s.w << "x" << s.h;

    TouchControls::Instance().SetScreenSize(1024, 768);
    TouchLayoutEditor& editor = TouchLayoutEditor::Instance();
    editor.Begin();
    EXPECT_EQ(editor.bucket(), "4:3");
    editor.SetOpacity(0.4f);
    editor.End();
    // Only the 4:3 shape was edited, so the wide screen has to show its own standard opacity,
    // while going back to 1024 by 768 brings the 0.4 back.
    Restart(1680, 720);
    EXPECT_FLOAT_EQ(TouchControls::Instance().layout().opacity, TouchLayout::Standard(21.0f / 9.0f).opacity);
    Restart(1024, 768);
    EXPECT_FLOAT_EQ(TouchControls::Instance().layout().opacity, 0.4f);
}

TEST_F(TouchLayoutTest, ASecondFingerPinchesTheHeldControl) {
    TouchControls& tc = TouchControls::Instance();
    TouchLayoutEditor& editor = TouchLayoutEditor::Instance();
    editor.Begin();
    const glm::vec2 c = tc.PlacedCentre(tc.layout(), TouchLayout::kStick);
    const float r0 = tc.layout().places[TouchLayout::kStick].radius;
    editor.PointerDown(0, c);
    // The distance at this moment, 100, is the measure for the pinch. The radius grows by the new
    // distance over this one: 130 / 100 gives 1.3 times r0.
    editor.PointerDown(1, c + glm::vec2(100.0f, 0.0f));
    editor.PointerMove(1, c + glm::vec2(130.0f, 0.0f));  // fingers 1.3 x as far apart
    EXPECT_NEAR(editor.layout().places[TouchLayout::kStick].radius, r0 * 1.3f, 0.01f);
    // Ten times the starting distance, far more than the largest stick radius allows.
    editor.PointerMove(1, c + glm::vec2(1000.0f, 0.0f));
    EXPECT_FLOAT_EQ(editor.layout().places[TouchLayout::kStick].radius, TouchLayout::kMaxStickRadius) << "no bigger than the limit";
    editor.PointerUp(1);
    editor.PointerUp(0);
    EXPECT_EQ(editor.selected(), TouchLayout::kStick);
    // The editor was not ended, yet the new size must already be in the file read here.
    Restart();
    EXPECT_FLOAT_EQ(tc.layout().places[TouchLayout::kStick].radius, TouchLayout::kMaxStickRadius);
}

TEST_F(TouchLayoutTest, AControlDraggedOffTheScreenStaysWholeOnIt) {
    TouchControls& tc = TouchControls::Instance();
    TouchLayoutEditor& editor = TouchLayoutEditor::Instance();
    editor.Begin();
    const glm::vec2 c = tc.PlacedCentre(tc.layout(), kPunch);
    editor.PointerDown(3, c);
    // Far beyond the right edge and above the top. The centre is held one radius inside each edge:
    // with a radius of 50 it would land at 1230, 50.
    editor.PointerMove(3, {5000.0f, -400.0f});
    editor.PointerUp(3);
    const glm::vec2 placed = tc.PlacedCentre(tc.layout(), kPunch);
    // The radius as placed on this screen, since the edges are compared in window points.
    const float r = tc.PlacedRadius(tc.layout(), kPunch);
    EXPECT_NEAR(placed.x, 1280.0f - r, 0.01f);
    EXPECT_NEAR(placed.y, r, 0.01f);
}

TEST_F(TouchLayoutTest, ADamagedFileIsSetAsideAndTheStandardLayoutIsUsed) {
    const std::string good = TouchLayoutStore::Serialise({{"16:9", TouchLayout::Standard(16.0f / 9.0f)}});
    Json textual = Json::parse(good);
    // Still valid JSON, so parsing succeeds and the error has to come from reading the value, with
    // the path to it.
    textual["layouts"]["16:9"]["Z"]["x"] = "left";
    struct Case {
        const char* label;
        std::string text;
        const char* names;  // a piece of the error
    };
    // Only the first text is broken JSON. The others parse, and each one fails on a different rule
    // for what the file may hold.
    const Case cases[] = {
        {"cut off mid-write", good.substr(0, good.size() / 2), "touch_layout.json"},
        {"not an object", "[1, 2]", "layouts"},
        {"an element missing", R"({"layouts": {"16:9": {"aspect": 1.78, "opacity": 1, "stick": {"x": 1, "y": 1, "radius": 90}}}})", "16:9.Z"},
        {"a number that is text", textual.dump(), "16:9.Z.x"},
        {"a shape the game does not know", R"({"layouts": {"5:1": {}}})", "5:1"},
        {"an unknown entry", R"({"layouts": {}, "extra": 1})", "extra"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The count of 1 below is meant for this case alone.
        errors.clear();
        // The copy set aside by the case before would otherwise satisfy the check for this one.
        std::filesystem::remove(dir + "/touch_layout.json.bad");
        // The unnamed stream is closed at the end of the statement, so the whole text is on disk
        // before the restart reads it.
        std::ofstream(dir + "/touch_layout.json") << c.text;
        Restart();
        EXPECT_EQ(TouchControls::Instance().layout(), TouchLayout::Standard(16.0f / 9.0f));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.names), std::string::npos) << errors[0];
        EXPECT_TRUE(std::filesystem::exists(dir + "/touch_layout.json.bad")) << "kept for a look";
        // The damaged file is moved, not copied, so the next start does not stumble over it again.
        EXPECT_FALSE(std::filesystem::exists(dir + "/touch_layout.json"));
    }
    // Values out of range (edited by hand) are brought back into range, not refused.
    TouchLayout wild = TouchLayout::Standard(16.0f / 9.0f);
    // A centre far off to the left and below the screen, with a radius under the minimum.
    wild.places[kPunch] = {{-500.0f, 99999.0f}, 1.0f};
    wild.opacity = 7.0f;
    std::ofstream(dir + "/touch_layout.json") << TouchLayoutStore::Serialise({{"16:9", wild}});
    errors.clear();
    Restart();
    EXPECT_TRUE(errors.empty());
    const TouchLayout& l = TouchControls::Instance().layout();
    EXPECT_FLOAT_EQ(l.opacity, 1.0f);
    EXPECT_FLOAT_EQ(l.places[kPunch].radius, TouchLayout::kMinButtonRadius);
    // The centre is limited using the corrected radius. With the written radius of 1 the button
    // would sit at x = 1 and hang over the edge.
    EXPECT_FLOAT_EQ(l.places[kPunch].centre.x, TouchLayout::kMinButtonRadius);
    EXPECT_FLOAT_EQ(l.places[kPunch].centre.y, 720.0f - TouchLayout::kMinButtonRadius);
}

TEST_F(TouchLayoutTest, AFileThatCannotBeReplacedKeepsTheOldOneWhole) {
    const std::string path = dir + "/file.json";
    std::string error;
    ASSERT_TRUE(WriteFileReplacing(path, "old", error)) << error;
    // The first write creates the file and this one has to replace it, which is a separate case
    // for the file system.
    ASSERT_TRUE(WriteFileReplacing(path, "new", error)) << error;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "new");
    EXPECT_FALSE(WriteFileReplacing(dir + "/no-such-folder/file.json", "x", error));
    // The error names the path, so a player's report shows which file could not be written.
    EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;
    // A folder squatting on the temporary name: the write fails, the old file stays as it was.
    std::filesystem::create_directories(path + ".tmp");
    EXPECT_FALSE(WriteFileReplacing(path, "newer", error));
    // Opened afresh, as the first stream has already been read to its end.
    std::ifstream again(path);
    std::stringstream kept;
    kept << again.rdbuf();
    EXPECT_EQ(kept.str(), "new");
}

}  // namespace
