// The desktop package: installed into a scratch prefix, moved away from the source and build
// trees, and played from there.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/SourcePaths.h"
#include "support/GameRun.h"

#ifndef RUMBLE_CMAKE_COMMAND
// Used when the build does not define the command itself. The shell then looks cmake up on the
// PATH.
#define RUMBLE_CMAKE_COMMAND "cmake"
#endif

namespace {

namespace fs = std::filesystem;
// Shared stem of the desktop entry, icon and metainfo file names. It must match the names the
// install step writes.
constexpr const char* kAppId = "com.backstreetrumble.BackstreetRumble";

// std::system returns a wait status, not an exit code, so it is unpacked here: a command ending
// with exit 3 gives 3, and one ended by a signal gives -1, which also fails a comparison with 0.
int Shell(const std::string& command) {
    const int rc = std::system(command.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Directories themselves add nothing. A missing folder throws, so it cannot pass as a size of
// zero.
uintmax_t FolderBytes(const fs::path& folder) {
    uintmax_t total = 0;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) total += e.file_size();
    return total;
}

class InstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The commands below wrap paths in single quotes, and a quote inside the build path would
        // end that quoting early.
        ASSERT_EQ(std::string(engine::kBinaryDir).find('\''), std::string::npos);
        const std::string prefix = (run.dir() / "prefix").string();
        const int rc = Shell(std::string("'") + RUMBLE_CMAKE_COMMAND + "' --install '" + engine::kBinaryDir +
                             "' --prefix '" + prefix + "' --strip > '" + (run.dir() / "install.txt").string() + "' 2>&1");
        ASSERT_EQ(rc, 0) << game_run::Slurp(run.dir() / "install.txt");
        // Far from the trees it was built from: a copy, and the install folder itself gone.
        game = run.dir() / "elsewhere" / "rumble";
        // Only the parent is made here. The copy creates the last folder itself, but not the
        // levels above it.
        fs::create_directories(game.parent_path());
        // Links are copied as links, so an absolute one into the prefix breaks once the prefix is
        // removed instead of being hidden by a copied file.
        fs::copy(prefix, game, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        fs::remove_all(prefix);
    }
    // Runs the installed game with nothing pointing at any resources folder.
    int Play(const std::string& args, const std::string& name) {
        // Starting in the scratch folder keeps relative paths from reaching the source tree. The
        // data folder and trace are named after the run, but out.txt is shared, so Output shows
        // only the latest run.
        const std::string cmd = "cd '" + run.dir().string() + "' && env -u RUMBLE_RESOURCES " + game_run::RunFolder::Runner() +
                                "'" + (game / "bin" / "rumble").string() + "' " + args + " --data-dir '" +
                                (run.dir() / (name + "-data")).string() + "' --trace '" +
                                (run.dir() / (name + ".jsonl")).string() + "' > '" + (run.dir() / "out.txt").string() +
                                "' 2>&1";
        return Shell(cmd);
    }

    // The test framework builds a new fixture for each test, so each one installs its own copy and
    // may damage it freely.
    game_run::RunFolder run{"install"};
    fs::path game;
};

TEST_F(InstallTest, TheInstalledGamePlaysABattleWithTheTreesOutOfReach) {
    for (const std::string& file :
         {std::string("bin/rumble"), std::string("share/backstreet-rumble/resources/Scenes/Level.json"),
          "share/applications/" + std::string(kAppId) + ".desktop",
          "share/icons/hicolor/256x256/apps/" + std::string(kAppId) + ".png",
          "share/icons/hicolor/48x48/apps/" + std::string(kAppId) + ".png",
          "share/metainfo/" + std::string(kAppId) + ".metainfo.xml"})
        EXPECT_TRUE(fs::is_regular_file(game / file)) << file;

    const std::string battle =
        "--headless --seed 5 --frames 30000 --scene Level --map 0 --level 1 --hero 0 --difficulty 0 --autoplay";
    ASSERT_EQ(Play(battle, "battle"), 0) << run.Output();
    // Exit code 0 alone does not prove a win, as the run may also end at its frame limit. The
    // trace has to contain the victory event.
    const std::string trace = run.Trace("battle");
    EXPECT_NE(trace.find("\"event\":\"victory\""), std::string::npos) << "the bot did not win:\n" << run.Output();
    EXPECT_EQ(run.Output().find("resources:"), std::string::npos) << run.Output();

    // Without its share/ folder it does not quietly read the source tree instead.
    fs::remove_all(game / "share" / "backstreet-rumble");
    EXPECT_NE(Play(battle, "bare"), 0);
    // A crash would also give a nonzero code. The message shows that the game stopped for the
    // expected reason.
    EXPECT_NE(run.Output().find("the game's data folder is missing"), std::string::npos) << run.Output();
    EXPECT_EQ(run.Output().find(engine::kSourceResources), std::string::npos) << run.Output();
}

// The package stays small: a stripped binary and the resources under 10 MB.
TEST_F(InstallTest, TheGameTakesLessThanTenMegabytes) {
#if defined(RUMBLE_SANITIZED)
    GTEST_SKIP() << "a sanitizer build's binary is not the one that ships";
#endif
    const uintmax_t binary = fs::file_size(game / "bin" / "rumble");
    const uintmax_t resources = FolderBytes(game / "share" / "backstreet-rumble");
    // Recorded before the limit is checked, so the sizes are reported even when the test fails.
    RecordProperty("binary_bytes", std::to_string(binary));
    RecordProperty("resources_bytes", std::to_string(resources));
    std::printf("installed game: binary %ju bytes (stripped), resources %ju bytes, total %.2f MB\n", binary, resources,
                static_cast<double>(binary + resources) / 1e6);
    // The limit is in decimal megabytes, like the division by 1e6 above: 9,999,999 bytes pass and
    // 10,000,000 do not.
    EXPECT_LT(binary + resources, 10'000'000u);
}

TEST_F(InstallTest, DesktopEntryAndMetadataPassTheirValidators) {
    const std::string tools[][2] = {
        {"appstreamcli", "appstreamcli validate --no-net '" + (game / "share/metainfo" / (std::string(kAppId) + ".metainfo.xml")).string() + "'"},
        {"desktop-file-validate", "desktop-file-validate '" + (game / "share/applications" / (std::string(kAppId) + ".desktop")).string() + "'"},
    };
    int ran = 0;
    for (const auto& [tool, command] : tools) {
        // A validator that is not installed is passed over. With just one present, the test is
        // decided by that one alone.
        if (Shell("command -v " + tool + " > /dev/null") != 0) continue;
        ++ran;
        EXPECT_EQ(Shell(command + " > '" + (run.dir() / "check.txt").string() + "' 2>&1"), 0)
            << tool << ":\n" << game_run::Slurp(run.dir() / "check.txt");
    }
    // Without this, a machine with neither tool would report a pass although nothing had been
    // checked.
    if (ran == 0) GTEST_SKIP() << "neither appstreamcli nor desktop-file-validate is installed (scripts/setup)";
}

}  // namespace
