/*
 * Returns a host transfer to idle and answers whether it has finished, by scanning the
 * participants' pending flags.
 */
#include "game/strategy/model/HostMigration.h"

void HostMigration::Reset()
{
    m_State = STATE_IDLE;
    m_Reference = 0;
    m_FileName.clear();
    m_FirstCounter = 0;
    m_SecondCounter = 0;
    m_pDialog.reset();
    if (m_pRefreshFlag)
        *m_pRefreshFlag = 1;
}

bool HostMigration::IsDone() const
{
    return m_State != STATE_TRANSFERRING || NoClientPending();
}

// With no participants listed, nobody is pending.
bool HostMigration::NoClientPending() const
{
    for (const Participant& participant : m_Participants) {
        if (participant.m_bPending)
            return false;
    }
    return true;
}
