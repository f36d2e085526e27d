#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

/// One vertex of the interface, in screen pixels (origin top left, y down).
struct UiVertex {
    float x, y;
    float u, v;
    float r, g, b, a;
};

/// A run of triangles sharing one image and one clip rectangle.
struct UiDrawCommand {
    std::string image;             ///< ImageLibrary name; "" for untextured (white)
    bool alphaOnlyImage = false;   ///< glyph atlas: the image's alpha masks the vertex colour
    int clipX = 0, clipY = 0, clipW = 0, clipH = 0;  ///< scissor in pixels; w = 0: none
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

/// Everything the interface draws this frame, back to front: built by engine/ui, drawn by the
/// renderer after the 3D scene (and drawn into screenshots the same way).
struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawCommand> commands;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
    /// This frame's list (one interface per process).
    static UiDrawList& Current();
};

}  // namespace engine
