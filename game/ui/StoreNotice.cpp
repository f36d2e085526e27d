/*
 * Turns a failed progress write into a brief on-screen notice. Install hooks Show into the store's
 * failure handler, so it must run before a failure can be reported here. Show builds the notice on
 * first need, then reuses the shared instance; Present fills it in and starts the timed hide.
 */
#include "game/ui/StoreNotice.h"

#include "engine/core/Coroutine.h"
#include "engine/core/Trace.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/storage/PlayerPrefs.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(StoreNotice);

engine::Ref<StoreNotice> StoreNotice::instance;
int StoreNotice::shown = 0;

std::string StoreNotice::TextFor(const std::string& reason) {
    // The first letter up: the store's reasons are written to follow "stored settings:".
    std::string r = reason;
    // Only a plain a to z is raised, so "disk full" becomes "Disk full"; an empty reason or
    // another first character passes unchanged.
    if (!r.empty() && r[0] >= 'a' && r[0] <= 'z') r[0] = static_cast<char>(r[0] - 'a' + 'A');
    return r + ". Your progress is kept and saved again at the next chance.";
}

void StoreNotice::Show(const std::string& reason) {
    ++shown;
    engine::Trace::Emit("store_notice", engine::Json{{"reason", reason}});
    if (!instance) {
        engine::GameObject* go = engine::Instantiate("UIInterface/Common/StoreNotice", glm::vec3(0.0f));
        if (!go) return;  // the error is logged; the log line still tells the player's support
        engine::GameObject::DontDestroyOnLoad(go);
        instance = go->GetComponent<StoreNotice>();
        if (!instance) return;
    }
    instance->Present(TextFor(reason));
}

void StoreNotice::Install() { engine::PlayerPrefs::SetWriteFailureHandler([](const std::string& reason) { Show(reason); }); }

void StoreNotice::Present(const std::string& text) {
    if (message) message->SetText(text);
    gameObject().SetActive(true);
    if (panel) panel->SetActive(true);
    // Drops the earlier countdown: with 4 seconds set, a second failure at second 3 would
    // otherwise vanish after 1.
    StopAllCoroutines();
    StartCoroutine(HideLater());
}

engine::Routine StoreNotice::HideLater() {
    co_await engine::WaitRealtime(showSeconds);
    // Hides the panel alone, leaving the instance for the next failure.
    if (panel) panel->SetActive(false);
}

}  // namespace game
