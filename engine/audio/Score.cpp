#include <algorithm>

#include "engine/audio/AudioClip.h"

namespace engine {

void Score::Mix(int from, int count, float* lr) const {
    for (int i = 0; i < count; ++i) {
        lr[2 * i] = offset[0];
        lr[2 * i + 1] = offset[1];
    }
    if (frames <= 0) return;
    const int to = from + count;
    for (const Hit& h : hits) {
        const Note& n = notes[static_cast<size_t>(h.note)];
        // The note covers the frames from `start` on, for start = at, at - frames, ...: what runs
        // past the end of the loop goes on from its start.
        const int length = n.length();
        for (int start = h.at; start + length > from; start -= frames) {
            const int a = std::max(from, start), b = std::min(to, start + length);
            if (a >= b) continue;
            const int16_t* s = n.samples.data() + (a - start);
            float* o = lr + 2 * (a - from);
            for (int f = a; f < b; ++f, ++s, o += 2) {
                o[0] += h.left * static_cast<float>(*s);
                o[1] += h.right * static_cast<float>(*s);
            }
        }
    }
}

}  // namespace engine
