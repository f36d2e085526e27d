#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/render/Image.h"

namespace engine {

/// Tileable street textures made by code and stored in ImageLibrary under `name` (repeating,
/// linearly filtered). The same arguments always give the same pixels. Sizes are in pixels.
namespace ProceduralTextures {

/// Running-bond brick wall: `rows` courses of `columns` bricks per tile, each brick's colour
/// varied a little around `brick`.
std::shared_ptr<Image> Brick(std::string_view name, Color brick, Color mortar, int size = 256, int rows = 8,
                             int columns = 4, uint32_t seed = 1);
/// Square tiles with grout lines (pavements, subway walls, lobby floors).
std::shared_ptr<Image> Tile(std::string_view name, Color tile, Color grout, int size = 256, int tiles = 4,
                            uint32_t seed = 2);
/// Speckled asphalt.
std::shared_ptr<Image> Asphalt(std::string_view name, Color base, int size = 256, uint32_t seed = 3);
/// Planks with grain running along x.
std::shared_ptr<Image> Wood(std::string_view name, Color light, Color dark, int size = 256, int planks = 4,
                            uint32_t seed = 4);
/// Smooth value noise between `a` and `b`, `cells` lattice cells across the tile.
std::shared_ptr<Image> Noise(std::string_view name, Color a, Color b, int size = 128, int cells = 8,
                             uint32_t seed = 5);
/// The renderer's particle pictures: a 2 x 2 atlas (dot, ring, spark, puff), white with alpha.
void FillParticleAtlas(Image& image, int cellSize = 64);

/// Tileable value noise in [0, 1] at (x, y) in lattice units, wrapping every `period` cells.
float ValueNoise(float x, float y, int period, uint32_t seed);

}  // namespace ProceduralTextures
}  // namespace engine
