/*
 * Walks the saved fields of the small player records and maps a reason for losing a system to its
 * stored kind. Each record has one templated field list that serves for both saving and loading,
 * so a change there alters both directions.
 */
#include "game/strategy/model/PlayerRecords.h"

#include "engine/core/FieldWalk.h"

int32_t SystemChangeRecord::KindForReason(int32_t reason)
{
    switch (reason) {
    case 0:
        return 5;
    case 1:
        return 3;
    case kReasonTakenByList:
        return 2;
    case kReasonTaken:
        return 1;
    // The result equals the default of m_Type, so an unmapped reason looks like an unfilled
    // record.
    default:
        return -1;
    }
}

template <class F> void SystemChangeRecord::Fields(F& f)
{
    f.Int("set", m_Type);
    f.Int("ses", m_System);
    f.Int("seop", m_OldPlayer);
    f.Int("senp", m_NewPlayer);
    f.List("seno", m_Values, kMaxValues, [](auto& walker, int32_t& value) { walker.Int("seot", value); });
}

DEFINE_FIELD_SAVE_LOAD(SystemChangeRecord)

template <class F> void PlayerNote::Fields(F& f)
{
    f.Int("NtSys", m_SystemId);
    f.String("NtTxt", m_Text);
    f.Int("NtTrn", m_Turn);
}

DEFINE_FIELD_SAVE_LOAD(PlayerNote)

template <class F> void ObservedItem::Fields(F& f)
{
    f.Int("otnF", m_FirstTurn);
    f.Int("otnL", m_LastTurn);
    f.Bool("odet", m_bDetailed);
    // The derived class picks the label through the constructor, so weapons and technologies share
    // this list.
    f.String(m_pNameLabel, m_Name);
    f.Int("owith", m_With);
}

DEFINE_FIELD_SAVE_LOAD(ObservedItem)

template <class F> void ObjectiveRecord::Fields(F& f)
{
    f.Int("ID", m_ObjectiveId);
    f.Bool("Cmp", m_bCompleted);
    f.String("Spr", m_Sprite);
    f.String("Dsc", m_Description);
    f.Int("NID", m_NID);
}

DEFINE_FIELD_SAVE_LOAD(ObjectiveRecord)
