#pragma once
// A small galaxy for the node path and route tests: star systems on a line,
// registered in an id map, a node graph the game hands out, players with tech
// trees, and fleets of ships from two designs (a plain node-drive cruiser and
// a path-opening destroyer).
#include "engine/net/NetworkIDMap.h"
#include "game/defs/GameEnums.h"
#include "game/defs/ShipClass.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/TechTestSupport.h"
#include "game/strategy/galaxy/NodeDriveParams.h"
#include "game/strategy/galaxy/NodeGraph.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ModelFakes.h"
#include "game/strategy/model/ModelIdFields.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"

#include <memory>
#include <string>
#include <vector>

namespace pathtest {

using modeltest::TestPlayer;

// The first system's network id; system i has kSystemIds + 0x10 i.
constexpr uint32_t kSystemIds = 0x1000;
constexpr uint32_t kFirstFleetId = 0x8000;
constexpr uint32_t kFirstShipId = 0x9000;
constexpr float kSystemSpacing = 10.0f;

class PathSim : public modeltest::FakeSim {
public:
    int32_t GetSystemCount() const override { return static_cast<int32_t>(m_Systems.size()); }
    IStarSystem* GetSystemAt(int32_t index) const override
    {
        return index >= 0 && index < GetSystemCount() ? m_Systems[static_cast<size_t>(index)] : nullptr;
    }
    int32_t GetFleetCount() const override { return static_cast<int32_t>(m_Fleets.size()); }
    IStarFleet* GetFleetAt(int32_t index) const override
    {
        return index >= 0 && index < GetFleetCount() ? m_Fleets[static_cast<size_t>(index)] : nullptr;
    }
    NetworkIDMap* GetNetworkIDMap() const override { return m_pIds; }
    NodePathStore* GetNodePathStore() const override { return m_pStore; }
    const INodeGraph* GetNodeGraph() const override { return m_pStore; }
    // What the game answers: the values of the player's best node drive tech.
    bool GetSpecialDriveValues(const StrategyPlayer* player, SpecialDriveRecord& out) const override
    {
        NodeDriveParams params;
        if (!params.FromTechs(player))
            return false;
        out = params;
        return true;
    }

    std::vector<IStarSystem*> m_Systems;
    std::vector<IStarFleet*> m_Fleets;
    NetworkIDMap* m_pIds = nullptr;
    NodePathStore* m_pStore = nullptr;
};

class Galaxy {
public:
    explicit Galaxy(int32_t systems = 8)
    {
        SpeciesInfo::Init();
        m_Ids.Init(1, 0, 1);
        m_Sim.m_pIds = &m_Ids;
        m_Sim.m_pStore = &m_Graph;
        for (int32_t i = 0; i < systems; ++i) {
            auto system = std::make_unique<StarSystem>();
            system->m_Index = i;
            system->m_Position = Vec3(kSystemSpacing * static_cast<float>(i), 0.0f, 0.0f);
            system->m_pGame = &m_Sim;
            m_Ids.Insert(system.get(), SystemId(i));
            m_Sim.m_Systems.push_back(system.get());
            m_Systems.push_back(std::move(system));
        }
        m_Graph.Rebuild();
        m_Human.m_Species = SPECIES_HUMAN;
        m_Varu.m_Species = SPECIES_VARU;
        m_Ids.Insert(&m_Human, 0x10);
        m_Ids.Insert(&m_Varu, 0x20);
        techtest::LoadWarnings("tech { name DRV_Rad family DRV }\ntech { name DRV_Rend family DRV }\n"
                               "tech { name DRV_Rip family DRV }\n",
                               &m_Techs);
        m_Human.SetTechTree(std::make_unique<TechTree>(nullptr, m_Techs.get()));
        m_Varu.SetTechTree(std::make_unique<TechTree>(nullptr, m_Techs.get()));

        m_Cruiser.m_ShipClass = SHIPCLASS_CRUISER;
        m_Cruiser.m_Summary.m_Range = 100.0f;
        m_Cruiser.m_Summary.m_NodeSpeed = 4.0f;
        m_Cruiser.m_Summary.m_FtlSpeed = 3.0f;
        m_Opener.m_ShipClass = SHIPCLASS_DESTROYER;
        m_Opener.m_AbilityFlags = StarFleet::kPathOpeningAbility;
        m_Opener.m_Summary.m_Range = 100.0f;
        m_Opener.m_Summary.m_NodeSpeed = 4.0f;
        m_Opener.m_Summary.m_FtlSpeed = 3.0f;
    }
    ~Galaxy()
    {
        m_Human.SetTechTree(nullptr);
        m_Varu.SetTechTree(nullptr);
    }

    static uint32_t SystemId(int32_t index) { return kSystemIds + 0x10u * static_cast<uint32_t>(index); }
    StarSystem& System(int32_t index) { return *m_Systems[static_cast<size_t>(index)]; }

    // Researches the tech and lets the player cache its drive values.
    void Research(TestPlayer& player, const char* tech)
    {
        player.GetTechTree()->AcquireTech(m_Techs->FindTech(tech), true, true);
        player.UpdateDriveRecord();
    }

    // A path between two systems that the players of the mask may use.
    static NodePath MakePath(int32_t from, int32_t to, int32_t type = NodePath::TYPE_LAID_OUT,
                             uint32_t canUse = 0)
    {
        NodePath path;
        path.m_Type = type;
        path.m_From = from;
        path.m_To = to;
        path.m_PlayerCanUse = canUse;
        return path;
    }

    // A fleet of the owner at the node (null: in flight), listed by the game,
    // with one cruiser and, when asked, one path-opening destroyer.
    StarFleet& MakeFleet(TestPlayer& owner, StarMapNode* location, bool opener = false)
    {
        m_Fleets.push_back(std::make_unique<StarFleet>());
        StarFleet& fleet = *m_Fleets.back();
        m_Ids.Insert(&fleet, kFirstFleetId + 0x10u * static_cast<uint32_t>(m_Fleets.size()));
        fleet.m_pGame = &m_Sim;
        fleet.m_pOwner = &owner;
        fleet.m_Name = "Fleet " + std::to_string(m_Fleets.size());
        fleet.SetLocation(location);
        if (location)
            fleet.m_Position = location->GetPosition();
        fleet.AddShip(MakeShip(owner, m_Cruiser));
        if (opener) {
            fleet.AddShip(MakeShip(owner, m_Opener));
            fleet.GetShip(1)->m_Flags = StarFleet::kPathOpeningAbility;
        }
        m_Sim.m_Fleets.push_back(&fleet);
        return fleet;
    }
    std::unique_ptr<StarShip> MakeShip(TestPlayer& owner, ShipDesign& design)
    {
        auto ship = std::make_unique<StarShip>(&design, &owner);
        ship->m_Range = design.m_Summary.m_Range;
        ship->m_CurrentMaxRange = design.m_Summary.m_Range;
        m_Ids.Insert(ship.get(), m_NextShipId);
        m_NextShipId += 0x10;
        return ship;
    }

    PathSim m_Sim;
    NodeGraph m_Graph{&m_Sim};
    std::vector<std::unique_ptr<StarSystem>> m_Systems;
    std::unique_ptr<MasterTechTree> m_Techs; // outlives the players' trees
    TestPlayer m_Human{&m_Sim, 0};
    TestPlayer m_Varu{&m_Sim, 1};
    ShipDesign m_Cruiser, m_Opener;
    std::vector<std::unique_ptr<StarFleet>> m_Fleets;
    uint32_t m_NextShipId = kFirstShipId;
    // Last, so that it goes first: the map keeps its entries until it is
    // destroyed and then writes to every object it still holds.
    NetworkIDMap m_Ids;
};

} // namespace pathtest
