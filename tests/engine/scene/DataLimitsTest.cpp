// Data a player or a modder can write is refused with the file and the JSON path, never read as
// something else: numbers that do not fit, absurd nesting, endless lists, files that refer to
// themselves.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include "engine/SourcePaths.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Scene.h"
#include "support/EngineTest.h"

namespace {

using namespace engine;

// Gives each test an empty resource folder of its own and points Resources at it. A test writes
// JSON with Write, loads it by the same name, and compares the captured log with the path from
// File. The process id in the folder name keeps test programs running at the same time apart;
// within one process the folder is removed after each test and made anew for the next.
class DataLimitsTest : public EngineTest {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        EngineTest::SetUp();
        dir = std::filesystem::temp_directory_path() / ("rumble-limits-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        Resources::SetRoot(dir.string());
    }
    void TearDown() override {
        // The root is static and would outlast the test, so it goes back to the source resources
        // before the folder it points to is deleted.
        Resources::SetRoot(kSourceResources);
        std::filesystem::remove_all(dir);
        EngineTest::TearDown();
    }
    void Write(const std::string& path, const std::string& text) {
        auto file = dir / (path + ".json");
        // A name may contain folders, such as Scenes/Odd, and ofstream does not create them.
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before a test loads it.
        std::ofstream(file) << text;
    }
    // Must build the path exactly as Write does, because the tests compare this spelling with the
    // one in the log.
    std::string File(const std::string& path) const { return (dir / (path + ".json")).string(); }
};

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The comma goes before every item but the first, so three items give [x,x,x] and none give [].
std::string List(const std::string& item, int n) {
    std::string out = "[";
    for (int i = 0; i < n; ++i) out += (i ? "," : "") + item;
    return out + "]";
}

// Each number lies just past a limit or far beyond it. 4294967297 is 2^32 + 1, which would become
// 1 if cut to 32 bits. 1e39 fits a double but not a float, whose largest value is about 3.4e38,
// and 1e999 does not even fit a double. A hundred repeats open an object and an array each, which
// makes 200 levels against the limit of 128.
TEST_F(DataLimitsTest, APrefabIsRefusedWithTheFileAndJsonPathOfTheFault) {
    struct Case {
        const char* what;
        std::string json;
        std::string says;
    } cases[] = {
        {"a whole number past int", R"({"components": [{"type": "Canvas", "sortingOrder": 4294967297}]})",
         "components[0].sortingOrder: 4294967297 is outside -2147483648 to 2147483647"},
        {"a whole number below int", R"({"components": [{"type": "Canvas", "sortingOrder": -2147483649}]})",
         "components[0].sortingOrder: -2147483649 is outside"},
        {"a float field past float", R"({"components": [{"type": "Rigidbody", "mass": 1e39}]})",
         "components[0].mass: 1e+39 is outside the range of a number here"},
        {"a literal past double", R"({"components": [{"type": "Rigidbody", "mass": 1e999}]})",
         "components[0].mass: the number 1e999 is outside the range of numbers"},
        {"a vector entry past float", R"({"position": [0, -1e300, 0]})", "position[1]: -1e+300 is outside the range"},
        {"nesting beyond the limit", Repeat(R"({"children": [)", 100) + "{}" + Repeat("]}", 100),
         "nested deeper than the limit of 128 levels"},
        {"more components than the limit", "{\"components\": " + List(R"({"type": "Canvas"})", 33) + "}",
         "components: 33 components is more than the limit of 32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case reuses the name Bad, so the cache is emptied to make the loader read the
        // newly written file.
        Resources::ClearCache();
        Write("Bad", c.json);
        LogCapture log;
        EXPECT_FALSE(Resources::Load<Prefab>("Bad"));
        // One fault gives one line, however deep it lies. This is an ASSERT because the checks
        // below read the first line.
        ASSERT_EQ(log.Lines().size(), 1u);
        // Searching backwards from position 0 can match only at the start, so the line must begin
        // with the file name. The text of the case may stand anywhere after it.
        EXPECT_EQ(log.Lines()[0].text.rfind(File("Bad") + ": ", 0), 0u) << log.Lines()[0].text;
        EXPECT_NE(log.Lines()[0].text.find(c.says), std::string::npos) << log.Lines()[0].text;
    }
}

TEST_F(DataLimitsTest, AFaultInAReferencedFileNamesThatFileAndPathFirst) {
    // The fault is a string where a whole number belongs, in the second child of Inner. Outer
    // itself is well formed and only refers to Inner, so the message has to start at the fault and
    // then name the file that uses it.
    Write("Inner", R"({"children": [{}, {"components": [{"type": "Canvas", "sortingOrder": "high"}]}]})");
    Write("Outer", R"({"children": [{"name": "A"}, {"prefab": "Inner"}]})");
    LogCapture log;
    EXPECT_FALSE(Resources::Load<Prefab>("Outer"));
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string& text = log.Lines()[0].text;
    EXPECT_EQ(text.rfind(File("Inner") + ": children[1].components[0].sortingOrder: expected a whole number", 0), 0u) << text;
    EXPECT_NE(text.find("used by " + File("Outer") + ": children[1].prefab"), std::string::npos) << text;
}

TEST_F(DataLimitsTest, FilesThatReferToThemselvesAreRefusedInsteadOfRecursingForever) {
    // The circle passes through a second file, so comparing a file with its own direct references
    // would not find it. The message spells out the whole chain.
    Write("Loop", R"({"children": [{"prefab": "Step"}]})");
    Write("Step", R"({"children": [{"prefab": "Loop"}]})");
    LogCapture log;
    EXPECT_FALSE(Resources::Load<Prefab>("Loop"));
    EXPECT_TRUE(log.Contains("refers to itself (Loop -> Step -> Loop)")) << (log.Lines().empty() ? "" : log.Lines()[0].text);
}

TEST_F(DataLimitsTest, AClipLengthThatWouldNotBeFiniteIsRefused) {
    // 1e39 is too large for a float, and 0 and -2 are not lengths at all. 1e30 does fit a float
    // and is refused too, so the limit lies below the float range.
    for (const char* length : {"1e39", "1e30", "0", "-2"}) {
        SCOPED_TRACE(length);
        Resources::ClearCache();
        Write("Clip", std::string(R"({"length": )") + length + R"(, "properties": [{"property": "alpha", "keys": [[0, 1], [0.5, 0]]}]})");
        LogCapture log;
        EXPECT_FALSE(Resources::Load<AnimationClip>("Clip"));
        EXPECT_TRUE(log.Contains(File("Clip") + ": length: ")) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    }
}

TEST_F(DataLimitsTest, ACurveSampledAtAnUndefinedTimeStaysOnItsKeys) {
    FloatCurve c;
    c.count = 1;
    c.times = {0.0f, 1.0f};
    c.values = {2.0f, 4.0f};
    // Neither key has the value -1, so a Sample that wrote nothing would fail the check.
    float out = -1.0f;
    // Comparisons with NaN are false, so a search for the surrounding keys cannot place it. The
    // rule is that NaN gives the first key and positive infinity the last.
    c.Sample(std::numeric_limits<float>::quiet_NaN(), &out);
    EXPECT_EQ(out, 2.0f);
    c.Sample(std::numeric_limits<float>::infinity(), &out);
    EXPECT_EQ(out, 4.0f);
}

// A misspelt key is refused the same way by every strict reader: the file, the JSON path ending
// in the stranger, and the keys the reader knows.
TEST_F(DataLimitsTest, AnUnknownKeyIsNamedTheSameWayByEveryReader) {
    struct Case {
        const char* path;
        const char* json;
        // Each reader has its own entry point, hidden behind one signature. The scene row ignores
        // the path passed in: its file is written as Scenes/Odd, but the scene is loaded by the
        // name Odd.
        std::function<void(const std::string&)> load;
        const char* says;
    } cases[] = {
        {"Node", R"({"nmae": "x"})", [](const std::string& p) { Resources::Load<Prefab>(p); },
         "nmae: unknown field of an object node (known: name, layer, tag, active, position, rotation, scale, components, "
         "children, prefab)"},
        {"Clip", R"({"length": 1, "lop": true})", [](const std::string& p) { Resources::Load<AnimationClip>(p); },
         "lop: unknown field of a clip (known: name, length, loop, bones, properties, events)"},
        {"ClipEvent", R"({"length": 1, "events": [{"time": 0, "function": "Hit", "flaot": 1}]})",
         [](const std::string& p) { Resources::Load<AnimationClip>(p); },
         "events[0].flaot: unknown field of an event (known: time, function, float, int, string)"},
        {"Machine", R"({"name": "M", "layer": []})", [](const std::string& p) { Resources::Load<AnimatorController>(p); },
         "layer: unknown field of a state machine (known: name, parameters, layers)"},
        {"Scenes/Odd", R"({"objects": [], "object": []})", [](const std::string&) { SceneManager::LoadSceneNow("Odd"); },
         "object: unknown field of a scene file (known: objects)"},
        {"Matrix", R"({"collidesWith": {}, "collideWith": {}})",
         [](const std::string& p) { PhysicsWorld::Get().LoadMatrix(p); },
         "collideWith: unknown field of a collision matrix (known: collidesWith)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Resources::ClearCache();
        Write(c.path, c.json);
        LogCapture log;
        c.load(c.path);
        // The expected text is the complete message, with the file, the JSON path and the list of
        // known keys, and it must be logged exactly once.
        EXPECT_EQ(log.Count(File(c.path) + ": " + c.says), 1) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    }
}

}  // namespace
