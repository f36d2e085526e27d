#pragma once

namespace game {

/// For components that group their bus registrations: register when activated, unregister when
/// deactivated, so inactive widgets receive nothing.
class EventListener {
public:
    virtual ~EventListener() = default;
    virtual void RegisterEvent() = 0;
    virtual void UnRegisterEvent() = 0;
};

}  // namespace game
