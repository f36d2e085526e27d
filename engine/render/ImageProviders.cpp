/*
 * Turns requests for missing pictures into images in ImageLibrary. Request finds the provider by
 * name prefix and queues the name; ServePending later drains the queue within a time budget, and
 * MakeNow skips the queue. Both go through Run, which calls the provider and records the outcome.
 * That record, one state per name, decides how later requests are answered. Changing the set of
 * providers wipes the states and the queue together.
 */
#include "engine/render/ImageProviders.h"

#include <chrono>
#include <deque>
#include <exception>
#include <map>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

struct Provider {
    ImageProviders::Make make;
    // May be empty, which counts as knowing every name under the prefix.
    ImageProviders::Knows knows;
};

// Pending waits in the queue, Made had pixels when its provider returned, Failed is not queued
// again by Request, and Unknown was turned down by the provider's knows.
enum class NameState { Pending, Made, Failed, Unknown };

struct ProviderState {
    std::map<std::string, Provider, std::less<>> providers;
    std::map<std::string, NameState, std::less<>> names;
    // Request order. An entry counts only while its name is still Pending in `names`, so entries
    // can go stale here and are skipped later.
    std::deque<std::string> pending;
};

ProviderState& State() {
    static ProviderState s;
    return s;
}

// The provider of the longest registered prefix of `name`, with that prefix.
const Provider* Lookup(std::string_view name, std::string* prefixOut = nullptr) {
    const Provider* best = nullptr;
    size_t bestLength = 0;
    for (const auto& [prefix, provider] : State().providers) {
        // substr clamps to the name's end, so a name shorter than the prefix simply fails to
        // match. With "Portrait/" (9) and "Portrait/Hero" (13) registered, "Portrait/Hero0" gets
        // the second. The >= lets an empty prefix match as a fallback for all names.
        if (prefix.size() >= bestLength && name.substr(0, prefix.size()) == prefix) {
            best = &provider;
            bestLength = prefix.size();
            if (prefixOut) *prefixOut = prefix;
        }
    }
    return best;
}

// A std::exception from the check is logged and counts as a no, so the caller records the name as
// Unknown.
bool ProviderKnows(const Provider& p, const std::string& name) {
    if (!p.knows) return true;
    try {
        return p.knows(name);
    } catch (const std::exception& e) {
        Log::Error("image '" + name + "': its provider failed while looking it up: " + e.what());
        return false;
    }
}

// Runs the provider and records the outcome; a failure is logged once per name.
bool Run(const Provider& p, const std::string& prefix, const std::string& name) {
    bool ok = false;
    try {
        // A true from the provider is not enough: the library must also hold pixels under this
        // very name.
        ok = p.make(name) && ImageProviders::HasPixels(name);
    } catch (const std::exception& e) {
        Log::Error("image '" + name + "': its provider threw: " + e.what());
        ok = false;
    }
    // Looked up only after make returns, because a provider that registers another one clears
    // `names`, and a reference taken earlier would dangle. A missing entry is created as Pending,
    // the enum's zero value, so its first failure is still logged.
    NameState& state = State().names[name];
    if (!ok && state != NameState::Failed)
        Log::Error("image '" + name + "': the provider of '" + prefix +
                   "' could not make it; it is drawn as a flat colour");
    state = ok ? NameState::Made : NameState::Failed;
    return ok;
}

}  // namespace

void ImageProviders::Register(std::string prefix, Make make, Knows knows) {
    ProviderState& s = State();
    s.providers[std::move(prefix)] = Provider{std::move(make), std::move(knows)};
    // Answers given under the old set of providers may no longer hold.
    ResetRequests();
}

void ImageProviders::Unregister(std::string_view prefix) {
    ProviderState& s = State();
    // Found first, then erased by iterator, since the lookup by string_view needs no std::string.
    if (auto it = s.providers.find(prefix); it != s.providers.end()) s.providers.erase(it);
    ResetRequests();
}

bool ImageProviders::IsRegistered(std::string_view prefix) { return State().providers.count(prefix) > 0; }

bool ImageProviders::HasPixels(std::string_view name) {
    auto img = ImageLibrary::Find(name);
    return img && img->width > 0 && img->height > 0 &&
           img->rgba.size() >= static_cast<size_t>(img->width) * static_cast<size_t>(img->height) * 4;
}

bool ImageProviders::Request(std::string_view name) {
    if (name.empty()) return false;
    ProviderState& s = State();
    const Provider* provider = Lookup(name);
    // No state is recorded here; without a provider the answer depends only on what the library
    // holds now.
    if (!provider) return HasPixels(name);
    if (auto it = s.names.find(name); it != s.names.end()) {
        switch (it->second) {
            case NameState::Unknown: return false;
            case NameState::Pending:
            // Failed also answers true, so callers keep their placeholder; it is not tried again
            // until MakeNow or a reset.
            case NameState::Failed: return true;
            case NameState::Made:
                if (HasPixels(name)) return true;
                // The picture was dropped (the library was cleared): make it again.
                it->second = NameState::Pending;
                s.pending.emplace_back(name);
                return true;
        }
    }
    const std::string key(name);
    // The provider is asked once per name; the answer then stands in `names` until a reset.
    if (!ProviderKnows(*provider, key)) {
        s.names[key] = NameState::Unknown;
        return false;
    }
    s.names[key] = NameState::Pending;
    s.pending.push_back(key);
    return true;
}

int ImageProviders::ServePending(double budgetSeconds) {
    ProviderState& s = State();
    // The queue is left untouched under the null renderer, so the requests survive.
    if (s.pending.empty() || Renderer::Get().IsNull()) return 0;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    int made = 0;
    while (!s.pending.empty()) {
        // Moved out before the provider runs, as the provider may clear or extend the queue.
        const std::string name = std::move(s.pending.front());
        s.pending.pop_front();
        auto it = s.names.find(name);
        // Skips a name that MakeNow has answered meanwhile, or a second entry for one already
        // made.
        if (it == s.names.end() || it->second != NameState::Pending) continue;
        std::string prefix;
        const Provider* provider = Lookup(name, &prefix);
        if (!provider) {
            s.names.erase(it);
            continue;
        }
        // Copied: a provider may register or unregister providers while it runs.
        const Provider p = *provider;
        if (Run(p, prefix, name)) ++made;
        // Checked after a run, so even a budget of 0 tries one picture, and a slow one can
        // overshoot. Failed runs use up time but do not count in the result.
        if (std::chrono::duration<double>(Clock::now() - start).count() >= budgetSeconds) break;
    }
    return made;
}

// Ignores the recorded state, so it remakes a Made picture and retries a Failed one.
bool ImageProviders::MakeNow(std::string_view name) {
    if (name.empty() || Renderer::Get().IsNull()) return false;
    std::string prefix;
    const Provider* provider = Lookup(name, &prefix);
    if (!provider) return false;
    const std::string key(name);
    if (!ProviderKnows(*provider, key)) {
        State().names[key] = NameState::Unknown;
        return false;
    }
    const Provider p = *provider;
    // A pending request for it is answered too (ServePending skips names no longer pending).
    return Run(p, prefix, key);
}

std::vector<std::string> ImageProviders::Pending() {
    std::vector<std::string> out;
    for (const std::string& name : State().pending) {
        auto it = State().names.find(name);
        if (it != State().names.end() && it->second == NameState::Pending) out.push_back(name);
    }
    return out;
}

// The states stay Made on purpose: Request sees Made without pixels and queues the name again.
// Only names whose image was really in the library are counted.
int ImageProviders::TrimMade() {
    int dropped = 0;
    for (const auto& [name, state] : State().names)
        if (state == NameState::Made && ImageLibrary::Remove(name)) ++dropped;
    return dropped;
}

// Both are cleared together: a name left Pending without a queue entry would never be made, since
// Request does not queue it twice.
void ImageProviders::ResetRequests() {
    State().names.clear();
    State().pending.clear();
}

void ImageProviders::Clear() {
    ResetRequests();
    State().providers.clear();
}

}  // namespace engine
