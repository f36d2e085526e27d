#pragma once
// Behaviours attached to states of a state machine (the game's state hooks). A state machine
// file names them by registered type and gives their fields; every animator gets its own copy.
//
//   class ChangeState : public engine::StateMachineBehaviour {
//       RUMBLE_STATE_BEHAVIOUR(ChangeState)
//   public:
//       AnimStates _animStates = AnimStates::IDLE;
//       static void Reflect(engine::FieldList<ChangeState>& f);
//       void OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) override;
//   };
//   // ChangeState.cpp:  RUMBLE_REGISTER_STATE_BEHAVIOUR(ChangeState);
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Reflection.h"

namespace engine {

class Animator;
struct AnimatorStateInfo;
class StateMachineBehaviour;

struct StateMachineBehaviourType {
    std::string name;
    std::function<std::unique_ptr<StateMachineBehaviour>()> create;
    std::vector<FieldInfo> fields;
    /// The behaviour as its own type, for the field readers.
    std::function<void*(StateMachineBehaviour*)> self;
    std::function<const void*(const StateMachineBehaviour*)> selfConst;
};

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual const StateMachineBehaviourType& GetType() const = 0;

    /// The state started (its transition in began, or it was played directly).
    virtual void OnStateEnter(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
    /// Once per animator update while the state plays, in a transition too.
    virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
    /// The state stopped (its transition out finished, or another state was played).
    virtual void OnStateExit(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}

    /// A fresh instance of the same type with the same field values.
    std::unique_ptr<StateMachineBehaviour> Clone() const;
};

class StateMachineBehaviourRegistry {
public:
    static const StateMachineBehaviourType* Find(std::string_view name);
    static std::vector<const StateMachineBehaviourType*> All();
    static const StateMachineBehaviourType& Register(std::unique_ptr<StateMachineBehaviourType> type);

    template <class T>
    static const StateMachineBehaviourType& RegisterBehaviour(const char* name) {
        auto info = std::make_unique<StateMachineBehaviourType>();
        info->name = name;
        info->create = [] { return std::unique_ptr<StateMachineBehaviour>(new T()); };
        if constexpr (Reflected<T>) info->fields = FieldsOf<T>();
        info->self = [](StateMachineBehaviour* b) -> void* { return static_cast<T*>(b); };
        info->selfConst = [](const StateMachineBehaviour* b) -> const void* { return static_cast<const T*>(b); };
        return Register(std::move(info));
    }
};

}  // namespace engine

/// In a behaviour class body: its type entry point.
#define RUMBLE_STATE_BEHAVIOUR(T)                                                                \
public:                                                                                          \
    static const ::engine::StateMachineBehaviourType& StaticType();                              \
    const ::engine::StateMachineBehaviourType& GetType() const override { return StaticType(); } \
                                                                                                 \
private:

/// In the behaviour's .cpp, at namespace scope: registers the type by its class name.
#define RUMBLE_REGISTER_STATE_BEHAVIOUR(T)                                                                    \
    const ::engine::StateMachineBehaviourType& T::StaticType() {                                              \
        static const ::engine::StateMachineBehaviourType& info =                                              \
            ::engine::StateMachineBehaviourRegistry::RegisterBehaviour<T>(#T);                                \
        return info;                                                                                          \
    }                                                                                                         \
    [[maybe_unused]] static const ::engine::StateMachineBehaviourType& rumble_registered_behaviour_##T = \
        T::StaticType()
