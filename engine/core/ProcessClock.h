#pragma once

namespace engine {

/// Real (wall-clock) milliseconds since the program was loaded, whatever the game clock does:
/// headless runs keep virtual time in Time, start-up figures need the real thing.
double ProcessMilliseconds();

}  // namespace engine
