/*
 * Turns cue names into shared clips and controls when their sound data is made and let go. Cues
 * with the same synthesiser function point at one slot, whose clip object stays the same while its
 * data comes and goes. Requests from Prepare, MakeSoon and prefab loading pass through one queue
 * to a single worker thread, and ForgetIf drops data the mixers do not use. The registry lock may
 * be held while a slot's lock is taken, never the other way round; the queue lock is held with
 * neither.
 */
#include "engine/audio/AudioLibrary.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <chrono>

#include "engine/core/FrameProbe.h"

#include "engine/audio/Audio.h"

namespace engine {
namespace {

// One cache slot per synthesiser, so aliases share one clip (named after the first entry).
struct Slot {
    Pcm (*make)() = nullptr;
    std::string name;
    std::mutex mutex;
    AudioClipPtr clip;

    void Renew() { clip = std::make_shared<const AudioClip>(name, std::function<Pcm()>(make)); }
};

struct Entry {
    SoundEntry cue;
    Slot* slot = nullptr;
};

struct Cache {
    std::mutex registry;  // entries and slots (registration happens at start, lookups any time)
    std::vector<Entry> entries;
    // Held by pointer because entries keep Slot addresses, which must survive the vector growing.
    std::vector<std::unique_ptr<Slot>> slots;

    // The worker: one thread that makes what Prepare asks for, oldest request first. It starts
    // with the first request and waits for more until the process ends.
    std::mutex queueMutex;
    std::condition_variable wake, idle;
    std::deque<AudioClipPtr> queue;
    std::vector<const AudioClip*> wanted;  // asked for since the last scene switch
    // Set while a clip has left the queue but is not finished, so an empty queue alone does not
    // mean idle.
    bool busy = false;
    bool stopping = false;
    std::thread worker;

    // The queue is emptied so that only the clip being made delays the exit; join lets it finish
    // before the members go.
    ~Cache() {
        {
            std::lock_guard lock(queueMutex);
            stopping = true;
            queue.clear();
        }
        wake.notify_all();
        if (worker.joinable()) worker.join();
    }

    // Needs the registry lock held. Slots are matched by function pointer, so cues naming the same
    // function share a clip.
    Slot* SlotFor(const SoundEntry& e) {
        for (auto& s : slots)
            if (s->make == e.make) return s.get();
        slots.push_back(std::make_unique<Slot>());
        Slot* s = slots.back().get();
        s->make = e.make;
        s->name = e.name;
        s->Renew();
        return s;
    }

    void Work() {
        std::unique_lock lock(queueMutex);
        for (;;) {
            wake.wait(lock, [&] { return stopping || !queue.empty(); });
            if (stopping) return;
            AudioClipPtr clip = std::move(queue.front());
            queue.pop_front();
            busy = true;
            // Made with the queue unlocked, so new requests need not wait for a synthesis. The
            // measured time includes waiting when another thread is already making this clip.
            lock.unlock();
            const auto t0 = std::chrono::steady_clock::now();
            clip->pcm();
            FrameProbe::synthNs += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count();
            ++FrameProbe::synthCount;
            // Drops the worker's reference before busy clears and outside the lock.
            clip.reset();
            lock.lock();
            busy = false;
            if (queue.empty()) idle.notify_all();
        }
    }
};

Cache& TheCache() {
    static Cache c;
    return c;
}

AudioClipPtr ClipOf(Slot& slot) {
    std::lock_guard lock(slot.mutex);
    return slot.clip;
}

// Null for an unknown name. Register keeps name and kind unique together, so at most one entry
// matches.
AudioClipPtr Find(std::string_view name, SoundKind kind) {
    Cache& c = TheCache();
    Slot* slot = nullptr;
    {
        std::lock_guard lock(c.registry);
        for (const Entry& e : c.entries)
            if (e.cue.kind == kind && name == e.cue.name) slot = e.slot;
    }
    return slot ? ClipOf(*slot) : nullptr;
}

// Lists a slot once however many cues share it, so callers do not count its bytes twice. The
// pointers outlast the lock because slots are not removed while the cache lives.
std::vector<Slot*> SlotsInUse(Cache& c) {
    std::lock_guard lock(c.registry);
    std::vector<Slot*> out;
    for (const Entry& e : c.entries)
        if (std::find(out.begin(), out.end(), e.slot) == out.end()) out.push_back(e.slot);
    return out;
}

}  // namespace

void AudioLibrary::Register(const SoundEntry& cue) {
    if (!cue.make || cue.name.empty()) return;
    Cache& c = TheCache();
    std::lock_guard lock(c.registry);
    for (Entry& e : c.entries)
        if (e.cue.kind == cue.kind && e.cue.name == cue.name) {
            // Only a changed synthesiser moves the cue to another slot; the old slot stays, since
            // other cues may share it. Overwriting in place keeps the registration order.
            if (e.cue.make != cue.make) e.slot = c.SlotFor(cue);
            e.cue = cue;
            return;
        }
    c.entries.push_back({cue, c.SlotFor(cue)});
}

void AudioLibrary::Register(const std::vector<SoundEntry>& entries) {
    for (const SoundEntry& e : entries) Register(e);
}

AudioClipPtr AudioLibrary::Get(std::string_view name) { return Find(name, SoundKind::Effect); }
AudioClipPtr AudioLibrary::Music(std::string_view name) { return Find(name, SoundKind::Music); }

std::vector<SoundEntry> AudioLibrary::Table() {
    Cache& c = TheCache();
    std::lock_guard lock(c.registry);
    std::vector<SoundEntry> out;
    for (const Entry& e : c.entries) out.push_back(e.cue);
    return out;
}

std::vector<std::string> AudioLibrary::EffectNames() {
    std::vector<std::string> out;
    for (const SoundEntry& e : Table())
        if (e.kind == SoundKind::Effect) out.push_back(e.name);
    return out;
}

std::vector<std::string> AudioLibrary::MusicNames() {
    std::vector<std::string> out;
    for (const SoundEntry& e : Table())
        if (e.kind == SoundKind::Music) out.push_back(e.name);
    return out;
}

namespace {
void Queue(const AudioClipPtr& clip, bool keep) {
    if (!clip) return;
    Cache& c = TheCache();
    {
        std::lock_guard lock(c.queueMutex);
        // Noted before the early return below, so that a clip already made is still spared by
        // ForgetUnwanted.
        if (keep && std::find(c.wanted.begin(), c.wanted.end(), clip.get()) == c.wanted.end()) c.wanted.push_back(clip.get());
        if (c.stopping || clip->IsMade() ||
            std::find(c.queue.begin(), c.queue.end(), clip) != c.queue.end())
            return;
        c.queue.push_back(clip);
        if (!c.worker.joinable()) c.worker = std::thread([&c] { c.Work(); });
    }
    c.wake.notify_one();
}
}  // namespace

void AudioLibrary::Prepare(const AudioClipPtr& clip) { Queue(clip, true); }
void AudioLibrary::MakeSoon(const AudioClipPtr& clip) { Queue(clip, false); }

bool AudioLibrary::IsAskedFor(const AudioClip& clip) {
    Cache& c = TheCache();
    std::lock_guard lock(c.queueMutex);
    return std::find(c.wanted.begin(), c.wanted.end(), &clip) != c.wanted.end();
}

void AudioLibrary::SynthesizeAll() {
    // Biggest first (the music), so the threads finish together.
    std::vector<AudioClipPtr> order;
    {
        Cache& c = TheCache();
        std::lock_guard lock(c.registry);
        for (SoundKind kind : {SoundKind::Music, SoundKind::Effect})
            for (const Entry& e : c.entries) {
                if (e.cue.kind != kind) continue;
                AudioClipPtr clip = ClipOf(*e.slot);
                if (std::find(order.begin(), order.end(), clip) == order.end()) order.push_back(clip);
            }
    }
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < order.size();) order[i]->pcm();
    };
    // hardware_concurrency may be 0, which becomes 1: the caller then does all the work. With 8
    // the count is 4, three pool threads plus the caller.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
}

void AudioLibrary::WaitForSynthesis() {
    Cache& c = TheCache();
    std::unique_lock lock(c.queueMutex);
    c.idle.wait(lock, [&] { return c.stopping || (c.queue.empty() && !c.busy); });
}

namespace {
// Forgets made sounds that no mixer reads and `keep` does not name.
template <class Keep>
int ForgetIf(Keep&& keep) {
    Audio::TrimCaches();  // the device's copies of sounds not playing go first
    int dropped = 0;
    for (Slot* s : SlotsInUse(TheCache())) {
        AudioClipPtr clip = ClipOf(*s);
        if (!clip->IsMade() || keep(*clip) || Audio::IsUsing(*clip)) continue;
        // Forget returns 0 when there was nothing to free, and such a clip is not counted. The
        // clip object stays valid, and its next pcm() makes the data again.
        if (clip->Forget() > 0) ++dropped;
    }
    return dropped;
}
}  // namespace

void AudioLibrary::Clear() {
    // Lets the queue run dry first; a request still waiting would otherwise bring its sound back
    // after the clearing.
    WaitForSynthesis();
    {
        Cache& c = TheCache();
        std::lock_guard lock(c.queueMutex);
        c.wanted.clear();
    }
    ForgetIf([](const AudioClip&) { return false; });
}

int AudioLibrary::Trim() {
    return ForgetIf([](const AudioClip&) { return false; });
}

int AudioLibrary::ForgetUnwanted() {
    Cache& c = TheCache();
    std::vector<const AudioClip*> wanted;
    {
        std::lock_guard lock(c.queueMutex);
        // Swapping takes the list and leaves an empty one in a single step under the lock: a
        // Prepare from here on counts for the next switch.
        wanted.swap(c.wanted);
    }
    return ForgetIf([&](const AudioClip& clip) { return std::find(wanted.begin(), wanted.end(), &clip) != wanted.end(); });
}

size_t AudioLibrary::MadeBytes() {
    size_t bytes = 0;
    for (Slot* s : SlotsInUse(TheCache())) {
        AudioClipPtr clip = ClipOf(*s);
        // pcm() would make an unmade clip, so IsMade is asked first.
        if (clip->IsMade()) bytes += clip->pcm().Bytes();
    }
    return bytes;
}

void Serializer<AudioClipPtr>::Read(const Json& j, AudioClipPtr& clip, LoadContext& ctx) {
    clip = nullptr;
    if (j.is_null()) return;
    if (!j.is_string()) ctx.Fail("expected a sound name, got " + JsonTypeName(j));
    const auto& name = j.get_ref<const std::string&>();
    if (name.empty()) return;
    clip = AudioLibrary::Get(name);
    if (!clip) clip = AudioLibrary::Music(name);
    if (!clip) ctx.Fail("unknown sound '" + name + "' (no cue of that name is registered)");
    // A prefab names the sounds its scene is about to play: have them ready for their first play.
    AudioLibrary::Prepare(clip);
}

// Writes the clip's own name, which is that of the first cue of its slot: if A and then B register
// one synthesiser, a field read as B is written as A.
Json Serializer<AudioClipPtr>::Write(const AudioClipPtr& clip) { return clip ? Json(clip->name) : Json(); }

}  // namespace engine
