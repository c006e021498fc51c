/*
 * Turns eight forms of plain record list into stream data and back. Each field list in the
 * anonymous namespace is one generic callable, handed to gamestatelists::Write with a FieldWriter
 * and to gamestatelists::Read with a FieldReader, so the two directions cannot drift apart. The
 * functions hold no state. Nothing in the stream tells which form a list has, so a list must be
 * read with the function that matches the one that wrote it.
 */
#include "game/strategy/model/GameStateLists.h"

namespace {

using gamestatelists::Read;
using gamestatelists::Write;

// Each list's element fields, for writer and reader alike.
constexpr auto kInt = [](auto& f, int32_t& value) { f.Int(nullptr, value); };
// The call order is the stream order, since the null labels leave nothing else to tell the fields
// apart. {1, 2, 3} goes out as 3, 2, 1, and the reader puts the first int it gets back into
// m_Third.
constexpr auto kIntTripleReversed = [](auto& f, IntTriple& e) {
    f.Int(nullptr, e.m_Third);
    f.Int(nullptr, e.m_Second);
    f.Int(nullptr, e.m_First);
};
// {7, 9} goes out as 9, 7. Swapping these two calls would still read without an error but would
// exchange the members of each pair in games already saved.
constexpr auto kIntPairReversed = [](auto& f, IntPair& e) {
    f.Int(nullptr, e.m_Second);
    f.Int(nullptr, e.m_First);
};
// Same record as the reversed form, in member order: {7, 9} goes out as 7, 9.
constexpr auto kIntPair = [](auto& f, IntPair& e) {
    f.Int(nullptr, e.m_First);
    f.Int(nullptr, e.m_Second);
};
constexpr auto kIntBool = [](auto& f, IntBoolEntry& e) {
    f.Int(nullptr, e.m_Value);
    f.Bool(nullptr, e.m_bFlag);
};
constexpr auto kIntIntBool = [](auto& f, IntIntBoolEntry& e) {
    f.Int(nullptr, e.m_First);
    f.Int(nullptr, e.m_Second);
    f.Bool(nullptr, e.m_bFlag);
};
// Takes the same IntTriple as the reversed form. Three ints read either way, so picking the wrong
// one gives {3, 2, 1} for {1, 2, 3} and no failure.
constexpr auto kIntTriple = [](auto& f, IntTriple& e) {
    f.Int(nullptr, e.m_First);
    f.Int(nullptr, e.m_Second);
    f.Int(nullptr, e.m_Third);
};
// The flag stands between the first and second int, not at the end as in the other records with a
// flag.
constexpr auto kIntBoolIntIntFloat = [](auto& f, IntBoolIntIntFloatEntry& e) {
    f.Int(nullptr, e.m_First);
    f.Bool(nullptr, e.m_bFlag);
    f.Int(nullptr, e.m_Second);
    f.Int(nullptr, e.m_Third);
    f.Float(nullptr, e.m_Value);
};

} // namespace

// {5, 8} becomes the ints 2, 5, 8; an empty list becomes a single 0.
void WriteIntList(IDataStream& stream, const std::vector<int32_t>& list)
{
    Write(stream, list, kInt);
}

void WriteIntTripleReversed(IDataStream& stream, const std::vector<IntTriple>& list)
{
    Write(stream, list, kIntTripleReversed);
}

void WriteIntPairReversed(IDataStream& stream, const std::vector<IntPair>& list)
{
    Write(stream, list, kIntPairReversed);
}

void WriteIntPair(IDataStream& stream, const std::vector<IntPair>& list)
{
    Write(stream, list, kIntPair);
}

void WriteIntBoolList(IDataStream& stream, const std::vector<IntBoolEntry>& list)
{
    Write(stream, list, kIntBool);
}

void WriteIntIntBoolList(IDataStream& stream, const std::vector<IntIntBoolEntry>& list)
{
    Write(stream, list, kIntIntBool);
}

void WriteIntTriple(IDataStream& stream, const std::vector<IntTriple>& list)
{
    Write(stream, list, kIntTriple);
}

void WriteIntBoolIntIntFloatList(IDataStream& stream, const std::vector<IntBoolIntIntFloatEntry>& list)
{
    Write(stream, list, kIntBoolIntIntFloat);
}

// Reads straight into the given list, so after a failure partway the list holds the elements read
// before it. The caller must look at the result before using the list as complete.
bool ReadIntList(IDataStream& stream, std::vector<int32_t>& list)
{
    return Read(stream, list, "ReadIntList", kInt);
}

bool ReadIntTripleReversed(IDataStream& stream, std::vector<IntTriple>& list)
{
    return Read(stream, list, "ReadIntTripleReversed", kIntTripleReversed);
}

bool ReadIntPairReversed(IDataStream& stream, std::vector<IntPair>& list)
{
    return Read(stream, list, "ReadIntPairReversed", kIntPairReversed);
}

bool ReadIntPair(IDataStream& stream, std::vector<IntPair>& list)
{
    return Read(stream, list, "ReadIntPair", kIntPair);
}

bool ReadIntBoolList(IDataStream& stream, std::vector<IntBoolEntry>& list)
{
    return Read(stream, list, "ReadIntBoolList", kIntBool);
}

bool ReadIntIntBoolList(IDataStream& stream, std::vector<IntIntBoolEntry>& list)
{
    return Read(stream, list, "ReadIntIntBoolList", kIntIntBool);
}

bool ReadIntTriple(IDataStream& stream, std::vector<IntTriple>& list)
{
    return Read(stream, list, "ReadIntTriple", kIntTriple);
}

bool ReadIntBoolIntIntFloatList(IDataStream& stream, std::vector<IntBoolIntIntFloatEntry>& list)
{
    return Read(stream, list, "ReadIntBoolIntIntFloatList", kIntBoolIntIntFloat);
}
