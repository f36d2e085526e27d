/*
 * Moves finished colours into engine images, either in the library by name or in an image handed
 * to a fill callback. Install records how to draw a sprite; the draw function reaches Store, which
 * asks Target where to write. g_filling carries that choice between them, so a fill must set it
 * before drawing and restore it afterwards.
 */
#include "game/ui/SpriteDraw.h"

#include "engine/render/Image.h"

namespace game::sprite {
namespace {

// The picture a fill is writing; null while sprites are drawn into the library by name.
engine::Image* g_filling = nullptr;

}  // namespace

engine::Image& Target(const char* name) { return g_filling ? *g_filling : *engine::ImageLibrary::Get(name); }

void Install(const char* name, int w, int h, DrawFn draw, bool now) {
    auto img = engine::ImageLibrary::Get(name);
    // The closure keeps the name pointer, not its text, so the name must outlive the image; a
    // string literal does.
    img->fill = [name, w, h, draw](engine::Image& out) {
        engine::Image* const outer = g_filling;
        // Store raises the version, so the old number is saved here and put back after drawing.
        const uint32_t version = out.version;
        g_filling = &out;
        draw(name, w, h);
        g_filling = outer;
        out.version = version;  // the same pixels again: nothing to upload anew
    };
    if (now) {
        draw(name, w, h);
        return;
    }
    img->width = w;
    img->height = h;
    // Swapping with an empty vector releases the memory, which clear() would keep.
    std::vector<uint8_t>().swap(img->rgba);
    img->filterLinear = true;
    img->repeat = false;
    img->gpuOnly = false;
    img->alphaOnly = false;
    ++img->version;
}

void Store(const char* name, int w, int h, const std::vector<Col>& px) {
    engine::Image* img = &Target(name);
    img->width = w;
    img->height = h;
    img->rgba.resize(static_cast<size_t>(w) * h * 4);
    img->filterLinear = true;
    img->repeat = false;
    img->gpuOnly = false;
    uint8_t* out = img->rgba.data();
    for (size_t i = 0; i < px.size(); ++i) {
        out[i * 4 + 0] = ToByte(px[i].r);
        out[i * 4 + 1] = ToByte(px[i].g);
        out[i * 4 + 2] = ToByte(px[i].b);
        out[i * 4 + 3] = ToByte(px[i].a);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &out[(static_cast<size_t>(y) * w + x) * 4];
            if (p[3] != 0) continue;
            const uint8_t* best = nullptr;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const uint8_t* n = &out[(static_cast<size_t>(ny) * w + nx) * 4];
                    // Starting from 0 with a strict comparison skips fully transparent neighbours;
                    // on a tie the first one found stays.
                    if (n[3] > (best ? best[3] : 0)) best = n;
                }
            // Neighbours read here are never ones already bled (those have alpha 0).
            if (best) std::copy(best, best + 3, p);
            else p[0] = p[1] = p[2] = 0;
        }
    ++img->version;
}

}  // namespace game::sprite
