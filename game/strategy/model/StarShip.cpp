/*
 * Keeps the changing state of one strategy ship and works out from its design what the ship can
 * still do when damaged. Design, owner, section health and the deployed flag feed RefreshDerived,
 * which rebuilds the capabilities, command value, effective range and prisoner capacity and
 * remembers them in a memo. RefreshFromDesign and ImportState skip that rebuild when
 * DerivedValuesStand finds the memo still good. Code that changes one of those inputs directly has
 * to call RefreshDerived afterwards, or the derived values go stale. An empty m_MountHealth means
 * that no mount is damaged, and repair, counting and totals all rely on this. Fields walks the
 * saved state for both directions and rebuilds the derived values after a load.
 */
#include "game/strategy/model/StarShip.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/LockstepMath.h"
#include "engine/core/Log.h"
#include "engine/core/Serializers.h"
#include "engine/core/StreamHelpers.h"
#include "engine/net/SyncLog.h"
#include "game/defs/GameEnums.h"
#include "game/defs/Weapon.h"
#include "game/strategy/model/CombatTechVars.h"
#include "game/strategy/model/GalaxyLinks.h"
#include "game/strategy/model/ModelIdFields.h"
#include "game/strategy/model/ShipBlueprintSummary.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/ShipQueries.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace {

// Truncates toward zero; values beyond the integer range (or not numbers,
// which a damaged saved game may hold) give the nearest end or 0.
int32_t TruncateToInt(float value)
{
    // A NaN would pass through std::clamp unchanged, and converting it to an integer is undefined,
    // so it is caught first.
    if (std::isnan(value))
        return 0;
    // The clamp works in double because float cannot hold 2147483647 exactly. 12.9 gives 12, -12.9
    // gives -12 and 1e12 gives 2147483647.
    return static_cast<int32_t>(std::clamp(static_cast<double>(value), -2147483648.0, 2147483647.0));
}

// The match ignores case but needs the whole name.
bool HasOptionNamed(const std::vector<std::string>& options, const char* name)
{
    // Names of another length never match: the length test spares the
    // comparison of nearly every option.
    const size_t length = std::strlen(name);
    for (const std::string& option : options)
        if (option.size() == length && strcasecmp(option.c_str(), name) == 0)
            return true;
    return false;
}

// A reference travels as the object's network id (0 for none). On loading a
// missing label keeps the reference, and an id that does not resolve to an
// object of the type clears it.
template <class F, class T> void ReferenceField(F& f, const char* label, T*& reference, uint32_t id)
{
    // The id travels as a signed integer and is cast back on loading, so ids above 2147483647 keep
    // their bits.
    int32_t value = static_cast<int32_t>(id);
    if (f.Int(label, value))
        f.LoadOnly([&] {
            reference =
                dynamic_cast<T*>(LookupNetworkObjectByID(GetStrategyIDMap(), static_cast<uint32_t>(value)));
        });
}

// GetUpkeepState picks one of these and GetUpkeep prices it: free, deployed and reserve ships cost
// nothing.
constexpr int32_t kUpkeepFree = 0;
constexpr int32_t kUpkeepDeployed = 1;
constexpr int32_t kUpkeepRefinery = 3;
constexpr int32_t kUpkeepNormal = 4;
constexpr int32_t kUpkeepReserve = 8;

} // namespace

void StreamWriteMountList(IDataStream& stream, const std::vector<MountHealth>& mounts)
{
    stream.WriteInt(nullptr, static_cast<int32_t>(mounts.size()));
    for (const MountHealth& mount : mounts)
        StreamWriteFloatPair(stream, mount.m_Current, mount.m_Maximum);
}

bool StreamReadMountList(IDataStream& stream, const char* who, std::vector<MountHealth>& mounts)
{
    // The count sizes the list before any entry is read, so the loop below fills entries in place.
    if (!LoadSerializedCount(stream, who, mounts))
        return false;
    size_t read = 0;
    while (read < mounts.size() &&
           StreamReadFloatPair(stream, mounts[read].m_Current, mounts[read].m_Maximum))
        ++read;
    // Decided before the trim: once the list is cut to the entries read, the two numbers would no
    // longer show that something was missing.
    const bool whole = read == mounts.size();
    TrimAfterFailedElement(mounts, read, who);
    return whole;
}

StarShip::StarShip(ShipDesign* design, StrategyPlayer* owner) : m_pDesign(design), m_pOwner(owner)
{
    // Without a design the members keep their defaults and the memo stays invalid.
    if (!design)
        return;
    m_Range = design->m_Summary.m_Range;
    m_RefuelCapacity = design->m_Summary.m_RefuelingCapacity;
    m_RepairCapacity = design->m_Summary.m_RepairCapacity;
    // The health has to be in place before RefreshDerived, which judges lost sections by it.
    m_Health = design->GetMaxHealth();
    RefreshDerived();
}

bool StarShip::IsSectionLost(int32_t slot) const
{
    // A slot the design does not mark has nothing to lose, so its low health does not count as a
    // loss.
    if (!m_pDesign || !m_pDesign->IsSlotMarked(slot))
        return false;
    // The class values are compared by order: at SHIPCLASS_DREADNOUGHT and above a section is
    // never lost, even at zero health.
    return m_pDesign->GetShipClass() < SHIPCLASS_DREADNOUGHT && m_Health.Get(slot) < kNearlyZero;
}

uint32_t StarShip::DestroyedSectionMask() const
{
    // IsSectionLost for every slot, the design's class read once and the
    // health first: the clients ask for every seen ship every turn.
    if (!m_pDesign || m_pDesign->GetShipClass() >= SHIPCLASS_DREADNOUGHT)
        return 0;
    uint32_t mask = 0;
    // With slots 0 and 2 lost the mask is 1 | 4 = 5.
    for (int32_t slot = 0; slot < ShipDesign::kSlotCount; ++slot)
        if (m_Health.Get(slot) < kNearlyZero && m_pDesign->IsSlotMarked(slot))
            mask |= 1u << slot;
    return mask;
}

bool StarShip::HasRefinerySection() const
{
    return m_pDesign && m_pDesign->HasRefinerySection();
}

int32_t StarShip::GetEngineValue() const
{
    return ShipDesign::GetEngineValue(m_pDesign);
}

bool StarShip::IsOutOfRange() const
{
    return m_Range < kNearlyZero;
}

bool StarShip::CanRefuelNow() const
{
    if (!m_pDesign || m_pDesign->GetShipClass() >= SHIPCLASS_DREADNOUGHT)
        return false;
    const ShipBlueprintSummary& summary = m_pDesign->m_Summary;
    // A ship whose design has neither refuelling nor repair capacity is ruled out; one of the two
    // is enough.
    if (summary.m_RefuelingCapacity <= 0.0f && summary.m_RepairCapacity <= 0.0f)
        return false;
    // This is the current value of the fuel delta, which comes from m_Range, and not
    // m_RefuelCapacity, the fuel carried for others.
    float supply = 0.0f;
    GetSupplyDelta(SUPPLY_FUEL, nullptr, &supply, nullptr);
    return std::fabs(supply) < kNearlyZero;
}

void StarShip::UpdateRange()
{
    if (!m_pDesign)
        return;
    // Starts from the design's full range and takes off the share of each lost section: a design
    // range of 10 with a lost section worth 3 leaves 7. The result is not held at zero here;
    // AddRange guards against a negative one.
    float range = m_pDesign->m_Summary.m_Range;
    for (int32_t slot = 0; slot < ShipDesign::kSlotCount; ++slot)
        if (const SectionDictionary::Section* section = m_pDesign->GetSection(slot))
            if (IsSectionLost(slot))
                range -= section->m_Range;
    m_CurrentMaxRange = range;
}

void StarShip::UpdatePrisonerCapacity()
{
    if (!m_pDesign)
        return;
    // Capacities of the intact sections add up, so losing one section takes away only its own
    // places.
    int32_t capacity = 0;
    for (int32_t slot = 0; slot < ShipDesign::kSlotCount; ++slot)
        if (const SectionDictionary::Section* section = m_pDesign->GetSection(slot))
            if (!IsSectionLost(slot))
                capacity += section->m_PrisonerCapacity;
    m_PrisonerHold.SetCapacity(capacity);
}

void StarShip::UpdateCommandValue()
{
    if (!m_pDesign)
        return;
    // The best intact section counts, not the sum: quotas of 4 and 9 give 9, and losing the second
    // drops the ship to 4.
    int32_t quota = 0;
    for (int32_t slot = 0; slot < ShipDesign::kSlotCount; ++slot)
        if (const SectionDictionary::Section* section = m_pDesign->GetSection(slot))
            if (!IsSectionLost(slot))
                quota = std::max(quota, section->m_CommandQuota);
    m_CommandQuota = quota;
}

void StarShip::UpdateCapabilities()
{
    // Cleared before the design is checked, so a ship without a design ends with no capabilities.
    // The flags are rebuilt from nothing, and any bit set elsewhere in m_Flags is lost here.
    m_Flags = 0;
    if (!m_pDesign)
        return;
    // The option names are read only where they can change the answer:
    // reading them is most of the cost for a ship refreshed every turn.
    const std::vector<std::string>* intactOptions[ShipDesign::kSlotCount] = {};
    int32_t intactCount = 0;
    int32_t withSection = 0;
    // Every section so far is intact and carries stealth armour.
    bool allStealth = true;
    for (int32_t slot = 0; slot < ShipDesign::kSlotCount; ++slot) {
        const SectionDictionary::Section* section = m_pDesign->GetSection(slot);
        if (!section)
            continue;
        ++withSection;
        if (IsSectionLost(slot)) {
            // One lost section is enough to deny the stealth armour, even if all the others carry
            // it.
            allStealth = false;
            continue;
        }
        // The section is asked with the owner, so the same design can give different flags to
        // different owners; the memo therefore also watches the owner's rebel state.
        m_Flags |= section->GetFlags(m_pOwner);
        const std::vector<std::string>& options = m_pDesign->m_Blueprint.m_Sections[slot].m_Options;
        // Kept for the cloak test after the loop, which can run only once the flags of all intact
        // sections are combined: the intangible option may sit in another section than the cloak.
        intactOptions[intactCount++] = &options;
        if (allStealth && !HasOptionNamed(options, "IND_StlthArm"))
            allStealth = false;
    }
    // An intangible section takes the cloak away.
    if (m_Flags & SECTIONFLAG_CLOAK)
        for (int32_t i = 0; i < intactCount; ++i)
            if (HasOptionNamed(*intactOptions[i], "SLD_Intang")) {
                m_Flags &= ~static_cast<uint32_t>(SECTIONFLAG_CLOAK);
                break;
            }
    // allStealth starts out true, so without the count a design with no sections at all would be
    // given the armour.
    if (allStealth && withSection > 0)
        m_Flags |= kCapabilityStealthArmour;
    // A deployed ship can neither cloak nor turn intangible.
    if (m_bDeployed)
        m_Flags &= ~static_cast<uint32_t>(SECTIONFLAG_CLOAK | SECTIONFLAG_INTANGIBLE);
}

void StarShip::RefreshDerived()
{
    // Invalidated first, so that the early return without a design cannot leave an old memo
    // looking usable.
    m_DerivedMemo.m_bValid = false;
    UpdateCapabilities();
    if (!m_pDesign)
        return;
    // The command value, the effective range and the prisoner capacity in one
    // walk of the sections: the same sums as the three updates.
    int32_t quota = 0;
    float range = m_pDesign->m_Summary.m_Range;
    int32_t capacity = 0;
    for (int32_t slot = 0; slot < ShipDesign::kSlotCount; ++slot) {
        const SectionDictionary::Section* section = m_pDesign->GetSection(slot);
        if (!section)
            continue;
        if (IsSectionLost(slot)) {
            range -= section->m_Range;
        } else {
            quota = std::max(quota, section->m_CommandQuota);
            capacity += section->m_PrisonerCapacity;
        }
    }
    m_CommandQuota = quota;
    m_CurrentMaxRange = range;
    m_PrisonerHold.SetCapacity(capacity);

    // The memo takes both what the values were computed from (design, revision, range, lost
    // sections, rebel state, deployed flag) and the results. A new input to the derived values
    // needs a field here and a test in DerivedValuesStand, or changes to it would go unnoticed.
    m_DerivedMemo.m_pDesign = m_pDesign;
    m_DerivedMemo.m_DesignRevision = m_pDesign->m_Revision;
    m_DerivedMemo.m_DesignRange = m_pDesign->m_Summary.m_Range;
    m_DerivedMemo.m_LostMask = DestroyedSectionMask();
    m_DerivedMemo.m_bRebel = m_pOwner && m_pOwner->IsRebelAI();
    m_DerivedMemo.m_bDeployed = m_bDeployed;
    m_DerivedMemo.m_Flags = m_Flags;
    m_DerivedMemo.m_CurrentMaxRange = m_CurrentMaxRange;
    m_DerivedMemo.m_CommandQuota = m_CommandQuota;
    m_DerivedMemo.m_Capacity = capacity;
    // Set last, when every field of the memo belongs to this refresh.
    m_DerivedMemo.m_bValid = true;
}

bool StarShip::DerivedValuesStand() const
{
    const DerivedMemo& memo = m_DerivedMemo;
    // The results are compared as well as the inputs, because the single Update methods and
    // outside code can change them without touching the memo. Exact float comparison is right
    // here: the memo holds plain copies. The prisoner capacity is not compared, so callers that
    // skip the rebuild must set it from the memo. The lost mask comes last because it walks the
    // slots.
    return memo.m_bValid && m_pDesign && memo.m_pDesign == m_pDesign &&
           memo.m_DesignRevision == m_pDesign->m_Revision &&
           memo.m_DesignRange == m_pDesign->m_Summary.m_Range && memo.m_bDeployed == m_bDeployed &&
           memo.m_bRebel == (m_pOwner && m_pOwner->IsRebelAI()) && memo.m_Flags == m_Flags &&
           memo.m_CurrentMaxRange == m_CurrentMaxRange && memo.m_CommandQuota == m_CommandQuota &&
           memo.m_LostMask == DestroyedSectionMask();
}

bool StarShip::AddRange(float amount)
{
    if (!m_pDesign)
        return true;
    const float added = ClassScaledSupply(amount, m_pDesign->GetShipClass(), m_pDesign->m_Summary.m_Range);
    // The upper end is held at 0 or more because std::clamp needs its bounds in order, and heavy
    // section losses can push m_CurrentMaxRange below zero. With 5 left, an effective range of 6
    // and 3 added, the result is 6.
    m_Range = std::clamp(m_Range + added, 0.0f, std::max(0.0f, m_CurrentMaxRange));
    return true;
}

float StarShip::GetRangeShare(float amount) const
{
    if (!m_pDesign)
        return 0.0f;
    return ClassScaledSupply(amount, m_pDesign->GetShipClass(), m_pDesign->m_Summary.m_Range);
}

void StarShip::GetSupply(int32_t kind, float* value, float* capacity) const
{
    // An unknown kind leaves both at 0. Without a design the amount carried is still reported,
    // against a capacity of 0.
    float now = 0.0f;
    float most = 0.0f;
    if (kind == SUPPLY_FUEL) {
        now = m_RefuelCapacity;
        most = m_pDesign ? m_pDesign->m_Summary.m_RefuelingCapacity : 0.0f;
    } else if (kind == SUPPLY_REPAIR) {
        now = m_RepairCapacity;
        most = m_pDesign ? m_pDesign->m_Summary.m_RepairCapacity : 0.0f;
    }
    if (value)
        *value = now;
    if (capacity)
        *capacity = most;
}

void StarShip::RefillSupply(int32_t kind)
{
    if (!m_pDesign)
        return;
    if (kind == SUPPLY_FUEL)
        m_RefuelCapacity = m_pDesign->m_Summary.m_RefuelingCapacity;
    else if (kind == SUPPLY_REPAIR)
        m_RepairCapacity = m_pDesign->m_Summary.m_RepairCapacity;
}

void StarShip::UseSupply(int32_t kind, float amount)
{
    // Other kinds have to leave here, since the choice of pointer below would treat them as repair
    // points.
    if (kind != SUPPLY_FUEL && kind != SUPPLY_REPAIR)
        return;
    float capacity = 0.0f;
    float* value = kind == SUPPLY_FUEL ? &m_RefuelCapacity : &m_RepairCapacity;
    // The capacity bounds the result from above, so a negative amount adds supply but never beyond
    // it: 30 carried less 50 gives 0, and 30 less -20 with a capacity of 40 gives 40. Without a
    // design the capacity is 0 and the store empties.
    GetSupply(kind, nullptr, &capacity);
    *value = std::clamp(*value - amount, 0.0f, std::max(0.0f, capacity));
}

void StarShip::GetSupplyDelta(int32_t kind, float* outLack, float* outCurrent, float* outMaximum) const
{
    // Measures what the ship itself needs, while GetSupply reports what it carries. Kinds without
    // a branch, and fuel without a design, give zeros.
    float current = 0.0f;
    float maximum = 0.0f;
    if (kind == SUPPLY_FUEL && m_pDesign) {
        const int32_t shipClass = m_pDesign->GetShipClass();
        const float designRange = m_pDesign->m_Summary.m_Range;
        current = ClassScaledShare(m_Range, shipClass, designRange);
        // Full means the effective range, so a ship that has lost sections is not reported as
        // lacking range it can no longer hold.
        maximum = ClassScaledShare(m_CurrentMaxRange, shipClass, designRange);
    } else if (kind == SUPPLY_REPAIR) {
        GetHealthTotals(&current, &maximum);
    }
    if (outLack)
        *outLack = maximum - current;
    if (outCurrent)
        *outCurrent = current;
    if (outMaximum)
        *outMaximum = maximum;
}

bool StarShip::NeedsRepair() const
{
    float lack = 0.0f;
    GetSupplyDelta(SUPPLY_REPAIR, &lack, nullptr, nullptr);
    // The tolerance keeps tiny rounding remainders from counting as damage.
    return lack > kNearlyZero;
}

void StarShip::ApplySupply(int32_t kind, float amount)
{
    // The amount Repair leaves over is dropped here; a caller that wants it back has to call
    // Repair itself.
    if (kind == SUPPLY_FUEL)
        AddRange(amount);
    else if (kind == SUPPLY_REPAIR)
        Repair(amount);
}

float StarShip::Repair(float amount)
{
    // Stays true only if every listed mount ends up whole. With an amount of 10 and mounts lacking
    // 4 and 8, the first is filled, the second gets the remaining 6 and still lacks 2, and nothing
    // is left for the sections.
    bool allRepaired = true;
    for (MountHealth& mount : m_MountHealth) {
        const float lack = mount.m_Maximum - mount.m_Current;
        const float used = std::min(amount, lack);
        if (used < lack) {
            mount.m_Current += used;
            allRepaired = false;
        } else {
            // Assigned rather than added, so a full mount equals its maximum exactly.
            mount.m_Current = mount.m_Maximum;
        }
        amount -= used;
        // A remainder this small is rounding, and it is dropped so it is not passed on as repair
        // points.
        if (amount < kNearlyZero)
            amount = 0.0f;
    }
    // The list goes only when no mount is damaged any more. Until then whole mounts stay in it
    // too, because entries are found by position.
    if (allRepaired)
        m_MountHealth.clear();
    // The sections get what the mounts left over, and the call hands back the rest.
    if (m_pDesign)
        amount = m_Health.MoveToward(m_pDesign->GetMaxHealth(), amount);
    // A section raised from nearly zero is no longer lost, which can bring back range, command,
    // prisoner places and flags.
    RefreshDerived();
    return amount;
}

void StarShip::SetStatusFlag(uint8_t status)
{
    m_Status = status;
    UpdateCapabilities();
}

void StarShip::RefreshFromDesign(int32_t flags)
{
    if (m_pDesign) {
        // The flags are bits: 3 refreshes both groups and 0 only checks the derived values.
        if (flags & REFRESH_RANGE) {
            m_Range = m_pDesign->m_Summary.m_Range;
            m_RefuelCapacity = m_pDesign->m_Summary.m_RefuelingCapacity;
        }
        if (flags & REFRESH_HEALTH) {
            // An empty list stands for mounts in full health, so nothing has to be filled in.
            m_MountHealth.clear();
            m_Health = m_pDesign->GetMaxHealth();
            m_RepairCapacity = m_pDesign->m_Summary.m_RepairCapacity;
        }
    }
    // Ships at friendly colonies have their range refreshed every turn, and
    // mostly nothing the derived values come from has changed.
    if (DerivedValuesStand()) {
        // DerivedValuesStand does not look at the hold's capacity, so it is put back from the
        // memo.
        m_PrisonerHold.SetCapacity(m_DerivedMemo.m_Capacity);
        return;
    }
    RefreshDerived();
}

int32_t StarShip::GetUpkeepState() const
{
    // The order of the tests decides when several apply. A deployed ship with a refinery counts as
    // deployed and costs nothing, while a refinery ship in a reserve fleet counts as a refinery
    // and costs 1.
    if (m_pDesign && m_pDesign->m_bDefencePlatform)
        return kUpkeepFree;
    if (m_bDeployed)
        return kUpkeepDeployed;
    if (HasRefinerySection())
        return kUpkeepRefinery;
    if (m_pFleet && m_pFleet->IsReserve())
        return kUpkeepReserve;
    return kUpkeepNormal;
}

int32_t StarShip::GetUpkeep() const
{
    const int32_t state = GetUpkeepState();
    if (state == kUpkeepRefinery)
        return 1;
    if (state != kUpkeepNormal && state != 7)
        return 0;
    // A ship without a design gets -1, which matches no class and costs nothing.
    switch (m_pDesign ? m_pDesign->GetShipClass() : -1) {
    case SHIPCLASS_DESTROYER:
        return 2;
    case SHIPCLASS_CRUISER:
        return 6;
    case SHIPCLASS_DREADNOUGHT:
        return 18;
    default:
        return 0;
    }
}

int32_t StarShip::GetRank() const
{
    // A ship ranks by the command its intact sections give.
    int32_t rank = m_CommandQuota;
    // The bonuses go only to ships already at the threshold of 13: a quota of 12 stays 12, while
    // 13 with both techs becomes 17. They therefore never change the answer of IsHighRank.
    if (rank >= kRankBonusThreshold && m_pOwner) {
        if (m_pOwner->m_CombatTechs.m_Low & CTLOW_COMBAT_ALGORITHMS)
            rank += 2;
        if (m_pOwner->m_CombatTechs.m_Low & CTLOW_HOLO_TACTICAL)
            rank += 2;
    }
    return rank;
}

int32_t StarShip::GetHealthBand() const
{
    // With no design to compare with, the ship's health serves as its own maximum.
    if (!m_pDesign)
        return HealthBand(m_Health, m_Health, -1);
    return HealthBand(m_Health, m_pDesign->GetMaxHealth(), m_pDesign->GetShipClass());
}

void StarShip::GetHealthTotals(float* outCurrent, float* outMaximum) const
{
    // Listed mounts add to both totals; with an empty list only the sections count. Sections at 80
    // of 100 and one mount at 5 of 20 give 85 of 120.
    float current = m_Health.GetTotal();
    float maximum = m_pDesign ? m_pDesign->GetMaxHealth().GetTotal() : 0.0f;
    for (const MountHealth& mount : m_MountHealth) {
        current += mount.m_Current;
        maximum += mount.m_Maximum;
    }
    if (outCurrent)
        *outCurrent = current;
    if (outMaximum)
        *outMaximum = maximum;
}

void StarShip::CountMounts(int32_t& outWorking, int32_t& outTotal, int32_t turretClass) const
{
    outWorking = 0;
    outTotal = 0;
    // The range test also keeps the shift valid for 32 bits, and the design's mask spares the walk
    // when no bank has this class.
    if (!m_pDesign || turretClass < 0 || turretClass >= 32 ||
        !(m_pDesign->m_TurretClassMask & (1u << turretClass)))
        return;
    // Position in m_MountHealth, one flat list across all sections in slot and bank order. It has
    // to advance for mounts of other classes too, or later mounts would be matched with the wrong
    // health.
    size_t mountIndex = 0;
    for (int32_t slot = 0; slot < ShipDesign::kSlotCount; ++slot) {
        const SectionDictionary::Section* section = m_pDesign->GetSection(slot);
        if (!section)
            continue;
        if (section->m_Banks.size() != m_pDesign->m_Blueprint.m_Sections[slot].m_GunBanks.size()) {
            mountIndex += section->m_Banks.size();
            continue;
        }
        for (const SectionBank& bank : section->m_Banks) {
            for (int32_t mount = 0; mount < bank.m_MountCount; ++mount, ++mountIndex) {
                if (bank.m_TurretClass != turretClass)
                    continue;
                ++outTotal;
                // A mount beyond the end of the list has no recorded damage and counts as working,
                // so with an empty list both counts are equal.
                if (mountIndex >= m_MountHealth.size() || m_MountHealth[mountIndex].m_Current > kNearlyZero)
                    ++outWorking;
            }
        }
    }
}

void StarShip::CountBoardingCraftMounts(int32_t& outWorking, int32_t& outTotal) const
{
    outWorking = 0;
    outTotal = 0;
    for (int32_t turretClass : kBoardingCraftClasses) {
        // CountMounts resets its outputs on each call, so the sums need their own variables.
        int32_t working = 0;
        int32_t total = 0;
        CountMounts(working, total, turretClass);
        outWorking += working;
        outTotal += total;
    }
}

bool StarShip::AllMountsDestroyed() const
{
    // An empty list means undamaged mounts or none at all; the loop alone would call it destroyed.
    if (m_MountHealth.empty())
        return false;
    for (const MountHealth& mount : m_MountHealth)
        if (mount.m_Current > 0.0f)
            return false;
    return true;
}

int32_t StarShip::GetWarheadLevel(const StarShip* ship)
{
    // The level comes from the design's owner, not from the ship's m_pOwner, so a design without
    // an owner gives 0.
    if (!ship || !ship->m_pDesign || !ship->m_pDesign->m_pOwner)
        return 0;
    // One weapon that uses warhead upgrades is enough, since the level belongs to the player and
    // not to the weapon; without such a weapon the level is 0.
    for (const DesignWeapon& entry : ship->m_pDesign->m_Weapons)
        if (entry.m_pWeapon && entry.m_pWeapon->UsesWarheadUpgrades())
            return ship->m_pDesign->m_pOwner->GetWarheadTechLevel();
    return 0;
}

IStarSystem* StarShip::GetSystem() const
{
    return m_pFleet ? m_pFleet->GetCurrentSystem() : nullptr;
}

// Copies only what the ship itself holds. Design, fleet, owner and derived values stay out, so the
// receiving ship must already have its own. A field added here needs its counterpart in
// ImportState.
void StarShip::ExportState(ShipStateRecord& out) const
{
    out.m_Range = m_Range;
    out.m_Health = m_Health;
    out.m_RefuelCapacity = m_RefuelCapacity;
    out.m_RepairCapacity = m_RepairCapacity;
    out.m_MiningCapacity = m_MiningCapacity;
    out.m_Plague = m_Plague;
    out.m_Action = m_Action;
    out.m_bDeployed = m_bDeployed;
    out.m_EncounterId = m_EncounterId;
    out.m_PrisonerHold = m_PrisonerHold;
    out.m_MountHealth = m_MountHealth;
}

void StarShip::ImportState(const ShipStateRecord& state)
{
    m_Range = state.m_Range;
    m_Health = state.m_Health;
    m_RefuelCapacity = state.m_RefuelCapacity;
    m_RepairCapacity = state.m_RepairCapacity;
    m_MiningCapacity = state.m_MiningCapacity;
    m_Plague = state.m_Plague;
    m_Action = state.m_Action;
    m_bDeployed = state.m_bDeployed;
    m_EncounterId = state.m_EncounterId;
    m_PrisonerHold = state.m_PrisonerHold;
    m_MountHealth = state.m_MountHealth;
    // The clients take every seen ship's state every turn, mostly unchanged.
    if (DerivedValuesStand()) {
        // The copied hold brought the sender's capacity with it, so this ship's own is set again.
        m_PrisonerHold.SetCapacity(m_DerivedMemo.m_Capacity);
        return;
    }
    RefreshDerived();
}

// The unsigned sum wraps on overflow, as a checksum may. Plague, action, deployed flag, encounter
// and the derived values are not part of it, so a difference in those alone does not show here.
uint32_t StarShip::ComputeChecksum() const
{
    const uint32_t designId = m_pDesign ? m_pDesign->GetID() : 0;
    const uint32_t fleetId = m_pFleet ? m_pFleet->GetFleetID() : 0;
    uint32_t sum = static_cast<uint32_t>(SyncLog::LogInt(static_cast<int32_t>(GetID()), "shipID"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(static_cast<int32_t>(designId), "designID"));
    // Floats go in by their bits, so even the smallest difference between two machines changes the
    // logged value.
    sum += SyncLog::LogPointer(lockstep::Bits(m_Range), "m_Range");
    sum += SyncLog::LogChild([this] { return m_Health.SyncLog(); }, "m_Health");
    sum += SyncLog::LogPointer(lockstep::Bits(m_RefuelCapacity), "m_RefuelCapacity");
    sum += SyncLog::LogPointer(lockstep::Bits(m_RepairCapacity), "m_RepairCapacity");
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_MiningCapacity, "m_MiningCapacity"));
    sum += SyncLog::LogChild([this] { return m_PrisonerHold.SyncLogState(); }, "m_PrisonerHold");
    for (const MountHealth& mount : m_MountHealth) {
        // Mount health is compared in whole points only: 12.2 and 12.9 both log as 12.
        sum += static_cast<uint32_t>(SyncLog::LogInt(TruncateToInt(mount.m_Current), "curTH"));
        sum += static_cast<uint32_t>(SyncLog::LogInt(TruncateToInt(mount.m_Maximum), "maxTH"));
    }
    sum += static_cast<uint32_t>(SyncLog::LogInt(static_cast<int32_t>(fleetId), "inFleetID"));
    return sum;
}

// One walk serves both saving and loading, so the two cannot drift apart in labels or order.
template <class F> void StarShip::Fields(F& f)
{
    ReferenceField(f, "DesID", m_pDesign, m_pDesign ? m_pDesign->GetID() : 0);
    ReferenceField(f, "FltID", m_pFleet, m_pFleet ? m_pFleet->GetFleetID() : 0);
    ReferenceField(f, "PlrID", m_pOwner, m_pOwner ? m_pOwner->GetID() : 0);
    f.Float("Range", m_Range);
    f.Object("Health", m_Health);
    f.Float("RefCap", m_RefuelCapacity);
    f.Float("RepCap", m_RepairCapacity);
    f.Int("MineCap", m_MiningCapacity);
    f.Int("Plg", m_Plague);
    f.Int("Act", m_Action);
    f.Bool("Dep", m_bDeployed);
    f.Int("EncID", m_EncounterId);
    // Older games wrote a plain prisoner count here; it is read and dropped.
    int32_t prisoners = 0;
    f.Legacy().Int("Pris", prisoners);
    f.Optional().Object("PrisH", m_PrisonerHold);
    // The mount list goes through the helpers battle damage states share.
    f.SaveOnly([&](IDataStream& stream) { StreamWriteMountList(stream, m_MountHealth); });
    // The list has no label and is found by its place in the stream alone, so it must be read
    // exactly where it is written, right after the prisoner hold.
    f.LoadOnly([&](IDataStream& stream) { StreamReadMountList(stream, "StarShip::Load", m_MountHealth); });
    // The derived values are never saved.
    f.LoadOnly([&] { RefreshDerived(); });
}

// Load and Save come from this macro and run Fields, so it must stay below the template's
// definition.
DEFINE_FIELD_SAVE_LOAD(StarShip)
