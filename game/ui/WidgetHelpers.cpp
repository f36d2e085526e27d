// Click wiring, descendant lookup, the fader, screen-shape matching and the self-timing parts.
#include <algorithm>

#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameConfig.h"
#include "game/ui/DelayTimeHide.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/GameUtility.h"
#include "game/ui/UIAdaptation.h"
#include "game/ui/UIFader.h"
#include "game/ui/UIGradient.h"

namespace game {

// Helpers that windows and widgets share: wiring callbacks to buttons, toggles and pointer events,
// searching a hierarchy by name, fading an image, choosing the canvas match for the screen's
// shape, and hiding or destroying objects after a time. The parts do not depend on one another.
// The timed ones run as a coroutine or a delayed Invoke on their own component and act on the
// object they sit on, so their effect ends with that object.
RUMBLE_REGISTER_COMPONENT(EventTriggerListener);
RUMBLE_REGISTER_COMPONENT(GameUtility);
RUMBLE_REGISTER_COMPONENT(UIFader);
RUMBLE_REGISTER_COMPONENT(UIAdaptation);
RUMBLE_REGISTER_COMPONENT(UIGradient);
RUMBLE_REGISTER_COMPONENT(DelayTimeHide);
RUMBLE_REGISTER_COMPONENT(DeactivateMe);
RUMBLE_REGISTER_COMPONENT(DestroyItemDelayTime);

// ---------------------------------------------------------------- click wiring

EventTriggerListener* EventTriggerListener::Get(engine::GameObject* object) {
    // Gets or adds, so repeated calls on one object give the same listener. A null object gives
    // null, which the caller has to check before setting a handler.
    if (!object) return nullptr;
    auto* l = object->GetComponent<EventTriggerListener>();
    return l ? l : object->AddComponent<EventTriggerListener>();
}

void EventTriggerListener::OnClickAddListener(engine::ui::Button* button, std::function<void()> listener, bool) {
    // An empty std::function is dropped here, because calling it at click time would throw. The
    // unnamed bool parameter has no effect.
    if (button && listener) button->AddListener(std::move(listener));
}

void EventTriggerListener::OnToggleValueChangedListener(engine::ui::Toggle* toggle, std::function<void(bool)> listener,
                                                        bool) {
    if (toggle && listener) toggle->AddListener(std::move(listener));
}

engine::ui::EventTrigger* EventTriggerListener::GetEventTrigger(engine::GameObject* object) {
    // The object must not be null here; AddEventListener tests it before calling.
    auto* t = object->GetComponent<engine::ui::EventTrigger>();
    return t ? t : object->AddComponent<engine::ui::EventTrigger>();
}

void EventTriggerListener::AddEventListener(engine::ui::EventTriggerType type, engine::GameObject* object,
                                            std::function<void()> listener) {
    if (!object || !listener) return;
    // The lambda holds its own copy of the listener, so it outlives this call, and it drops the
    // event data the listener does not take.
    GetEventTrigger(object)->AddListener(type, [listener](engine::ui::PointerEventData&) { listener(); });
}

void EventTriggerListener::OnPointerClick(engine::ui::PointerEventData& e) {
    // Without a handler the event is left unused; it is marked as used only when onClick is there
    // to take it.
    if (!onClick) return;
    e.Use();
    Call(onClick);
}

// ---------------------------------------------------------------- descendants

engine::GameObject* GameUtility::FindDeepChild(const engine::GameObject* object, std::string_view name) {
    if (!object) return nullptr;
    // A match at this level wins over a deeper one under an earlier child. After that the search
    // is depth first: one child's whole subtree is finished before the next child's, so the result
    // need not be the nearest match overall.
    if (engine::Transform* direct = object->transform().Find(name)) return &direct->gameObject();
    for (engine::Transform* child : object->transform().children())
        if (engine::GameObject* found = FindDeepChild(&child->gameObject(), name)) return found;
    return nullptr;
}

// ---------------------------------------------------------------- fader

void UIFader::Fade(FADE fadeDir, float fadeDuration, float StartDelay) {
    if (!img) return;
    // A finished FadeIn leaves the object inactive, so it is switched on again before the new
    // coroutine starts.
    if (!gameObject().activeInHierarchy()) gameObject().SetActive(true);
    // An older fade still running would write its own alpha to the same image each frame.
    StopAllCoroutines();
    StartCoroutine(FadeRoutine(fadeDir, fadeDuration, StartDelay));
}

engine::Routine UIFader::FadeRoutine(FADE fadeDir, float fadeDuration, float startDelay) {
    // FadeIn takes the image's alpha from 1 down to 0, uncovering what lies behind it; the other
    // direction takes it from 0 up to 1.
    const float start = fadeDir == FADE::FadeIn ? 1.0f : 0.0f;
    const float end = 1.0f - start;
    co_await engine::Wait(startDelay);
    float t = 0.0f;
    // The image is tested again after each suspension, as it may have been destroyed during the
    // wait.
    if (img) {
        img->SetEnabled(true);
        img->SetAlpha(start);
    }
    while (t < 1.0f) {
        if (!img) co_return;
        img->SetAlpha(start + std::min(std::max(t, 0.0f), 1.0f) * (end - start));
        // With fadeDuration 0.5 and frames of 0.1 s, t grows by 0.2 a frame. The lower bound
        // avoids dividing by zero, so a zero duration ends the loop after one normal frame.
        t += engine::Time::deltaTime / std::max(fadeDuration, 1e-6f);
        co_await engine::NextFrame();
    }
    // The loop ends without drawing the step where t reaches 1, so the exact end value is set
    // here.
    if (img) img->SetAlpha(end);
    if (fadeDir == FADE::FadeIn) gameObject().SetActive(false);
}

// ---------------------------------------------------------------- screen shape

float UIAdaptation::MatchFor(float width, float height) {
    // 1 matches the canvas to the screen's height and 0 to its width. A screen exactly at
    // standard_aspect gives 0, and so does a zero height, which is tested before the division.
    return height > 0.0f && width / height > GameConfig::standard_aspect ? 1.0f : 0.0f;
}

void UIAdaptation::Apply() {
    auto* scaler = GetComponent<engine::ui::CanvasScaler>();
    if (!scaler) return;
    glm::ivec2 screen = engine::ui::UiSystem::ScreenSize();
    scaler->matchWidthOrHeight = MatchFor(static_cast<float>(screen.x), static_cast<float>(screen.y));
}

float UIAdaptation::Width() {
    auto* c = defaultManager ? defaultManager->GetComponent<engine::ui::Canvas>() : nullptr;
    return c ? c->size().x : 0.0f;
}
float UIAdaptation::Height() {
    auto* c = defaultManager ? defaultManager->GetComponent<engine::ui::Canvas>() : nullptr;
    return c ? c->size().y : 0.0f;
}
float UIAdaptation::ScaleFactor() {
    auto* c = defaultManager ? defaultManager->GetComponent<engine::ui::Canvas>() : nullptr;
    // The fallback is 1 rather than 0, so scaling by it changes nothing when there is no canvas.
    return c ? c->scaleFactor() : 1.0f;
}

// ---------------------------------------------------------------- self-timing

void DelayTimeHide::OnEnable() { StartCoroutine(HideLater()); }

engine::Routine DelayTimeHide::HideLater() {
    // OnEnable starts this, so the wait begins anew whenever the object is enabled.
    co_await engine::Wait(waitTime);
    gameObject().SetActive(false);
}

void DeactivateMe::OnEnable() {
    // Drops a call still pending under the same name, so enabling again restarts the full time.
    // With LifeTime 3 and a second enable at 2 s, the object hides at 5 s, not 3 s.
    CancelInvoke("DeactivateMe");
    Invoke("DeactivateMe", LifeTime, [this] { gameObject().SetActive(false); });
}

// The countdown hangs on Start, not OnEnable as in the two components above, and ends by
// destroying the object instead of hiding it.
void DestroyItemDelayTime::Start() { StartCoroutine(DestroyLater()); }

engine::Routine DestroyItemDelayTime::DestroyLater() {
    co_await engine::Wait(delayTime);
    engine::GameObject::Destroy(&gameObject());
}

}  // namespace game
