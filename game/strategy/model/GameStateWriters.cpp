/*
 * Saves and loads three lists whose entries hold more than plain numbers: a blueprint, a rates
 * record or a vector of ints. The public functions pair a list with its entry fields and pass both
 * to WriteList or ReadList, which share one entry limit. Loading is all or nothing: the caller's
 * list changes only on success.
 */
#include "game/strategy/model/GameStateWriters.h"

#include "engine/core/FieldWalk.h"

namespace {

// The list is not const because the entry callables take mutable references, which the reader
// needs in order to fill the same fields.
template <class T, class Each> void WriteList(IDataStream& stream, std::vector<T>& list, Each each)
{
    FieldWriter(stream).List(nullptr, list, kMaxGameStateListEntries, each);
}

// Reads into a fresh list and replaces the given one only once the whole list
// arrived; every field must be there.
template <class T, class Each>
bool ReadList(IDataStream& stream, std::vector<T>& list, const char* who, Each each)
{
    // Entries collect here, so a failure at the third of five leaves the caller's old list whole
    // instead of mixing in two new entries.
    std::vector<T> loaded;
    if (!FieldReader(stream, {who, true}).List(nullptr, loaded, kMaxGameStateListEntries, each))
        return false;
    list = std::move(loaded);
    return true;
}

// Each list's entry fields, for writer and reader alike.
constexpr auto kDesignEntry = [](auto& f, DesignListEntry& entry) { entry.Fields(f); };
// The key comes first and the rates follow as a child object. Keys are not checked against each
// other, so duplicates survive a save and load in their order.
constexpr auto kKeyedRateEntry = [](auto& f, std::pair<int32_t, PlayerRates>& entry) {
    f.Int(nullptr, entry.first);
    f.Object(nullptr, entry.second);
};
// The vector is a boxed value inside the entry, with the key ahead of it: {4, {10, 20}} is the int
// 4 and then the box for 10 and 20.
constexpr auto kKeyedIntVectorEntry = [](auto& f, std::pair<int32_t, std::vector<int32_t>>& entry) {
    f.Int(nullptr, entry.first);
    f.BoxedVector(nullptr, entry.second);
};

} // namespace

void WriteDesignList(IDataStream& stream, std::vector<DesignListEntry>& list)
{
    WriteList(stream, list, kDesignEntry);
}

bool ReadDesignList(IDataStream& stream, std::vector<DesignListEntry>& list)
{
    return ReadList(stream, list, "ReadDesignList", kDesignEntry);
}

void WriteKeyedRateList(IDataStream& stream, KeyedRateList& list)
{
    WriteList(stream, list, kKeyedRateEntry);
}

bool ReadKeyedRateList(IDataStream& stream, KeyedRateList& list)
{
    return ReadList(stream, list, "ReadKeyedRateList", kKeyedRateEntry);
}

void WriteKeyedIntVectorList(IDataStream& stream, KeyedIntVectorList& list)
{
    WriteList(stream, list, kKeyedIntVectorEntry);
}

bool ReadKeyedIntVectorList(IDataStream& stream, KeyedIntVectorList& list)
{
    return ReadList(stream, list, "ReadKeyedIntVectorList", kKeyedIntVectorEntry);
}
