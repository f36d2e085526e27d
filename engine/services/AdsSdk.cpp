#include "engine/services/AdsSdk.h"

#include "engine/scene/FrameLoop.h"
#include "engine/services/Device.h"
#include "engine/services/LocalAdsSdk.h"

namespace engine {
namespace {

// Delivers the SDK's queued events once a frame, at the start of the frame with the other input.
class AdsPump : public Subsystem {
public:
    std::unique_ptr<AdsSdk> sdk;
    bool added = false;

    void OnInput() override {
        if (sdk) sdk->DispatchEvents();
    }
    void OnReset() override {
        if (sdk) sdk->Reset();
        Device::Reset();
        Haptics::Reset();
    }
};

AdsPump& Pump() {
    static AdsPump pump;
    if (!pump.added) {
        FrameLoop::AddSubsystem(&pump);
        pump.added = true;
    }
    return pump;
}

}  // namespace

AdsSdk& AdsSdk::Get() {
    AdsPump& pump = Pump();
    if (!pump.sdk) pump.sdk = std::make_unique<LocalAdsSdk>(LocalAdsOptions{});
    return *pump.sdk;
}

void AdsSdk::Install(std::unique_ptr<AdsSdk> sdk) {
    AdsPump& pump = Pump();
    if (pump.sdk) pump.sdk->Reset();
    pump.sdk = std::move(sdk);
}

}  // namespace engine
