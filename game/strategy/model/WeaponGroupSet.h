#pragma once
// A ship's three weapon groups. A Selection holds one bank mask per section slot
// (0 mission, 1 command, 2 engine; bit b stands for bank b of that slot's
// section); a WeaponGroupSet holds three Selections, and a bank belongs to at
// most one group.
#include "engine/core/ISerializable.h"

#include <cstdint>

class Selection : public ISerializable {
public:
    static constexpr int32_t kSlotCount = 3;

    // Equal when all three masks are; outSlot receives the first slot that
    // differs, or 3 when none does.
    bool Equals(const Selection& other, int32_t* outSlot = nullptr) const;
    void Intersect(const Selection& other);
    // The three masks under "selection"; returns their sum.
    uint32_t SyncLogState() const;

    // Three unlabelled ints.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    uint32_t m_Masks[kSlotCount] = {0, 0, 0};
};

class WeaponGroupSet : public ISerializable {
public:
    static constexpr int32_t kGroupCount = 3;

    bool Equals(const WeaponGroupSet& other) const;
    // The first group whose mask for the slot holds the bank; 0 when none does.
    int32_t GroupOfBank(int32_t slot, int32_t bank) const;
    // Puts the bank into the group and takes it out of the other two; a group,
    // slot or bank out of range changes nothing.
    void SetBankGroup(int32_t slot, int32_t bank, int32_t group);

    // Loading adds to the groups already held: callers start from an empty set.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    Selection m_Groups[kGroupCount];
};
