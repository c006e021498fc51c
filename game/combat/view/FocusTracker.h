#pragma once
// The one actor the player is looking at in a battle: the views' cameras
// follow it. Held by a weak reference, so it reads as empty once the actor
// is gone. The combat screen owns it; the munitions move it when the
// focused craft hands over to another actor.
#include "engine/net/NetworkObject.h"

#include <cstdint>
#include <set>

class Actor;

class FocusListener {
public:
    virtual ~FocusListener() = default;
    // flag non-zero: move the camera to the focus at once.
    virtual void OnFocusChanged(int32_t flag) = 0;
};

class FocusTracker {
public:
    FocusTracker() = default;
    virtual ~FocusTracker() = default;

    void AddListener(FocusListener* listener);
    void RemoveListener(FocusListener* listener);
    NetworkObjectRef GetFocus() const { return m_Focus; }
    // The focused actor, or null when none or gone.
    Actor* GetFocusActor() const;
    void SetFocus(Actor* actor, int32_t flag);

private:
    std::set<FocusListener*> m_Listeners;
    NetworkObjectRef m_Focus;
};
