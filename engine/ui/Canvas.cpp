/*
 * Works out the scale between screen pixels and canvas units, and the fade and input state an
 * object gets from the canvas groups above it. Both come from walking up the transform parents on
 * each call, with nothing cached. A nested canvas takes its scale from the outermost canvas, whose
 * scaler turns the screen size into a factor that size() then divides by.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

void Canvas::Reflect(FieldList<Canvas>& f) {
    f.Add("renderMode", &Canvas::renderMode)
        .Add("worldCamera", &Canvas::worldCamera)
        .Add("planeDistance", &Canvas::planeDistance)
        .Add("sortingOrder", &Canvas::sortingOrder)
        .Add("overrideSorting", &Canvas::overrideSorting);
}
RUMBLE_REGISTER_COMPONENT(Canvas);

// The search starts at the parent, because starting at this object would find the canvas itself.
bool Canvas::isRootCanvas() const {
    Transform* p = transform().parent();
    return !p || !p->gameObject().GetComponentInParent<Canvas>();
}

// Keeps climbing after a match, so the last canvas found, the outermost, wins. With no canvas
// above, the result is this one.
Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) root = c;
    return root;
}

float Canvas::scaleFactor() const {
    Canvas* root = rootCanvas();
    auto* scaler = root->GetComponent<CanvasScaler>();
    if (!scaler || !scaler->enabled()) return 1.0f;
    const glm::ivec2 s = UiSystem::ScreenSize();
    return scaler->ComputeScaleFactor(static_cast<float>(s.x), static_cast<float>(s.y));
}

// In canvas units: a 1920 pixel wide screen at factor 2 is 960 wide. ComputeScaleFactor's lower
// bound in constant mode keeps this divisor above zero.
glm::vec2 Canvas::size() const {
    const glm::vec2 s = UiSystem::ScreenSize();
    return s / scaleFactor();
}

void CanvasScaler::Reflect(FieldList<CanvasScaler>& f) {
    f.Add("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Add("scaleFactor", &CanvasScaler::scaleFactor)
        .Add("referenceResolution", &CanvasScaler::referenceResolution)
        .Add("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Add("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}
RUMBLE_REGISTER_COMPONENT(CanvasScaler);

float CanvasScaler::ComputeScaleFactor(float width, float height) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return std::max(scaleFactor, 1e-4f);
    return ScaleWithScreenSize({width, height}, referenceResolution, matchWidthOrHeight, screenMatchMode);
}

float CanvasScaler::ScaleWithScreenSize(glm::vec2 screen, glm::vec2 reference, float match, ScreenMatchMode mode) {
    // Keeps zero sizes out of the divisions and logarithms below.
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
    const float w = screen.x / reference.x;
    const float h = screen.y / reference.y;
    // For a 1920x1080 screen and a 960x1080 reference, w is 2 and h is 1: Expand gives 1, Shrink
    // gives 2.
    switch (mode) {
        case ScreenMatchMode::Expand: return std::min(w, h);
        case ScreenMatchMode::Shrink: return std::max(w, h);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // Averaging in log space keeps the factor fair: a screen twice as wide and half as high
    // at match 0.5 gets a factor of 1, not 1.25.
    const float t = std::clamp(match, 0.0f, 1.0f);
    // With w 4, h 1 and match 0.5 this is 2 + (0 - 2) * 0.5 = 1, so the factor is 2.
    const float logWeighted = std::log2(w) + (std::log2(h) - std::log2(w)) * t;
    return std::exp2(logWeighted);
}

void CanvasGroup::Reflect(FieldList<CanvasGroup>& f) {
    f.Add("alpha", &CanvasGroup::alpha)
        .Add("interactable", &CanvasGroup::interactable)
        .Add("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Add("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}
RUMBLE_REGISTER_COMPONENT(CanvasGroup);
RUMBLE_REGISTER_COMPONENT(RectMask2D);

GroupState GroupStateOf(const GameObject& object) {
    GroupState s;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            // Alphas multiply, so 0.5 inside 0.5 shows at 0.25, while a single false flag turns
            // input off for everything below it.
            s.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
            s.interactable = s.interactable && g->interactable;
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
            stop = stop || g->ignoreParentGroups;
        }
        // Checked after all groups on this object, so they still count when one of them ignores
        // its parents.
        if (stop) break;
    }
    return s;
}

}  // namespace engine::ui
