/*
 * Plays battle effects by cue name on a fixed pool of voices. Awake fills _sources and voices side
 * by side, so one index addresses both. PlaySFX finds the cue, gets a slot from ChooseVoice and
 * writes the cue's name on that slot's object; ChooseVoice reads those names to spot a cue that is
 * still sounding, and Update resets them once the voice falls silent.
 */
#include "game/audio/MakeNoise.h"

#include "engine/core/Random.h"
#include "game/audio/GiveMeTheMusic.h"
#include "game/core/DataFunctions.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(MakeNoise);

void MakeNoise::Reflect(engine::FieldList<MakeNoise>& f) {
    f.Add("_sourcePrefab", &MakeNoise::_sourcePrefab).Add("_sourceCount", &MakeNoise::_sourceCount);
    f.Add("AudioList", &MakeNoise::AudioList).Add("sfxVolume", &MakeNoise::sfxVolume);
}

void MakeNoise::Awake() {
    for (int i = 0; i < _sourceCount; ++i) {
        _sources.emplace_back(MakeVoiceObject(_sourcePrefab, gameObject()));
        voices.emplace_back();
    }
}

int MakeNoise::ChooseVoice(const std::string& name) {
    for (size_t i = 0; i < voices.size(); ++i) {
        bool playing = voices[i].isPlaying();
        bool sameCue = _sources[i] && _sources[i]->name == name;
        // Tested before the name, and the first match in index order wins. If voice 1 is idle and
        // voice 2 plays the wanted cue, slot 1 is taken and the two overlap; if voice 1 is busy
        // with another cue, slot 2 is restarted.
        if (!playing) return static_cast<int>(i);
        if (sameCue) {
            engine::Audio::Stop(voices[i].handle);
            return static_cast<int>(i);
        }
    }
    // With the whole pool busy on other cues, slot 0 is cut off.
    if (!voices.empty()) engine::Audio::Stop(voices[0].handle);
    return voices.empty() ? -1 : 0;
}

void MakeNoise::PlaySFX(const std::string& name) {
    for (const AudioClips& entry : AudioList) {
        if (entry.name != name || entry.clip.empty()) continue;
        int i = ChooseVoice(name);
        if (i < 0) return;
        if (_sources[static_cast<size_t>(i)]) _sources[static_cast<size_t>(i)]->name = name;
        sfxVolume = DataFunctions::GetFloatData(DataFunctions::KeySoundVolume());
        SoundVoice& v = voices[static_cast<size_t>(i)];
        v.volume = sfxVolume * entry.volume;
        v.loop = entry.loop;
        v.clip = entry.clip[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(entry.clip.size())))];
        v.handle = engine::Audio::Replay(v.handle, v.clip, v.volume, v.loop);
    }
}

void MakeNoise::Update() {
    for (size_t i = 0; i < voices.size(); ++i)
        if (!voices[i].isPlaying() && _sources[i]) _sources[i]->name = "Audio";
}

}  // namespace game
