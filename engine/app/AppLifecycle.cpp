/*
 * Turns SDL's app events into pausing the sound, trimming caches and calling subscribers. Events
 * arrive through HandleEvent, directly or from PumpEvents, and a shared background flag reduces
 * repeated events to one notification per change. The engine does its own part before subscribers
 * are called, so they find the sound already paused or the caches already trimmed.
 */
#include "engine/app/AppLifecycle.h"

#include <vector>

#include "engine/app/Window.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/render/ImageProviders.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

enum class Kind { Background, Resumed, LowMemory };

struct Subscription {
    int id;
    Kind kind;
    AppLifecycle::Callback callback;
};

struct LifecycleState {
    std::vector<Subscription> subscriptions;
    int nextId = 1;
    bool background = false;
};

LifecycleState& State() {
    static LifecycleState s;
    return s;
}

int Subscribe(Kind kind, AppLifecycle::Callback callback) {
    LifecycleState& s = State();
    // Ids start at 1 and are not reused, even after Reset, so an old id cannot remove a newer
    // subscription.
    s.subscriptions.push_back({s.nextId, kind, std::move(callback)});
    return s.nextId++;
}

// A callback may subscribe or unsubscribe: run over a copy.
void Notify(Kind kind) {
    // A callback removed during this round still runs in it, and one added waits for the next
    // event.
    const std::vector<Subscription> now = State().subscriptions;
    for (const Subscription& sub : now)
        if (sub.kind == kind && sub.callback) sub.callback();
}

void EnterBackground() {
    LifecycleState& s = State();
    // SDL sends both a will-enter and a did-enter event; whichever comes second stops here.
    if (s.background) return;
    // Set before the callbacks, so InBackground() is already true inside them.
    s.background = true;
    Log::Info("app: in the background");
    Trace::Emit("lifecycle", Json{{"phase", "background"}});
    Audio::SetPaused(true);
    Notify(Kind::Background);
}

void EnterForeground() {
    LifecycleState& s = State();
    // Without an earlier background event there is nothing to resume, so subscribers are not
    // called.
    if (!s.background) return;
    s.background = false;
    Log::Info("app: back in the foreground");
    Trace::Emit("lifecycle", Json{{"phase", "foreground"}});
    // A desktop window without focus stays quiet until it has it again.
    if (!Window::IsOpen() || !Window::IsPaused()) Audio::SetPaused(false);
    Notify(Kind::Resumed);
}

void LowMemory() {
    Log::Info("app: the system is short of memory; dropping what can be made again");
    Trace::Emit("lifecycle", Json{{"phase", "low_memory"}});
    AppLifecycle::TrimCaches();
    Notify(Kind::LowMemory);
}

}  // namespace

int AppLifecycle::OnEnteringBackground(Callback callback) { return Subscribe(Kind::Background, std::move(callback)); }
int AppLifecycle::OnResumed(Callback callback) { return Subscribe(Kind::Resumed, std::move(callback)); }
int AppLifecycle::OnLowMemory(Callback callback) { return Subscribe(Kind::LowMemory, std::move(callback)); }

void AppLifecycle::Unsubscribe(int id) {
    std::erase_if(State().subscriptions, [id](const Subscription& s) { return s.id == id; });
}

bool AppLifecycle::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND: EnterBackground(); return true;
        // Reported as handled, but the resume waits for the did-enter event.
        case SDL_APP_WILLENTERFOREGROUND: return true;
        case SDL_APP_DIDENTERFOREGROUND: EnterForeground(); return true;
        case SDL_APP_LOWMEMORY: LowMemory(); return true;
        default: return false;
    }
}

void AppLifecycle::PumpEvents() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_PumpEvents();
    SDL_Event events[16];
    // Takes only the life-cycle range, leaving other events queued. With 20 waiting, the rounds
    // fetch 16, then 4, then 0, which ends the loop; an error (-1) ends it too.
    for (int n; (n = SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_APP_LOWMEMORY, SDL_APP_DIDENTERFOREGROUND)) > 0;)
        for (int i = 0; i < n; ++i) HandleEvent(events[i]);
}

bool AppLifecycle::InBackground() { return State().background; }

void AppLifecycle::TrimCaches() {
    const int pictures = ImageProviders::TrimMade();
    const int textures = Renderer::Get().TrimCaches();
    const int sounds = AudioLibrary::Trim();
    const int mixed = Audio::TrimCaches();
    Log::Info("app: dropped " + std::to_string(pictures) + " pictures made on demand, " + std::to_string(textures) +
              " GL textures, " + std::to_string(sounds) + " synthesised sounds and " + std::to_string(mixed) +
              " sound device copies");
}

void AppLifecycle::Reset() {
    LifecycleState& s = State();
    // Clears the subscriptions but keeps nextId counting.
    s.subscriptions.clear();
    s.background = false;
}

}  // namespace engine
