#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/scene/Reflection.h"

namespace engine {

/// A stereo music loop kept as its notes and where they fall, mixed a block at a time as it
/// plays. A loop repeats a handful of notes (one kick drum, a few bass notes) hundreds of times,
/// so they take a fraction of the whole loop's samples: the opening track holds 0.45 MB of notes
/// against 1.5 MB of 16-bit loop, and making it needs no loop-long mix at all. Immutable once
/// made; any thread may mix it.
struct Score {
    /// One distinct note: mono 16-bit samples, scaled to use the full range.
    struct Note {
        std::vector<int16_t> samples;
        int length() const { return static_cast<int>(samples.size()); }
    };
    /// A note played at a frame of the loop.
    struct Hit {
        int at = 0;                 ///< first frame, 0 .. frames - 1; a note running past the end
                                    ///< goes on from the start
        int note = 0;               ///< index into `notes`
        float left = 0, right = 0;  ///< gains onto a 16-bit sample of the note, everything folded in
    };
    int frames = 0;  ///< the loop's length
    std::vector<Note> notes;
    std::vector<Hit> hits;
    float offset[2] = {0.0f, 0.0f};  ///< added to every frame, left and right

    /// Frames [from, from + count) of the loop as interleaved left/right floats (-1..1), written
    /// over `lr`. Needs 0 <= from and from + count <= frames.
    void Mix(int from, int count, float* lr) const;
    /// Bytes held.
    size_t Bytes() const {
        size_t bytes = notes.capacity() * sizeof(Note) + hits.capacity() * sizeof(Hit);
        for (const Note& n : notes) bytes += n.samples.capacity() * sizeof(int16_t);
        return bytes;
    }
};

/// Sound data: 16-bit PCM at `sampleRate`, mono or interleaved stereo, or a music loop's Score.
/// Sixteen bits is what the sound device plays, and half the memory of floats: a 13 s music loop
/// would be 2.3 MB.
struct Pcm {
    int sampleRate = 44100;
    int channels = 1;               ///< 1 = mono (played centred), 2 = interleaved left/right
    std::vector<int16_t> samples;   ///< frames × channels values; empty when `score` is set
    /// Music: frames per beat (0 for effects). A loop is a whole number of beats long.
    int framesPerBeat = 0;
    /// Music: the loop as its notes (stereo); mixed as it plays instead of held as samples.
    std::shared_ptr<const Score> score;

    /// Length in frames.
    int Frames() const {
        if (score) return score->frames;
        return channels > 0 ? static_cast<int>(samples.size()) / channels : 0;
    }
    /// Bytes of sound data held.
    size_t Bytes() const { return samples.capacity() * sizeof(int16_t) + (score ? score->Bytes() : 0); }

    /// −1..1 to a sample (clamped, rounded) and back.
    static int16_t FromFloat(float x) {
        const float c = x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x);
        return static_cast<int16_t>(c * 32767.0f + (c < 0.0f ? -0.5f : 0.5f));
    }
    static float ToFloat(int16_t s) { return static_cast<float>(s) * (1.0f / 32767.0f); }
    /// Sample i as −1..1.
    float At(size_t i) const { return ToFloat(samples[i]); }
};

/// A sound, shared by every voice that plays it and immutable once made. A registered cue's
/// clip is made lazily, on its first use or ahead on the library's worker
/// (AudioLibrary::Prepare), so that holding a clip costs nothing until it is needed. Thread-safe.
class AudioClip {
public:
    static constexpr int kSampleRate = 44100;

    AudioClip(std::string name, Pcm pcm) : name(std::move(name)), _pcm(std::move(pcm)) { pcm_made(); }
    /// A clip whose data `make` produces on first use.
    AudioClip(std::string name, std::function<Pcm()> make) : name(std::move(name)), _make(std::move(make)) {}
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string name;

    /// The data, made now if it has not been yet.
    const Pcm& pcm() const {
        if (!_made.load(std::memory_order_acquire)) Make();
        return _pcm;
    }
    /// True once the data exists (for tests and start-up measurements).
    bool IsMade() const { return _made.load(std::memory_order_acquire); }
    /// True when the data can be made again after Forget.
    bool CanRemake() const { return static_cast<bool>(_make); }
    /// Lets the data go; the next look at it makes it again. Only for a clip that can remake it,
    /// and never while something plays it (the library asks the mixers). Returns the bytes freed.
    size_t Forget() const {
        if (!_made.load(std::memory_order_acquire)) return 0;  // never waits for a making
        std::lock_guard lock(_mutex);
        if (!_make || !_made.load(std::memory_order_relaxed)) return 0;
        const size_t bytes = _pcm.Bytes();
        std::vector<int16_t>().swap(_pcm.samples);
        _pcm.score.reset();
        _made.store(false, std::memory_order_release);
        return bytes;
    }

    int channels() const { return pcm().channels; }
    int sampleRate() const { return pcm().sampleRate; }
    int framesPerBeat() const { return pcm().framesPerBeat; }
    /// The samples (empty for music kept as a Score: Read mixes it).
    const std::vector<int16_t>& samples() const { return pcm().samples; }
    /// Length in frames; known without the data once it has been made (a mixer that renders
    /// nothing needs no more).
    int frames() const {
        const int known = _frames.load(std::memory_order_acquire);
        return known >= 0 ? known : (pcm(), _frames.load(std::memory_order_acquire));
    }
    /// The length when it is known without making the data (-1 before the first making).
    int KnownFrames() const { return _frames.load(std::memory_order_acquire); }
    /// Length in seconds.
    double length() const {
        const int rate = _rate.load(std::memory_order_acquire) > 0 ? _rate.load(std::memory_order_acquire) : sampleRate();
        const int n = frames();
        return rate > 0 ? static_cast<double>(n) / rate : 0.0;
    }
    /// Frames [from, from + count) as interleaved left/right floats written over `lr` (a mono
    /// clip gives the same value twice); 0 <= from, from + count <= frames(). The hot path of the
    /// mixers: call pcm() once before a run of these.
    void Read(int from, int count, float* lr) const {
        if (_pcm.score) {
            _pcm.score->Mix(from, count, lr);
        } else if (_pcm.channels == 2) {
            const int16_t* s = _pcm.samples.data() + 2 * static_cast<size_t>(from);
            for (int i = 0; i < 2 * count; ++i) lr[i] = Pcm::ToFloat(s[i]);
        } else {
            const int16_t* s = _pcm.samples.data() + from;
            for (int i = 0; i < count; ++i) lr[2 * i] = lr[2 * i + 1] = Pcm::ToFloat(s[i]);
        }
    }
    /// The whole clip as interleaved left/right floats (tools and tests).
    std::vector<float> ReadAll() const {
        pcm();
        std::vector<float> lr(2 * static_cast<size_t>(frames()));
        Read(0, frames(), lr.data());
        return lr;
    }

private:
    void Make() const {
        std::lock_guard lock(_mutex);
        if (_made.load(std::memory_order_relaxed)) return;
        if (_make) _pcm = _make();
        pcm_made();
    }
    void pcm_made() const {
        _frames.store(_pcm.Frames(), std::memory_order_release);
        _rate.store(_pcm.sampleRate, std::memory_order_release);
        _made.store(true, std::memory_order_release);
    }

    mutable Pcm _pcm;
    const std::function<Pcm()> _make;
    mutable std::mutex _mutex;
    mutable std::atomic<bool> _made = false;
    mutable std::atomic<int> _frames = -1;  // known once made, kept by Forget
    mutable std::atomic<int> _rate = 0;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

/// A sound field in a prefab is written as the name of a registered cue ("HeavyHit",
/// "WeaponHitMetal"); an unknown name is a load error. Reading one asks for the cue's sound to be
/// made ahead on the library's worker, so that its first play does not wait. Defined in
/// AudioLibrary.cpp.
template <>
struct Serializer<AudioClipPtr> {
    static void Read(const Json& j, AudioClipPtr& clip, LoadContext& ctx);
    static Json Write(const AudioClipPtr& clip);
};

}  // namespace engine
