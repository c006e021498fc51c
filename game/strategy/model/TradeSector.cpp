/*
 * Keeps a trade sector's member systems and fleets, its per-player masks and its fleet warnings,
 * and answers questions about who trades, raids or owns systems there. Members are plain pointers
 * that the sector never deletes; it only clears a fleet's link when it lets the fleet go. Saved
 * games and sync records both turn these pointers into network ids and look them up again on
 * arrival, so the id map must already know the members. The free functions at the end classify
 * where a fleet stands and serve the raider test.
 */
#include "game/strategy/model/TradeSector.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/Serializers.h"
#include "engine/core/StreamHelpers.h"
#include "engine/core/StringUtil.h"
#include "engine/net/NetworkIDMap.h"
#include "game/defs/SectionDictionary.h"
#include "game/strategy/model/ModelIdFields.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>

namespace {

const char* s_TradeSectorName = "";
LocalizedString s_TradeSectorNameEntry(&s_TradeSectorName, "TRADE_SECTOR_NAME");

// The masks hold player bits: with mask 6, a player whose bit is 4 passes and one whose bit is 1
// does not. A null player is in no mask.
bool TestMask(uint32_t mask, const StrategyPlayer* player)
{
    return player && (mask & player->GetPlayerBit()) != 0;
}

} // namespace

template <class F> void FleetWarning::Fields(F& f)
{
    f.Int("pid", m_PlayerId);
    f.Int("ntrns", m_Turns);
}

DEFINE_FIELD_SAVE_LOAD(FleetWarning)

void RegisterTradeLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

TradeSector::~TradeSector()
{
    // RemoveFleet shortens the list on each pass and clears the fleet's link, so no fleet keeps
    // pointing at a destroyed sector. The loop ends only because the list holds no null:
    // RemoveFleet returns early on null without erasing.
    while (!m_Fleets.empty())
        RemoveFleet(m_Fleets.back());
}

// The id and the name change together, so this replaces a name given earlier through SetName.
void TradeSector::SetGridId(int32_t gridId)
{
    m_GridId = gridId;
    char buffer[kMaxNameLength + 1];
    FormatStringArgs(buffer, sizeof(buffer), s_TradeSectorName, IntToString(gridId).c_str());
    m_Name = buffer;
}

void TradeSector::SetName(const std::string& name)
{
    m_Name = name.substr(0, kMaxNameLength);
}

bool TradeSector::IsTradingFor(const StrategyPlayer* player) const
{
    return TestMask(m_TradingMask, player);
}

bool TradeSector::IsRaidingFor(const StrategyPlayer* player) const
{
    return TestMask(m_RaidingMask, player);
}

bool TradeSector::IsSecureFor(const StrategyPlayer* player) const
{
    return TestMask(m_SecurityMask, player);
}

IStarSystem* TradeSector::GetSystem(int32_t index) const
{
    return SystemAt(m_Systems, index);
}

bool TradeSector::HasSystem(const IStarSystem* system) const
{
    return system && std::find(m_Systems.begin(), m_Systems.end(), system) != m_Systems.end();
}

IStarFleet* TradeSector::GetFleet(int32_t index) const
{
    if (index < 0 || index >= GetFleetCount())
        return nullptr;
    return m_Fleets[static_cast<size_t>(index)];
}

void TradeSector::AddSystem(IStarSystem* system)
{
    // Duplicates are not checked; a system added twice is also counted twice by
    // CountSystemsOwnedBy.
    if (system)
        m_Systems.push_back(system);
}

void TradeSector::AddFleet(IStarFleet* fleet)
{
    // Only the list changes here; the fleet's link back to the sector is not set. Refusing null
    // keeps the destructor's loop finite.
    if (fleet)
        m_Fleets.push_back(fleet);
}

void TradeSector::RemoveFleet(IStarFleet* fleet)
{
    if (!fleet)
        return;
    auto found = std::find(m_Fleets.begin(), m_Fleets.end(), fleet);
    // The link is cleared even when the fleet is not in this sector's list.
    fleet->SetTradeSectorLink(nullptr);
    if (found != m_Fleets.end())
        m_Fleets.erase(found);
}

void TradeSector::RemoveSystem(const IStarSystem* system)
{
    // Unlike RemoveFleet, which erases one entry, this erases every occurrence.
    if (system)
        std::erase(m_Systems, system);
}

// Keeps at most one entry per player and stores only positive turns. For player 7, a value of 3
// adds an entry, 5 then overwrites it, and 0 removes it, after which GetFleetWarning answers 0.
void TradeSector::SetFleetWarning(int32_t playerId, int32_t turns)
{
    auto found = std::find_if(m_FleetWarnings.begin(), m_FleetWarnings.end(),
                              [playerId](const FleetWarning& entry) { return entry.m_PlayerId == playerId; });
    if (found == m_FleetWarnings.end()) {
        if (turns > 0) {
            FleetWarning entry;
            entry.m_PlayerId = playerId;
            entry.m_Turns = turns;
            m_FleetWarnings.push_back(entry);
        }
        return;
    }
    if (turns > 0)
        found->m_Turns = turns;
    else
        m_FleetWarnings.erase(found);
}

int32_t TradeSector::GetFleetWarning(int32_t playerId) const
{
    for (const FleetWarning& entry : m_FleetWarnings)
        if (entry.m_PlayerId == playerId)
            return entry.m_Turns;
    return 0;
}

// Copies the masks, the sensor words and the system ids; fleets, warnings, name and grid id are
// not part of the record.
TradeSectorSyncRecord TradeSector::MakeSyncRecord() const
{
    TradeSectorSyncRecord record;
    record.m_SensorWordA = m_SensorWordA;
    record.m_SensorWordB = m_SensorWordB;
    record.m_SecurityMask = m_SecurityMask;
    record.m_TradingMask = m_TradingMask;
    record.m_RaidingMask = m_RaidingMask;
    record.m_PrevSecurityMask = m_PrevSecurityMask;
    record.m_PrevTradingMask = m_PrevTradingMask;
    record.m_PrevRaidingMask = m_PrevRaidingMask;
    record.m_SystemIds.reserve(m_Systems.size());
    for (const IStarSystem* system : m_Systems)
        record.m_SystemIds.push_back(system ? system->GetSystemID() : 0);
    return record;
}

void TradeSector::ApplySyncRecord(const TradeSectorSyncRecord& record, const NetworkIDMap* ids)
{
    m_SensorWordA = record.m_SensorWordA;
    m_SensorWordB = record.m_SensorWordB;
    m_SecurityMask = record.m_SecurityMask;
    m_TradingMask = record.m_TradingMask;
    m_RaidingMask = record.m_RaidingMask;
    m_PrevSecurityMask = record.m_PrevSecurityMask;
    m_PrevTradingMask = record.m_PrevTradingMask;
    m_PrevRaidingMask = record.m_PrevRaidingMask;
    // Cleared before the map is checked, so a call without a map still applies the masks but
    // leaves the sector with no systems. Ids that do not resolve to a star system are skipped.
    m_Systems.clear();
    if (!ids)
        return;
    for (uint32_t id : record.m_SystemIds)
        if (StarMapNode* node = ResolveMapNode(*ids, id, KIND_STARSYSTEM))
            m_Systems.push_back(node->AsStarSystem());
}

// Counts ships, not fleets: a fleet of three freighters and two escorts adds 3. Owners are
// compared by pointer, so a null player counts the freighters of ownerless fleets.
int32_t TradeSector::CountFreighters(const StrategyPlayer* player) const
{
    int32_t count = 0;
    for (const IStarFleet* fleet : m_Fleets) {
        if (!fleet || fleet->GetNodeOwner() != player)
            continue;
        for (int32_t i = 0; i < fleet->GetShipCount(); ++i) {
            const StarShip* ship = fleet->GetShip(i);
            // The flag is read from the design, so a ship without one is not counted.
            if (ship && ship->m_pDesign && (ship->m_pDesign->m_AbilityFlags & SECTIONFLAG_FREIGHTER))
                ++count;
        }
    }
    return count;
}

// A null player counts the systems that nobody owns.
int32_t TradeSector::CountSystemsOwnedBy(const StrategyPlayer* player) const
{
    int32_t count = 0;
    for (const IStarSystem* system : m_Systems)
        if (system && system->GetOwner() == player)
            ++count;
    return count;
}

IStarSystem* TradeSector::PickPreferred(const StrategyPlayer* player, IStarSystem* a, IStarSystem* b) const
{
    return PreferSystem(player, a, b, m_Centre);
}

// Compares in strict order: the lower relation value wins, then membership of this sector, then
// the shorter distance to the reference point. A later test matters only when the earlier ones
// tie. With no player or no b the answer is a, which may be null.
IStarSystem* TradeSector::PreferSystem(const StrategyPlayer* player, IStarSystem* a, IStarSystem* b,
                                       const Vec3& reference) const
{
    if (!b || !player)
        return a;
    if (!a)
        return b;
    const int32_t relationA = SystemRelationToPlayer(player, a);
    const int32_t relationB = SystemRelationToPlayer(player, b);
    if (relationA != relationB)
        return relationA < relationB ? a : b;
    const bool insideA = HasSystem(a);
    const bool insideB = HasSystem(b);
    if (insideA != insideB)
        return insideA ? a : b;
    // The strict comparison lets a win a tie: squared distances 9 for b and 16 for a pick b, while
    // 16 and 16 pick a.
    return DistanceSquared(b->GetPosition(), reference) < DistanceSquared(a->GetPosition(), reference) ? b
                                                                                                       : a;
}

bool TradeSector::IsRaiderFor(const IStarFleet* fleet, const StrategyPlayer* player) const
{
    if (!fleet || !player)
        return false;
    const TradeSector* location = fleet->GetLocationOther();
    // A fleet exactly on its sector's own map position is not a raider, nor is one outside any
    // sector.
    if (!location || !Vec3NotEqual(fleet->GetPosition(), location->m_Position))
        return false;
    if (IsSelfOrRelated(player, fleet->GetNodeOwner()))
        return false;
    // The first test looks at the sector the fleet stands in, the second at this one. When the
    // first fails, as for a freighter fleet, one system of the player in this sector is enough.
    return FleetAtForeignLocation(fleet) || CountSystemsOwnedBy(player) > 0;
}

template <class F> void TradeSector::Fields(F& f)
{
    // Walked through a local so that loading goes through SetGridId, which rebuilds the name as
    // well. If the field is absent, the id and name stay as they were.
    int32_t gridId = m_GridId;
    if (f.Int("tsgridID", gridId))
        f.LoadOnly([&] { SetGridId(gridId); });
    f.Object("tsctr", m_Centre);
    // Older games kept a flag here that nothing reads any more.
    bool unused = false;
    f.Legacy().Bool("tnemy", unused);
    // Older sectors lack the masks and the warnings.
    f.Optional().Int("tssec", m_SecurityMask);
    f.Optional().Int("tsct", m_TradingMask);
    f.Optional().Int("tscr", m_RaidingMask);
    f.Optional().Int("ptssec", m_PrevSecurityMask);
    f.Optional().Int("ptsct", m_PrevTradingMask);
    f.Optional().Int("ptscr", m_PrevRaidingMask);
    f.Optional().Vector("fwarn", m_FleetWarnings);

    // The member systems and fleets travel as network ids (0 for none); a
    // loaded id the game does not know is dropped.
    std::vector<uint32_t> systemIds;
    std::vector<uint32_t> fleetIds;
    f.SaveOnly([&] {
        for (const IStarSystem* system : m_Systems)
            systemIds.push_back(system ? system->GetSystemID() : 0);
        for (const IStarFleet* fleet : m_Fleets)
            fleetIds.push_back(fleet ? fleet->GetFleetID() : 0);
    });
    // These calls serve both directions: saving writes the ids gathered above, loading fills the
    // vectors, which start empty.
    f.List("tsnumsys", systemIds, kMaxMembers, [](auto& walker, uint32_t& id) { walker.Int("tssys", id); });
    f.List("tsnumflt", fleetIds, kMaxMembers, [](auto& walker, uint32_t& id) { walker.Int("tsflt", id); });
    f.LoadOnly([&] {
        const NetworkIDMap* ids = GetStrategyIDMap();
        m_Systems.clear();
        for (uint32_t id : systemIds)
            if (StarMapNode* node = ids ? ResolveMapNode(*ids, id, KIND_STARSYSTEM) : nullptr)
                m_Systems.push_back(node->AsStarSystem());
        // RemoveFleet is used instead of clear so that the fleets held before the load lose their
        // link to this sector. Without an id map both lists end up empty.
        while (!m_Fleets.empty())
            RemoveFleet(m_Fleets.back());
        for (uint32_t id : fleetIds)
            if (StarMapNode* node = ids ? ResolveMapNode(*ids, id, KIND_FLEET) : nullptr)
                m_Fleets.push_back(node->AsFleet());
    });
}

void TradeSector::Save(IDataStream& stream)
{
    // The base node's data comes first in the stream, and Load must read in the same order.
    StarMapNode::Save(stream);
    WriteFields(stream, *this);
}

void TradeSector::Load(IDataStream& stream)
{
    StarMapNode::Load(stream);
    ReadFields(stream, *this, {"TradeSector", false});
}

// Flags are combined over all ships, so a single freighter marks the whole fleet.
uint32_t FleetAbilityFlags(const IStarFleet* fleet)
{
    uint32_t flags = 0;
    if (!fleet)
        return flags;
    for (int32_t i = 0; i < fleet->GetShipCount(); ++i)
        if (const StarShip* ship = fleet->GetShip(i))
            flags |= ship->m_Flags;
    return flags;
}

namespace {

// The trade sector a fleet stands in, unless the fleet is a freighter fleet.
const TradeSector* NonFreighterLocation(const IStarFleet* fleet)
{
    if (!fleet)
        return nullptr;
    const TradeSector* location = fleet->GetLocationOther();
    if (!location || (FleetAbilityFlags(fleet) & SECTIONFLAG_FREIGHTER))
        return nullptr;
    return location;
}

} // namespace

// Given a sector and no freighter in the fleet, this and FleetAtOwnLocation are exact opposites,
// decided by the owner's bit in the raiding mask. An ownerless fleet counts as foreign. Outside a
// sector, or with a freighter, both answer false.
bool FleetAtForeignLocation(const IStarFleet* fleet)
{
    const TradeSector* location = NonFreighterLocation(fleet);
    if (!location)
        return false;
    const StrategyPlayer* owner = fleet->GetNodeOwner();
    return !owner || !location->IsRaidingFor(owner);
}

bool FleetAtOwnLocation(const IStarFleet* fleet)
{
    const TradeSector* location = NonFreighterLocation(fleet);
    if (!location)
        return false;
    const StrategyPlayer* owner = fleet->GetNodeOwner();
    return owner && location->IsRaidingFor(owner);
}

double DistanceSquared(const Vec3& a, const Vec3& b)
{
    // Widened to double before subtracting, so close coordinates far from the origin lose no
    // further precision. Callers compare the squares directly, which orders distances without a
    // square root.
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// An exact comparison with no tolerance: the smallest difference in one coordinate counts as a
// different position.
bool Vec3NotEqual(const Vec3& a, const Vec3& b)
{
    return a.x != b.x || a.y != b.y || a.z != b.z;
}

IStarSystem* SystemAt(const std::vector<IStarSystem*>& systems, int32_t index)
{
    // Negative indexes must be refused before the cast below, which would turn them into huge
    // unsigned values.
    if (index < 0 || index >= static_cast<int32_t>(systems.size()))
        return nullptr;
    return systems[static_cast<size_t>(index)];
}
