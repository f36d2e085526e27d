#pragma once
// Pictures made on demand: portraits and map pictures are rendered from the game's own models
// the first time something wants to draw them, not at start-up. A provider owns a name prefix
// ("Portrait/"); anything that finds an image missing asks for it with Request, and the render
// system calls ServePending right before it draws the frame (on the GL thread, outside any draw
// pass), so a requested picture shows from the next frame on.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ImageProviders {
public:
    /// Makes the picture `name` into ImageLibrary with the GL renderer current. Returns false
    /// when it could not (the provider logs why).
    using Make = std::function<bool(const std::string& name)>;
    /// Cheap check, no GL: whether the provider can make `name` at all.
    using Knows = std::function<bool(const std::string& name)>;

    /// Registers the provider of every name that starts with `prefix` (the longest registered
    /// prefix wins); replaces a provider of the same prefix. Without `knows` every name under
    /// the prefix is taken to be the provider's.
    static void Register(std::string prefix, Make make, Knows knows = nullptr);
    static void Unregister(std::string_view prefix);
    static bool IsRegistered(std::string_view prefix);

    /// Asks for `name` before the next frame is drawn. True when the picture exists or a
    /// provider will make it (the caller draws a placeholder meanwhile, without complaint);
    /// false when no provider makes such a name. Asking again for a pending, made or failed
    /// name costs a lookup and does nothing more.
    static bool Request(std::string_view name);
    /// Makes the requested pictures, oldest request first, until `budgetSeconds` of real time
    /// have gone (at least one is made each call). With the null renderer nothing is made and
    /// nothing is logged: the requests wait for a GL renderer. Returns how many were made.
    static int ServePending(double budgetSeconds = 0.012);
    /// Makes `name` now, whatever was requested (pre-rendering before a scene shows it).
    /// False with the null renderer, for a name no provider knows, or when the provider failed.
    static bool MakeNow(std::string_view name);

    /// Names requested and not made yet, oldest first.
    static std::vector<std::string> Pending();
    /// Whether the library holds a picture with pixels under `name`.
    static bool HasPixels(std::string_view name);

    /// Drops every picture a provider made from the library (low memory). The next Request for
    /// one, as the next frame that draws it makes, has it made again. Returns how many went.
    static int TrimMade();

    /// Forgets requests and the names made or failed so far; providers stay (tests).
    static void ResetRequests();
    /// Forgets everything, providers included.
    static void Clear();
};

}  // namespace engine
