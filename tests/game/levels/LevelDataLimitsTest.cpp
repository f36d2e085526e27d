// A level design a modder writes is held to the level's limits, with the file and the JSON path
// of the fault, the way the engine refuses any other bad prefab.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/SourcePaths.h"
#include "engine/scene/Prefab.h"
#include "support/EngineTest.h"

namespace {

using namespace engine;

class LevelDataLimitsTest : public EngineTest {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        EngineTest::SetUp();
        // The process id keeps test processes running side by side out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("rumble-level-limits-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        Resources::SetRoot(dir.string());
    }
    void TearDown() override {
        // The root goes back to the source resources before the folder is deleted, so nothing that
        // follows looks for files in a folder that is gone.
        Resources::SetRoot(kSourceResources);
        std::filesystem::remove_all(dir);
        EngineTest::TearDown();
    }
};

// Repeats one JSON item: List("{}", 3) gives "[{},{},{}]" and a count of 0 gives "[]". The cases
// ask for 17 and 9, one more than each limit.
std::string List(const std::string& item, int n) {
    std::string out = "[";
    for (int i = 0; i < n; ++i) out += (i ? "," : "") + item;
    return out + "]";
}

TEST_F(LevelDataLimitsTest, TooManyWavesOrBossesAreRefusedWithTheFileAndPath) {
    struct Case {
        const char* what;
        std::string json;
        const char* says;
    } cases[] = {
        {"waves past the level's limit", R"({"components": [{"type": "LevelDesignScript", "_waves": )" + List("{}", 17) + "}]}",
         "components[0]._waves: 17 waves is more than the limit of 16"},
        {"bosses past the wave's limit",
         R"({"components": [{"type": "LevelDesignScript", "_waves": [{"bossEnemies": )" + List("null", 9) + "}]}]}",
         "components[0]._waves[0].bossEnemies: 9 bosses is more than the limit of 8"},
    };
    const std::string file = (dir / "Bad.json").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases use the name "Bad", so the cache is emptied to make the second load read the
        // newly written file.
        Resources::ClearCache();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the load reads the file.
        std::ofstream(file) << c.json;
        LogCapture log;
        EXPECT_FALSE(Resources::Load<Prefab>("Bad"));
        ASSERT_EQ(log.Lines().size(), 1u);
        // rfind with position 0 can match only at the start, so the line must begin with the
        // file's path.
        EXPECT_EQ(log.Lines()[0].text.rfind(file + ": ", 0), 0u) << log.Lines()[0].text;
        EXPECT_NE(log.Lines()[0].text.find(c.says), std::string::npos) << log.Lines()[0].text;
    }
}

}  // namespace
