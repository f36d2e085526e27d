#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <unistd.h>

#include "RenderTestSupport.h"
#include "engine/render/ShaderSources.h"

using namespace engine;

namespace {

struct Result {
    int exitCode;
    std::string output;
};

Result RunCommand(const std::string& command) {
    Result r{-1, {}};
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    char buf[512];
    while (fgets(buf, sizeof(buf), pipe)) r.output += buf;
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A phone's driver reads GLSL ES 3.00 to the letter; glslangValidator is the strict reference.
TEST(ShaderCompile, EveryShaderIsValidGlslEs300) {
    const std::string validator = rendertest::FindProgram("glslangValidator");
    if (validator.empty()) GTEST_SKIP() << "glslangValidator (glslang-tools) is not installed";
    char dirTemplate[] = "/tmp/rumble_shaders_XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    const std::string dir = dirTemplate;
    ASSERT_FALSE(AllShaderPrograms().empty());
    // Each program is checked as the renderer builds it: its switches defined, both stages
    // compiled, and linked (stages that compile alone can still disagree on a uniform's
    // precision or a varying's type).
    int n = 0;
    std::vector<std::string> files;
    for (const ShaderProgramSources& p : AllShaderPrograms()) {
        SCOPED_TRACE(std::string(p.vertex) + " + " + std::string(p.fragment) + " (" + std::string(p.defines) + ")");
        const std::string stem = dir + "/p" + std::to_string(n++);
        const std::string vert = stem + ".vert", frag = stem + ".frag";
        for (const auto& [path, name] : {std::pair{vert, p.vertex}, std::pair{frag, p.fragment}}) {
            const std::string text = WithDefines(ShaderText(name), p.defines);
            EXPECT_EQ(text.substr(0, 16), "#version 300 es\n") << name << " must be GLSL ES 3.00";
            std::ofstream(path) << text;
            files.push_back(path);
        }
        for (const auto& [path, stage] : {std::pair{vert, "vert"}, std::pair{frag, "frag"}}) {
            const Result r = RunCommand(validator + " -S " + stage + " " + path);
            EXPECT_EQ(r.exitCode, 0) << r.output;
        }
        const Result linked = RunCommand(validator + " -l " + vert + " " + frag);
        EXPECT_EQ(linked.exitCode, 0) << linked.output;
    }
    // Every source is part of some program.
    for (const ShaderSource& s : AllShaderSources()) {
        bool used = false;
        for (const ShaderProgramSources& p : AllShaderPrograms()) used |= p.vertex == s.name || p.fragment == s.name;
        EXPECT_TRUE(used) << s.name;
    }
    for (const std::string& f : files) std::remove(f.c_str());
    rmdir(dir.c_str());
}

// The validator must really reject bad code, or the test above proves nothing.
TEST(ShaderCompile, ValidatorRejectsDesktopOnlyGlsl) {
    const std::string validator = rendertest::FindProgram("glslangValidator");
    if (validator.empty()) GTEST_SKIP() << "glslangValidator (glslang-tools) is not installed";
    const std::string path = "/tmp/rumble_bad_" + std::to_string(getpid()) + ".frag";
    {
        std::ofstream f(path);
        // No default precision for float: fine on desktop GL, an error in ES fragment shaders.
        f << "#version 300 es\nin vec2 v;\nout vec4 o;\nvoid main() { o = vec4(v, 0.0, 1.0); }\n";
    }
    const Result r = RunCommand(validator + " -S frag " + path);
    std::remove(path.c_str());
    EXPECT_NE(r.exitCode, 0) << r.output;
}

// Texture coordinates reach the pixel at full precision: a phone's mediump is a half float,
// which puts a sample of a tiled street texture or of the glyph atlas texels off.
TEST(ShaderCompile, TextureCoordinatesAreReadAtHighPrecision) {
    int checked = 0;
    for (const ShaderSource& s : AllShaderSources()) {
        if (s.stage != ShaderStage::Fragment) continue;
        const std::string_view text = s.text;
        // Every texture(sampler, coordinates...): the coordinates' name, declared as a highp input.
        for (size_t at = text.find("texture("); at != std::string_view::npos; at = text.find("texture(", at + 1)) {
            size_t p = text.find(',', at);
            ASSERT_NE(p, std::string_view::npos) << s.name;
            p = text.find_first_not_of(' ', p + 1);
            const size_t end = text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_", p);
            const std::string name(text.substr(p, end - p));
            EXPECT_NE(text.find("in highp vec2 " + name + ";"), std::string_view::npos)
                << s.name << ": " << name << " is not read as highp";
            ++checked;
        }
    }
    EXPECT_GE(checked, 3);  // the mesh, particle and interface programs sample textures
}

}  // namespace
