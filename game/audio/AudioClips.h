#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Reflection.h"

namespace game {

/// A named sound cue of the battle players: one of its clips is picked at random on each play.
struct AudioClips {
    std::string name;
    float volume = 1.0f;
    bool loop = false;
    std::vector<engine::AudioClipPtr> clip;

    static void Reflect(engine::FieldList<AudioClips>& f) {
        f.Add("name", &AudioClips::name).Add("volume", &AudioClips::volume).Add("loop", &AudioClips::loop);
        f.Add("clip", &AudioClips::clip);
    }
};

}  // namespace game
