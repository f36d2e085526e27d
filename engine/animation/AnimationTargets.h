#pragma once
// What animation asks of the components on an animated object: clip events and animated
// properties. Kept free of other engine headers so that any module (the interface toolkit, the
// game) can implement these without pulling in the animation system.
#include <string>
#include <string_view>

namespace engine {

struct AnimationClip;
class Animator;

/// One clip event. Inside a clip it is the authored data; on delivery `clip`, `animator` and
/// `layer` say where it came from. Delivery data is transient: do not keep the pointers.
struct AnimationEvent {
    float time = 0.0f;             ///< seconds from the clip's start
    std::string functionName;      ///< the method the receiver runs ("Check4Hit", "PlaySFX")
    float floatParameter = 0.0f;
    int intParameter = 0;
    std::string stringParameter;

    const AnimationClip* clip = nullptr;
    Animator* animator = nullptr;
    int layer = 0;
};

/// Implemented by components that take clip events (a fighter model's AnimationEvents, a UI
/// window that waits for the end of its entrance). Every receiver on the animated object gets
/// every event of the clips its animator plays.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const AnimationEvent& event) = 0;
};

/// One to four floats of an animated property: alpha (1), anchored position (2), scale (3),
/// colour (4, r g b a).
struct AnimatedValue {
    float v[4] = {0, 0, 0, 0};
    int count = 0;
    float operator[](int i) const { return v[i]; }
};

/// Implemented by components whose own properties clips may animate (interface images, texts,
/// transparency groups, layout rectangles). Properties the engine knows itself (localPosition,
/// localScale, localEulerAngles, active) never come here.
class AnimatedPropertyReceiver {
public:
    virtual ~AnimatedPropertyReceiver() = default;
    /// Applies `name` ("alpha", "color", "scale", "anchoredPosition", ...); returns false when
    /// this component has no such property, so the animator can report a curve nobody takes.
    virtual bool SetAnimatedProperty(std::string_view name, const AnimatedValue& value) = 0;
};

}  // namespace engine
