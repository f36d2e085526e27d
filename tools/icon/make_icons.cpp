// Writes the game's icon files (the desktop package's and the Android app's launcher icons) from
// the code that draws the icon. Run after changing game/ui/AppIcon.cpp and commit the output:
//   cmake --build build --target make_icons && build/bin/make_icons .
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/render/ImageWrite.h"
#include "game/ui/AppIcon.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons SOURCE_TREE\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    for (const game::AppIconFile& f : game::AppIconFiles()) {
        const std::filesystem::path out = root / f.path;
        std::filesystem::create_directories(out.parent_path());
        if (!engine::WritePng(out.string(), f.size, f.size, game::RenderAppIcon(f.size))) return 1;
        std::printf("%s (%d px)\n", out.string().c_str(), f.size);
    }
    return 0;
}
