#pragma once
// Ads in tests: the trace's lines while a test runs, and the local test-ads SDK installed with
// answers at once, so the game's ad manager has every kind loaded a moment after it starts.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Trace.h"
#include "engine/services/AdsSdk.h"
#include "engine/services/Device.h"
#include "engine/services/LocalAdsSdk.h"
#include "engine/ui/EventSystem.h"

namespace ads_test {

/// Every trace line emitted while it lives, parsed.
class TraceLines {
public:
    TraceLines() { engine::Trace::SetListener(&Add, this); }
    ~TraceLines() { engine::Trace::SetListener(nullptr, nullptr); }
    TraceLines(const TraceLines&) = delete;
    TraceLines& operator=(const TraceLines&) = delete;

    /// Events named `event`, optionally only those whose "kind" and "op" match.
    std::vector<nlohmann::json> Events(std::string_view event, std::string_view kind = "", std::string_view op = "") const {
        std::vector<nlohmann::json> out;
        for (const auto& j : _lines) {
            if (j.value("event", "") != event) continue;
            if (!kind.empty() && j.value("kind", "") != kind) continue;
            if (!op.empty() && j.value("op", "") != op) continue;
            out.push_back(j);
        }
        return out;
    }
    int Count(std::string_view event, std::string_view kind = "", std::string_view op = "") const {
        return static_cast<int>(Events(event, kind, op).size());
    }
    void Clear() { _lines.clear(); }

private:
    static void Add(const std::string& line, void* self) {
        static_cast<TraceLines*>(self)->_lines.push_back(nlohmann::json::parse(line));
    }
    std::vector<nlohmann::json> _lines;
};

/// Installs a fresh local SDK: loads answer at once, every one filled, rewards after `reward` s.
inline engine::LocalAdsSdk* InstallLocalAds(float reward = 0.5f, float latency = 0.0f, float fill = 1.0f) {
    engine::LocalAdsOptions o;
    o.latency = latency;
    o.reward = reward;
    o.fill = fill;
    engine::AdsSdk::Install(std::make_unique<engine::LocalAdsSdk>(o));
    return engine::LocalAdsSdk::Active();
}

/// Presses the close button of the full-screen ad on screen; false if none is up.
inline bool CloseFullScreenAd() {
    engine::LocalAdsSdk* ads = engine::LocalAdsSdk::Active();
    if (!ads) return false;
    const std::string path = ads->Screen().closeButtonPath;
    return !path.empty() && engine::ui::EventSystem::Click(std::string_view(path));
}

inline engine::LocalAdsScreen::Kind ScreenKind() {
    engine::LocalAdsSdk* ads = engine::LocalAdsSdk::Active();
    return ads ? ads->Screen().kind : engine::LocalAdsScreen::Kind::None;
}

}  // namespace ads_test
