// The animator's state machine: time, transitions, state hooks and clip events.
//
// A layer's frame: a Play() request starts its state at once; otherwise time advances in
// pieces, stopping at every exit point a transition waits for and at the end of every blend,
// so that a long frame (a hitch, one frame per second of game time) or a high speed still
// passes through each state, hook and event in order. When the frame's time is used up, the
// transitions that wait on conditions are checked: a trigger set during the frame starts its
// transition at the frame's end, after the time that had already passed. Play() requests are
// applied at the same point.
#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/ScratchList.h"

namespace engine {
namespace {

constexpr int kMaxStepsPerFrame = 64;
constexpr int kMaxEventsPerStep = 1024;
constexpr float kTimeEpsilon = 1e-7f;

}  // namespace

std::shared_ptr<const AnimationClip> Animator::ClipOf(int layer, int state) const {
    const AnimatorState& s = _controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
    if (_overrides && s.slot >= 0) {
        const auto& o = _overrides->Override(s.slot);
        if (o) return o;
    }
    return s.clip;
}

Animator::StateRun Animator::MakeRun(int layer, int state, float normalizedTime) {
    const AnimatorState& s = _controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
    StateRun r;
    r.state = state;
    r.time = normalizedTime;
    r.cursor = normalizedTime;
    r.clip = ClipOf(layer, state);
    r.mirror = s.mirrorParameter >= 0 && _params[static_cast<size_t>(s.mirrorParameter)].b;
    return r;
}

float Animator::RateOf(int layer, const StateRun& run) const {
    const AnimatorState& s = _controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(run.state)];
    float sp = s.speed;
    if (s.speedParameter >= 0) sp *= _params[static_cast<size_t>(s.speedParameter)].f;
    // Backwards playback is not supported: a negative speed holds the state still.
    if (!(sp > 0.0f)) return 0.0f;
    const float length = run.clip ? run.clip->length : 1.0f;
    return sp / length;
}

AnimatorStateInfo Animator::InfoOf(int layer, const StateRun& run) const {
    AnimatorStateInfo info;
    if (run.state < 0) return info;
    const AnimatorState& s = _controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(run.state)];
    info.name = s.name;
    info.tag = s.tag;
    info.normalizedTime = run.time;
    info.length = run.clip ? run.clip->length : 1.0f;
    info.speed = s.speed * (s.speedParameter >= 0 ? _params[static_cast<size_t>(s.speedParameter)].f : 1.0f);
    info.loop = run.clip && run.clip->loop;
    info.mirror = run.mirror;
    info.valid = true;
    return info;
}

void Animator::EnterRun(int layer, StateRun& run) {
    run.entered = true;
    auto& hooks = _behaviours[static_cast<size_t>(_layers[static_cast<size_t>(layer)].behaviourBase + run.state)];
    if (!hooks.empty()) {
        const AnimatorStateInfo info = InfoOf(layer, run);
        for (auto& b : hooks) b->OnStateEnter(*this, info, layer);
    }
    // Events placed exactly where the state starts belong to its start.
    FireEvents(layer, run, run.time);
}

void Animator::ExitRun(int layer, StateRun& run) {
    if (!run.entered) return;
    run.entered = false;
    auto& hooks = _behaviours[static_cast<size_t>(_layers[static_cast<size_t>(layer)].behaviourBase + run.state)];
    if (hooks.empty()) return;
    const AnimatorStateInfo info = InfoOf(layer, run);
    for (auto& b : hooks) b->OnStateExit(*this, info, layer);
}

void Animator::UpdateHooks(int layer, StateRun& run) {
    auto& hooks = _behaviours[static_cast<size_t>(_layers[static_cast<size_t>(layer)].behaviourBase + run.state)];
    if (hooks.empty()) return;
    const AnimatorStateInfo info = InfoOf(layer, run);
    for (auto& b : hooks) b->OnStateUpdate(*this, info, layer);
}

void Animator::AdvanceRun(int layer, StateRun& run, float toTime) {
    toTime = std::max(toTime, run.time);
    FireEvents(layer, run, toTime);
    run.time = toTime;
    run.cursor = toTime;
    run.exitFresh = false;
}

void Animator::FireEvents(int layer, StateRun& run, float to) {
    const float from = run.cursor;
    const bool inclusive = run.eventsFresh;
    run.eventsFresh = false;
    const AnimationClip* clip = run.clip.get();
    if (!clip || clip->events.empty() || to < from) return;
    // Hold the clip: a hook may swap the slot's clip while its events are delivered.
    const std::shared_ptr<const AnimationClip> hold = run.clip;
    struct Due {
        float at;
        size_t index;
    };
    struct Site;
    ScratchList<Due, Site> dueList;  // a hook may step another animator meanwhile
    std::vector<Due>& due = *dueList;
    const float len = clip->length;
    for (size_t i = 0; i < clip->events.size(); ++i) {
        const float p0 = std::min(clip->events[i].time / len, 1.0f);
        auto inRange = [&](float p) { return (p > from || (inclusive && p == from)) && p <= to; };
        if (!clip->loop) {
            if (inRange(p0)) due.push_back({p0, i});
            continue;
        }
        // Every pass of the loop in (from, to].
        float k = std::max(0.0f, std::floor(from - p0));
        for (int guard = 0; guard < kMaxEventsPerStep; ++guard, k += 1.0f) {
            const float p = k + p0;
            if (p > to) break;
            if (inRange(p)) due.push_back({p, i});
        }
        if (due.size() > static_cast<size_t>(kMaxEventsPerStep)) break;
    }
    if (due.empty()) return;
    if (due.size() > static_cast<size_t>(kMaxEventsPerStep)) {
        Warn("event-flood:" + clip->name, "clip '" + clip->name + "' passed more than " + std::to_string(kMaxEventsPerStep) +
                                               " events in one step (speed too high?); the rest are dropped");
        due.resize(kMaxEventsPerStep);
    }
    // Stable, in place: a step passes a handful of events.
    for (size_t i = 1; i < due.size(); ++i)
        for (size_t j = i; j > 0 && due[j].at < due[j - 1].at; --j) std::swap(due[j], due[j - 1]);
    for (const Due& d : due) Dispatch(clip->events[d.index], *clip, layer);
}

void Animator::Dispatch(const AnimationEvent& authored, const AnimationClip& clip, int layer) {
    // A receiver may switch the object off; the events after that are not delivered.
    if (IsDestroyed() || !gameObject().activeInHierarchy()) return;
    // The receivers get a copy that names the clip, animator and layer; the copies are kept
    // between events (one per nesting depth) so that their names need no new room each time.
    static auto& copies = *new std::vector<std::unique_ptr<AnimationEvent>>;  // never torn down
    static size_t depth = 0;
    if (copies.size() <= depth) copies.push_back(std::make_unique<AnimationEvent>());
    AnimationEvent& e = *copies[depth];
    struct Nest {
        size_t& d;
        explicit Nest(size_t& d) : d(d) { ++d; }
        ~Nest() { --d; }
    } nest(depth);
    e = authored;
    e.clip = &clip;
    e.animator = this;
    e.layer = layer;
    bool any = false;
    const auto& comps = gameObject().components();
    // By index: a receiver may add components while we walk.
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c->IsDestroyed()) continue;
        if (auto* r = dynamic_cast<AnimationEventReceiver*>(c)) {
            any = true;
            r->OnAnimationEvent(e);
        }
    }
    if (!any)
        Warn("event:" + e.functionName, "clip '" + clip.name + "' fires event '" + e.functionName +
                                            "' but the object has no component that takes animation events");
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const Param& p = _params[static_cast<size_t>(c.parameter)];
        const auto type = _controller->parameters[static_cast<size_t>(c.parameter)].type;
        const float v = type == AnimatorParameterType::Int ? static_cast<float>(p.i) : p.f;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = p.b; break;
            case AnimatorConditionMode::IfNot: ok = !p.b; break;
            case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
            case AnimatorConditionMode::Less: ok = v < c.threshold; break;
            case AnimatorConditionMode::Equals: ok = p.i == static_cast<int>(std::lround(c.threshold)); break;
            case AnimatorConditionMode::NotEqual: ok = p.i != static_cast<int>(std::lround(c.threshold)); break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions)
        if (_controller->parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
            _params[static_cast<size_t>(c.parameter)].b = false;
}

const AnimatorTransition* Animator::FindExitTransition(int layer, float upTo, float& point) const {
    const LayerRuntime& L = _layers[static_cast<size_t>(layer)];
    const StateRun& r = L.current;
    const AnimatorState& s = _controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(r.state)];
    const AnimatorTransition* best = nullptr;
    float bestPoint = 0.0f;
    for (const AnimatorTransition& t : s.transitions) {
        if (!t.hasExitTime) continue;
        float p;
        if (t.exitTime >= 1.0f) {
            p = t.exitTime;
        } else {
            // The next loop's exit point at or after the cursor.
            float k = std::max(0.0f, std::ceil(r.cursor - t.exitTime));
            p = k + t.exitTime;
            if (p < r.cursor || (p == r.cursor && !r.exitFresh)) p += 1.0f;
        }
        const bool reached = (p > r.cursor || (p == r.cursor && r.exitFresh)) && p <= upTo;
        if (!reached || (best && p >= bestPoint) || !ConditionsHold(t)) continue;
        best = &t;
        bestPoint = p;
    }
    point = bestPoint;
    return best;
}

const AnimatorTransition* Animator::FindConditionTransition(int layer) const {
    const LayerRuntime& L = _layers[static_cast<size_t>(layer)];
    const AnimatorLayer& def = _controller->layers[static_cast<size_t>(layer)];
    const StateRun& r = L.current;
    if (const AnimatorTransition* any = FindAnyStateTransition(layer, r.state)) return any;
    for (const AnimatorTransition& t : def.states[static_cast<size_t>(r.state)].transitions) {
        // Exit times below 1 are taken only at their point of each loop (FindExitTransition);
        // from 1 on, any time after it.
        if (t.hasExitTime && (t.exitTime < 1.0f || r.time < t.exitTime)) continue;
        if (ConditionsHold(t)) return &t;
    }
    return nullptr;
}

const AnimatorTransition* Animator::FindAnyStateTransition(int layer, int playing) const {
    for (const AnimatorTransition& t : _controller->layers[static_cast<size_t>(layer)].anyStateTransitions) {
        if (!t.canTransitionToSelf && t.destination == playing) continue;
        if (ConditionsHold(t)) return &t;
    }
    return nullptr;
}

void Animator::CollapseTransition(int layer) {
    LayerRuntime& L = _layers[static_cast<size_t>(layer)];
    if (!L.inTransition) return;
    const bool keepNext = L.transitionElapsed * 2.0f >= L.transitionDuration;
    StateRun dropped = std::move(keepNext ? L.current : L.next);
    if (keepNext) L.current = std::move(L.next);
    L.next = {};
    L.inTransition = false;
    ExitRun(layer, dropped);
}

void Animator::StartTransition(int layer, int destination, float duration, float offset) {
    LayerRuntime& L = _layers[static_cast<size_t>(layer)];
    L.next = MakeRun(layer, destination, offset);
    L.inTransition = true;
    L.transitionElapsed = 0.0f;
    L.transitionDuration = duration;
    EnterRun(layer, L.next);
    if (duration <= 0.0f) CompleteTransition(layer);
}

void Animator::CompleteTransition(int layer) {
    LayerRuntime& L = _layers[static_cast<size_t>(layer)];
    StateRun leaving = std::move(L.current);
    L.current = std::move(L.next);
    L.next = {};
    L.inTransition = false;
    ExitRun(layer, leaving);
}

void Animator::ApplyPending(int layer) {
    LayerRuntime& L = _layers[static_cast<size_t>(layer)];
    const Pending p = L.pending;
    L.pending = {};
    if (L.inTransition) {
        // Cut the running blend short at its destination.
        StateRun leaving = std::move(L.current);
        L.current = std::move(L.next);
        L.next = {};
        L.inTransition = false;
        ExitRun(layer, leaving);
    }
    if (p.fade > 0.0f) {
        StartTransition(layer, p.state, p.fade, p.normalizedTime);
        return;
    }
    ExitRun(layer, L.current);
    L.current = MakeRun(layer, p.state, p.normalizedTime);
    EnterRun(layer, L.current);
}

void Animator::RefreshRun(int layer, StateRun& run) {
    // The state playing now follows its slot and mirror parameter (a slot refilled while it
    // plays, a carry idle swapped in); a state being left keeps what it started with.
    auto clip = ClipOf(layer, run.state);
    if (clip != run.clip) {
        run.clip = std::move(clip);
        run.binding = nullptr;
    }
    const AnimatorState& s = _controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(run.state)];
    run.mirror = s.mirrorParameter >= 0 && _params[static_cast<size_t>(s.mirrorParameter)].b;
}

void Animator::StepLayer(int layer, float deltaTime) {
    LayerRuntime& L = _layers[static_cast<size_t>(layer)];
    bool started = false;
    if (!L.current.entered) {
        if (L.pending.set) {
            // Played before its first update, the default state never starts (ApplyPending's
            // exit call skips a state that was not entered); the played one starts now.
            ApplyPending(layer);
            started = true;
            deltaTime = 0.0f;
        } else {
            EnterRun(layer, L.current);
        }
    }

    float budget = deltaTime;
    for (int step = 0; step < kMaxStepsPerFrame; ++step) {
        if (L.inTransition) {
            const float left = std::max(0.0f, L.transitionDuration - L.transitionElapsed);
            const float dt = std::min(budget, left);
            AdvanceRun(layer, L.current, L.current.time + dt * RateOf(layer, L.current));
            AdvanceRun(layer, L.next, L.next.time + dt * RateOf(layer, L.next));
            L.transitionElapsed += dt;
            budget -= dt;
            if (L.transitionElapsed >= L.transitionDuration - kTimeEpsilon) CompleteTransition(layer);
        } else {
            StateRun& r = L.current;
            const float rate = RateOf(layer, r);
            const float target = r.time + budget * rate;
            float point = 0.0f;
            if (const AnimatorTransition* t = FindExitTransition(layer, target, point)) {
                const float used = rate > 0.0f ? std::clamp((point - r.time) / rate, 0.0f, budget) : 0.0f;
                AdvanceRun(layer, r, point);
                budget -= used;
                ConsumeTriggers(*t);
                StartTransition(layer, t->destination, t->duration, t->offset);
                started = true;
            } else {
                AdvanceRun(layer, r, target);
                budget = 0.0f;
            }
        }
        if (budget <= kTimeEpsilon) break;
        if (step == kMaxStepsPerFrame - 1)
            Warn("steps:" + std::to_string(layer), "layer " + std::to_string(layer) + " changed state more than " +
                                                     std::to_string(kMaxStepsPerFrame) +
                                                     " times in one frame (a loop of exit-time transitions?); the rest of "
                                                     "the frame's time is dropped");
    }

    if (L.pending.set) {
        // Play() cuts in once the frame's time has played, like a trigger: what the old state
        // passed this frame still fires. The played state starts here, at its requested time.
        ApplyPending(layer);
        started = true;
    } else if (!L.inTransition) {
        if (const AnimatorTransition* t = FindConditionTransition(layer)) {
            ConsumeTriggers(*t);
            StartTransition(layer, t->destination, t->duration, t->offset);
            started = true;
        }
    } else if (const AnimatorTransition* t = FindAnyStateTransition(layer, L.next.state)) {
        // A hit does not wait for a blend to finish: any-state transitions cut in. The state
        // that weighs more in the blend so far is the one the new transition leaves.
        ConsumeTriggers(*t);
        CollapseTransition(layer);
        StartTransition(layer, t->destination, t->duration, t->offset);
        started = true;
    }
    if (!started) RefreshRun(layer, L.inTransition ? L.next : L.current);
    UpdateHooks(layer, L.current);
    if (L.inTransition) UpdateHooks(layer, L.next);
}

}  // namespace engine
