#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

/// One vertex of the interface, in screen pixels of the game view (origin top left, y down).
/// Texture coordinates: u across, v down the picture (v = 0 is the image's first, top row).
/// Colours are straight (not premultiplied) alpha.
struct UiVertex {
    float x, y;
    float u, v;
    float r, g, b, a;
};

/// A run of triangles sharing one image and one clip rectangle.
struct UiDrawCommand {
    std::string image;             ///< ImageLibrary name; "" for untextured (white)
    bool alphaOnlyImage = false;   ///< glyph atlas: the image's alpha masks the vertex colour
    std::string material;          ///< "" plain; "Grey": the image drawn desaturated (dead portraits)
    int clipX = 0, clipY = 0, clipW = 0, clipH = 0;  ///< scissor in pixels; w = 0: none
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

/// Everything the interface draws this frame, back to front, drawn by the renderer after the 3D
/// scene (and into screenshots the same way). The renderer knows only this list, not the toolkit
/// that fills it: engine/ui builds it in its subsystem's OnRender, the renderer draws it in its
/// OnEndOfFrame. Triangles are not consistently wound: draw with face culling off, premultiply
/// nothing (straight alpha).
struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawCommand> commands;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
    /// Appends a quad or mesh run; merges into the last command when image, material and clip match.
    UiDrawCommand& CommandFor(const std::string& image, bool alphaOnly, const std::string& material, int clipX,
                              int clipY, int clipW, int clipH);
    /// This frame's list (one interface per process).
    static UiDrawList& Current();
};

}  // namespace engine
