/*
 * Lays out the canvases into a flat, back-to-front list of elements, then turns that list into
 * draw commands or hit-tests it. CollectElements sorts the canvases and Walk goes down each
 * hierarchy, carrying the rectangle, matrix, transparency and clip box from parent to child.
 * BuildDrawList and the raycasts each collect anew, so drawing and input follow the same order and
 * geometry. Collecting also syncs the RectTransforms it passes, so it writes to the scene. The
 * screen size and the set of reported images are shared by the whole process.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>
#include <set>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/ImageProviders.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

namespace {

glm::ivec2 g_screen{1280, 720};
// Images found missing, each said once until the scene goes (a new scene names its own again).
std::set<std::string, std::less<>> g_reportedMissing;

// What a parent hands down. Walk takes it by value, so a group or mask affects its own subtree and
// not its siblings.
struct WalkState {
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool clipped = false;
    Rect clip;
};

// Smallest upright box around the four transformed corners. For a rotated rectangle it is larger
// than the shape itself, so a rotated mask clips to this enclosing box.
Rect ScreenBox(const glm::mat4& m, const Rect& r) {
    const glm::vec2 local[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const glm::vec2& p : local) {
        const glm::vec2 s(m * glm::vec4(p, 0.0f, 1.0f));
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Rectangles that do not meet give size 0, never a negative one: spans 0 to 10 and 20 to 30 yield
// x = 20 and width 0.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void ApplyGroups(const GameObject& go, WalkState& st) {
    const auto groups = go.GetComponents<CanvasGroup>();
    bool ignore = false;
    for (CanvasGroup* g : groups) ignore = ignore || (g->enabled() && g->ignoreParentGroups);
    // The reset comes before the object's own groups are applied, so ignoring the parents still
    // leaves this object's alpha and blocking in force.
    if (ignore) {
        st.alpha = 1.0f;
        st.blocksRaycasts = true;
    }
    for (CanvasGroup* g : groups) {
        if (!g->enabled()) continue;
        st.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
        st.blocksRaycasts = st.blocksRaycasts && g->blocksRaycasts;
    }
}

// The first enabled graphic in component order stands for the object, so an object gives at most
// one element.
Graphic* FirstGraphic(const GameObject& go) {
    for (const auto& c : go.components())
        if (!c->IsDestroyed() && c->enabled())
            if (auto* g = dynamic_cast<Graphic*>(c.get())) return g;
    return nullptr;
}

// Must pick the same canvases as CollectElements: one that only Walk skipped would never be drawn,
// and one that only CollectElements took would be drawn twice.
bool HasSortingCanvas(const GameObject& go) {
    for (Canvas* c : go.GetComponents<Canvas>())
        if (c->enabled() && (c->overrideSorting || c->isRootCanvas())) return true;
    return false;
}

// Adds an object before its children, which puts children on top.
void Walk(GameObject& go, Canvas* canvas, const Rect& rect, const glm::mat4& m, WalkState st,
          std::vector<UiElement>& out) {
    ApplyGroups(go, st);
    // Applied before the element is made, so a mask also clips the graphic on its own object.
    // Nested masks narrow the box and never widen it.
    if (auto* mask = go.GetComponent<RectMask2D>(); mask && mask->enabled()) {
        const Rect box = ScreenBox(m, rect);
        st.clip = st.clipped ? Intersect(st.clip, box) : box;
        st.clipped = true;
    }
    if (Graphic* g = FirstGraphic(go)) {
        UiElement e;
        e.object = &go;
        e.graphic = g;
        e.canvas = canvas;
        e.rect = rect;
        e.toScreen = m;
        e.alpha = st.alpha;
        e.blocksRaycasts = st.blocksRaycasts;
        e.clipped = st.clipped;
        e.clip = st.clip;
        out.push_back(e);
    }
    // A snapshot: a layout pass never changes the children, but keep iteration safe anyway.
    const std::vector<Transform*> children = go.transform().children();
    for (Transform* ct : children) {
        GameObject& child = ct->gameObject();
        if (!child.activeInHierarchy() || child.IsDestroyed()) continue;
        if (HasSortingCanvas(child)) continue;  // drawn in its own turn
        if (auto* rt = child.GetComponent<RectTransform>()) {
            // Brings the transform in line with the parent rectangle before the child's matrix and
            // subtree are worked out from it.
            rt->SyncTransform(rect);
            Walk(child, canvas, rt->RectIn(rect), m * rt->LocalMatrix(rect), st, out);
        } else {
            // A child without a RectTransform keeps its parent's rectangle and adds its plain
            // transform, with z position dropped to stay in the canvas plane.
            const Transform& t = child.transform();
            const glm::vec3 p = t.localPosition();
            const glm::mat4 local = glm::translate(glm::mat4(1.0f), glm::vec3(p.x, p.y, 0.0f)) *
                                    glm::toMat4(t.localRotation()) * glm::scale(glm::mat4(1.0f), t.localScale());
            Walk(child, canvas, rect, m * local, st, out);
        }
    }
}

class UiSubsystemRegistration {
public:
    // Registers the system during static initialisation. Get() builds its object on first use, so
    // the order in which static objects are set up does not matter.
    UiSubsystemRegistration() { FrameLoop::AddSubsystem(&UiSystem::Get()); }
};
const UiSubsystemRegistration g_registration;

}  // namespace

UiSystem& UiSystem::Get() {
    static UiSystem system;
    return system;
}

void UiSystem::SetScreenSize(int width, int height) {
    // At least 1 x 1, so a window reported as 0 x 0 leaves no zero size for later divisions.
    g_screen = {std::max(1, width), std::max(1, height)};
    UiInput::SetViewSize(g_screen.x, g_screen.y);
}
glm::ivec2 UiSystem::ScreenSize() { return g_screen; }

std::vector<UiElement> UiSystem::CollectElements() {
    std::vector<UiElement> out;
    struct Entry {
        Canvas* canvas;
        int order;
        size_t index;
    };
    std::vector<Entry> sorting;
    const auto canvases = GameObject::FindObjectsOfType<Canvas>();
    for (size_t i = 0; i < canvases.size(); ++i) {
        Canvas* c = canvases[i];
        if (!c->isActiveAndEnabled()) continue;
        if (!c->isRootCanvas() && !c->overrideSorting) continue;
        sorting.push_back({c, c->sortingOrder, i});
    }
    // Stable, so canvases with equal sortingOrder keep the order in which they were found.
    std::stable_sort(sorting.begin(), sorting.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    for (const Entry& s : sorting) {
        GameObject& go = s.canvas->gameObject();
        WalkState st;
        Rect rect;
        glm::mat4 m;
        if (s.canvas->isRootCanvas()) {
            rect = ElementRect(go);
            m = RectTransform::CanvasRootMatrix(s.canvas->scaleFactor());
        } else {
            // Synced first, because the rectangle and matrix below are read from the element
            // itself instead of coming down through Walk.
            if (auto* rt = go.GetComponent<RectTransform>()) rt->SyncTransform(rt->ParentRect());
            rect = ElementRect(go);
            m = ElementLocalToScreen(go);
            Transform* parent = go.transform().parent();
            // Taken from the parent because Walk applies the canvas object's own groups; starting
            // from the canvas would count them twice. The clip is not carried over, so masks above
            // do not cut a canvas that sorts on its own.
            const GroupState g = GroupStateOf(parent->gameObject());
            st.alpha = g.alpha;
            st.blocksRaycasts = g.blocksRaycasts;
        }
        Walk(go, s.canvas, rect, m, st, out);
    }
    return out;
}

void UiSystem::BuildDrawList() {
    UiDrawList& list = UiDrawList::Current();
    list.Clear();
    UiMesh mesh;
    for (const UiElement& e : CollectElements()) {
        Graphic* g = e.graphic;
        const float alpha = e.alpha * g->toggleAlpha;
        // Skips drawing only; the element stays in the collected list that raycasts use.
        if (alpha <= 0.0f) continue;
        int cx = 0, cy = 0, cw = 0, ch = 0;
        if (e.clipped) {
            // Rounds outwards so partly covered pixels stay: a clip from 10.4 to 20.2 becomes cx =
            // 10 and cw = 21 - 10 = 11.
            cx = static_cast<int>(std::floor(e.clip.x));
            cy = static_cast<int>(std::floor(e.clip.y));
            cw = static_cast<int>(std::ceil(e.clip.xMax())) - cx;
            ch = static_cast<int>(std::ceil(e.clip.yMax())) - cy;
            // A width of 0 means no scissor in a draw command, so an empty clip has to be skipped
            // here or the element would show unclipped.
            if (cw <= 0 || ch <= 0) continue;  // masked away entirely
            const Rect box = ScreenBox(e.toScreen, e.rect);
            // Checks the unrounded boxes too, since rounding can turn an empty clip at a
            // fractional position into one pixel.
            if (Intersect(box, e.clip).width <= 0 || Intersect(box, e.clip).height <= 0) continue;
        }
        // One mesh serves all elements and is appended whole below, so BuildMesh has to leave just
        // this element's geometry in it.
        g->BuildMesh(mesh, e.rect);
        if (mesh.indices.empty()) continue;
        std::string image = g->MainImage();
        if (!image.empty() && !ImageLibrary::Find(image)) {
            // A picture made on demand (portraits, map pictures) shows from the next frame on.
            if (!ImageProviders::Request(image) && g_reportedMissing.insert(image).second)
                Log::Error("interface: " + e.object->Path() + ": no image named '" + image +
                           "' in the image library; drawn as a flat colour");
            image.clear();
        }
        UiDrawCommand& cmd = list.CommandFor(image, g->AlphaOnlyImage(), g->material, cx, cy, cw, ch);
        // Mesh indices count from 0, so they are shifted by the vertices already in the list: with
        // 8 there, 0, 1, 2 become 8, 9, 10. It must be read before the new vertices go in.
        const uint32_t base = static_cast<uint32_t>(list.vertices.size());
        const Color tint = g->tint;
        for (const UiMeshVertex& v : mesh.vertices) {
            const glm::vec4 p = e.toScreen * glm::vec4(v.position, 0.0f, 1.0f);
            list.vertices.push_back({p.x, p.y, v.uv.x, v.uv.y, v.color.r * tint.r, v.color.g * tint.g,
                                     v.color.b * tint.b, v.color.a * tint.a * alpha});
        }
        for (uint32_t i : mesh.indices) list.indices.push_back(base + i);
        cmd.indexCount += static_cast<uint32_t>(mesh.indices.size());
    }
}

// Lays out the interface on each call; to test many points at one moment, collect once and pass
// the list to EventSystem.
std::vector<GameObject*> UiSystem::RaycastAll(glm::vec2 screen) {
    return EventSystem::RaycastAll(screen, CollectElements());
}

GameObject* UiSystem::Raycast(glm::vec2 screen) { return EventSystem::Raycast(screen, CollectElements()); }

void UiSystem::OnInput() {
    // Laid out afresh for each event: a handler of the one before may have opened a window.
    for (const UiPointerEvent& event : UiInput::TakeQueued()) EventSystem::Process(event, CollectElements());
}
void UiSystem::OnRender() { BuildDrawList(); }

void UiSystem::OnSceneUnload(Scene&) { g_reportedMissing.clear(); }

// Clears what outlives a scene, including the last draw list, so no old interface is left to draw.
// The screen size stays, as it belongs to the window.
void UiSystem::OnReset() {
    g_reportedMissing.clear();
    UiInput::Reset();
    EventSystem::Reset();
    UiDrawList::Current().Clear();
}

}  // namespace engine::ui
