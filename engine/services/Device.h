#pragma once
// What the game asks of the device besides ads: network reachability, opening a store page, the
// wall clock, and being told when the app goes to the background and comes back.
//
// A run is either on the real device (a windowed run) or on a virtual one (headless runs and
// tests, the default): the virtual device is always online, its wall clock follows the virtual
// real-time clock, and it only traces what would reach the outside (a store page, a vibration),
// so a seed repeats a run on any machine.
#include <functional>
#include <optional>
#include <string>

namespace engine {

class Device {
public:
    /// Real device (true) or virtual one (false, the default). The application sets it at start.
    static void SetReal(bool real);
    static bool IsReal();

    /// Whether a network can be reached: the override when set, else on the real device whether
    /// any interface other than loopback is up; the virtual device is online.
    static bool IsNetworkReachable();
    /// Forces the answer (--ads offline sets false); nullopt asks the device again.
    static void SetNetworkOverride(std::optional<bool> reachable);
    /// True when some network interface other than loopback is up (getifaddrs).
    static bool AnyInterfaceUp();

    /// Opens `url` with the platform's URL opener (the store app or the browser). Writes the trace
    /// event "store_page" with the url; the virtual device opens nothing.
    static void OpenStorePage(const std::string& url);

    /// Seconds since 1970 (system clock); on the virtual device it follows the real-time clock.
    static double Now();
    /// Moves the wall clock on by `seconds`, as if the device had sat in the background that long.
    static void SkipTime(double seconds);

    /// `listener(paused)` runs when the app goes to the background (true) and returns (false).
    /// Returns an id for RemovePauseListener.
    static int AddPauseListener(std::function<void(bool paused)> listener);
    static void RemovePauseListener(int id);
    /// The platform layer reports a pause change (the window lost or regained the front).
    static void NotifyPause(bool paused);

    /// Back to a fresh process: virtual device, no override, no skipped time (listeners stay).
    static void Reset();
};

/// The phone's vibration: one heavy impact pulse, through a pad's rumble or the SDL haptic
/// device (the vibrator on a phone); nothing where there is neither. Each pulse writes the trace
/// event "vibrate"; the virtual device only traces.
class Haptics {
public:
    static void HeavyImpact();
    /// Pulses asked for since the start (or the last Reset).
    static int PulseCount();
    static void Reset();
};

}  // namespace engine
