/*
 * Keeps the doubly linked list of an actor's attachments, whose two end pointers live in the
 * actor.
 */
#include "game/combat/entities/ActorAttachment.h"

#include "game/combat/entities/Actor.h"

void ActorAttachment::AttachTo(Actor& actor)
{
    // Unlinking first means that attaching again to the same actor moves this to the back.
    Detach();
    m_pActor = &actor;
    m_pPrev = actor.m_pLastAttachment;
    m_pNext = nullptr;
    if (m_pPrev)
        m_pPrev->m_pNext = this;
    else
        actor.m_pFirstAttachment = this;
    actor.m_pLastAttachment = this;
}

void ActorAttachment::Detach()
{
    if (!m_pActor)
        return;
    if (m_pPrev)
        m_pPrev->m_pNext = m_pNext;
    else
        m_pActor->m_pFirstAttachment = m_pNext;
    if (m_pNext)
        m_pNext->m_pPrev = m_pPrev;
    else
        m_pActor->m_pLastAttachment = m_pPrev;
    m_pActor = nullptr;
    m_pPrev = m_pNext = nullptr;
}
