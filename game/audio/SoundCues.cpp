/*
 * Appends one single-clip entry per library cue to a player's AudioList, where PlaySFX and
 * PlayMusic look cues up by name; a second call on the same player adds the cues again.
 */
#include "game/audio/SoundCues.h"

#include "engine/audio/AudioLibrary.h"
#include "game/audio/GiveMeTheMusic.h"
#include "game/audio/MakeNoise.h"

namespace game {

void AddEveryEffectCue(MakeNoise& noise) {
    for (const std::string& name : engine::AudioLibrary::EffectNames()) {
        AudioClips cue;
        cue.name = name;
        cue.clip = {engine::AudioLibrary::Get(name)};
        noise.AudioList.push_back(cue);
    }
}

void AddEveryMusicCue(GiveMeTheMusic& music) {
    for (const std::string& name : engine::AudioLibrary::MusicNames()) {
        AudioClips cue;
        cue.name = name;
        cue.loop = true;
        cue.clip = {engine::AudioLibrary::Music(name)};
        music.AudioList.push_back(cue);
    }
}

}  // namespace game
