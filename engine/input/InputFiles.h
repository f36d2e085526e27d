#pragma once
#include <string>

namespace engine {

/// Writes `text` to `path` so that a crash or a full disk leaves either the old file or the new
/// one whole, never half of one: a temporary file beside it, flushed to the disk, then renamed
/// over it. False with a message naming the file when any step fails (the old file then stays).
bool WriteFileReplacing(const std::string& path, const std::string& text, std::string& error);

}  // namespace engine
