// The test ads' look: plainly test ads, never mistaken for the game's own screens — a yellow
// "TEST AD" tag on each, neutral greys and white, the ad unit written small.
#include "engine/services/LocalAdsView.h"

#include <cmath>
#include <cstdio>

#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine::local_ads {
namespace {

using ui::Image;
using ui::RectTransform;
using ui::Text;
using ui::TextAnchor;

const Color kTagYellow{1.0f, 0.82f, 0.1f, 1.0f};
const Color kInk{0.13f, 0.14f, 0.17f, 1.0f};
const Color kGreyText{0.42f, 0.44f, 0.48f, 1.0f};
const Color kPaper{0.97f, 0.97f, 0.96f, 1.0f};
const Color kFrame{0.32f, 0.34f, 0.38f, 1.0f};

// The one handle to the ads' canvas, built on first use. Root() tests what it refers to at each
// call rather than keeping a bare pointer, so a canvas that has gone is replaced by a new one.
Ref<GameObject>& RootRef() {
    static Ref<GameObject> root;
    return root;
}

// A child element: anchors, pivot, size and position in canvas units.
RectTransform* Element(const std::string& name, GameObject* parent, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 size,
                       glm::vec2 position) {
    GameObject* go = GameObject::Create(name, parent->scene());
    go->transform().SetParent(&parent->transform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    // Both anchors are the same point, so the element keeps the fixed size given here instead of
    // stretching with its parent. Only the full-screen panel changes this afterwards, through
    // StretchToParent.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->sizeDelta = size;
    rt->anchoredPosition = position;
    return rt;
}

// The anchor doubles as the pivot, so an element fixed to a corner or edge lies inside its parent
// and `position` is the gap between the two. With anchor {1, 1} and position {-28, -28}, the
// panel's top-right corner sits 28 units in from the parent's. `hits` is off by default, so
// decorations do not take presses meant for a button beneath them.
Image* Panel(const std::string& name, GameObject* parent, glm::vec2 anchor, glm::vec2 size, glm::vec2 position,
             const Color& color, bool hits = false) {
    auto* img = Element(name, parent, anchor, anchor, size, position)->gameObject().AddComponent<Image>();
    img->color = color;
    img->raycastTarget = hits;
    return img;
}

Text* Label(const std::string& name, GameObject* parent, glm::vec2 anchor, glm::vec2 size, glm::vec2 position,
            const std::string& text, int fontSize, const Color& color, bool bold = false,
            TextAnchor align = TextAnchor::MiddleCenter) {
    auto* t = Element(name, parent, anchor, anchor, size, position)->gameObject().AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->fontStyle = bold ? ui::FontStyle::Bold : ui::FontStyle::Normal;
    t->alignment = align;
    // Text never takes a press, so a label lying over a button leaves the press to that button's
    // image.
    t->raycastTarget = false;
    return t;
}

// The yellow tag every test ad wears in its top-left corner.
void Tag(GameObject* parent, glm::vec2 position, float scale) {
    // Box and lettering grow together: scale 1 gives 104 by 30 units with size 19 text, scale 1.4
    // gives 145.6 by 42 with size 27 (26.6 rounded).
    Image* tag = Panel("TestAdTag", parent, {0.0f, 1.0f}, glm::vec2(104, 30) * scale, position, kTagYellow);
    Label("Label", &tag->gameObject(), {0.5f, 0.5f}, glm::vec2(104, 30) * scale, {0, 0}, "TEST AD",
          static_cast<int>(std::lround(19 * scale)), kInk, true);
}

ui::Button* CloseButton(GameObject* parent, std::function<void()> onClose) {
    // The last argument makes the square a raycast target, which the button added to the same
    // object needs to be pressed. The cross on top is only a label.
    Image* back = Panel("CloseBtn", parent, {1.0f, 1.0f}, {64, 64}, {-28, -28}, {0.1f, 0.1f, 0.12f, 0.85f}, true);
    Label("Cross", &back->gameObject(), {0.5f, 0.5f}, {64, 64}, {0, 2}, "\u00d7", 50, Color::White(), true);
    auto* button = back->gameObject().AddComponent<ui::Button>();
    button->AddListener(std::move(onClose));
    return button;
}

const char* KindTitle(LocalAdsScreen::Kind kind) {
    switch (kind) {
        case LocalAdsScreen::Kind::Interstitial: return "Test interstitial ad";
        case LocalAdsScreen::Kind::Rewarded: return "Test rewarded ad";
        case LocalAdsScreen::Kind::AppOpen: return "Test app-open ad";
        case LocalAdsScreen::Kind::BannerPage: return "Advertiser page";
        // None has no words of its own and leaves the switch for the empty string. There is no
        // default case, so a compiler can warn when a new kind is added without a title.
        case LocalAdsScreen::Kind::None: break;
    }
    return "";
}

const char* KindBlurb(LocalAdsScreen::Kind kind) {
    switch (kind) {
        case LocalAdsScreen::Kind::Interstitial: return "A full-screen ad between two moments of play. Close it to go back.";
        case LocalAdsScreen::Kind::Rewarded: return "Watch until the countdown ends to earn the reward. Closing early earns nothing.";
        case LocalAdsScreen::Kind::AppOpen: return "Shown when the app comes back to the front.";
        case LocalAdsScreen::Kind::BannerPage: return "The page a banner click opens. Close it to go back.";
        case LocalAdsScreen::Kind::None: break;
    }
    return "";
}

}  // namespace

GameObject* Root() {
    Ref<GameObject>& root = RootRef();
    // Later banners and full-screen ads share the canvas already there; the code below runs only
    // when there is none.
    if (GameObject* existing = root.get()) return existing;
    GameObject* go = GameObject::Create("TestAds", &SceneManager::PersistentScene());
    go->AddComponent<RectTransform>();
    auto* canvas = go->AddComponent<ui::Canvas>();
    canvas->sortingOrder = kSortingOrder;
    auto* scaler = go->AddComponent<ui::CanvasScaler>();
    scaler->matchWidthOrHeight = 1.0f;  // the banner keeps its share of the screen's height
    root = go;
    return go;
}

GameObject* MakeBanner(const std::string& adUnitId, AdSize size, AdPosition position, std::function<void()> onClick) {
    // Top and Bottom hang the banner from the middle of that edge; every other position puts it in
    // the centre. The same point serves as anchor and pivot, so the offset stays {0, 0} for all of
    // them.
    const glm::vec2 anchor = position == AdPosition::Top ? glm::vec2(0.5f, 1.0f)
                             : position == AdPosition::Bottom ? glm::vec2(0.5f, 0.0f)
                                                              : glm::vec2(0.5f, 0.5f);
    const auto w = static_cast<float>(size.width), h = static_cast<float>(size.height);
    // The frame is 6 units larger than the ad each way, which leaves a border 3 units wide around
    // the centred paper: a 300 by 250 ad gets a 306 by 256 frame.
    RectTransform* frame = Element("TestBanner", Root(), anchor, anchor, {w + 6, h + 6}, {0, 0});
    GameObject* f = &frame->gameObject();
    Image* border = f->AddComponent<Image>();
    border->color = kFrame;
    // The paper, not the frame, carries the button, so it is made a raycast target. Its labels and
    // rule are not, and a press on them counts as a press on the banner.
    Image* paper = Panel("Paper", f, {0.5f, 0.5f}, {w, h}, {0, 0}, kPaper, true);
    GameObject* p = &paper->gameObject();
    auto* click = p->AddComponent<ui::Button>();
    click->AddListener(std::move(onClick));
    Tag(p, {0, 0}, 1.0f);
    Label("Size", p, {1.0f, 1.0f}, {150, 30}, {-8, 0}, std::to_string(size.width) + " \u00d7 " + std::to_string(size.height),
          16, kGreyText, false, TextAnchor::MiddleRight);
    Label("Title", p, {0.5f, 0.5f}, {w - 20, 60}, {0, 22}, "TEST AD", 46, kInk, true);
    Label("Format", p, {0.5f, 0.5f}, {w - 20, 30}, {0, -22}, "Medium rectangle banner", 19, kInk);
    Panel("Rule", p, {0.5f, 0.5f}, {w - 60, 2}, {0, -46}, {0.8f, 0.8f, 0.8f, 1.0f});
    Label("Unit", p, {0.5f, 0.0f}, {w - 16, 30}, {0, 8}, adUnitId, 13, kGreyText);
    // Switched off at the outermost object, which hides the whole banner; whoever shows it has to
    // activate the returned object.
    f->SetActive(false);
    return f;
}

FullScreenView OpenFullScreen(LocalAdsScreen::Kind kind, const std::string& adUnitId, std::function<void()> onClose,
                              std::function<void()> onClick) {
    FullScreenView v;
    // The zero anchor and size are only placeholders, since StretchToParent on the next line makes
    // the panel cover the canvas.
    RectTransform* rt = Element("TestFullScreen", Root(), {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    rt->StretchToParent();
    GameObject* panel = &rt->gameObject();
    // The backdrop takes every touch: nothing under a full-screen ad can be pressed.
    Image* backdrop = panel->AddComponent<Image>();
    backdrop->color = {0.05f, 0.06f, 0.08f, 1.0f};
    v.panel = panel;

    Image* card = Panel("Card", panel, {0.5f, 0.5f}, {860, 470}, {0, -10}, kPaper, true);
    GameObject* c = &card->gameObject();
    auto* cardClick = c->AddComponent<ui::Button>();
    // The handler is copied, not moved, because the call-to-action button below may need it again.
    cardClick->AddListener(onClick);
    // The header is 150 units tall from the card's top edge. The title starts 40 units down and is
    // 70 tall, so it ends at 110 and its white text stays on the dark band.
    Panel("Header", c, {0.5f, 1.0f}, {860, 150}, {0, 0}, {0.23f, 0.25f, 0.3f, 1.0f});
    Tag(c, {0, 0}, 1.4f);
    v.title = Label("Title", c, {0.5f, 1.0f}, {800, 70}, {0, -40}, KindTitle(kind), 48, Color::White(), true);
    v.subtitle = Label("Blurb", c, {0.5f, 0.5f}, {780, 80}, {0, 20}, KindBlurb(kind), 24, kInk);
    Label("Unit", c, {0.5f, 0.0f}, {800, 30}, {0, 28}, "ad unit " + adUnitId, 16, kGreyText);
    // Only a rewarded ad gets the bar and countdown. For the other kinds those two references stay
    // empty, which ShowCountdown checks for.
    if (kind == LocalAdsScreen::Kind::Rewarded) {
        Panel("BarBack", c, {0.5f, 0.0f}, {700, 22}, {0, 100}, {0.84f, 0.85f, 0.87f, 1.0f});
        // The yellow bar has exactly the place and size of the grey one behind it, so the unfilled
        // part shows as grey. It starts empty and ShowCountdown fills it.
        v.progress = Panel("Bar", c, {0.5f, 0.0f}, {700, 22}, {0, 100}, kTagYellow);
        v.progress->type = ui::ImageType::Filled;
        v.progress->fillMethod = ui::FillMethod::Horizontal;
        v.progress->SetFillAmount(0.0f);
        v.countdown = Label("Countdown", c, {0.5f, 0.0f}, {700, 50}, {0, 150}, "", 34, kInk, true);
    } else {
        // The call to action a real creative carries; pressing it counts as a click on the ad.
        Image* cta = Panel("LearnMore", c, {0.5f, 0.0f}, {300, 64}, {0, 90}, {0.16f, 0.45f, 0.85f, 1.0f}, true);
        Label("Label", &cta->gameObject(), {0.5f, 0.5f}, {300, 64}, {0, 0},
              kind == LocalAdsScreen::Kind::AppOpen ? "Continue to app \u00bb" : "Learn more", 28, Color::White(), true);
        // On an app-open ad this button means carrying on to the app, so it closes the ad and does
        // not count as a click.
        cta->gameObject().AddComponent<ui::Button>()->AddListener(kind == LocalAdsScreen::Kind::AppOpen ? onClose : onClick);
    }
    // This must stay the last use of onClose, because the move leaves nothing dependable for the
    // button above to copy.
    v.close = CloseButton(panel, std::move(onClose));
    return v;
}

// Meant to be called again as time passes. Both references are tested first, so a view without a
// countdown, or one already closed, is left alone.
void ShowCountdown(FullScreenView& view, float secondsLeft, float total, bool earned) {
    if (Text* t = view.countdown.get()) {
        char line[64];
        if (earned)
            std::snprintf(line, sizeof line, "Reward earned");
        else
            std::snprintf(line, sizeof line, "Reward in %d s", static_cast<int>(std::ceil(secondsLeft)));
        t->text = line;
        t->color = earned ? Color(0.1f, 0.55f, 0.2f, 1.0f) : kInk;
    }
    // The bar shows the part already watched: 2 seconds left of 5 gives 1 - 0.4 = 0.6. A total of
    // zero or less gives a full bar and avoids the division.
    if (Image* bar = view.progress.get()) bar->SetFillAmount(total > 0.0f ? 1.0f - secondsLeft / total : 1.0f);
}

void CloseFullScreen(FullScreenView& view) {
    if (GameObject* panel = view.panel.get()) GameObject::Destroy(panel);
    // Clearing every reference makes a second close do nothing and stops later countdown updates
    // from reaching the old objects.
    view = FullScreenView{};
}

}  // namespace engine::local_ads
