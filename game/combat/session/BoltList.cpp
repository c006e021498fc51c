/*
 * Keeps the bolts in flight on a doubly linked list in firing order and reuses finished ones from
 * a free stack. m_All owns every bolt ever made, while the links and m_Free merely point into it,
 * so a bolt's address stays valid for the life of the list. Create takes a bolt from the stack or
 * the factory, links it and starts it; Remove undoes this and puts it back.
 */
#include "game/combat/session/BoltList.h"

#include "engine/core/Log.h"
#include "engine/net/SyncLog.h"

namespace {

BoltFactory s_BoltFactory = nullptr;

} // namespace

void BoltList::SetFactory(BoltFactory factory)
{
    s_BoltFactory = factory;
}

bool BoltList::HasFactory()
{
    return s_BoltFactory != nullptr;
}

BoltList::~BoltList()
{
    // Puts the remaining bolts through End before m_All destroys them.
    Clear();
}

BoltBase* BoltList::Create(GameCombatSim& battle, const std::shared_ptr<PayloadEdict>& edict, float range)
{
    if (!edict) {
        LogPrint(2, "BoltList::Create: no edict.\n");
        return nullptr;
    }
    BoltBase* bolt = nullptr;
    // The pool is tried first, so the factory is needed only when no finished bolt is waiting.
    if (!m_Free.empty()) {
        bolt = m_Free.back();
        m_Free.pop_back();
    } else {
        if (!s_BoltFactory) {
            LogPrint(2, "BoltList::Create: no bolt factory installed.\n");
            return nullptr;
        }
        std::unique_ptr<BoltBase> made = s_BoltFactory();
        if (!made) {
            LogPrint(2, "BoltList::Create: the factory made no bolt.\n");
            return nullptr;
        }
        bolt = made.get();
        m_All.push_back(std::move(made));
    }
    bolt->m_pPrev = m_pTail;
    bolt->m_pNext = nullptr;
    if (m_pTail)
        m_pTail->m_pNext = bolt;
    else
        m_pHead = bolt;
    m_pTail = bolt;
    ++m_Count;
    // The bolt is linked and flagged before Begin runs, so Begin already finds it as a full member
    // of the list.
    bolt->m_bInFlight = true;
    bolt->Begin(battle, edict, range);
    return bolt;
}

void BoltList::Remove(BoltBase* bolt)
{
    if (!bolt || !bolt->m_bInFlight)
        return;
    if (bolt->m_pPrev)
        bolt->m_pPrev->m_pNext = bolt->m_pNext;
    else
        m_pHead = bolt->m_pNext;
    if (bolt->m_pNext)
        bolt->m_pNext->m_pPrev = bolt->m_pPrev;
    else
        m_pTail = bolt->m_pPrev;
    bolt->m_pNext = nullptr;
    bolt->m_pPrev = nullptr;
    bolt->m_bInFlight = false;
    --m_Count;
    // End runs after the unlinking and before the bolt is pooled: a nested Remove of it returns at
    // once, and a Create made from End cannot hand out this same bolt.
    bolt->End();
    m_Free.push_back(bolt);
}

void BoltList::Clear()
{
    while (m_pHead)
        Remove(m_pHead);
}

void BoltList::Update(GameCombatSim& battle, float dt)
{
    for (BoltBase* bolt = m_pHead; bolt;) {
        // Remove clears the bolt's links, so its successor has to be read before the call.
        BoltBase* next = bolt->m_pNext;
        bolt->Update(battle, dt);
        bolt = next;
    }
}

// The count goes in first, then the bolts in list order, so machines that fired in a different
// order log a different sequence.
uint32_t BoltList::SyncLogState() const
{
    uint32_t sum = static_cast<uint32_t>(SyncLog::LogInt(static_cast<int32_t>(m_Count), "m_NumBolts"));
    for (const BoltBase* bolt = m_pHead; bolt; bolt = bolt->m_pNext)
        sum += SyncLog::LogChild([bolt] { return bolt->SyncLogState(); }, "bolt");
    return sum;
}
