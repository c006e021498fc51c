#include "game/strategy/model/PlayerRecords.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/StreamHelpers.h"
#include "game/strategy/model/RecordFields.h"

namespace {

constexpr RecordField<SystemChangeRecord> kSystemChangeFields[] = {
    {"set", &SystemChangeRecord::m_Type},
    {"ses", &SystemChangeRecord::m_System},
    {"seop", &SystemChangeRecord::m_OldPlayer},
    {"senp", &SystemChangeRecord::m_NewPlayer},
};

constexpr RecordField<PlayerNote> kNoteFields[] = {
    {"NtSys", &PlayerNote::m_SystemId},
    {"NtTxt", &PlayerNote::m_Text},
    {"NtTrn", &PlayerNote::m_Turn},
};

constexpr RecordField<ObjectiveRecord> kObjectiveFields[] = {
    {"ID", &ObjectiveRecord::m_ObjectiveId}, {"Cmp", &ObjectiveRecord::m_bCompleted},
    {"Spr", &ObjectiveRecord::m_Sprite},     {"Dsc", &ObjectiveRecord::m_Description},
    {"NID", &ObjectiveRecord::m_NID},
};

} // namespace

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
    default:
        return -1;
    }
}

void SystemChangeRecord::Save(IDataStream& stream)
{
    WriteFields(stream, *this, kSystemChangeFields);
    stream.WriteInt("seno", static_cast<int32_t>(m_Values.size()));
    for (int32_t value : m_Values)
        stream.WriteInt("seot", value);
}

void SystemChangeRecord::Load(IDataStream& stream)
{
    ReadFields(stream, *this, kSystemChangeFields);
    int32_t count = 0;
    if (!StreamReadInt32(stream, "seno", &count))
        return;
    if (count < 0 || count > kMaxValues) {
        LogWarning("SystemChangeRecord::Load: bad value count %d\n", count);
        stream.MarkFailed();
        return;
    }
    m_Values.clear();
    for (int32_t i = 0; i < count; ++i) {
        int32_t value = 0;
        if (!StreamReadInt32(stream, "seot", &value))
            break;
        m_Values.push_back(value);
    }
}

void PlayerNote::Save(IDataStream& stream)
{
    WriteFields(stream, *this, kNoteFields);
}

void PlayerNote::Load(IDataStream& stream)
{
    ReadFields(stream, *this, kNoteFields);
}

void ObservedItem::Save(IDataStream& stream)
{
    stream.WriteInt("otnF", m_FirstTurn);
    stream.WriteInt("otnL", m_LastTurn);
    stream.WriteBool("odet", m_bDetailed);
    stream.WriteString(m_pNameLabel, m_Name.c_str());
    stream.WriteInt("owith", m_With);
}

void ObservedItem::Load(IDataStream& stream)
{
    int32_t turn = 0;
    if (StreamReadInt32(stream, "otnF", &turn))
        m_FirstTurn = static_cast<int16_t>(turn);
    if (StreamReadInt32(stream, "otnL", &turn))
        m_LastTurn = static_cast<int16_t>(turn);
    StreamReadBool(stream, "odet", &m_bDetailed);
    StreamReadStdString(stream, m_pNameLabel, m_Name);
    StreamReadInt32(stream, "owith", &m_With);
}

void ObjectiveRecord::Save(IDataStream& stream)
{
    WriteFields(stream, *this, kObjectiveFields);
}

void ObjectiveRecord::Load(IDataStream& stream)
{
    ReadFields(stream, *this, kObjectiveFields);
}
