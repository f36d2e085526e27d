#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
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
    ASSERT_FALSE(AllShaderSources().empty());
    for (const ShaderSource& s : AllShaderSources()) {
        SCOPED_TRACE(std::string(s.name));
        EXPECT_EQ(s.text.substr(0, 16), "#version 300 es\n") << "must be GLSL ES 3.00";
        const std::string path = dir + "/" + std::string(s.name);
        {
            std::ofstream f(path);
            f << s.text;
        }
        const char* stage = s.stage == ShaderStage::Vertex ? "vert" : "frag";
        const Result r = RunCommand(validator + " -S " + stage + " " + path);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        std::remove(path.c_str());
    }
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

}  // namespace
