/*
 * Wires up a ready set of game objects around a simulation that mostly records what it is asked to
 * do. The SystemWorld constructor points every system, fleet and player at one SystemSim, and code
 * under test reaches the others through it or through the id map. SystemSim holds plain pointers
 * to the world's objects and owns only the fleets it makes itself. Tests read its lists after a
 * step, and clear its switches to see how callers deal with a refusal. Populate is an optional
 * second step that fills m_System with telling values.
 */
#pragma once
// A small game for the star system tests: three players, a design, fleets and a
// server system standing at place 1 of the game's table, every object
// registered in the game's id map under fixed ids, so two worlds (or two
// processes) hold the same objects under the same ids. The simulation makes
// fleets and deletes them as the strategy server would.
#include "engine/core/RandomSource.h"
#include "engine/net/NetworkIDMap.h"
#include "game/defs/PlagueState.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/ModelFakes.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/TradeSectorList.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace systemtest {

constexpr uint32_t kSystemId = 0x20;
constexpr uint32_t kOtherSystemId = 0x30;
constexpr uint32_t kPlayerIds[] = {0x110, 0x130, 0x190};
// These differ from the places 0, 1 and 2 in the player list, so code that takes a player's index
// for a place goes wrong visibly. Player(0) has index 1.
constexpr int32_t kPlayerIndexes[] = {1, 3, 9};
constexpr uint32_t kDesignId = 0x200;
constexpr uint32_t kFleetIds[] = {0x300, 0x310, 0x320, 0x330};

class SystemSim : public modeltest::FakeSim {
public:
    NetworkIDMap* GetNetworkIDMap() const override { return m_pIds; }
    int32_t GetSystemCount() const override { return static_cast<int32_t>(m_Systems.size()); }
    IStarSystem* GetSystemAt(int32_t index) const override
    {
        return index >= 0 && index < GetSystemCount() ? m_Systems[static_cast<size_t>(index)] : nullptr;
    }
    int32_t GetPlayerCount() const override { return static_cast<int32_t>(m_Players.size()); }
    StrategyPlayer* GetPlayerAt(int32_t index) const override
    {
        return index >= 0 && index < GetPlayerCount() ? m_Players[static_cast<size_t>(index)] : nullptr;
    }
    // Needs m_pIds, which is null until SystemWorld sets it.
    uint32_t NextObjectID() override { return m_pIds->NextLocalID(); }
    StarFleet* CreateFleet(uint32_t id, StrategyPlayer* owner, const Vec3& position,
                           const char* name) override
    {
        // Refuses before anything is recorded or registered, so a failed call leaves no trace.
        if (!m_bMakesFleets)
            return nullptr;
        // The simulation keeps ownership and hands out a plain pointer. The list may grow without
        // moving the fleets, so such a pointer holds until DeleteFleet.
        m_Made.push_back(std::make_unique<StarFleet>());
        StarFleet* fleet = m_Made.back().get();
        m_pIds->Insert(fleet, id);
        fleet->m_pGame = this;
        fleet->m_pOwner = owner;
        fleet->m_Position = position;
        fleet->m_Name = name ? name : "Next Fleet";
        return fleet;
    }
    // Unlinks the fleet from its system and the id map before destroying it, so neither is left
    // with a dead pointer. The world's own four fleets are not in m_Made, so they are only
    // unlinked and live on. The ship flag and the reason are ignored.
    void DeleteFleet(StarFleet* fleet, bool deleteShips, int32_t reason) override
    {
        // Noted as an id, because the pointer may be dead by the time a test looks.
        m_Deleted.push_back(fleet->GetID());
        // A fleet may have no location, or stand at a node that is not a star system; both are
        // passed over.
        if (StarMapNode* at = fleet->GetLocation())
            if (auto* system = dynamic_cast<StarSystem*>(at))
                system->RemoveFleet(fleet);
        m_pIds->Remove(fleet);
        std::erase_if(m_Made,
                      [fleet](const std::unique_ptr<StarFleet>& made) { return made.get() == fleet; });
    }
    // A new ship registered under the id; the caller owns it.
    StarShip* CreateShip(uint32_t id, StrategyPlayer* owner, ShipDesign* design) override
    {
        if (!m_bMakesShips)
            return nullptr;
        auto* ship = new StarShip(design, owner);
        m_pIds->Insert(ship, id);
        return ship;
    }
    void OnShipBuilt(StarShip* ship, const BuildCompletionRecord& record) override
    {
        m_Built.push_back(record);
    }
    bool IsMarkedSystem(const IStarSystem* system) const override { return m_bMarksSystems; }
    double GetIncomeFactor(const StrategyPlayer* player) const override { return m_IncomeFactor; }
    TradeSectorList* GetTradeSectorList() const override { return m_pTrade; }
    void RevealNodePaths(IStarSystem* system, StrategyPlayer* player) override
    {
        m_Revealed.emplace_back(system, player);
    }
    // Removes the order from the real queue, so callers see it shrink. Returns false with a refund
    // of 0 when the switch is off, the system is no StarSystem or the order is unknown.
    bool CancelBuild(IStarSystem* system, int32_t orderID, bool refund, int32_t& outRefund) override
    {
        outRefund = 0;
        if (!m_bCancelsBuilds)
            return false;
        auto* real = dynamic_cast<StarSystem*>(system);
        BuildOrder* order = real ? real->FindBuildOrder(orderID) : nullptr;
        if (!order)
            return false;
        // Read before the erase, since the order lies inside the queue. The refund is the whole
        // initial cost: 150 for order 11 of Populate.
        outRefund = refund ? order->m_InitialSavCost : 0;
        // The distance from the start of the queue is the order's place, so the second order gives
        // 1.
        real->m_BuildQueue.erase(real->m_BuildQueue.begin() + (order - real->m_BuildQueue.data()));
        return true;
    }

    void PostEventToPlayer(StrategyPlayer* player, const char* label, const std::string& summary,
                           const std::string& message, StarMapNode* location) override
    {
        // Keeps the location's id, or 0 for none, so an event can still be read after its location
        // is gone.
        m_Events.push_back({player, label, summary, message, location ? location->GetID() : 0u});
    }
    // Really hands the system over after recording the call, because the colony's steps go on with
    // the new owner.
    void AssimilateSystem(IStarSystem* system, StrategyPlayer* player, int32_t plagueType) override
    {
        m_Assimilated.emplace_back(system, plagueType);
        if (auto* real = dynamic_cast<StarSystem*>(system))
            real->SetOwner(player);
    }
    void EmitServerEvent(NetworkObject* object, int32_t code, int32_t data) override
    {
        // Only the object and the code are kept; the data value is dropped.
        m_ServerEvents.emplace_back(object, code);
    }
    RandomSource* GetRandomSource() const override { return &m_Random; }
    // Ideal climates 8, 9, 10, ... by species index.
    float GetSpeciesIdealSuitability(int32_t species) const override { return 8.0f + species; }

    struct Event {
        StrategyPlayer* m_pPlayer;
        std::string m_Label;
        std::string m_Summary;
        std::string m_Message;
        uint32_t m_LocationID;
    };

    NetworkIDMap* m_pIds = nullptr;
    TradeSectorList* m_pTrade = nullptr;
    // The fixed seed gives every new world the same draws, which the comparison of two processes
    // rests on. It is mutable because the const getter hands out a pointer that callers draw from.
    mutable RandomSource m_Random{12345};
    std::vector<Event> m_Events;
    std::vector<std::pair<IStarSystem*, int32_t>> m_Assimilated;
    std::vector<std::pair<NetworkObject*, int32_t>> m_ServerEvents;
    // Neither this list nor the players' owns its objects; they belong to SystemWorld.
    std::vector<IStarSystem*> m_Systems;
    std::vector<StrategyPlayer*> m_Players;
    bool m_bMakesFleets = true;
    bool m_bCancelsBuilds = true;
    bool m_bMakesShips = true;
    bool m_bMarksSystems = false;
    double m_IncomeFactor = 1.0;
    std::vector<BuildCompletionRecord> m_Built;
    std::vector<std::unique_ptr<StarFleet>> m_Made;
    std::vector<uint32_t> m_Deleted;
    std::vector<std::pair<IStarSystem*, StrategyPlayer*>> m_Revealed;
};

class SystemWorld {
public:
    SystemWorld()
    {
        SpeciesInfo::Init();
        // Ids the game hands out lie far above the fixed ones.
        m_Ids.Init(1, 0, 0x1000);
        // Set before any player, system or fleet is attached, so the simulation can already answer
        // for ids.
        m_Sim.m_pIds = &m_Ids;
        m_Sim.m_pTrade = &m_Trade;
        for (int32_t i = 0; i < 3; ++i) {
            m_Players[i] = std::make_unique<modeltest::TestPlayer>(&m_Sim, kPlayerIndexes[i]);
            m_Players[i]->m_Name = "Player " + std::to_string(kPlayerIndexes[i]);
            m_Ids.Insert(m_Players[i].get(), kPlayerIds[i]);
            m_Sim.m_Players.push_back(m_Players[i].get());
        }
        m_Ids.Insert(&m_Design, kDesignId);
        m_Other.m_pGame = &m_Sim;
        m_Other.m_Index = 0;
        m_Other.m_Name = "Ostra";
        m_Ids.Insert(&m_Other, kOtherSystemId);
        m_System.m_pGame = &m_Sim;
        m_System.m_Index = 1;
        m_System.m_Name = "Veyra";
        m_System.m_Position = Vec3(4.0f, -2.0f, 1.5f);
        m_Ids.Insert(&m_System, kSystemId);
        // The order must match the m_Index values given above, so that GetSystemAt(m_Index)
        // returns the system itself.
        m_Sim.m_Systems = {&m_Other, &m_System};
        for (int32_t i = 0; i < 4; ++i) {
            m_Fleets[i] = std::make_unique<StarFleet>();
            m_Fleets[i]->m_pGame = &m_Sim;
            // Only fleet 1 belongs to Player(1), which makes it the foreign fleet at a system of
            // Player(0).
            m_Fleets[i]->m_pOwner = i == 1 ? m_Players[1].get() : m_Players[0].get();
            m_Fleets[i]->m_Name = "Fleet " + std::to_string(i);
            m_Ids.Insert(m_Fleets[i].get(), kFleetIds[i]);
        }
    }

    StrategyPlayer& Player(int32_t i) { return *m_Players[static_cast<size_t>(i)]; }
    StarFleet& Fleet(int32_t i) { return *m_Fleets[static_cast<size_t>(i)]; }
    // The caller owns the ship, but it points at the world's shared design and so must not outlive
    // the world.
    std::unique_ptr<StarShip> MakeShip(StrategyPlayer& owner)
    {
        auto ship = std::make_unique<StarShip>(&m_Design, &owner);
        m_Ids.Insert(ship.get(), m_Ids.NextLocalID());
        return ship;
    }

    // Gives the system every field a saved system holds, fleets, plagues and
    // what the players know included.
    void Populate()
    {
        ServerSystem& s = m_System;
        // The owner first: an owner change resets the colony's shares and slaves.
        s.SetOwner(&Player(0));
        s.m_Colour = {0.5f, 0.25f, 0.75f, 1.0f};
        s.m_Size = 4;
        s.m_Suitability = 11.5f;
        s.m_Resources = 900;
        s.m_AsteroidResources = 40;
        s.m_ProhibitiveForRebelAI = true;
        s.m_TempResources = 7;
        s.m_Income = 120;
        s.m_Population = 250000000;
        s.m_Infrastructure = 0.625f;
        // The numbers differ from the current ones, as 240000000 does from 250000000, so a swap of
        // the two sets shows.
        s.m_PrevPopulation = 240000000;
        s.m_PrevInfrastructure = 0.5f;
        s.m_PrevSuitability = 11.0f;
        s.m_PrevResources = 910;
        s.m_PrevAsteroidResources = 42;
        s.m_PrevProhibitiveForRebelAI = true;
        s.m_OutputRates.m_Trade = 0.4f;
        s.m_OutputRates.m_ShipConstruction = 0.3f;
        s.m_OutputRates.m_Terraforming = 0.2f;
        s.m_OutputRates.m_Infrastructure = 0.1f;
        s.m_OutputRates.m_OverHarvest = 0.05f;
        s.m_OutputRates.m_SlaveLabor = 0.5f;
        s.m_bDestroyed = false;
        s.m_NumTurnsOverHarvesting = 2;
        s.m_bGrowthHalted = true;
        s.m_OutputModifier = 1.25f;
        s.m_RepairCapacity = 3.5f;
        s.m_RepairCapacityMax = 8.0f;
        s.m_BonusTurnCount = 6;
        s.m_PopulationBonus = 5000000;
        s.m_InfrastructureBonus = 0.125f;
        BuildOrder known;
        known.m_DesignID = kDesignId;
        known.m_pDesign = &m_Design;
        known.m_InitialConCost = 300;
        known.m_InitialSavCost = 150;
        known.m_RemainingConCost = 120;
        known.m_OrderID = 11;
        // Copies the first order, then names a design id that the world never registers and has no
        // design pointer, to stand for an order whose design cannot be found.
        BuildOrder unknown = known;
        unknown.m_DesignID = 0x999;
        unknown.m_pDesign = nullptr;
        unknown.m_OrderID = 12;
        s.m_BuildQueue = {known, unknown};
        // Bits 1, 3 and 9 are set, which are the indexes of the three players: 0x2 + 0x8 + 0x200.
        s.m_PlayerHasExplored = 0x20a;
        s.m_RecentBattles = 0x31;
        s.m_PlayerHasMinedRecently = 0x2;
        s.m_PlayerHasRefinedRecently = 0x8;
        s.m_PlayerHasCloakedShips = 0x200;
        s.m_EasterEggID = 3;
        s.m_TerrainFlags = ServerSystem::TERRAIN_ASTEROIDS | ServerSystem::TERRAIN_MOONS;
        s.m_TurnDestroyed = 0;
        s.m_Slaves.SetCapacity(500);
        s.m_Slaves.SetSpeciesCount(2, 40);
        s.m_Slaves.SetSpeciesCount(4, 9);
        s.m_TurnAcquired = 4;
        s.m_TurnFirstAcquired = 2;
        s.SetGate(&Player(2), true);
        for (int32_t i = 0; i < 4; ++i)
            s.AddFleet(&Fleet(i));
        // The special roles go to fleets that were added to the system just above.
        s.m_StationFleets = {&Fleet(2)};
        s.m_pDefenceFleet = &Fleet(3);
        s.m_pDefaultFleet = &Fleet(0);
        // The flag on the fleet has to agree with the system's m_pDefaultFleet.
        Fleet(0).SetFlags(StarFleet::FLAG_DEFAULT, true);
        s.SetRecentBattleBit(&Player(0), true);
        std::unique_ptr<SystemPlague> plague = CreateSystemPlague(&s, PLAGUE_RETRO);
        plague->SetInfected(1234);
        plague->Infect(0.25f, &Player(1));
        s.m_Plagues.push_back(std::move(plague));
        // Left without a source or a set number of infected, unlike the first, so both kinds are
        // present.
        s.m_Plagues.push_back(CreateSystemPlague(&s, PLAGUE_VARU));
        s.UpdatePlagueTypes();
        s.RecordVisibleOwner(&Player(1), kPlayerIds[0]);
        // The turn moves on between the two records, so they are not made in the same turn.
        m_Sim.m_Turn = 3;
        s.RecordVisibleOwner(&Player(2), 0);
        s.SetKnownEncounter(&Player(2), 4);
        // The figures are unlike the colony's own, such as 100 people against 250000000, so a
        // player's view cannot be taken for the real state.
        SystemPlayerView view;
        view.m_ViewTurn = 2;
        view.m_Population = 100;
        view.m_Infrastructure = 0.25f;
        view.m_Suitability = 9.0f;
        view.m_Resources = 77;
        view.m_AsteroidResources = 5;
        view.m_ProhibitiveForRebelAI = true;
        view.m_PopulationBonus = 12;
        view.m_InfrastructureBonus = 0.0625f;
        s.SetPlayerView(&Player(1), &view);
        m_Sim.m_Turn = 5;
    }

    // Members are destroyed from the last to the first, so the simulation outlives the players,
    // fleets and systems that point at it.
    SystemSim m_Sim;
    TradeSectorList m_Trade;
    std::unique_ptr<modeltest::TestPlayer> m_Players[3];
    ShipDesign m_Design;
    std::unique_ptr<StarFleet> m_Fleets[4];
    ServerSystem m_Other;
    ServerSystem m_System;
    // Last, so it goes first, while every object it names is still there.
    NetworkIDMap m_Ids;
};

} // namespace systemtest
