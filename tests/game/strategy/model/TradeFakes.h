/*
 * Keeps a whole trade game in vectors of owning pointers: the Add helpers create an object,
 * register it under an id from one shared id map and hand back a raw pointer that the game goes on
 * owning. Fleets come in two kinds. AddFleet and AddFreighters make fake fleets that belong to the
 * game and stand in no sector, while AddSectorFleet has the simulation make real ones, which the
 * code under test can also create and delete. The simulation refers to the game's own id map and
 * player list, so it must go before them. The game publishes its map for the whole strategy code
 * while it lives, so games should follow one another and not overlap.
 */
#pragma once
// A small trade game for the trade tests: players, star systems in a table,
// fleets of ships of given classes and flags, and sectors registered in an id map.
#include "ModelFakes.h"
#include "engine/core/RandomSource.h"
#include "engine/net/NetworkIDMap.h"
#include "game/defs/SectionDictionary.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/ModelIdFields.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/TradeGameLink.h"
#include "game/strategy/model/TradeSector.h"
#include "game/strategy/model/TradeSectorList.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace modeltest {

// A value bound to a const reference for one call (the trade queries take references).
template <class T> const T& Temp(const T& value)
{
    // The temporary passed in lives until the end of the full expression, so &Temp(Request())
    // holds for the call it is written in. The pointer must not be kept beyond that.
    return value;
}

// A star system that the game's id map resolves.
class TradeSystem : public FakeSystem {
public:
    explicit TradeSystem(int32_t index) : FakeSystem(index) {}
    // Answers with the id from the id map, not with the system's index in the game's table.
    uint32_t GetSystemID() const override { return GetID(); }
};

// The simulation of a trade game: it lists the game's players and makes and
// deletes real fleets, registered in the game's id map.
class TradeFleetSim : public FakeSim {
public:
    // Both arguments are kept as references, so players added later are seen at once, and both
    // must outlive this object.
    TradeFleetSim(NetworkIDMap& ids, std::vector<std::unique_ptr<TestPlayer>>& players)
        : m_Ids(ids), m_Players(players)
    {
    }
    // Unregisters the fleets still here before their memory goes, so the map, which is still alive
    // at this point, is not left with dangling entries.
    ~TradeFleetSim() override
    {
        for (auto& fleet : m_Made)
            m_Ids.Remove(fleet.get());
    }
    int32_t GetPlayerCount() const override { return static_cast<int32_t>(m_Players.size()); }
    StrategyPlayer* GetPlayerAt(int32_t index) const override
    {
        // No range check: the index must be from 0 to GetPlayerCount() - 1.
        return m_Players[static_cast<size_t>(index)].get();
    }
    NetworkIDMap* GetNetworkIDMap() const override { return &m_Ids; }
    uint32_t NextObjectID() override { return m_Ids.NextLocalID(); }
    StarFleet* CreateFleet(uint32_t id, StrategyPlayer* owner, const Vec3& position,
                           const char* name) override
    {
        // Lets a test play the case where no fleet can be made; nothing is registered or counted
        // then.
        if (!m_bMakesFleets)
            return nullptr;
        m_Made.push_back(std::make_unique<StarFleet>());
        StarFleet* fleet = m_Made.back().get();
        m_Ids.Insert(fleet, id);
        fleet->m_pGame = this;
        fleet->m_pOwner = owner;
        fleet->m_Position = position;
        fleet->m_Name = name ? name : "Next Fleet";
        // Counts up only; deleting a fleet does not lower it. An unchanged number therefore proves
        // that no fleet was made in between, even one that was deleted again.
        ++m_Created;
        return fleet;
    }
    void DeleteFleet(StarFleet* fleet, bool deleteShips, int32_t reason) override
    {
        // Must come before the erase below, which destroys the fleet. Pointers to the fleet are
        // dangling afterwards. The other two arguments play no part here.
        m_Ids.Remove(fleet);
        std::erase_if(m_Made, [fleet](const auto& made) { return made.get() == fleet; });
    }
    // Compares addresses and does not look into the fleet, so a test may ask about one that has
    // been deleted.
    bool Holds(const StarFleet* fleet) const
    {
        return std::any_of(m_Made.begin(), m_Made.end(),
                           [fleet](const auto& made) { return made.get() == fleet; });
    }

    NetworkIDMap& m_Ids;
    std::vector<std::unique_ptr<TestPlayer>>& m_Players;
    std::vector<std::unique_ptr<StarFleet>> m_Made;
    bool m_bMakesFleets = true;
    int32_t m_Created = 0;
};

class FakeTradeGame : public ITradeGame {
public:
    // The fixed default seed makes the random draws of a test repeat from run to run.
    explicit FakeTradeGame(uint32_t seed = 1234) : m_Random(seed)
    {
        m_Ids.Init(2, 1, 0);
        SetStrategyIDMap(&m_Ids);
    }
    // Withdraws the published map first, then unregisters the game's objects while they still
    // exist. The simulation's fleets are not handled here: its own destructor removes them when
    // the members are destroyed.
    ~FakeTradeGame() override
    {
        SetStrategyIDMap(nullptr);
        for (auto& fleet : m_Fleets)
            m_Ids.Remove(fleet.get());
        for (auto& sector : m_Sectors)
            m_Ids.Remove(sector.get());
        for (auto& player : m_Players)
            m_Ids.Remove(player.get());
        for (auto& system : m_Systems)
            m_Ids.Remove(system.get());
        // Sectors let go of their fleets before the fleets go.
        m_Sectors.clear();
    }
    // With m_bHandsOutIds off the code under test gets 0 for an id. The Add helpers draw from the
    // map directly and go on working.
    uint32_t NextObjectID() override { return m_bHandsOutIds ? m_Ids.NextLocalID() : 0u; }
    IStrategySim* GetSim() const override { return const_cast<TradeFleetSim*>(&m_Sim); }

    int32_t GetCurrentTurn() const override { return m_Turn; }
    RandomSource& GetRandom() override { return m_Random; }
    // Takes the id from the id map, not the player's index, and returns null when no player has
    // it.
    StrategyPlayer* FindPlayerById(int32_t id) const override
    {
        for (const auto& player : m_Players)
            if (static_cast<int32_t>(player->GetID()) == id)
                return player.get();
        return nullptr;
    }
    double GetIncomeFactor(const StrategyPlayer* owner) const override
    {
        // The game-wide factor; every owner here plays at a difficulty rate of 1.
        return m_GameFactor;
    }
    int32_t GetSystemCount() const override { return static_cast<int32_t>(m_Systems.size()); }
    IStarSystem* GetSystemByIndex(int32_t index) const override
    {
        return m_Systems[static_cast<size_t>(index)].get();
    }
    TradeSector* CreateTradeSector(uint32_t id) override
    {
        m_Sectors.push_back(std::make_unique<TradeSector>());
        m_Ids.Insert(m_Sectors.back().get(), id);
        return m_Sectors.back().get();
    }
    // The sector is destroyed here, so it leaves the map first and the caller's pointer is dead
    // afterwards.
    void DestroyObject(TradeSector* sector) override
    {
        m_Ids.Remove(sector);
        std::erase_if(m_Sectors, [sector](const auto& owned) { return owned.get() == sector; });
    }
    NetworkIDMap* GetNetworkIDMap() const override { return const_cast<NetworkIDMap*>(&m_Ids); }
    void RedrawLoadingScreen() override { ++m_Redraws; }

    TestPlayer* AddPlayer(int32_t index)
    {
        m_Players.push_back(std::make_unique<TestPlayer>(nullptr, index));
        TestPlayer* player = m_Players.back().get();
        m_Ids.Insert(player, m_Ids.NextLocalID());
        player->m_bCanTrade = true;
        return player;
    }
    TradeSystem* AddSystem(StrategyPlayer* owner, Vec3 position)
    {
        // The size is read before the new entry goes in, so the first system gets index 0, the
        // second 1, and each index matches the place that GetSystemByIndex looks up.
        m_Systems.push_back(std::make_unique<TradeSystem>(static_cast<int32_t>(m_Systems.size())));
        TradeSystem* system = m_Systems.back().get();
        m_Ids.Insert(system, m_Ids.NextLocalID());
        system->m_pOwner = owner;
        system->m_Position = position;
        return system;
    }
    TradeSector* AddSector(TradeSectorList& list, Vec3 position)
    {
        TradeSector* sector = CreateTradeSector(m_Ids.NextLocalID());
        // Set before the list receives the sector, so the list does not meet it at its default
        // point.
        sector->m_Position = position;
        list.AddSector(sector);
        return sector;
    }
    // A fleet of the owner with one ship per entry {class, design flags, ship flags}.
    struct ShipKind {
        int32_t m_Class;
        uint32_t m_DesignFlags;
        uint32_t m_ShipFlags;
    };
    FakeFleet* AddFleet(StrategyPlayer* owner, std::initializer_list<ShipKind> ships)
    {
        m_Fleets.push_back(std::make_unique<FakeFleet>());
        FakeFleet* fleet = m_Fleets.back().get();
        m_Ids.Insert(fleet, m_Ids.NextLocalID());
        fleet->m_pOwner = owner;
        for (const ShipKind& kind : ships) {
            // One design per ship, so no two ships share flags. Ships point at their design;
            // growing the vector moves the owning pointers but not the designs, so those addresses
            // hold.
            m_Designs.push_back(std::make_unique<ShipDesign>());
            m_Designs.back()->m_ShipClass = kind.m_Class;
            m_Designs.back()->m_AbilityFlags = kind.m_DesignFlags;
            m_Ships.push_back(std::make_unique<StarShip>(m_Designs.back().get(), owner));
            m_Ships.back()->m_Flags = kind.m_ShipFlags;
            // The fake fleet gets a plain pointer and m_Ships keeps the ship, unlike
            // AddSectorFleet, where the fleet takes the ship over.
            fleet->m_Ships.push_back(m_Ships.back().get());
        }
        return fleet;
    }
    FakeFleet* AddFreighters(StrategyPlayer* owner, int32_t count)
    {
        FakeFleet* fleet = AddFleet(owner, {});
        for (int32_t i = 0; i < count; ++i) {
            m_Designs.push_back(std::make_unique<ShipDesign>());
            m_Designs.back()->m_ShipClass = 0;
            // Only the design is marked here; the ship's own flags stay as its constructor leaves
            // them.
            m_Designs.back()->m_AbilityFlags = SECTIONFLAG_FREIGHTER;
            m_Ships.push_back(std::make_unique<StarShip>(m_Designs.back().get(), owner));
            fleet->m_Ships.push_back(m_Ships.back().get());
        }
        return fleet;
    }

    // A real fleet of the owner standing in the sector at the given point (the
    // sector's own point when none is given), one ship per entry.
    StarFleet* AddSectorFleet(TradeSector* sector, StrategyPlayer* owner,
                              std::initializer_list<ShipKind> ships)
    {
        // The result is used unchecked, so m_Sim.m_bMakesFleets must be on when this is called.
        StarFleet* fleet = m_Sim.CreateFleet(m_Ids.NextLocalID(), owner, sector->m_Position, "Test Fleet");
        // Fleet and sector each record the other, and both sides are set here.
        fleet->SetLocation(sector);
        sector->AddFleet(fleet);
        for (const ShipKind& kind : ships) {
            m_Designs.push_back(std::make_unique<ShipDesign>());
            m_Designs.back()->m_ShipClass = kind.m_Class;
            m_Designs.back()->m_AbilityFlags = kind.m_DesignFlags;
            auto ship = std::make_unique<StarShip>(m_Designs.back().get(), owner);
            // Done before the next line, which moves the ship away and leaves this pointer empty.
            ship->m_Flags = kind.m_ShipFlags;
            fleet->AddShip(std::move(ship));
        }
        return fleet;
    }

    int32_t m_Turn = 1;
    int32_t m_Redraws = 0;
    bool m_bHandsOutIds = true;
    double m_GameFactor = 1.0;
    RandomSource m_Random;
    // Declared ahead of the objects and of m_Sim. Members are destroyed in reverse order, so the
    // map is still there when the simulation's destructor removes its fleets.
    NetworkIDMap m_Ids;
    std::vector<std::unique_ptr<TestPlayer>> m_Players;
    std::vector<std::unique_ptr<TradeSystem>> m_Systems;
    std::vector<std::unique_ptr<FakeFleet>> m_Fleets;
    std::vector<std::unique_ptr<TradeSector>> m_Sectors;
    std::vector<std::unique_ptr<ShipDesign>> m_Designs;
    std::vector<std::unique_ptr<StarShip>> m_Ships;
    // The sectors go first (in the destructor), then the fleets, then the id map.
    TradeFleetSim m_Sim{m_Ids, m_Players};
};

} // namespace modeltest
