#pragma once
// The small notice a player sees when progress could not be written: a strip at the top of the
// screen for a few seconds, over every scene. The store keeps what could not be written and tries
// again at the next save; the notice only says so.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Text.h"

namespace game {

class StoreNotice : public engine::Component {
    RUMBLE_COMPONENT(StoreNotice)
public:
    /// The shown line and the strip behind it (set in the prefab).
    engine::Ref<engine::ui::Text> message;
    engine::Ref<engine::GameObject> panel;
    /// Seconds of real time the notice stays up.
    float showSeconds = 4.0f;

    static void Reflect(engine::FieldList<StoreNotice>& f) {
        f.Add("message", &StoreNotice::message).Add("panel", &StoreNotice::panel).Add("showSeconds", &StoreNotice::showSeconds);
    }

    /// The text shown for a failure `reason` from the store.
    static std::string TextFor(const std::string& reason);
    /// Shows the notice (creating it, kept across scenes, the first time).
    static void Show(const std::string& reason);
    /// Hands the store's write failures to the notice.
    static void Install();

    static engine::Ref<StoreNotice> instance;
    /// How many notices this run has shown (tests, traces).
    static int shown;

private:
    void Present(const std::string& text);
    engine::Routine HideLater();
};

}  // namespace game
