#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Writes RGBA8 pixels (rows top to bottom) as a PNG. Logs and returns false on failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace engine
