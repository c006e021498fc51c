/*
 * Keeps prisoner counts in an optional heap block, together with a cached total that must equal
 * the sum of the counts. SetSpeciesCount applies the capacity limit and updates that total;
 * SetCapacity, CopyCounts, TransferFrom and loading all store their counts through it. CopyFrom is
 * different and duplicates the block whole, capacity included. Without a block the getters give 0
 * and storing a count does nothing, so a positive SetCapacity has to come before any count.
 */
#include "game/strategy/model/PrisonerHold.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/Log.h"
#include "engine/net/SyncLog.h"

#include <algorithm>

namespace {

// Guards the array indexing: species numbers come from callers and from saved data.
bool IsSpeciesIndex(int32_t species)
{
    return species >= 0 && species < PrisonerHold::kSpeciesCount;
}

} // namespace

PrisonerHold::PrisonerHold(const PrisonerHold& other) : ISerializable()
{
    CopyFrom(other);
}

PrisonerHold& PrisonerHold::operator=(const PrisonerHold& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

PrisonerHold::~PrisonerHold() = default;

// Makes a deep copy, so two holds never share a block. A block that is already there is
// overwritten in place instead of being allocated again.
void PrisonerHold::CopyFrom(const PrisonerHold& other)
{
    if (this == &other)
        return;
    if (!other.m_pImpl) {
        m_pImpl.reset();
        return;
    }
    if (!m_pImpl)
        m_pImpl = std::make_unique<Impl>();
    *m_pImpl = *other.m_pImpl;
}

int32_t PrisonerHold::GetCapacity() const
{
    return m_pImpl ? m_pImpl->m_MaxPrisoners : 0;
}

int32_t PrisonerHold::GetTotal() const
{
    return m_pImpl ? m_pImpl->m_TotalPrisoners : 0;
}

int32_t PrisonerHold::GetSpeciesCount(int32_t species) const
{
    if (!m_pImpl || !IsSpeciesIndex(species))
        return 0;
    return m_pImpl->m_NumPrisonersPerSpecies[species];
}

int32_t PrisonerHold::SetSpeciesCount(int32_t species, int32_t n)
{
    if (!m_pImpl || !IsSpeciesIndex(species))
        return 0;
    Impl& impl = *m_pImpl;
    // The total without this species' old count, which is what the new count has to fit beside.
    // With capacity 10 and counts 3 and 4, setting the first species to 9 gives a total of 4, room
    // for 6, 6 stored and a new total of 10. The arithmetic is 64-bit so that large counts cannot
    // overflow on the way.
    int64_t total = static_cast<int64_t>(impl.m_TotalPrisoners) - impl.m_NumPrisonersPerSpecies[species];
    int64_t stored = n;
    // An unlimited hold skips the clamp and stores n as given.
    if (impl.m_MaxPrisoners != kUnlimited)
        stored = std::clamp<int64_t>(n, 0, std::max<int64_t>(0, impl.m_MaxPrisoners - total));
    impl.m_NumPrisonersPerSpecies[species] = static_cast<int32_t>(stored);
    // Only an unlimited hold can come near the limit; its total saturates.
    impl.m_TotalPrisoners = static_cast<int32_t>(std::clamp<int64_t>(total + stored, INT32_MIN, INT32_MAX));
    return static_cast<int32_t>(stored);
}

void PrisonerHold::SetCapacity(int32_t n)
{
    if (n <= 0) {
        m_pImpl.reset();
        return;
    }
    if (!m_pImpl)
        m_pImpl = std::make_unique<Impl>();
    Impl& impl = *m_pImpl;
    // The counts are saved aside because ClearCounts wipes them before they are stored again under
    // the new limit.
    int32_t counts[kSpeciesCount];
    std::copy(std::begin(impl.m_NumPrisonersPerSpecies), std::end(impl.m_NumPrisonersPerSpecies), counts);
    impl.m_MaxPrisoners = n;
    // Start from an empty hold, or a species' own count would still hold room
    // that later species need to be measured against.
    ClearCounts();
    // Counts of 4, 4 and 4 put into a capacity of 10 come back as 4, 4 and 2.
    for (int32_t species = 0; species < kSpeciesCount; ++species)
        SetSpeciesCount(species, counts[species]);
}

void PrisonerHold::ClearCounts()
{
    if (!m_pImpl)
        return;
    m_pImpl->m_TotalPrisoners = 0;
    std::fill(std::begin(m_pImpl->m_NumPrisonersPerSpecies), std::end(m_pImpl->m_NumPrisonersPerSpecies), 0);
}

// Unlike CopyFrom this keeps the hold's own capacity. A source without a block reads as zeros, so
// copying from it empties this hold.
void PrisonerHold::CopyCounts(const PrisonerHold& other)
{
    if (!m_pImpl || this == &other)
        return;
    ClearCounts();
    for (int32_t species = 0; species < kSpeciesCount; ++species)
        SetSpeciesCount(species, other.GetSpeciesCount(species));
}

void PrisonerHold::TransferFrom(PrisonerHold& other, uint32_t speciesMask,
                                std::vector<std::pair<int32_t, int32_t>>* moved)
{
    // Nothing is taken from the other hold when this one has no block to receive it. The self
    // check matters too: a transfer to itself would add each count and then zero it, losing the
    // prisoners.
    if (!m_pImpl || !other.m_pImpl || other.m_pImpl->m_TotalPrisoners <= 0 || this == &other)
        return;
    for (int32_t species = 0; species < kSpeciesCount; ++species) {
        if (!(speciesMask & (1u << species)))
            continue;
        const int32_t count = other.GetSpeciesCount(species);
        if (count <= 0)
            continue;
        // The count noted is what leaves the other hold, taken before the room here is checked.
        // With 5 prisoners and room for 2, moved gets 5, this hold gains 2 and the other drops to
        // 0.
        if (moved)
            moved->emplace_back(species, count);
        // Added in 64 bits and capped at INT32_MAX, since an unlimited hold may already be close
        // to that value.
        const int64_t wanted = static_cast<int64_t>(GetSpeciesCount(species)) + count;
        SetSpeciesCount(species, static_cast<int32_t>(std::min<int64_t>(wanted, INT32_MAX)));
        other.SetSpeciesCount(species, 0);
    }
}

bool PrisonerHold::SameCounts(const PrisonerHold& a, const PrisonerHold& b)
{
    // GetTotal gives 0 without a block, so a missing hold and an empty one compare as equal.
    const int32_t totalA = a.GetTotal();
    const int32_t totalB = b.GetTotal();
    if (totalA == 0 && totalB == 0)
        return true;
    if (totalA != totalB || totalA == 0)
        return false;
    for (int32_t species = 0; species < kSpeciesCount; ++species)
        if (a.GetSpeciesCount(species) != b.GetSpeciesCount(species))
            return false;
    return true;
}

uint32_t PrisonerHold::SyncLogState() const
{
    if (!m_pImpl)
        return 0;
    // The cached total is left out of the log because it follows from the counts.
    uint32_t sum = static_cast<uint32_t>(SyncLog::LogInt(m_pImpl->m_MaxPrisoners, "m_pImpl->m_MaxPrisoners"));
    for (int32_t species = 0; species < kSpeciesCount; ++species)
        sum += static_cast<uint32_t>(SyncLog::LogInt(m_pImpl->m_NumPrisonersPerSpecies[species],
                                                     "m_pImpl->m_NumPrisonersPerSpecies[i]"));
    return sum;
}

template <class F> void PrisonerHold::Fields(F& f)
{
    // Loading starts from no hold; a damaged one is dropped with a log line.
    f.LoadOnly([&] { m_pImpl.reset(); });
    // When loading, the block has just been dropped, so this starts at 0 and is filled from the
    // stream; when saving it is the real capacity. A hold of 0 ends after this field.
    int32_t capacity = GetCapacity();
    f.Int("PrMax", capacity);
    if (capacity <= 0)
        return;
    // Only the species held travel, each as its index and its count.
    std::vector<std::pair<int32_t, int32_t>> held;
    // Gathers the entries to save. In a load there is no block yet, so the list stays empty and is
    // sized from the count read below.
    for (int32_t species = 0; species < kSpeciesCount; ++species)
        if (GetSpeciesCount(species) > 0)
            held.emplace_back(species, GetSpeciesCount(species));
    int32_t entries = static_cast<int32_t>(held.size());
    if (!f.Int("PrNSp", entries)) {
        f.LoadOnly([] {
            LogWarning("PrisonerHold::Load: the hold ends before its species count; hold dropped.\n");
        });
        return;
    }
    // Checked before the resize, so a damaged count can neither become a huge size when negative
    // nor allocate an oversized list.
    if (entries < 0 || entries > kSpeciesCount) {
        LogWarning("PrisonerHold::Load: %d species entries is out of range; hold dropped.\n", entries);
        return;
    }
    held.resize(static_cast<size_t>(entries));
    for (int32_t i = 0; i < entries; ++i) {
        auto& [species, count] = held[static_cast<size_t>(i)];
        if (!f.Int("PrSp", species) || !f.Int("PrNum", count)) {
            f.LoadOnly([&] {
                LogWarning("PrisonerHold::Load: the hold ends after %d of %d entries; hold dropped.\n", i,
                           entries);
            });
            return;
        }
        if (!IsSpeciesIndex(species)) {
            LogWarning("PrisonerHold::Load: species %d is out of range; hold dropped.\n", species);
            return;
        }
    }
    // A species listed twice adds up.
    f.LoadOnly([&] {
        // The hold is built aside and moved in only after all entries were read and checked, so a
        // failure above leaves no half-filled hold. Capacity goes first, as SetSpeciesCount stores
        // nothing without a block; it also cuts loaded counts that exceed the capacity. Entries of
        // 3 and 4 for one species become 7.
        PrisonerHold loaded;
        loaded.SetCapacity(capacity);
        for (const auto& [species, count] : held) {
            const int64_t wanted = static_cast<int64_t>(loaded.GetSpeciesCount(species)) + count;
            loaded.SetSpeciesCount(species,
                                   static_cast<int32_t>(std::clamp<int64_t>(wanted, INT32_MIN, INT32_MAX)));
        }
        m_pImpl = std::move(loaded.m_pImpl);
    });
}

DEFINE_FIELD_SAVE_LOAD(PrisonerHold)
