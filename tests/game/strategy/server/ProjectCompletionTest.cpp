/*
 * Checks what happens when a special project ends: taking over a Monitor fleet, or gaining a
 * technology by back-engineering. The fixture sets up the Monitor, its non-player owner and two
 * players who know of it; a test then adds projects and completes them, either by OnComplete or
 * through the research step. Results are read from the fleets, designs, project states and the
 * events of the current turn. Expected event texts are built from the game's string table, and the
 * last test checks that those texts take as many arguments as the code supplies.
 */
#include "ServerWorld.h"
#include "StringTableSuite.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"
#include "engine/core/StringUtil.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/TechTestSupport.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/ShipBlueprint.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/SpecialProjectInfo.h"
#include "game/strategy/model/StarShip.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using servertest::ServerWorld;

namespace {

std::string Text(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

// The label's text serves as the format. The three arguments are passed along whether the text
// uses them or not, and the result has to fit into 256 characters with its terminator.
std::string Format(const char* label, const char* a, const char* b = nullptr, const char* c = nullptr)
{
    std::vector<char> buffer(256);
    FormatStringArgs(buffer.data(), buffer.size(), Text(label).c_str(), a, b, c);
    return buffer.data();
}

class ProjectCompletionTest : public qvtest::StringTableSuite {
protected:
    // Gives the events of the player's current turn. A turn without events has no bucket, so a
    // static empty list stands in and the returned reference stays valid. Otherwise it refers into
    // the player's own list, so read it again after something may have added events.
    static const std::vector<PlayerEvent>& Events(ServerPlayer& player)
    {
        static const std::vector<PlayerEvent> s_None;
        const PlayerEventTurn* bucket = player.m_Events.FindTurn(player.GetCurrentTurn());
        return bucket ? bucket->m_Events : s_None;
    }

    static SystemProject* AddMonitorProject(ServerPlayer& player, const StarSystem& system, int32_t status)
    {
        auto project = std::make_unique<SystemProject>(&player);
        project->m_SystemId = static_cast<int32_t>(system.GetID());
        project->m_Info.m_Status = status;
        // The raw pointer is taken before the move, since the player owns the project afterwards.
        // It is good only as long as the player keeps that project.
        SystemProject* made = project.get();
        player.AddProject(std::move(project));
        return made;
    }

    // Three players, the third the non-player owner of a two-ship Monitor at
    // system 0 that players 0 and 1 both know about.
    ProjectCompletionTest() : m_World(3, 2)
    {
        m_World.Player(2).m_bNPC = true;
        StrategyServer& server = m_World.m_Server;
        m_pMonitor = server.CreateFleet(server.NextObjectID(), &m_World.Player(2), Vec3(), nullptr);
        // The encounter id is what marks this fleet as a Monitor.
        m_pMonitor->SetEncounterId(StarFleet::kMonitorEncounter);
        ShipBlueprint blueprint;
        blueprint.m_Name = "Monitor";
        m_pMonitorDesign = server.CreateDesignFromData(&m_World.Player(2), blueprint, 0, false, false, false);
        for (int32_t i = 0; i < 2; ++i)
            m_pMonitor->AddShip(std::unique_ptr<StarShip>(
                server.CreateShip(server.NextObjectID(), &m_World.Player(2), m_pMonitorDesign)));
        m_World.System(0).AddFleet(m_pMonitor);
        ServerSystem& system = m_World.System(0);
        // The bits are added with |= so that those already set at the system stay.
        system.m_PlayerHasAnything |= m_World.Player(0).GetPlayerBit() | m_World.Player(1).GetPlayerBit();
        // Both players start with the known encounter 7. The tests tell a takeover by its change
        // to -1 and a failed one by its staying 7.
        for (int32_t p = 0; p < 2; ++p)
            system.SetKnownEncounter(&m_World.Player(p), 7);
    }

    ServerWorld m_World;
    StarFleet* m_pMonitor = nullptr;
    ShipDesign* m_pMonitorDesign = nullptr;
};

TEST_F(ProjectCompletionTest, TheOwnerTakesTheMonitorOver)
{
    ServerSystem& system = m_World.System(0);
    ServerPlayer& owner = m_World.Player(0);
    ServerPlayer& rival = m_World.Player(1);
    SystemProject* winning = AddMonitorProject(owner, system, SpecialProjectInfo::STATUS_DEVELOPING);
    SystemProject* losing = AddMonitorProject(rival, system, SpecialProjectInfo::STATUS_INVESTIGATING);
    // The id is noted first because the ship it belongs to no longer exists after the takeover.
    const uint32_t firstId = m_pMonitor->GetShip(0)->GetID();
    // An unusual range shows below that the ship's state is carried over to the newly made one.
    m_pMonitor->GetShip(0)->m_Range = 42.0f;

    winning->OnComplete();

    // Each project goes to the cancelled form of the state it was in: investigating for the rival,
    // developing for the owner. The winner's project ends this way as well.
    EXPECT_EQ(losing->m_Info.m_Status, SpecialProjectInfo::STATUS_CANCELLED_INVESTIGATING);
    EXPECT_EQ(winning->m_Info.m_Status, SpecialProjectInfo::STATUS_CANCELLED_DEVELOPING);
    ASSERT_EQ(Events(rival).size(), 1u);
    EXPECT_EQ(Events(rival)[0].m_Image, "EVENT_SPRJMONITOR_TAKEN");
    EXPECT_EQ(Events(rival)[0].m_Description, Format("EVENTSUM_SPRJMONITOR_TAKEN", system.m_Name.c_str()));
    EXPECT_EQ(Events(rival)[0].m_Location, static_cast<int32_t>(system.GetID()));

    // The Monitor's first ship is made again as the owner's own guarding
    // fleet, of a design the owner keeps but cannot build.
    ASSERT_EQ(m_World.m_Server.GetFleetCount(), 2);
    // Fleet 0 is still the Monitor with its remaining ship; the fleet made by the takeover comes
    // after it.
    StarFleet* taken = m_World.m_Server.GetStarFleet(1);
    EXPECT_EQ(taken->m_pOwner, &owner);
    ASSERT_EQ(taken->GetShipCount(), 1);
    StarShip* ship = taken->GetShip(0);
    EXPECT_EQ(ship->m_pOwner, &owner);
    EXPECT_FLOAT_EQ(ship->m_Range, 42.0f);
    // The old id finds nothing, so the ship was made anew and did not just change hands.
    EXPECT_EQ(m_World.m_Server.LookupObject<StarShip>(firstId), nullptr);
    EXPECT_TRUE(owner.m_Designs.empty());
    ASSERT_EQ(owner.m_LegacyDesigns.size(), 1u);
    EXPECT_EQ(ship->m_pDesign, owner.m_LegacyDesigns[0]);
    EXPECT_EQ(ship->m_pDesign->m_Blueprint.m_Name, "Monitor");
    // One of the two ships was taken, the other stays with the Monitor.
    EXPECT_EQ(m_pMonitor->GetShipCount(), 1);
    EXPECT_EQ(taken->GetLocation(), &system);
    EXPECT_EQ(taken->m_Name, Text("SPRJ_MONITOR_FLEETNAME"));
    EXPECT_TRUE(taken->m_bPermanent);
    EXPECT_TRUE(taken->HasFlags(StarFleet::FLAG_MONITOR | StarFleet::FLAG_GUARD));
    // The mark is cleared for the rival too, not just for the player who took the ship.
    EXPECT_EQ(system.GetKnownEncounter(&owner), -1);
    EXPECT_EQ(system.GetKnownEncounter(&rival), -1);
    EXPECT_FLOAT_EQ(owner.m_TempResearchModifier, 0.15f);
    // The research step keeps the bonus for the four turns after this one.
    ASSERT_EQ(owner.m_ResearchBonuses.size(), 1u);
    // The modifier already holds for this turn, so 1 + 4 gives the "5" turns named in the message
    // below, as 0.15 gives its "15%".
    EXPECT_EQ(owner.m_ResearchBonuses[0].m_TurnsLeft, 4);

    ASSERT_EQ(Events(owner).size(), 1u);
    EXPECT_EQ(Events(owner)[0].m_Image, "EVENT_SPRJMONITOR_COMPLETE");
    EXPECT_EQ(Events(owner)[0].m_Message,
              Format("EVENTMSG_SPRJMONITOR_COMPLETE", system.m_Name.c_str(), "15%", "5"));
}

TEST_F(ProjectCompletionTest, TheResearchTurnFinishesTheTakeover)
{
    // A computer player's project ends on schedule in its research step.
    ServerPlayer& owner = m_World.Player(0);
    owner.m_bComputerControlled = true;
    SystemProject* project =
        AddMonitorProject(owner, m_World.System(0), SpecialProjectInfo::STATUS_DEVELOPING);
    // With this value the single research step below is enough to finish the project.
    project->m_Info.m_Turns = 100;
    const uint32_t firstId = m_pMonitor->GetShip(0)->GetID();

    // The step completes the project and also removes it from the player, so the project pointer
    // must not be used after this call.
    m_World.m_Server.ResearchTurn(&owner);

    EXPECT_TRUE(owner.m_SpecialProjects.empty());
    EXPECT_EQ(m_World.m_Server.LookupObject<StarShip>(firstId), nullptr);
    EXPECT_EQ(m_pMonitor->GetShipCount(), 1);
    ASSERT_EQ(m_World.m_Server.GetFleetCount(), 2);
    StarFleet* taken = m_World.m_Server.GetStarFleet(1);
    EXPECT_EQ(taken->m_pOwner, &owner);
    EXPECT_EQ(taken->GetLocation(), &m_World.System(0));
    ASSERT_EQ(taken->GetShipCount(), 1);
    EXPECT_EQ(taken->GetShip(0)->m_pOwner, &owner);
    EXPECT_EQ(taken->m_Name, Text("SPRJ_MONITOR_FLEETNAME"));
    ASSERT_EQ(Events(owner).size(), 1u);
    EXPECT_EQ(Events(owner)[0].m_Image, "EVENT_SPRJMONITOR_COMPLETE");
}

TEST_F(ProjectCompletionTest, NoMonitorFleetNoTakeover)
{
    ServerPlayer& owner = m_World.Player(0);
    ServerPlayer& rival = m_World.Player(1);
    // A project on the other system, where no Monitor stands.
    SystemProject* project =
        AddMonitorProject(owner, m_World.System(1), SpecialProjectInfo::STATUS_DEVELOPING);
    SystemProject* other = AddMonitorProject(rival, m_World.System(1), SpecialProjectInfo::STATUS_DEVELOPING);
    project->OnComplete();
    // The rival's project is left running, since without a Monitor nothing was taken from it.
    EXPECT_EQ(other->m_Info.m_Status, SpecialProjectInfo::STATUS_DEVELOPING);
    EXPECT_TRUE(Events(owner).empty());
    EXPECT_TRUE(Events(rival).empty());
    EXPECT_EQ(m_World.m_Server.GetFleetCount(), 1);
    EXPECT_FLOAT_EQ(owner.m_TempResearchModifier, 0.0f);

    // A Monitor without ships gives nothing either.
    while (m_pMonitor->GetShipCount() > 0)
        m_World.m_Server.DetachShip(m_pMonitor->GetShip(0), false, 0);
    // Here the fleet does stand at the system but has no ship to hand over, which counts the same
    // as no fleet.
    AddMonitorProject(owner, m_World.System(0), SpecialProjectInfo::STATUS_DEVELOPING)->OnComplete();
    EXPECT_TRUE(Events(owner).empty());
    EXPECT_EQ(m_World.System(0).GetKnownEncounter(&owner), 7);
}

TEST_F(ProjectCompletionTest, BackEngineeringGrantsTheTechnology)
{
    std::unique_ptr<MasterTechTree> master;
    techtest::LoadWarnings("tech { name SLD_Cloak family SLD }\n", &master);
    ServerPlayer& owner = m_World.Player(0);
    // The owner's tree is replaced by one made from this small catalogue, so that the technology
    // is sure to be in it.
    owner.SetTechTree(std::make_unique<TechTree>(&owner, master.get()));
    Tech* tech = master->FindTech("SLD_Cloak");
    ASSERT_NE(tech, nullptr);

    auto project = std::make_unique<ProjectOdds>(&owner);
    project->InitBackEngineering("Project Lynx", tech, 100);
    // The project was never added to the player; the one given to its constructor is enough for it
    // to grant the technology and post the event.
    project->OnComplete();
    EXPECT_TRUE(owner.HasResearched("SLD_Cloak"));
    ASSERT_FALSE(Events(owner).empty());
    // Only the last event is looked at, so others posted before it in the same turn do not matter.
    const PlayerEvent& event = Events(owner).back();
    EXPECT_EQ(event.m_Image, "EVENT_SPRJBACKENG_COMPLETE");
    EXPECT_EQ(event.m_Description, Format("EVENTSUM_SPRJBACKENG_COMPLETE", "Project Lynx"));
    EXPECT_EQ(event.m_Message,
              Format("EVENTMSG_SPRJBACKENG_COMPLETE", "Project Lynx", tech->GetDisplayName().c_str()));
    // Back-engineering belongs to no system, so the event carries location 0.
    EXPECT_EQ(event.m_Location, 0);

    // A technology the tree does not know: one log line and no event.
    const size_t before = Events(owner).size();
    auto lost = std::make_unique<ProjectOdds>(&owner);
    lost->InitBackEngineering("Project Gone", nullptr, 100);
    // No Tech was passed in, so the name is set by hand; it is one that the catalogue above does
    // not contain.
    lost->m_TechName = "SLD_Nothing";
    // The capture has to be in place before OnComplete, which writes the line.
    modeltest::LogCapture log(2);
    lost->OnComplete();
    EXPECT_NE(log.Err().find("SpecialProjects: Tech SLD_Nothing not found.\n"), std::string::npos);
    EXPECT_EQ(Events(owner).size(), before);
}

TEST_F(ProjectCompletionTest, EventTextsTakeTheirArguments)
{
    // label, number of "%s" the code fills in.
    const std::pair<const char*, int> labels[] = {
        {"EVENTSUM_SPRJMONITOR_TAKEN", 1},
        {"EVENTMSG_SPRJMONITOR_TAKEN", 1},
        {"EVENTSUM_SPRJMONITOR_COMPLETE", 1},
        {"EVENTMSG_SPRJMONITOR_COMPLETE", 3},
        {"SPRJ_MONITOR_FLEETNAME", 0},
        {"EVENTSUM_SPRJBACKENG_COMPLETE", 1},
        {"EVENTMSG_SPRJBACKENG_COMPLETE", 2},
        {"EVENTSUM_BANKRUPTCY_PROTECTION", 0},
        {"EVENTMSG_BANKRUPTCY_PROTECTION_INTRO", 0},
        {"EVENTMSG_BANKRUPTCY_PROTECTION_CANCELBUILDS_ONE", 0},
        {"EVENTMSG_BANKRUPTCY_PROTECTION_CANCELBUILDS", 1},
        {"EVENTMSG_BANKRUPTCY_PROTECTION_ABANDON_ONE", 0},
        {"EVENTMSG_BANKRUPTCY_PROTECTION_ABANDON", 1},
        {"EVENTMSG_BANKRUPTCY_PROTECTION_SCUTTLE_ONE", 0},
        {"EVENTMSG_BANKRUPTCY_PROTECTION_SCUTTLE", 1},
        {"EVENTSUM_COLONY_BANKRUPT", 1},
        {"EVENTMSG_COLONY_BANKRUPT", 1},
    };
    for (const auto& [label, count] : labels) {
        std::string text;
        // A missing label ends the test here, as the checks below would only repeat the failure.
        ASSERT_TRUE(StringTable::Find(text, label)) << label;
        EXPECT_FALSE(text.empty()) << label;
        int found = 0;
        // The search goes on 2 characters after each hit, past the whole "%s", so each one is
        // counted once.
        for (size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + 2))
            ++found;
        EXPECT_EQ(found, count) << label;
        // The first '%' must also be the first "%s", or there must be none at all if no argument
        // is expected. A text such as "%d of %s" would fail: its first '%' is at 0, its "%s" at 6.
        EXPECT_EQ(text.find('%'), count == 0 ? std::string::npos : text.find("%s")) << label;
    }
}

} // namespace
