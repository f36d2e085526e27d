#pragma once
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

const std::vector<ShaderSource>& AllShaderSources();
/// The source of that name; asserts in debug builds when unknown.
std::string_view ShaderText(std::string_view name);

}  // namespace engine
