#pragma once
// The app's life on a phone as SDL reports it: leaving for the background, coming back, and the
// system running short of memory. Desktop builds get the same SDL events (tests send them), so
// all of it runs and is tested there too.
#include <SDL2/SDL.h>

#include <functional>

namespace engine {

class AppLifecycle {
public:
    using Callback = std::function<void()>;

    /// Called once each time the app leaves the foreground (SDL's will-enter-background, or
    /// did-enter-background when the first did not come). The engine has paused the sound; the
    /// game pauses its play and saves what it must here: the process may be killed afterwards.
    static int OnEnteringBackground(Callback callback);
    /// "App resumed": called once the app is in the foreground again (did-enter-foreground),
    /// with its GL context usable again and the sound playing again. The app-open ad starts here.
    static int OnResumed(Callback callback);
    /// The system is short of memory: called after the engine has trimmed its caches.
    static int OnLowMemory(Callback callback);
    /// Removes a subscription (the id the On... call returned); unknown ids are ignored.
    static void Unsubscribe(int id);

    /// Handles SDL_APP_WILLENTERBACKGROUND, _DIDENTERBACKGROUND, _WILLENTERFOREGROUND,
    /// _DIDENTERFOREGROUND and _LOWMEMORY; true when `event` was one of them. The window's event
    /// pump calls it (after its own pause and GL context handling).
    static bool HandleEvent(const SDL_Event& event);
    /// Takes the life-cycle events out of SDL's queue and handles them, for runs and tests
    /// without a window (which pumps them otherwise). Does nothing while SDL's events are off.
    static void PumpEvents();
    static bool InBackground();

    /// Frees what can be made again when it is next needed: pictures made on demand (portraits,
    /// map pictures: requested again by the next frame that draws them), the GL copies of every
    /// picture (uploaded again on their next use), sounds nobody holds (synthesised again on
    /// their next play) and the sound device's copies of sounds not playing.
    static void TrimCaches();

    /// Forgets every subscription and the background state (tests).
    static void Reset();
};

}  // namespace engine
