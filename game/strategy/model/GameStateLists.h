#pragma once
// The positional lists the game state writes among its other fields: the
// element count as an unlabelled int, then each element's fields unlabelled,
// in list order. Writer and reader of a list walk one field list; a count
// outside 0 to kMaxSerializedCount is refused (logged, the stream failed, the
// list empty).
#include "engine/core/FieldWalk.h"
#include "engine/core/IDataStream.h"
#include "engine/core/ISerializable.h"
#include "engine/core/Serializers.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <vector>

struct IntPair {
    int32_t m_First = 0;
    int32_t m_Second = 0;
};

struct IntTriple {
    int32_t m_First = 0;
    int32_t m_Second = 0;
    int32_t m_Third = 0;
};

struct IntBoolEntry {
    int32_t m_Value = 0;
    bool m_bFlag = false;
};

struct IntIntBoolEntry {
    int32_t m_First = 0;
    int32_t m_Second = 0;
    bool m_bFlag = false;
};

struct IntBoolIntIntFloatEntry {
    int32_t m_First = 0;
    bool m_bFlag = false;
    int32_t m_Second = 0;
    int32_t m_Third = 0;
    float m_Value = 0.0f;
};

// An int and a record written as a child object.
template <class Record> struct IntObjectEntry {
    int32_t m_Key = 0;
    Record m_Object;
};

void WriteIntList(IDataStream& stream, const std::vector<int32_t>& list);
void WriteIntTripleReversed(IDataStream& stream, const std::vector<IntTriple>& list);
void WriteIntPairReversed(IDataStream& stream, const std::vector<IntPair>& list);
void WriteIntPair(IDataStream& stream, const std::vector<IntPair>& list);
void WriteIntBoolList(IDataStream& stream, const std::vector<IntBoolEntry>& list);
void WriteIntIntBoolList(IDataStream& stream, const std::vector<IntIntBoolEntry>& list);
void WriteIntTriple(IDataStream& stream, const std::vector<IntTriple>& list);
void WriteIntBoolIntIntFloatList(IDataStream& stream, const std::vector<IntBoolIntIntFloatEntry>& list);

bool ReadIntList(IDataStream& stream, std::vector<int32_t>& list);
bool ReadIntTripleReversed(IDataStream& stream, std::vector<IntTriple>& list);
bool ReadIntPairReversed(IDataStream& stream, std::vector<IntPair>& list);
bool ReadIntPair(IDataStream& stream, std::vector<IntPair>& list);
bool ReadIntBoolList(IDataStream& stream, std::vector<IntBoolEntry>& list);
bool ReadIntIntBoolList(IDataStream& stream, std::vector<IntIntBoolEntry>& list);
bool ReadIntTriple(IDataStream& stream, std::vector<IntTriple>& list);
bool ReadIntBoolIntIntFloatList(IDataStream& stream, std::vector<IntBoolIntIntFloatEntry>& list);

namespace gamestatelists {

// One list's walk in either direction: the count, then each element's fields
// as each(walker, element) lists them.
template <class T, class Each> void Write(IDataStream& stream, const std::vector<T>& list, Each each)
{
    FieldWriter writer(stream);
    // Writing changes nothing in the list.
    writer.List(nullptr, const_cast<std::vector<T>&>(list), kMaxSerializedCount, each);
}

// A list without its count reads as empty; an element cut short fails the
// stream, and the elements before it stay.
template <class T, class Each>
bool Read(IDataStream& stream, std::vector<T>& list, const char* who, Each each)
{
    FieldReader reader(stream, {who, true});
    return reader.Optional().List(nullptr, list, kMaxSerializedCount, each);
}

} // namespace gamestatelists

// Records, each as a child object.
template <class Record>
requires std::derived_from<Record, ISerializable>
constexpr auto kObjectListElement = [](auto& f, Record& record) { f.Object(nullptr, record); };

template <class Record>
requires std::derived_from<Record, ISerializable>
void WriteObjectList(IDataStream& stream, std::vector<Record>& list)
{
    gamestatelists::Write(stream, list, kObjectListElement<Record>);
}

template <class Record>
requires std::derived_from<Record, ISerializable>
bool ReadObjectList(IDataStream& stream, std::vector<Record>& list)
{
    return gamestatelists::Read(stream, list, "ReadObjectList", kObjectListElement<Record>);
}

template <class Record>
requires std::derived_from<Record, ISerializable>
constexpr auto kIntObjectListElement = [](auto& f, IntObjectEntry<Record>& entry) {
    f.Int(nullptr, entry.m_Key);
    f.Object(nullptr, entry.m_Object);
};

template <class Record>
requires std::derived_from<Record, ISerializable>
void WriteIntObjectList(IDataStream& stream, std::vector<IntObjectEntry<Record>>& list)
{
    gamestatelists::Write(stream, list, kIntObjectListElement<Record>);
}

template <class Record>
requires std::derived_from<Record, ISerializable>
bool ReadIntObjectList(IDataStream& stream, std::vector<IntObjectEntry<Record>>& list)
{
    return gamestatelists::Read(stream, list, "ReadIntObjectList", kIntObjectListElement<Record>);
}
