/*
 * Keeps the process-wide interface list, created on the first call to Current, and finds or opens
 * the command that the next indices belong to, so that neighbouring runs with equal state share
 * one draw.
 */
#include "engine/render/UiDrawList.h"

namespace engine {

UiDrawList& UiDrawList::Current() {
    static UiDrawList list;
    return list;
}

UiDrawCommand& UiDrawList::CommandFor(const std::string& image, bool alphaOnly, const std::string& material,
                                      int clipX, int clipY, int clipW, int clipH) {
    if (!commands.empty()) {
        UiDrawCommand& last = commands.back();
        if (last.image == image && last.alphaOnlyImage == alphaOnly && last.material == material &&
            last.clipX == clipX && last.clipY == clipY && last.clipW == clipW && last.clipH == clipH &&
            last.firstIndex + last.indexCount == indices.size())
            return last;
    }
    UiDrawCommand& c = commands.emplace_back();
    c.image = image;
    c.alphaOnlyImage = alphaOnly;
    c.material = material;
    c.clipX = clipX;
    c.clipY = clipY;
    c.clipW = clipW;
    c.clipH = clipH;
    // The count starts at 0, so the caller must raise it by the indices it appends; otherwise the
    // end test above fails and the next call opens a new command.
    c.firstIndex = static_cast<uint32_t>(indices.size());
    return c;
}

}  // namespace engine
