#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Reflection.h"
#include "game/audio/AudioClips.h"
#include "game/audio/SoundMusicManager.h"

namespace game {

/// The battle's sound-effect player: a pool of voices, effects by cue name.
class MakeNoise : public engine::Component {
    RUMBLE_COMPONENT(MakeNoise)
public:
    engine::Asset<engine::Prefab> _sourcePrefab;
    std::vector<engine::Ref<engine::GameObject>> _sources;  ///< voice objects, named after the cue they play
    int _sourceCount = 10;
    std::vector<AudioClips> AudioList;
    float sfxVolume = 1.0f;

    static void Reflect(engine::FieldList<MakeNoise>& f);
    void Awake() override;
    void Update() override;

    void PlaySFX(const std::string& name);

    /// The voices, one per entry of _sources.
    std::vector<SoundVoice> voices;

private:
    int ChooseVoice(const std::string& name);
};

}  // namespace game
