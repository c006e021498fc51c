#include "game/strategy/model/GameStateLists.h"

#include "engine/core/Log.h"
#include "engine/core/StreamHelpers.h"

namespace {

// Writes the count and each element through write (element, stream).
template <class T, class Write> void WriteList(IDataStream& stream, const std::vector<T>& list, Write write)
{
    stream.WriteInt(nullptr, static_cast<int32_t>(list.size()));
    for (const T& element : list)
        write(stream, element);
}

// Reads the count and each element through read (stream, element) -> bool;
// keeps the elements that arrived whole.
template <class T, class Read>
bool ReadList(IDataStream& stream, std::vector<T>& list, const char* who, Read read)
{
    list.clear();
    int32_t count = 0;
    if (!ReadGameStateListCount(stream, count, who))
        return false;
    list.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        T element;
        if (!read(stream, element) || stream.HasFailed())
            return false;
        list.push_back(element);
    }
    return true;
}

bool ReadInts(IDataStream& stream, std::initializer_list<int32_t*> values)
{
    for (int32_t* value : values)
        if (!stream.ReadInt(nullptr, *value))
            return false;
    return true;
}

} // namespace

bool ReadGameStateListCount(IDataStream& stream, int32_t& count, const char* who)
{
    count = 0;
    if (!stream.ReadInt(nullptr, count))
        return false;
    if (count < 0 || count > kMaxSerializedCount) {
        LogWarning("%s: list count %d is out of range\n", who, count);
        stream.MarkFailed();
        count = 0;
        return false;
    }
    return true;
}

void WriteIntList(IDataStream& stream, const std::vector<int32_t>& list)
{
    WriteList(stream, list, [](IDataStream& s, int32_t v) { s.WriteInt(nullptr, v); });
}

void WriteIntTripleReversed(IDataStream& stream, const std::vector<IntTriple>& list)
{
    WriteList(stream, list, [](IDataStream& s, const IntTriple& e) {
        s.WriteInt(nullptr, e.m_Third);
        s.WriteInt(nullptr, e.m_Second);
        s.WriteInt(nullptr, e.m_First);
    });
}

void WriteIntPairReversed(IDataStream& stream, const std::vector<IntPair>& list)
{
    WriteList(stream, list, [](IDataStream& s, const IntPair& e) {
        s.WriteInt(nullptr, e.m_Second);
        s.WriteInt(nullptr, e.m_First);
    });
}

void WriteIntPair(IDataStream& stream, const std::vector<IntPair>& list)
{
    WriteList(stream, list, [](IDataStream& s, const IntPair& e) {
        s.WriteInt(nullptr, e.m_First);
        s.WriteInt(nullptr, e.m_Second);
    });
}

void WriteIntBoolList(IDataStream& stream, const std::vector<IntBoolEntry>& list)
{
    WriteList(stream, list, [](IDataStream& s, const IntBoolEntry& e) {
        s.WriteInt(nullptr, e.m_Value);
        s.WriteBool(nullptr, e.m_bFlag);
    });
}

void WriteIntIntBoolList(IDataStream& stream, const std::vector<IntIntBoolEntry>& list)
{
    WriteList(stream, list, [](IDataStream& s, const IntIntBoolEntry& e) {
        s.WriteInt(nullptr, e.m_First);
        s.WriteInt(nullptr, e.m_Second);
        s.WriteBool(nullptr, e.m_bFlag);
    });
}

void WriteIntTriple(IDataStream& stream, const std::vector<IntTriple>& list)
{
    WriteList(stream, list, [](IDataStream& s, const IntTriple& e) {
        s.WriteInt(nullptr, e.m_First);
        s.WriteInt(nullptr, e.m_Second);
        s.WriteInt(nullptr, e.m_Third);
    });
}

void WriteIntBoolIntIntFloatList(IDataStream& stream, const std::vector<IntBoolIntIntFloatEntry>& list)
{
    WriteList(stream, list, [](IDataStream& s, const IntBoolIntIntFloatEntry& e) {
        s.WriteInt(nullptr, e.m_First);
        s.WriteBool(nullptr, e.m_bFlag);
        s.WriteInt(nullptr, e.m_Second);
        s.WriteInt(nullptr, e.m_Third);
        s.WriteFloat(nullptr, e.m_Value);
    });
}

bool ReadIntList(IDataStream& stream, std::vector<int32_t>& list)
{
    return ReadList(stream, list, "ReadIntList",
                    [](IDataStream& s, int32_t& v) { return s.ReadInt(nullptr, v); });
}

bool ReadIntTripleReversed(IDataStream& stream, std::vector<IntTriple>& list)
{
    return ReadList(stream, list, "ReadIntTripleReversed", [](IDataStream& s, IntTriple& e) {
        return ReadInts(s, {&e.m_Third, &e.m_Second, &e.m_First});
    });
}

bool ReadIntPairReversed(IDataStream& stream, std::vector<IntPair>& list)
{
    return ReadList(stream, list, "ReadIntPairReversed", [](IDataStream& s, IntPair& e) {
        return ReadInts(s, {&e.m_Second, &e.m_First});
    });
}

bool ReadIntPair(IDataStream& stream, std::vector<IntPair>& list)
{
    return ReadList(stream, list, "ReadIntPair", [](IDataStream& s, IntPair& e) {
        return ReadInts(s, {&e.m_First, &e.m_Second});
    });
}

bool ReadIntBoolList(IDataStream& stream, std::vector<IntBoolEntry>& list)
{
    return ReadList(stream, list, "ReadIntBoolList", [](IDataStream& s, IntBoolEntry& e) {
        return s.ReadInt(nullptr, e.m_Value) && s.ReadBool(nullptr, e.m_bFlag);
    });
}

bool ReadIntIntBoolList(IDataStream& stream, std::vector<IntIntBoolEntry>& list)
{
    return ReadList(stream, list, "ReadIntIntBoolList", [](IDataStream& s, IntIntBoolEntry& e) {
        return ReadInts(s, {&e.m_First, &e.m_Second}) && s.ReadBool(nullptr, e.m_bFlag);
    });
}

bool ReadIntTriple(IDataStream& stream, std::vector<IntTriple>& list)
{
    return ReadList(stream, list, "ReadIntTriple", [](IDataStream& s, IntTriple& e) {
        return ReadInts(s, {&e.m_First, &e.m_Second, &e.m_Third});
    });
}

bool ReadIntBoolIntIntFloatList(IDataStream& stream, std::vector<IntBoolIntIntFloatEntry>& list)
{
    return ReadList(stream, list, "ReadIntBoolIntIntFloatList",
                    [](IDataStream& s, IntBoolIntIntFloatEntry& e) {
                        return s.ReadInt(nullptr, e.m_First) && s.ReadBool(nullptr, e.m_bFlag) &&
                               ReadInts(s, {&e.m_Second, &e.m_Third}) && s.ReadFloat(nullptr, e.m_Value);
                    });
}
