#pragma once
// A full-screen image faded in or out; fading in ends with the fader switched off so it no
// longer catches touches.
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Image.h"

namespace game {

class UIFader : public engine::Component {
    RUMBLE_COMPONENT(UIFader)
public:
    enum class FADE { FadeIn = 0, FadeOut = 1 };
    engine::Ref<engine::ui::Image> img;

    static void Reflect(engine::FieldList<UIFader>& f) { f.Add("img", &UIFader::img); }
    void Fade(FADE fadeDir, float fadeDuration, float StartDelay);

private:
    engine::Routine FadeRoutine(FADE fadeDir, float fadeDuration, float startDelay);
};

}  // namespace game
