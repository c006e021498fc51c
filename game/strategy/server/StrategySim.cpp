#include "game/strategy/server/StrategySim.h"

#include "engine/core/Log.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeSector.h"

#include <algorithm>

namespace {

// Whether the id map took the object under the id (it refuses id 0, unknown
// nodes and ids already taken, logging each).
bool Register(NetworkIDMap& ids, NetworkObject* object, uint32_t id)
{
    ids.Insert(object, id);
    return id != 0 && ids.Find(id) == object;
}

} // namespace

StrategySim::StrategySim()
{
    m_IDMap.Init(1, 0, 1);
}

StrategySim::~StrategySim()
{
    ReleaseUnadoptedShips();
    // Fleets first, last first: deleting a fleet still needs its systems and owners.
    while (!m_Fleets.empty())
        DeleteFleet(m_Fleets.back().get(), true, 0);
    while (!m_TradeSectors.empty()) {
        m_IDMap.Remove(m_TradeSectors.back().get());
        m_TradeSectors.pop_back();
    }
    while (!m_Systems.empty()) {
        m_IDMap.Remove(m_Systems.back().get());
        m_Systems.pop_back();
    }
    while (!m_Players.empty()) {
        m_IDMap.Remove(m_Players.back().get());
        m_Players.pop_back();
    }
    while (!m_Designs.empty()) {
        m_IDMap.Remove(m_Designs.back().get());
        m_Designs.pop_back();
    }
}

IStarFleet* StrategySim::GetFleetAt(int32_t index) const
{
    return GetStarFleet(index);
}

IStarSystem* StrategySim::GetSystemAt(int32_t index) const
{
    return GetStarSystem(index);
}

StrategyPlayer* StrategySim::GetPlayerAt(int32_t index) const
{
    if (index < 0 || index >= GetPlayerCount())
        return nullptr;
    return m_Players[static_cast<size_t>(index)].get();
}

StarSystem* StrategySim::GetStarSystem(int32_t index) const
{
    if (index < 0 || index >= GetSystemCount())
        return nullptr;
    return m_Systems[static_cast<size_t>(index)].get();
}

StarFleet* StrategySim::GetStarFleet(int32_t index) const
{
    if (index < 0 || index >= GetFleetCount())
        return nullptr;
    return m_Fleets[static_cast<size_t>(index)].get();
}

StarSystem* StrategySim::CreateSystem(uint32_t id)
{
    std::unique_ptr<StarSystem> system = NewSystem();
    if (!system || !Register(m_IDMap, system.get(), id)) {
        LogWarningLevel(2, "StrategySim::CreateSystem: id %u refused.\n", id);
        return nullptr;
    }
    system->m_pGame = this;
    system->m_Index = GetSystemCount();
    m_Systems.push_back(std::move(system));
    return m_Systems.back().get();
}

TradeSector* StrategySim::CreateTradeSector(uint32_t id)
{
    std::unique_ptr<TradeSector> sector = NewTradeSector();
    if (!sector || !Register(m_IDMap, sector.get(), id)) {
        LogWarningLevel(2, "StrategySim::CreateTradeSector: id %u refused.\n", id);
        return nullptr;
    }
    sector->m_pGame = this;
    m_TradeSectors.push_back(std::move(sector));
    return m_TradeSectors.back().get();
}

StrategyPlayer* StrategySim::AddPlayer(uint32_t id)
{
    if (GetPlayerCount() >= kMaxPlayers) {
        LogWarningLevel(2, "Exceeded maximum number of players supported.\n");
        return nullptr;
    }
    std::unique_ptr<StrategyPlayer> player = NewPlayer();
    if (!player || !Register(m_IDMap, player.get(), id)) {
        LogWarningLevel(2, "StrategySim::AddPlayer: id %u refused.\n", id);
        return nullptr;
    }
    player->SetOwnerClient(this);
    player->m_PlayerIndex = GetPlayerCount();
    m_Players.push_back(std::move(player));
    return m_Players.back().get();
}

StarFleet* StrategySim::CreateFleet(uint32_t id, StrategyPlayer* owner, const Vec3& position,
                                    const char* name)
{
    auto fleet = std::make_unique<StarFleet>();
    if (!Register(m_IDMap, fleet.get(), id)) {
        LogWarningLevel(2, "StrategySim::CreateFleet: id %u refused.\n", id);
        return nullptr;
    }
    fleet->m_pGame = this;
    fleet->m_pOwner = owner;
    fleet->m_Name = name ? std::string(name) : (owner ? owner->NextFleetName() : std::string());
    fleet->m_Position = position;
    fleet->m_PreviousPosition = position;
    fleet->SetFlags(StarFleet::FLAG_REFUEL_UNSET, true);
    m_Fleets.push_back(std::move(fleet));
    StarFleet* made = m_Fleets.back().get();
    OnFleetCreated(made);
    return made;
}

StarShip* StrategySim::CreateShip(uint32_t id, StrategyPlayer* owner, ShipDesign* design)
{
    auto ship = std::make_unique<StarShip>(design, owner);
    if (!Register(m_IDMap, ship.get(), id)) {
        LogWarningLevel(2, "StrategySim::CreateShip: id %u refused.\n", id);
        return nullptr;
    }
    StarShip* made = ship.release();
    OnShipCreated(made);
    return made;
}

void StrategySim::DeleteFleet(StarFleet* fleet, bool deleteShips, int32_t reason)
{
    if (!fleet)
        return;
    if (deleteShips) {
        while (fleet->GetShipCount() > 0) {
            StarShip* ship = fleet->GetShip(fleet->GetShipCount() - 1);
            OnShipRemoved(ship, reason);
            std::unique_ptr<StarShip> owned = fleet->RemoveShip(ship);
            m_IDMap.Remove(owned.get());
        }
    }
    auto it = std::find_if(m_Fleets.begin(), m_Fleets.end(),
                           [fleet](const std::unique_ptr<StarFleet>& f) { return f.get() == fleet; });
    std::unique_ptr<StarFleet> owned;
    if (it == m_Fleets.end()) {
        LogWarningLevel(2, "StrategySim: Can't delete %s (%i), not found in master list!\n",
                        fleet->m_Name.c_str(), static_cast<int32_t>(fleet->GetID()));
    } else {
        owned = std::move(*it);
        m_Fleets.erase(it);
    }
    if (StarMapNode* at = fleet->GetLocation()) {
        if (auto* system = dynamic_cast<StarSystem*>(at))
            system->RemoveFleet(fleet);
        else if (auto* sector = dynamic_cast<TradeSector*>(at))
            sector->RemoveFleet(fleet);
    }
    OnFleetDeleted(fleet);
    RemoveNodeTransitFleet(fleet);
    m_IDMap.Remove(fleet);
    // A fleet that was not ours is not destroyed here: its owner holds it.
}

void StrategySim::AddNodeTransitFleet(StarFleet* fleet)
{
    if (fleet &&
        std::find(m_NodeTransitFleets.begin(), m_NodeTransitFleets.end(), fleet) == m_NodeTransitFleets.end())
        m_NodeTransitFleets.push_back(fleet);
}

void StrategySim::RemoveNodeTransitFleet(StarFleet* fleet)
{
    std::erase(m_NodeTransitFleets, fleet);
}

void StrategySim::SetAIDifficulty(int32_t level)
{
    if (level < 0 || level >= 3 || level == m_AIDifficultyID)
        return;
    SetDifficultyLevel(m_Difficulty, level);
    m_AIDifficultyID = level;
}
