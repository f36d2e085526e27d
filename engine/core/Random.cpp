/*
 * Draws every random number from one shared state of four words. InitState fills it from a seed,
 * Next advances it a step, and each Range shapes one draw. Results depend on the seed and on the
 * order of calls, so one extra draw shifts all that follow.
 */
#include "engine/core/Random.h"

namespace engine {
namespace {
// splitmix64 to seed, xoshiro256** to draw: fast, well mixed, identical on every platform.
uint64_t g_state[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 0x2545F4914F6CDD1Dull};

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::InitState(uint64_t seed) {
    uint64_t x = seed;
    for (auto& s : g_state) s = SplitMix(x);
}

uint64_t Random::Next() {
    uint64_t* s = g_state;
    const uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

int Random::Range(int a, int b) {
    // Returns before drawing, so an empty range leaves the sequence where it was.
    if (b <= a) return a;
    // Widened to 64 bits because b - a can overflow an int: from -2000000000 to 2000000000 is
    // 4000000000.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    return static_cast<int>(a + static_cast<int64_t>(Next() % span));
}

float Random::Range(float a, float b) {
    // 24 random bits over 2^24 - 1 steps reach both ends exactly.
    double u = static_cast<double>(Next() >> 40) / static_cast<double>((1u << 24) - 1);
    return static_cast<float>(a + (static_cast<double>(b) - a) * u);
}

float Random::value() { return Range(0.0f, 1.0f); }

}  // namespace engine
