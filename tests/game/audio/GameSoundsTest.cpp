// Every sound the game asks for is registered, and bad requests give nothing rather than something wrong.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioAnalysis.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/core/Log.h"
#include "engine/scene/Reflection.h"
#include "game/audio/GameSounds.h"

using namespace engine;
namespace sounds = game::sounds;

namespace {

// The fighter's cue names; those a female fighter asks for with an "F" in front are marked.
struct FighterCue {
    // The male form as it stands; the test that loops over the table puts "F" in front to ask for
    // the female one.
    const char* name;
    bool prefixed;
};
const FighterCue kFighterCues[] = {
    {"Jump", true},       {"Land", true},      {"Hurt", true},      {"PlayerKO", true},  {"EnemyKO", true},
    {"EnemyDeath", true}, {"PowerUp", true},   {"BossDeath", false}, {"NormalHit", false}, {"HeavyHit", false},
    {"DefendHit", false}, {"Drop", false},     {"Pick", false},     {"Whoosh", false},   {"GunShot", false},
};

// Props' break sounds and weapons' hit and drop sounds, as the content refers to them.
const char* const kObjectSounds[] = {"WoodBreak",      "CrateBreak",     "MetalBreak",      "BarrelBreak",
                                     "CardboardBreak", "BoxBreak",       "GlassBreak",      "WeaponHitWood",
                                     "WeaponHitMetal", "WeaponHitBlade", "WeaponHitPan",    "WeaponDropWood",
                                     "WeaponDropMetal", "WeaponDropBlade", "Diamond"};

// Checks one clip for presence, length, level and sample rate. The ASSERT on a null clip leaves
// only this helper, so a caller's loop goes on to its next sound, and `what` tells which request
// failed.
void ExpectPlayable(const AudioClipPtr& clip, const std::string& what) {
    ASSERT_NE(clip, nullptr) << what << " does not resolve to a sound";
    const auto x = audiotest::Mono(*clip);
    EXPECT_GT(clip->length(), 0.02) << what;
    // The peak has to lie above 0.2 and at or below 0.95: a clip peaking at 0.5 passes both
    // checks, one at 0.97 fails the second.
    EXPECT_GT(audiotest::Peak(x), 0.2f) << what << " is nearly silent";
    EXPECT_LE(audiotest::Peak(x), 0.95f) << what << " leaves no headroom";
    EXPECT_EQ(clip->sampleRate(), AudioClip::kSampleRate) << what;
}

}  // namespace

// Both forms are asked for on every cue, the impact sounds included, so even "FHeavyHit" must give
// a clip. A cue without a female voice meets this by handing back the plain clip, as the alias
// test below shows for that name.
TEST(GameSounds, EveryFighterCueResolvesInMaleAndFemaleForm) {
    for (const auto& cue : kFighterCues) {
        ExpectPlayable(AudioLibrary::Get(cue.name), cue.name);
        ExpectPlayable(AudioLibrary::Get(std::string("F") + cue.name), std::string("F") + cue.name);
    }
}

TEST(GameSounds, EveryPropAndWeaponSoundResolves) {
    for (const char* name : kObjectSounds) ExpectPlayable(AudioLibrary::Get(name), name);
}

TEST(GameSounds, EveryListIndexTheGameUsesResolves) {
    // The count is pinned before the loop so that slots 0 to 14 are known to be the whole list.
    // Adding a battle sound stops the test here until both the count and the loop bound are
    // raised.
    ASSERT_EQ(sounds::BattleSoundCount(), 15);
    for (int i = 0; i <= 14; ++i) ExpectPlayable(sounds::BattleSound(i), "battle sound " + std::to_string(i));
    ASSERT_EQ(sounds::MenuSoundCount(), 5);
    for (int i = 0; i <= 4; ++i) ExpectPlayable(sounds::MenuSound(i), "menu sound " + std::to_string(i));
    ExpectPlayable(sounds::MenuMusic(0), "menu music 0");
    for (int i = 0; i < sounds::BattleMusicCount(); ++i)
        ExpectPlayable(sounds::BattleMusic(i), "battle music " + std::to_string(i));
}

// Effects and music are looked up by separate calls, so one name may stand for a sound of each
// kind.
TEST(GameSounds, EveryMusicCueResolvesToALoopDistinctFromTheEffectOfTheSameName) {
    for (const char* name : {"Game", "Boss", "SPBoss", "PowerUp", "Menu"}) {
        AudioClipPtr music = AudioLibrary::Music(name);
        ExpectPlayable(music, std::string("music ") + name);
        EXPECT_GT(music->framesPerBeat(), 0) << name;
        // Loops of 6 to 16 seconds pass, both ends included.
        EXPECT_GE(music->length(), 6.0) << name;
        EXPECT_LE(music->length(), 16.0) << name;
    }
    // "PowerUp" is both the fighter's shout and the power-up track.
    EXPECT_NE(AudioLibrary::Get("PowerUp"), AudioLibrary::Music("PowerUp"));
    // The tracks above last at least 6 seconds, so a lookup that returned the track in place of
    // the shout would fail this limit.
    EXPECT_LT(AudioLibrary::Get("PowerUp")->length(), 2.0);
}

// These compare pointers, so the slot and the name must give the very same clip object, not just
// equal samples.
TEST(GameSounds, TheDeathCriesAreTheSlotsTheHeroUses) {
    // The player's death cry: slot 12 for a heroine, 13 for a hero.
    EXPECT_EQ(sounds::BattleSound(12), AudioLibrary::Get("FDeathCry"));
    EXPECT_EQ(sounds::BattleSound(13), AudioLibrary::Get("DeathCry"));
    EXPECT_EQ(sounds::MenuSound(0), sounds::BattleSound(0));  // one click everywhere
}

// The slots tried are -1 and the first index past each list: with 15 battle sounds the last valid
// slot is 14, with 5 menu sounds it is 4. A miss is a null clip, not an exception or a
// neighbouring sound.
TEST(GameSounds, OutOfRangeSlotsAndUnknownNamesGiveNothing) {
    EXPECT_EQ(sounds::BattleSound(-1), nullptr);
    EXPECT_EQ(sounds::BattleSound(15), nullptr);
    EXPECT_EQ(sounds::MenuSound(5), nullptr);
    EXPECT_EQ(sounds::MenuMusic(1), nullptr);
    EXPECT_EQ(sounds::BattleMusic(4), nullptr);
    EXPECT_EQ(AudioLibrary::Get("NoSuchCue"), nullptr);
    EXPECT_EQ(AudioLibrary::Get(""), nullptr);
    EXPECT_EQ(AudioLibrary::Get("heavyhit"), nullptr);  // names are exact
    EXPECT_EQ(AudioLibrary::Get("Game"), nullptr);      // music is not an effect
    // The same rule the other way round: an effect's name gives nothing when asked for as music.
    EXPECT_EQ(AudioLibrary::Music("HeavyHit"), nullptr);
}

// Pointer equality again: asking twice must not build a second clip, and two names that are
// aliases must end at one object.
TEST(GameSounds, RequestsShareOneClipAndAliasesShareTheirSynthesiser) {
    EXPECT_EQ(AudioLibrary::Get("HeavyHit"), AudioLibrary::Get("HeavyHit"));
    EXPECT_EQ(AudioLibrary::Get("CrateBreak"), AudioLibrary::Get("WoodBreak"));
    EXPECT_EQ(AudioLibrary::Get("FHeavyHit"), AudioLibrary::Get("HeavyHit"));
}

TEST(GameSounds, SynthesisIsDeterministic) {
    // A copy by value, so the first result is still there to compare with after the library is
    // cleared.
    const std::vector<int16_t> before = AudioLibrary::Get("FHurt")->samples();
    // Once the library is cleared, a clip fetched from it starts out unmade, so the second
    // samples() call has to synthesise afresh instead of returning the earlier result.
    AudioLibrary::Clear();
    EXPECT_EQ(AudioLibrary::Get("FHurt")->samples(), before);
}

TEST(GameSounds, TableNamesAreUniqueWithinTheirKind) {
    // One set for each kind, because a name may appear once as an effect and once as music, as
    // "PowerUp" does.
    std::set<std::string> effects, music;
    for (const auto& e : AudioLibrary::Table()) {
        auto& names = e.kind == SoundKind::Effect ? effects : music;
        // insert().second is false when the name was already in the set, which is how a duplicate
        // shows.
        EXPECT_TRUE(names.insert(e.name).second) << "duplicate " << e.name;
        EXPECT_NE(e.make, nullptr) << e.name;
    }
    // The slot lists refer to sounds by name, and each name must be found among the effects; a
    // music name in a list would fail here.
    for (int i = 0; i < sounds::BattleSoundCount(); ++i)
        EXPECT_TRUE(effects.count(sounds::BattleSoundName(i))) << i;
    for (int i = 0; i < sounds::MenuSoundCount(); ++i) EXPECT_TRUE(effects.count(sounds::MenuSoundName(i)));
}

TEST(GameSounds, PrefabSoundFieldsReadNamesAndRefuseUnknownOnes) {
    // The path given to the context is what the error text has to quote further down, so that a
    // bad name can be traced to its prefab.
    LoadContext ctx("resources/GameWeapons/6Pan.json");
    AudioClipPtr clip;
    Serializer<AudioClipPtr>::Read(Json("WeaponHitPan"), clip, ctx);
    EXPECT_EQ(clip, AudioLibrary::Get("WeaponHitPan"));
    // Writing gives back the name and not the samples, so a prefab survives a read and a write
    // unchanged.
    EXPECT_EQ(Serializer<AudioClipPtr>::Write(clip), Json("WeaponHitPan"));
    // The clip still holds the pan sound at this point, so a null value has to overwrite it and
    // not merely leave the field alone.
    Serializer<AudioClipPtr>::Read(Json(), clip, ctx);
    EXPECT_EQ(clip, nullptr);
    Serializer<AudioClipPtr>::Read(Json(""), clip, ctx);
    EXPECT_EQ(clip, nullptr);
    // A try block instead of EXPECT_THROW, because the message itself is checked: it must name
    // both the sound and the file. FAIL covers the case where nothing is thrown.
    try {
        Serializer<AudioClipPtr>::Read(Json("PanBong"), clip, ctx);
        FAIL() << "an unknown sound name must be refused";
    } catch (const ResourceError& e) {
        EXPECT_NE(std::string(e.what()).find("PanBong"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("6Pan.json"), std::string::npos);
    }
    EXPECT_THROW(Serializer<AudioClipPtr>::Read(Json(3), clip, ctx), ResourceError);
}

TEST(GameSounds, HoldingAClipCostsNothingUntilItIsHeardOrPrepared) {
    // Earlier tests may already have made these clips, so the library is emptied before the unmade
    // state is checked.
    AudioLibrary::Clear();
    AudioClipPtr boss = AudioLibrary::Music("Boss");
    AudioClipPtr hit = AudioLibrary::Get("HeavyHit");
    EXPECT_FALSE(boss->IsMade());
    EXPECT_FALSE(hit->IsMade());
    // First use makes it (its length alone may be known from an earlier test's making).
    EXPECT_FALSE(hit->samples().empty());
    EXPECT_TRUE(hit->IsMade());
    // The boss track's samples are never read here, so only this call can have made it by the next
    // check.
    AudioLibrary::SynthesizeAll();
    EXPECT_TRUE(boss->IsMade());
    for (const auto& e : AudioLibrary::Table())
        EXPECT_TRUE((e.kind == SoundKind::Music ? AudioLibrary::Music(e.name) : AudioLibrary::Get(e.name))->IsMade())
            << e.name;
}

// A scene asks ahead for what it plays: a level the fight's effects, not the duel's banners
// nor the results' sounds; the duel its banners as well.
TEST(GameSounds, EachSceneAsksAheadForTheSoundsItPlays) {
    // The fighters' cries stand in the level's notAsked list because PrepareFighterVoices asks for
    // them, not the scene.
    const struct {
        const char* scene;
        std::vector<std::string> asked, notAsked;
    } cases[] = {
        {"Level", {"HeavyHit", "Whoosh", "WeaponHitPan", "BananaEat"},
         {"Round1", "Fight", "RoundWon", "Victory", "PlayButton", "Jump", "FHurt", "DeathCry", "BossDeath"}},
        {"Arena", {"HeavyHit", "Round1", "Round3", "Fight", "RoundLost"}, {"Victory", "Reward", "Upgrade"}},
        {"Menu", {"PlayButton", "Upgrade"}, {"HeavyHit", "Round1"}},
    };
    for (const auto& c : cases) {
        // Outstanding synthesis is waited for before the clips are dropped, so that nothing
        // requested by the previous case can count towards this one.
        AudioLibrary::WaitForSynthesis();
        AudioLibrary::Clear();
        game::PrepareSoundsFor(c.scene);
        for (const std::string& name : c.asked)
            EXPECT_TRUE(AudioLibrary::IsAskedFor(*AudioLibrary::Get(name))) << c.scene << ": " << name;
        // Fetching a clip with Get must not itself count as asking for it, or this loop would fail
        // on each name it looks up.
        for (const std::string& name : c.notAsked)
            EXPECT_FALSE(AudioLibrary::IsAskedFor(*AudioLibrary::Get(name))) << c.scene << ": " << name;
        EXPECT_TRUE(AudioLibrary::IsAskedFor(*(std::string(c.scene) == "Menu" ? game::sounds::MenuMusic(0)
                                                                              : game::sounds::BattleMusic(0))))
            << c.scene << ": its opening track";
    }
    AudioLibrary::WaitForSynthesis();
    AudioLibrary::Clear();
}

// The voices are each fighter's to ask for: a battle of men makes no women's cries.
TEST(GameSounds, AFighterAsksAheadForItsOwnVoicesOnly) {
    // The hero flag swaps the enemy's death for the hero's cry, and the boss flag swaps it for the
    // boss's: a female boss asks for "FBossDeath" and not "FEnemyDeath".
    const struct {
        bool female, hero, boss;
        std::vector<std::string> asked, notAsked;
    } cases[] = {
        {false, false, false, {"Jump", "Hurt", "EnemyKO", "EnemyDeath"}, {"FJump", "BossDeath", "DeathCry"}},
        {true, false, true, {"FJump", "FLand", "FBossDeath"}, {"FEnemyDeath", "BossDeath", "Jump"}},
        {false, true, false, {"DeathCry", "PowerUp", "PlayerKO"}, {"EnemyDeath", "FDeathCry", "FPowerUp"}},
        {true, true, false, {"FDeathCry", "FPowerUp", "FHurt"}, {"DeathCry", "FEnemyDeath", "Hurt"}},
    };
    for (const auto& c : cases) {
        AudioLibrary::WaitForSynthesis();
        AudioLibrary::Clear();
        game::PrepareFighterVoices(c.female, c.hero, c.boss);
        const std::string who = std::string(c.female ? "female " : "male ") + (c.hero ? "hero" : c.boss ? "boss" : "enemy");
        for (const std::string& name : c.asked)
            EXPECT_TRUE(AudioLibrary::IsAskedFor(*AudioLibrary::Get(name))) << who << ": " << name;
        for (const std::string& name : c.notAsked)
            EXPECT_FALSE(AudioLibrary::IsAskedFor(*AudioLibrary::Get(name))) << who << ": " << name;
    }
    // All eight flag combinations are run, including hero and boss together, which the table above
    // leaves out.
    for (const bool female : {false, true})
        for (const bool hero : {false, true})
            for (const bool boss : {false, true})
                for (const std::string& name : game::FighterVoices(female, hero, boss))
                    EXPECT_TRUE(AudioLibrary::Get(name)) << name << " is no effect of the set";
    AudioLibrary::WaitForSynthesis();
    AudioLibrary::Clear();
}

TEST(GameSounds, RegisteringTheSetAgainChangesNothing) {
    const size_t cues = AudioLibrary::Table().size();
    // Held across the second registration, so that a table rebuilt with new clips would show up as
    // a different pointer.
    const AudioClipPtr hit = AudioLibrary::Get("HeavyHit");
    game::RegisterSoundSet();
    AudioLibrary::Register(game::SoundTable());
    EXPECT_EQ(AudioLibrary::Table().size(), cues);
    EXPECT_EQ(AudioLibrary::Get("HeavyHit"), hit);
    EXPECT_EQ(cues, game::SoundTable().size());
}

TEST(GameSounds, MusicIsKeptAsItsNotesInLessThanItsWholeLoop) {
    // A track is held while it plays and the opening one beside it; as notes each takes well
    // under the 16-bit stereo samples of its loop, and the opening track a third of them.
    for (const auto& name : AudioLibrary::MusicNames()) {
        const AudioClipPtr music = AudioLibrary::Music(name);
        // Two channels of two bytes each: a loop of 1000 frames would take 4000 bytes as plain
        // samples, and the opening track would then have to fit in fewer than 1333.
        const size_t loopBytes = static_cast<size_t>(music->frames()) * 2 * sizeof(int16_t);
        const size_t held = music->pcm().Bytes();
        // Music yields no sample array even once made, unlike effects, so code that needs a
        // track's audio cannot rely on samples().
        EXPECT_TRUE(music->samples().empty()) << name;
        EXPECT_LT(held, loopBytes) << name;
        if (name == "Game") {
            EXPECT_LT(held, loopBytes / 3);
        }
    }
}
