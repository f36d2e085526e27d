/*
 * Checks that a pixel buffer covers the given size, then hands it to stb_image_write as a
 * four-channel PNG.
 */
#include "engine/render/ImageWrite.h"

#include "engine/core/Log.h"

// The one place the PNG writer is compiled.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // The cast makes the product size_t, so large sizes do not overflow int. A 4 x 2 picture needs
    // 32 bytes; extra bytes are allowed and ignored.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        Log::Error("WritePng: " + path + ": no pixels to write (" + std::to_string(width) + " x " +
                   std::to_string(height) + ")");
        return false;
    }
    // The last argument is the row stride in bytes: rows are tightly packed, 16 bytes for a width
    // of 4.
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        Log::Error("WritePng: cannot write " + path + " (check that the folder exists and is writable)");
        return false;
    }
    return true;
}

}  // namespace engine
