#include "engine/scene/FrameLoop.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/ScratchList.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

struct DelayedDestroy {
    std::shared_ptr<ObjectControl> target;
    double due;
};

// The entry points the frame loop calls on components, each with its own list of the
// components whose type overrides it.
enum class Entry { FixedUpdate, Update, LateUpdate, Count };

struct LoopState {
    std::vector<Subsystem*> systems;
    std::vector<DelayedDestroy> delayed;
    std::vector<DelayedDestroy> due;   // scratch of RunDelayedDestroys
    double fixedAccumulator = 0.0;
    std::vector<Component*> all;       // every live component, rebuilt when the scenes change
    std::vector<Component*> entry[static_cast<int>(Entry::Count)];  // the part of `all` each entry point needs
    uint64_t allVersion = ~0ull;
    uint64_t startCheckedStructure = ~0ull, startCheckedActivation = ~0ull;
};

LoopState& State() {
    static LoopState s;
    return s;
}

constexpr double kTimeEpsilon = 1e-6;

// Every component of the loaded scenes, in scene, object-creation and component order, cached
// until the scenes change, and the per-entry-point lists in the same order.
void RefreshLists() {
    LoopState& st = State();
    if (st.allVersion == Scene::structureVersion) return;
    st.all.clear();
    for (auto& e : st.entry) e.clear();
    for (Scene* s : SceneManager::LoadedScenes())
        for (const auto& o : s->objects())
            for (const auto& c : o->components()) {
                Component* comp = c.get();
                st.all.push_back(comp);
                const TypeInfo& type = comp->GetType();
                if (type.hasFixedUpdate) st.entry[static_cast<int>(Entry::FixedUpdate)].push_back(comp);
                if (type.hasUpdate) st.entry[static_cast<int>(Entry::Update)].push_back(comp);
                if (type.hasLateUpdate) st.entry[static_cast<int>(Entry::LateUpdate)].push_back(comp);
            }
    st.allVersion = Scene::structureVersion;
}

// A copy of a cached list for one pass: a callback may add components, which would rebuild
// the cached lists under our feet. Destruction is deferred to the end of the frame, so the
// pointers of the copy stay valid while it is walked.
class Snapshot {
public:
    using Pick = const std::vector<Component*>* (*)(LoopState&);
    explicit Snapshot(Pick pick) {
        RefreshLists();
        const std::vector<Component*>& from = *pick(State());
        _list->assign(from.begin(), from.end());
    }
    const std::vector<Component*>& list() const { return *_list; }

private:
    struct Site;
    ScratchList<Component*, Site> _list;
};

const std::vector<Component*>* AllList(LoopState& st) { return &st.all; }
template <Entry E>
const std::vector<Component*>* EntryList(LoopState& st) {
    return &st.entry[static_cast<int>(E)];
}

// The subsystems, copied for one pass (one may add or remove another).
class SystemSnapshot {
public:
    SystemSnapshot() { _list->assign(State().systems.begin(), State().systems.end()); }
    const std::vector<Subsystem*>& list() const { return *_list; }

private:
    struct Site;
    ScratchList<Subsystem*, Site> _list;
};

// A fault escaping one component's callback is logged and the frame goes on with the others,
// as a shipped game must: one broken widget never takes the whole battle down.
template <class Fn>
void Guarded(Component* c, const char* phase, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string(phase) + " of " + c->GetType().name + " on '" + c->gameObject().Path() + "': " + e.what());
    }
}

template <Entry E, class Fn>
void ForEachActive(const char* phase, Fn&& fn) {
    Snapshot snap(EntryList<E>);
    for (Component* c : snap.list())
        if (c->isActiveAndEnabled()) Guarded(c, phase, [&] { fn(c); });
}

template <class Fn>
void EachSystem(const std::vector<Subsystem*>& systems, const char* phase, Fn&& fn) {
    for (Subsystem* s : systems) {
        try {
            fn(s);
        } catch (const std::exception& e) {
            Log::Error(std::string("engine ") + phase + ": " + e.what());
        }
    }
}

void TickAllTimers(RoutinePhase phase) {
    Snapshot snap(AllList);
    for (Component* c : snap.list())
        if (c->HasTimers()) Guarded(c, "a timed routine or delayed call", [&] { c->TickTimers(phase); });
}

void RunDelayedDestroys() {
    auto& d = State().delayed;
    if (d.empty()) return;
    // Marking objects destroyed runs no callbacks, so the scratch list is ours until the end.
    auto& due = State().due;
    due.clear();
    for (auto it = d.begin(); it != d.end();) {
        if (Time::time + kTimeEpsilon >= it->due) {
            due.push_back(*it);
            it = d.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& x : due) {
        if (!x.target->alive) continue;
        Object* o = x.target->object;
        if (auto* g = dynamic_cast<GameObject*>(o))
            GameObject::Destroy(g);
        else if (auto* c = dynamic_cast<Component*>(o))
            GameObject::Destroy(c);
    }
    due.clear();
}

void FlushDestruction() {
    for (int i = 0; i < 8; ++i) {
        bool any = false;
        for (Scene* s : SceneManager::LoadedScenes()) any |= s->FlushDestroyed();
        if (!any) break;
    }
}

}  // namespace

void FrameLoop::AddSubsystem(Subsystem* system) {
    auto& v = State().systems;
    if (std::find(v.begin(), v.end(), system) == v.end()) v.push_back(system);
}

void FrameLoop::RemoveSubsystem(Subsystem* system) { std::erase(State().systems, system); }

void FrameLoop::StartPending() {
    LoopState& st = State();
    // Nothing new became active or enabled since the last pass found nothing to start.
    if (st.startCheckedStructure == Scene::structureVersion && st.startCheckedActivation == Scene::activationVersion)
        return;
    Snapshot snap(AllList);
    for (Component* c : snap.list())
        if (!c->_started && c->isActiveAndEnabled()) {
            c->_started = true;
            Guarded(c, "Start", [c] { c->Start(); });
        }
    st.startCheckedStructure = Scene::structureVersion;
    st.startCheckedActivation = Scene::activationVersion;
}

void FrameLoop::NotifySceneUnload(Scene& scene) {
    auto systems = State().systems;
    for (Subsystem* s : systems) s->OnSceneUnload(scene);
}

void FrameLoop::RunFrame(double realSeconds) {
    LoopState& st = State();
    ++Time::frameCount;
    Time::unscaledDeltaTime = static_cast<float>(realSeconds);
    Time::realtimeSinceStartup += realSeconds;
    Time::unscaledTime += realSeconds;
    const double capped = std::min<double>(realSeconds, Time::maximumDeltaTime);
    const double scaled = capped * std::max(0.0f, Time::timeScale);
    Time::deltaTime = static_cast<float>(scaled);
    Time::time += scaled;

    SystemSnapshot snap;
    const std::vector<Subsystem*>& systems = snap.list();
    EachSystem(systems, "input", [](Subsystem* s) { s->OnInput(); });

    StartPending();

    // Fixed steps: as many as the scaled time demands.
    st.fixedAccumulator += scaled;
    const double step = Time::fixedDeltaTime;
    while (step > 0.0 && st.fixedAccumulator + kTimeEpsilon >= step) {
        st.fixedAccumulator -= step;
        Time::fixedTime += step;
        Time::inFixedTimeStep = true;
        Time::deltaTime = Time::fixedDeltaTime;
        ForEachActive<Entry::FixedUpdate>("FixedUpdate", [](Component* c) { c->FixedUpdate(); });
        EachSystem(systems, "fixed step", [](Subsystem* s) { s->OnFixedStep(); });
        Time::inFixedTimeStep = false;
        Time::deltaTime = static_cast<float>(scaled);
    }
    if (st.fixedAccumulator < 0.0) st.fixedAccumulator = 0.0;

    StartPending();
    ForEachActive<Entry::Update>("Update", [](Component* c) { c->Update(); });
    TickAllTimers(RoutinePhase::AfterUpdate);
    RunDelayedDestroys();
    EachSystem(systems, "animation", [](Subsystem* s) { s->OnAnimate(); });
    ForEachActive<Entry::LateUpdate>("LateUpdate", [](Component* c) { c->LateUpdate(); });
    EachSystem(systems, "render", [](Subsystem* s) { s->OnRender(); });
    TickAllTimers(RoutinePhase::EndOfFrame);
    EachSystem(systems, "end of frame", [](Subsystem* s) { s->OnEndOfFrame(); });
    FlushDestruction();
    SceneManager::ProcessPendingSwitch();
}

void FrameLoop::RunFrames(int count, double realSeconds) {
    for (int i = 0; i < count; ++i) RunFrame(realSeconds);
}

void FrameLoop::DestroyLater(Object* object, float delay) {
    if (!object) return;
    State().delayed.push_back({object->Control(), Time::time + delay});
}

void FrameLoop::Reset() {
    LoopState& st = State();
    st.delayed.clear();
    st.fixedAccumulator = 0.0;
    SceneManager::Reset();
    st.all.clear();
    for (auto& e : st.entry) e.clear();
    st.allVersion = ~0ull;
    st.startCheckedStructure = st.startCheckedActivation = ~0ull;
    auto systems = st.systems;
    for (Subsystem* s : systems) s->OnReset();
    Time::Reset();
}

}  // namespace engine
