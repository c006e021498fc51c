/*
 * Keeps one focused actor and passes every SetFocus call on to its listeners.
 */
#include "game/combat/view/FocusTracker.h"

#include "engine/core/CachedCast.h"
#include "game/combat/entities/Actor.h"

void FocusTracker::AddListener(FocusListener* listener)
{
    if (listener)
        m_Listeners.insert(listener);
}

void FocusTracker::RemoveListener(FocusListener* listener)
{
    m_Listeners.erase(listener);
}

Actor* FocusTracker::GetFocusActor() const
{
    return m_Focus.GetAs<Actor>();
}

void FocusTracker::SetFocus(Actor* actor, int32_t flag)
{
    if (actor)
        m_Focus.Assign(actor);
    else
        m_Focus.Reset();
    // Looping over a copy keeps the iterators valid when a callback adds or removes listeners;
    // such changes count from the next call.
    const std::set<FocusListener*> listeners = m_Listeners;
    for (FocusListener* listener : listeners)
        listener->OnFocusChanged(flag);
}
