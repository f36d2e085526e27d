// The cue registry: names onto synthesisers, clips made when needed (or ahead on the worker) and
// let go again when nothing plays or asks for them. The sounds are the tests' own (TestSounds.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

#include "TestSounds.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Every test starts with the test cues registered, audio in Null mode and a cleared library, so
// what IsMade and Trim report comes from the test's own calls. Clear runs after Register and the
// cues are still found by name afterwards: it does not undo registrations.
class AudioLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsounds::Register();
        FrameLoop::Reset();
        Audio::Init(AudioMode::Null);
        AudioLibrary::Clear();
        // The process id keeps test processes that run side by side from writing to the same file.
        _wav = (std::filesystem::temp_directory_path() / ("rumble_library_" + std::to_string(::getpid()) + ".wav")).string();
    }
    void TearDown() override {
        // Tests that call Hear never stop the recording themselves, so audio is shut down before
        // the file is removed. Where Hear was not called there is no file, and remove then just
        // returns false.
        Audio::Shutdown();
        FrameLoop::Reset();
        std::filesystem::remove(_wav);
    }
    // Sound is "heard": a recording runs, so sounds are made and kept as a device would need them.
    void Hear() { ASSERT_TRUE(Audio::StartRecording(_wav)); }

    std::string _wav;
};

}  // namespace

TEST_F(AudioLibraryTest, CuesResolveByExactNameWithinTheirKind) {
    ASSERT_NE(AudioLibrary::Get("TestHit"), nullptr);
    EXPECT_EQ(AudioLibrary::Get("TestHit")->name, "TestHit");
    ASSERT_NE(AudioLibrary::Music("TestLoopA"), nullptr);
    EXPECT_EQ(AudioLibrary::Get("TestLoopA"), nullptr) << "music is not an effect";
    EXPECT_EQ(AudioLibrary::Music("TestHit"), nullptr) << "an effect is not music";
    // Names are matched with their case: "testhit" does not find "TestHit".
    EXPECT_EQ(AudioLibrary::Get("testhit"), nullptr);
    EXPECT_EQ(AudioLibrary::Get(""), nullptr);
    EXPECT_EQ(AudioLibrary::Get("NoSuchCue"), nullptr);
    EXPECT_TRUE(Contains(AudioLibrary::EffectNames(), "TestBlip"));
    EXPECT_FALSE(Contains(AudioLibrary::EffectNames(), "TestLoopB"));
    EXPECT_TRUE(Contains(AudioLibrary::MusicNames(), "TestLoopB"));
}

TEST_F(AudioLibraryTest, RequestsShareOneClipAndAliasesShareTheirSynthesiser) {
    // These compare pointers, so they ask for the very same clip object and not merely for an
    // equal sound.
    EXPECT_EQ(AudioLibrary::Get("TestHit"), AudioLibrary::Get("TestHit"));
    // The alias is asked for first, yet the clip carries the name TestVoice: the name follows the
    // table's entries, not the order of requests.
    EXPECT_EQ(AudioLibrary::Get("TestVoiceAgain"), AudioLibrary::Get("TestVoice"));
    EXPECT_EQ(AudioLibrary::Get("TestVoiceAgain")->name, "TestVoice") << "named after the first entry";
    EXPECT_NE(AudioLibrary::Get("TestHit"), AudioLibrary::Get("TestBlip"));
}

TEST_F(AudioLibraryTest, RegisteringANameAgainTakesTheNewSynthesiserAndAddsNothing) {
    AudioLibrary::Register({"TestSwap", SoundKind::Effect, testsounds::Blip, "first"});
    // Counted after TestSwap is in the table, so each later check of the size sees a replacement
    // as no change.
    const size_t cues = AudioLibrary::Table().size();
    // Length stands in for the synthesiser here. The test can tell the two apart only as long as
    // Blip and Hit differ in length.
    EXPECT_EQ(AudioLibrary::Get("TestSwap")->frames(), AudioLibrary::Get("TestBlip")->frames());
    AudioLibrary::Register({"TestSwap", SoundKind::Effect, testsounds::Hit, "second"});
    EXPECT_EQ(AudioLibrary::Table().size(), cues);
    // A clip was already handed out for the old entry, so registering again must also change what
    // Get returns and not only the table.
    EXPECT_EQ(AudioLibrary::Get("TestSwap")->frames(), AudioLibrary::Get("TestHit")->frames());
    testsounds::Register();
    EXPECT_EQ(AudioLibrary::Table().size(), cues);
    // Without a name or a synthesiser there is nothing to register.
    AudioLibrary::Register({"", SoundKind::Effect, testsounds::Hit, ""});
    AudioLibrary::Register({"TestNothing", SoundKind::Effect, nullptr, ""});
    EXPECT_EQ(AudioLibrary::Table().size(), cues);
    EXPECT_EQ(AudioLibrary::Get("TestNothing"), nullptr);
}

TEST_F(AudioLibraryTest, PrefabSoundFieldsReadNamesAndRefuseUnknownOnes) {
    // The path given here is the one the error message has to name further down.
    LoadContext ctx("resources/Test/Thing.json");
    AudioClipPtr clip;
    Serializer<AudioClipPtr>::Read(Json("TestHit"), clip, ctx);
    EXPECT_EQ(clip, AudioLibrary::Get("TestHit"));
    EXPECT_EQ(Serializer<AudioClipPtr>::Write(clip), Json("TestHit"));
    Serializer<AudioClipPtr>::Read(Json("TestLoopA"), clip, ctx);
    EXPECT_EQ(clip, AudioLibrary::Music("TestLoopA")) << "a music cue is a sound too";
    // The variable still holds the loop from the read above, so this shows that the field is
    // cleared and not just left alone.
    Serializer<AudioClipPtr>::Read(Json(), clip, ctx);
    EXPECT_EQ(clip, nullptr);
    Serializer<AudioClipPtr>::Read(Json(""), clip, ctx);
    EXPECT_EQ(clip, nullptr);
    // Caught by hand and not with EXPECT_THROW, because the message is examined too: it must name
    // both the sound and the file that asked for it.
    try {
        Serializer<AudioClipPtr>::Read(Json("TestBong"), clip, ctx);
        FAIL() << "an unknown sound name must be refused";
    } catch (const ResourceError& e) {
        EXPECT_NE(std::string(e.what()).find("TestBong"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("Thing.json"), std::string::npos);
    }
    EXPECT_THROW(Serializer<AudioClipPtr>::Read(Json(3), clip, ctx), ResourceError);
}

TEST_F(AudioLibraryTest, HoldingAClipCostsNothingUntilItIsUsed) {
    AudioClipPtr loop = AudioLibrary::Music("TestLoopB");
    AudioClipPtr hit = AudioLibrary::Get("TestHit");
    EXPECT_FALSE(loop->IsMade());
    EXPECT_FALSE(hit->IsMade());
    // At 44100 samples a second this is 0.4 * 44100 = 17640 samples.
    EXPECT_EQ(hit->samples().size(), static_cast<size_t>(0.4f * AudioClip::kSampleRate));  // first use makes it
    EXPECT_TRUE(hit->IsMade());
    // Frames and samples are equal in number because this clip has one channel; a stereo clip has
    // two samples to a frame.
    EXPECT_EQ(hit->frames(), static_cast<int>(hit->samples().size()));
    // Nothing has used the loop so far, so it is this call alone that makes it.
    AudioLibrary::SynthesizeAll();
    EXPECT_TRUE(loop->IsMade());
    // A lower bound only, since the other cues have been made as well and count towards the total.
    EXPECT_GE(AudioLibrary::MadeBytes(), loop->samples().size() * sizeof(int16_t));
}

TEST_F(AudioLibraryTest, PrepareMakesSoundsAheadOnTheWorker) {
    AudioClipPtr loop = AudioLibrary::Music("TestLoopB");
    for (const char* name : {"TestHit", "TestBlip", "TestVoice"}) AudioLibrary::Prepare(AudioLibrary::Get(name));
    AudioLibrary::Prepare(loop);
    // Asking while the worker is at it gives complete sounds.
    EXPECT_EQ(loop->frames(), 6 * AudioClip::kSampleRate / 2);
    EXPECT_GT(AudioLibrary::Get("TestBlip")->frames(), 0);
    // IsMade only looks and does not wait, so without this the checks below would race the worker.
    AudioLibrary::WaitForSynthesis();
    for (const char* name : {"TestHit", "TestBlip", "TestVoice"}) EXPECT_TRUE(AudioLibrary::Get(name)->IsMade()) << name;
}

TEST_F(AudioLibraryTest, AfterASceneSwitchOnlyWhatPlaysOrWasAskedForStays) {
    // Without a recording a played sound is let go after its length is learnt, and the check on
    // the playing clip would fail.
    Hear();
    AudioClipPtr asked = AudioLibrary::Music("TestLoopA");
    AudioClipPtr used = AudioLibrary::Get("TestBlip");
    AudioClipPtr playing = AudioLibrary::Get("TestHit");
    AudioLibrary::Prepare(asked);
    AudioLibrary::WaitForSynthesis();
    // Makes the clip without asking for it ahead. That is the one difference between this clip and
    // the prepared one, and it decides which of them survives the switch.
    used->pcm();
    VoiceHandle v = Audio::PlayOneShot(playing);
    // A copy by value, because the clip's own samples are to be let go before the comparison.
    const std::vector<int16_t> before = used->samples();

    SceneManager::RegisterScene("AudioLibraryTestScene", [](Scene&) {});
    ASSERT_TRUE(SceneManager::LoadSceneNow("AudioLibraryTestScene"));
    // One frame is 1/60 s, far less than the 0.4 s of TestHit, so that sound is still playing when
    // the checks run.
    FrameLoop::RunFrames(1);
    EXPECT_TRUE(asked->IsMade()) << "asked for before the switch";
    EXPECT_FALSE(used->IsMade()) << "neither playing nor asked for";
    EXPECT_TRUE(Audio::IsPlaying(v));
    EXPECT_TRUE(playing->IsMade()) << "a playing sound is never let go";
    EXPECT_EQ(AudioLibrary::Get("TestBlip"), used) << "the clip stays the same object";
    EXPECT_EQ(used->frames(), static_cast<int>(before.size())) << "its length is still known";
    // Reading the samples makes the clip again, so this has to stay below the check that it was
    // let go.
    EXPECT_EQ(used->samples(), before) << "made again the same";

    // The next switch lets go of what was asked for only before the last one.
    ASSERT_TRUE(SceneManager::LoadSceneNow("AudioLibraryTestScene"));
    FrameLoop::RunFrames(1);
    // Prepare protects a clip through one switch: it was asked for before the first, outlived that
    // one and goes with the second.
    EXPECT_FALSE(asked->IsMade());
}

TEST_F(AudioLibraryTest, LowMemoryLetsGoOfEverySoundNotPlaying) {
    Hear();
    AudioClipPtr idle = AudioLibrary::Music("TestLoopA");
    AudioClipPtr playing = AudioLibrary::Music("TestLoopB");
    idle->pcm();
    Audio::PlayMusic(playing, 0.5f);
    FrameLoop::RunFrames(2);
    // Trim returns how many clips it let go. Two are made here, and the one that plays is passed
    // over.
    EXPECT_EQ(AudioLibrary::Trim(), 1);
    EXPECT_FALSE(idle->IsMade());
    EXPECT_TRUE(playing->IsMade());
    Audio::StopMusic();
    FrameLoop::RunFrames(1);  // its fade-out is over
    // One again, not two: the idle loop went in the first Trim and only the stopped one was left.
    EXPECT_EQ(AudioLibrary::Trim(), 1);
    EXPECT_FALSE(playing->IsMade());
}

TEST_F(AudioLibraryTest, WithNothingHeardASoundKeepsOnlyItsLength) {
    AudioClipPtr hit = AudioLibrary::Get("TestHit");
    AudioClipPtr asked = AudioLibrary::Get("TestBlip");
    AudioLibrary::Prepare(asked);
    AudioLibrary::WaitForSynthesis();
    VoiceHandle v = Audio::PlayOneShot(hit);
    Audio::PlayOneShot(asked);
    FrameLoop::RunFrames(1);
    EXPECT_FALSE(hit->IsMade()) << "made to learn its length, then let go";
    EXPECT_TRUE(asked->IsMade()) << "asked for ahead: kept for the scene";
    EXPECT_TRUE(Audio::IsPlaying(v));
    // With the frame above this makes 24, and 24 * 735 = 17640 samples, exactly the length of
    // TestHit. One frame fewer and it would still be playing.
    FrameLoop::RunFrames(23);  // 0.4 s
    EXPECT_FALSE(Audio::IsPlaying(v));
    EXPECT_FALSE(hit->IsMade());
    // Plays are recorded even though nothing hears them.
    EXPECT_EQ(Audio::Played().size(), 2u);
}
