// The object id tables of a game state: every object another one refers to is
// made blank and registered under its id before any reference is resolved.
#include "game/strategy/server/StrategyServer.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/Serializers.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeSector.h"

#include <array>

namespace {

enum IdGroup {
    GROUP_PLAYERS,
    GROUP_DESIGNS,
    GROUP_SYSTEMS,
    GROUP_FLEETS,
    GROUP_SHIPS,
    GROUP_TRADE,
    GROUP_COUNT
};

struct IdGroupInfo {
    const char* m_Label;
    int32_t m_MaxCount;
};

// The stream's order. No game holds more than 14 players; the other counts
// are bounded like any container of a saved game.
constexpr std::array<IdGroupInfo, GROUP_COUNT> kGroups = {{
    {"PlayerIDs", StrategySim::kMaxPlayers},
    {"DesignIDs", kMaxSerializedCount},
    {"SystemIDs", kMaxSerializedCount},
    {"FleetIDs", kMaxSerializedCount},
    {"ShipIDs", kMaxSerializedCount},
    {"TradeIDs", kMaxSerializedCount},
}};

// Reads one group's ids; false, with a log line, when the count is out of
// range or the group ends early. A count that is absent gives an empty group.
bool ReadIdGroup(IDataStream& stream, const IdGroupInfo& group, std::vector<uint32_t>& outIds)
{
    int32_t count = 0;
    if (!stream.ReadInt(group.m_Label, count)) {
        if (stream.HasFailed()) {
            LogWarning("StrategyServer::LoadObjectIdTables: no count for %s.\n", group.m_Label);
            return false;
        }
        count = 0;
    }
    if (count > group.m_MaxCount) {
        LogWarning("StrategyServer::LoadObjectIdTables: %s claims %d ids (at most %d).\n", group.m_Label,
                   count, group.m_MaxCount);
        stream.MarkFailed();
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        if (!stream.ReadInt(nullptr, id) || stream.HasFailed()) {
            LogWarning("StrategyServer::LoadObjectIdTables: %s ends after %d of %d ids.\n", group.m_Label, i,
                       count);
            stream.MarkFailed();
            return false;
        }
        outIds.push_back(static_cast<uint32_t>(id));
    }
    return true;
}

// Whether the id map took the object under the id; it refuses id 0 and ids
// already taken, logging each.
bool Register(NetworkIDMap& ids, NetworkObject* object, uint32_t id)
{
    ids.Insert(object, id);
    return id != 0 && ids.Find(id) == object;
}

} // namespace

bool StrategyServer::LoadObjectIdTables(IDataStream& stream)
{
    // Every table is read before anything is made: a damaged stream leaves
    // the game as it was.
    std::array<std::vector<uint32_t>, GROUP_COUNT> ids;
    for (size_t g = 0; g < kGroups.size(); ++g)
        if (!ReadIdGroup(stream, kGroups[g], ids[g]))
            return false;

    for (uint32_t id : ids[GROUP_PLAYERS])
        AddPlayer(id);
    for (uint32_t id : ids[GROUP_DESIGNS]) {
        auto design = std::make_unique<ShipDesign>();
        if (Register(m_IDMap, design.get(), id))
            m_Designs.push_back(std::move(design));
    }
    for (uint32_t id : ids[GROUP_SYSTEMS])
        CreateSystem(id);
    for (uint32_t id : ids[GROUP_FLEETS]) {
        auto fleet = std::make_unique<StarFleet>();
        if (!Register(m_IDMap, fleet.get(), id))
            continue;
        fleet->m_pGame = this;
        m_Fleets.push_back(std::move(fleet));
    }
    for (uint32_t id : ids[GROUP_SHIPS]) {
        // A ship reaches the game through its fleet; until a fleet's load
        // takes it, the simulation holds it.
        auto ship = std::make_unique<StarShip>(nullptr, nullptr);
        if (!Register(m_IDMap, ship.get(), id))
            continue;
        m_UnadoptedShips.emplace_back(ship.release());
    }
    for (uint32_t id : ids[GROUP_TRADE])
        CreateTradeSector(id);
    return true;
}

namespace {

void WriteIdTable(IDataStream& stream, const char* label, const std::vector<uint32_t>& ids)
{
    stream.WriteInt(label, static_cast<int32_t>(ids.size()));
    for (uint32_t id : ids)
        stream.WriteInt(nullptr, static_cast<int32_t>(id));
}

uint32_t IdOf(const NetworkObject* object)
{
    return object ? object->GetID() : 0u;
}

} // namespace

void StrategyServer::WriteObjectIds(IDataStream& stream)
{
    std::array<std::vector<uint32_t>, GROUP_COUNT> ids;
    for (const auto& player : m_Players) {
        ids[GROUP_PLAYERS].push_back(IdOf(player.get()));
        for (const ShipDesign* design : player->m_Designs)
            ids[GROUP_DESIGNS].push_back(IdOf(design));
        for (const ShipDesign* design : player->m_LegacyDesigns)
            ids[GROUP_DESIGNS].push_back(IdOf(design));
    }
    for (const auto& system : m_Systems)
        ids[GROUP_SYSTEMS].push_back(IdOf(system.get()));
    for (const auto& fleet : m_Fleets) {
        ids[GROUP_FLEETS].push_back(IdOf(fleet.get()));
        for (int32_t i = 0; i < fleet->GetShipCount(); ++i)
            ids[GROUP_SHIPS].push_back(IdOf(fleet->GetShip(i)));
    }
    if (m_pTradeSectors)
        for (int32_t i = 0; i < m_pTradeSectors->GetSectorCount(); ++i)
            ids[GROUP_TRADE].push_back(IdOf(m_pTradeSectors->GetSector(i)));
    for (size_t g = 0; g < kGroups.size(); ++g)
        WriteIdTable(stream, kGroups[g].m_Label, ids[g]);
}
