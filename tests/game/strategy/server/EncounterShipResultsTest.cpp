#include "ShipActionWorld.h"
#include "game/defs/GameEnums.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTestSupport.h"
#include "game/defs/TechTree.h"
#include "game/strategy/galaxy/FlightPlan.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/SpecialProjects.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/TradeSector.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/EncounterResultContext.h"
#include "game/strategy/server/EncounterSubversion.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every branch costs 1000 points and is open to every species.
const char* const kBattleTechText = R"(
tech { name DRV_Root
       allows "DRV_Safe RP:1000" }
tech { name DRV_Safe }
tech { name IND_Root
       allows "IND_Waldo RP:1000"
       allows "IND_CruisCon RP:1000" }
tech { name IND_Waldo }
tech { name IND_CruisCon }
tech { name CCC_Root
       allows "CCC_AIVrus RP:1000"
       allows "CCC_AISlv RP:1000" }
tech { name CCC_AIVrus }
tech { name CCC_AISlv }
)";

// A server world of four Human players with technology trees over a small
// catalogue, whose ships are of designs made in memory: each design marks
// its three sections (so they can be lost) and carries the option
// technologies given.
class BattleWorld : public servertest::ShipActionWorld {
public:
    BattleWorld() : ShipActionWorld(4, 2)
    {
        techtest::LoadWarnings(kBattleTechText, &m_pMaster);
        for (int32_t i = 0; i < 4; ++i) {
            ServerPlayer& player = Player(i);
            player.SetTechTree(std::make_unique<TechTree>(&player, m_pMaster.get()));
            player.GetTechTree()->Init(0, m_Server.GetRandom(), TechTree::BUILD_EVERYTHING);
        }
    }

    Tech* FindTech(const char* name) const { return m_pMaster->FindTech(name); }
    void Learn(int32_t player, const char* name)
    {
        Player(player).GetTechTree()->AcquireTech(FindTech(name), true, false);
    }

    ShipDesign* MakeDesign(uint32_t abilities, std::vector<std::string> options = {})
    {
        ShipDesign* design = ShipActionWorld::MakeDesign(abilities);
        for (int32_t k = 0; k < ShipDesign::kSlotCount; ++k)
            design->m_Blueprint.m_Sections[k].m_Key = SectionKey(0, k + 1);
        design->m_Blueprint.m_Sections[0].m_Options = std::move(options);
        design->m_MaxHealth = TripleSum(100.0f, 100.0f, 100.0f);
        return design;
    }

    StarShip* AddShip(StarFleet* fleet, ShipDesign* design)
    {
        StarShip* ship = ShipActionWorld::AddShip(fleet, design);
        ship->m_Health = TripleSum(100.0f, 100.0f, 100.0f);
        return ship;
    }

    // A participant of the encounter with its fleets.
    static void Join(TurnEncounter& encounter, StrategyPlayer& player, std::vector<StarFleet*> fleets)
    {
        TurnEncounter::Participant participant;
        participant.m_pPlayer = &player;
        for (StarFleet* fleet : fleets)
            participant.AddFleet(fleet);
        encounter.m_Participants.push_back(std::move(participant));
    }

    bool Exists(uint32_t id) const { return m_Server.LookupObject<StarShip>(id) != nullptr; }

    std::unique_ptr<MasterTechTree> m_pMaster;
};

int32_t Id(const NetworkObject* object)
{
    return static_cast<int32_t>(object->GetID());
}

// The salvage log lines, one string each.
std::vector<std::string> SalvageLines(const std::string& log)
{
    std::vector<std::string> lines;
    size_t pos = 0;
    while ((pos = log.find("Salvage: ", pos)) != std::string::npos) {
        const size_t end = log.find('\n', pos);
        lines.push_back(log.substr(pos, end - pos));
        pos = end;
    }
    return lines;
}

// One battle at system 0 applied through the server's own turn step: player
// 0 (four ships, one a salvage ship) beats players 1 and 3. Player 1 loses a
// ship destroyed and one captured by 0, and has one damaged; player 3 loses
// its only ship. Player 0's ship takes prisoners aboard.
TEST(EncounterShipResults, ABattleResultLosesDamagesCapturesAndSalvages)
{
    BattleWorld world;
    StrategyServer& server = world.m_Server;
    ASSERT_TRUE(world.Player(0).GetTechTree()->IsResearched(world.FindTech("IND_Root")));
    world.Learn(0, "DRV_Safe");
    server.m_NameTable.AddEntry("Project Waldo", "SPRJ_BACKENG_IND_Waldo");
    server.m_NameTable.AddEntry("Project Cruise", "SPRJ_BACKENG_IND_CruisCon");

    ShipDesign* salvager = world.MakeDesign(SECTIONFLAG_REPAIR);
    ShipDesign* warship = world.MakeDesign(0);
    ShipDesign* waldo = world.MakeDesign(0, {"IND_Waldo", "DRV_Safe"});
    ShipDesign* cruiser = world.MakeDesign(0, {"IND_CruisCon", "IND_Waldo"});
    StarFleet* ours = world.AddFleet(0, 0);
    world.AddShip(ours, salvager);
    StarShip* jailer = world.AddShip(ours, warship);
    jailer->m_PrisonerHold.SetCapacity(10);
    world.AddShip(ours, warship);
    world.AddShip(ours, warship);
    StarFleet* theirs = world.AddFleet(1, 0);
    StarShip* destroyed = world.AddShip(theirs, cruiser);
    StarShip* captured = world.AddShip(theirs, waldo);
    StarShip* damaged = world.AddShip(theirs, warship);
    StarFleet* lone = world.AddFleet(3, 0);
    StarShip* loneShip = world.AddShip(lone, waldo);
    const uint32_t destroyedId = destroyed->GetID();
    const uint32_t capturedId = captured->GetID();
    const uint32_t damagedId = damaged->GetID();
    const uint32_t loneShipId = loneShip->GetID();
    const uint32_t loneFleetId = lone->GetID();

    // Player 0 was chasing the lone fleet: it stops once that fleet is gone.
    const Waypoint chase(lone->GetID(), DRIVE_NODE);
    ours->SetFlightPlan(&chase, 1, world.System(0).GetID());
    ASSERT_EQ(ours->GetPathNext(), lone);

    auto encounter = std::make_unique<TurnEncounter>();
    encounter->InitAtLocation(&world.System(0));
    BattleWorld::Join(*encounter, world.Player(0), {ours});
    BattleWorld::Join(*encounter, world.Player(1), {theirs});
    BattleWorld::Join(*encounter, world.Player(3), {lone});
    server.m_Encounters.push_back(std::move(encounter));

    std::vector<CombatResultRecord> results(1);
    CombatResultRecord& result = results[0];
    result.m_ParticipantStats.resize(3);
    result.m_IdList1 = {Id(destroyed), Id(loneShip), 0x7777};
    IntPairRecord capture;
    capture.m_A = Id(captured);
    capture.m_B = Id(&world.Player(0));
    result.m_Pairs.push_back(capture);
    ShipDamageState damage;
    damage.m_ShipId = Id(damaged);
    damage.m_Health = TripleSum(0.0f, 40.0f, -5.0f);
    damage.m_Mounts = {{0.5f, 1.0f}};
    result.m_DamageStates.push_back(damage);
    PrisonerRecord prisoners;
    prisoners.m_Key = Id(jailer);
    prisoners.m_Prisoners.SetCapacity(10);
    prisoners.m_Prisoners.SetSpeciesCount(1, 3);
    result.m_ShipPrisoners.push_back(prisoners);

    // The two rolls are the first draws of the server's generator (with the
    // first project's name between them): burn draws until both succeed, so
    // the test sees the projects made.
    const float waldoOdds = 0.07f + 0.07f + 0.05f; // captured: species base + B + own species
    const float cruiseOdds = 0.07f + 0.05f;        // lost uncaptured: B + own species
    for (;;) {
        RandomSource peek = server.GetRandom();
        const uint32_t first = peek.GetGenerator().NextUInt32();
        peek.GetGenerator().NextUInt32(); // the project name
        const uint32_t second = peek.GetGenerator().NextUInt32();
        if (EncounterResultContext::SalvageRollSucceeds(first, cruiseOdds) &&
            EncounterResultContext::SalvageRollSucceeds(second, waldoOdds))
            break;
        server.GetRandom().GetGenerator().NextUInt32();
    }

    std::string log;
    {
        modeltest::LogCapture capture(4);
        server.ApplyEncounterResults(results);
        log = capture.Out() + capture.Err();
    }

    // Destroyed and captured ships are gone; the lone fleet with its ship.
    EXPECT_FALSE(world.Exists(destroyedId));
    EXPECT_FALSE(world.Exists(capturedId));
    EXPECT_FALSE(world.Exists(loneShipId));
    EXPECT_EQ(server.LookupObject<StarFleet>(loneFleetId), nullptr);
    EXPECT_EQ(ours->GetPathNext(), nullptr);
    ASSERT_NE(server.LookupObject<StarShip>(damagedId), nullptr);
    EXPECT_EQ(theirs->GetShipCount(), 1);
    // The damaged ship holds the battle's health, floored at 0, and its banks.
    EXPECT_FLOAT_EQ(damaged->m_Health.Get(0), 0.0f);
    EXPECT_FLOAT_EQ(damaged->m_Health.Get(1), 40.0f);
    EXPECT_FLOAT_EQ(damaged->m_Health.Get(2), 0.0f);
    ASSERT_EQ(damaged->m_MountHealth.size(), 1u);
    EXPECT_FLOAT_EQ(damaged->m_MountHealth[0].m_Current, 0.5f);
    EXPECT_EQ(jailer->m_PrisonerHold.GetSpeciesCount(1), 3);

    // The combat report counts the losses and the damage.
    ASSERT_EQ(server.m_CombatReports.size(), 1u);
    CombatDescriptor& report = server.m_CombatReports.back();
    const CombatPlayerStatus* loser = report.FindPlayerStatus(&world.Player(1));
    ASSERT_NE(loser, nullptr);
    EXPECT_EQ(loser->m_ShipsLost[0], 2);
    EXPECT_EQ(loser->m_DamagedShips, 1);
    EXPECT_EQ(loser->m_SectionLosses[0], 1);
    EXPECT_EQ(loser->m_SectionLosses[1], 0);
    EXPECT_EQ(loser->m_SectionLosses[2], 1);
    // The kills count for the enemies, the losses for the owners.
    EXPECT_EQ(world.Player(0).m_ShipRecords.m_Classes[0].m_Killed, 3);
    EXPECT_EQ(world.Player(1).m_ShipRecords.m_Classes[0].m_Killed, 1);
    EXPECT_EQ(world.Player(1).m_ShipRecords.m_Classes[0].m_Lost, 2);

    // Salvage, in the catalogue's order: the known tech never rolls; the
    // waldo, offered captured by 1 and uncaptured by 1 and 3, rolls once at
    // the best odds.
    const std::vector<std::string> lines = SalvageLines(log);
    ASSERT_EQ(lines.size(), 2u) << log;
    EXPECT_EQ(lines[0].rfind("Salvage: Player 0 rolling to salvage IND_CruisCon. (Roll: ", 0), 0u)
        << lines[0];
    EXPECT_NE(lines[0].find("Odds " + std::to_string(static_cast<int>(cruiseOdds * 100.0f)) + ") SUCCESS"),
              std::string::npos)
        << lines[0];
    EXPECT_EQ(lines[1].rfind("Salvage: Player 0 rolling to salvage IND_Waldo. (Roll: ", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find("Odds " + std::to_string(static_cast<int>(waldoOdds * 100.0f)) + ") SUCCESS"),
              std::string::npos)
        << lines[1];
    ASSERT_EQ(world.Player(0).m_SpecialProjects.size(), 2u);
    const auto* project = dynamic_cast<const ProjectOdds*>(world.Player(0).m_SpecialProjects[1].get());
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->m_TechName, "IND_Waldo");
    EXPECT_EQ(project->m_Info.m_Name, "Project Waldo");
    EXPECT_EQ(project->m_ResearchCost, 1000);
    int32_t unlocked = 0;
    for (const PlayerEvent& event : world.Events(0))
        if (event.m_Image == "EVENT_SPRJBACKENG_UNLOCKED") {
            ++unlocked;
            EXPECT_NE(event.m_Message.find("Project"), std::string::npos) << event.m_Message;
        }
    EXPECT_EQ(unlocked, 2);
    // The losers salvage nothing: they did not hold the field.
    EXPECT_TRUE(world.Player(1).m_SpecialProjects.empty());
    EXPECT_TRUE(world.Player(3).m_SpecialProjects.empty());
}

// A player that lost every ship it brought salvages nothing, and a failed
// roll makes no project but is logged.
TEST(EncounterShipResults, NoSalvageWithoutSurvivorsAndAFailedRollMakesNoProject)
{
    BattleWorld world;
    StrategyServer& server = world.m_Server;
    server.m_NameTable.AddEntry("Project Waldo", "SPRJ_BACKENG_IND_Waldo");
    ShipDesign* salvager = world.MakeDesign(SECTIONFLAG_REPAIR);
    ShipDesign* waldo = world.MakeDesign(0, {"IND_Waldo"});
    StarFleet* ours = world.AddFleet(0, 0);
    StarShip* onlyShip = world.AddShip(ours, salvager);
    StarFleet* theirs = world.AddFleet(1, 0);
    StarShip* lost = world.AddShip(theirs, waldo);

    auto encounter = std::make_unique<TurnEncounter>();
    encounter->InitAtLocation(&world.System(0));
    BattleWorld::Join(*encounter, world.Player(0), {ours});
    BattleWorld::Join(*encounter, world.Player(1), {theirs});
    server.m_Encounters.push_back(std::move(encounter));
    std::vector<CombatResultRecord> results(1);
    results[0].m_ParticipantStats.resize(2);
    results[0].m_IdList1 = {Id(onlyShip), Id(lost)};

    std::string log;
    {
        modeltest::LogCapture capture(4);
        server.ApplyEncounterResults(results);
        log = capture.Out() + capture.Err();
    }
    EXPECT_TRUE(SalvageLines(log).empty()) << log;
    EXPECT_TRUE(world.Player(0).m_SpecialProjects.empty());

    // Now player 0 survives; its roll fails whenever the draw is above 0.07.
    StarFleet* second = world.AddFleet(0, 0);
    world.AddShip(second, salvager);
    StarFleet* again = world.AddFleet(1, 0);
    StarShip* wreck = world.AddShip(again, waldo);
    encounter = std::make_unique<TurnEncounter>();
    encounter->InitAtLocation(&world.System(0));
    BattleWorld::Join(*encounter, world.Player(0), {second});
    BattleWorld::Join(*encounter, world.Player(1), {again});
    server.m_Encounters.push_back(std::move(encounter));
    results[0].m_IdList1 = {Id(wreck)};
    for (;;) {
        RandomSource peek = server.GetRandom();
        if (!EncounterResultContext::SalvageRollSucceeds(peek.GetGenerator().NextUInt32(), 0.12f))
            break;
        server.GetRandom().GetGenerator().NextUInt32();
    }
    {
        modeltest::LogCapture capture(4);
        server.ApplyEncounterResults(results);
        log = capture.Out() + capture.Err();
    }
    const std::vector<std::string> lines = SalvageLines(log);
    ASSERT_EQ(lines.size(), 1u) << log;
    EXPECT_NE(lines[0].find("(Roll: "), std::string::npos);
    EXPECT_NE(lines[0].find(", Odds 12) FAILED"), std::string::npos) << lines[0];
    EXPECT_TRUE(world.Player(0).m_SpecialProjects.empty());
}

// A capturer whose only ship fell in the same battle brought ships, though
// none is left: it keeps its capture odds, the Roru base of 0.15, and rolls
// for the technology of the ship it took.
TEST(EncounterShipResults, ACapturerThatLostItsOnlyShipStillRollsForItsCapture)
{
    BattleWorld world;
    StrategyServer& server = world.m_Server;
    world.Player(0).m_Species = SPECIES_RORU;
    server.m_NameTable.AddEntry("Project Waldo", "SPRJ_BACKENG_IND_Waldo");
    ShipDesign* warship = world.MakeDesign(0);
    ShipDesign* waldo = world.MakeDesign(0, {"IND_Waldo"});
    StarFleet* ours = world.AddFleet(0, 0);
    StarShip* onlyShip = world.AddShip(ours, warship);
    StarFleet* theirs = world.AddFleet(1, 0);
    StarShip* taken = world.AddShip(theirs, waldo);
    const uint32_t takenId = taken->GetID();
    ASSERT_FALSE(world.Player(0).CanUseSpeciesTech(world.Player(1).GetSpeciesIndex()));

    auto encounter = std::make_unique<TurnEncounter>();
    encounter->InitAtLocation(&world.System(0));
    BattleWorld::Join(*encounter, world.Player(0), {ours});
    BattleWorld::Join(*encounter, world.Player(1), {theirs});
    server.m_Encounters.push_back(std::move(encounter));
    std::vector<CombatResultRecord> results(1);
    results[0].m_ParticipantStats.resize(2);
    results[0].m_IdList1 = {Id(onlyShip)};
    IntPairRecord capture;
    capture.m_A = Id(taken);
    capture.m_B = Id(&world.Player(0));
    results[0].m_Pairs.push_back(capture);

    std::string log;
    {
        modeltest::LogCapture logCapture(4);
        server.ApplyEncounterResults(results);
        log = logCapture.Out() + logCapture.Err();
    }
    EXPECT_FALSE(world.Exists(takenId));
    const std::vector<std::string> lines = SalvageLines(log);
    ASSERT_EQ(lines.size(), 1u) << log;
    EXPECT_EQ(lines[0].rfind("Salvage: Player 0 rolling to salvage IND_Waldo. (Roll: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(", Odds 15) "), std::string::npos) << lines[0];
}

// Freighters whose load is used up are expended in a trade encounter only;
// one with load left or without a load list stays.
TEST(EncounterShipResults, OnlyATradeEncounterExpendsSpentFreighters)
{
    for (const bool trade : {false, true}) {
        SCOPED_TRACE(trade ? "trade encounter" : "other encounter");
        BattleWorld world;
        StrategyServer& server = world.m_Server;
        ShipDesign* freighter = world.MakeDesign(SECTIONFLAG_FREIGHTER);
        StarFleet* fleet = world.AddFleet(0, 0);
        StarShip* spent = world.AddShip(fleet, freighter);
        spent->m_MountHealth = {{0.0f, 1.0f}, {0.0f, 1.0f}};
        StarShip* loaded = world.AddShip(fleet, freighter);
        loaded->m_MountHealth = {{0.0f, 1.0f}, {1.0f, 1.0f}};
        StarShip* noList = world.AddShip(fleet, freighter);
        const uint32_t spentId = spent->GetID();
        StarFleet* raider = world.AddFleet(1, 0);
        world.AddShip(raider, world.MakeDesign(0));
        TradeSector* sector = server.CreateTradeSector(server.NextObjectID());
        ASSERT_NE(sector, nullptr);

        auto encounter = std::make_unique<TurnEncounter>();
        encounter->InitAtLocation(&world.System(0));
        if (trade)
            encounter->m_pRaidedParty = sector;
        BattleWorld::Join(*encounter, world.Player(0), {fleet});
        BattleWorld::Join(*encounter, world.Player(1), {raider});
        server.m_Encounters.push_back(std::move(encounter));
        std::vector<CombatResultRecord> results(1);
        results[0].m_ParticipantStats.resize(2);
        server.ApplyEncounterResults(results);

        EXPECT_EQ(server.LookupObject<StarShip>(spentId) == nullptr, trade);
        EXPECT_EQ(fleet->GetShipCount(), trade ? 2 : 3);
        EXPECT_NE(server.LookupObject<StarShip>(loaded->GetID()), nullptr);
        EXPECT_NE(server.LookupObject<StarShip>(noList->GetID()), nullptr);
    }
}

// A capture by the ship's own owner, by an unknown player or of a ship an
// encounter holds loses nothing.
TEST(EncounterShipResults, ACaptureNeedsAnotherPlayerAndAFreeShip)
{
    BattleWorld world;
    StrategyServer& server = world.m_Server;
    ShipDesign* warship = world.MakeDesign(0);
    StarFleet* fleet = world.AddFleet(1, 0);
    StarShip* own = world.AddShip(fleet, warship);
    StarShip* unknown = world.AddShip(fleet, warship);
    StarShip* held = world.AddShip(fleet, warship);
    held->m_EncounterId = 5;
    StarShip* taken = world.AddShip(fleet, warship);
    taken->m_EncounterId = -1;
    StarFleet* ours = world.AddFleet(0, 0);
    world.AddShip(ours, warship);

    auto encounter = std::make_unique<TurnEncounter>();
    encounter->InitAtLocation(&world.System(0));
    BattleWorld::Join(*encounter, world.Player(0), {ours});
    BattleWorld::Join(*encounter, world.Player(1), {fleet});
    server.m_Encounters.push_back(std::move(encounter));
    std::vector<CombatResultRecord> results(1);
    results[0].m_ParticipantStats.resize(2);
    const std::pair<StarShip*, int32_t> captures[] = {
        {own, Id(&world.Player(1))},
        {unknown, 0x7777},
        {held, Id(&world.Player(0))},
        {taken, Id(&world.Player(0))},
    };
    for (const auto& [ship, capturer] : captures) {
        IntPairRecord entry;
        entry.m_A = Id(ship);
        entry.m_B = capturer;
        results[0].m_Pairs.push_back(entry);
    }
    const uint32_t takenId = taken->GetID();
    server.ApplyEncounterResults(results);
    EXPECT_EQ(server.LookupObject<StarShip>(takenId), nullptr);
    EXPECT_EQ(fleet->GetShipCount(), 3);
}

// Rebel ships go, one draw per try in ship then player order, to the first
// player with a subversion technology whose draw is within 0.25; a player
// without one never gets a ship, though its draws are made.
TEST(EncounterSubversion, ShipsGoByChanceToQualifiedPlayersInOrder)
{
    BattleWorld world;
    ShipDesign* warship = world.MakeDesign(0);
    StarFleet* rebels = world.AddFleet(3, 0);
    std::vector<StarShip*> ships;
    for (int32_t i = 0; i < 4; ++i)
        ships.push_back(world.AddShip(rebels, warship));
    std::vector<StrategyPlayer*> players = {&world.Player(0), &world.Player(1)};
    std::vector<std::vector<StarShip*>> shares;

    // Nobody qualified: no ship is assigned, and each ship still costs one
    // draw per player.
    RandomSource random(99);
    RandomSource expected = random;
    EncounterSubversion::AssignShips(shares, players, ships, random);
    for (int32_t i = 0; i < 8; ++i)
        expected.GetGenerator().NextUInt32();
    EXPECT_EQ(random.StateChecksum(), expected.StateChecksum());
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_TRUE(shares[0].empty() && shares[1].empty());

    // Player 1 qualified: it gets exactly the ships whose second draw is won.
    world.Learn(1, "CCC_AISlv");
    RandomSource twin = random;
    std::vector<StarShip*> won;
    for (StarShip* ship : ships) {
        twin.GetGenerator().NextUInt32();
        if (EncounterResultContext::SalvageRollSucceeds(twin.GetGenerator().NextUInt32(), 0.25f))
            won.push_back(ship);
    }
    EncounterSubversion::AssignShips(shares, players, ships, random);
    EXPECT_TRUE(shares[0].empty());
    EXPECT_EQ(shares[1], won);
    EXPECT_EQ(random.StateChecksum(), twin.StateChecksum());
}

// The encounter list's pass cripples the ships it assigns and tells the
// player at the battle's start; encounters without rebels draw nothing.
TEST(EncounterSubversion, ThePassCripplesTheAssignedShipsAndPostsTheNotice)
{
    BattleWorld world;
    StrategyServer& server = world.m_Server;
    world.Player(3).m_bRebelAI = true;
    world.Player(3).m_bNPC = true;
    world.Learn(0, "CCC_AIVrus");
    ShipDesign* warship = world.MakeDesign(0);
    StarFleet* rebels = world.AddFleet(3, 0);
    for (int32_t i = 0; i < 12; ++i)
        world.AddShip(rebels, warship);
    StarFleet* ours = world.AddFleet(0, 0);
    world.AddShip(ours, warship);
    StarFleet* quiet = world.AddFleet(1, 1);
    StarFleet* other = world.AddFleet(2, 1);

    auto withRebels = std::make_unique<TurnEncounter>();
    BattleWorld::Join(*withRebels, world.Player(0), {ours});
    BattleWorld::Join(*withRebels, world.Player(3), {rebels});
    auto without = std::make_unique<TurnEncounter>();
    BattleWorld::Join(*without, world.Player(1), {quiet});
    BattleWorld::Join(*without, world.Player(2), {other});
    server.m_Encounters.push_back(std::move(without));
    server.m_Encounters.push_back(std::move(withRebels));

    RandomSource expected = server.GetRandom();
    std::vector<bool> hit;
    for (int32_t i = 0; i < 12; ++i)
        hit.push_back(
            EncounterResultContext::SalvageRollSucceeds(expected.GetGenerator().NextUInt32(), 0.25f));
    server.RunAISubversionPass();
    EXPECT_EQ(server.GetRandom().StateChecksum(), expected.StateChecksum());

    int32_t crippled = 0;
    for (int32_t i = 0; i < 12; ++i) {
        const StarShip* ship = rebels->GetShip(i);
        const float cap = hit[static_cast<size_t>(i)] ? 50.0f : 100.0f;
        EXPECT_FLOAT_EQ(ship->m_Health.Get(0), cap) << i;
        EXPECT_FLOAT_EQ(ship->m_Health.Get(2), cap) << i;
        crippled += hit[static_cast<size_t>(i)];
    }
    ASSERT_GT(crippled, 1) << "the seed should cripple several ships";
    const std::vector<LaunchMessage>& notices = server.m_Encounters[1]->m_LaunchMessages;
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].m_Kind, 0);
    EXPECT_EQ(notices[0].m_Player, Id(&world.Player(0)));
    EXPECT_EQ(notices[0].m_Label, "COMBATLAUNCH_AIVIRUS_CRIPPLED_NSHIPS");
    EXPECT_EQ(notices[0].m_Arguments, std::vector<std::string>{std::to_string(crippled)});
    EXPECT_TRUE(server.m_Encounters[0]->m_LaunchMessages.empty());

    // With the slave technology the notice names it; one ship is "1SHIP".
    world.Learn(0, "CCC_AISlv");
    AISubversionPass::PostCrippledNotice(*server.m_Encounters[0], &world.Player(0), 1);
    ASSERT_EQ(server.m_Encounters[0]->m_LaunchMessages.size(), 1u);
    EXPECT_EQ(server.m_Encounters[0]->m_LaunchMessages[0].m_Label, "COMBATLAUNCH_AISLAVE_CRIPPLED_1SHIP");
    EXPECT_TRUE(server.m_Encounters[0]->m_LaunchMessages[0].m_Arguments.empty());
}

} // namespace
