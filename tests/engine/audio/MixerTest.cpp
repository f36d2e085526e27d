// The mixer as the game uses it: voices, one-shots, music, the record of what played, and the
// recording of the mixed output.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "AudioAnalysis.h"
#include "TestSounds.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"

using namespace engine;
using namespace audiotest;

namespace {

// 44100 / 60 divides evenly, so n frames of the loop are exactly n * 735 sample frames, and the
// tests use that to find their place in a recording.
constexpr int kFrame = 735;  // samples in a 1/60 s frame

// A tone of known length and level, so tests can tell exactly where it is.
AudioClipPtr Tone(float seconds, float level = 0.5f, const char* name = "Tone") {
    // The channel count stays at its default of one, so a test may index the samples by frame.
    Pcm pcm;
    const int n = static_cast<int>(seconds * AudioClip::kSampleRate);
    // 441 Hz at 44100 samples a second repeats every 100 samples. The steepest step between
    // neighbours is therefore about level * 2 * pi / 100, or 0.05 at a level of 0.8.
    for (int i = 0; i < n; ++i)
        pcm.samples.push_back(Pcm::FromFloat(level * std::sin(2.0f * 3.14159265f * 441.0f * i / 44100.0f)));
    return std::make_shared<const AudioClip>(name, std::move(pcm));
}

// Runs the mixer in Null mode, where sound moves on only as frames are run, so positions and
// lengths come out the same on each run. Every process has its own folder for recordings, removed
// after Shutdown has finished with the files.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsounds::Register();
        FrameLoop::Reset();
        Audio::Init(AudioMode::Null);
        _dir = std::filesystem::temp_directory_path() / ("rumble_audio_" + std::to_string(::getpid()));
        std::filesystem::create_directories(_dir);
    }
    void TearDown() override {
        Audio::Shutdown();
        FrameLoop::Reset();
        std::filesystem::remove_all(_dir);
    }
    std::string Path(const char* name) const { return (_dir / name).string(); }

    // Runs some frames, calls play, runs some more and returns the recording as mono. A sound
    // started first thing in play begins at framesBefore * kFrame. Frames that play runs itself
    // are recorded too and add to the length.
    std::vector<float> Record(const std::function<void()>& play, int framesBefore, int framesAfter) {
        // A second recording in the same test overwrites the first, which does no harm because the
        // samples have been read into memory by then.
        const std::string path = Path("run.wav");
        EXPECT_TRUE(Audio::StartRecording(path));
        FrameLoop::RunFrames(framesBefore);
        play();
        FrameLoop::RunFrames(framesAfter);
        // The recording has to be stopped before the file is read back, so that it is complete.
        Audio::StopRecording();
        AudioClipPtr wav = ReadWav(path);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
        // function returns one. On failure the caller gets an empty vector.
        EXPECT_NE(wav, nullptr);
        return wav ? Mono(*wav) : std::vector<float>();
    }

    std::filesystem::path _dir;
};

}  // namespace

TEST_F(MixerTest, ACuePlayedMidRunIsHeardFromItsFrameInTheRecording) {
    const auto out = Record([] { Audio::PlayOneShot(AudioLibrary::Get("TestHit"), 1.0f); }, 30, 60);
    ASSERT_EQ(out.size(), static_cast<size_t>(90 * kFrame));  // exactly the run's length
    // 30 * 735 = 22050, half a second in.
    const size_t onset = 30 * kFrame;
    EXPECT_EQ(Peak(out, 0, onset), 0.0f) << "sound before it was played";
    EXPECT_GT(Peak(out, onset, onset + 441), 0.3f) << "no transient within 10 ms of the play";
    // A single click would satisfy the peak check above; the level over 100 ms asks for a sound
    // with some body.
    EXPECT_GT(Rms(out, onset, onset + 4410), 0.05f);
    // The played record agrees with the recording.
    ASSERT_EQ(Audio::Played().size(), 1u);
    // The position is in sample frames. It equals the offset in the file because no frame ran
    // before the recording began.
    EXPECT_EQ(Audio::Played()[0].position, static_cast<int64_t>(onset));
}

TEST_F(MixerTest, VolumeZeroIsSilence) {
    const auto out = Record([] {
        Audio::PlayOneShot(AudioLibrary::Get("TestHit"), 0.0f);
        Audio::PlayMusic(AudioLibrary::Music("TestLoopA"), 0.0f);
    }, 5, 60);
    // A recording that failed comes back empty, and the peak of nothing is 0, so without this the
    // silence check would pass with nothing recorded.
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(Peak(out), 0.0f);
}

TEST_F(MixerTest, VolumeScalesTheOutput) {
    const AudioClipPtr tone = Tone(0.2f, 0.5f);
    // The tone lasts 0.2 s, or 12 frames, so it is over within the 20 that follow and does not run
    // on into the second recording.
    const auto full = Record([&] { Audio::PlayOneShot(tone, 1.0f); }, 1, 20);
    ASSERT_FALSE(Audio::IsMusicPlaying());
    const auto half = Record([&] { Audio::PlayOneShot(tone, 0.5f); }, 1, 20);
    // Both recordings are 21 frames long with the same share of silence, so the ratio of their
    // levels is the ratio of the volumes.
    EXPECT_NEAR(Rms(half) / Rms(full), 0.5f, 0.01f);
}

TEST_F(MixerTest, OneShotsOverlapOnTheirOwnVoicesAndTheRecordSaysWhatPlayed) {
    // Some frames go by first, so that the recorded frame and time are not simply zero.
    FrameLoop::RunFrames(3);
    Audio::PlayOneShot(AudioLibrary::Get("TestBlip"), 0.8f);
    Audio::PlayOneShot(AudioLibrary::Get("TestVoice"), 0.6f);
    const auto& p = Audio::Played();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].name, "TestBlip");
    EXPECT_EQ(p[1].name, "TestVoice");
    EXPECT_FLOAT_EQ(p[0].volume, 0.8f);
    EXPECT_FLOAT_EQ(p[1].volume, 0.6f);
    EXPECT_NE(p[0].voice, p[1].voice);
    EXPECT_NE(p[0].voice, 0) << "voice 0 is the music's";
    EXPECT_EQ(p[0].frame, 3);
    EXPECT_NEAR(p[0].time, 3.0 / 60.0, 1e-9);
    EXPECT_FALSE(p[0].loop);
}

TEST_F(MixerTest, AVoiceStopsPlayingWhenItsClipEndsUnlessItLoops) {
    // The tone is 4410 samples long. Five frames are 3675 samples, still inside it, and seven are
    // 5145, past its end.
    VoiceHandle once = Audio::Play(Tone(0.1f), 1.0f, false);
    VoiceHandle looped = Audio::Play(Tone(0.1f), 1.0f, true);
    EXPECT_TRUE(Audio::IsPlaying(once));
    FrameLoop::RunFrames(5);  // 83 ms
    EXPECT_TRUE(Audio::IsPlaying(once));
    FrameLoop::RunFrames(2);  // 117 ms
    EXPECT_FALSE(Audio::IsPlaying(once));
    EXPECT_TRUE(Audio::IsPlaying(looped));
    FrameLoop::RunFrames(60);
    EXPECT_TRUE(Audio::IsPlaying(looped));
    Audio::Stop(looped);
    EXPECT_FALSE(Audio::IsPlaying(looped));
}

TEST_F(MixerTest, VoicesFollowRealTimeNotTheGameClock) {
    VoiceHandle v = Audio::Play(Tone(0.1f), 1.0f, false);
    // Seven frames outlast the 0.1 s tone by the real clock, while the scaled game clock does not
    // move at all.
    Time::timeScale = 0.0f;  // paused game
    FrameLoop::RunFrames(7);
    EXPECT_FALSE(Audio::IsPlaying(v));
    // The time scale is global, so it is put back for whatever runs next. The check above is an
    // EXPECT, which lets the test reach this line even when it fails.
    Time::timeScale = 1.0f;
}

TEST_F(MixerTest, WithEveryVoiceBusyTheOldestOneShotIsTakenOver) {
    VoiceHandle looped = Audio::Play(Tone(5.0f), 1.0f, true);  // looping voices are taken last
    std::vector<VoiceHandle> handles;
    // Voice 0 belongs to the music and the loop holds another, which leaves kVoices - 2 to fill.
    // No frame runs, so none of the 5 s tones can end and free a voice.
    for (int i = 2; i < Audio::kVoices; ++i) handles.push_back(Audio::Play(Tone(5.0f), 1.0f, false));
    VoiceHandle extra = Audio::PlayOneShot(Tone(5.0f, 0.5f, "Extra"));
    ASSERT_TRUE(extra);
    EXPECT_TRUE(Audio::IsPlaying(extra));
    EXPECT_EQ(extra.voice, handles[0].voice);
    EXPECT_TRUE(Audio::IsPlaying(looped));
    // The first one-shot lost its voice; its stale handle no longer controls it.
    EXPECT_FALSE(Audio::IsPlaying(handles[0]));
    // Both handles name the same voice number, so a handle must also tell one play on that voice
    // from the next.
    Audio::Stop(handles[0]);
    EXPECT_TRUE(Audio::IsPlaying(extra)) << "a stale handle stopped the new sound";
}

TEST_F(MixerTest, MusicKeepsPlayingWhenTheSameTrackIsAskedForAndSwitchesOtherwise) {
    const AudioClipPtr game = AudioLibrary::Music("TestLoopA"), boss = AudioLibrary::Music("TestLoopB");
    Audio::PlayMusic(game, 0.7f);
    FrameLoop::RunFrames(10);
    // The same clip at another volume: it must not count as a new play, so the record still has
    // one entry.
    Audio::PlayMusic(game, 0.5f);
    EXPECT_EQ(Audio::Played().size(), 1u) << "the same track was restarted";
    EXPECT_EQ(Audio::CurrentMusic(), game);
    Audio::PlayMusic(boss, 0.7f);
    EXPECT_EQ(Audio::CurrentMusic(), boss);
    ASSERT_EQ(Audio::Played().size(), 2u);
    EXPECT_EQ(Audio::Played()[1].voice, 0);
    EXPECT_TRUE(Audio::Played()[1].loop);
    // 15 s is five times round the 3 s loop.
    FrameLoop::RunFrames(60 * 15);  // longer than the loop
    EXPECT_EQ(Audio::CurrentMusic(), boss);
    Audio::StopMusic();
    // The music counts as stopped at once, without a frame having to run.
    EXPECT_FALSE(Audio::IsMusicPlaying());
}

TEST_F(MixerTest, SwitchingTracksFadesInsteadOfClicking) {
    const auto out = Record([] {
        Audio::PlayMusic(Tone(2.0f, 0.8f, "A"), 1.0f);
        FrameLoop::RunFrames(30);
        // The new track is silent, so whatever sounds after the cut is the old track fading out.
        Audio::PlayMusic(Tone(2.0f, 0.0f, "Silent"), 1.0f);  // cut to silence
    }, 1, 10);
    // One frame before play and 30 inside it come before the switch: 31 * 735 = 22785.
    const size_t cut = 31 * kFrame;
    float worst = 0;
    for (size_t i = cut; i < cut + 400; ++i) worst = std::max(worst, std::fabs(out[i] - out[i - 1]));
    // The tone itself moves by up to 0.05 from sample to sample at this level, so the limit has to
    // stay above that.
    EXPECT_LT(worst, 0.1f) << "hard cut";
    EXPECT_GT(Peak(out, cut, cut + 100), 0.0f) << "no fade at all";
    // The fade has to be finished within 400 samples, about 9 ms, and leave exact silence.
    EXPECT_EQ(Peak(out, cut + 400, out.size()), 0.0f);
}

TEST_F(MixerTest, AnAudioSourcePlaysStopsAndReportsPlaying) {
    GameObject* go = GameObject::Create("Voice");
    auto* src = go->AddComponent<AudioSource>();
    src->clip = Tone(0.2f);
    src->volume = 0.4f;
    EXPECT_FALSE(src->isPlaying());
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    EXPECT_FLOAT_EQ(Audio::Played().back().volume, 0.4f);
    // 20 frames are 14700 samples, more than the 8820 of the 0.2 s tone.
    FrameLoop::RunFrames(20);
    EXPECT_FALSE(src->isPlaying());
    src->loop = true;
    src->Play();
    // 22050 samples, two and a half times round the tone, so only looping can keep it playing.
    FrameLoop::RunFrames(30);
    EXPECT_TRUE(src->isPlaying());
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(MixerTest, RestartingASourceReusesItsVoice) {
    GameObject* go = GameObject::Create("Voice");
    auto* src = go->AddComponent<AudioSource>();
    src->clip = Tone(1.0f);
    src->Play();
    FrameLoop::RunFrames(2);
    src->Play();
    ASSERT_EQ(Audio::Played().size(), 2u);
    // Play on a source that is already sounding starts its clip over on the same voice and does
    // not layer a second copy, as PlayOneShot does.
    EXPECT_EQ(Audio::Played()[0].voice, Audio::Played()[1].voice);
}

TEST_F(MixerTest, ASourceOneShotOverlapsAndCountsAsPlaying) {
    GameObject* go = GameObject::Create("Sound");
    auto* src = go->AddComponent<AudioSource>();
    src->volume = 0.5f;
    src->PlayOneShot(Tone(0.3f), 1.0f);
    src->PlayOneShot(Tone(0.3f), 0.5f);
    // The source has no clip of its own here, so it is the one-shots alone that make it report
    // playing.
    EXPECT_TRUE(src->isPlaying());
    ASSERT_EQ(Audio::Played().size(), 2u);
    EXPECT_NE(Audio::Played()[0].voice, Audio::Played()[1].voice);
    // The source's volume multiplies the one given to the call: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(Audio::Played()[1].volume, 0.25f);
    // One Stop ends both one-shots, although they sit on different voices.
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(MixerTest, ChangingASourceVolumeMidPlayReachesTheMix) {
    const AudioClipPtr tone = Tone(2.0f, 0.5f);
    GameObject* go = GameObject::Create("Music");
    auto* src = go->AddComponent<AudioSource>();
    src->clip = tone;
    const auto out = Record([&] {
        src->Play();
        FrameLoop::RunFrames(30);
        // Only the field is set, with no call to tell the mixer; the source has to pass the change
        // on as the following frames run.
        src->volume = 0.0f;  // a volume slider dragged to zero
    }, 1, 30);
    const size_t change = 31 * kFrame;
    // A sine of level 0.5 has an RMS of about 0.35, so 0.2 shows that the tone was sounding well
    // up to the change.
    EXPECT_GT(Rms(out, change - 4410, change), 0.2f);
    // One frame is allowed for the new volume to reach the mixer and 441 samples, 10 ms, for it to
    // settle. After that the output must be exactly zero.
    EXPECT_EQ(Peak(out, change + kFrame + 441, out.size()), 0.0f);
}

TEST_F(MixerTest, DeactivatingOrDestroyingASourceSilencesIt) {
    GameObject* a = GameObject::Create("A");
    auto* sa = a->AddComponent<AudioSource>();
    sa->clip = Tone(2.0f);
    sa->Play();
    a->SetActive(false);
    // Deactivating silences the source at once; no frame runs in between.
    EXPECT_FALSE(sa->isPlaying());

    GameObject* b = GameObject::Create("B");
    auto* sb = b->AddComponent<AudioSource>();
    sb->clip = Tone(2.0f);
    sb->loop = true;
    sb->Play();
    // Noted before the object is destroyed, since the component must not be touched after that.
    const int voice = Audio::Played().back().voice;
    GameObject::Destroy(b);
    FrameLoop::RunFrames(1);
    // Nothing of it is left playing: the next one-shot may take that voice.
    for (int i = 0; i < Audio::kVoices - 2; ++i) Audio::PlayOneShot(Tone(1.0f));
    bool reused = false;
    // B's own play was a loop, so asking for plays that do not loop keeps it from matching itself.
    for (const auto& p : Audio::Played()) reused |= p.voice == voice && p.name == "Tone" && !p.loop;
    EXPECT_TRUE(reused);
}

TEST_F(MixerTest, PlayOnAwakeStartsTheClipWhenTheObjectIsCreated) {
    GameObject* go = GameObject::Create("Ambience");
    // The object is inactive while the fields are set, so the clip and playOnAwake are in place by
    // the time activation starts the sound.
    go->SetActive(false);
    auto* src = go->AddComponent<AudioSource>();
    src->clip = Tone(1.0f);
    src->playOnAwake = true;
    EXPECT_FALSE(src->isPlaying());
    go->SetActive(true);
    EXPECT_TRUE(src->isPlaying());
}

TEST_F(MixerTest, PausingHoldsEveryVoiceWhereItIs) {
    VoiceHandle v = Audio::Play(Tone(0.1f), 1.0f, false);
    Audio::SetPaused(true);
    // 30 frames would play the 0.1 s tone five times over, so it can only still be there because
    // its voice is held.
    FrameLoop::RunFrames(30);
    EXPECT_TRUE(Audio::IsPlaying(v));
    Audio::SetPaused(false);
    FrameLoop::RunFrames(7);
    EXPECT_FALSE(Audio::IsPlaying(v));
}

TEST_F(MixerTest, ManyLoudVoicesAtOnceAreLimitedNotWrapped) {
    // Twelve copies of one tone sum to six times full scale.
    const AudioClipPtr tone = Tone(0.3f, 0.5f);
    const auto out = Record([&] {
        for (int i = 0; i < 12; ++i) Audio::PlayOneShot(tone, 1.0f);
    }, 1, 30);
    // The loop below reads one frame of silence plus the whole tone, 735 + 13230 samples; this
    // makes sure that the recording holds that many.
    ASSERT_GE(out.size(), static_cast<size_t>(kFrame + tone->frames()));
    // A floor as well as a ceiling: the limiter may hold the pile-up down but not squash it to a
    // whisper.
    EXPECT_GT(Peak(out), 0.8f);
    EXPECT_LE(Peak(out), 0.9f) << "the limiter let the pile-up through";
    // Turned down, never wrapped round: the output keeps the tone's sign wherever it is clear.
    int wrong = 0;
    // The tone started after one frame, so its sample i is at kFrame + i in the output. Twelve
    // copies of a sample at 0.3 add up to 3.6; wrapped into 16 bits that would come out as -0.4,
    // with its sign turned. Samples near zero are left out, as their sign is not clear.
    for (int i = 0; i < tone->frames(); ++i) {
        const float t = Pcm::ToFloat(tone->samples()[i]);
        if (std::fabs(t) > 0.05f && (out[kFrame + i] < 0) != (t < 0)) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(MixerTest, ResetStopsEverythingAndForgetsThePlays) {
    VoiceHandle v = Audio::Play(Tone(5.0f), 1.0f, true);
    Audio::PlayMusic(AudioLibrary::Music("TestLoopA"), 1.0f);
    FrameLoop::Reset();
    EXPECT_FALSE(Audio::IsPlaying(v));
    EXPECT_FALSE(Audio::IsMusicPlaying());
    // Tests count on this when they compare the size of the record with their own number of plays.
    EXPECT_TRUE(Audio::Played().empty());
}

TEST_F(MixerTest, ARecordingThatCannotBeOpenedIsRefusedWithAMessage) {
    LogCapture log;
    // The folder does not exist, and the recorder is expected to fail and not to create it.
    EXPECT_FALSE(Audio::StartRecording(Path("missing-folder/run.wav")));
    EXPECT_FALSE(Audio::IsRecording());
    EXPECT_TRUE(log.Contains("missing-folder/run.wav"));
}

TEST_F(MixerTest, WavFilesRoundTrip) {
    const std::string path = Path("tone.wav");
    {
        // The writer is never closed by hand. The block ends its life, and with it the writing,
        // before the file is read.
        WavWriter w;
        ASSERT_TRUE(w.Open(path));
        // Three stereo frames, left and right in turn, including both ends of the 16-bit range.
        const int16_t pcm[] = {0, 0, 1000, -1000, 32767, -32768};
        // The count is in frames, not samples: 3 for the six values.
        w.Write(pcm, 3);
    }
    AudioClipPtr c = ReadWav(path);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->channels(), 2);
    EXPECT_EQ(c->frames(), 3);
    // A header of 44 bytes and 3 frames * 2 channels * 2 bytes = 12 bytes of sound.
    EXPECT_EQ(std::filesystem::file_size(path), 44u + 12u);
    EXPECT_EQ(c->samples()[2], 1000);
    EXPECT_EQ(c->samples()[5], -32768);
}

// The sound device's path, on SDL's dummy driver (no sound card needed).
class DeviceMixerTest : public ::testing::Test {
protected:
    // Audio::Init is left to each test, because SDL looks at the driver variable when audio is
    // opened and some tests choose another driver first.
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        testsounds::Register();
        FrameLoop::Reset();
    }
    void TearDown() override {
        Audio::Shutdown();
        unsetenv("SDL_AUDIODRIVER");
        FrameLoop::Reset();
    }
};

TEST_F(DeviceMixerTest, PlaysStopsAndLoopsOnRealMixerChannels) {
    Audio::Init(AudioMode::Device);
    // Init falls back to Null mode when no device opens, so the mode has to be asked for
    // afterwards; the checks below make sense only on a device.
    if (Audio::Mode() != AudioMode::Device) GTEST_SKIP() << "SDL has no dummy audio driver here";
    VoiceHandle v = Audio::PlayOneShot(AudioLibrary::Get("TestHit"), 0.8f);
    EXPECT_TRUE(Audio::IsPlaying(v));
    Audio::PlayMusic(AudioLibrary::Music("TestLoopA"), 0.5f);
    EXPECT_TRUE(Audio::IsMusicPlaying());
    Audio::Stop(v);
    EXPECT_FALSE(Audio::IsPlaying(v));
    Audio::StopMusic();
    EXPECT_FALSE(Audio::IsMusicPlaying());
    ASSERT_EQ(Audio::Played().size(), 2u);
}

TEST_F(DeviceMixerTest, RecordingAlongsideTheDeviceMixesInSoftware) {
    Audio::Init(AudioMode::Device);
    if (Audio::Mode() != AudioMode::Device) GTEST_SKIP() << "SDL has no dummy audio driver here";
    const std::string path =
        (std::filesystem::temp_directory_path() / ("rumble_device_rec_" + std::to_string(::getpid()) + ".wav")).string();
    ASSERT_TRUE(Audio::StartRecording(path));
    FrameLoop::RunFrames(2);
    Audio::PlayOneShot(AudioLibrary::Get("TestBlip"), 1.0f);
    FrameLoop::RunFrames(30);
    Audio::StopRecording();
    AudioClipPtr wav = ReadWav(path);
    std::filesystem::remove(path);
    ASSERT_NE(wav, nullptr);
    // The recording grows with the frames run, 2 + 30 of them, and not with the real time that the
    // device keeps.
    EXPECT_EQ(wav->frames(), 32 * kFrame);
    const auto x = Mono(*wav);
    EXPECT_EQ(Peak(x, 0, 2 * kFrame), 0.0f);
    EXPECT_GT(Peak(x, 2 * kFrame, x.size()), 0.3f);
}

// What the device is handed, read back through SDL's disk driver (it writes the callback's
// blocks to a file): a mono blip comes out whole, on both sides alike, limited, and at the
// volume asked for.
TEST_F(DeviceMixerTest, TheDeviceIsHandedTheMixedSoundAtTheVolumeAskedFor) {
    const std::string raw =
        (std::filesystem::temp_directory_path() / ("rumble_device_out_" + std::to_string(::getpid()) + ".raw")).string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    // Plays the blip once at the given volume with the disk driver and returns the raw 16-bit
    // samples written to the file. Audio is opened and shut down on each call, so each volume gets
    // a file of its own. An empty result means that the driver could not be opened.
    auto heard = [&](float volume) {
        std::filesystem::remove(raw);
        Audio::Init(AudioMode::Device);
        if (Audio::Mode() != AudioMode::Device) return std::vector<int16_t>{};
        const AudioClipPtr blip = AudioLibrary::Get("TestBlip");
        // Made before it is played: a clip not made yet would wait for the worker and then for a
        // frame to start it, and no frames run here.
        blip->pcm();
        Audio::PlayOneShot(blip, volume);
        // The device plays in real time on its own, so the test waits out the length of the blip
        // with 100 ms to spare.
        std::this_thread::sleep_for(std::chrono::milliseconds(100) + std::chrono::duration<double>(blip->length()));
        // Closing the device comes before reading, so that nothing is still being written to the
        // file.
        Audio::Shutdown();
        std::ifstream in(raw, std::ios::binary);
        std::vector<int16_t> samples;
        int16_t v = 0;
        while (in.read(reinterpret_cast<char*>(&v), sizeof v)) samples.push_back(v);
        std::filesystem::remove(raw);
        return samples;
    };
    const std::vector<int16_t> full = heard(1.0f);
    if (full.empty()) GTEST_SKIP() << "SDL has no disk audio driver here";
    const std::vector<int16_t> half = heard(0.5f);
    unsetenv("SDL_DISKAUDIOFILE");

    const std::vector<float> blip = Mono(*AudioLibrary::Get("TestBlip"));
    auto peak = [](const std::vector<int16_t>& x) {
        int p = 0;
        for (int16_t v : x) p = std::max(p, std::abs(static_cast<int>(v)));
        return p / 32767.0f;
    };
    // The samples are left and right in turn, so each pair is one frame.
    for (size_t i = 0; i + 1 < full.size(); i += 2) ASSERT_EQ(full[i], full[i + 1]) << "frame " << i / 2;
    ASSERT_GE(full.size() / 2, static_cast<size_t>(AudioLibrary::Get("TestBlip")->frames())) << "the whole blip";
    EXPECT_NEAR(peak(full), std::min(Peak(blip), SoftwareMixer::kLimiterCeiling), 0.02f) << "under the limiter's ceiling";
    // Half of a peak of at most 1 stays below the limiter's ceiling, so plain scaling is all that
    // is expected.
    EXPECT_NEAR(peak(half), 0.5f * Peak(blip), 0.02f);
}

TEST_F(DeviceMixerTest, WithoutADeviceTheGameRunsSilentlyInNullMode) {
    // SDL has no driver of this name, so opening the device fails and Init has to fall back.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    Audio::Init(AudioMode::Device);
    EXPECT_EQ(Audio::Mode(), AudioMode::Null);
    EXPECT_TRUE(log.Contains("audio:"));
    VoiceHandle v = Audio::PlayOneShot(AudioLibrary::Get("TestBlip"), 1.0f);
    // Voices are still tracked in Null mode, so game code that waits for a sound to end works the
    // same without a device.
    EXPECT_TRUE(Audio::IsPlaying(v));
}

// A desktop without a sound card (or a machine under Xvfb) runs in real time and hears nothing:
// a sound is made on the worker as on a device, not in the frame that plays it (the battle's
// power-up track took 25 ms of a frame so).
TEST_F(DeviceMixerTest, WithoutADeviceASoundNotMadeYetIsMadeOnTheWorker) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Audio::Init(AudioMode::Device);
    ASSERT_EQ(Audio::Mode(), AudioMode::Null);
    // A track of its own, so that nothing before has made it or learnt its length.
    AudioLibrary::Register({"TestLoopNoDevice", SoundKind::Music, [] { return testsounds::Loop(550.0f, 8); }, "4 s loop"});
    const AudioClipPtr loop = AudioLibrary::Music("TestLoopNoDevice");
    // KnownFrames only looks and gives -1 while the length is unknown. Calling frames() here would
    // make the clip and spoil the test.
    ASSERT_EQ(loop->KnownFrames(), -1);
    Audio::PlayMusic(loop, 0.5f);
    EXPECT_EQ(loop->KnownFrames(), -1) << "made in the frame that played it";
    EXPECT_TRUE(Audio::IsMusicPlaying());
    EXPECT_EQ(Audio::CurrentMusic(), loop);
    AudioLibrary::WaitForSynthesis();
    // The wait only finishes the worker's part; the waiting track is taken up when the next frame
    // runs.
    FrameLoop::RunFrames(1);
    EXPECT_TRUE(Audio::IsMusicPlaying());
    // 8 * 44100 / 2 = 176400 frames, 4 s.
    EXPECT_EQ(loop->KnownFrames(), 8 * AudioClip::kSampleRate / 2) << "started with its length known";
    EXPECT_FALSE(loop->IsMade()) << "nothing hears it: its samples are not held";
}

TEST_F(DeviceMixerTest, ASoundNotMadeYetStartsOnceTheWorkerHasItWithoutHoldingTheFrame) {
    Audio::Init(AudioMode::Device);
    if (Audio::Mode() != AudioMode::Device) GTEST_SKIP() << "SDL has no dummy audio driver here";
    // This fixture does not clear the library in SetUp, so clips made by earlier tests have to be
    // dropped here for the sounds to be unmade.
    AudioLibrary::Clear();
    const AudioClipPtr loop = AudioLibrary::Music("TestLoopB");
    const AudioClipPtr blip = AudioLibrary::Get("TestBlip");
    ASSERT_FALSE(loop->IsMade());
    Audio::PlayMusic(loop, 0.5f);
    VoiceHandle v = Audio::PlayOneShot(blip, 1.0f);
    // Playing as far as the game can tell, and recorded as played now.
    EXPECT_TRUE(Audio::IsMusicPlaying());
    EXPECT_EQ(Audio::CurrentMusic(), loop);
    EXPECT_TRUE(Audio::IsPlaying(v));
    ASSERT_EQ(Audio::Played().size(), 2u);
    // The record holds the frame in which the sound was asked for, not the later one in which the
    // worker's result starts.
    EXPECT_EQ(Audio::Played()[0].frame, Time::frameCount);
    EXPECT_TRUE(Audio::IsUsing(*loop)) << "a sound waiting to start is not let go";
    AudioLibrary::WaitForSynthesis();
    FrameLoop::RunFrames(1);
    EXPECT_TRUE(loop->IsMade());
    EXPECT_TRUE(Audio::IsMusicPlaying());
    EXPECT_TRUE(Audio::IsUsing(*loop)) << "on the device now";
    Audio::SetMusicVolume(0.2f);
    // A long sound made for one play goes again once it has stopped (and faded out on the
    // device, 5 ms of sound, which the device plays in real time); a short one stays.
    Audio::StopMusic();
    // The fade runs on the device's clock and not on frames, so the test polls up to a deadline.
    // Each round gives the device 10 ms of real time and the game a frame in which to let go of
    // the clip.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (loop->IsMade() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        FrameLoop::RunFrames(1);
    }
    // If the deadline passed first, the loop above just ends and the failure shows here.
    EXPECT_FALSE(loop->IsMade());
    EXPECT_TRUE(blip->IsMade());
    EXPECT_EQ(loop->frames(), 6 * AudioClip::kSampleRate / 2) << "its length is still known";
}

TEST_F(DeviceMixerTest, StoppingASoundThatWaitsForTheWorkerMeansItNeverStarts) {
    Audio::Init(AudioMode::Device);
    if (Audio::Mode() != AudioMode::Device) GTEST_SKIP() << "SDL has no dummy audio driver here";
    // TestHit must not be made yet, or it would start at once and there would be no wait to
    // interrupt.
    AudioLibrary::Clear();
    VoiceHandle v = Audio::PlayOneShot(AudioLibrary::Get("TestHit"), 1.0f);
    Audio::Stop(v);
    EXPECT_FALSE(Audio::IsPlaying(v));
    AudioLibrary::WaitForSynthesis();
    // The frame in which the finished sound would have started had it not been stopped.
    FrameLoop::RunFrames(1);
    EXPECT_FALSE(Audio::IsPlaying(v));
    Audio::TrimCaches();
    EXPECT_FALSE(Audio::IsUsing(*AudioLibrary::Get("TestHit"))) << "it never reached the device";
}
