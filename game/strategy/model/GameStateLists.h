#pragma once
// The positional lists the game state writes among its other fields: the
// element count as an unlabelled int, then each element's fields unlabelled,
// in list order. The readers mirror the writers; a count outside 0 to
// kMaxSerializedCount is refused (logged, the stream failed, the list empty).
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

// Reads a list's count; false (list emptied, stream failed when absurd) when
// there is no usable count.
bool ReadGameStateListCount(IDataStream& stream, int32_t& count, const char* who);

// Records, each as a child object.
template <class Record>
requires std::derived_from<Record, ISerializable>
void WriteObjectList(IDataStream& stream, std::vector<Record>& list)
{
    stream.WriteInt(nullptr, static_cast<int32_t>(list.size()));
    for (Record& record : list)
        stream.WriteObject(nullptr, &record);
}

template <class Record>
requires std::derived_from<Record, ISerializable>
bool ReadObjectList(IDataStream& stream, std::vector<Record>& list)
{
    int32_t count = 0;
    if (!ReadGameStateListCount(stream, count, "ReadObjectList")) {
        list.clear();
        return false;
    }
    list.clear();
    list.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < list.size(); ++i) {
        if (!stream.ReadObject(nullptr, &list[i])) {
            list.resize(i);
            return false;
        }
    }
    return !stream.HasFailed();
}

template <class Record>
requires std::derived_from<Record, ISerializable>
void WriteIntObjectList(IDataStream& stream, std::vector<IntObjectEntry<Record>>& list)
{
    stream.WriteInt(nullptr, static_cast<int32_t>(list.size()));
    for (IntObjectEntry<Record>& entry : list) {
        stream.WriteInt(nullptr, entry.m_Key);
        stream.WriteObject(nullptr, &entry.m_Object);
    }
}

template <class Record>
requires std::derived_from<Record, ISerializable>
bool ReadIntObjectList(IDataStream& stream, std::vector<IntObjectEntry<Record>>& list)
{
    int32_t count = 0;
    if (!ReadGameStateListCount(stream, count, "ReadIntObjectList")) {
        list.clear();
        return false;
    }
    list.clear();
    list.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < list.size(); ++i) {
        if (!stream.ReadInt(nullptr, list[i].m_Key) || !stream.ReadObject(nullptr, &list[i].m_Object)) {
            list.resize(i);
            return false;
        }
    }
    return !stream.HasFailed();
}
