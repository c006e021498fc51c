/*
 * Exercises how the strategy server applies player orders, either one at a time through its Apply
 * calls or bundled in a PlayerOrders record handed to OnCommand. Tests build a small
 * ShipActionWorld of players and star systems, issue an order, then compare the return value, the
 * changed model state and often the log text. Refusals matter as much as successes: wrong owners,
 * unknown ids and bad values must leave the state as it was. The later tests look at the order of
 * steps inside one record and at two servers staying identical after the same records. Expected
 * log lines are matched as text, so rewording a server message breaks them.
 */
#include "ShipActionWorld.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/ShipClass.h"
#include "game/defs/Weapon.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/SpecialProjects.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using servertest::PlayerId;
using servertest::ShipActionWorld;
using servertest::SystemId;
using ::testing::HasSubstr;

namespace {

// A design registered with the server under an id, on the player's list,
// with the figures the build check reads set by hand.
ShipDesign* RegisterDesign(ShipActionWorld& world, int32_t player, uint32_t id, int32_t shipClass = 0)
{
    ShipBlueprint blueprint;
    blueprint.m_Name = "Design " + std::to_string(id);
    // May come back null, and the null is handed on, so callers assert on the result before they
    // touch the design.
    ShipDesign* design =
        world.m_Server.CreateDesignFromData(&world.Player(player), blueprint, id, false, false, false);
    if (design) {
        // The class is kept in two places, the design and its summary. Both are written so that a
        // check reading either one sees the same class.
        design->m_ShipClass = shipClass;
        design->m_Summary.m_ShipClass = shipClass;
    }
    return design;
}

// An order has no flag for being in progress; it shows only as remaining construction cost below
// the initial one. Started gives 40 left of 100, unstarted gives 100 of 100.
BuildOrder MakeOrder(int32_t orderId, bool started)
{
    BuildOrder order;
    order.m_OrderID = orderId;
    order.m_InitialConCost = 100;
    order.m_RemainingConCost = started ? 40 : 100;
    order.m_InitialSavCost = 10;
    return order;
}

// Reduces the queue to its order ids, front first, so one vector comparison checks both content
// and sequence.
std::vector<int32_t> QueueIds(const StarSystem& system)
{
    std::vector<int32_t> ids;
    for (const BuildOrder& order : system.m_BuildQueue)
        ids.push_back(order.m_OrderID);
    return ids;
}

} // namespace

// The wanted list {4, 99, 2, 2} is merged with the queue 1, 2, 3, 4. Order 1 has work done and
// stays in front though nobody named it; 4 follows; 99 matches nothing and is skipped; 2 is taken
// once and its repeat ignored; 3 was not named and goes last. That gives 1, 4, 2, 3.
TEST(StrategySimOrdersTest, QueueOrderKeepsWorkInProgressFirstAndTheRestInOldOrder)
{
    ShipActionWorld world(2, 1);
    StarSystem& system = world.System(0);
    system.SetOwner(&world.Player(0));
    // A (in progress), B, C, D; the wanted order names D, an unknown X and B.
    system.m_BuildQueue = {MakeOrder(1, true), MakeOrder(2, false), MakeOrder(3, false), MakeOrder(4, false)};
    BuildQueueOrder entry;
    entry.m_SystemId = static_cast<int32_t>(SystemId(0));
    entry.m_BuildOrderIds = {4, 99, 2, 2};
    const int32_t mods = world.m_Server.m_ModCount;
    EXPECT_TRUE(world.m_Server.ApplyBuildQueueOrder(PlayerId(0), entry));
    EXPECT_EQ(QueueIds(system), (std::vector<int32_t>{1, 4, 2, 3}));
    // Reordering the queue succeeds without raising the modification count, unlike a research rate
    // order, which adds one.
    EXPECT_EQ(world.m_Server.m_ModCount, mods);

    // Another player's order changes nothing.
    modeltest::LogCapture log;
    // Had this been applied, 3 would have moved up behind 1. The unchanged sequence below
    // therefore proves the refusal and not just a harmless reorder.
    entry.m_BuildOrderIds = {3};
    EXPECT_FALSE(world.m_Server.ApplyBuildQueueOrder(PlayerId(1), entry));
    EXPECT_THAT(log.Err(),
                HasSubstr("OnCommand: Cannot set build queue order.  System 0 is not owned by Player 1.\n"));
    EXPECT_EQ(QueueIds(system), (std::vector<int32_t>{1, 4, 2, 3}));
}

// Walks one design after another through the build check and reads the reason from the flags.
// Conditions are piled up on purpose: when two reasons apply at once, the value returned shows
// which one is tested first.
TEST(StrategySimOrdersTest, BuildCheckReportsTheFirstFailure)
{
    ShipActionWorld world(1, 1);
    StrategyPlayer& player = world.Player(0);
    StarSystem& system = world.System(0);
    system.SetOwner(&player);
    ShipDesign* colony = RegisterDesign(world, 0, 0x30000010u);
    ASSERT_NE(colony, nullptr);
    colony->m_AbilityFlags = SECTIONFLAG_COLONIZER;
    colony->m_Summary.m_Colonists = 60;

    // Starts at a value the check is not expected to give, so each comparison proves that the call
    // wrote the flags. On success they must be set to 0, not left alone.
    int32_t flags = -1;
    // 150 people spare 50 after the 100 that stay: not enough for 60.
    system.m_Population = 150;
    EXPECT_FALSE(StrategySim::CanBuildShip(&player, &system, colony, &flags));
    EXPECT_EQ(flags, 0x40);
    // The exact boundary: 160 - 100 = 60 spare people for 60 colonists, so an equal number is
    // enough.
    system.m_Population = 160;
    EXPECT_TRUE(StrategySim::CanBuildShip(&player, &system, colony, &flags));
    EXPECT_EQ(flags, 0);

    // A class restriction comes before the excluded weapon.
    ShipDesign* warship = RegisterDesign(world, 0, 0x30000020u, 1);
    ASSERT_NE(warship, nullptr);
    // Weapon number 7 is mounted here and excluded on the next line. The exclusion alone yields
    // 0x200; once the class is restricted too, the same design yields 0x100.
    warship->m_Blueprint.m_Sections[0].m_GunBanks.push_back({"", 7});
    player.ExcludeWeapon(7);
    EXPECT_FALSE(StrategySim::CanBuildShip(&player, &system, warship, &flags));
    EXPECT_EQ(flags, 0x200);
    // The weapon stays excluded, so both reasons now hold and only the class restriction is
    // reported.
    player.SetShipClassRestricted(1, true);
    EXPECT_FALSE(StrategySim::CanBuildShip(&player, &system, warship, &flags));
    EXPECT_EQ(flags, 0x100);

    // Designs off the list: retired ones and strangers.
    player.m_Designs.clear();
    // The colony design is now only on the legacy list and gives 0x800, while the warship is on
    // neither list and gives 0x1000. The warship still has a restricted class and an excluded
    // weapon, so list membership is tested before both.
    player.m_LegacyDesigns.push_back(colony);
    EXPECT_FALSE(StrategySim::CanBuildShip(&player, &system, colony, &flags));
    EXPECT_EQ(flags, 0x800);
    EXPECT_FALSE(StrategySim::CanBuildShip(&player, &system, warship, &flags));
    EXPECT_EQ(flags, 0x1000);
    // The colony design is still a retired one here, yet the result is 0x4: a null system is
    // reported ahead of the design's own problems.
    EXPECT_FALSE(StrategySim::CanBuildShip(&player, nullptr, colony, &flags));
    EXPECT_EQ(flags, 0x4);
}

// Building takes the savings part at once, and the construction part is worked off in the queue.
// With costs of 200 and 50, savings drop from 1000 to 950 and the queue entry starts at 200.
// Cancelling gives the 50 back only while the remaining construction cost still equals the initial
// one.
TEST(StrategySimOrdersTest, BuildChargesTheOwnerAndCancelRefundsOnlyUnstartedWork)
{
    ShipActionWorld world(2, 1);
    StrategyPlayer& player = world.Player(0);
    StarSystem& system = world.System(0);
    system.SetOwner(&player);
    ShipDesign* design = RegisterDesign(world, 0, 0x30000030u);
    ASSERT_NE(design, nullptr);
    design->m_BaseCost = 200;
    design->m_BaseCommandPoints = 50;
    player.ResetObjectIds();
    player.SetSavings(1000);

    BuildShipsOrder build{0x40000010, static_cast<int32_t>(design->GetID()),
                          static_cast<int32_t>(SystemId(0))};
    EXPECT_TRUE(world.m_Server.ApplyBuildShip(PlayerId(0), build));
    ASSERT_EQ(system.GetBuildOrderCount(), 1);
    EXPECT_EQ(system.m_BuildQueue[0].m_InitialConCost, 200);
    EXPECT_EQ(player.GetSavings(), 950);
    // The id chosen in the order is recorded as the player's last object id when the build is
    // accepted.
    EXPECT_EQ(player.GetLastObjectId(), 0x40000010u);

    // Another player may not cancel it.
    CancelBuildOrder cancel{0x40000010, static_cast<int32_t>(SystemId(0))};
    {
        modeltest::LogCapture log;
        EXPECT_FALSE(world.m_Server.ApplyCancelBuild(PlayerId(1), cancel));
    }
    EXPECT_TRUE(world.m_Server.ApplyCancelBuild(PlayerId(0), cancel));
    EXPECT_EQ(player.GetSavings(), 1000);
    EXPECT_EQ(system.GetBuildOrderCount(), 0);

    // Once work was done the money is gone.
    EXPECT_TRUE(world.m_Server.ApplyBuildShip(PlayerId(0), build));
    // Setting 150 left of 200 marks the order as begun. The cancel is still accepted, but savings
    // stay at 950 where the unstarted order went back to 1000.
    system.m_BuildQueue[0].m_RemainingConCost = 150;
    EXPECT_TRUE(world.m_Server.ApplyCancelBuild(PlayerId(0), cancel));
    EXPECT_EQ(player.GetSavings(), 950);
}

// Checks the sequence OnCommand follows within a single record. The build and the weapon groups
// name a design that exists only once the creation in the same record has run, and the removal
// must come after the build, since a retired design fails the build check.
TEST(StrategySimOrdersTest, OneRecordCreatesBuildsGroupsAndRetiresADesign)
{
    // Definitions of this test's own, current only while it runs: the other
    // tests of the program play without them.
    auto definitions = std::make_unique<GameDefinitions>();
    SpeciesInfo::Init();
    ShipClassEdict::Init();
    // Closes whatever file system is open before mounting the test data directory. It is closed
    // again after loading, so the rest of the test works from the definitions in memory.
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    {
        modeltest::LogCapture quiet(0);
        definitions->LoadGameDefinitions();
    }
    FileSystem::Shutdown();
    ShipBlueprint lancer;
    lancer.m_Name = "Lancer";
    // Looked up by name for the human species and placed in blueprint slots 0 to 2 in this order.
    // A missing section stops the test and prints its name.
    const char* sections[] = {"CRArmor", "CRCommand", "CRFission"};
    for (int32_t slot = 0; slot < 3; ++slot) {
        const SectionDictionary::Section* section =
            definitions->GetSectionDictionary()->FindSectionByName(sections[slot], SPECIES_HUMAN);
        ASSERT_NE(section, nullptr) << sections[slot];
        SectionBlueprint& entry = lancer.m_Sections[slot];
        entry.m_Key = SectionKey(section->m_Species, section->m_Number);
        // One gun bank is added for each section bank even when its weapon is not found. Skipping
        // those would shift the later banks, and the bank indices would no longer match the
        // section's.
        for (const SectionBank& bank : section->m_Banks) {
            GunBank gun;
            if (const Weapon* weapon = definitions->GetWeaponDictionary()->FindWeapon(bank.m_Weapon)) {
                gun.m_WeaponId = weapon->m_Number;
                gun.m_WeaponName = weapon->m_Name;
            }
            entry.m_GunBanks.push_back(gun);
        }
    }
    // Declared after the definitions, so it is destroyed before them and the world never outlives
    // the data its design was built from.
    ShipActionWorld world(1, 1);
    StrategyPlayer& player = world.Player(0);
    StarSystem& system = world.System(0);
    system.SetOwner(&player);
    system.m_Population = 1000;
    player.SetSavings(100000);
    const int32_t designId = 0x30000040;

    PlayerOrders record;
    record.m_PlayerId = static_cast<int32_t>(PlayerId(0));
    DesignListEntry& create = record.m_CreateDesigns.emplace_back();
    create.m_Blueprint = lancer;
    // The id is picked by the order rather than by the server, which lets the later parts of this
    // record refer to the design before it exists.
    create.m_DesignId = designId;
    record.m_Builds.push_back({0x40000020, designId, static_cast<int32_t>(SystemId(0))});
    record.m_RemoveDesigns.push_back(designId);
    WeaponGroupsOrder& groups = record.m_WeaponGroups.emplace_back();
    groups.m_DesignId = designId;
    // Puts bank (0, 1) into group 2; the last check of the test reads the same pair back from the
    // design.
    groups.m_Groups.SetBankGroup(0, 1, 2);

    world.m_Server.OnCommand(&record, 1);

    auto* design = world.m_Server.LookupObject<ShipDesign>(static_cast<uint32_t>(designId));
    ASSERT_NE(design, nullptr);
    ASSERT_EQ(system.GetBuildOrderCount(), 1);
    // Retiring moves the design from the active list to the legacy list and does not destroy it,
    // so the queued order can go on pointing at it.
    EXPECT_EQ(system.m_BuildQueue[0].m_pDesign, design);
    EXPECT_TRUE(player.m_Designs.empty());
    EXPECT_EQ(player.m_LegacyDesigns, std::vector<ShipDesign*>{design});
    EXPECT_TRUE(design->m_bWeaponGroupsValid);
    EXPECT_EQ(design->m_WeaponGroups.GroupOfBank(0, 1), 2);
}

// Player 1 names a design of player 0 in a removal and in a weapon groups order. Both must fail
// with the design still on player 0's active list and its groups not marked valid.
TEST(StrategySimOrdersTest, DesignsOfAnotherPlayerAreNeitherRetiredNorRegrouped)
{
    ShipActionWorld world(2, 0);
    ShipDesign* design = RegisterDesign(world, 0, 0x30000050u);
    ASSERT_NE(design, nullptr);
    WeaponGroupsOrder groups;
    groups.m_DesignId = static_cast<int32_t>(design->GetID());
    groups.m_Groups.SetBankGroup(0, 0, 1);
    modeltest::LogCapture log;
    EXPECT_FALSE(world.m_Server.ApplyRemoveDesign(PlayerId(1), static_cast<int32_t>(design->GetID())));
    EXPECT_FALSE(world.m_Server.ApplyWeaponGroups(PlayerId(1), groups));
    EXPECT_EQ(world.Player(0).m_Designs, std::vector<ShipDesign*>{design});
    EXPECT_FALSE(design->m_bWeaponGroupsValid);
    // This message prints the player's object id, while several others in these tests print the
    // player's index, so the expected text is built from PlayerId.
    EXPECT_THAT(log.Err(), HasSubstr("but player (id:" + std::to_string(static_cast<int32_t>(PlayerId(1))) +
                                     ") issued command.\n"));
}

// An out-of-range rate is not refused. It is pulled to the nearest limit, logged, reported as
// applied and counted as a modification, just like a valid one: 1.5 is stored as 1.0 and -0.2 as
// 0.0.
TEST(StrategySimOrdersTest, ResearchRateIsKeptWithinZeroAndOne)
{
    ShipActionWorld world(1, 0);
    struct Case {
        float m_Requested;
        float m_Stored;
        // Null means the rate was in range and the log must stay empty.
        const char* m_Line;
    };
    const Case cases[] = {
        {1.5f, 1.0f, "OnCommand: Research rate 1.500000 constrained to 1.000000 for Player 0.\n"},
        {-0.2f, 0.0f, "OnCommand: Research rate -0.200000 constrained to 0.000000 for Player 0.\n"},
        {0.4f, 0.4f, nullptr},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, since the in-range case demands an empty log and would
        // fail on lines left by the cases before it.
        modeltest::LogCapture log;
        const int32_t mods = world.m_Server.m_ModCount;
        EXPECT_TRUE(world.m_Server.ApplyResearchRate(PlayerId(0), c.m_Requested));
        // Exact float comparison is fine here: the stored value is either a limit or the requested
        // number itself, with no arithmetic in between.
        EXPECT_EQ(world.Player(0).GetResearchRate(), c.m_Stored);
        EXPECT_EQ(world.m_Server.m_ModCount, mods + 1);
        if (c.m_Line)
            EXPECT_THAT(log.Err(), HasSubstr(c.m_Line));
        else
            EXPECT_EQ(log.Err(), "");
    }
}

// One log capture spans the whole test, so each text check only asks that the line has appeared
// somewhere up to that point.
TEST(StrategySimOrdersTest, EconomyOrdersRefuseStrangersAndUnknownIds)
{
    ShipActionWorld world(2, 1);
    StarSystem& system = world.System(0);
    system.SetOwner(&world.Player(0));
    modeltest::LogCapture log;

    // Rates for another player's colony are refused.
    SystemRatesOrder rates;
    rates.m_SystemId = static_cast<int32_t>(SystemId(0));
    // Everything goes to trade, far from the 0.25 the system starts with, so a rate applied by
    // mistake would show.
    rates.m_Rates.m_Trade = 1.0f;
    rates.m_Rates.m_ShipConstruction = 0.0f;
    rates.m_Rates.m_Terraforming = 0.0f;
    rates.m_Rates.m_Infrastructure = 0.0f;
    EXPECT_FALSE(world.m_Server.ApplySystemRates(PlayerId(1), rates));
    EXPECT_EQ(system.m_OutputRates.m_Trade, 0.25f);
    EXPECT_THAT(log.Err(), HasSubstr("OnCommand: Player setting system rates for system he does not own.\n"));

    // A gift of 0 ends that part; turns 0 is refused even so.
    GiftOrder gift{static_cast<int32_t>(PlayerId(1)), 50, 3};
    EXPECT_TRUE(world.m_Server.ApplyGiveSavings(PlayerId(0), gift));
    ASSERT_EQ(world.Player(0).m_Aid.size(), 1u);
    // Amount 0 would end the gift, but the zero turns are rejected first and the entry survives.
    // The next call has the same amount with 3 turns and removes it.
    EXPECT_FALSE(world.m_Server.ApplyGiveSavings(PlayerId(0), {gift.m_PlayerId, 0, 0}));
    EXPECT_TRUE(world.m_Server.ApplyGiveSavings(PlayerId(0), {gift.m_PlayerId, 0, 3}));
    EXPECT_TRUE(world.Player(0).m_Aid.empty());
    EXPECT_FALSE(world.m_Server.ApplyGiveResearch(PlayerId(0), {12345, 5, 3}));
    EXPECT_THAT(log.Err(), HasSubstr("OnCommand: Cannot give research, recip 12345(id) not found.\n"));

    // Surrender to nobody is accepted, to an unknown player refused.
    EXPECT_TRUE(world.m_Server.ApplySurrender(PlayerId(0), true, 0));
    EXPECT_TRUE(world.Player(0).m_bSurrendered);
    // The id of a star system stands in for the recipient: a real object's id, but not a player's,
    // so it counts as unknown.
    EXPECT_FALSE(world.m_Server.ApplySurrender(PlayerId(0), true, static_cast<int32_t>(SystemId(0))));
    // False withdraws the surrender and clears the flag set above.
    EXPECT_TRUE(world.m_Server.ApplySurrender(PlayerId(0), false, 0));
    EXPECT_FALSE(world.Player(0).m_bSurrendered);

    // A note on nothing is refused; an empty text erases.
    PlayerNote note;
    note.m_SystemId = static_cast<int32_t>(SystemId(0));
    note.m_Text = "rich";
    EXPECT_TRUE(world.m_Server.ApplyNote(PlayerId(0), note));
    EXPECT_NE(world.Player(0).FindNote(note.m_SystemId), nullptr);
    note.m_Text.clear();
    EXPECT_TRUE(world.m_Server.ApplyNote(PlayerId(0), note));
    EXPECT_EQ(world.Player(0).FindNote(note.m_SystemId), nullptr);
    // No object of this world has this id, so the note has nothing to attach to.
    note.m_SystemId = 777;
    EXPECT_FALSE(world.m_Server.ApplyNote(PlayerId(0), note));
}

// A transfer is checked as a whole before any ship moves. It fails if one ship is not the ordering
// player's, if the destination belongs to someone else or if the destination id is 0. An unused
// non-zero id is valid and becomes the id of a new fleet.
TEST(StrategySimOrdersTest, TransfersMoveAllShipsOrNone)
{
    ShipActionWorld world(2, 1);
    ShipDesign* design = world.MakeDesign(0);
    StarFleet* first = world.AddFleet(0, 0);
    StarShip* a = world.AddShip(first, design);
    StarShip* b = world.AddShip(first, design);
    StarFleet* theirs = world.AddFleet(1, 0);
    StarShip* c = world.AddShip(theirs, design);
    StrategySim& sim = world.m_Server;
    const int32_t newFleet = 0x50000010;

    TransferOrder order;
    order.m_LocationId = static_cast<int32_t>(SystemId(0));
    order.m_DestFleetId = newFleet;
    // One own ship and one of player 1's. The own ship could have moved alone, but the count of 2
    // below shows that it stayed.
    order.m_ShipIds = {static_cast<int32_t>(a->GetID()), static_cast<int32_t>(c->GetID())};
    {
        modeltest::LogCapture log;
        EXPECT_EQ(sim.TransferShips(PlayerId(0), order, true), nullptr);
        EXPECT_THAT(log.Err(), HasSubstr("OnCommand: Cannot transfer all ships, so not transferring any.\n"));
    }
    EXPECT_EQ(first->GetShipCount(), 2);

    // Into another player's fleet: refused.
    order.m_ShipIds = {static_cast<int32_t>(a->GetID())};
    order.m_DestFleetId = static_cast<int32_t>(theirs->GetID());
    {
        modeltest::LogCapture log;
        EXPECT_EQ(sim.TransferShips(PlayerId(0), order, true), nullptr);
    }
    EXPECT_EQ(theirs->GetShipCount(), 1);

    // Both ships into a new fleet: the old one goes.
    const uint32_t firstId = first->GetID();
    order.m_DestFleetId = newFleet;
    order.m_ShipIds = {static_cast<int32_t>(a->GetID()), static_cast<int32_t>(b->GetID())};
    StarFleet* made = sim.TransferShips(PlayerId(0), order, true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetID(), static_cast<uint32_t>(newFleet));
    EXPECT_EQ(made->GetShipCount(), 2);
    EXPECT_EQ(made->GetLocation(), &world.System(0));
    EXPECT_EQ(made->GetSensorLevelB(0), 3u);
    EXPECT_EQ(sim.LookupObject<StarFleet>(firstId), nullptr);

    {
        modeltest::LogCapture log;
        // Zero means no destination was given, unlike newFleet, which simply had no fleet yet. The
        // order's ship list is left over from the transfer above.
        order.m_DestFleetId = 0;
        EXPECT_EQ(sim.TransferShips(PlayerId(0), order, true), nullptr);
        EXPECT_THAT(log.Err(),
                    HasSubstr("OnCommand: Cannot transfer ships.  No destination fleet specified.\n"));
    }
}

TEST(StrategySimOrdersTest, FleetOrdersCheckTheOwnerAndGuardNeedsASystem)
{
    ShipActionWorld world(2, 1);
    StarFleet* fleet = world.AddFleet(0, 0);
    // Placed at no star system, which is what makes guarding impossible for it.
    StarFleet* deep = world.AddFleet(0, -1);
    modeltest::LogCapture log;
    StrategySim& sim = world.m_Server;

    EXPECT_FALSE(sim.ApplyFleetName(PlayerId(1), {static_cast<int32_t>(fleet->GetID()), "Stolen"}));
    EXPECT_TRUE(sim.ApplyFleetName(PlayerId(0), {static_cast<int32_t>(fleet->GetID()), "Home Guard"}));
    EXPECT_EQ(fleet->m_Name, "Home Guard");

    // An unknown support type is logged, yet the call still returns true. The return value alone
    // therefore does not tell whether a setting changed.
    EXPECT_TRUE(sim.ApplyAutoSupport(PlayerId(0), {static_cast<int32_t>(fleet->GetID()), 2, true}));
    EXPECT_THAT(log.Err(), HasSubstr("OnCommand: Cannot set fleet auto support.  Unknown support type.\n"));
    // Type 0 is refuelling: switching it on sets the auto refuel flag and also leaves the unset
    // marker cleared.
    EXPECT_TRUE(sim.ApplyAutoSupport(PlayerId(0), {static_cast<int32_t>(fleet->GetID()), 0, true}));
    EXPECT_TRUE(fleet->HasFlags(StarFleet::FLAG_AUTO_REFUEL));
    EXPECT_FALSE(fleet->HasFlags(StarFleet::FLAG_REFUEL_UNSET));

    EXPECT_FALSE(sim.ApplyGuard(PlayerId(0), {static_cast<int32_t>(deep->GetID()), true}));
    EXPECT_THAT(log.Err(), HasSubstr("OnCommand: Fleet not able to guard.\n"));
    // Switching guard off is accepted even away from a system; only switching it on needs one.
    EXPECT_TRUE(sim.ApplyGuard(PlayerId(0), {static_cast<int32_t>(deep->GetID()), false}));
    EXPECT_TRUE(sim.ApplyGuard(PlayerId(0), {static_cast<int32_t>(fleet->GetID()), true}));
    EXPECT_TRUE(fleet->HasFlags(StarFleet::FLAG_GUARD));

    // A move for another player's fleet is refused.
    FleetMoveOrder move;
    move.m_FleetId = static_cast<int32_t>(fleet->GetID());
    move.m_Path = {static_cast<int32_t>(SystemId(0))};
    EXPECT_FALSE(sim.ApplyFleetMove(PlayerId(1), move));
    EXPECT_THAT(log.Err(), HasSubstr("StrategySim: (see above) cannot move fleet"));
}

// Within a record the ship actions are applied before the fleet moves. A move with a real path
// then sets the working ships back to idle, except those told to scuttle, while a move with an
// empty path is a stop and leaves the actions alone.
TEST(StrategySimOrdersTest, ActionThenRealMoveLeavesShipsIdleButScuttling)
{
    ShipActionWorld world(1, 2);
    ShipDesign* miner = world.MakeDesign(SECTIONFLAG_MINING);
    StarFleet* fleet = world.AddFleet(0, 0);
    StarShip* mining = world.AddShip(fleet, miner);
    StarShip* scuttling = world.AddShip(fleet, miner);

    PlayerOrders record;
    record.m_PlayerId = static_cast<int32_t>(PlayerId(0));
    record.m_ShipActions.push_back({static_cast<int32_t>(mining->GetID()), SHIP_ACTION_MINE});
    record.m_ShipActions.push_back({static_cast<int32_t>(scuttling->GetID()), SHIP_ACTION_SCUTTLE});
    FleetMoveOrder& move = record.m_FleetMoves.emplace_back();
    move.m_FleetId = static_cast<int32_t>(fleet->GetID());
    move.m_Path = {static_cast<int32_t>(SystemId(1))};

    // A stop keeps the actions.
    PlayerOrders stop = record;
    stop.m_FleetMoves.front().m_Path.clear();
    world.m_Server.OnCommand(&stop, 1);
    EXPECT_EQ(mining->m_Action, SHIP_ACTION_MINE);

    world.m_Server.OnCommand(&record, 1);
    EXPECT_FALSE(fleet->IsPathEmpty());
    EXPECT_EQ(mining->m_Action, SHIP_ACTION_IDLE);
    EXPECT_EQ(scuttling->m_Action, SHIP_ACTION_SCUTTLE);

    // The client builds no move for a fleet that works, nor one that changes nothing.
    FleetMoveOrder built;
    StarMapNode* target = &world.System(1);
    // Asks for the path the fleet already has from the command above, so there is nothing to send.
    EXPECT_FALSE(world.m_Server.BuildFleetMoveOrder(fleet, &target, 1, built));
    // Puts the ship back to work; the move sent it to idle. The path tried next differs from the
    // stored one, so being unchanged cannot be why it is turned down.
    world.m_Server.SetShipAction(mining, SHIP_ACTION_MINE);
    StarMapNode* home = &world.System(0);
    StarMapNode* path[] = {home, target};
    EXPECT_FALSE(world.m_Server.BuildFleetMoveOrder(fleet, path, 2, built));
}

// Two separately built worlds receive equal records and must end with equal checksums,
// modification counts and savings. Each record mixes builds, a fleet split, a rename, a move and a
// research rate, so that several handlers take part.
TEST(StrategySimOrdersTest, TwoSimsApplyingTheSameRecordsStayInStep)
{
    // The constructor runs the same steps in the same order for both worlds, so that matching
    // objects get matching ids. The records below take their ids from the first world only and
    // rely on this.
    struct World {
        World() : m_World(4, 4)
        {
            ShipDesign* design = m_World.MakeDesign(0);
            for (int32_t i = 0; i < 4; ++i) {
                m_World.System(i).SetOwner(&m_World.Player(i));
                m_World.Player(i).SetSavings(5000);
                StarFleet* fleet = m_World.AddFleet(i, i);
                m_World.AddShip(fleet, design);
                m_World.AddShip(fleet, design);
                m_Fleets.push_back(fleet);
                m_Registered.push_back(
                    RegisterDesign(m_World, i, 0x30000100u + static_cast<uint32_t>(i) * 0x10u));
            }
        }
        ShipActionWorld m_World;
        std::vector<StarFleet*> m_Fleets;
        std::vector<ShipDesign*> m_Registered;
    };
    World first;
    World second;
    ASSERT_EQ(first.m_World.m_Server.ComputeSyncChecksum(), second.m_World.m_Server.ComputeSyncChecksum());
    // Kept so the test can show later that the records changed something; two untouched worlds
    // would have equal checksums as well.
    const int32_t untouched = first.m_World.m_Server.ComputeSyncChecksum();

    std::vector<PlayerOrders> records(4);
    for (int32_t i = 0; i < 4; ++i) {
        PlayerOrders& record = records[static_cast<size_t>(i)];
        record.m_PlayerId = static_cast<int32_t>(PlayerId(i));
        const int32_t system = static_cast<int32_t>(SystemId(i));
        const int32_t fleet = static_cast<int32_t>(first.m_Fleets[static_cast<size_t>(i)]->GetID());
        const int32_t ship =
            static_cast<int32_t>(first.m_Fleets[static_cast<size_t>(i)]->GetShip(0)->GetID());
        // The design id repeats the formula used when the world was built: player 2 gets
        // 0x30000100 + 2 * 0x10 = 0x30000120 in both places.
        record.m_Builds.push_back(
            {0x40000100 + i * 0x10, static_cast<int32_t>(0x30000100 + i * 0x10), system});
        // Splits the first of two ships into a new fleet whose id the rename below already uses,
        // so transfers must be applied before names. The second ship stays behind and keeps the
        // old fleet alive for the move.
        record.m_Transfers.push_back({system, 0x50000100 + i * 0x10, {ship}});
        record.m_FleetNames.push_back({0x50000100 + i * 0x10, "Split " + std::to_string(i)});
        FleetMoveOrder& move = record.m_FleetMoves.emplace_back();
        move.m_FleetId = fleet;
        // Each player heads for the next system, and player 3 wraps round to system 0.
        move.m_Path = {static_cast<int32_t>(SystemId((i + 1) % 4))};
        record.m_ResearchRate = 0.1f * static_cast<float>(i + 1);
        record.m_bResearchRateSet = true;
        // Player 3 also tries to move player 0's fleet: refused everywhere alike.
        if (i == 3)
            record.m_FleetMoves.push_back(
                {static_cast<int32_t>(first.m_Fleets[0]->GetID()), {static_cast<int32_t>(SystemId(2))}});
    }
    // Each server gets its own set, so nothing the first one does to its records can reach the
    // second.
    std::vector<PlayerOrders> copy = records;
    {
        modeltest::LogCapture log;
        first.m_World.m_Server.OnCommand(records.data(), 4);
        second.m_World.m_Server.OnCommand(copy.data(), 4);
    }
    EXPECT_EQ(first.m_World.m_Server.ComputeSyncChecksum(), second.m_World.m_Server.ComputeSyncChecksum());
    EXPECT_NE(first.m_World.m_Server.ComputeSyncChecksum(), untouched);
    EXPECT_EQ(first.m_World.m_Server.m_ModCount, second.m_World.m_Server.m_ModCount);
    EXPECT_EQ(first.m_World.Player(2).GetSavings(), second.m_World.Player(2).GetSavings());
    // The split fleet of player 2: 0x50000100 + 2 * 0x10. Its name proves that the rename found
    // the fleet created by the transfer in the same record.
    auto* split = first.m_World.m_Server.LookupObject<StarFleet>(0x50000120u);
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->m_Name, "Split 2");
}

namespace {

// The smallest project that can be created. Both work steps do nothing and return false, so a
// status change seen in the test comes from the start order or from the test itself.
class PlainProject : public SpecialProject {
public:
    explicit PlainProject(StrategyPlayer* owner) : SpecialProject(owner, KIND_RESEARCH) {}
    bool Investigate(int32_t, RandomSource&) override { return false; }
    bool Develop(int32_t, RandomSource&) override { return false; }
};

} // namespace

// Runs a table of states through the start order. From 0, 3 and 9 the project goes to 1, and from
// 4 it goes to 2. States 1, 2 and 5 are refused and must stay as they are.
TEST(StrategySimOrdersTest, StartingAProjectFollowsItsState)
{
    ShipActionWorld world(1, 0);
    StrategyPlayer& player = world.Player(0);
    player.AddProject(std::make_unique<PlainProject>(&player));
    // A reference into the project held by the player, so that the loop can force any starting
    // state without building a new project.
    SpecialProjectInfo& info = player.GetProject(0)->m_Info;
    struct Case {
        int32_t m_From;
        bool m_Started;
        int32_t m_To;
    };
    const Case cases[] = {{0, true, 1}, {1, false, 1}, {2, false, 2}, {3, true, 1},
                          {4, true, 2}, {5, false, 5}, {9, true, 1}};
    for (const Case& c : cases) {
        info.m_Status = c.m_From;
        EXPECT_EQ(world.m_Server.ApplyStartProject(PlayerId(0), info.m_ID), c.m_Started) << c.m_From;
        EXPECT_EQ(info.m_Status, c.m_To) << c.m_From;
    }
    modeltest::LogCapture log;
    // The player has a single project, so the next id belongs to none.
    EXPECT_FALSE(world.m_Server.ApplyStartProject(PlayerId(0), info.m_ID + 1));
    EXPECT_THAT(log.Err(), HasSubstr("project not found for Player 0.\n"));
}

TEST(StrategySimOrdersTest, CommMessagesAreFiledOnceWithSenderAndRecipients)
{
    ShipActionWorld world(3, 0);
    std::unique_ptr<CommMessage> message = CreateCommMessage(0);
    ASSERT_NE(message, nullptr);
    message->m_Sender = 0;
    // One bit per player index: 0x2 is bit 1, so player 1 is the only recipient. Player 0 may file
    // the message as its sender, and player 2 is neither and is turned away.
    message->m_RecipientMask = 0x2;
    // Hexadecimal 10 is the 16 that appears in the duplicate message below.
    message->SetId(0x10);
    EXPECT_TRUE(world.m_Server.AddCommMessage(&world.Player(0), message.get()));
    EXPECT_TRUE(world.m_Server.AddCommMessage(&world.Player(1), message.get()));
    EXPECT_FALSE(world.m_Server.AddCommMessage(&world.Player(2), message.get()));
    EXPECT_EQ(world.Player(2).m_CommMessages.GetCount(), 0);

    // Declared outside the block so the text outlives the capture and can be checked after it
    // ends.
    std::string err;
    {
        modeltest::LogCapture log;
        EXPECT_FALSE(world.m_Server.AddCommMessage(&world.Player(1), message.get()));
        err = log.Err();
    }
    EXPECT_EQ(world.Player(1).m_CommMessages.GetCount(), 1);
    EXPECT_THAT(err, HasSubstr("Duplicate Comm ID 16:\n"));
    // Both lines show the message's display text.
    std::string text;
    ASSERT_TRUE(message->Describe(text, world.m_Server));
    EXPECT_EQ(text, "I claim .");
    EXPECT_THAT(err, HasSubstr("   Old msg: I claim .\n"));
    EXPECT_THAT(err, HasSubstr("   New msg: I claim .\n"));
    EXPECT_THAT(err, HasSubstr("   Ignoring new message.\n"));
}

// What counts is who owns the giver, not the ship being helped. Player 0 owns the ship but may not
// draw on player 1's system, while player 1 may spend its own system's capacity on that ship.
TEST(StrategySimOrdersTest, SupportComesOnlyFromTheOrderingPlayersSystemsAndShips)
{
    ShipActionWorld world(2, 1);
    StarSystem& system = world.System(0);
    system.SetOwner(&world.Player(1));
    system.m_RepairCapacityMax = 50.0f;
    system.m_RepairCapacity = 50.0f;
    ShipDesign* design = world.MakeDesign(0);
    StarFleet* fleet = world.AddFleet(0, 0);
    StarShip* ship = world.AddShip(fleet, design);
    SupportOrder order{static_cast<int32_t>(SystemId(0)), true, 1, static_cast<int32_t>(ship->GetID()),
                       10.0f};

    modeltest::LogCapture log;
    EXPECT_FALSE(world.m_Server.ApplySupport(PlayerId(0), order));
    EXPECT_THAT(log.Err(), HasSubstr("giving support with system owned by Player 1"));
    EXPECT_EQ(system.m_RepairCapacity, 50.0f);
    // Even the owner is refused for this type, because a system gives repair only, which is type
    // 1.
    order.m_SupportType = 0;
    EXPECT_FALSE(world.m_Server.ApplySupport(PlayerId(1), order));
    EXPECT_THAT(log.Err(), HasSubstr("OnCommand: Systems can only provide explicit repair support.\n"));
    order.m_SupportType = 1;
    EXPECT_TRUE(world.m_Server.ApplySupport(PlayerId(1), order));
    // The 10 points ordered are taken from the system's capacity: 50 - 10 = 40. The earlier
    // refusals took nothing, or the result would be lower.
    EXPECT_EQ(system.m_RepairCapacity, 40.0f);
}
