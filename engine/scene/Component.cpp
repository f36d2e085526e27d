#include "engine/scene/Component.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {
constexpr double kTimeEpsilon = 1e-6;
}

Component::~Component() {
    for (auto& r : _routines)
        if (r.handle) r.handle.destroy();
}

Transform& Component::transform() const { return _gameObject->transform(); }
const std::string& Component::name() const { return _gameObject->name; }

void Component::SetEnabled(bool on) {
    if (_enabled == on) return;
    _enabled = on;
    if (IsDestroyed() || !_gameObject->activeInHierarchy()) return;
    if (on) {
        ++Scene::activationVersion;
        if (!_awoken) {
            _awoken = true;
            Awake();
        }
        if (_enabled && !_enabledCalled) {
            _enabledCalled = true;
            OnEnable();
        }
    } else if (_enabledCalled) {
        _enabledCalled = false;
        OnDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return !IsDestroyed() && _enabled && _gameObject->activeInHierarchy();
}

Coroutine Component::StartCoroutine(Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    // A routine started on an inactive object does not run (it would be stopped at once).
    if (IsDestroyed() || !_gameObject->activeInHierarchy()) {
        h.destroy();
        return {};
    }
    const int id = _nextTimerId++;
    _routines.push_back({id, h});
    // The routine's first stretch may stop it, start others or destroy us; look it up again after.
    bool finished = false;
    try {
        finished = StartRoutine(h);
    } catch (...) {
        auto it = std::find_if(_routines.begin(), _routines.end(), [id](auto& r) { return r.id == id; });
        if (it != _routines.end()) {
            it->handle.destroy();
            _routines.erase(it);
        }
        throw;
    }
    auto it = std::find_if(_routines.begin(), _routines.end(), [id](auto& r) { return r.id == id; });
    if (it != _routines.end() && (finished || !it->handle)) {
        if (it->handle) it->handle.destroy();
        _routines.erase(it);
        return {};
    }
    if (it == _routines.end()) return {};
    return {id};
}

void Component::StopCoroutine(Coroutine handle) {
    for (auto& r : _routines)
        if (r.id == handle.id && r.handle) {
            // Never free a frame that may be running right now; TickTimers reaps it.
            r.id = -r.id;
        }
}

void Component::StopAllCoroutines() {
    for (auto& r : _routines)
        if (r.id > 0) r.id = -r.id;
}

void Component::Invoke(std::string_view name, float delay, std::function<void()> fn) {
    _invokes.push_back({_nextTimerId++, std::string(name), Time::time + delay, -1.0f, Time::frameCount, std::move(fn)});
}

void Component::InvokeRepeating(std::string_view name, float first, float period, std::function<void()> fn) {
    _invokes.push_back({_nextTimerId++, std::string(name), Time::time + first, period, Time::frameCount, std::move(fn)});
}

void Component::CancelInvoke(std::string_view name) {
    std::erase_if(_invokes, [&](const DelayedCall& d) { return d.name == name; });
}

void Component::CancelInvoke() { _invokes.clear(); }

bool Component::IsInvoking(std::string_view name) const {
    return std::any_of(_invokes.begin(), _invokes.end(), [&](const DelayedCall& d) { return d.name == name; });
}

void Component::TickTimers(RoutinePhase phase) {
    if (IsDestroyed()) return;
    // Routines: the ones running when the pass began, in order. A resumed routine may start
    // others (appended, so they wait for the next pass) or stop some (marked, reaped below);
    // nothing leaves the list before the reaping, so the first `count` places stay put.
    if (!_routines.empty()) {
        const size_t count = _routines.size();
        for (size_t i = 0; i < count; ++i) {
            if (_routines[i].id <= 0 || IsDestroyed()) continue;
            if (TickRoutine(_routines[i].handle, phase)) _routines[i].id = -std::abs(_routines[i].id);
        }
        for (auto it = _routines.begin(); it != _routines.end();) {
            if (it->id <= 0) {
                it->handle.destroy();
                it = _routines.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (phase != RoutinePhase::AfterUpdate || _invokes.empty()) return;
    // Delayed calls due now, in order; a call may schedule more (not due before the next
    // frame) or cancel any, so each is looked up again before it fires.
    bool any = false;
    for (auto& d : _invokes) {
        d.firing = Time::frameCount > d.frame && Time::time + kTimeEpsilon >= d.due;
        any |= d.firing;
    }
    while (any && !IsDestroyed()) {
        auto it = std::find_if(_invokes.begin(), _invokes.end(), [](const DelayedCall& d) { return d.firing; });
        if (it == _invokes.end()) break;
        it->firing = false;
        const int id = it->id;
        // The call runs out of its entry, which it may cancel meanwhile.
        std::function<void()> fn = std::move(it->fn);
        if (it->period < 0.0f) {
            _invokes.erase(it);
            fn();
            continue;
        }
        it->due += std::max(it->period, 1e-4f);
        auto giveBack = [this, id, &fn] {
            auto again = std::find_if(_invokes.begin(), _invokes.end(), [id](const DelayedCall& d) { return d.id == id; });
            if (again != _invokes.end()) again->fn = std::move(fn);
        };
        try {
            fn();
        } catch (...) {
            giveBack();
            throw;
        }
        giveBack();
    }
}

}  // namespace engine
