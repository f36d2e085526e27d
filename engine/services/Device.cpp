/*
 * Answers the game's questions about the device from one process-wide state and performs its
 * outside effects. The real flag decides between the operating system and fixed or simulated
 * answers; an override and skipped time apply on top in both modes. Store pages and vibrations are
 * traced first and reach the platform only on the real device. Pause listeners are called directly
 * from NotifyPause.
 */
#include "engine/services/Device.h"

#include <SDL2/SDL.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <chrono>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

namespace engine {
namespace {

struct DeviceState {
    bool real = false;
    std::optional<bool> networkOverride;
    double skipped = 0.0;
    std::map<int, std::function<void(bool)>> pauseListeners;
    // Ids start at 1 and are not reused after a removal or a Reset, so an old id cannot hit a
    // newer listener.
    int nextListener = 1;
    int pulses = 0;
};

DeviceState& State() {
    static DeviceState s;
    return s;
}

// The virtual device's calendar starts on a fixed day, so traces do not carry the date of the run.
constexpr double kVirtualEpoch = 1'700'000'000.0;

}  // namespace

void Device::SetReal(bool real) { State().real = real; }
bool Device::IsReal() { return State().real; }

bool Device::IsNetworkReachable() {
    const DeviceState& s = State();
    if (s.networkOverride) return *s.networkOverride;
    return s.real ? AnyInterfaceUp() : true;
}

void Device::SetNetworkOverride(std::optional<bool> reachable) { State().networkOverride = reachable; }

bool Device::AnyInterfaceUp() {
    // Also false when the interface list cannot be read. An up interface says nothing about
    // whether a server can be reached.
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    // Stops at the first match. Entries without an address are passed over, as ifa_addr may be
    // null.
    for (const ifaddrs* a = list; a && !up; a = a->ifa_next)
        up = a->ifa_addr && (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK);
    freeifaddrs(list);
    return up;
}

void Device::OpenStorePage(const std::string& url) {
    Trace::Emit("store_page", {{"url", url}});
    if (!State().real) return;
    if (SDL_OpenURL(url.c_str()) != 0) Log::Error("device: could not open " + url + ": " + SDL_GetError());
}

double Device::Now() {
    const DeviceState& s = State();
    // With 5 s on the real-time clock and SkipTime(3600), this gives 1700003605.
    if (!s.real) return kVirtualEpoch + Time::realtimeSinceStartup + s.skipped;
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count() + s.skipped;
}

// Skips add up until Reset.
void Device::SkipTime(double seconds) { State().skipped += seconds; }

int Device::AddPauseListener(std::function<void(bool)> listener) {
    DeviceState& s = State();
    s.pauseListeners[s.nextListener] = std::move(listener);
    return s.nextListener++;
}

void Device::RemovePauseListener(int id) { State().pauseListeners.erase(id); }

void Device::NotifyPause(bool paused) {
    // A listener may add or remove listeners: call a copy.
    auto listeners = State().pauseListeners;
    // The second lookup passes over a listener that an earlier one removed during this round; one
    // added during it waits for the next change.
    for (auto& [id, fn] : listeners)
        if (fn && State().pauseListeners.count(id)) fn(paused);
}

// The pulse count is left alone here; Haptics::Reset clears it.
void Device::Reset() {
    DeviceState& s = State();
    s.real = false;
    s.networkOverride.reset();
    s.skipped = 0.0;
}

// ---------------------------------------------------------------- haptics

namespace {

// Full strength for a short moment: what a phone's "heavy impact" feels like.
constexpr Uint16 kStrength = 0xFFFF;
constexpr Uint32 kPulseMs = 80;

bool RumblePads() {
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return false;
    bool any = false;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        // Yields only joysticks that are already open, so others give null and are skipped. The
        // loop does not stop at a success: each open pad gets the pulse.
        SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
        if (stick && SDL_JoystickRumble(stick, kStrength, kStrength, kPulseMs) == 0) any = true;
    }
    return any;
}

// The SDL haptic device: a phone's vibrator, or a force-feedback device without a pad's rumble.
bool PulseHapticDevice() {
    static SDL_Haptic* haptic = nullptr;
    static bool tried = false;
    if (!tried) {
        // Set before the attempt, so a device that fails to open is not tried again at each pulse.
        // An opened one is kept for the life of the process.
        tried = true;
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0 && SDL_NumHaptics() > 0) {
            haptic = SDL_HapticOpen(0);
            if (haptic && SDL_HapticRumbleInit(haptic) != 0) {
                SDL_HapticClose(haptic);
                haptic = nullptr;
            }
        }
    }
    return haptic && SDL_HapticRumblePlay(haptic, 1.0f, kPulseMs) == 0;
}

}  // namespace

void Haptics::HeavyImpact() {
    ++State().pulses;
    Trace::Emit("vibrate");
    if (!State().real) return;
    // The haptic device is a fallback for when no pad accepted the rumble.
    if (!RumblePads()) PulseHapticDevice();
}

int Haptics::PulseCount() { return State().pulses; }
void Haptics::Reset() { State().pulses = 0; }

}  // namespace engine
