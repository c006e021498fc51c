/*
 * Lists the fields of small records once for both saving and loading; they are unlabelled, so the
 * order of the calls is the format and must stay as it is.
 */
#include "game/strategy/model/ElementRecords.h"

#include "engine/core/FieldWalk.h"

template <class F> void IntPairRecord::Fields(F& f)
{
    f.Int(nullptr, m_A);
    f.Int(nullptr, m_B);
}

DEFINE_FIELD_SAVE_LOAD(IntPairRecord)

template <class F> void IntQuadRecord::Fields(F& f)
{
    f.Int(nullptr, m_A);
    f.Int(nullptr, m_B);
    f.Int(nullptr, m_C);
    f.Int(nullptr, m_D);
}

DEFINE_FIELD_SAVE_LOAD(IntQuadRecord)

template <class F> void PrisonerRecord::Fields(F& f)
{
    f.Int(nullptr, m_Key);
    f.Object(nullptr, m_Prisoners);
}

DEFINE_FIELD_SAVE_LOAD(PrisonerRecord)
