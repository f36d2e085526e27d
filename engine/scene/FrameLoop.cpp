#include "engine/scene/FrameLoop.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

struct DelayedDestroy {
    std::shared_ptr<ObjectControl> target;
    double due;
};

struct LoopState {
    std::vector<Subsystem*> systems;
    std::vector<DelayedDestroy> delayed;
    double fixedAccumulator = 0.0;
    std::vector<Component*> snapshot;  // reused between phases to avoid reallocating
};

LoopState& State() {
    static LoopState s;
    return s;
}

constexpr double kTimeEpsilon = 1e-6;

// Every live component of the loaded scenes, in scene, object-creation and component order.
// Destruction is deferred, so the pointers stay valid until the end of the frame.
std::vector<Component*>& Snapshot(bool activeOnly) {
    auto& out = State().snapshot;
    out.clear();
    for (Scene* s : SceneManager::LoadedScenes())
        for (const auto& o : s->objects()) {
            if (o->IsDestroyed() || (activeOnly && !o->activeInHierarchy())) continue;
            for (const auto& c : o->components())
                if (!c->IsDestroyed()) out.push_back(c.get());
        }
    return out;
}

template <class Fn>
void ForEachActive(Fn&& fn) {
    // Copy: a callback may create objects, which would invalidate the shared buffer.
    std::vector<Component*> list = Snapshot(true);
    for (Component* c : list)
        if (c->isActiveAndEnabled()) fn(c);
}

void TickAllTimers(RoutinePhase phase) {
    std::vector<Component*> list = Snapshot(false);
    for (Component* c : list)
        if (c->HasTimers()) c->TickTimers(phase);
}

void RunDelayedDestroys() {
    auto& d = State().delayed;
    if (d.empty()) return;
    std::vector<DelayedDestroy> due;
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
    std::vector<Component*> list = Snapshot(true);
    for (Component* c : list)
        if (!c->_started && c->isActiveAndEnabled()) {
            c->_started = true;
            c->Start();
        }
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

    auto systems = st.systems;
    for (Subsystem* s : systems) s->OnInput();

    StartPending();

    // Fixed steps: as many as the scaled time demands.
    st.fixedAccumulator += scaled;
    const double step = Time::fixedDeltaTime;
    while (step > 0.0 && st.fixedAccumulator + kTimeEpsilon >= step) {
        st.fixedAccumulator -= step;
        Time::fixedTime += step;
        Time::inFixedTimeStep = true;
        Time::deltaTime = Time::fixedDeltaTime;
        ForEachActive([](Component* c) { c->FixedUpdate(); });
        for (Subsystem* s : systems) s->OnFixedStep();
        Time::inFixedTimeStep = false;
        Time::deltaTime = static_cast<float>(scaled);
    }
    if (st.fixedAccumulator < 0.0) st.fixedAccumulator = 0.0;

    StartPending();
    ForEachActive([](Component* c) { c->Update(); });
    TickAllTimers(RoutinePhase::AfterUpdate);
    RunDelayedDestroys();
    for (Subsystem* s : systems) s->OnAnimate();
    ForEachActive([](Component* c) { c->LateUpdate(); });
    for (Subsystem* s : systems) s->OnRender();
    TickAllTimers(RoutinePhase::EndOfFrame);
    for (Subsystem* s : systems) s->OnEndOfFrame();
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
    auto systems = st.systems;
    for (Subsystem* s : systems) s->OnReset();
    Time::Reset();
}

}  // namespace engine
