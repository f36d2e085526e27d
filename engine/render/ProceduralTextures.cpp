/*
 * Paints textures on the CPU, pixel by pixel, from hashed noise. The named painters share one
 * path: Prepare sizes and resets the image, a loop works out which brick, tile or plank a pixel
 * falls in, noise varies its brightness, and Put stores the bytes. FillParticleAtlas instead fills
 * an image the caller hands in and writes its shapes to alpha alone. No state is kept between
 * calls, so the same arguments give the same pixels.
 */
#include "engine/render/ProceduralTextures.h"

#include <algorithm>
#include <cmath>

namespace engine::ProceduralTextures {
namespace {

// Relies on unsigned overflow wrapping round, which is well defined, so a given cell and seed give
// the same value on every platform.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Keeps 24 bits, which a float holds exactly, and divides by the largest such value, so both 0 and
// 1 can occur.
float Hash01(uint32_t x, uint32_t y, uint32_t seed) { return static_cast<float>(Hash(x, y, seed) & 0xFFFFFF) / 16777215.0f; }

// The slope is zero at 0 and 1, so neighbouring noise cells meet without a visible crease.
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Clamping comes first because casting an out-of-range float is undefined. Adding 0.5 rounds to
// nearest: 0.5 becomes 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

std::shared_ptr<Image> Prepare(std::string_view name, int size) {
    auto img = ImageLibrary::Get(name);
    size = std::clamp(size, 4, 2048);
    img->width = size;
    img->height = size;
    img->rgba.assign(static_cast<size_t>(size) * size * 4, 255);
    img->repeat = true;
    img->filterLinear = true;
    img->gpuOnly = false;
    ++img->version;
    return img;
}

void Put(Image& img, int x, int y, const Color& c) {
    // Rows are stored one after another, four bytes a pixel: in an image 256 wide, x = 3, y = 2
    // starts at byte 2060. There is no bounds check, so x and y must lie inside the image.
    uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

// Leaves alpha alone and may push channels above 1; ToByte clamps them later.
Color Scale(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Two octaves of noise, for grime.
float Grime(float u, float v, uint32_t seed) {
    // Each period equals its frequency, so the grime repeats seamlessly across the image. The
    // weights add up to 1, which keeps the result in 0..1.
    return 0.65f * ValueNoise(u * 8.0f, v * 8.0f, 8, seed) + 0.35f * ValueNoise(u * 32.0f, v * 32.0f, 32, seed + 7);
}

}  // namespace

// Blends the hashed values at the four corners of the cell around (x, y), so the result stays in
// 0..1 and repeats every `period` cells.
float ValueNoise(float x, float y, int period, uint32_t seed) {
    period = std::max(period, 1);
    const float fx = std::floor(x), fy = std::floor(y);
    const float tx = Smooth(x - fx), ty = Smooth(y - fy);
    // The second modulo handles negative cells: with period 8, cell -1 becomes 7. The right
    // neighbour of cell 7 becomes 0, which closes the seam.
    auto wrap = [period](float v) { return static_cast<uint32_t>(((static_cast<int>(v) % period) + period) % period); };
    const uint32_t x0 = wrap(fx), x1 = wrap(fx + 1), y0 = wrap(fy), y1 = wrap(fy + 1);
    const float a = Hash01(x0, y0, seed), b = Hash01(x1, y0, seed);
    const float c = Hash01(x0, y1, seed), d = Hash01(x1, y1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

std::shared_ptr<Image> Brick(std::string_view name, Color brick, Color mortar, int size, int rows, int columns,
                             uint32_t seed) {
    auto img = Prepare(name, size);
    rows = std::max(rows, 1);
    columns = std::max(columns, 1);
    const float rowH = static_cast<float>(img->height) / rows;
    const float colW = static_cast<float>(img->width) / columns;
    // Taken from the row height and used for upright joints too, so both are equally thick. With 8
    // rows in 256 pixels it is 3.84, so pixels 0 to 3 of each row are mortar. The minimum keeps
    // joints visible in small images.
    const float joint = std::max(1.5f, rowH * 0.12f);
    for (int y = 0; y < img->height; ++y) {
        const int row = static_cast<int>(y / rowH);
        const float inRowY = y - row * rowH;
        const float shift = (row % 2) * colW * 0.5f;
        for (int x = 0; x < img->width; ++x) {
            // Wrapping makes a brick cut by the right edge go on at the left as the same column,
            // with the same shade. With 4 columns in 256 pixels, an odd row maps x = 240 to 16 and
            // x = 0 to 32, both column 0.
            const float sx = std::fmod(x + shift, static_cast<float>(img->width));
            const int col = static_cast<int>(sx / colW);
            const float inColX = sx - col * colW;
            const float u = static_cast<float>(x) / img->width, v = static_cast<float>(y) / img->height;
            const float g = Grime(u, v, seed);
            const bool isJoint = inRowY < joint || inColX < joint;
            Color c;
            if (isJoint) {
                c = Scale(mortar, 0.9f + 0.2f * g);
            } else {
                // Hashed from the brick's column and row, so the whole brick shares one shade.
                const float var = 0.86f + 0.24f * Hash01(static_cast<uint32_t>(col), static_cast<uint32_t>(row), seed);
                // A soft bevel: the top edge of each brick catches a little light.
                const float bevel = inRowY < joint * 2.0f ? 1.06f : 1.0f;
                c = Scale(brick, var * bevel * (0.9f + 0.15f * g));
            }
            c.a = 1.0f;
            Put(*img, x, y, c);
        }
    }
    return img;
}

std::shared_ptr<Image> Tile(std::string_view name, Color tile, Color grout, int size, int tiles, uint32_t seed) {
    auto img = Prepare(name, size);
    tiles = std::max(tiles, 1);
    const float cell = static_cast<float>(img->width) / tiles;
    const float joint = std::max(1.5f, cell * 0.05f);
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) {
            const int cx = static_cast<int>(x / cell), cy = static_cast<int>(y / cell);
            const float ix = x - cx * cell, iy = y - cy * cell;
            const float u = static_cast<float>(x) / img->width, v = static_cast<float>(y) / img->height;
            const float g = Grime(u, v, seed);
            Color c;
            // Grout is drawn only on the left and top of a cell; the next cells supply the other
            // two sides.
            if (ix < joint || iy < joint) {
                c = Scale(grout, 0.9f + 0.15f * g);
            } else {
                const float var = 0.93f + 0.1f * Hash01(static_cast<uint32_t>(cx), static_cast<uint32_t>(cy), seed);
                c = Scale(tile, var * (0.94f + 0.08f * g));
            }
            c.a = 1.0f;
            Put(*img, x, y, c);
        }
    return img;
}

std::shared_ptr<Image> Asphalt(std::string_view name, Color base, int size, uint32_t seed) {
    auto img = Prepare(name, size);
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) {
            const float u = static_cast<float>(x) / img->width, v = static_cast<float>(y) / img->height;
            const float g = Grime(u, v, seed);
            // Hashed per pixel rather than blended, so specks stay sharp. About 7% of pixels turn
            // lighter and 5% darker.
            const float speck = Hash01(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed + 11);
            float k = 0.85f + 0.2f * g;
            if (speck > 0.93f) k += 0.18f;
            if (speck < 0.05f) k -= 0.15f;
            Color c = Scale(base, k);
            c.a = 1.0f;
            Put(*img, x, y, c);
        }
    return img;
}

std::shared_ptr<Image> Wood(std::string_view name, Color light, Color dark, int size, int planks, uint32_t seed) {
    auto img = Prepare(name, size);
    planks = std::max(planks, 1);
    const float plankH = static_cast<float>(img->height) / planks;
    for (int y = 0; y < img->height; ++y) {
        const int plank = static_cast<int>(y / plankH);
        const float iy = y - plank * plankH;
        for (int x = 0; x < img->width; ++x) {
            const float u = static_cast<float>(x) / img->width, v = static_cast<float>(y) / img->height;
            // Grain: stretched noise along x, offset per plank.
            const float n = ValueNoise(u * 2.0f + plank * 0.37f, v * 48.0f, 48, seed + static_cast<uint32_t>(plank));
            // The sine gives 24 light and dark bands over the image height, and the noise bends
            // them by up to one and a half bands.
            const float rings = 0.5f + 0.5f * std::sin((v * 48.0f + n * 3.0f) * 3.14159f);
            // The blend runs from 0.35 to 0.85, so neither colour appears pure.
            Color c = Color::Lerp(dark, light, 0.35f + 0.5f * rings);
            c = Scale(c, 0.9f + 0.15f * Hash01(static_cast<uint32_t>(plank), 0, seed));
            if (iy < 1.5f) c = Scale(dark, 0.6f);  // the gap between planks
            c.a = 1.0f;
            Put(*img, x, y, c);
        }
    }
    return img;
}

std::shared_ptr<Image> Noise(std::string_view name, Color a, Color b, int size, int cells, uint32_t seed) {
    auto img = Prepare(name, size);
    cells = std::max(cells, 1);
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) {
            const float u = static_cast<float>(x) / img->width * cells, v = static_cast<float>(y) / img->height * cells;
            const float n = 0.7f * ValueNoise(u, v, cells, seed) + 0.3f * ValueNoise(u * 4, v * 4, cells * 4, seed + 1);
            // Alpha is not forced to 1 here as in the other named painters, so the blend decides
            // it.
            Put(*img, x, y, Color::Lerp(a, b, n));
        }
    return img;
}

// Lays out a 2 x 2 atlas in the order of ParticleLook. Colour stays white, so only alpha carries
// the shape.
void FillParticleAtlas(Image& img, int cell) {
    cell = std::clamp(cell, 8, 256);
    img.width = cell * 2;
    img.height = cell * 2;
    img.rgba.assign(static_cast<size_t>(img.width) * img.height * 4, 255);
    img.repeat = false;
    img.filterLinear = true;
    ++img.version;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // With 64 pixel cells, x = 70, y = 10 gives 1, the ring.
            const int which = (y / cell) * 2 + (x / cell);
            // Centred coordinates in -1..1 within the cell.
            const float px = ((x % cell) + 0.5f) / cell * 2.0f - 1.0f;
            // Sampling at pixel centres keeps the shape symmetric: an 8 pixel cell runs from
            // -0.875 to 0.875.
            const float py = ((y % cell) + 0.5f) / cell * 2.0f - 1.0f;
            const float r = std::sqrt(px * px + py * py);
            float a = 0.0f;
            switch (which) {
                case 0:  // dot: a soft glow with a bright core
                    a = std::clamp(1.0f - r, 0.0f, 1.0f);
                    // The core boost takes the centre to 1.3, which the final min cuts to 1.
                    a = a * a * (0.6f + 0.4f * a) + (r < 0.25f ? 0.3f : 0.0f);
                    break;
                case 1: {  // ring
                    // The ring spans radii 0.64 to 0.92, so it fades out before the cell's edge.
                    const float d = std::abs(r - 0.78f);
                    a = std::clamp(1.0f - d / 0.14f, 0.0f, 1.0f);
                    break;
                }
                case 2: {  // spark: a thin streak along x, brightest in the middle
                    const float across = std::clamp(1.0f - std::abs(py) / 0.22f, 0.0f, 1.0f);
                    const float along = std::clamp(1.0f - std::abs(px), 0.0f, 1.0f);
                    // Squaring thins the streak, while the square root keeps it bright until near
                    // its tips.
                    a = across * across * std::sqrt(along);
                    break;
                }
                default: {  // puff: a lumpy soft disc
                    // The offset keeps coordinates between 7 and 13, well inside the period, so
                    // the lumps never wrap.
                    const float n = ValueNoise(px * 3.0f + 10.0f, py * 3.0f + 10.0f, 64, 9);
                    // At radius 1 the sum is at most -0.075 whatever the noise, so the puff always
                    // fades out before touching the middle of a cell side.
                    a = std::clamp((1.0f - r) * 1.6f - 0.25f + 0.35f * (n - 0.5f), 0.0f, 1.0f);
                    a = a * a;
                    break;
                }
            }
            img.rgba[(static_cast<size_t>(y) * img.width + x) * 4 + 3] = ToByte(std::min(a, 1.0f));
        }
}

}  // namespace engine::ProceduralTextures
