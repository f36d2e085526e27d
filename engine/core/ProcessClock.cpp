#include "engine/core/ProcessClock.h"

#include <chrono>

namespace engine {
namespace {

// Taken while the program's statics are set up, before main runs.
const std::chrono::steady_clock::time_point kLoaded = std::chrono::steady_clock::now();

}  // namespace

double ProcessMilliseconds() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kLoaded).count();
}

}  // namespace engine
