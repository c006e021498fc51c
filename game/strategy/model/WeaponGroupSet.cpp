/*
 * Keeps weapon banks in groups as bits of 32-bit masks and streams them. WeaponGroupSet reads and
 * changes the masks of its Selections directly, one bit per bank, and SetBankGroup keeps a bank in
 * a single group by touching all groups at once. Loading merges entries into the groups by OR, so
 * it depends on the state the set is in beforehand.
 */
#include "game/strategy/model/WeaponGroupSet.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/Serializers.h"
#include "engine/net/SyncLog.h"

namespace {

// Guards both the array index and the shift: a mask has 32 bits, and shifting by 32 or more, or by
// a negative count, is undefined.
bool IsBank(int32_t slot, int32_t bank)
{
    return slot >= 0 && slot < Selection::kSlotCount && bank >= 0 && bank < 32;
}

} // namespace

bool Selection::Equals(const Selection& other, int32_t* outSlot) const
{
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        if (m_Masks[slot] != other.m_Masks[slot]) {
            if (outSlot)
                *outSlot = slot;
            return false;
        }
    }
    if (outSlot)
        *outSlot = kSlotCount;
    return true;
}

// Keeps the banks present in both selections: 0x6 with 0x3 leaves 0x2.
void Selection::Intersect(const Selection& other)
{
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        m_Masks[slot] &= other.m_Masks[slot];
}

// The sum is unsigned and wraps on overflow.
uint32_t Selection::SyncLogState() const
{
    uint32_t sum = 0;
    for (uint32_t mask : m_Masks)
        sum += SyncLog::LogUInt(mask, "selection");
    return sum;
}

template <class F> void Selection::Fields(F& f)
{
    for (uint32_t& mask : m_Masks)
        f.Int(nullptr, mask);
}

DEFINE_FIELD_SAVE_LOAD(Selection)

bool WeaponGroupSet::Equals(const WeaponGroupSet& other) const
{
    for (int32_t group = 0; group < kGroupCount; ++group)
        if (!m_Groups[group].Equals(other.m_Groups[group]))
            return false;
    return true;
}

// A result of 0 can mean group 0, no group or an invalid slot or bank; callers cannot tell these
// apart from the result alone.
int32_t WeaponGroupSet::GroupOfBank(int32_t slot, int32_t bank) const
{
    if (!IsBank(slot, bank))
        return 0;
    for (int32_t group = 0; group < kGroupCount; ++group)
        if (m_Groups[group].m_Masks[slot] & (1u << bank))
            return group;
    return 0;
}

// Setting and clearing happen in one pass over the groups, so the bank's old group need not be
// known. SetBankGroup(1, 3, 2) sets 0x8 for slot 1 in group 2 and clears it in groups 0 and 1.
void WeaponGroupSet::SetBankGroup(int32_t slot, int32_t bank, int32_t group)
{
    if (group < 0 || group >= kGroupCount || !IsBank(slot, bank))
        return;
    for (int32_t g = 0; g < kGroupCount; ++g) {
        if (g == group)
            m_Groups[g].m_Masks[slot] |= 1u << bank;
        else
            m_Groups[g].m_Masks[slot] &= ~(1u << bank);
    }
}

template <class F> void WeaponGroupSet::Fields(F& f)
{
    int32_t count = kGroupCount;
    if (!f.Int("wgng", count))
        return;
    // A damaged count only costs failed reads: the walk stops at the first one.
    for (int32_t i = 0; i < count; ++i) {
        int32_t group = i;
        // The count comes from the stream when loading and may exceed the groups held, so an index
        // past the last group starts from an empty selection.
        Selection selection = i < kGroupCount ? m_Groups[i] : Selection();
        if (!f.Int("wgid", group) || !f.Object("wgb", selection))
            break;
        // Loading adds each entry to its group (group 0 for an id out of range).
        f.LoadOnly([&] {
            if (group < 0 || group >= kGroupCount)
                group = 0;
            // Entries with the same group id add up: masks 0x1 and 0x4 for one slot give 0x5.
            for (int32_t slot = 0; slot < Selection::kSlotCount; ++slot)
                m_Groups[group].m_Masks[slot] |= selection.m_Masks[slot];
        });
    }
}

DEFINE_FIELD_SAVE_LOAD(WeaponGroupSet)
