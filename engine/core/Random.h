#pragma once
#include <cstdint>

namespace engine {

/// One seedable generator for all game randomness, so a seed fixes a whole run.
class Random {
public:
    static void InitState(uint64_t seed);
    /// Integer in [a, b): b is never returned. Returns a when b <= a.
    static int Range(int a, int b);
    /// Float in [a, b]: both ends can come up.
    static float Range(float a, float b);
    /// Float in [0, 1].
    static float value();

private:
    static uint64_t Next();
};

}  // namespace engine
