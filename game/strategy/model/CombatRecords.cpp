#include "game/strategy/model/CombatRecords.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/Serializers.h"
#include "engine/core/StreamHelpers.h"
#include "engine/net/NetworkIDMap.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>

namespace {

// Save writes three entries of each kind; older or damaged data may hold more,
// but never this many.
constexpr int32_t kMaxStatusEntries = 64;

// A count read before a run of entries: 0 when missing; a negative or absurd
// one fails the stream and reads no entry.
int32_t ReadEntryCount(IDataStream& stream, const char* label, int32_t limit, const char* who)
{
    int32_t count = 0;
    if (!stream.ReadInt(label, count))
        return 0;
    if (count < 0 || count > limit) {
        LogWarning("%s: %s count %d is out of range.\n", who, label, count);
        stream.MarkFailed();
        return 0;
    }
    return count;
}

// An entry field that, unlike the record's own fields, stores 0 when missing.
int32_t ReadEntryInt(IDataStream& stream, const char* label)
{
    int32_t value = 0;
    if (!stream.ReadInt(label, value))
        value = 0;
    return value;
}

} // namespace

// --- CombatDesignStats ---

void CombatDesignStats::Save(IDataStream& stream)
{
    stream.WriteString("name", m_Name.c_str());
    stream.WriteInt("did", m_DesignId);
    stream.WriteInt("cls", m_ShipClass);
    stream.WriteInt("caps", m_Abilities);
    stream.WriteInt("nshp", m_Ships);
    stream.WriteInt("nfld", m_Fielded);
    stream.WriteInt("nlst", m_Lost);
    stream.WriteInt("dtak", m_DamageTaken);
    stream.WriteInt("dams", m_ShipDamage);
    stream.WriteInt("damp", m_PopulationDamage);
    stream.WriteFloat("dami", m_InfrastructureDamage);
    stream.WriteFloat("damt", m_ClimateDamage);
}

void CombatDesignStats::Load(IDataStream& stream)
{
    StreamReadStdString(stream, "name", m_Name);
    stream.ReadInt("did", m_DesignId);
    stream.ReadInt("cls", m_ShipClass);
    stream.ReadInt("caps", m_Abilities);
    stream.ReadInt("nshp", m_Ships);
    stream.ReadInt("nfld", m_Fielded);
    stream.ReadInt("nlst", m_Lost);
    stream.ReadInt("dtak", m_DamageTaken);
    stream.ReadInt("dams", m_ShipDamage);
    stream.ReadInt("damp", m_PopulationDamage);
    stream.ReadFloat("dami", m_InfrastructureDamage);
    stream.ReadFloat("damt", m_ClimateDamage);
}

// --- CombatWeaponStats ---

void CombatWeaponStats::Save(IDataStream& stream)
{
    stream.WriteString("wep", m_Weapon.c_str());
    stream.WriteInt("dams", m_ShipDamage);
    stream.WriteInt("damp", m_PopulationDamage);
    stream.WriteFloat("dami", m_InfrastructureDamage);
    stream.WriteFloat("damt", m_ClimateDamage);
}

void CombatWeaponStats::Load(IDataStream& stream)
{
    StreamReadStdString(stream, "wep", m_Weapon);
    stream.ReadInt("dams", m_ShipDamage);
    stream.ReadInt("damp", m_PopulationDamage);
    stream.ReadFloat("dami", m_InfrastructureDamage);
    stream.ReadFloat("damt", m_ClimateDamage);
}

// --- CombatPlayerStatus ---

CombatDesignStats* CombatPlayerStatus::FindDesign(const ShipDesign* design)
{
    if (!design)
        return nullptr;
    const int32_t id = static_cast<int32_t>(design->GetID());
    for (CombatDesignStats& entry : m_Designs)
        if (entry.m_DesignId == id)
            return &entry;
    return nullptr;
}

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

void CombatPlayerStatus::Save(IDataStream& stream)
{
    stream.WriteInt("plr", m_PlayerId);
    stream.WriteBool("ai", m_bComputer);
    stream.WriteInt("ally", m_AllyMask);
    StreamWriteInt8(stream, "status", m_Status);
    stream.WriteInt("mxeng", m_MaxEngine);
    stream.WriteInt("mxcls", m_MaxClass);
    stream.WriteInt("mxmsl", m_MaxMissile);
    stream.WriteInt("ncls", kClassCount);
    for (int32_t shipClass = 0; shipClass < kClassCount; ++shipClass) {
        stream.WriteInt("cls", shipClass);
        StreamWriteInt16(stream, "nshp", static_cast<int16_t>(m_Ships[shipClass]));
        StreamWriteInt8(stream, "nsat", static_cast<int8_t>(m_Platforms[shipClass]));
        StreamWriteInt16(stream, "nshfld", static_cast<int16_t>(m_ShipsFielded[shipClass]));
        StreamWriteInt16(stream, "nshlst", static_cast<int16_t>(m_ShipsLost[shipClass]));
        StreamWriteInt8(stream, "nsatl", static_cast<int8_t>(m_PlatformsLost[shipClass]));
    }
    stream.WriteInt("nsec", kSectionCount);
    for (int32_t section = 0; section < kSectionCount; ++section) {
        stream.WriteInt("ssec", section);
        StreamWriteInt16(stream, "nshp", static_cast<int16_t>(m_SectionLosses[section]));
    }
    StreamWriteInt16(stream, "ndam", static_cast<int16_t>(m_DamagedShips));
    RecordVectorSerializer<CombatDesignStats> designs(m_Designs);
    stream.WriteObject("srep", &designs);
}

void CombatPlayerStatus::Load(IDataStream& stream)
{
    stream.ReadInt("plr", m_PlayerId);
    stream.ReadBool("ai", m_bComputer);
    stream.ReadInt("ally", m_AllyMask);

    // Older files keep the outcome under "stat", numbered the other way round.
    // Only a labelled stream can tell the older key from the current one: on a
    // positional stream the read would take the next field's value.
    if (stream.UsesLabels()) {
        int32_t legacy = 0;
        stream.SuppressMissingLabelWarning();
        if (stream.ReadInt("stat", legacy)) {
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
    }
    stream.SuppressMissingLabelWarning();
    StreamReadInt8(stream, "status", &m_Status);

    stream.ReadInt("mxeng", m_MaxEngine);
    stream.SuppressMissingLabelWarning();
    stream.ReadInt("mxcls", m_MaxClass);
    stream.SuppressMissingLabelWarning();
    stream.ReadInt("mxmsl", m_MaxMissile);

    const int32_t classCount = ReadEntryCount(stream, "ncls", kMaxStatusEntries, "CombatPlayerStatus::Load");
    for (int32_t i = 0; i < classCount && !stream.HasFailed(); ++i) {
        int32_t shipClass = 3;
        stream.ReadInt("cls", shipClass);
        const int32_t ships = ReadEntryInt(stream, "nshp");
        const int32_t platforms = ReadEntryInt(stream, "nsat");
        const int32_t fielded = ReadEntryInt(stream, "nshfld");
        const int32_t lost = ReadEntryInt(stream, "nshlst");
        const int32_t platformsLost = ReadEntryInt(stream, "nsatl");
        if (shipClass < 0 || shipClass >= kClassCount)
            continue;
        m_Ships[shipClass] = static_cast<uint16_t>(ships);
        m_Platforms[shipClass] = static_cast<uint8_t>(platforms);
        m_ShipsFielded[shipClass] = static_cast<uint16_t>(fielded);
        m_ShipsLost[shipClass] = static_cast<uint16_t>(lost);
        m_PlatformsLost[shipClass] = static_cast<uint8_t>(platformsLost);
    }

    // The per-section entries are kept by slot, as the per-class ones are by class.
    const int32_t sectionCount =
        ReadEntryCount(stream, "nsec", kMaxStatusEntries, "CombatPlayerStatus::Load");
    for (int32_t i = 0; i < sectionCount && !stream.HasFailed(); ++i) {
        int32_t section = 3;
        stream.ReadInt("ssec", section);
        const int32_t losses = ReadEntryInt(stream, "nshp");
        if (section >= 0 && section < kSectionCount)
            m_SectionLosses[section] = static_cast<uint16_t>(losses);
    }

    int16_t damaged = static_cast<int16_t>(m_DamagedShips);
    if (StreamReadInt16(stream, "ndam", &damaged))
        m_DamagedShips = static_cast<uint16_t>(damaged);
    RecordVectorSerializer<CombatDesignStats> designs(m_Designs);
    stream.ReadObject("srep", &designs);
}

// --- CombatDescriptor ---

CombatPlayerStatus* CombatDescriptor::FindPlayerStatus(const StrategyPlayer* player)
{
    if (!player)
        return nullptr;
    const int32_t id = static_cast<int32_t>(player->GetID());
    for (CombatPlayerStatus& entry : m_Players)
        if (entry.m_PlayerId == id)
            return &entry;
    return nullptr;
}

void CombatDescriptor::GetEnemyPlayers(const StrategyPlayer* player, const NetworkIDMap& players,
                                       std::vector<StrategyPlayer*>& out)
{
    const CombatPlayerStatus* own = FindPlayerStatus(player);
    if (!own)
        return;
    for (const CombatPlayerStatus& entry : m_Players) {
        if (&entry == own)
            continue;
        auto* other = dynamic_cast<StrategyPlayer*>(players.Find(static_cast<uint32_t>(entry.m_PlayerId)));
        if (!other)
            continue;
        const int32_t index = other->GetPlayerIndex();
        const bool allied =
            index >= 0 && index < 32 && (static_cast<uint32_t>(own->m_AllyMask) >> index) & 1u;
        if (!allied)
            out.push_back(other);
    }
}

void CombatDescriptor::Save(IDataStream& stream)
{
    stream.WriteInt("cid", m_CombatId);
    stream.WriteInt("trn", m_Turn);
    Vec3Serializer position(m_Position);
    stream.WriteObject("pos", &position);
    stream.WriteInt("sid", m_SystemId);
    stream.WriteBool("auto", m_bAutomatic);
    stream.WriteFloat("dur", m_Duration);
    stream.WriteInt("cow", m_ColonyOwner);
    stream.WriteBool("cdst", m_bColonyDestroyed);
    stream.WriteFloat("cdstt", m_cdstt);
    stream.WriteInt("cpk", m_PopulationChange);
    stream.WriteInt("cpt", m_cpt);
    stream.WriteFloat("cdt", m_ClimateChange);
    stream.WriteFloat("cdi", m_InfrastructureRise);
    RecordVectorSerializer<CombatPlayerStatus> players(m_Players);
    stream.WriteObject("prep", &players);
    RecordVectorSerializer<CombatWeaponStats> weapons(m_Weapons);
    stream.WriteObject("wrep", &weapons);
}

void CombatDescriptor::Load(IDataStream& stream)
{
    stream.ReadInt("cid", m_CombatId);
    stream.ReadInt("trn", m_Turn);
    Vec3Serializer position(m_Position);
    stream.ReadObject("pos", &position);
    stream.ReadInt("sid", m_SystemId);
    stream.ReadBool("auto", m_bAutomatic);
    stream.ReadFloat("dur", m_Duration);
    stream.ReadInt("cow", m_ColonyOwner);
    stream.ReadBool("cdst", m_bColonyDestroyed);
    stream.ReadFloat("cdstt", m_cdstt);
    stream.ReadInt("cpk", m_PopulationChange);
    stream.ReadInt("cpt", m_cpt);
    stream.ReadFloat("cdt", m_ClimateChange);
    stream.ReadFloat("cdi", m_InfrastructureRise);
    RecordVectorSerializer<CombatPlayerStatus> players(m_Players);
    stream.ReadObject("prep", &players);
    RecordVectorSerializer<CombatWeaponStats> weapons(m_Weapons);
    stream.ReadObject("wrep", &weapons);
}

// --- CombatDamageStats ---

void CombatDamageStats::Save(IDataStream& stream)
{
    stream.WriteInt("nshp", static_cast<int32_t>(m_Designs.size()));
    for (const CombatDesignDamage& entry : m_Designs) {
        stream.WriteInt("did", entry.m_DesignId);
        stream.WriteInt("dtak", entry.m_DamageTaken);
        stream.WriteInt("dams", entry.m_ShipDamage);
        stream.WriteInt("damp", entry.m_PopulationDamage);
        stream.WriteFloat("dami", entry.m_InfrastructureDamage);
        stream.WriteFloat("damt", entry.m_ClimateDamage);
    }
    stream.WriteInt("nweps", static_cast<int32_t>(m_Weapons.size()));
    for (const CombatWeaponDamage& entry : m_Weapons) {
        stream.WriteString("wep", entry.m_Weapon.c_str());
        stream.WriteInt("dams", entry.m_ShipDamage);
        stream.WriteInt("damp", entry.m_PopulationDamage);
        stream.WriteFloat("dami", entry.m_InfrastructureDamage);
        stream.WriteFloat("damt", entry.m_ClimateDamage);
    }
}

void CombatDamageStats::Load(IDataStream& stream)
{
    const int32_t designCount =
        ReadEntryCount(stream, "nshp", kMaxSerializedCount, "CombatDamageStats::Load");
    m_Designs.clear();
    m_Designs.reserve(static_cast<size_t>(designCount));
    for (int32_t i = 0; i < designCount && !stream.HasFailed(); ++i) {
        CombatDesignDamage entry;
        entry.m_DesignId = ReadEntryInt(stream, "did");
        entry.m_DamageTaken = ReadEntryInt(stream, "dtak");
        entry.m_ShipDamage = ReadEntryInt(stream, "dams");
        entry.m_PopulationDamage = ReadEntryInt(stream, "damp");
        stream.ReadFloat("dami", entry.m_InfrastructureDamage);
        stream.ReadFloat("damt", entry.m_ClimateDamage);
        m_Designs.push_back(entry);
    }
    const int32_t weaponCount =
        ReadEntryCount(stream, "nweps", kMaxSerializedCount, "CombatDamageStats::Load");
    m_Weapons.clear();
    m_Weapons.reserve(static_cast<size_t>(weaponCount));
    for (int32_t i = 0; i < weaponCount && !stream.HasFailed(); ++i) {
        CombatWeaponDamage entry;
        StreamReadStdString(stream, "wep", entry.m_Weapon);
        entry.m_ShipDamage = ReadEntryInt(stream, "dams");
        entry.m_PopulationDamage = ReadEntryInt(stream, "damp");
        stream.ReadFloat("dami", entry.m_InfrastructureDamage);
        stream.ReadFloat("damt", entry.m_ClimateDamage);
        m_Weapons.push_back(entry);
    }
}

// --- Combat list helpers ---

CombatList::iterator FindCombatById(CombatList& list, int32_t id)
{
    return std::find_if(list.begin(), list.end(),
                        [id](const CombatDescriptor& combat) { return combat.m_CombatId == id; });
}

void CollectPlayerCombatIds(const std::vector<StrategyPlayer*>& players, const PlayerCombatIdLister& listIds,
                            std::vector<int32_t>& out)
{
    if (!listIds)
        return;
    std::vector<int32_t> ids;
    for (const StrategyPlayer* player : players) {
        if (!player)
            continue;
        ids.clear();
        listIds(*player, ids);
        for (int32_t id : ids)
            if (id != 0)
                out.push_back(id);
    }
}

void DiffCombatIds(const std::vector<int32_t>& ids, const CombatList& list, std::vector<int32_t>* added,
                   std::vector<int32_t>* removed)
{
    std::vector<int32_t> wanted(ids);
    std::sort(wanted.begin(), wanted.end());
    std::vector<int32_t> held;
    held.reserve(list.size());
    for (const CombatDescriptor& combat : list)
        held.push_back(combat.m_CombatId);
    std::sort(held.begin(), held.end());

    if (added)
        for (int32_t id : wanted)
            if (!std::binary_search(held.begin(), held.end(), id))
                added->push_back(id);
    if (removed)
        for (int32_t id : held)
            if (!std::binary_search(wanted.begin(), wanted.end(), id))
                removed->push_back(id);
}

void CopyCombatsById(CombatList& target, const std::vector<int32_t>& ids, const CombatList& source)
{
    for (int32_t id : ids) {
        auto it = std::find_if(source.begin(), source.end(),
                               [id](const CombatDescriptor& combat) { return combat.m_CombatId == id; });
        if (it != source.end())
            target.push_back(*it);
    }
}

void RemoveCombatsById(CombatList& list, const std::vector<int32_t>& ids)
{
    for (int32_t id : ids) {
        auto it = FindCombatById(list, id);
        if (it != list.end())
            list.erase(it);
    }
}
