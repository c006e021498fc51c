#pragma once
// The prisoner hold of one ship: a capacity and a count per species. A ship
// without a hold has no block at all; the block exists exactly while the
// capacity is positive. Counts never exceed the capacity unless the hold is
// unlimited (capacity INT32_MAX).
#include "engine/core/ISerializable.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class PrisonerHold : public ISerializable {
public:
    static constexpr int32_t kUnlimited = INT32_MAX;
    static constexpr int32_t kSpeciesCount = 6;

    PrisonerHold() = default;
    PrisonerHold(const PrisonerHold& other);
    PrisonerHold& operator=(const PrisonerHold& other);
    ~PrisonerHold() override;

    // Copies the other's block, or frees this one when the other has none.
    void CopyFrom(const PrisonerHold& other);
    bool HasBlock() const { return m_pImpl != nullptr; }

    // The block's values; 0 without a block or for a species outside 0-5.
    int32_t GetCapacity() const;
    int32_t GetTotal() const;
    int32_t GetSpeciesCount(int32_t species) const;

    // Stores n for the species, limited to the free room (0 and up) unless the
    // hold is unlimited; returns what was stored. Nothing without a block.
    int32_t SetSpeciesCount(int32_t species, int32_t n);
    // n <= 0 removes the hold. Otherwise the counts are stored again from an
    // empty hold in species order, so what no longer fits is cut from the later
    // species first.
    void SetCapacity(int32_t n);
    void ClearCounts();
    // With a block: this hold's counts become the other's, as far as they fit.
    void CopyCounts(const PrisonerHold& other);
    // Moves the other hold's prisoners of the species in the mask into this one;
    // prisoners that do not fit are lost. Each moved (species, count) is
    // appended to moved when given.
    void TransferFrom(PrisonerHold& other, uint32_t speciesMask,
                      std::vector<std::pair<int32_t, int32_t>>* moved = nullptr);
    void Swap(PrisonerHold& other) { m_pImpl.swap(other.m_pImpl); }
    // Both empty, or equal non-zero totals with equal counts; capacities are not compared.
    static bool SameCounts(const PrisonerHold& a, const PrisonerHold& b);

    // The capacity and the six counts to the current sync log; 0 without a block.
    uint32_t SyncLogState() const;

    // A damaged hold (species out of range, too many entries, cut off) is
    // refused with a log line and leaves the ship without a hold.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

private:
    struct Impl {
        int32_t m_MaxPrisoners = 0;
        int32_t m_TotalPrisoners = 0;
        int32_t m_NumPrisonersPerSpecies[kSpeciesCount] = {};
    };

    std::unique_ptr<Impl> m_pImpl;
};
