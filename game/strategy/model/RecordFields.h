#pragma once
// One field list for the Save and the Load of a flat record: each entry names
// the label, the member and whether older data may lack the field (read with
// the missing-label warning off). Both directions walk the same list, in stream
// order, so they cannot drift apart. A value is stored only when its read
// succeeded, so a field the stream lacks keeps what the record held.
//
//   constexpr RecordField<PlayerNote> kNoteFields[] = {
//       {"NtSys", &PlayerNote::m_SystemId}, {"NtTxt", &PlayerNote::m_Text}, {"NtTrn", &PlayerNote::m_Turn}};
//   WriteFields(stream, *this, kNoteFields);
//   ReadFields(stream, *this, kNoteFields);
//
// 16-bit members travel through the stream's integer operation.
#include "engine/core/IDataStream.h"
#include "engine/core/StreamHelpers.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

template <class Record> struct RecordField {
    using Member = std::variant<int32_t Record::*, uint32_t Record::*, int16_t Record::*, uint16_t Record::*,
                                float Record::*, bool Record::*, std::string Record::*>;

    constexpr RecordField(const char* label, Member member, bool optional = false)
        : m_pLabel(label), m_Member(member), m_bOptional(optional)
    {
    }

    const char* m_pLabel;
    Member m_Member;
    bool m_bOptional;
};

template <class Record>
void WriteField(IDataStream& stream, const Record& record, const RecordField<Record>& field)
{
    const char* label = field.m_pLabel;
    std::visit(
        [&](auto member) {
            using T = std::decay_t<decltype(record.*member)>;
            const T& value = record.*member;
            if constexpr (std::is_same_v<T, int32_t>)
                stream.WriteInt(label, value);
            else if constexpr (std::is_same_v<T, uint32_t>)
                stream.WriteInt(label, static_cast<int32_t>(value));
            else if constexpr (std::is_same_v<T, int16_t>)
                stream.WriteInt(label, value);
            else if constexpr (std::is_same_v<T, uint16_t>)
                stream.WriteInt(label, static_cast<int32_t>(value));
            else if constexpr (std::is_same_v<T, float>)
                stream.WriteFloat(label, value);
            else if constexpr (std::is_same_v<T, bool>)
                stream.WriteBool(label, value);
            else
                stream.WriteString(label, value.c_str());
        },
        field.m_Member);
}

// True when the stream held the field.
template <class Record> bool ReadField(IDataStream& stream, Record& record, const RecordField<Record>& field)
{
    const char* label = field.m_pLabel;
    if (field.m_bOptional)
        stream.SuppressMissingLabelWarning();
    return std::visit(
        [&](auto member) -> bool {
            using T = std::decay_t<decltype(record.*member)>;
            T& value = record.*member;
            if constexpr (std::is_same_v<T, float>) {
                return StreamReadFloat(stream, label, &value);
            } else if constexpr (std::is_same_v<T, bool>) {
                return StreamReadBool(stream, label, &value);
            } else if constexpr (std::is_same_v<T, std::string>) {
                return StreamReadStdString(stream, label, value);
            } else {
                int32_t read = 0;
                if (!stream.ReadInt(label, read))
                    return false;
                value = static_cast<T>(read);
                return true;
            }
        },
        field.m_Member);
}

template <class Record, size_t N>
void WriteFields(IDataStream& stream, const Record& record, const RecordField<Record> (&fields)[N])
{
    for (const RecordField<Record>& field : fields)
        WriteField(stream, record, field);
}

template <class Record, size_t N>
void ReadFields(IDataStream& stream, Record& record, const RecordField<Record> (&fields)[N])
{
    for (const RecordField<Record>& field : fields)
        ReadField(stream, record, field);
}
