#pragma once
// The game's icon: a clenched fist in front of a blue-white diamond on a brick-red rounded
// square. Drawn by code like every other picture of the game; tools/icon/make_icons writes the
// PNGs the desktop package and the Android app ship, and a test keeps them in step.
#include <cstdint>
#include <string>
#include <vector>

namespace game {

/// The icon at `size` x `size` pixels, RGBA8, rows top to bottom, transparent outside the square.
std::vector<uint8_t> RenderAppIcon(int size);

/// Every committed icon file (relative to the source tree) with its size in pixels.
struct AppIconFile {
    const char* path;
    int size;
};
const std::vector<AppIconFile>& AppIconFiles();

}  // namespace game
