#pragma once
// Animation clips: bone curves for rigs, property curves for any object (UI included) and
// events, read strictly from JSON.
//
// File format (resources/<path>.json):
//   {
//     "length": 0.6,                     seconds; defaults to the last key or event time
//     "loop": false,
//     "bones": {                         per bone: offsets from the rig's rest pose
//       "UpperArmR": {
//         "rotation": [[0, 0, 0, 0], [0.2, -80, 0, 10]],     [time, x, y, z] euler degrees
//         "position": {"keys": [[0, 0, 0, 0], [0.3, 0, -0.05, 0]], "interpolation": "Smooth"}
//       }
//     },
//     "properties": [                    object and interface properties
//       {"path": "Title/Star", "property": "localScale", "keys": [[0, 5, 5, 5], [0.25, 1, 1, 1]]},
//       {"path": "", "component": "CanvasGroup", "property": "alpha", "keys": [[0, 0], [0.3, 1]]}
//     ],
//     "events": [{"time": 0.25, "function": "Check4Hit"}, {"time": 0.1, "function": "PlaySFX", "string": "Whoosh"}]
//   }
// A curve is a list of keys or {"keys": [...], "interpolation": "Linear" | "Smooth" | "Step"}.
// Key times never decrease and lie within [0, length]. Bone rotations are applied after the
// rest rotation (rest * key), positions are added to the rest position, so a bone no clip names
// stays at rest. Property paths are relative to the animated object ("" is the object itself).
// Engine properties: localPosition, localScale, localEulerAngles (3 values), active (1 value,
// >= 0.5 is on); every other name goes to the object's AnimatedPropertyReceiver components (or
// only to the one whose type is "component"), with "scale" falling back to localScale.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationTargets.h"
#include "engine/scene/Reflection.h"

namespace engine {

enum class CurveInterpolation { Linear, Smooth, Step };

/// Keys of a rotation: sampled with spherical interpolation.
struct RotationCurve {
    std::vector<float> times;
    std::vector<glm::quat> values;
    CurveInterpolation interpolation = CurveInterpolation::Linear;
    glm::quat Sample(float t) const;
};

/// Keys of a position or any vector of 1..4 floats.
struct FloatCurve {
    int count = 0;                 ///< floats per key
    std::vector<float> times;
    std::vector<float> values;     ///< count floats per key
    CurveInterpolation interpolation = CurveInterpolation::Linear;
    void Sample(float t, float* out) const;
};

struct BoneCurves {
    std::string bone;
    bool hasRotation = false;
    bool hasPosition = false;
    RotationCurve rotation;
    FloatCurve position;  ///< count 3
};

enum class ClipProperty { LocalPosition, LocalScale, LocalEulerAngles, Active, Custom };

struct PropertyCurve {
    std::string path;       ///< from the animated object; "" is the object itself
    std::string component;  ///< optional type name that must take a custom property
    std::string property;
    ClipProperty kind = ClipProperty::Custom;
    FloatCurve curve;
};

struct AnimationClip {
    std::string name;          ///< file name without folder, or the JSON's "name"
    std::string resourcePath;  ///< set by Resources
    float length = 1.0f;       ///< seconds, > 0
    bool loop = false;
    std::vector<BoneCurves> bones;
    std::vector<PropertyCurve> properties;
    std::vector<AnimationEvent> events;  ///< sorted by time (stable)

    /// Seconds into the clip at a normalized time (whole numbers count loops): wraps when
    /// looping, holds the last frame otherwise.
    float LocalTime(float normalizedTime) const;

    static std::shared_ptr<AnimationClip> LoadAsset(const Json& j, LoadContext& ctx);
    /// Reads a clip from JSON held in memory (tools, tests); throws ResourceError naming `label`.
    static std::shared_ptr<AnimationClip> FromJson(const Json& j, const std::string& label);
};

}  // namespace engine

RUMBLE_ENUM(engine::CurveInterpolation, {engine::CurveInterpolation::Linear, "Linear"},
            {engine::CurveInterpolation::Smooth, "Smooth"}, {engine::CurveInterpolation::Step, "Step"});
