#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

/// Counters of what happened during a frame, for the RUMBLE_FRAME_LOG per-frame log that ties a
/// slow frame to its cause. Each is summed by whoever does the work and read (and zeroed) once a
/// frame by the main loop; they cost an atomic add where they are counted.
struct FrameProbe {
    static inline std::atomic<int64_t> renderNs{0};      ///< the renderer's RenderFrame (submission)
    static inline std::atomic<int64_t> sceneNs{0};       ///< of that: the 3D view (build and draws)
    static inline std::atomic<int64_t> uiNs{0};          ///< of that: screen effects and the interface
    static inline std::atomic<int64_t> uploadBytes{0};   ///< texture pixels handed to GL
    static inline std::atomic<int> uploads{0};           ///< textures handed to GL
    static inline std::atomic<int64_t> synthNs{0};       ///< sounds made on the audio worker
    static inline std::atomic<int> synthCount{0};
};

}  // namespace engine
