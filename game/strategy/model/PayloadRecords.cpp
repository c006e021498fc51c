#include "game/strategy/model/PayloadRecords.h"

#include "engine/core/IDataStream.h"
#include "engine/core/StreamHelpers.h"
#include "game/strategy/model/RecordFields.h"

namespace {

constexpr RecordField<IntPairFlagRecord> kPairFlagFields[] = {
    {nullptr, &IntPairFlagRecord::m_A},
    {nullptr, &IntPairFlagRecord::m_B},
    {nullptr, &IntPairFlagRecord::m_bFlag},
};

constexpr RecordField<IntTripleFloatPairRecord> kTripleFloatFields[] = {
    {nullptr, &IntTripleFloatPairRecord::m_A}, {nullptr, &IntTripleFloatPairRecord::m_B},
    {nullptr, &IntTripleFloatPairRecord::m_C}, {nullptr, &IntTripleFloatPairRecord::m_D},
    {nullptr, &IntTripleFloatPairRecord::m_E},
};

constexpr RecordField<EncounterProgressEntry> kProgressFields[] = {
    {nullptr, &EncounterProgressEntry::m_Undecided},
    {nullptr, &EncounterProgressEntry::m_bInBattle},
    {nullptr, &EncounterProgressEntry::m_TimeLeft},
};

using E = NetworkClientEntry;
constexpr RecordField<NetworkClientEntry> kEntryHead[] = {
    {nullptr, &E::m_A}, {nullptr, &E::m_B}, {nullptr, &E::m_bC},
    {nullptr, &E::m_D}, {nullptr, &E::m_E}, {nullptr, &E::m_F},
};
constexpr RecordField<NetworkClientEntry> kEntryTail[] = {
    {nullptr, &E::m_G},
    {nullptr, &E::m_H},
    {nullptr, &E::m_bI},
};

using C = ClientStateRecord;
constexpr RecordField<ClientStateRecord> kStateHead[] = {
    {nullptr, &C::m_Text1}, {nullptr, &C::m_Int1}, {nullptr, &C::m_Int2},  {nullptr, &C::m_Int3},
    {nullptr, &C::m_Text2}, {nullptr, &C::m_Int4}, {nullptr, &C::m_Text3}, {nullptr, &C::m_Int5},
};
constexpr RecordField<ClientStateRecord> kStateMiddle[] = {
    {nullptr, &C::m_Int6},
    {nullptr, &C::m_Int7},
    {nullptr, &C::m_bFlag},
};

constexpr RecordField<AICustomDataRecord> kAIDataFields[] = {
    {nullptr, &AICustomDataRecord::m_Description},
    {nullptr, &AICustomDataRecord::m_Value},
};

} // namespace

void IntPairFlagRecord::Save(IDataStream& stream)
{
    WriteFields(stream, *this, kPairFlagFields);
}

void IntPairFlagRecord::Load(IDataStream& stream)
{
    ReadFields(stream, *this, kPairFlagFields);
}

void IntTripleFloatPairRecord::Save(IDataStream& stream)
{
    WriteFields(stream, *this, kTripleFloatFields);
}

void IntTripleFloatPairRecord::Load(IDataStream& stream)
{
    ReadFields(stream, *this, kTripleFloatFields);
}

void EncounterProgressEntry::Save(IDataStream& stream)
{
    WriteFields(stream, *this, kProgressFields);
}

void EncounterProgressEntry::Load(IDataStream& stream)
{
    ReadFields(stream, *this, kProgressFields);
}

void OneStringRecord::Save(IDataStream& stream)
{
    stream.WriteString(nullptr, m_Text.c_str());
}

void OneStringRecord::Load(IDataStream& stream)
{
    StreamReadStdString(stream, nullptr, m_Text);
}

void ConnectionRecord::Save(IDataStream& stream)
{
    stream.WriteString(nullptr, m_HostName.c_str());
    stream.WriteInt(nullptr, m_Port);
    stream.WriteString(nullptr, m_LocalAddress.c_str());
    stream.WriteString(nullptr, m_ProxyAddress.c_str());
}

void ConnectionRecord::Load(IDataStream& stream)
{
    StreamReadStdString(stream, nullptr, m_HostName);
    StreamReadInt32(stream, nullptr, &m_Port);
    StreamReadStdString(stream, nullptr, m_LocalAddress);
    StreamReadStdString(stream, nullptr, m_ProxyAddress);
}

void UserNameEntry::Save(IDataStream& stream)
{
    stream.WriteString(nullptr, m_Name.c_str());
    StreamWriteInt8(stream, nullptr, static_cast<int8_t>(m_Slot), 8);
    StreamWriteInt8(stream, nullptr, static_cast<int8_t>(m_Status), 8);
}

void UserNameEntry::Load(IDataStream& stream)
{
    StreamReadStdString(stream, nullptr, m_Name);
    int8_t value = 0;
    if (StreamReadInt8(stream, nullptr, &value, 8))
        m_Slot = static_cast<uint8_t>(value);
    if (StreamReadInt8(stream, nullptr, &value, 8))
        m_Status = static_cast<uint8_t>(value);
}

void AICustomDataRecord::Save(IDataStream& stream)
{
    WriteFields(stream, *this, kAIDataFields);
}

void AICustomDataRecord::Load(IDataStream& stream)
{
    ReadFields(stream, *this, kAIDataFields);
    if (m_Description.size() > kMaxDescription)
        m_Description.resize(kMaxDescription);
}

void NetworkClientEntry::Save(IDataStream& stream)
{
    WriteFields(stream, *this, kEntryHead);
    PlayerColorObject color(m_Color);
    stream.WriteObject(nullptr, &color);
    WriteFields(stream, *this, kEntryTail);
}

void NetworkClientEntry::Load(IDataStream& stream)
{
    ReadFields(stream, *this, kEntryHead);
    PlayerColorObject color(m_Color);
    stream.ReadObject(nullptr, &color);
    ReadFields(stream, *this, kEntryTail);
}

void ClientStateRecord::Save(IDataStream& stream)
{
    WriteFields(stream, *this, kStateHead);
    for (float value : m_Floats)
        stream.WriteFloat(nullptr, value);
    WriteFields(stream, *this, kStateMiddle);
    for (int32_t value : m_Ints)
        stream.WriteInt(nullptr, value);
    for (float value : m_Tail)
        stream.WriteFloat(nullptr, value);
}

void ClientStateRecord::Load(IDataStream& stream)
{
    ReadFields(stream, *this, kStateHead);
    for (float& value : m_Floats)
        StreamReadFloat(stream, nullptr, &value);
    ReadFields(stream, *this, kStateMiddle);
    for (int32_t& value : m_Ints)
        StreamReadInt32(stream, nullptr, &value);
    for (float& value : m_Tail)
        StreamReadFloat(stream, nullptr, &value);
}
