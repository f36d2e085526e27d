// Shader programs kept between runs as the driver's binaries: a later context loads every one and
// draws the same picture, and a damaged or refused file is linked again, never trusted.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RenderTestSupport.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/ShaderSources.h"

using namespace engine;
using namespace rendertest;
namespace fs = std::filesystem;

namespace {

TEST(ProgramCacheFile, OnlyAWholeUndamagedFileUnpacks) {
    const std::string binary = "driver's own bytes \x01\x02\x00\xff";
    const std::string good = ProgramCache::Pack(0x8741, binary);
    uint32_t format = 0;
    std::string_view got;
    ASSERT_TRUE(ProgramCache::Unpack(good, format, got));
    EXPECT_EQ(format, 0x8741u);
    EXPECT_EQ(got, binary);

    auto flipped = [&](size_t at) {
        std::string f = good;
        f[at] = static_cast<char>(f[at] ^ 0x20);
        return f;
    };
    const struct {
        const char* what;
        std::string file;
    } bad[] = {
        {"empty", ""},
        {"header only", good.substr(0, good.size() - binary.size())},
        {"one byte short", good.substr(0, good.size() - 1)},
        {"one byte over", good + "x"},
        {"another magic", flipped(0)},
        {"another version", flipped(4)},
        {"a wrong length", flipped(12)},
        {"a wrong checksum", flipped(16)},
        {"a damaged byte of the binary", flipped(good.size() - 3)},
        {"nothing to load", ProgramCache::Pack(0x8741, "")},
    };
    for (const auto& c : bad) EXPECT_FALSE(ProgramCache::Unpack(c.file, format, got)) << c.what;
}

TEST(ProgramCacheFile, TheKeyChangesWithTheDriverAndEitherStage) {
    const uint64_t base = ProgramCache::Key("Mesa\nllvmpipe\nES 3.2", "vertex text", "fragment text");
    EXPECT_EQ(base, ProgramCache::Key("Mesa\nllvmpipe\nES 3.2", "vertex text", "fragment text"));
    EXPECT_NE(base, ProgramCache::Key("Mesa\nllvmpipe\nES 3.2 (updated)", "vertex text", "fragment text"));
    EXPECT_NE(base, ProgramCache::Key("Mesa\nllvmpipe\nES 3.2", "vertex text ", "fragment text"));
    EXPECT_NE(base, ProgramCache::Key("Mesa\nllvmpipe\nES 3.2", "vertex text", "fragment text "));
    // The same characters split another way between the stages are another program.
    EXPECT_NE(base, ProgramCache::Key("Mesa\nllvmpipe\nES 3.2", "vertex textf", "ragment text"));
}

// The folder: the player's own cache folder, unless the run names another or none.
TEST(ProgramCacheFile, TheFolderIsTheUsersCacheUnlessTheRunSaysOtherwise) {
    struct Env {
        const char* name;
        std::string saved;
        bool had;
    };
    Env env[] = {{"RUMBLE_SHADER_CACHE", {}, false}, {"XDG_CACHE_HOME", {}, false}, {"HOME", {}, false}};
    for (Env& e : env)
        if (const char* v = std::getenv(e.name)) e.saved = v, e.had = true;
    const struct {
        const char *override, *xdg, *home, *expected;
    } cases[] = {
        {nullptr, "/c", "/h", "/c/BackstreetRumble/shaders"},
        {nullptr, nullptr, "/h", "/h/.cache/BackstreetRumble/shaders"},
        {nullptr, "relative", "/h", "/h/.cache/BackstreetRumble/shaders"},  // not a place to trust
        {nullptr, nullptr, nullptr, ""},
        {"/elsewhere", "/c", "/h", "/elsewhere"},
        {"off", "/c", "/h", ""},
    };
    auto put = [](const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };
    for (const auto& c : cases) {
        put("RUMBLE_SHADER_CACHE", c.override);
        put("XDG_CACHE_HOME", c.xdg);
        put("HOME", c.home);
        EXPECT_EQ(ProgramCache::DefaultFolder(), c.expected)
            << (c.override ? c.override : "-") << " " << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-");
    }
    for (const Env& e : env) put(e.name, e.had ? e.saved.c_str() : nullptr);
}

class ProgramCacheRender : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        folder = fs::temp_directory_path() / ("rumble-programs-" + std::to_string(::getpid()));
        fs::remove_all(folder);
    }
    void TearDown() override {
        Renderer::SetProgramCacheFolder({});
        fs::remove_all(folder);
        GlTest::TearDown();
    }
    static GlRenderer& Gl() { return dynamic_cast<GlRenderer&>(Renderer::Get()); }
    /// A new context, as after the app comes back from the background: the renderer builds all
    /// its objects again, with the cache folder it has now.
    static void NewContext() {
        SDL_GLContext fresh = nullptr;
        ASSERT_NO_FATAL_FAILURE(ReplaceContext(fresh));
        Push(SDL_RENDER_DEVICE_RESET);
        Window::PumpEvents();
    }
    std::vector<fs::path> Stored() const {
        std::vector<fs::path> files;
        if (fs::exists(folder))
            for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        return files;
    }
    fs::path folder;
};

TEST_F(ProgramCacheRender, ALaterContextLoadsEveryProgramAndDrawsTheSame) {
    int programs = 0, onFirstUse = 0;  // built with the context, and when first drawn
    for (const ShaderProgramSources& p : AllShaderPrograms()) ++(p.onFirstUse ? onFirstUse : programs);
    ASSERT_GT(onFirstUse, 0);
    MakeSideCamera();
    const DuelScene duel = MakeDuelScene();
    const Pixels linked = Render();

    Renderer::SetProgramCacheFolder(folder.string());
    ASSERT_NO_FATAL_FAILURE(NewContext());
    EXPECT_EQ(Gl().ProgramsLoaded(), 0);
    EXPECT_EQ(Gl().ProgramsStored(), programs);
    const auto files = Stored();
    ASSERT_EQ(static_cast<int>(files.size()), programs) << "one file a program, and no temporary left behind";

    ASSERT_NO_FATAL_FAILURE(NewContext());
    EXPECT_EQ(Gl().ProgramsLoaded(), programs);
    EXPECT_EQ(Gl().ProgramsStored(), 0);
    const Pixels loaded = Render();
    EXPECT_EQ(loaded.rgba, linked.rgba) << "a loaded program draws what a linked one drew";

    // One file cut short, one whose bytes the driver refuses though they pass the checksum.
    {
        std::ifstream in(files[0], std::ios::binary);
        std::string whole((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(files[0], std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 2);
        std::ofstream(files[1], std::ios::binary | std::ios::trunc)
            << ProgramCache::Pack(0x8741, std::string(3000, '\x5a'));
    }
    ASSERT_NO_FATAL_FAILURE(NewContext());
    EXPECT_EQ(Gl().ProgramsLoaded(), programs - 2);
    EXPECT_EQ(Gl().ProgramsStored(), 2) << "the two are linked from source and kept again";
    EXPECT_EQ(Render().rgba, linked.rgba);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    ASSERT_NO_FATAL_FAILURE(NewContext());
    EXPECT_EQ(Gl().ProgramsLoaded(), programs) << "what was kept again loads";

    // A grey shape links its program at the first frame that shows it, and it is kept too.
    duel.red->material = "Grey";
    const Pixels grey = Render();
    EXPECT_EQ(Gl().ProgramsStored(), 1);
    EXPECT_EQ(static_cast<int>(Stored().size()), programs + 1);
    EXPECT_NE(grey.rgba, linked.rgba);
    ASSERT_NO_FATAL_FAILURE(NewContext());
    EXPECT_EQ(Gl().ProgramsLoaded(), programs) << "not before it is drawn";
    EXPECT_EQ(Render().rgba, grey.rgba);
    EXPECT_EQ(Gl().ProgramsLoaded(), programs + 1);
    EXPECT_EQ(Gl().ProgramsStored(), 0);
}

// A folder that cannot be made costs only the link: every program still builds and draws.
TEST_F(ProgramCacheRender, AFolderThatCannotBeWrittenLinksFromSource) {
    MakeSideCamera();
    MakeDuelScene();
    const Pixels linked = Render();
    fs::create_directories(folder);
    std::ofstream(folder / "file") << "in the way";
    Renderer::SetProgramCacheFolder((folder / "file" / "shaders").string());
    ASSERT_NO_FATAL_FAILURE(NewContext());
    EXPECT_EQ(Gl().ProgramsLoaded(), 0);
    EXPECT_EQ(Gl().ProgramsStored(), 0);
    EXPECT_EQ(Render().rgba, linked.rgba);
}

}  // namespace
