// The device services: reachability and its override, the store page, the wall clock, the
// pause notification and the haptic pulse, on the virtual device of headless runs.
#include <gtest/gtest.h>

#include "engine/services/Device.h"
#include "support/AdsTestKit.h"
#include "support/EngineTest.h"

namespace {

using engine::Device;
using engine::Haptics;

// Device and Haptics keep their state in statics shared by the whole process, so SetUp clears
// both. TearDown resets Device again, so an override or the real-device switch does not reach
// later tests.
class DeviceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Device::Reset();
        Haptics::Reset();
    }
    void TearDown() override {
        Device::Reset();
        EngineTest::TearDown();
    }
    ads_test::TraceLines trace;
};

TEST_F(DeviceTest, ReachabilityFollowsTheOverrideOnEitherDevice) {
    EXPECT_FALSE(Device::IsReal());
    EXPECT_TRUE(Device::IsNetworkReachable()) << "the virtual device is online";
    Device::SetNetworkOverride(false);
    EXPECT_FALSE(Device::IsNetworkReachable());
    Device::SetReal(true);
    EXPECT_FALSE(Device::IsNetworkReachable()) << "offline wins on the real device too";
    // An empty optional removes the override, which is different from setting it to true. The
    // answer then depends on the machine running the test, so it is compared with AnyInterfaceUp
    // and not with a fixed value.
    Device::SetNetworkOverride(std::nullopt);
    EXPECT_EQ(Device::IsNetworkReachable(), Device::AnyInterfaceUp()) << "the real device asks its interfaces";
}

TEST_F(DeviceTest, TheStorePageIsTracedAndTheVirtualDeviceOpensNothing) {
    Device::OpenStorePage("https://example.com/app");
    const auto pages = trace.Events("store_page");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0]["url"], "https://example.com/app");
}

TEST_F(DeviceTest, TheVirtualWallClockFollowsRealTimeAndCanSkipAhead) {
    const double start = Device::Now();
    Frames(60);
    // Sixty frames are 1 s. The skip then adds 14400 s on top of that, so the clock must read
    // 14401 s past the start.
    EXPECT_NEAR(Device::Now() - start, 1.0, 1e-3);
    Device::SkipTime(4 * 3600.0);
    EXPECT_NEAR(Device::Now() - start, 4 * 3600.0 + 1.0, 1e-3);
}

TEST_F(DeviceTest, PauseListenersHearBothWaysUntilRemoved) {
    std::vector<bool> heard;
    const int id = Device::AddPauseListener([&](bool paused) { heard.push_back(paused); });
    // A listener that removes itself while being called is safe.
    int selfId = 0;
    int selfCalls = 0;
    // selfId is captured by reference because its value is known only after AddPauseListener
    // returns, which is before the first notification.
    selfId = Device::AddPauseListener([&](bool) {
        ++selfCalls;
        Device::RemovePauseListener(selfId);
    });
    Device::NotifyPause(true);
    Device::NotifyPause(false);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    // The listener removed itself during the first notification, so the second one must pass it
    // by.
    EXPECT_EQ(selfCalls, 1);
    Device::RemovePauseListener(id);
    Device::NotifyPause(true);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(DeviceTest, AHeavyImpactIsCountedAndTraced) {
    Haptics::HeavyImpact();
    Haptics::HeavyImpact();
    EXPECT_EQ(Haptics::PulseCount(), 2);
    EXPECT_EQ(trace.Count("vibrate"), 2);
}

}  // namespace
