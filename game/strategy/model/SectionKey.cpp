/*
 * Logs a section key for sync comparison and streams its two ints, species before number, through
 * one field list.
 */
#include "game/strategy/model/SectionKey.h"

#include "engine/core/FieldWalk.h"
#include "engine/net/SyncLog.h"

uint32_t SectionKey::SyncLogState() const
{
    // Added as unsigned, so a large sum wraps instead of overflowing.
    return static_cast<uint32_t>(SyncLog::LogInt(m_Species, "iSpecies")) +
           static_cast<uint32_t>(SyncLog::LogInt(m_Number, "SubID"));
}

template <class F> void SectionKey::Fields(F& f)
{
    f.Int(nullptr, m_Species);
    f.Int(nullptr, m_Number);
}

DEFINE_FIELD_SAVE_LOAD(SectionKey)
