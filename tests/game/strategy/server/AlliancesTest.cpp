/*
 * Runs the server's alliance and intelligence code in a small ShipActionWorld and checks the team
 * state, events, log dump and reports that come out. The alliance tests set a starting team with
 * Join or keep the default one, pass UpdateAlliances a list built from Entry, and read the result
 * through Labels and the players' records. The intelligence tests share a fixture with one
 * observer and one subject, change what is seen or agreed between them, and compare what Build
 * returns. Member and pact masks hold one bit per player index, so 0x5 means players 0 and 2.
 */
#include "ShipActionWorld.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/ShipClass.h"
#include "game/defs/TechTestSupport.h"
#include "game/strategy/model/CombatRecords.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/DiplomacyMessages.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/PlayerStats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using servertest::ShipActionWorld;
using servertest::Text;

// Makes one player's row for UpdateAlliances; the row's position in the list is the player's
// index. An id of -1 means no alliance. Entry(1, 0x3, 0x4) puts its player in alliance 1 with
// members 0 and 1 and gives it a pact with player 2.
AllianceEntryRecord Entry(int32_t id, uint32_t members, uint32_t pacts = 0)
{
    AllianceEntryRecord entry;
    entry.m_AllianceId = id;
    entry.m_AllianceWord = static_cast<int32_t>(members);
    entry.m_NonAggressionMask = static_cast<int32_t>(pacts);
    return entry;
}

// Writes m_Team directly instead of going through UpdateAlliances, so this call itself raises no
// event and the tests start from a standing alliance. The pact mask is reset to 0, and bits beyond
// the player count are ignored because the loop stops there.
void Join(ShipActionWorld& world, int32_t id, uint32_t members)
{
    for (int32_t i = 0; i < world.m_Server.GetPlayerCount(); ++i)
        if (members & (1u << i))
            world.Player(i).m_Team = AllianceState{id, members, 0};
}

// The labels of the player's events this turn, in order.
std::vector<std::string> Labels(ShipActionWorld& world, int32_t player)
{
    std::vector<std::string> labels;
    for (const PlayerEvent& event : world.Events(player))
        labels.push_back(event.m_Image);
    return labels;
}

using LabelList = std::vector<std::string>;

TEST(Alliances, MembersLeavingHearWhetherTheAllianceGoesOn)
{
    // The last two members leave together: both read that it is disbanded.
    {
        ShipActionWorld world(3, 0);
        Join(world, 4, 0x3);
        // Player 2 had no alliance before and has none after, so its row is unchanged and it must
        // hear nothing.
        world.m_Server.UpdateAlliances({Entry(-1, 0), Entry(-1, 0), Entry(-1, 0)}, {}, {});
        EXPECT_EQ(Labels(world, 0), LabelList{"EVENT_ALLIANCE_DISBANDED"});
        EXPECT_EQ(Labels(world, 1), LabelList{"EVENT_ALLIANCE_DISBANDED"});
        EXPECT_TRUE(Labels(world, 2).empty());
        const PlayerEvent event = world.Events(0)[0];
        EXPECT_EQ(event.m_Description, Text("EVENTSUM_ALLIANCE_DISBANDED"));
        // The message names the other former member and not its reader: player 0 reads about
        // Player 1.
        EXPECT_NE(event.m_Message.find("Player 1"), std::string::npos) << event.m_Message;
        EXPECT_EQ(event.m_Message.find("Player 0"), std::string::npos) << event.m_Message;
        EXPECT_EQ(world.Player(0).m_Team.m_AllianceId, -1);
        EXPECT_EQ(world.Player(1).m_Team.m_AllianceMask, 0u);
    }
    // One of three leaves: it left, the two others see it go.
    {
        ShipActionWorld world(3, 0);
        Join(world, 4, 0x7);
        // Each remaining member's row carries the reduced mask. Going from 0x7 to 0x3 drops bit
        // 0x4, which is player 2.
        world.m_Server.UpdateAlliances({Entry(4, 0x3), Entry(4, 0x3), Entry(-1, 0)}, {}, {});
        EXPECT_EQ(Labels(world, 2), LabelList{"EVENT_YOU_LEFT_ALLIANCE"});
        EXPECT_NE(world.Events(2)[0].m_Message.find("Player 0 and Player 1"), std::string::npos)
            << world.Events(2)[0].m_Message;
        for (int32_t stays : {0, 1}) {
            // An ASSERT, because the next lines index the first event and would read past the end
            // of an empty list.
            ASSERT_EQ(Labels(world, stays), LabelList{"EVENT_PLAYER_LEFT_ALLIANCE"}) << stays;
            EXPECT_NE(world.Events(stays)[0].m_Description.find("Player 2"), std::string::npos);
            EXPECT_NE(world.Events(stays)[0].m_Message.find("Player 2"), std::string::npos);
        }
        EXPECT_EQ(world.Player(0).m_Team.m_AllianceMask, 0x3u);
    }
}

TEST(Alliances, FoundingAndJoiningAreToldToEachMember)
{
    ShipActionWorld world(3, 0);
    Join(world, 2, 0x3);
    // Player 2 joins alliance 2: the old members see it join, it sees a new alliance.
    world.m_Server.UpdateAlliances({Entry(2, 0x7), Entry(2, 0x7), Entry(2, 0x7)}, {}, {});
    EXPECT_EQ(Labels(world, 0), LabelList{"EVENT_PLAYER_JOINS_ALLIANCE"});
    EXPECT_NE(world.Events(0)[0].m_Message.find("Player 2"), std::string::npos);
    EXPECT_EQ(Labels(world, 1), LabelList{"EVENT_PLAYER_JOINS_ALLIANCE"});
    EXPECT_EQ(Labels(world, 2), LabelList{"EVENT_ALLIANCE_CREATED"});
    EXPECT_EQ(world.Events(2)[0].m_Description, Text("EVENTSUM_ALLIANCE_CREATED"));
    EXPECT_NE(world.Events(2)[0].m_Message.find("Player 0 and Player 1"), std::string::npos);
    // Walks the pairs 0-1, 1-2 and 2-0, so the newcomer is checked against both old members.
    // Relation 2 is alliance, 1 is a pact and 0 is neither.
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(world.Player(i).RelationTo(&world.Player((i + 1) % 3)), 2);
}

TEST(Alliances, PactsChangeSilentlyAndBadListsChangeNothing)
{
    ShipActionWorld world(2, 0);
    // A pact is entered on both sides: player 0 holds bit 0x2 for player 1, and player 1 holds bit
    // 0x1 for player 0. The alliance id stays -1.
    world.m_Server.UpdateAlliances({Entry(-1, 0, 0x2), Entry(-1, 0, 0x1)}, {}, {});
    EXPECT_TRUE(Labels(world, 0).empty());
    EXPECT_TRUE(Labels(world, 1).empty());
    EXPECT_EQ(world.Player(0).RelationTo(&world.Player(1)), 1);
    EXPECT_EQ(world.Player(1).m_Team.m_NonAggressionMask, 0x1u);

    // A list one entry short, or a game without alliances, is ignored whole.
    world.m_Server.UpdateAlliances({Entry(3, 0x3)}, {}, {});
    EXPECT_EQ(world.Player(0).m_Team.m_AllianceId, -1);
    world.m_Server.SetAlliancesEnabled(false);
    // This list has the right length, so the switched-off alliances alone must stop it.
    world.m_Server.UpdateAlliances({Entry(3, 0x3), Entry(3, 0x3)}, {}, {});
    EXPECT_EQ(world.Player(0).m_Team.m_AllianceId, -1);
    // The rejected rows carried a pact mask of 0, so a surviving 0x1 shows that the earlier pact
    // was not overwritten either.
    EXPECT_EQ(world.Player(1).m_Team.m_NonAggressionMask, 0x1u);
    EXPECT_TRUE(Labels(world, 0).empty());
}

TEST(Alliances, TheNewRelationsAndBrokenPactsGoIntoTheDiplomaticRecords)
{
    ShipActionWorld world(2, 0);
    // The turn is set before the update because the diplomatic record keeps the turn number of the
    // pact, read back below as 5.
    world.m_Server.SetCurrentTurn(5);
    world.m_Server.UpdateAlliances({Entry(-1, 0, 0x2), Entry(-1, 0, 0x1)}, {}, {});
    DiplomacyStats stats;
    world.Player(0).GetDipStats(stats, &world.Player(1));
    EXPECT_EQ(stats.m_LastNap, 5);

    // Next turn player 1 breaks the pact.
    world.m_Server.SetCurrentTurn(6);
    // The second list has one mask per player, naming those whose pact that player breaks. Here
    // player 1 breaks with player 0 (0x1), and the breach is counted in player 0's record about
    // player 1.
    world.m_Server.UpdateAlliances({Entry(-1, 0, 0), Entry(-1, 0, 0)}, {0, 0x1}, {0, 0});
    world.Player(0).GetDipStats(stats, &world.Player(1));
    EXPECT_EQ(stats.m_BrokenNap, 1);
    EXPECT_EQ(world.Player(0).RelationTo(&world.Player(1)), 0);
}

TEST(Alliances, TheDumpListsAlliancesThenPactsLineForLine)
{
    ShipActionWorld world(3, 0);
    {
        // The inner scope ends this capture before the second one is made, and the update between
        // them falls outside both.
        modeltest::LogCapture log(2);
        world.m_Server.DumpAlliances("loaded from file");
        EXPECT_EQ(log.Out(), "\nAlliances loaded from file:\n     NONE\n\n"
                             "\nNon Aggression:\n"
                             "     Player 0 is neutral with no one.\n"
                             "     Player 1 is neutral with no one.\n"
                             "     Player 2 is neutral with no one.\n"
                             "\n");
    }
    // Player 1 is allied with player 0 and has a pact with player 2. The pact does not spread to
    // the ally, so player 0 is still listed as neutral with no one.
    world.m_Server.UpdateAlliances({Entry(1, 0x3), Entry(1, 0x3, 0x4), Entry(-1, 0, 0x2)}, {}, {});
    modeltest::LogCapture log(2);
    world.m_Server.DumpAlliances("set for turn processing");
    EXPECT_EQ(log.Out(), "\nAlliances set for turn processing:\n"
                         "Alliance 1:\n"
                         "     Player 0\n"
                         "     Player 1\n"
                         "\n"
                         "\nNon Aggression:\n"
                         "     Player 0 is neutral with no one.\n"
                         "     Player 1 is neutral with:\n"
                         "          Player 2\n"
                         "     Player 2 is neutral with:\n"
                         "          Player 1\n"
                         "\n");
}

TEST(Alliances, TheTurnStatisticsCarryTheTeam)
{
    ShipActionWorld world(3, 0);
    // Id 0 is a real alliance here, since having none is marked by -1.
    Join(world, 0, 0x5);
    world.m_Server.BeginTurn();
    world.m_Server.ProcessTurn(1.0f);
    EXPECT_EQ(world.Player(0).GetTurnStatistics()->m_AllianceMembers, 0x5u);
    // A player without an alliance still counts as its own member: player 1 gives 1 << 1, which is
    // 0x2.
    EXPECT_EQ(world.Player(1).GetTurnStatistics()->m_AllianceMembers, 0x2u);
    EXPECT_EQ(world.Player(2).GetTurnStatistics()->m_AllianceMembers, 0x5u);
}

// ---------------------------------------------------------------- intelligence

class Intelligence : public ::testing::Test {
protected:
    // Gives all four systems to the subject, while the observer learns of an owner when Seen is
    // called. Tests can therefore tell real ownership from known ownership.
    Intelligence() : m_World(2, 4)
    {
        m_Subject.SetSavings(1234);
        m_Subject.m_IdealSuitability = 7.5f;
        m_Subject.m_pHomeSystem = &m_World.System(0);
        for (int32_t s = 0; s < 4; ++s)
            m_World.System(s).SetOwner(&m_Subject);
    }
    // The observer believes the subject owns the system.
    void Seen(int32_t system, float suitability)
    {
        m_World.System(system).m_Suitability = suitability;
        m_World.System(system).RecordVisibleOwner(&m_Observer, m_Subject.GetID());
    }
    // Builds a fresh report from the present state of the world, so tests change the world between
    // calls. Keeping a report is a separate step, done by StoreIntelligence.
    PlayerReport Build() { return m_World.m_Server.BuildIntelligenceRecord(&m_Observer, &m_Subject); }

    // A tech catalogue for the players' trees; it outlives the world.
    std::unique_ptr<MasterTechTree> m_pMaster;
    // Members are destroyed in reverse order, so standing after m_pMaster makes the world, with
    // its tech trees, go first. The references below bind into the world and must stay after it.
    ShipActionWorld m_World;
    StrategyPlayer& m_Observer = m_World.Player(0);
    StrategyPlayer& m_Subject = m_World.Player(1);
};

TEST_F(Intelligence, AnAllyIsKnownExactlyAPactPartnerOnlyByWhatIsSeen)
{
    Seen(1, 9.0f);
    m_Observer.m_Team = AllianceState{1, 0x3, 0};
    const PlayerReport ally = Build();
    EXPECT_EQ(ally.m_ObserverId, static_cast<int32_t>(m_Observer.GetID()));
    EXPECT_EQ(ally.m_PlayerId, static_cast<int32_t>(m_Subject.GetID()));
    // An ally's report sets all ten low bits except the estimate, which is not needed when the
    // exact figure is known.
    EXPECT_EQ(ally.m_KnownMask, 0x3ff & ~PlayerReport::KNOWN_ESTIMATE);
    EXPECT_EQ(ally.m_Savings, 1234);
    EXPECT_EQ(ally.m_ExactFigure, 7.5f);
    EXPECT_EQ(ally.m_HomeSystemId, static_cast<int32_t>(m_World.System(0).GetID()));
    // The subject owns four systems but the count is 1: even for an ally, colonies are counted
    // from what the observer has seen.
    EXPECT_EQ(ally.m_Colonies, 1);
    // Nothing researched: the lowest engine, class and warhead.
    EXPECT_EQ(ally.m_EngineLevel, 0);
    EXPECT_EQ(ally.m_ShipClassLevel, 0);
    EXPECT_EQ(ally.m_MissileLevel, 0);

    // Replaces the alliance with a pact towards player 1. Setting the observer's side is enough,
    // as the subject's own team is left alone.
    m_Observer.m_Team = AllianceState{-1, 0, 0x2};
    const PlayerReport partner = Build();
    EXPECT_EQ(partner.m_KnownMask,
              PlayerReport::KNOWN_COLONIES | PlayerReport::KNOWN_SHIPS | PlayerReport::KNOWN_SATELLITES);
    EXPECT_EQ(partner.m_Colonies, 1);
}

TEST_F(Intelligence, TwoColoniesOfOneClimateRevealTheIdealOneDoesNot)
{
    Seen(1, 9.0f);
    // Suitabilities 9 and 11 do not match, so two known colonies are not yet enough for an
    // estimate.
    Seen(2, 11.0f);
    EXPECT_FALSE(Build().m_KnownMask & PlayerReport::KNOWN_ESTIMATE);
    Seen(3, 9.0f);
    const PlayerReport report = Build();
    EXPECT_TRUE(report.m_KnownMask & PlayerReport::KNOWN_ESTIMATE);
    // The matching pair is systems 1 and 3, both at 9. The estimate is the subject's ideal of 7.5,
    // not the suitability of the colonies seen.
    EXPECT_EQ(report.m_Estimate, 7.5f);
    EXPECT_EQ(report.m_Colonies, 3);
}

TEST_F(Intelligence, ShipsSeenAreCountedAndBattlesAtHomeGiveTheLevels)
{
    StarFleet* fleet = m_World.AddFleet(1, 1);
    ShipDesign* warship = m_World.MakeDesign(0);
    // The platform flag decides the column: such a ship is counted in m_Satellites and not in
    // m_Ships.
    ShipDesign* platform = m_World.MakeDesign(SECTIONFLAG_DEFENCEPLATFORM);
    StarShip* seen = m_World.AddShip(fleet, warship);
    StarShip* hidden = m_World.AddShip(fleet, warship);
    StarShip* satellite = m_World.AddShip(fleet, platform);
    fleet->SetSensorLevelA(0, 2);
    seen->m_SensorLevels = StarMapNode::WriteLevel(0, 0, 2);
    // Level 1 is too low to be counted. Of the fleet's three ships, one warship and one platform
    // at level 2 remain, giving the counts 1 and 1.
    hidden->m_SensorLevels = StarMapNode::WriteLevel(0, 0, 1);
    satellite->m_SensorLevels = StarMapNode::WriteLevel(0, 0, 2);
    PlayerReport report = Build();
    EXPECT_EQ(report.m_Ships, 1);
    EXPECT_EQ(report.m_Satellites, 1);
    EXPECT_FALSE(report.m_KnownMask & PlayerReport::KNOWN_MISSILE);

    // A battle at one of the observer's systems this turn shows the levels.
    m_World.System(2).SetOwner(&m_Observer);
    CombatDescriptor battle;
    // Turn and system tie the battle to the report. System 2 belonged to the subject until the
    // line above handed it to the observer, which makes this a battle at home.
    battle.m_Turn = m_World.m_Server.GetCurrentTurn();
    battle.m_SystemId = static_cast<int32_t>(m_World.System(2).GetID());
    CombatPlayerStatus status;
    status.m_PlayerId = static_cast<int32_t>(m_Subject.GetID());
    // Three different values, so that a level copied into the wrong field would show.
    status.m_MaxEngine = 1;
    status.m_MaxClass = 2;
    status.m_MaxMissile = 3;
    battle.m_Players.push_back(status);
    m_World.m_Server.m_CombatReports.push_back(battle);
    report = Build();
    EXPECT_TRUE(report.m_KnownMask & PlayerReport::KNOWN_ENGINE);
    EXPECT_EQ(report.m_EngineLevel, 1);
    EXPECT_EQ(report.m_ShipClassLevel, 2);
    EXPECT_EQ(report.m_MissileLevel, 3);
}

TEST_F(Intelligence, TreatyPartnersStoreMergedReportsEachTurn)
{
    ShipActionWorld& world = m_World;
    Seen(1, 9.0f);
    m_Observer.m_Team = AllianceState{-1, 0, 0x2};
    // The subject has no treaty with the observer: only one report is made.
    world.m_Server.BeginTurn();
    world.m_Server.ProcessTurn(1.0f);
    // The list is empty because no encounter was fought; the reports are read after this last step
    // of the turn.
    world.m_Server.ApplyEncounterResults({});
    ASSERT_EQ(m_Observer.m_Reports.size(), 1u);
    EXPECT_TRUE(m_Subject.m_Reports.empty());
    const PlayerReport& stored = m_Observer.m_Reports[0];
    EXPECT_EQ(stored.m_PlayerId, static_cast<int32_t>(m_Subject.GetID()));
    EXPECT_TRUE(stored.m_KnownMask & PlayerReport::KNOWN_COLONIES);

    // An older report's levels stay when the new one knows less.
    PlayerReport older = stored;
    // The mask bit is set together with the level, since the bit is what marks the level as known.
    // Without it the merge would have no reason to keep the 2.
    older.m_KnownMask |= PlayerReport::KNOWN_ENGINE;
    older.m_EngineLevel = 2;
    m_Observer.m_Reports[0] = older;
    m_Observer.StoreIntelligence(Build());
    // Still one entry: a second report about the same subject is merged into the first, not
    // appended.
    ASSERT_EQ(m_Observer.m_Reports.size(), 1u);
    EXPECT_EQ(m_Observer.m_Reports[0].m_EngineLevel, 2);
    // A report made by someone else, or about the observer itself, is ignored.
    PlayerReport foreign = Build();
    // First a wrong observer with a valid subject, then the right observer reporting on itself, so
    // each condition is tested alone.
    foreign.m_ObserverId = static_cast<int32_t>(m_Subject.GetID());
    m_Observer.StoreIntelligence(foreign);
    foreign.m_ObserverId = foreign.m_PlayerId = static_cast<int32_t>(m_Observer.GetID());
    m_Observer.StoreIntelligence(foreign);
    EXPECT_EQ(m_Observer.m_Reports.size(), 1u);
}

} // namespace

namespace {

// A small catalogue with three groups: DRV techs feed the engine level, IND techs the ship class
// level and WEP techs the missile level. Each root allows the other techs of its group.
constexpr const char* kLevelTechText = R"(
tech { name DRV_Root
       allows "DRV_Fissn RP:1000"
       allows "DRV_Fusn RP:1000"
       allows "DRV_AntiMat RP:1000" }
tech { name DRV_Fissn }
tech { name DRV_Fusn }
tech { name DRV_AntiMat }
tech { name IND_Root
       allows "IND_CruisCon RP:1000"
       allows "IND_DreadCon RP:1000" }
tech { name IND_CruisCon }
tech { name IND_DreadCon }
tech { name WEP_Root
       allows "WEP_Nukes RP:1000"
       allows "WEP_NukeWhd RP:1000"
       allows "WEP_GmaWhd RP:1000"
       allows "WEP_FusWhd RP:1000"
       allows "WEP_AmWhd RP:1000" }
tech { name WEP_Nukes }
tech { name WEP_NukeWhd }
tech { name WEP_GmaWhd }
tech { name WEP_FusWhd }
tech { name WEP_AmWhd }
)";

TEST_F(Intelligence, AnAllysLevelsComeFromItsResearch)
{
    ShipClassEdict::Init();
    techtest::LoadWarnings(kLevelTechText, &m_pMaster);
    ASSERT_NE(m_pMaster, nullptr);
    // The tree is given a plain pointer to the catalogue, which the fixture keeps owning.
    m_Subject.SetTechTree(std::make_unique<TechTree>(&m_Subject, m_pMaster.get()));
    m_Subject.GetTechTree()->Init(0, m_World.m_Server.GetRandom(), TechTree::BUILD_EVERYTHING);
    for (const char* tech : {"DRV_Fusn", "IND_CruisCon", "WEP_Nukes", "WEP_GmaWhd"})
        ASSERT_TRUE(m_Subject.GetTechTree()->AcquireByName(tech, true, true)) << tech;
    m_Observer.m_Team = AllianceState{1, 0x3, 0};
    const PlayerReport report = Build();
    EXPECT_EQ(report.m_EngineLevel, 1);
    EXPECT_EQ(report.m_ShipClassLevel, 1);
    // The level follows the best warhead owned, not the number of them: WEP_GmaWhd gives 2
    // although WEP_NukeWhd is not among the techs acquired above. No battle is needed, because the
    // alliance opens the subject's research to the observer.
    EXPECT_EQ(report.m_MissileLevel, 2);
}

} // namespace
