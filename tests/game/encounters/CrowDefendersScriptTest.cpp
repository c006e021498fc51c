// The "crowdefs" script on a running server: where the crows' home goes and
// what it defends, how many defenders meet an intruder, which intruders are
// let be, what is left after the battles, and its saved state.
#include "TestSupport.h"
#include "game/encounters/scenarios/ScenarioGameRig.h"

#include "engine/net/BitStream.h"
#include "game/encounters/strategy/CrowDefendersScript.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

// The rig launches a game without encounters, then a script owned by the fixture is attached to
// its server and told to place the nest. Tests move a player fleet into the home system and drive
// the script through events or direct calls. The tuning values are globals shared with other
// tests, so they are saved first and restored at the end.
class CrowDefendersScriptTest : public scenariotest::ScenarioGameRig {
protected:
    void SetUp() override
    {
        ScenarioGameRig::SetUp();
        // TearDown restores these by position, so the order here and there must stay the same. The
        // radius is a float and is kept apart from this integer list.
        m_Saved = {g_CrowDefendersMinSystems, g_CrowDefendersMinDefenders, g_CrowDefendersMaxDefenders,
                   g_CrowDefendersMaxInterceptSize};
        m_SavedRadius = g_CrowDefendersDefenseRadius;
        g_CrowDefendersMinSystems = 2;
        g_CrowDefendersMinDefenders = 2;
        g_CrowDefendersMaxDefenders = 6;
        g_CrowDefendersMaxInterceptSize = 4;
        g_CrowDefendersDefenseRadius = 1.0f;
        ASSERT_TRUE(Launch(NewGame("", {0, 1})));
        m_pOwnScript = std::make_unique<CrowDefendersScript>(m_pServer.get());
        m_pScript = m_pOwnScript.get();
        // The rig's games have no encounters: the nest is placed as a game
        // with them would.
        ASSERT_EQ(m_pScript->GetHome(), nullptr) << "none at the rate 0";
        // PlaceNest places nothing while the odds are 0, so they must be raised before the call.
        m_pServer->m_RandomEncOdds = 1.0f;
        m_pScript->PlaceNest();
    }
    void TearDown() override
    {
        g_CrowDefendersMinSystems = m_Saved[0];
        g_CrowDefendersMinDefenders = m_Saved[1];
        g_CrowDefendersMaxDefenders = m_Saved[2];
        g_CrowDefendersMaxInterceptSize = m_Saved[3];
        g_CrowDefendersDefenseRadius = m_SavedRadius;
        ScenarioGameRig::TearDown();
    }

    // A player's fleet with its first ship, moved into the system.
    StarFleet* Intruder(StarSystem* system)
    {
        // The first fleet that belongs to a real player and has ships is taken; if there is none
        // the result is null, which callers must check.
        for (int32_t i = 0; i < m_pServer->GetFleetCount(); ++i) {
            StarFleet* fleet = m_pServer->GetStarFleet(i);
            if (fleet && fleet->m_pOwner && !fleet->m_pOwner->IsNPC() && fleet->GetShipCount() > 0) {
                // The fleet and the system each record where the fleet is, so it leaves the old
                // system's list, gets its new location and joins the new list.
                if (auto* from = dynamic_cast<StarSystem*>(fleet->GetLocationSystem()))
                    from->RemoveFleet(fleet);
                fleet->SetLocation(system);
                system->AddFleet(fleet);
                // A single flagged ship is enough for the script to let the fleet be, so the flag
                // is cleared on each one.
                for (int32_t s = 0; s < fleet->GetShipCount(); ++s)
                    fleet->GetShip(s)->m_Flags &= ~CrowDefendersScript::kUninterceptedShipFlag;
                return fleet;
            }
        }
        return nullptr;
    }
    // This measures a fleet on the scale of the script's intercept limit, so that tests can set
    // the limit exactly at or just below it.
    int32_t IntruderSize(const StarFleet& fleet) const
    {
        int32_t size = 0;
        for (int32_t i = 0; i < fleet.GetShipCount(); ++i) {
            const ShipDesign* design = fleet.GetShip(i)->m_pDesign;
            const int32_t cls = design ? design->GetShipClass() : 0;
            // Class 1 counts 3, class 2 counts 9 and anything else 1, including a ship without a
            // design. One ship each of classes 0, 1 and 2 gives 1 + 3 + 9 = 13.
            size += cls == 1 ? 3 : cls == 2 ? 9 : 1;
        }
        return size;
    }

    std::unique_ptr<CrowDefendersScript> m_pOwnScript;
    CrowDefendersScript* m_pScript = nullptr;
    std::vector<int32_t> m_Saved;
    float m_SavedRadius = 0.0f;
};

TEST_F(CrowDefendersScriptTest, TheHomeIsTheWildSystemFarthestFromEveryColonyAndNoneInSmallOrQuietGames)
{
    StarSystem* home = m_pScript->GetHome();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->GetOwner(), nullptr);
    EXPECT_EQ(home->m_EasterEggID, -1);
    EXPECT_FLOAT_EQ(home->GetInfrastructure(), 0.8f) << "an unexplored home";
    EXPECT_TRUE(m_pScript->IsDefended(home)) << "the home is in its own region";
    ASSERT_EQ(m_pScript->GetDesigns().size(), 1u);
    const ShipDesign* design = m_pScript->GetDesigns()[0];
    bool any = false, all = false;
    design->HasOptionInAllSections("SLD_ImpClk", &any, &all);
    EXPECT_TRUE(any) << "the defenders are cloaked";

    CrowDefendersScript small(m_pServer.get());
    // The game is now exactly one system short of the minimum, while the odds are still 1, so size
    // alone prevents the nest.
    g_CrowDefendersMinSystems = m_pServer->GetSystemCount() + 1;
    small.PlaceNest();
    EXPECT_EQ(small.GetHome(), nullptr);
    CrowDefendersScript quiet(m_pServer.get());
    // The minimum goes back to 2, leaving the zero odds as the sole reason for having no home.
    g_CrowDefendersMinSystems = 2;
    m_pServer->m_RandomEncOdds = 0.0f;
    quiet.PlaceNest();
    EXPECT_EQ(quiet.GetHome(), nullptr);
}

TEST_F(CrowDefendersScriptTest, DefenderCountsStayWithinTheBoundsEvenWhenTheDataSwapsThem)
{
    std::set<int32_t> seen;
    // The number is drawn at random, so many draws are needed to see both ends. If the five values
    // 2 to 6 are equally likely, missing one given end 200 times has a chance of 0.8 to the power
    // 200, which is practically nil.
    for (int32_t i = 0; i < 200; ++i)
        seen.insert(m_pScript->DefenderCount(1));
    EXPECT_EQ(*seen.begin(), 2);
    EXPECT_EQ(*seen.rbegin(), 6);
    // Size 9 exceeds the maximum of 6 and gives exactly 6, without a spread.
    EXPECT_EQ(m_pScript->DefenderCount(9), 6) << "a size above the bounds is held to MAX";

    g_CrowDefendersMinDefenders = 6;
    g_CrowDefendersMaxDefenders = 2;
    std::string text;
    int32_t n = 0;
    {
        // The capture lasts only for this block, so its text is copied out before the block ends.
        qvtest::LogCapture log(2);
        n = m_pScript->DefenderCount(1);
        text = log.Text();
    }
    // With the bounds swapped, a span taken as max - min + 1 would be 2 - 6 + 1 = -3, a huge
    // number if treated as unsigned. The result must still lie between 2 and 6.
    EXPECT_GE(n, 2);
    EXPECT_LE(n, 6) << "swapped bounds, not a wrapped draw";
    EXPECT_NE(text.find("CrowDefendersScript"), std::string::npos) << text;
}

TEST_F(CrowDefendersScriptTest, ASmallIntruderIsMetByDefendersWhoVanishAfterTheBattles)
{
    StarSystem* home = m_pScript->GetHome();
    ASSERT_NE(home, nullptr);
    StarFleet* intruder = Intruder(home);
    ASSERT_NE(intruder, nullptr);
    // The limit equals the fleet's size, so this also shows that the limit is inclusive.
    g_CrowDefendersMaxInterceptSize = IntruderSize(*intruder);

    ScriptEventArgs args;
    // The turn event makes the script look for intruders and create the defenders; the later event
    // clears them away.
    m_pScript->Dispatch(ScriptObject::CODE_TURN_PROCESSED, args);
    ASSERT_EQ(m_pScript->GetInterceptions().size(), 1u);
    // This refers to an element of the script's own list and must not be used after the results
    // event empties that list.
    const CrowInterception& interception = m_pScript->GetInterceptions()[0];
    EXPECT_EQ(interception.m_pSystem, home);
    EXPECT_EQ(interception.m_Intruders.size(), static_cast<size_t>(intruder->GetShipCount()));
    // At least one defender must exist before the first is read below, so this check stops the
    // test on failure.
    ASSERT_GE(interception.m_Defenders.size(), 2u);
    EXPECT_LE(interception.m_Defenders.size(), 6u);
    StarFleet* defenders = dynamic_cast<StarFleet*>(interception.m_Defenders[0]->m_pFleet);
    ASSERT_NE(defenders, nullptr);
    EXPECT_EQ(defenders->m_pOwner, m_pServer->GetNPCPlayer());
    EXPECT_EQ(defenders->GetEncounterId(), ENCOUNTER_CROWDEFENDERS);
    EXPECT_TRUE(defenders->m_Flags & CrowDefendersScript::kDefenderFleetFlag);
    for (StarShip* ship : interception.m_Defenders)
        EXPECT_EQ(ship->m_EncounterId, ENCOUNTER_CROWDEFENDERS);
    // The id is copied now because the fleet is removed by the next event, after which the pointer
    // must not be followed.
    const uint32_t fleetId = defenders->GetID();

    m_pScript->Dispatch(ScriptObject::CODE_ENCOUNTER_RESULTS_DONE, args);
    EXPECT_TRUE(m_pScript->GetInterceptions().empty());
    EXPECT_FALSE(m_pScript->IsDefended(home)) << "an intruded system is defended no more";
    for (int32_t i = 0; i < m_pServer->GetFleetCount(); ++i)
        EXPECT_NE(m_pServer->GetStarFleet(i)->GetID(), fleetId) << "the emptied fleet is gone";
}

TEST_F(CrowDefendersScriptTest, LargeIntrudersAndShipsWithFlag32AreLetBe)
{
    StarSystem* home = m_pScript->GetHome();
    ASSERT_NE(home, nullptr);
    StarFleet* intruder = Intruder(home);
    ASSERT_NE(intruder, nullptr);
    // One below the fleet's size is the smallest step that makes it too large.
    g_CrowDefendersMaxInterceptSize = IntruderSize(*intruder) - 1;
    m_pScript->Intercept();
    EXPECT_TRUE(m_pScript->GetInterceptions().empty()) << "too large";

    // The limit is raised to fit the fleet again, so that the flag is the only thing that can keep
    // it from being met.
    g_CrowDefendersMaxInterceptSize = IntruderSize(*intruder);
    // Flagging the first ship is enough to spare the whole fleet.
    intruder->GetShip(0)->m_Flags |= CrowDefendersScript::kUninterceptedShipFlag;
    m_pScript->Intercept();
    EXPECT_TRUE(m_pScript->GetInterceptions().empty()) << "a ship with flag 32";
}

TEST_F(CrowDefendersScriptTest, TheStateTravelsWholeAndAShortSaveLeavesItAlone)
{
    BitStream out;
    m_pScript->Save(out);
    BitStream in(static_cast<const void*>(out.GetData()), static_cast<int32_t>(out.GetSize()));
    // The new script uses the same server, so the systems and designs it finds can be compared
    // with the originals by pointer.
    CrowDefendersScript loaded(m_pServer.get());
    loaded.Load(in);
    EXPECT_EQ(loaded.GetHome(), m_pScript->GetHome());
    EXPECT_EQ(loaded.GetDefended(), m_pScript->GetDefended());
    EXPECT_EQ(loaded.GetDesigns(), m_pScript->GetDesigns());

    // Two bytes are missing from the end, so the load runs out of data before it is complete.
    BitStream shortened(static_cast<const void*>(out.GetData()), static_cast<int32_t>(out.GetSize()) - 2);
    CrowDefendersScript kept(m_pServer.get());
    qvtest::LogCapture quiet(0);
    kept.Load(shortened);
    // The script stays as constructed, with no home and no defended systems, so nothing from the
    // incomplete data was applied to either.
    EXPECT_EQ(kept.GetHome(), nullptr);
    EXPECT_TRUE(kept.GetDefended().empty());
}

} // namespace
