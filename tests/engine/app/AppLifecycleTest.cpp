// The phone's life-cycle events as SDL queues them, handled without a window.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <filesystem>
#include <unistd.h>
#include <vector>

#include "engine/app/AppLifecycle.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/TestSounds.h"
#include "engine/render/Image.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// Drives AppLifecycle with the events SDL queues on a phone and checks what reaches the sound, the
// subscribers and the caches. A test subscribes its callbacks and starts any sound first, then
// calls Send, which queues events and pumps them once. The results are read back from
// AppLifecycle, Audio and the two libraries. These are reached through static calls and outlive a
// single test, so the fixture resets AppLifecycle and starts and stops the audio around each one.
class AppLifecycleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // SDL's event queue belongs to the whole process, so events left in it would otherwise be
        // handled by this test's first pump.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        AppLifecycle::Reset();
        testsounds::Register();
        Audio::Init(AudioMode::Null);
    }
    void TearDown() override {
        AppLifecycle::Reset();
        Audio::Shutdown();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        EngineTest::TearDown();
    }
    // The whole list is queued before the single pump, so its events are handled together and in
    // order. SDL_PushEvent returns 1 only when the event was queued. A failed ASSERT leaves Send
    // before the pump but does not stop the calling test.
    static void Send(std::initializer_list<Uint32> types) {
        for (Uint32 t : types) {
            SDL_Event e{};
            e.type = t;
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        }
        AppLifecycle::PumpEvents();
    }
};

TEST_F(AppLifecycleTest, ATripToTheBackgroundPausesTheSoundAndTellsEachSubscriberOnce) {
    std::vector<std::string> calls;
    AppLifecycle::OnEnteringBackground([&] { calls.push_back("background"); });
    AppLifecycle::OnResumed([&] { calls.push_back("resumed"); });
    Audio::PlayMusic(AudioLibrary::Music("TestLoopA"));

    Send({SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND});
    EXPECT_TRUE(AppLifecycle::InBackground());
    EXPECT_TRUE(Audio::IsPaused());
    EXPECT_EQ(calls, std::vector<std::string>{"background"});
    Send({SDL_APP_WILLENTERFOREGROUND});
    EXPECT_TRUE(AppLifecycle::InBackground()) << "only did-enter-foreground brings the app back";
    EXPECT_TRUE(Audio::IsPaused());

    Send({SDL_APP_DIDENTERFOREGROUND});
    EXPECT_FALSE(AppLifecycle::InBackground());
    EXPECT_FALSE(Audio::IsPaused());
    EXPECT_TRUE(Audio::IsMusicPlaying()) << "the music goes on where it was";
    EXPECT_EQ(calls, (std::vector<std::string>{"background", "resumed"}));

    // A did-enter-background alone (the will- event lost) is a trip too; a stray foreground is not.
    Send({SDL_APP_DIDENTERFOREGROUND});
    // The stray foreground above adds no call and this pair adds one of each, so the list grows
    // from two entries to four.
    Send({SDL_APP_DIDENTERBACKGROUND, SDL_APP_DIDENTERFOREGROUND});
    EXPECT_EQ(calls, (std::vector<std::string>{"background", "resumed", "background", "resumed"}));
}

TEST_F(AppLifecycleTest, UnsubscribedCallbacksAreNotCalledAndOthersLeaveTheQueueAlone) {
    int a = 0, b = 0;
    const int first = AppLifecycle::OnResumed([&] { ++a; });
    AppLifecycle::OnResumed([&] { ++b; });
    AppLifecycle::Unsubscribe(first);
    // An id that this test was never given must be ignored, and the second subscriber must survive
    // it.
    AppLifecycle::Unsubscribe(12345);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    // The key is queued ahead of the life-cycle events, so the pump has to reach past it to take
    // them and leave it in place.
    SDL_PushEvent(&key);
    Send({SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERFOREGROUND});
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    SDL_Event left{};
    EXPECT_EQ(SDL_PeepEvents(&left, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 1) << "input is the window's";
    EXPECT_EQ(left.type, static_cast<Uint32>(SDL_KEYDOWN));
}

// Low memory: what can be made again goes; what someone holds or plays stays (pictures made on
// demand need a GL renderer: tests/engine/render/LifecycleRenderTest.cpp).
TEST_F(AppLifecycleTest, LowMemoryDropsSoundsAndPicturesThatCanBeMadeAgain) {
    // Recorded, so that the sounds are heard and kept as on a device.
    const std::string wav = (std::filesystem::temp_directory_path() / ("rumble_lowmem_" + std::to_string(::getpid()) + ".wav")).string();
    // The process id in the file name keeps test processes that run at the same time from writing
    // to one file.
    ASSERT_TRUE(Audio::StartRecording(wav));
    AudioClipPtr playing = AudioLibrary::Music("TestLoopB");
    Audio::PlayMusic(playing);
    // Asking for the samples makes the sound, so there is something for the low-memory event to
    // drop.
    AudioLibrary::Get("TestBlip")->pcm();
    ASSERT_TRUE(AudioLibrary::Get("TestBlip")->IsMade());

    auto drawn = ImageLibrary::Get("Test/Drawn");
    drawn->width = drawn->height = 4;
    // 4 x 4 pixels at 4 bytes each is 64 bytes.
    drawn->rgba.assign(64, 100);
    int told = 0;
    AppLifecycle::OnLowMemory([&] { ++told; });

    Send({SDL_APP_LOWMEMORY});
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(AudioLibrary::Get("TestBlip")->IsMade()) << "not playing: made again when next heard";
    EXPECT_EQ(AudioLibrary::Music("TestLoopB"), playing) << "a sound stays the same clip";
    EXPECT_TRUE(playing->IsMade()) << "a playing sound stays";
    EXPECT_NE(ImageLibrary::Find("Test/Drawn"), nullptr) << "no provider can make it again";
    // Asking for the samples again must make the dropped sound anew.
    EXPECT_FALSE(AudioLibrary::Get("TestBlip")->samples().empty());
    Audio::StopRecording();
    std::filesystem::remove(wav);
}

}  // namespace
