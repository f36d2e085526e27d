#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ShaderStage { Vertex, Fragment };

/// One GLSL ES 3.00 source of the renderer. They live in the binary, so phones and tests need no
/// shader files; the test suite feeds each one to glslangValidator.
struct ShaderSource {
    std::string_view name;  ///< e.g. "mesh.vert"
    ShaderStage stage;
    std::string_view text;
};

/// A vertex and a fragment shader linked into one program, with the switches it is built with
/// (space separated, e.g. "TEXTURED VIGNETTE").
struct ShaderProgramSources {
    std::string_view vertex;
    std::string_view fragment;
    std::string_view defines;
    /// Built when a frame first draws with it rather than with the context: a look the engine
    /// offers that a game may never show, whose driver state would be held for nothing.
    bool onFirstUse = false;
};

const std::vector<ShaderSource>& AllShaderSources();
/// Every program the renderer links, by shader name.
const std::vector<ShaderProgramSources>& AllShaderPrograms();
/// The source of that name; asserts in debug builds when unknown.
std::string_view ShaderText(std::string_view name);
/// `text` with every switch the shaders know #defined to 1 (named in `defines`) or 0.
std::string WithDefines(std::string_view text, std::string_view defines);

}  // namespace engine
