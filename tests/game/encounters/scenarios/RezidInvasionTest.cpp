// The Rezid invasion scenario: its tables read as untrusted files, the ring
// of defenders, the invasion fleets built from the tables and sent from
// beyond the galactic plane, and how the game ends for either side.
#include "ScenarioGameRig.h"

#include "game/encounters/scenarios/RezidInvasionTables.h"
#include "game/encounters/scenarios/SVSORezidInvasion.h"
#include "game/strategy/galaxy/MapGenParams.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <set>

namespace {

using scenariotest::Objective;
using scenariotest::ScenarioGameRig;

// Feeds rows from memory under a made-up file name, so a test needs no file on disk. A row holds
// the template name, the command, mission and engine sections, and the ship count.
void ReadTemplates(RezidInvasionTables& tables, const std::string& text)
{
    tables.ReadTemplates("templates.csv", text.data(), text.size());
}

// The same for the fleet table, whose rows hold a template name and the name of the fleet to build
// from it.
void ReadFleets(RezidInvasionTables& tables, const std::string& text)
{
    tables.ReadFleets("fleets.csv", text.data(), text.size());
}

TEST(RezidInvasionTablesTest, UntrustedRowsAreHeldWithinTheirLimitsWithLogLines)
{
    modeltest::LogCapture log(2);
    RezidInvasionTables tables;
    const std::string longName(300, 'x');
    // One row for each case of the count: below the range, above it, not a number, and within it.
    // The fifth row has a good count but a name of 300 bytes. All five rows are kept, with the
    // offending value replaced.
    ReadTemplates(tables, "b,C,M,E,-4\n"
                          "b,C,M,E,250\n"
                          "b,C,M,E,seven\n"
                          "b,C,M,E,12\n" +
                              longName + ",C,M,E,1\n");
    ASSERT_EQ(tables.m_Templates.size(), 5u);
    // The count is held between 0 and 100: -4 gives 0, 250 gives 100, 12 stays. Text that is no
    // number reads as 0.
    const int32_t ships[] = {0, 100, 0, 12, 1};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(tables.m_Templates[i].m_Ships, ships[i]) << i;
    EXPECT_EQ(tables.m_Templates[4].m_Template, std::string(127, 'x'));
    EXPECT_NE(log.Err().find("ship count -4 read as 0"), std::string::npos) << log.Err();
    EXPECT_NE(log.Err().find("ship count 250 read as 100"), std::string::npos) << log.Err();
    EXPECT_NE(log.Err().find("a name of 300 bytes is cut to 127"), std::string::npos) << log.Err();

    std::string many;
    // Five rows more than the limit of 10000; the surplus is dropped with a log line and the first
    // 10000 stay usable.
    for (int i = 0; i < 10005; ++i)
        many += "t,f" + std::to_string(i) + "\n";
    ReadFleets(tables, many);
    EXPECT_EQ(tables.m_Fleets.size(), RezidInvasionTables::kMaxRows);
    EXPECT_NE(log.Err().find("more than 10000 rows"), std::string::npos);

    // Names in byte order: capitals before small letters.
    ReadTemplates(tables, "beta,C,M,E,1\nZed,C,M,E,1\nalpha,C,M,E,1\nbeta,C,M,E,2\n");
    EXPECT_EQ(tables.TemplateNames(), (std::vector<std::string>{"Zed", "alpha", "beta"}));
    EXPECT_EQ(tables.RowsOf("beta").size(), 2u);
    // Template names are matched with their case, so "Beta" finds nothing.
    EXPECT_EQ(tables.RowsOf("Beta").size(), 0u);
}

TEST(RezidInvasionRing, FourRingPlayersLieAtRightAnglesTheSecondAtMinusHalfR)
{
    const float r = 80.0f;
    // The radius of the ring is half of r, here 40. Player k of 4 stands at an angle of minus k
    // quarter turns: k = 0 at (40, 0), k = 1 at (0, -40), k = 2 at (-40, 0).
    const Vec3 expected[] = {
        {40.0f, 0.0f, 0.0f}, {0.0f, -40.0f, 0.0f}, {-40.0f, 0.0f, 0.0f}, {0.0f, 40.0f, 0.0f}};
    for (int32_t k = 0; k < 4; ++k) {
        const Vec3 at = SVSORezidInvasion::RingTarget(k, 4, r);
        // Sine and cosine in floats miss zero by a little at the quarter turns, hence the
        // tolerance for x and y; z must be exactly 0.
        EXPECT_NEAR(at.x, expected[k].x, 1e-4f) << k;
        EXPECT_NEAR(at.y, expected[k].y, 1e-4f) << k;
        EXPECT_EQ(at.z, 0.0f);
    }
}

// The four defenders are players 0 to 3 and the Rezid come last, at index 4. Launching the game
// already builds the armada from the shipped tables, so a test starts with the invasion fleets on
// the map.
class RezidInvasion : public ScenarioGameRig {
protected:
    void SetUp() override
    {
        ScenarioGameRig::SetUp();
        ASSERT_TRUE(Launch(NewGame(
            "RezidInvasion", {SPECIES_HUMAN, SPECIES_REDEDO, SPECIES_RORU, SPECIES_VARU, SPECIES_REZID})));
        m_pScenario = dynamic_cast<SVSORezidInvasion*>(ScenarioObject());
        ASSERT_NE(m_pScenario, nullptr);
        m_pRezid = m_pServer->GetPlayerAt(4);
        ASSERT_EQ(SVSORezidInvasion::FindRezid(*m_pServer), m_pRezid);
    }

    // Walks the server's whole fleet list and passes over empty entries. Fleets are matched by
    // owner, so those of another player of the same species are left out.
    std::vector<StarFleet*> FleetsOf(const StrategyPlayer* player) const
    {
        std::vector<StarFleet*> fleets;
        for (int32_t f = 0; f < m_pServer->GetFleetCount(); ++f)
            if (StarFleet* fleet = m_pServer->GetStarFleet(f); fleet && fleet->m_pOwner == player)
                fleets.push_back(fleet);
        return fleets;
    }
    // Only the scenario object hears this event; eliminations and alliances set by the test are
    // judged without a real turn being played.
    void EndTurn()
    {
        ScriptEventArgs args;
        m_pScenario->Dispatch(ScriptObject::CODE_TURN_ENDS, args);
    }
    // Writes the bit into both players' masks, so the alliance is mutual. This goes past the
    // exclusion that the scenario places on alliances between the Rezid and the defenders.
    void AllyWithRezid(StrategyPlayer* player)
    {
        player->m_Team.m_AllianceMask |= m_pRezid->GetPlayerBit();
        m_pRezid->m_Team.m_AllianceMask |= player->GetPlayerBit();
    }

    SVSORezidInvasion* m_pScenario = nullptr;
    StrategyPlayer* m_pRezid = nullptr;
};

TEST_F(RezidInvasion, TheRingHoldsFiveSystemsEachAndTheArmadaComesFromBeyondThePlane)
{
    StrategyServer& server = *m_pServer;
    EXPECT_EQ(server.GetSystemCount(), 70);
    // Finds the extent of the galaxy along z, from which the arrival plane is measured below. The
    // starting values lie far outside it, so the first system replaces both.
    float lowest = 1e30f, highest = -1e30f;
    for (int32_t i = 0; i < server.GetSystemCount(); ++i) {
        lowest = std::min(lowest, server.GetStarSystem(i)->m_Position.z);
        highest = std::max(highest, server.GetStarSystem(i)->m_Position.z);
    }
    for (int32_t p = 0; p < 4; ++p) {
        StrategyPlayer* player = server.GetPlayerAt(p);
        int32_t owned = 0;
        for (int32_t i = 0; i < server.GetSystemCount(); ++i)
            owned += server.GetStarSystem(i)->GetOwner() == player ? 1 : 0;
        EXPECT_EQ(owned, SVSORezidInvasion::kDefenderSystems) << p;
        EXPECT_EQ(player->GetSavings(), SVSORezidInvasion::kDefenderSavings) << p;
        // The scenario bars the Rezid from both kinds of treaty with the four defenders.
        EXPECT_TRUE(server.HasExclusion(m_pRezid->GetID(), player->GetID(), StrategySim::EXCLUSION_ALLIANCE));
        EXPECT_TRUE(
            server.HasExclusion(m_pRezid->GetID(), player->GetID(), StrategySim::EXCLUSION_NONAGGRESSION));
    }
    EXPECT_EQ(m_pRezid->GetSavings(), SVSORezidInvasion::kRezidSavings);
    EXPECT_TRUE(m_pRezid->HasResearched("DRV_PlsmFoc"));

    // Five fleets of the shipped tables: 7, 7, 4, 5 and 5 ships, all above or
    // all below the galaxy, within one unit of the arrival plane.
    const std::vector<StarFleet*> fleets = FleetsOf(m_pRezid);
    // ASSERT, because fleets.front() is read below and would be undefined on an empty list.
    ASSERT_EQ(fleets.size(), 5u);
    // The rebel Rezid the server adds brings no second armada.
    int32_t rezidFleets = 0;
    // Counts by species instead of by owner, so that fleets of a second Rezid player would show up
    // here as more than five.
    for (int32_t f = 0; f < server.GetFleetCount(); ++f)
        rezidFleets += server.GetStarFleet(f)->m_pOwner->m_Species == SPECIES_REZID ? 1 : 0;
    EXPECT_EQ(rezidFleets, 5);
    std::multiset<int32_t> sizes;
    std::set<const StarMapNode*> targets;
    // The first fleet decides which side is expected, and the rest must agree with it. If the
    // highest system lies at z = 12, the plane is at 22 and a fleet may stand between 21 and 23.
    // The extra 0.0001 allows for float rounding.
    const bool above = fleets.front()->m_Position.z > highest;
    const float plane = above ? highest + 10.0f : lowest - 10.0f;
    for (const StarFleet* fleet : fleets) {
        sizes.insert(fleet->GetShipCount());
        EXPECT_NEAR(fleet->m_Position.z, plane, 1.0001f) << fleet->m_Name;
        // A fleet may be without a target. The set drops repeated targets, so it ends up smaller
        // than the number of ordered fleets if two of them share one.
        if (const StarMapNode* target = fleet->GetFirstDestination())
            targets.insert(target);
    }
    EXPECT_EQ(sizes, (std::multiset<int32_t>{4, 5, 5, 7, 7}));
    EXPECT_FALSE(targets.empty());
    // Every fleet that was given a target has one of its own.
    int32_t ordered = 0;
    for (const StarFleet* fleet : fleets)
        ordered += fleet->GetFirstDestination() ? 1 : 0;
    EXPECT_EQ(targets.size(), static_cast<size_t>(ordered));

    // Both Lance fleets fly the same two designs, built once; the invaders'
    // design list keeps none of them.
    const StarFleet* first = nullptr;
    const StarFleet* second = nullptr;
    for (const StarFleet* fleet : fleets) {
        if (fleet->m_Name == "First Lance of the Brood")
            first = fleet;
        if (fleet->m_Name == "Second Lance of the Brood")
            second = fleet;
    }
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Collects design pointers, not names. Ships of both fleets have to point at the same two
    // objects; designs built anew for the second fleet would make four.
    std::set<const ShipDesign*> designs;
    for (const StarFleet* fleet : {first, second})
        for (int32_t s = 0; s < fleet->GetShipCount(); ++s)
            designs.insert(fleet->GetShip(s)->m_pDesign);
    EXPECT_EQ(designs.size(), 2u);
    for (const ShipDesign* design : designs) {
        ASSERT_NE(design, nullptr);
        // The designs fly with the ships but must not appear among those the Rezid player can
        // choose from.
        EXPECT_EQ(std::find(m_pRezid->m_Designs.begin(), m_pRezid->m_Designs.end(), design),
                  m_pRezid->m_Designs.end());
    }
}

TEST_F(RezidInvasion, ACountOfZeroAddsNoShipAndNoTwoFleetsShareATarget)
{
    RezidInvasionTables tables;
    // Pair has a row with count 0 and one with count 2, so its fleets have two ships. Roam gives
    // one ship. Unused is named by no fleet row and must add nothing.
    ReadTemplates(tables, "Pair,CRCommand,CRArmor,CRFusion,0\nPair,DECommand,DEArmor,DEFusion,2\n"
                          "Roam,CRCommand,CRTorpedo,CRRamscoop,1\nUnused,DECommand,DEArmor,DEFusion,1\n");
    std::string fleets;
    // Even numbers give Pair fleets P0, P2, P4 and P6, odd ones Roam fleets R1, R3, R5 and R7. The
    // first letter of the name tells the kinds apart later.
    for (int i = 0; i < 8; ++i)
        fleets += (i % 2 ? "Roam,R" : "Pair,P") + std::to_string(i) + "\n";
    // No template is called Nobody, so this ninth row makes no fleet and eight are expected.
    fleets += "Nobody,N\n";
    ReadFleets(tables, fleets);
    // This invasion comes on top of the one launched with the game; only the fleets returned here
    // are compared with one another.
    const std::vector<SVSORezidInvasion::InvasionFleet> made =
        m_pScenario->LaunchInvasion(*m_pServer, m_pRezid, tables);
    ASSERT_EQ(made.size(), 8u);
    std::set<const StarMapNode*> targets;
    int32_t roaming = 0;
    for (const SVSORezidInvasion::InvasionFleet& fleet : made) {
        const bool pair = fleet.m_pFleet->m_Name[0] == 'P';
        EXPECT_EQ(fleet.m_pFleet->GetShipCount(), pair ? 2 : 1) << fleet.m_pFleet->m_Name;
        EXPECT_EQ(fleet.m_bRoaming, !pair) << fleet.m_pFleet->m_Name;
        roaming += fleet.m_bRoaming ? 1 : 0;
        if (const StarMapNode* target = fleet.m_pFleet->GetFirstDestination())
            EXPECT_TRUE(targets.insert(target).second) << fleet.m_pFleet->m_Name;
    }
    EXPECT_EQ(roaming, 4);
}

TEST_F(RezidInvasion, TheRezidWinOnceEveryRemainingEmpireIsTheirAlly)
{
    ASSERT_NE(Objective(m_pRezid, 1), nullptr);
    // A turn end with the defenders alive and unallied must not end the game; this shows that the
    // later win comes from the changes in the loop.
    EndTurn();
    EXPECT_FALSE(m_pServer->IsGameOver());
    // Runs over the server's whole player count, so empires it added beyond the five set up are
    // allied as well. The NPC player is passed over and must not hold up the win.
    for (int32_t p = 0; p < m_pServer->GetPlayerCount(); ++p) {
        StrategyPlayer* player = m_pServer->GetPlayerAt(p);
        if (player == m_pRezid || player == m_pServer->GetNPCPlayer())
            continue;
        // One empire is eliminated instead of allied, so the win has to ignore the dead and ask
        // only the remaining ones.
        if (p == 1)
            player->m_bEliminated = true;
        else
            AllyWithRezid(player);
    }
    EndTurn();
    EXPECT_TRUE(m_pServer->IsGameOver());
    // The allies are not listed as winners; the Rezid win alone.
    EXPECT_EQ(m_pServer->m_Winners, (std::vector<int32_t>{static_cast<int32_t>(m_pRezid->GetID())}));
    EXPECT_TRUE(Objective(m_pRezid, 1)->m_bCompleted);
}

TEST_F(RezidInvasion, TheDefeatedRezidLeaveEveryoneElseTheWinners)
{
    ASSERT_NE(Objective(m_pServer->GetPlayerAt(0), 0), nullptr);
    EXPECT_FALSE(Objective(m_pServer->GetPlayerAt(0), 0)->m_bCompleted);
    m_pRezid->m_bEliminated = true;
    EndTurn();
    EXPECT_TRUE(Objective(m_pServer->GetPlayerAt(0), 0)->m_bCompleted);
    EXPECT_TRUE(m_pServer->IsGameOver());
    std::vector<int32_t> expected;
    // The expected list is built from the players present, since the server may add some. Vectors
    // are compared in order, so the winners must also come in player order.
    for (int32_t p = 0; p < m_pServer->GetPlayerCount(); ++p) {
        const StrategyPlayer* player = m_pServer->GetPlayerAt(p);
        if (player != m_pRezid && player != m_pServer->GetNPCPlayer())
            expected.push_back(static_cast<int32_t>(player->GetID()));
    }
    EXPECT_EQ(m_pServer->m_Winners, expected);
}

TEST_F(ScenarioGameRig, RezidInvasionWithoutRezidHasNoInvasionAndNoScenarioEnd)
{
    ASSERT_TRUE(
        Launch(NewGame("RezidInvasion", {SPECIES_HUMAN, SPECIES_REDEDO, SPECIES_RORU, SPECIES_VARU})));
    auto* scenario = dynamic_cast<SVSORezidInvasion*>(ScenarioObject());
    ASSERT_NE(scenario, nullptr);
    for (int32_t f = 0; f < m_pServer->GetFleetCount(); ++f)
        EXPECT_NE(m_pServer->GetStarFleet(f)->m_pOwner->m_Species, SPECIES_REZID);
    // With no Rezid in the game, neither their absence nor the loss of another empire may count as
    // their defeat. The defenders' objective is still there but stays open.
    m_pServer->GetPlayerAt(1)->m_bEliminated = true;
    ScriptEventArgs args;
    scenario->Dispatch(ScriptObject::CODE_TURN_ENDS, args);
    EXPECT_FALSE(m_pServer->IsGameOver());
    ASSERT_NE(Objective(m_pServer->GetPlayerAt(0), 0), nullptr);
    EXPECT_FALSE(Objective(m_pServer->GetPlayerAt(0), 0)->m_bCompleted);
}

// The shipped tables name sections of the Rezid and technologies that exist.
TEST_F(ScenarioGameRig, TheShippedInvasionTablesNameRealSectionsAndTechs)
{
    RezidInvasionTables tables;
    tables.Read();
    // The three checks for content keep the loops below from passing over an empty table without
    // testing anything.
    ASSERT_FALSE(tables.m_Templates.empty());
    ASSERT_FALSE(tables.m_Fleets.empty());
    ASSERT_FALSE(tables.m_Techs.empty());
    // Each of the three section names in a row must match a file in the Rezid's section folder.
    for (const auto& row : tables.m_Templates)
        for (const std::string* section : {&row.m_Command, &row.m_Mission, &row.m_Engine})
            EXPECT_TRUE(std::filesystem::exists(qvtest::DataDir() / "Species/Rezid/sections" /
                                                (*section + ".shipsection")))
                << *section;
    // The Rezid are player 1 here. Launching the scenario has to grant them the listed
    // technologies; a name the tech tree did not know would show as not researched.
    ASSERT_TRUE(Launch(NewGame("RezidInvasion", {SPECIES_HUMAN, SPECIES_REZID})));
    for (const std::string& tech : tables.m_Techs)
        EXPECT_TRUE(m_pServer->GetPlayerAt(1)->HasResearched(tech.c_str())) << tech;
}

} // namespace
