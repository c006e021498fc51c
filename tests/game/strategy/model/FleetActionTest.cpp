/*
 * Tests the rules that decide whether a ship, a fleet or a location may carry out an action.
 * CheckFleet, CheckShip and CheckTarget are tried one by one, and then the Validate calls that
 * combine them and collect the accepted ships. Two switches shape the results: verbose makes a
 * refusal print its reason, and interactive swaps some of the server's rules for those of the
 * interface. The fixture supplies one player with one fleet at one system, and tests flip plain
 * fields on these fakes to provoke one refusal at a time. Expected lines are compared in full, so
 * wording and punctuation are part of the contract.
 */
#include "game/strategy/model/FleetAction.h"
#include "ModelFakes.h"
#include "ModelTestSupport.h"
#include "ShippedDefinitions.h"
#include "game/defs/SectionDictionary.h"
#include "game/strategy/model/ShipDesign.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using modeltest::FakeFleet;
using modeltest::FakeSim;
using modeltest::FakeSystem;
using modeltest::LogCapture;
using modeltest::TestPlayer;

// A star system with what the action checks read.
class ActionSystem : public FakeSystem {
public:
    const char* GetDisplayName() const override { return m_Name.c_str(); }
    int32_t GetEncounterIndex() const override { return m_EncounterIndex; }
    int32_t GetPopulation() const override { return m_Population; }
    int32_t GetMaxPopulation(const StrategyPlayer*) const override { return m_MaxPopulation; }
    float GetInfrastructure() const override { return m_Infrastructure; }
    int32_t GetAvailableResources(const StrategyPlayer*) const override { return m_Resources; }
    bool HasAnyPlayerBits(uint32_t mask) const override { return (m_PresenceMask & mask) != 0; }
    bool HasGate(const StrategyPlayer* player) const override
    {
        // A null player has no gate, and the short circuit keeps GetPlayerBit from being called on
        // it.
        return player && (m_GateMask & player->GetPlayerBit());
    }
    bool HasFleetPresence(const StrategyPlayer* player) const override
    {
        return player && (m_FleetMask & player->GetPlayerBit());
    }
    int32_t GetFleetCount() const override { return static_cast<int32_t>(m_Fleets.size()); }
    // The index is not checked, so callers must stay below GetFleetCount.
    IStarFleet* GetFleetAt(int32_t index) const override { return m_Fleets[static_cast<size_t>(index)]; }

    std::string m_Name = "Vesper";
    // -1 means no encounter here; the colonize test sets 2 to have the system refused.
    int32_t m_EncounterIndex = -1;
    int32_t m_Population = 0;
    int32_t m_MaxPopulation = 100;
    float m_Infrastructure = 0.0f;
    int32_t m_Resources = 10;
    // The three masks hold one bit per player, as given by GetPlayerBit. They are not derived from
    // m_Fleets, so a test that moves fleets must keep them in step by hand.
    uint32_t m_PresenceMask = 0;
    uint32_t m_GateMask = 0;
    uint32_t m_FleetMask = 0;
    std::vector<IStarFleet*> m_Fleets;
};

// The ability mask is stored, not computed from the ships. A fleet can therefore claim an ability
// that no ship in it has, which the fleet checks use.
class ActionFleet : public FakeFleet {
public:
    uint32_t GetAbilityFlags() const override { return m_Abilities; }
    uint32_t m_Abilities = 0;
};

// A location that is neither a system nor a fleet (a trade sector).
class OtherLocation : public StarMapNode {
public:
    // The kind can be overridden so that a test can pass one the validator does not know.
    explicit OtherLocation(int32_t kind = MAPNODE_LOCATION) : StarMapNode(kind) {}
};

// This is the list walked when a location has no system; fleets missing from it are not found that
// way.
class SimWithFleets : public FakeSim {
public:
    int32_t GetFleetCount() const override { return static_cast<int32_t>(m_Fleets.size()); }
    IStarFleet* GetFleetAt(int32_t index) const override { return m_Fleets[static_cast<size_t>(index)]; }
    std::vector<IStarFleet*> m_Fleets;
};

// A player with a fleet at a system; ships are added with their design's
// abilities, which they keep unless a test takes them away.
class FleetActionTest : public ::testing::Test {
protected:
    // Links run in both directions: the fleet knows its owner and system, and the system and the
    // sim list the fleet. The presence bit is set separately, because the system fake answers from
    // its mask.
    void SetUp() override
    {
        m_Player.m_Name = "Aurelia";
        m_Player.SetOwnerClient(&m_Sim);
        m_Fleet.m_pOwner = &m_Player;
        m_Fleet.m_pSystem = &m_System;
        m_System.m_Fleets.push_back(&m_Fleet);
        m_System.m_FleetMask = m_Player.GetPlayerBit();
        m_Sim.m_Fleets.push_back(&m_Fleet);
    }

    // Adds a ship to the given fleet, or to m_Fleet by default. The fixture owns ship and design
    // and the fleet gets a plain pointer. The returned pointer stays valid as more ships are
    // added, since growth of m_Ships moves the unique_ptrs and not the ships.
    StarShip* AddShip(uint32_t abilities, ActionFleet* fleet = nullptr)
    {
        fleet = fleet ? fleet : &m_Fleet;
        auto design = std::make_unique<ShipDesign>();
        design->m_AbilityFlags = abilities;
        auto ship = std::make_unique<StarShip>(design.get(), &m_Player);
        // Ship and design carry the ability separately. Clearing the ship's copy later models a
        // ship that has lost what its design provides.
        ship->m_Flags = abilities;
        ship->m_pFleet = fleet;
        fleet->m_Ships.push_back(ship.get());
        // The bits are merged, so the fleet has the abilities of the ships added to it.
        fleet->m_Abilities |= abilities;
        m_Designs.push_back(std::move(design));
        m_Ships.push_back(std::move(ship));
        return m_Ships.back().get();
    }

    // Runs the check with a verbose validator and returns what it printed.
    template <typename Check> std::string Printed(Check check, bool expected)
    {
        // The capture must exist before the check runs. Only the ordinary output is returned, so
        // messages sent to the error stream have to be tested through a LogCapture of their own.
        LogCapture capture(2);
        EXPECT_EQ(check(), expected);
        return capture.Out();
    }

    // The order of these members matters: m_Player is built with the address of m_Sim, and m_Ships
    // comes after m_Designs so that ships are destroyed while their designs still exist.
    SimWithFleets m_Sim;
    TestPlayer m_Player{&m_Sim, 0};
    ActionSystem m_System;
    ActionFleet m_Fleet;
    std::vector<std::unique_ptr<ShipDesign>> m_Designs;
    std::vector<std::unique_ptr<StarShip>> m_Ships;
};

TEST_F(FleetActionTest, ABusyColonizerPassesForTheServerAndNotForTheInterface)
{
    StarShip* ship = AddShip(SECTIONFLAG_COLONIZER);
    // The ship is busy with another action. The server lets the new order through, while
    // interactive mode refuses it.
    ship->m_Action = SHIP_ACTION_REFINE;
    FleetActionColonize server;
    server.SetVerbose(true);
    EXPECT_EQ(Printed([&] { return server.CheckShip(ship); }, true), "");

    FleetActionColonize screen;
    screen.SetVerbose(true).SetInteractive(true);
    EXPECT_EQ(Printed([&] { return screen.CheckShip(ship); }, false),
              "Can't colonize: Ship is busy doing Refine.\n");
    // The same refusal, but quiet.
    FleetActionColonize quiet;
    quiet.SetInteractive(true);
    EXPECT_EQ(Printed([&] { return quiet.CheckShip(ship); }, false), "");
}

TEST_F(FleetActionTest, AnEmptyTankerIsRefusedByTheServerAndAcceptedByTheInterface)
{
    StarShip* tanker = AddShip(SECTIONFLAG_TANKER);
    // The switch works the other way round from the colonizer case: here the server is the strict
    // side and the interface accepts the empty tanker.
    tanker->m_RefuelCapacity = 0.0f;
    FleetActionRefuel server;
    server.SetVerbose(true);
    EXPECT_EQ(Printed([&] { return server.CheckShip(tanker); }, false), "Can't refuel: Tanker is empty.\n");
    FleetActionRefuel screen;
    screen.SetVerbose(true).SetInteractive(true);
    EXPECT_EQ(Printed([&] { return screen.CheckShip(tanker); }, true), "");

    tanker->m_RefuelCapacity = 1.0f;
    EXPECT_TRUE(server.CheckShip(tanker));

    // A ship that is not a tanker at all, and one whose design is but which lost it.
    StarShip* other = AddShip(0);
    EXPECT_EQ(Printed([&] { return server.CheckShip(other); }, false),
              "Can't refuel: Ship is not a tanker.\n");
    // The design still says tanker, so the refusal stays silent. The line about the wrong ship
    // type is printed when the design lacks the ability as well.
    tanker->m_Flags = 0;
    EXPECT_EQ(Printed([&] { return server.CheckShip(tanker); }, false), "");

    StarShip* repairer = AddShip(SECTIONFLAG_REPAIR);
    repairer->m_RepairCapacity = 0.0f;
    FleetActionRepair repair;
    repair.SetVerbose(true);
    EXPECT_EQ(Printed([&] { return repair.CheckShip(repairer); }, false),
              "Can't repair: Repair capacity reached.\n");
    EXPECT_EQ(Printed([&] { return repair.CheckShip(other); }, false),
              "Can't repair: Ship is not a repair ship.\n");
}

TEST_F(FleetActionTest, FleetsNeedTheAbility)
{
    struct Case {
        std::unique_ptr<FleetAction> action;
        uint32_t ability;
        const char* line;
    };
    Case cases[8];
    cases[0] = {std::make_unique<FleetActionColonize>(), SECTIONFLAG_COLONIZER,
                "Can't colonize: Fleet does not have a colonizer.\n"};
    cases[1] = {std::make_unique<FleetActionDeployGate>(), SECTIONFLAG_GATESHIP,
                "Can't deploy gate: Fleet has no gate ships.\n"};
    cases[2] = {std::make_unique<FleetActionRefine>(), SECTIONFLAG_REFINERY,
                "Can't refine: Fleet does not have a refining ship.\n"};
    cases[3] = {std::make_unique<FleetActionMine>(), SECTIONFLAG_MINING,
                "Can't mine: Fleet has no mining ship.\n"};
    cases[4] = {std::make_unique<FleetActionDumpOre>(), SECTIONFLAG_MINING,
                "Can't dump ore: Fleet does not have a mining ship.\n"};
    cases[5] = {std::make_unique<FleetActionRefuel>(), SECTIONFLAG_TANKER,
                "Can't refuel: No tanker in fleet.\n"};
    cases[6] = {std::make_unique<FleetActionRepair>(), SECTIONFLAG_REPAIR,
                "Can't repair: Fleet has no repair ships.\n"};
    cases[7] = {std::make_unique<FleetActionDumpSlaves>(), SECTIONFLAG_PRISONERS,
                "Can't dump slaves: Fleet does not have a prisoner transport.\n"};
    for (Case& c : cases) {
        c.action->SetVerbose(true);
        // Every bit except the needed one is set, which shows that no other ability can stand in
        // for it. Below, that bit alone is enough.
        m_Fleet.m_Abilities = ~c.ability;
        EXPECT_EQ(Printed([&] { return c.action->CheckFleet(&m_Fleet); }, false), c.line);
        m_Fleet.m_Abilities = c.ability;
        EXPECT_TRUE(c.action->CheckFleet(&m_Fleet)) << c.line;
    }
    FleetActionStop stop;
    // Stopping needs no ability, so a fleet with none passes.
    m_Fleet.m_Abilities = 0;
    EXPECT_TRUE(stop.CheckFleet(&m_Fleet));
}

TEST_F(FleetActionTest, ShipChecksOfTheCarryingActions)
{
    StarShip* miner = AddShip(SECTIONFLAG_MINING);
    // The design's summary holds the limit, while the member of the same name on the ship holds
    // the present load. A load of 5 out of 5 is therefore full, and 0 is empty.
    miner->m_pDesign->m_Summary.m_MiningCapacity = 5;
    FleetActionMine mine;
    FleetActionDumpOre dump;
    mine.SetVerbose(true);
    dump.SetVerbose(true);
    miner->m_MiningCapacity = 5;
    EXPECT_EQ(Printed([&] { return mine.CheckShip(miner); }, false), "Can't mine: Ship is full.\n");
    miner->m_MiningCapacity = 0;
    EXPECT_EQ(Printed([&] { return dump.CheckShip(miner); }, false),
              "Can't dump ore: Mining ship is empty.\n");
    EXPECT_TRUE(mine.CheckShip(miner));
    // One unit of ore is enough to dump; the hold need not be full.
    miner->m_MiningCapacity = 1;
    EXPECT_TRUE(dump.CheckShip(miner));

    StarShip* transport = AddShip(SECTIONFLAG_PRISONERS);
    FleetActionDumpSlaves slaves;
    slaves.SetVerbose(true);
    EXPECT_EQ(Printed([&] { return slaves.CheckShip(transport); }, false),
              "Can't dump slaves: Prisoner ship is empty.\n");
    transport->m_PrisonerHold.SetCapacity(4);
    // Two prisoners in a hold for four suffice, so a partly filled transport may unload.
    transport->m_PrisonerHold.SetSpeciesCount(1, 2);
    EXPECT_TRUE(slaves.CheckShip(transport));

    // Not capable: printed only when the design lacks the ability too.
    StarShip* plain = AddShip(0);
    EXPECT_EQ(Printed([&] { return slaves.CheckShip(plain); }, false),
              "Can't dump slaves: Ship is not a prisoner transport ship.\n");
    FleetActionDeployGate gate;
    gate.SetVerbose(true);
    EXPECT_EQ(Printed([&] { return gate.CheckShip(plain); }, false),
              "Can't deploy gate: Ship is not a gate ship.\n");
    FleetActionRefine refine;
    refine.SetVerbose(true);
    EXPECT_EQ(Printed([&] { return refine.CheckShip(plain); }, false),
              "Can't refine: Ship is not a refining ship.\n");

    FleetActionColonize colonize;
    colonize.SetVerbose(true);
    StarShip* loose = AddShip(SECTIONFLAG_COLONIZER);
    // m_Fleet still lists this ship. The check goes by the ship's own fleet pointer, not by the
    // fleet's list.
    loose->m_pFleet = nullptr;
    EXPECT_EQ(Printed([&] { return colonize.CheckShip(loose); }, false),
              "Can't colonize: Ship is not in a fleet.\n");

    FleetActionStop stop;
    stop.SetVerbose(true);
    EXPECT_EQ(Printed([&] { return stop.CheckShip(plain); }, false),
              "Can't stop: Ship isn't doing anything to start with.\n");
    // Any action but idle can be stopped, and it need not belong to the ship's abilities: this
    // ship has none.
    plain->m_Action = SHIP_ACTION_SCUTTLE;
    EXPECT_TRUE(stop.CheckShip(plain));
}

TEST_F(FleetActionTest, ColonizeTargetChecksInOrder)
{
    TestPlayer rival(&m_Sim, 3);
    rival.m_Name = "Korrin";
    FleetActionColonize colonize;
    colonize.SetVerbose(true);
    // Calling check() runs nothing. It returns a callable for Printed, which invokes it once the
    // output is being captured.
    auto check = [&](StrategyPlayer* player = nullptr) {
        return [&colonize, this, player] {
            return colonize.CheckTarget(&m_System, player ? player : &m_Player);
        };
    };
    EXPECT_EQ(Printed([&] { return colonize.CheckTarget(nullptr, &m_Player); }, false),
              "Can't colonize: No system specified.\n");
    EXPECT_EQ(Printed([&] { return colonize.CheckTarget(&m_System, nullptr); }, false),
              "Can't colonize: No player specified.\n");

    // Each obstacle is removed before the next is set up, so each line has a single cause.
    m_System.m_Standing = IStarSystem::kStandingClosed;
    EXPECT_EQ(Printed(check(), false), "Can't colonize: Vesper is not colonizable by player.\n");
    m_System.m_Standing = 0;

    // An ally's presence does not count; the rival's does.
    m_Player.m_Team.m_AllianceMask = 1u << 5;
    // The mask holds the player's own bit and that of ally 5. Both are ignored, so the refusal
    // below comes from the rival's bit alone.
    m_System.m_PresenceMask = m_Player.GetPlayerBit() | (1u << 5);
    EXPECT_TRUE(colonize.CheckTarget(&m_System, &m_Player));
    m_System.m_PresenceMask |= rival.GetPlayerBit();
    EXPECT_EQ(Printed(check(), false), "Can't colonize: Enemy is also at Vesper.\n");
    m_System.m_PresenceMask = 0;

    m_System.m_EncounterIndex = 2;
    EXPECT_EQ(Printed(check(), false), "Can't colonize: Easter egg at Vesper.\n");
    m_System.m_EncounterIndex = -1;

    m_System.m_pOwner = &rival;
    EXPECT_EQ(Printed(check(), false), "Can't colonize: Vesper is owned by Korrin.\n");
    m_System.m_pOwner = &m_Player;
    // Population 100 of 100 and infrastructure 1.0 together count as fully developed. Dropping
    // infrastructure to 0.5 reopens the system although the population is still at its maximum.
    m_System.m_Population = 100;
    m_System.m_Infrastructure = 1.0f;
    EXPECT_EQ(Printed(check(), false), "Can't colonize: Vesper has been fully developed.\n");
    m_System.m_Infrastructure = 0.5f;
    EXPECT_TRUE(colonize.CheckTarget(&m_System, &m_Player));

    m_Player.SetBankruptcyState(0, -1, 0, 0);
    // The system itself passed just above, so this refusal comes from the player's finances.
    m_Player.SetSavings(-5);
    EXPECT_EQ(Printed(check(), false), "Can't colonize: Aurelia has restricted budget.\n");
}

TEST_F(FleetActionTest, RefineAndMineTargets)
{
    TestPlayer rival(&m_Sim, 3);
    rival.m_Name = "Korrin";
    FleetActionRefine refine;
    FleetActionMine mine;
    refine.SetVerbose(true);
    mine.SetVerbose(true);
    auto refineCheck = [&] { return refine.CheckTarget(&m_System, &m_Player); };
    auto mineCheck = [&] { return mine.CheckTarget(&m_System, &m_Player); };

    EXPECT_EQ(Printed([&] { return mine.CheckTarget(nullptr, &m_Player); }, false),
              "Can't mine: No system specified.\n");
    // The destroyed state is tested on an unowned system without enemies, so nothing else can
    // cause the refusal.
    m_System.m_bDestroyed = true;
    EXPECT_EQ(Printed(refineCheck, false), "Can't refine: System destroyed at Vesper.\n");
    m_System.m_bDestroyed = false;
    m_System.m_pOwner = &rival;
    EXPECT_EQ(Printed(mineCheck, false), "Can't mine: Vesper is inhabited by Korrin.\n");
    m_System.m_pOwner = nullptr;
    // The owner is cleared first, because a rival owner gives a different line than a mere rival
    // presence.
    m_System.m_PresenceMask = rival.GetPlayerBit();
    EXPECT_EQ(Printed(refineCheck, false), "Can't refine: Enemy is also at Vesper.\n");
    // The rival's bit is still in the mask. Without this switch the enemy check would refuse and
    // the resource rules below would not be reached.
    refine.m_bIgnoreEnemies = true;
    mine.m_bIgnoreEnemies = true;

    // Refining takes a system without resources; mining does not.
    m_System.m_Resources = 0;
    EXPECT_EQ(Printed(refineCheck, true), "");
    EXPECT_EQ(Printed(mineCheck, false), "Can't mine: Vesper has no resources for Aurelia.\n");
    // The two actions draw the line in different places: mining needs more than 0, while refining
    // accepts 0 and refuses a negative amount.
    m_System.m_Resources = -1;
    EXPECT_EQ(Printed(refineCheck, false), "Can't refine: Vesper has no resources for Aurelia.\n");
}

TEST_F(FleetActionTest, GateAndDumpTargets)
{
    TestPlayer rival(&m_Sim, 3);
    FleetActionDeployGate gate;
    gate.SetVerbose(true);
    auto gateCheck = [&] { return gate.CheckTarget(&m_System, &m_Player); };
    m_System.m_GateMask = m_Player.GetPlayerBit();
    EXPECT_EQ(Printed(gateCheck, false), "Can't deploy gate: A gate already exists at Vesper.\n");
    m_System.m_GateMask = 0;
    m_System.m_FleetMask = 0;
    EXPECT_EQ(Printed(gateCheck, false), "Can't deploy gate: Aurelia already has a gate at Vesper\n");
    m_System.m_FleetMask = m_Player.GetPlayerBit();
    StarShip* builder = AddShip(SECTIONFLAG_GATESHIP);
    // A ship here is already deploying a gate. The server still accepts the target, since it also
    // judges the ship that is carrying the order out; interactive mode refuses a second order.
    builder->m_Action = SHIP_ACTION_DEPLOYGATE;
    EXPECT_TRUE(gate.CheckTarget(&m_System, &m_Player));
    gate.SetInteractive(true);
    EXPECT_EQ(Printed(gateCheck, false),
              "Can't deploy gate: Aurelia is already deploying a gate at Vesper.\n");

    FleetActionDumpOre ore;
    FleetActionDumpSlaves slaves;
    ore.SetVerbose(true);
    slaves.SetVerbose(true);
    EXPECT_EQ(Printed([&] { return slaves.CheckTarget(nullptr, &m_Player); }, false),
              "Can't dump slaves: No system specified.\n");
    EXPECT_EQ(Printed([&] { return ore.CheckTarget(&m_System, &m_Player); }, false),
              "Can't dump ore: Aurelia does not own Vesper.\n");
    // Ownership was the obstacle for dumping ore, and an owned system satisfies the check for
    // slaves.
    m_System.m_pOwner = &m_Player;
    EXPECT_TRUE(slaves.CheckTarget(&m_System, &m_Player));
}

TEST_F(FleetActionTest, ValidateShipRunsFleetShipAndTarget)
{
    LogCapture capture(2);
    // The base class serves as the scuttle action: it adds no demands of its own, so its messages
    // speak of a plain action.
    FleetAction scuttle;
    EXPECT_FALSE(scuttle.ValidateShip(nullptr));
    // A missing ship is reported on the error stream even though verbose was never set, unlike an
    // ordinary refusal.
    EXPECT_NE(capture.Err().find("Can't do action: Ship not specified.\n"), std::string::npos);

    std::vector<StarShip*> accepted;
    StarShip* colonizer = AddShip(SECTIONFLAG_COLONIZER);
    FleetActionColonize colonize;
    colonize.SetAcceptedShips(&accepted);
    EXPECT_TRUE(colonize.ValidateShip(colonizer));
    EXPECT_EQ(accepted, (std::vector<StarShip*>{colonizer}));

    // In transit: no system to colonize.
    m_Fleet.m_pSystem = nullptr;
    // The target is taken from the fleet's system, which is now null. Colonizing needs one and
    // fails, while the base action has no target rule and passes.
    EXPECT_FALSE(colonize.ValidateShip(colonizer));
    EXPECT_TRUE(scuttle.ValidateShip(colonizer));
    colonizer->m_pFleet = nullptr;
    EXPECT_FALSE(scuttle.ValidateShip(colonizer));
    // The failed attempt neither added to the list nor emptied it. The base action was given no
    // list, so its success left no trace here.
    EXPECT_EQ(accepted.size(), 1u);
}

TEST_F(FleetActionTest, ValidateFleetWantsOneShip)
{
    StarShip* empty = AddShip(SECTIONFLAG_TANKER);
    StarShip* full = AddShip(SECTIONFLAG_TANKER);
    empty->m_RefuelCapacity = 0.0f;
    full->m_RefuelCapacity = 3.0f;
    std::vector<StarShip*> accepted;
    FleetActionRefuel refuel;
    refuel.SetAcceptedShips(&accepted);
    // One acceptable ship is enough for the fleet, and the list receives just the ships that
    // passed: the empty tanker is left out.
    EXPECT_TRUE(refuel.ValidateFleet(&m_Fleet));
    EXPECT_EQ(accepted, (std::vector<StarShip*>{full}));
    full->m_RefuelCapacity = 0.0f;
    EXPECT_FALSE(refuel.ValidateFleet(&m_Fleet));
    refuel.SetInteractive(true);
    // Both tankers are empty now, but interactive mode accepts empty tankers, so the same fleet
    // passes again.
    EXPECT_TRUE(refuel.ValidateFleet(&m_Fleet));
    EXPECT_FALSE(FleetActionRepair().ValidateFleet(&m_Fleet));
    EXPECT_FALSE(refuel.ValidateFleet(nullptr));
}

TEST_F(FleetActionTest, ValidateLocationLooksAtThePlayersFleetsThere)
{
    TestPlayer rival(&m_Sim, 3);
    ActionFleet rivalFleet;
    rivalFleet.m_pOwner = &rival;
    rivalFleet.m_pSystem = &m_System;
    // The rival's fleet goes to the front and has a colonizer too. A search that took the first
    // capable fleet without looking at its owner would return the wrong ship.
    m_System.m_Fleets.insert(m_System.m_Fleets.begin(), &rivalFleet);
    AddShip(SECTIONFLAG_COLONIZER, &rivalFleet);
    StarShip* first = AddShip(SECTIONFLAG_COLONIZER);
    StarShip* second = AddShip(SECTIONFLAG_COLONIZER);

    FleetActionColonize colonize;
    EXPECT_TRUE(colonize.ValidateLocation(&m_Player, &m_System));
    std::vector<StarShip*> accepted;
    colonize.SetAcceptedShips(&accepted);
    EXPECT_TRUE(colonize.ValidateLocation(&m_Player, &m_System));
    // The search does not stop at the first success; each ship that passes is listed, in fleet
    // order.
    EXPECT_EQ(accepted, (std::vector<StarShip*>{first, second}));

    // A fleet location checks only that fleet, against its current system.
    accepted.clear();
    EXPECT_TRUE(colonize.ValidateLocation(&rival, &rivalFleet));
    EXPECT_EQ(accepted.size(), 1u);

    // No system: every fleet of the player, wherever it is.
    ActionFleet travelling;
    travelling.m_pOwner = &m_Player;
    // The travelling fleet is at no system, so the sim's list is the one way to reach it.
    // rivalFleet was never added to that list.
    m_Sim.m_Fleets.push_back(&travelling);
    StarShip* miner = AddShip(SECTIONFLAG_MINING, &travelling);
    FleetAction any;
    accepted.clear();
    any.SetAcceptedShips(&accepted);
    OtherLocation sector;
    EXPECT_TRUE(any.ValidateLocation(&m_Player, &sector));
    // The result follows the order of the sim's list, m_Fleet first. The miner is accepted because
    // the base action asks for no ability.
    EXPECT_EQ(accepted, (std::vector<StarShip*>{first, second, miner}));

    LogCapture capture(2);
    FleetAction verbose;
    verbose.SetVerbose(true);
    EXPECT_FALSE(verbose.ValidateLocation(&m_Player, nullptr));
    // A kind of 7 is neither system, fleet nor plain location. It is reported on the error stream,
    // whereas the missing location goes to the ordinary output and needs verbose.
    OtherLocation strange(7);
    EXPECT_FALSE(verbose.ValidateLocation(&m_Player, &strange));
    EXPECT_NE(capture.Out().find("Can't do action: No location specified.\n"), std::string::npos);
    EXPECT_NE(capture.Err().find("Can't do action: Unknown location type.\n"), std::string::npos);

    m_System.m_pOwner = &rival;
    EXPECT_FALSE(FleetActionColonize().ValidateLocation(&m_Player, &m_System));
}

TEST_F(FleetActionTest, ALocationWithTwoQualifyingFleetsGivesTheShipsOfBoth)
{
    ActionFleet second;
    second.m_pOwner = &m_Player;
    second.m_pSystem = &m_System;
    // The fleet is entered in the system's list and not in the sim's, which is enough for a system
    // location.
    m_System.m_Fleets.push_back(&second);
    StarShip* first = AddShip(SECTIONFLAG_MINING);
    StarShip* other = AddShip(SECTIONFLAG_MINING, &second);
    // Mining compares the load with this limit, so each ship needs a limit above its load to have
    // room.
    first->m_pDesign->m_Summary.m_MiningCapacity = 5;
    other->m_pDesign->m_Summary.m_MiningCapacity = 5;

    // A list handed over is emptied first.
    std::vector<StarShip*> accepted = {nullptr, nullptr};
    FleetActionMine mine;
    mine.SetAcceptedShips(&accepted);
    // The list is emptied when it is handed over, before any validation runs, so stale entries
    // cannot be mistaken for results.
    EXPECT_TRUE(accepted.empty());
    EXPECT_TRUE(mine.ValidateLocation(&m_Player, &m_System));
    EXPECT_EQ(accepted, (std::vector<StarShip*>{first, other}));

    // Another player's fleet gives the player nothing.
    TestPlayer rival(&m_Sim, 3);
    mine.SetAcceptedShips(&accepted);
    // The fleet and its miner would qualify, but the fleet belongs to m_Player. Ownership is
    // checked for a fleet location too.
    EXPECT_FALSE(mine.ValidateLocation(&rival, &second));
    EXPECT_TRUE(accepted.empty());
    EXPECT_FALSE(FleetActionMine().ValidateLocation(&rival, &second));
}

TEST_F(FleetActionTest, AShipOutsideAFleetFailsQuietlyUnlessVerbose)
{
    StarShip* ship = AddShip(0);
    ship->m_pFleet = nullptr;
    FleetAction quiet;
    EXPECT_EQ(Printed([&] { return quiet.ValidateShip(ship); }, false), "");
    EXPECT_EQ(Printed([&] { return quiet.ValidateShipInFleet(ship); }, false), "");
    FleetAction verbose;
    verbose.SetVerbose(true);
    EXPECT_EQ(Printed([&] { return verbose.ValidateShip(ship); }, false),
              "Can't do action: Ship is not in a fleet.\n");
    // The shared check alone passes a ship in a fleet whatever the action's own checks say.
    ship->m_pFleet = &m_Fleet;
    // The ship has no mining ability and the fleet offers none. That makes the full validation
    // fail, while the shared check asks merely that the ship is in a fleet.
    EXPECT_TRUE(FleetActionDumpOre().ValidateShipInFleet(ship));
    EXPECT_FALSE(FleetActionDumpOre().ValidateShip(ship));
}

TEST(FleetActionNames, EachActionCodeHasItsValidator)
{
    EXPECT_EQ(CreateFleetAction(SHIP_ACTION_IDLE), nullptr);
    // The valid codes end at 7, so 8 gives null just as idle does; callers have to allow for both.
    EXPECT_EQ(CreateFleetAction(8), nullptr);
    // The cast tests the concrete type. The temporary owner lives until the end of the full
    // expression, so the raw pointer is valid during the comparison.
    EXPECT_NE(dynamic_cast<FleetActionColonize*>(CreateFleetAction(SHIP_ACTION_COLONIZE).get()), nullptr);
    EXPECT_NE(dynamic_cast<FleetActionDeployGate*>(CreateFleetAction(SHIP_ACTION_DEPLOYGATE).get()), nullptr);
    EXPECT_NE(dynamic_cast<FleetActionRefine*>(CreateFleetAction(SHIP_ACTION_REFINE).get()), nullptr);
    EXPECT_NE(dynamic_cast<FleetActionMine*>(CreateFleetAction(SHIP_ACTION_MINE).get()), nullptr);
    EXPECT_NE(dynamic_cast<FleetActionDumpOre*>(CreateFleetAction(SHIP_ACTION_DUMPORE).get()), nullptr);
    EXPECT_NE(CreateFleetAction(SHIP_ACTION_SCUTTLE), nullptr);
    EXPECT_NE(dynamic_cast<FleetActionDumpSlaves*>(CreateFleetAction(SHIP_ACTION_DUMPSLAVES).get()), nullptr);
}

TEST(FleetActionNames, ActionsAndPolicies)
{
    // The position in the array is the action code, so the order must match the codes.
    const char* names[] = {"Idle", "Colonize", "DeployGate", "Refine",
                           "Mine", "DumpOre",  "Scuttle",    "DumpSlaves"};
    for (int32_t code = 0; code < 8; ++code)
        EXPECT_STREQ(ActionName(code), names[code]);
    EXPECT_STREQ(ActionName(8), "Unknown");
    EXPECT_STREQ(ActionName(-1), "Unknown");
    EXPECT_STREQ(ActionNameOrUnknown(8), "Unknown");
    EXPECT_STREQ(ActionNameOrUnknown(-1), "Unknown");
    // The definitions have to be loaded first: they supply display texts such as "Refining", where
    // ActionName keeps its fixed "Refine".
    modeltest::ShippedDefinitions();
    EXPECT_STREQ(ActionNameOrUnknown(SHIP_ACTION_REFINE), "Refining");
    EXPECT_STREQ(ActionNameOrUnknown(SHIP_ACTION_DUMPORE), "Unloading ore");

    const char* policies[] = {"OBSERVE", "IGNORE", "FIGHT", "FIGHTIF", "AUTOPEACE", "AUTO"};
    for (int32_t code = 0; code < 6; ++code)
        EXPECT_STREQ(AIPolicyName(code), policies[code]);
    // Unlike actions, a policy code outside the range gives an empty string and not "Unknown".
    EXPECT_STREQ(AIPolicyName(6), "");
    EXPECT_STREQ(AIPolicyName(-1), "");
    // The avoiding policies are IGNORE, AUTOPEACE and AUTO, and out-of-range codes are treated as
    // avoiding as well.
    for (int32_t code : {1, 4, 5, -1, 6})
        EXPECT_TRUE(AIPolicyAvoidsBattle(code)) << code;
    for (int32_t code : {0, 2, 3})
        EXPECT_FALSE(AIPolicyAvoidsBattle(code)) << code;
    // FIGHTIF, code 3, falls in neither group: it does not avoid battle, yet it does not count as
    // observing or fighting here.
    for (int32_t code = -1; code < 7; ++code)
        EXPECT_EQ(AIPolicyObservesOrFights(code), code == 0 || code == 2) << code;
}

} // namespace
