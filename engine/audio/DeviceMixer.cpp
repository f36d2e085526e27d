#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

namespace engine {

struct DeviceMixer::Chunk {
    AudioClipPtr clip;          // held: a stereo clip's own samples are what the device reads
    std::vector<int16_t> pcm;   // a mono clip spread to stereo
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
    // The device keeps copies of what plays only: spreading a mono clip to stereo again on its
    // next play costs far less than keeping every effect twice.
    FreeIdleChunks();
    auto c = std::make_unique<Chunk>();
    c->clip = clip;
    const Pcm& data = clip->pcm();
    const int16_t* samples = data.samples.data();
    size_t count = data.samples.size();
    if (data.channels != 2) {
        c->pcm.resize(count * 2);
        for (size_t i = 0; i < count; ++i) c->pcm[2 * i] = c->pcm[2 * i + 1] = data.samples[i];
        samples = c->pcm.data();
        count = c->pcm.size();
    }
    // The data is immutable and the chunk holds the clip, so the device may read it in place.
    c->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<int16_t*>(samples)),
                                 static_cast<Uint32>(count * sizeof(int16_t)));
    _chunks.push_back(std::move(c));
    return *_chunks.back();
}

bool DeviceMixer::Uses(const AudioClip& clip) const {
    for (const auto& c : _chunks)
        if (c->clip.get() == &clip) return true;
    return false;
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

int DeviceMixer::FreeIdleChunks() {
    std::vector<Mix_Chunk*> playing;
    for (int v = 0; v < _voices; ++v)
        if (Mix_Playing(v)) playing.push_back(Mix_GetChunk(v));
    const size_t before = _chunks.size();
    std::erase_if(_chunks, [&](const std::unique_ptr<Chunk>& c) {
        if (std::find(playing.begin(), playing.end(), c->chunk) != playing.end()) return false;
        Mix_FreeChunk(c->chunk);
        return true;
    });
    return static_cast<int>(before - _chunks.size());
}

int DeviceMixer::TrimCaches() { return FreeIdleChunks(); }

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
