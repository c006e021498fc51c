/*
 * Saves and loads a special project's record through one field walk, so both directions share
 * labels and order.
 */
#include "game/strategy/model/SpecialProjectInfo.h"

#include "engine/core/FieldWalk.h"

template <class F> void SpecialProjectInfo::Fields(F& f)
{
    f.Int("SPid", m_ID);
    f.Int("Sts", m_Status);
    f.Float("Cst", m_Cost);
    f.Int("MxC", m_MaxCost);
    f.String("Nm", m_Name);
    f.Int("Trns", m_Turns);
}

DEFINE_FIELD_SAVE_LOAD(SpecialProjectInfo)
