/*
 * Turns a ship or a bare design into a launch record and carries that record through a stream.
 * FillFromShip builds on FillFromDesign, which resets the record and copies the design's sections,
 * and then adds the ship's own state. A single Fields walk per type serves both saving and
 * loading, so the two directions share one field order, with load-only steps checking what was
 * read. Loading goes through a temporary record, so a failed read leaves the target as it was.
 */
#include "game/strategy/model/ShipLaunchParams.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/Log.h"
#include "engine/core/PathUtil.h"
#include "engine/core/Serializers.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/GalaxyLinks.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

namespace {

// The technology mask as a child object of two ints (low, high).
struct TechMaskFields {
    template <class F> void Fields(F& f)
    {
        f.Int(nullptr, m_Mask.m_Low);
        f.Int(nullptr, m_Mask.m_High);
    }
    // A reference, so loading through this wrapper writes straight into the entry's own mask.
    CombatTechMask& m_Mask;
};

} // namespace

template <class F> void ShipSectionEntry::Fields(F& f)
{
    f.String(nullptr, m_SectionPath);
    f.LoadOnly([&](IDataStream& stream) {
        std::string joined;
        // An empty path passes, because FillFromDesign writes one for a slot whose section did not
        // resolve. The joined result is dropped; the path stays as read.
        if (!m_SectionPath.empty() && !SplitDataPath(m_SectionPath, joined)) {
            LogWarning("ShipSectionEntry::Load: section \"%s\" lies outside the data tree.\n",
                       m_SectionPath.c_str());
            stream.MarkFailed();
        }
    });
    f.BoxedVector(nullptr, m_BankWeaponIds);
    f.LoadOnly([&](IDataStream& stream) {
        // Weapon ids share the section limit: 64 ids pass, 65 fail the stream.
        if (static_cast<int32_t>(m_BankWeaponIds.size()) > ShipLaunchParams::kMaxSections) {
            LogWarning("ShipSectionEntry::Load: %d weapon ids (at most %d).\n",
                       static_cast<int32_t>(m_BankWeaponIds.size()), ShipLaunchParams::kMaxSections);
            stream.MarkFailed();
        }
    });
    TechMaskFields mask{m_CombatTechMask};
    f.Object(nullptr, mask);
}

DEFINE_FIELD_SAVE_LOAD(ShipSectionEntry)

void ShipLaunchParams::FillFromDesign(const ShipDesign* design, ShipLaunchParams& params)
{
    // Fields the design does not supply, such as the encounter id and spawn role, return to their
    // defaults, so a caller must set them after filling.
    params = ShipLaunchParams();
    if (!design)
        return;
    params.m_DesignName = design->m_Blueprint.m_Name;
    params.m_DesignId = static_cast<int32_t>(design->GetID());
    params.m_bHasWeaponGroups = design->m_bWeaponGroupsValid;
    if (params.m_bHasWeaponGroups)
        params.m_WeaponGroups = design->m_WeaponGroups;

    // Only the leading run of present slots travels.
    size_t count = 0;
    // With slots 0 and 2 used and slot 1 empty, count stops at 1 and slot 2 is left out. Entry
    // index and slot number therefore stay equal.
    while (count < ShipDesign::kSlotCount && design->m_Blueprint.m_Sections[count].IsUsed())
        ++count;
    params.m_Sections.resize(count);
    for (size_t slot = 0; slot < count; ++slot) {
        ShipSectionEntry& entry = params.m_Sections[slot];
        const SectionBlueprint& blueprint = design->m_Blueprint.m_Sections[slot];
        const SectionDictionary::Section* section = design->GetSection(static_cast<int32_t>(slot));
        entry.m_SectionPath = section ? section->m_FilePath : std::string();
        for (const std::string& option : blueprint.m_Options)
            entry.m_CombatTechMask |= CombatTechVars::FindByName(option.c_str());
        // One id per gun bank in blueprint order, so an id's position tells its bank.
        for (const GunBank& bank : blueprint.m_GunBanks)
            entry.m_BankWeaponIds.push_back(bank.m_WeaponId);
    }
}

void ShipLaunchParams::FillFromShip(const StarShip* ship, int32_t combatPlayerIndex, ShipLaunchParams& params)
{
    // This must come first, since it resets the whole record. For a null ship the result is an
    // empty record with the given player index and ship id 0, not the default -2.
    FillFromDesign(ship ? ship->m_pDesign : nullptr, params);
    params.m_CombatPlayerIndex = combatPlayerIndex;
    params.m_ShipId = ship ? static_cast<int32_t>(ship->GetID()) : 0;
    if (!ship)
        return;
    params.m_Species = ship->m_pOwner ? ship->m_pOwner->m_Species : -1;
    params.m_Health = ship->m_Health;
    params.m_Prisoners = ship->m_PrisonerHold;
    params.m_ValuePairs.clear();
    for (const MountHealth& mount : ship->m_MountHealth)
        params.m_ValuePairs.emplace_back(mount.m_Current, mount.m_Maximum);
    params.m_bDeployed = ship->m_bDeployed;
    params.m_JumpRating = ship->m_Range;

    if (params.m_bDeployed) {
        // A deployed ship can neither cloak nor turn intangible.
        CombatTechMask barred = CombatTechVars::FindByName("SLD_Clk");
        barred |= CombatTechVars::FindByName("SLD_Intang");
        // Needs the masks FillFromDesign has already gathered. These are the record's copies, so
        // the design keeps its options. A low half of 0110 with 0010 barred becomes 0100.
        for (ShipSectionEntry& entry : params.m_Sections) {
            entry.m_CombatTechMask.m_Low &= ~barred.m_Low;
            entry.m_CombatTechMask.m_High &= ~barred.m_High;
        }
    }
    // Only a fleet that moved this turn arrives, by the drive of its last leg;
    // one that stayed keeps transport 0.
    const auto* fleet = dynamic_cast<const StarFleet*>(ship->m_pFleet);
    // The cast gives null for a ship without a fleet or in another kind of fleet, which then
    // counts as not arriving.
    if (fleet && fleet->HasFlags(StarFleet::FLAG_MOVED)) {
        params.m_Transport = fleet->m_LastTransport;
        params.m_bArriving = true;
    }
}

// The fields have no names, so their order is the format: moving or inserting one makes existing
// records unreadable.
template <class F> void ShipLaunchParams::Fields(F& f)
{
    f.String(nullptr, m_DesignName);
    f.Int(nullptr, m_DesignId);
    f.Vector(nullptr, m_Sections, kMaxSections);
    // The value pairs: a count out of range keeps none and reading goes on; a
    // run cut short keeps the pairs read whole.
    int32_t pairs = static_cast<int32_t>(m_ValuePairs.size());
    // If the count itself cannot be read, the pair loop is skipped.
    if (f.Int(nullptr, pairs)) {
        f.LoadOnly([&] {
            m_ValuePairs.clear();
            if (pairs < 0 || pairs > kMaxValuePairs) {
                LogWarning("ShipLaunchParams::Load: %d value pairs is out of range; none kept.\n", pairs);
                pairs = 0;
            }
        });
        for (int32_t i = 0; i < pairs; ++i) {
            std::pair<float, float> pair;
            f.SaveOnly([&] { pair = m_ValuePairs[static_cast<size_t>(i)]; });
            // A pair is stored only after both floats arrive. If 5 are announced and the data ends
            // inside the third, i is 2, the log says 2 of 5 and two pairs remain.
            if (!f.Float(nullptr, pair.first) || !f.Float(nullptr, pair.second)) {
                f.LoadOnly([&] {
                    LogWarning("ShipLaunchParams::Load: the value pairs end after %d of %d.\n", i, pairs);
                });
                break;
            }
            f.LoadOnly([&] { m_ValuePairs.push_back(pair); });
        }
    }
    f.Int(nullptr, m_CombatPlayerIndex);
    f.Int(nullptr, m_ShipId);
    f.Int(nullptr, m_EncounterId);
    f.Int(nullptr, m_Species);
    f.Int(nullptr, m_Transport);
    f.Object(nullptr, m_Health);
    f.Object(nullptr, m_Prisoners);
    f.Bool(nullptr, m_bDeployed);
    f.Bool(nullptr, m_bArriving);
    f.Float(nullptr, m_JumpRating);
    f.Int(nullptr, m_SpawnRole);
    f.Bool(nullptr, m_bHasWeaponGroups);
    // Loading adds to the groups held: a loaded record starts from none.
    f.LoadOnly([&] { m_WeaponGroups = WeaponGroupSet(); });
    // The groups are in the stream only when the flag is true, so the flag has to be walked before
    // this test.
    if (m_bHasWeaponGroups)
        f.Object(nullptr, m_WeaponGroups);
}

void ShipLaunchParams::Save(IDataStream& stream)
{
    WriteFields(stream, *this);
}

void ShipLaunchParams::Load(IDataStream& stream)
{
    // Records come from peers: read into a fresh record and keep it only whole.
    ShipLaunchParams fresh;
    if (!ReadFields(stream, fresh, {"ShipLaunchParams::Load", true})) {
        LogWarning("ShipLaunchParams::Load: the ship record did not arrive whole; it is dropped.\n");
        return;
    }
    *this = std::move(fresh);
}
