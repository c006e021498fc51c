/*
 * Describes how battle records are stored and keeps lists of them in step with the ids players
 * hold. Each Fields template serves both loading and saving, with SaveOnly and LoadOnly steps
 * where the stored form differs from the members. For the lists, CollectPlayerCombatIds gathers
 * the wanted ids and DiffCombatIds compares them with the descriptors held. Its two outputs are id
 * lists of the kind CopyCombatsById and RemoveCombatsById take. The lookups by player, design or
 * combat id are linear and return the first match.
 */
#include "game/strategy/model/CombatRecords.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/Serializers.h"
#include "engine/core/StreamHelpers.h"
#include "engine/net/NetworkIDMap.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>
#include <utility>

namespace {

// Save writes three entries of each kind; older or damaged data may hold more,
// but never this many.
constexpr int32_t kMaxStatusEntries = 64;

// A count written before a run of entries: 0 when missing; a negative or
// absurd one fails the stream and reads no entry.
template <class F> int32_t EntryCount(F& f, const char* label, int32_t written, const char* who)
{
    int32_t count = 0;
    f.SaveOnly([&] { count = written; });
    f.Int(label, count);
    f.LoadOnly([&](IDataStream& stream) {
        // A count from 4 to 64 passes although a record has three classes or sections. The extra
        // entries are still read, and the callers check the index each one names. Setting the
        // count to 0 on failure keeps the caller's loop from running.
        if (count < 0 || count > kMaxStatusEntries) {
            LogWarning("%s: %s count %d is out of range.\n", who, label, count);
            stream.MarkFailed();
            count = 0;
        }
    });
    return count;
}

} // namespace

// --- CombatDesignStats ---

template <class F> void CombatDesignStats::Fields(F& f)
{
    f.String("name", m_Name);
    f.Int("did", m_DesignId);
    f.Int("cls", m_ShipClass);
    f.Int("caps", m_Abilities);
    f.Int("nshp", m_Ships);
    f.Int("nfld", m_Fielded);
    f.Int("nlst", m_Lost);
    f.Int("dtak", m_DamageTaken);
    f.Int("dams", m_ShipDamage);
    f.Int("damp", m_PopulationDamage);
    f.Float("dami", m_InfrastructureDamage);
    f.Float("damt", m_ClimateDamage);
}
DEFINE_FIELD_SAVE_LOAD(CombatDesignStats)

// --- CombatWeaponStats ---

// A weapon's damage figures, as both the battle report and the result's
// damage summary store them.
namespace {
// Works on any type with these five members, here CombatWeaponStats and CombatWeaponDamage, so a
// label changed here changes both stored forms.
template <class F, class T> void WeaponDamageFields(F& f, T& entry)
{
    f.String("wep", entry.m_Weapon);
    f.Int("dams", entry.m_ShipDamage);
    f.Int("damp", entry.m_PopulationDamage);
    f.Float("dami", entry.m_InfrastructureDamage);
    f.Float("damt", entry.m_ClimateDamage);
}
} // namespace

template <class F> void CombatWeaponStats::Fields(F& f)
{
    WeaponDamageFields(f, *this);
}
DEFINE_FIELD_SAVE_LOAD(CombatWeaponStats)

// --- CombatPlayerStatus ---

CombatDesignStats* CombatPlayerStatus::FindDesign(const ShipDesign* design)
{
    if (!design)
        return nullptr;
    // AddDesign stores the id through the same signed cast, so the two compare equal even for ids
    // above the signed range.
    const int32_t id = static_cast<int32_t>(design->GetID());
    for (CombatDesignStats& entry : m_Designs)
        if (entry.m_DesignId == id)
            return &entry;
    return nullptr;
}

// Does not look for an existing entry. Call FindDesign first, or a second entry for the design
// appears that FindDesign never reaches. The returned pointer is good until m_Designs next grows.
CombatDesignStats* CombatPlayerStatus::AddDesign(const ShipDesign* design)
{
    if (!design)
        return nullptr;
    CombatDesignStats entry;
    entry.m_Name = design->m_Blueprint.m_Name;
    entry.m_DesignId = static_cast<int32_t>(design->GetID());
    entry.m_ShipClass = design->GetShipClass();
    entry.m_Abilities = static_cast<int32_t>(design->m_AbilityFlags);
    m_Designs.push_back(entry);
    return &m_Designs.back();
}

template <class F> void CombatPlayerStatus::Fields(F& f)
{
    f.Int("plr", m_PlayerId);
    f.Bool("ai", m_bComputer);
    f.Int("ally", m_AllyMask);
    // Older files keep the outcome under "stat", numbered the other way round.
    int32_t legacy = 0;
    if (f.Legacy().Int("stat", legacy)) {
        // Only the low byte decides: 0 becomes STATUS_VICTORY (2), 1 becomes STATUS_DEFEAT (0) and
        // 2 becomes STATUS_ENGAGED (1). Any other value leaves m_Status as it was.
        switch (static_cast<uint8_t>(legacy & 0xff)) {
        case 0:
            m_Status = STATUS_VICTORY;
            break;
        case 1:
            m_Status = STATUS_DEFEAT;
            break;
        case 2:
            m_Status = STATUS_ENGAGED;
            break;
        default:
            break;
        }
    }
    // Comes after the "stat" step, so a "status" in the same data has the last word.
    f.Optional().Int("status", m_Status);
    f.Int("mxeng", m_MaxEngine);
    f.Optional().Int("mxcls", m_MaxClass);
    f.Optional().Int("mxmsl", m_MaxMissile);

    // The per-class entries name their class; a field an entry lacks reads as
    // 0, and an entry without a class in range is dropped.
    const int32_t classCount = EntryCount(f, "ncls", kClassCount, "CombatPlayerStatus::Load");
    for (int32_t i = 0; i < classCount; ++i) {
        // One past the last class, so an entry that names no class fails the range check below and
        // is dropped.
        int32_t shipClass = 3;
        int16_t ships = 0;
        int8_t platforms = 0;
        int16_t fielded = 0;
        int16_t lost = 0;
        int8_t platformsLost = 0;
        // The counts travel as signed 16 and 8 bit values.
        f.SaveOnly([&] {
            shipClass = i;
            ships = static_cast<int16_t>(m_Ships[i]);
            platforms = static_cast<int8_t>(m_Platforms[i]);
            fielded = static_cast<int16_t>(m_ShipsFielded[i]);
            lost = static_cast<int16_t>(m_ShipsLost[i]);
            platformsLost = static_cast<int8_t>(m_PlatformsLost[i]);
        });
        f.Int("cls", shipClass);
        f.Int("nshp", ships);
        f.Int("nsat", platforms);
        f.Int("nshfld", fielded);
        f.Int("nshlst", lost);
        f.Int("nsatl", platformsLost);
        f.LoadOnly([&] {
            // This return leaves only the lambda; the loop goes on with the next entry.
            if (shipClass < 0 || shipClass >= kClassCount)
                return;
            // The unsigned casts undo the signed ones made on saving. 200 platforms travel as -56
            // and come back as 200, and 40000 ships travel as -25536 and come back as 40000.
            m_Ships[shipClass] = static_cast<uint16_t>(ships);
            m_Platforms[shipClass] = static_cast<uint8_t>(platforms);
            m_ShipsFielded[shipClass] = static_cast<uint16_t>(fielded);
            m_ShipsLost[shipClass] = static_cast<uint16_t>(lost);
            m_PlatformsLost[shipClass] = static_cast<uint8_t>(platformsLost);
        });
    }

    // The per-section entries are kept by slot, as the per-class ones are by class.
    const int32_t sectionCount = EntryCount(f, "nsec", kSectionCount, "CombatPlayerStatus::Load");
    for (int32_t i = 0; i < sectionCount; ++i) {
        // Out of range on purpose, like the class above: an entry without "ssec" changes no slot.
        int32_t section = 3;
        int16_t losses = 0;
        f.SaveOnly([&] {
            section = i;
            losses = static_cast<int16_t>(m_SectionLosses[i]);
        });
        f.Int("ssec", section);
        f.Int("nshp", losses);
        f.LoadOnly([&] {
            if (section >= 0 && section < kSectionCount)
                m_SectionLosses[section] = static_cast<uint16_t>(losses);
        });
    }

    // Takes the same route through a signed 16 bit value as the counts above, so the member itself
    // can stay unsigned.
    int16_t damaged = static_cast<int16_t>(m_DamagedShips);
    f.Int("ndam", damaged);
    f.LoadOnly([&] { m_DamagedShips = static_cast<uint16_t>(damaged); });
    f.Vector("srep", m_Designs);
}
DEFINE_FIELD_SAVE_LOAD(CombatPlayerStatus)

// --- CombatDescriptor ---

CombatPlayerStatus* CombatDescriptor::FindPlayerStatus(const StrategyPlayer* player)
{
    // std::as_const selects the const overload; without it this method would call itself without
    // end. Casting the const away is allowed because this object is not const.
    return const_cast<CombatPlayerStatus*>(std::as_const(*this).FindPlayerStatus(player));
}

const CombatPlayerStatus* CombatDescriptor::FindPlayerStatus(const StrategyPlayer* player) const
{
    if (!player)
        return nullptr;
    const int32_t id = static_cast<int32_t>(player->GetID());
    for (const CombatPlayerStatus& entry : m_Players)
        if (entry.m_PlayerId == id)
            return &entry;
    return nullptr;
}

void CombatDescriptor::GetEnemyPlayers(const StrategyPlayer* player, const NetworkIDMap& players,
                                       std::vector<StrategyPlayer*>& out) const
{
    // The result is appended to out, and whatever out already holds stays there.
    const CombatPlayerStatus* own = FindPlayerStatus(player);
    if (!own)
        return;
    for (const CombatPlayerStatus& entry : m_Players) {
        if (&entry == own)
            continue;
        // An id that is unknown to the map, or belongs to an object that is not a player, gives
        // null and is passed over.
        auto* other = dynamic_cast<StrategyPlayer*>(players.Find(static_cast<uint32_t>(entry.m_PlayerId)));
        if (!other)
            continue;
        const int32_t index = other->GetPlayerIndex();
        // Only the asking player's mask counts, not the other side's. With mask 4 (bit 2 set), the
        // player with index 2 is allied and the one with index 3 is an enemy. An index outside 0
        // to 31 counts as an enemy, and testing it first avoids an undefined shift.
        const bool allied =
            index >= 0 && index < 32 && (static_cast<uint32_t>(own->m_AllyMask) >> index) & 1u;
        if (!allied)
            out.push_back(other);
    }
}

template <class F> void CombatDescriptor::Fields(F& f)
{
    // m_SavedForm is left out of this walk because it holds kept bytes and no fact of the battle.
    f.Int("cid", m_CombatId);
    f.Int("trn", m_Turn);
    f.Object("pos", m_Position);
    f.Int("sid", m_SystemId);
    f.Bool("auto", m_bAutomatic);
    f.Float("dur", m_Duration);
    f.Int("cow", m_ColonyOwner);
    f.Bool("cdst", m_bColonyDestroyed);
    f.Float("cdstt", m_cdstt);
    f.Int("cpk", m_PopulationChange);
    f.Int("cpt", m_cpt);
    f.Float("cdt", m_ClimateChange);
    f.Float("cdi", m_InfrastructureRise);
    f.Vector("prep", m_Players);
    f.Vector("wrep", m_Weapons);
}
DEFINE_FIELD_SAVE_LOAD(CombatDescriptor)

// --- CombatDamageStats ---

template <class F> void CombatDamageStats::Fields(F& f)
{
    // A field an entry lacks reads as 0.
    f.List("nshp", m_Designs, kMaxSerializedCount, [](F& each, CombatDesignDamage& entry) {
        // Designs are told apart by id alone here; the name, class and ship counts are found only
        // in CombatDesignStats.
        each.Int("did", entry.m_DesignId);
        each.Int("dtak", entry.m_DamageTaken);
        each.Int("dams", entry.m_ShipDamage);
        each.Int("damp", entry.m_PopulationDamage);
        each.Float("dami", entry.m_InfrastructureDamage);
        each.Float("damt", entry.m_ClimateDamage);
    });
    f.List("nweps", m_Weapons, kMaxSerializedCount,
           [](F& each, CombatWeaponDamage& entry) { WeaponDamageFields(each, entry); });
}
DEFINE_FIELD_SAVE_LOAD(CombatDamageStats)

// --- Combat list helpers ---

CombatList::iterator FindCombatById(CombatList& list, int32_t id)
{
    return std::find_if(list.begin(), list.end(),
                        [id](const CombatDescriptor& combat) { return combat.m_CombatId == id; });
}

void CollectPlayerCombatIds(const std::vector<StrategyPlayer*>& players, const PlayerCombatIdLister& listIds,
                            std::vector<int32_t>& out)
{
    // Calling an empty std::function throws, so without a lister nothing is collected.
    if (!listIds)
        return;
    std::vector<int32_t> ids;
    for (const StrategyPlayer* player : players) {
        if (!player)
            continue;
        // The buffer is shared by all players. Without the clear, a lister that appends would make
        // an earlier player's ids count again for each later one.
        ids.clear();
        listIds(*player, ids);
        for (int32_t id : ids)
            if (id != 0)
                out.push_back(id);
    }
}

// Both outputs are appended to, not cleared. The held ids are sorted first because the binary
// searches and the front and back range tests below depend on that order.
void DiffCombatIds(const std::vector<int32_t>& ids, const CombatList& list, std::vector<int32_t>* added,
                   std::vector<int32_t>* removed)
{
    std::vector<int32_t> held;
    held.reserve(list.size());
    for (const CombatDescriptor& combat : list)
        held.push_back(combat.m_CombatId);
    std::sort(held.begin(), held.end());

    if (added) {
        // Sorts a copy, so the caller's ids keep their order. With ids 9, 3, 9 and only 3 held,
        // added receives 9 twice.
        std::vector<int32_t> wanted(ids);
        std::sort(wanted.begin(), wanted.end());
        for (int32_t id : wanted)
            if (!std::binary_search(held.begin(), held.end(), id))
                added->push_back(id);
    }
    if (removed) {
        // The ids are often many more than the list (every event's battle).
        // Battle ids are handed out in sequence, so the held ones usually
        // span a short range: a mark per id in that range answers each id at
        // once. Scattered ids fall back to a search of the held ones.
        const int64_t low = held.empty() ? 0 : held.front();
        // Computed in 64 bits because the distance between two 32 bit ids can overflow: from
        // -2000000000 to 2000000000 it is 4000000000.
        const size_t span =
            held.empty() ? 0 : static_cast<size_t>(static_cast<int64_t>(held.back()) - low + 1);
        // Limits the mark table to eight bytes per held id plus 4096. A hundred held ids from 1000
        // to 1099 span 100 and are marked by range. Two held ids, 1 and 1000000, span 1000000
        // against a limit of 4112 and are searched.
        const bool byRange = span <= 8 * held.size() + 4096;
        std::vector<uint8_t> wanted(byRange ? span : held.size(), 0);
        for (int32_t id : ids) {
            // An id outside the held range cannot match. Skipping it also keeps the index below
            // inside the table and ensures that lower_bound finds an element to dereference.
            if (held.empty() || id < held.front() || id > held.back())
                continue;
            if (byRange) {
                wanted[static_cast<size_t>(id - low)] = 1;
                continue;
            }
            const auto at = std::lower_bound(held.begin(), held.end(), id);
            if (*at == id)
                wanted[static_cast<size_t>(at - held.begin())] = 1;
        }
        // Equal held ids share the mark of the first of their run.
        size_t first = 0;
        // Take held ids 5, 7, 7, 9 and ids with only 7. By range, mark 2 is set (7 - 5); by
        // search, mark 1, the first 7. The second 7 keeps first at 1, so both sevens stay and
        // removed receives 5 and 9.
        for (size_t i = 0; i < held.size(); ++i) {
            if (i == 0 || held[i] != held[i - 1])
                first = i;
            const size_t mark = byRange ? static_cast<size_t>(held[i] - low) : first;
            if (!wanted[mark])
                removed->push_back(held[i]);
        }
    }
}

// An id that appears twice is copied twice, so duplicates in ids become duplicate descriptors in
// the target.
void CopyCombatsById(CombatList& target, const std::vector<int32_t>& ids, const CombatList& source)
{
    for (int32_t id : ids) {
        auto it = std::find_if(source.begin(), source.end(),
                               [id](const CombatDescriptor& combat) { return combat.m_CombatId == id; });
        if (it != source.end())
            target.push_back(*it);
    }
}

// Searches from the front again for each id. DiffCombatIds lists a combat id once per descriptor
// that has it, so a removed list with 7 in it twice takes out both descriptors.
void RemoveCombatsById(CombatList& list, const std::vector<int32_t>& ids)
{
    for (int32_t id : ids) {
        auto it = FindCombatById(list, id);
        if (it != list.end())
            list.erase(it);
    }
}
