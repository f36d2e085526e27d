#pragma once
// Faults of data that a component meets again on every frame, blow or read are logged once a
// scene: the battle's log names each one once, and the next battle (a new scene) names it again.
#include <string>

namespace game {

/// Logs `text` as an error unless `key` was logged since the last scene switch (or reset).
void LogErrorOncePerScene(const std::string& key, const std::string& text);

}  // namespace game
