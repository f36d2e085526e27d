#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Reflection.h"
#include "game/audio/AudioClips.h"
#include "game/audio/SoundMusicManager.h"

namespace game {

/// The battle's music player: tracks by cue name ("Game", "Boss", "SPBoss", "PowerUp").
class GiveMeTheMusic : public engine::Component {
    RUMBLE_COMPONENT(GiveMeTheMusic)
public:
    engine::Asset<engine::Prefab> _sourcePrefab;
    engine::Ref<engine::GameObject> _source;  ///< the voice's object, under the main camera
    std::vector<AudioClips> AudioList;
    float musicVolume = 0.75f;
    engine::AudioClipPtr _currentClip;

    static void Reflect(engine::FieldList<GiveMeTheMusic>& f);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void PlayMusic(const std::string& name);
    void AudioVolumeStatus();

    /// The voice that plays the music.
    SoundVoice voice;
};

/// Makes a voice object from a template (or a bare one) under the main camera, at local zero.
engine::GameObject* MakeVoiceObject(const engine::Asset<engine::Prefab>& prefab, engine::GameObject& owner);

}  // namespace game
