// The object id tables of a game state: every object another one refers to is
// made blank and registered under its id before any reference is resolved.
#include "game/strategy/server/StrategyServer.h"

#include "engine/core/FieldWalk.h"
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

// One group's ids: a labelled count, then the ids bare. Reading fails, with a
// log line, on a count above the group's bound or ids that end early; a count
// that is absent (or below 0) gives an empty group.
template <class F> bool IdGroupFields(F& f, const IdGroupInfo& group, std::vector<uint32_t>& ids)
{
    int32_t count = static_cast<int32_t>(ids.size());
    const bool counted = f.Int(group.m_Label, count);
    f.LoadOnly([&](IDataStream& stream) {
        if (!counted && stream.HasFailed())
            LogWarning("StrategyServer::LoadObjectIdTables: no count for %s.\n", group.m_Label);
        else if (counted && count > group.m_MaxCount) {
            LogWarning("StrategyServer::LoadObjectIdTables: %s claims %d ids (at most %d).\n", group.m_Label,
                       count, group.m_MaxCount);
            stream.MarkFailed();
        }
        ids.assign(counted && count > 0 && !stream.HasFailed() ? static_cast<size_t>(count) : 0, 0);
    });
    for (size_t i = 0; i < ids.size(); ++i) {
        const bool read = f.Int(nullptr, ids[i]);
        f.LoadOnly([&](IDataStream& stream) {
            if (read)
                return;
            LogWarning("StrategyServer::LoadObjectIdTables: %s ends after %zu of %d ids.\n", group.m_Label, i,
                       count);
            stream.MarkFailed();
        });
        if (!f.Ok())
            return false;
    }
    return f.Ok();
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
    FieldReader reader(stream, {"StrategyServer::LoadObjectIdTables", false});
    for (size_t g = 0; g < kGroups.size(); ++g)
        if (!IdGroupFields(reader, kGroups[g], ids[g]))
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
    FieldWriter writer(stream);
    for (size_t g = 0; g < kGroups.size(); ++g)
        IdGroupFields(writer, kGroups[g], ids[g]);
}
