#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

namespace engine {

struct DeviceMixer::Chunk {
    AudioClipPtr clip;  // held so the address stays unique while the chunk exists
    std::vector<int16_t> pcm;
    Mix_Chunk* chunk = nullptr;
};

DeviceMixer::DeviceMixer(int voices) : _voices(voices) {}

std::unique_ptr<DeviceMixer> DeviceMixer::Open(int voices, std::string* error) {
    auto fail = [error](const std::string& message) {
        if (error)
            *error = message;
        else
            Log::Error(message);
    };
    std::unique_ptr<DeviceMixer> m(new DeviceMixer(voices));
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        fail(std::string("audio: cannot start SDL audio (") + SDL_GetError() + "); playing without sound");
        return nullptr;
    }
    m->_sdlAudioStarted = true;
    // No format changes allowed: SDL converts to whatever the device wants, and our chunks
    // are always 44.1 kHz 16-bit stereo.
    if (Mix_OpenAudioDevice(AudioClip::kSampleRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        fail(std::string("audio: cannot open the sound device (") + Mix_GetError() + "); playing without sound");
        return nullptr;  // the destructor shuts SDL audio down again
    }
    Mix_AllocateChannels(voices);
    return m;
}

DeviceMixer::~DeviceMixer() {
    if (Mix_QuerySpec(nullptr, nullptr, nullptr)) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
    }
    for (auto& c : _chunks) Mix_FreeChunk(c->chunk);  // the PCM is ours, freed with the vector
    _chunks.clear();
    if (_sdlAudioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

DeviceMixer::Chunk& DeviceMixer::ChunkFor(const AudioClipPtr& clip) {
    for (auto& c : _chunks)
        if (c->clip == clip) return *c;
    auto c = std::make_unique<Chunk>();
    c->clip = clip;
    const int frames = clip->frames();
    c->pcm.resize(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        float l, r;
        clip->Frame(i, l, r);
        c->pcm[2 * i] = static_cast<int16_t>(std::lround(std::clamp(l, -1.0f, 1.0f) * 32767.0f));
        c->pcm[2 * i + 1] = static_cast<int16_t>(std::lround(std::clamp(r, -1.0f, 1.0f) * 32767.0f));
    }
    c->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c->pcm.data()),
                                 static_cast<Uint32>(c->pcm.size() * sizeof(int16_t)));
    _chunks.push_back(std::move(c));
    return *_chunks.back();
}

void DeviceMixer::Start(int voice, const AudioClipPtr& clip, float volume, bool loop) {
    if (!clip || clip->frames() == 0) {
        Stop(voice);
        return;
    }
    Chunk& c = ChunkFor(clip);
    if (!c.chunk) {
        Log::Error("audio: cannot make a mixer chunk for '" + clip->name + "' (" + Mix_GetError() + ")");
        return;
    }
    SetVolume(voice, volume);
    if (Mix_PlayChannel(voice, c.chunk, loop ? -1 : 0) < 0)
        Log::Error("audio: cannot play '" + clip->name + "' on channel " + std::to_string(voice) + " (" +
                   Mix_GetError() + ")");
}

void DeviceMixer::Stop(int voice) { Mix_HaltChannel(voice); }

int DeviceMixer::TrimCaches() {
    int dropped = 0;
    for (auto it = _chunks.begin(); it != _chunks.end();) {
        bool playing = false;
        for (int v = 0; v < _voices && !playing; ++v) playing = Mix_Playing(v) && Mix_GetChunk(v) == (*it)->chunk;
        if (playing) {
            ++it;
            continue;
        }
        Mix_FreeChunk((*it)->chunk);
        it = _chunks.erase(it);
        ++dropped;
    }
    return dropped;
}

void DeviceMixer::SetVolume(int voice, float volume) {
    Mix_Volume(voice, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

bool DeviceMixer::IsPlaying(int voice) const { return Mix_Playing(voice) != 0; }

void DeviceMixer::SetPaused(bool paused) {
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace engine
