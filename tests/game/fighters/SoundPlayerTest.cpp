// The battle's sound players: the effect pool, cue names, the music voice and the numbered lists.
#include "FighterFixture.h"

namespace fighters_test {
namespace {

// These tests play cues through the fixture's noise, music and sounds players and compare the
// results with engine::Audio::Played(), which records the plays in order. The effect player keeps
// voices and _sources side by side, so the entry at one index names the cue held by the voice at
// that index. Cues that are refused must leave the play record empty, and the numbered lists must
// also write a log line. The last test goes through fighters instead, to follow a cue name from
// the request to the clip.
class SoundPlayerTest : public FighterTest {};

TEST_F(SoundPlayerTest, ReplayingACueRestartsItOnTheSameVoice) {
    noise->PlaySFX("HeavyHit");
    noise->PlaySFX("Whoosh");
    noise->PlaySFX("HeavyHit");
    const auto& played = engine::Audio::Played();
    ASSERT_EQ(played.size(), 3u);
    // Entries 0 and 2 are the two HeavyHit plays. The same voice means a restart, not a second
    // copy sounding over the first.
    EXPECT_EQ(played[0].voice, played[2].voice);
    EXPECT_NE(played[0].voice, played[1].voice);
    EXPECT_EQ(noise->_sources[0]->name, "HeavyHit");
    EXPECT_EQ(noise->_sources[1]->name, "Whoosh");
}

TEST_F(SoundPlayerTest, WithEveryVoiceBusyANewCueTakesTheFirstVoice) {
    std::vector<std::string> cues = engine::AudioLibrary::EffectNames();
    ASSERT_GT(cues.size(), 11u);
    for (int i = 0; i < 10; ++i) noise->PlaySFX(cues[static_cast<size_t>(i)]);
    // All ten voices must still be sounding here; a finished one would be free, and the eleventh
    // cue would take it without showing the fallback.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(noise->voices[static_cast<size_t>(i)].isPlaying()) << cues[static_cast<size_t>(i)];
    noise->PlaySFX(cues[10]);
    EXPECT_EQ(noise->_sources[0]->name, cues[10]);
    EXPECT_EQ(noise->voices[0].clip, engine::AudioLibrary::Get(cues[10]));
    // Only voice 0 gives way, so the second cue keeps its name.
    EXPECT_EQ(noise->_sources[1]->name, cues[1]);
}

TEST_F(SoundPlayerTest, FinishedVoicesFreeTheirCueNameAndUnknownCuesPlayNothing) {
    noise->PlaySFX("Pick");
    // "Audio" is the name a source bears when it holds no cue. It returns once the clip has ended.
    ASSERT_TRUE(RunUntil([&] { return noise->_sources[0]->name == "Audio"; }, 300));
    // Drops the record of "Pick", so that an empty list speaks for the unknown cue alone.
    engine::Audio::ClearPlayed();
    noise->PlaySFX("NoSuchCue");
    EXPECT_TRUE(engine::Audio::Played().empty());
}

TEST_F(SoundPlayerTest, EffectVolumeIsTheSavedSoundVolumeTimesTheCuesOwn) {
    DataFunctions::SaveDataFloat(DataFunctions::KeySoundVolume(), 0.5f);
    // Set by hand so the product is known: 0.5 saved × 0.6 of the cue = 0.3.
    noise->AudioList[0].volume = 0.6f;
    noise->PlaySFX(noise->AudioList[0].name);
    ASSERT_EQ(engine::Audio::Played().size(), 1u);
    EXPECT_NEAR(engine::Audio::Played()[0].volume, 0.3f, 1e-5f);
}

TEST_F(SoundPlayerTest, AskingForTheMusicAlreadyPlayingLeavesItRunning) {
    music->PlayMusic("Game");
    Frames(10);
    music->PlayMusic("Game");
    int plays = 0;
    // Each match adds 1. A second PlayMusic that restarted the track would make this 2.
    for (const auto& p : engine::Audio::Played()) plays += p.name == engine::AudioLibrary::Music("Game")->name;
    EXPECT_EQ(plays, 1);
    music->PlayMusic("Boss");
    EXPECT_EQ(music->_currentClip, engine::AudioLibrary::Music("Boss"));
    EXPECT_TRUE(music->voice.loop);
}

enum class List { MenuSound, MenuMusic, BattleSound, BattleMusic };

struct IndexCase {
    const char* name;
    List list;
    int index;
    const char* log;  // expected log text, or "" for a sound that plays
};
class SoundIndexTest : public SoundPlayerTest, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(SoundIndexTest, IndicesOutsideTheListAreLoggedAndPlayNothing) {
    const IndexCase& k = GetParam();
    // Clears messages from the set-up, which might otherwise satisfy the check for the expected
    // text.
    logs.Clear();
    switch (k.list) {
        case List::MenuSound: sounds->PlaySound(k.index); break;
        case List::MenuMusic: sounds->PlayMusic(k.index); break;
        case List::BattleSound: sounds->PlaySound_InGame(k.index); break;
        case List::BattleMusic: sounds->PlayMusic_InGame(k.index); break;
    }
    if (std::string(k.log).empty()) {
        EXPECT_FALSE(engine::Audio::Played().empty()) << k.name;
    } else {
        EXPECT_TRUE(engine::Audio::Played().empty()) << k.name;
        EXPECT_TRUE(logs.Contains(k.log)) << k.name << ": " << LogText();
    }
}

// Both ends are tried, with -1 below the start and indices past the end. Menu music is expected to
// log the same text as menu sounds, while battle music has its own.
INSTANTIATE_TEST_SUITE_P(
    Lists, SoundIndexTest,
    ::testing::Values(IndexCase{"menu_click", List::MenuSound, 0, ""},
                      IndexCase{"menu_sound_past_end", List::MenuSound, 99, "main sound clip is out soundMainClips length"},
                      IndexCase{"menu_music_negative", List::MenuMusic, -1, "main sound clip is out soundMainClips length"},
                      IndexCase{"battle_death_cry", List::BattleSound, 13, ""},
                      IndexCase{"battle_sound_past_end", List::BattleSound, 15, "game sound clip is out soundGameClips length"},
                      IndexCase{"battle_music_past_end", List::BattleMusic, 4, "game music clip is out musicGameClips length"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundPlayerTest, PlayingAMissingClipIsLogged) {
    sounds->PlaySound_InGame_Clip(nullptr);
    EXPECT_TRUE(logs.Contains("audioclip is null"));
    EXPECT_TRUE(engine::Audio::Played().empty());
}

TEST_F(SoundPlayerTest, FemaleFightersAskForTheirOwnVoice) {
    CharacterControl* girl = MakeEnemy(2.0f, 10.0f, kGirl);
    CharacterControl* thug = MakeEnemy(-2.0f, 10.0f, kThug);
    Settle();
    // The prefix goes in front of the cue name: "F" and "Jump" give "FJump", while an empty prefix
    // leaves "Jump".
    EXPECT_EQ(girl->_femalePrefix, "F");
    EXPECT_EQ(thug->_femalePrefix, "");
    for (CharacterControl* c : {girl, thug}) {
        c->Jumping();
        c->_attackDirection = 1;
        c->MakeReaction(Blow(AttackType::BoddyAttack), 1.0f, nullptr, true, true);
    }
    EXPECT_TRUE(trace.HasSound(girl->name(), "FJump"));
    // The blow may be answered by either cry, so both are accepted; the prefix is what counts.
    EXPECT_TRUE(trace.HasSound(girl->name(), "FHurt") || trace.HasSound(girl->name(), "FEnemyKO"));
    EXPECT_TRUE(trace.HasSound(thug->name(), "Jump"));
    EXPECT_FALSE(trace.HasSound(thug->name(), "FJump"));
    // The trace shows that the cue was asked for. This shows that its clip was really played.
    EXPECT_GT(PlayedCount(engine::AudioLibrary::Get("FJump")->name), 0);
}

}  // namespace
}  // namespace fighters_test
