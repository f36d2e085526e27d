#pragma once
// Writes animation clips from a few key poses, so fighters' dozens of clips are authored as
// poses rather than hand-typed curves. The output is ordinary clip JSON (see AnimationClip.h),
// committed next to the sketches that made it.
//
// Sketch format:
//   {
//     "name": "Punch1",                   optional; copied into the clip
//     "length": 0.5,                      optional; defaults to the last pose or event time
//     "loop": false,
//     "interpolation": "Smooth",          Linear | Smooth | Step between poses; default Smooth
//     "poses": [
//       {"time": 0,    "rotations": {"UpperArmR": [-20, 0, 10], "ForearmR": [-30, 0, 0]}},
//       {"time": 0.12, "rotations": {"UpperArmR": [-90, 0, 0], "ForearmR": [0, 0, 0]},
//                      "positions": {"Hips": [0, 0, 0.05]}},
//       {"time": 0.4,  "rotations": {"UpperArmR": [-20, 0, 10], "ForearmR": [-30, 0, 0]}}
//     ],
//     "events": [{"time": 0.12, "function": "Check4Hit"}, {"time": 0.3, "function": "AttackLock"}],
//     "properties": [ ... ]               optional; copied as they are (clip property curves)
//   }
// Rotations are euler degrees [x, y, z] and positions offsets, both from the rig's rest pose.
// A pose names only the bones it sets: each bone gets one key per pose that names it and
// moves between its own keys, holding its first and last values before and after them. Poses
// must be in time order. In a looping clip a bone whose first key is at time 0 and whose last
// key is before the end gets a closing key equal to its first, so the loop is seamless.
#include <glm/glm.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/scene/Reflection.h"

namespace engine {

struct KeyPose {
    float time = 0.0f;
    std::vector<std::pair<std::string, glm::vec3>> rotations;  ///< bone -> euler degrees
    std::vector<std::pair<std::string, glm::vec3>> positions;  ///< bone -> offset
};

struct ClipSketch {
    std::string name;
    float length = 0.0f;  ///< 0: the last pose or event time
    bool loop = false;
    CurveInterpolation interpolation = CurveInterpolation::Smooth;
    std::vector<KeyPose> poses;
    std::vector<AnimationEvent> events;
    Json properties = Json::array();
};

/// Reads a sketch strictly; throws ResourceError naming the file and JSON path.
ClipSketch ReadClipSketch(const Json& j, LoadContext& ctx);
/// The clip JSON for a sketch (numbers rounded to 1/10000, so output is stable across runs).
Json BuildClipJson(const ClipSketch& sketch);
/// Both steps for a sketch held as JSON; `label` names it in error messages.
Json BuildClipJson(const Json& sketch, const std::string& label);

}  // namespace engine
