// The Jewels of the Crown scenario in games launched from its shipped key
// file: the split galaxy with the Rezid block, the Jewels found, carried,
// passed on, dropped and delivered, the Jewels project, the objectives by
// species, each way to win and the saved state.
#include "ScenarioGameRig.h"

#include "engine/core/RefCounted.h"
#include "engine/core/TextFileStream.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/StrategyAIRunner.h"
#include "game/encounters/scenarios/SVSOJewelsOfTheCrown.h"
#include "game/script/ScriptApi.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/MapGenParams.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/SaveGame.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/SpecialProjects.h"
#include "game/strategy/model/StarShip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using scenariotest::EventsNamed;
using scenariotest::Objective;
using scenariotest::ScenarioGameRig;

// Ends with a line break so that a test can append its own numplayers line.
constexpr const char* kKeyFileHead =
    "script_object SCENARIO_JEWELSOFTHECROWN\nnumsystems 60\nmapshape Sphere\n";

TEST(JewelsArc, OnePlayerTakesThirtyDegreesAndThreeSpreadToOneHundredFifty)
{
    // The angle is measured from the y axis, so the sine gives x and the cosine gives y: 5 + 20 *
    // 0.5 = 15 and 20 * 0.866 = 17.32.
    const Vec3 one = SVSOJewelsOfTheCrown::ArcTarget(0, 1, 2.0f, 5.0f);
    EXPECT_NEAR(one.x, 5.0f + 10.0f, 1e-4f); // sin 30 = 0.5 of 20
    EXPECT_NEAR(one.y, 20.0f * std::sqrt(3.0f) / 2.0f, 1e-4f);
    // The index starts at 0, so this is the second of three players, at 30 + 60 = 90 degrees: x =
    // 5 + 20 * 1 = 25 and y = 20 * 0 = 0.
    const Vec3 middle = SVSOJewelsOfTheCrown::ArcTarget(1, 3, 2.0f, 5.0f);
    EXPECT_NEAR(middle.x, 25.0f, 1e-4f);
    EXPECT_NEAR(middle.y, 0.0f, 1e-4f);
    // At 150 degrees the cosine is that of 30 degrees with the sign turned, so y is about -17.32,
    // the mirror image of the single player's.
    const Vec3 last = SVSOJewelsOfTheCrown::ArcTarget(2, 3, 2.0f, 5.0f);
    EXPECT_NEAR(last.y, -one.y, 1e-4f);
}

// Uses the rig for its key file only. No game is launched, and the scenario builds its map without
// a server.
class JewelsMap : public ScenarioGameRig {};

// Player 3 takes the fifteen systems nearest the far left only when there
// are four players or more; the others (and everybody with fewer players)
// get one home each.
TEST_F(JewelsMap, TheRezidBlockNeedsFourPlayers)
{
    // Each row lists the expected number of start systems by player index. The fifth player gets a
    // single home again, so the block belongs to index 3 and not to whoever comes last.
    const struct {
        int32_t m_Players;
        std::vector<int32_t> m_Rows;
    } cases[] = {{1, {1}}, {3, {1, 1, 1}}, {4, {1, 1, 1, 15}}, {5, {1, 1, 1, 15, 1}}};
    for (const auto& c : cases) {
        // Each case writes the key file anew under the same name, with only the player count
        // changed.
        WriteKeyFile("CrownJewels.txt",
                     std::string(kKeyFileHead) + "numplayers " + std::to_string(c.m_Players));
        SVSOJewelsOfTheCrown scenario;
        MapGenParams map;
        ASSERT_TRUE(scenario.BuildMap(map));
        ASSERT_EQ(map.GetPositionCount(), 60);
        std::vector<int32_t> rows;
        for (int32_t p = 0; p < c.m_Players; ++p)
            rows.push_back(map.GetRowValue(p));
        EXPECT_EQ(rows, c.m_Rows) << c.m_Players;
        if (c.m_Players < 4)
            continue;
        // The block is the fifteen systems nearest the far left point.
        float radius = 0.0f;
        // The largest distance from the origin is the radius of the map, which puts the far left
        // point at (-radius, 0, 0).
        for (const Vec3& p : map.GetPositionList())
            radius = std::max(radius, std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z));
        // Squared distance to the far left point. Squares keep the order, so no root is needed for
        // the comparisons.
        auto distance = [&](int32_t index) {
            const Vec3& p = map.GetPosition(index);
            return (p.x + radius) * (p.x + radius) + p.y * p.y + p.z * p.z;
        };
        const std::vector<int32_t>& block = map.GetStartList(3);
        float farthest = 0.0f;
        for (int32_t index : block)
            farthest = std::max(farthest, distance(index));
        // No system outside the block may lie nearer than the block's farthest one. Equal
        // distances pass, since either system could then have been chosen.
        for (int32_t i = 0; i < map.GetPositionCount(); ++i) {
            if (std::find(block.begin(), block.end(), i) == block.end()) {
                EXPECT_GE(distance(i), farthest) << i;
            }
        }
    }
}

// Launches a five-player game per test and gives each species a name; the second Human at index 4
// has none. The Rezid must stay at index 3, the row that receives the fifteen systems. The tests
// place fleets and Jewels by hand and send single events, so only the scenario reacts.
class Jewels : public ScenarioGameRig {
protected:
    void SetUp() override
    {
        ScenarioGameRig::SetUp();
        ASSERT_TRUE(Launch(NewGame(
            "CrownJewels", {SPECIES_HUMAN, SPECIES_REDEDO, SPECIES_RORU, SPECIES_REZID, SPECIES_HUMAN})));
        m_pScenario = dynamic_cast<SVSOJewelsOfTheCrown*>(ScenarioObject());
        ASSERT_NE(m_pScenario, nullptr);
        // These pointers belong to the server of this launch. A test that launches another game
        // must save the ids it needs beforehand and fetch its players anew.
        m_pHuman = m_pServer->GetPlayerAt(0);
        m_pRededo = m_pServer->GetPlayerAt(1);
        m_pRoru = m_pServer->GetPlayerAt(2);
        m_pRezid = m_pServer->GetPlayerAt(3);
    }

    // Sends the turn's end without advancing the turn, so it may be called more than once on the
    // same turn. NextTurn advances first.
    void EndTurn()
    {
        ScriptEventArgs args;
        m_pActor->Dispatch(ScriptObject::CODE_TURN_ENDS, args);
    }

    // The location is a system's id only while the Jewels lie in a system; once carried, it is a
    // fleet's id. Tests that need the site later must fetch it before calling Carry.
    StarSystem* Site() const { return m_pServer->LookupObject<StarSystem>(m_pScenario->m_JewelLocation); }
    static StarSystem* Home(const StrategyPlayer* player)
    {
        return dynamic_cast<StarSystem*>(player->m_pHomeSystem);
    }

    // Keeps the fleet lists of both systems, the fleet's location and its position in step. A
    // fleet that has no location system yet is only added.
    static void MoveFleet(StarFleet* fleet, StarSystem* to)
    {
        if (auto* from = dynamic_cast<StarSystem*>(fleet->GetLocationSystem()))
            from->RemoveFleet(fleet);
        to->AddFleet(fleet);
        fleet->SetLocation(to);
        fleet->m_Position = to->m_Position;
    }

    // A fleet of the player at the system whose ships carry the flags.
    StarFleet* FleetAt(StrategyPlayer* player, StarSystem* system, uint32_t flags, int32_t ships = 1)
    {
        StrategyServer& server = *m_pServer;
        StarFleet* fleet = server.CreateFleet(server.NextObjectID(), player, system->m_Position, nullptr);
        for (int32_t i = 0; i < ships; ++i) {
            // The fleet takes ownership of the ship, so the ship is reached through GetShip from
            // here on.
            fleet->AddShip(
                std::unique_ptr<StarShip>(server.CreateShip(server.NextObjectID(), player, nullptr)));
            fleet->GetShip(i)->m_Flags = flags;
        }
        // The flags are put on the ships after they were added, so the fleet's own mask is written
        // by hand. All its ships carry the same flags, so the mask is right for each of them.
        fleet->m_ShipCapsByDesign = flags;
        MoveFleet(fleet, system);
        return fleet;
    }

    // The Jewels aboard the fleet's first ship.
    void Carry(StarFleet* fleet)
    {
        // The two fields go together: aboard, they hold the fleet's and the ship's id; in a
        // system, the location is the system's id and the ship is 0. The fleet needs at least one
        // ship.
        m_pScenario->m_JewelLocation = static_cast<int32_t>(fleet->GetID());
        m_pScenario->m_JewelShip = static_cast<int32_t>(fleet->GetShip(0)->GetID());
    }

    // As the server loses a ship: the event while the ship is still in its
    // fleet, then the ship goes.
    void DeleteShip(StarShip* ship)
    {
        ScriptEventArgs args;
        args.m_pFirst = ship;
        m_pActor->Dispatch(ScriptObject::CODE_SHIP_DELETED, args);
        static_cast<StarFleet*>(ship->m_pFleet)->RemoveShip(ship);
    }

    // The turn's end of the next turn.
    void NextTurn()
    {
        // The turn is advanced first, so the scenario sees the new turn while it handles the end.
        m_pServer->SetCurrentTurn(m_pServer->GetCurrentTurn() + 1);
        EndTurn();
    }

    // Both abilities on one ship, so a fleet with a single ship needs no partner.
    const uint32_t kBoth = SVSOJewelsOfTheCrown::kScannerFlag | SVSOJewelsOfTheCrown::kRepairFlag;
    SVSOJewelsOfTheCrown* m_pScenario = nullptr;
    StrategyPlayer* m_pHuman = nullptr;
    StrategyPlayer* m_pRededo = nullptr;
    StrategyPlayer* m_pRoru = nullptr;
    StrategyPlayer* m_pRezid = nullptr;
};

TEST_F(Jewels, TheGameStartsWithTheJewelsOnTheLeftTheHuntTechsAndTheRezidAlone)
{
    const StarSystem* site = Site();
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->GetOwner(), nullptr);
    EXPECT_LT(site->m_Position.x, 0.0f);
    // 0 means that the Jewels are not aboard a ship.
    EXPECT_EQ(m_pScenario->m_JewelShip, 0);
    EXPECT_EQ(SVSOJewelsOfTheCrown::FindRezid(*m_pServer), m_pRezid);
    for (int32_t p = 0; p < 5; ++p) {
        const StrategyPlayer* player = m_pServer->GetPlayerAt(p);
        EXPECT_TRUE(player->GetTechTree()->HasTechNamed("IND_SlvgTech")) << p;
        EXPECT_TRUE(player->GetTechTree()->HasTechNamed("CCC_AdvSens")) << p;
        // The Rezid cannot be excluded from themselves. With each of the other four, both alliance
        // and non-aggression are ruled out.
        if (p != 3) {
            EXPECT_TRUE(
                m_pServer->HasExclusion(m_pRezid->GetID(), player->GetID(), StrategySim::EXCLUSION_ALLIANCE));
            EXPECT_TRUE(m_pServer->HasExclusion(m_pRezid->GetID(), player->GetID(),
                                                StrategySim::EXCLUSION_NONAGGRESSION));
        }
    }
    int32_t rezidSystems = 0;
    for (int32_t i = 0; i < m_pServer->GetSystemCount(); ++i)
        rezidSystems += m_pServer->GetStarSystem(i)->GetOwner() == m_pRezid ? 1 : 0;
    // The same fifteen as the block in the map test, now as systems owned in a running game.
    EXPECT_EQ(rezidSystems, 15);
    // The Rezid have no objectives; everybody else has two.
    EXPECT_EQ(Objective(m_pRezid, 0), nullptr);
    ASSERT_NE(Objective(m_pRededo, 1), nullptr);
    EXPECT_NE(Objective(m_pRededo, 1)->m_Description.find("hold them there for 10 turns"), std::string::npos)
        << Objective(m_pRededo, 1)->m_Description;
}

// A scanning fleet at the site reports the Jewels every step; one with a
// repair ship as well picks them up, but not beside an unrelated fleet.
TEST_F(Jewels, AScannerFindsTheJewelsAndARepairShipTakesThemWhereNobodyElseStands)
{
    StarSystem* site = Site();
    StarFleet* scout = FleetAt(m_pRoru, site, SVSOJewelsOfTheCrown::kScannerFlag);
    // The rival has no abilities at all; its mere presence is enough to prevent the retrieval.
    StarFleet* rival = FleetAt(m_pHuman, site, 0);
    NextTurn();
    ASSERT_EQ(EventsNamed(m_pRoru, "EVENT_CROWNJEWELS_DETECTED").size(), 1u);
    EXPECT_NE(EventsNamed(m_pRoru, "EVENT_CROWNJEWELS_DETECTED")[0].m_Message.find(site->m_Name),
              std::string::npos);
    // The repair ship comes in a fleet of its own, so the scanner of one fleet and the repair ship
    // of another work together when both belong to the same player and stand at the site.
    StarFleet* salvage = FleetAt(m_pRoru, site, SVSOJewelsOfTheCrown::kRepairFlag);
    NextTurn();
    // Two reports after two turns: finding the Jewels is announced again as long as they lie
    // there.
    EXPECT_EQ(EventsNamed(m_pRoru, "EVENT_CROWNJEWELS_DETECTED").size(), 2u);
    EXPECT_EQ(m_pScenario->m_JewelLocation, static_cast<int32_t>(site->GetID()))
        << "guarded by the Human fleet";

    MoveFleet(rival, Home(m_pHuman));
    // MoveFleet changes only fleet lists and positions, so the site's awareness of the Human
    // player is brought up to date separately.
    site->UpdateAwareness(m_pHuman);
    NextTurn();
    // The Jewels go to the fleet with the repair ship and not to the scout that found them.
    EXPECT_EQ(m_pScenario->m_JewelLocation, static_cast<int32_t>(salvage->GetID()));
    EXPECT_EQ(m_pScenario->m_JewelShip, static_cast<int32_t>(salvage->GetShip(0)->GetID()));
    EXPECT_EQ(m_pScenario->GetJewelHolder(*m_pServer), m_pRoru);
    EXPECT_EQ(EventsNamed(m_pRoru, "EVENT_CROWNJEWELS_RETRIEVED").size(), 1u);
    EXPECT_TRUE(Objective(m_pRoru, 0)->m_bCompleted);
    EXPECT_FALSE(Objective(m_pHuman, 0)->m_bCompleted);
    (void)scout;
}

TEST_F(Jewels, OnlyTheCarriersOwnMoveChangesTheJewelLocation)
{
    StarFleet* carrier = FleetAt(m_pRoru, Home(m_pRoru), kBoth, 2);
    StarFleet* other = FleetAt(m_pRoru, Home(m_pRoru), 0);
    Carry(carrier);
    ScriptEventArgs args;
    // The event names the ship, the fleet it leaves and the fleet it joins. Only the message is
    // sent; the ship lists of both fleets stay as they are, so the scenario must go by these three
    // values.
    args.m_Values[0] = static_cast<int32_t>(carrier->GetShip(1)->GetID());
    args.m_Values[1] = static_cast<int32_t>(carrier->GetID());
    args.m_Values[2] = static_cast<int32_t>(other->GetID());
    m_pActor->Dispatch(ScriptObject::CODE_SCRIPT_ENTRY, args);
    EXPECT_EQ(m_pScenario->m_JewelLocation, static_cast<int32_t>(carrier->GetID()));
    // The same move, now of the ship that carries the Jewels, so the location follows it to the
    // new fleet.
    args.m_Values[0] = m_pScenario->m_JewelShip;
    m_pActor->Dispatch(ScriptObject::CODE_SCRIPT_ENTRY, args);
    EXPECT_EQ(m_pScenario->m_JewelLocation, static_cast<int32_t>(other->GetID()));
}

// A lost carrier hands the Jewels to its fleet-mate, else to the owner's
// other fleet there, else to another (not Rezid) player's fleet there; with
// nobody left they drop into the nearest unowned system.
TEST_F(Jewels, ALostCarrierPassesTheJewelsOnInOrderOrDropsThem)
{
    // Fetched before Carry, because Site() reads the location, which then names a fleet.
    StarSystem* place = Site();
    StarFleet* carrier = FleetAt(m_pRoru, place, kBoth, 2);
    // The fleets arrive in the order Rezid, Human, Roru, the reverse of the order in which they
    // may receive the Jewels. Taking simply the first fleet in the system would fail the checks
    // below.
    StarFleet* rezidFleet = FleetAt(m_pRezid, place, 0);
    StarFleet* humanFleet = FleetAt(m_pHuman, place, 0);
    StarFleet* ownFleet = FleetAt(m_pRoru, place, 0);
    Carry(carrier);
    // Gains and losses are found by comparing the holder with the one recorded at an earlier turn
    // end, so Roru must be recorded before the ships are lost.
    EndTurn(); // the holder is recorded
    // The id is kept because the second ship moves up to index 0 once the first is gone.
    const int32_t second = static_cast<int32_t>(carrier->GetShip(1)->GetID());
    DeleteShip(carrier->GetShip(0));
    EXPECT_EQ(m_pScenario->m_JewelShip, second);
    // Index 0 is now the former second ship, the last of this fleet, so the Jewels have to leave
    // the fleet.
    DeleteShip(carrier->GetShip(0));
    EXPECT_EQ(m_pScenario->m_JewelLocation, static_cast<int32_t>(ownFleet->GetID()));
    NextTurn();
    // The total is one after the first turn end and the move between two Roru fleets together: a
    // change of fleet within one player is not a second retrieval.
    EXPECT_EQ(EventsNamed(m_pRoru, "EVENT_CROWNJEWELS_RETRIEVED").size(), 1u) << "transferred";

    DeleteShip(ownFleet->GetShip(0));
    // No Roru fleet is left here. The Rezid fleet arrived before the Human one and is still passed
    // over.
    EXPECT_EQ(m_pScenario->m_JewelLocation, static_cast<int32_t>(humanFleet->GetID()));
    NextTurn();
    EXPECT_EQ(EventsNamed(m_pRoru, "EVENT_CROWNJEWELS_LOST").size(), 1u);
    EXPECT_EQ(EventsNamed(m_pHuman, "EVENT_CROWNJEWELS_RETRIEVED").size(), 1u);

    // A turn set by hand, so that the start recorded at the drop can be recognised below.
    m_pServer->SetCurrentTurn(7);
    DeleteShip(humanFleet->GetShip(0));
    EXPECT_EQ(m_pScenario->m_JewelShip, 0);
    // Only the Rezid fleet remains, so the Jewels drop. The system is itself unowned, which makes
    // it the nearest one at distance zero.
    EXPECT_EQ(m_pScenario->m_JewelLocation, static_cast<int32_t>(place->GetID()))
        << "the Rezid never take them";
    EXPECT_EQ(m_pScenario->m_HoldStartTurn, 7);
    NextTurn();
    EXPECT_EQ(EventsNamed(m_pHuman, "EVENT_CROWNJEWELS_LOST").size(), 1u);
    (void)rezidFleet;
}

// Delivered on turn T, the Jewels win for a Rededo holder at the end of
// T + 10 as long as it holds its home.
TEST_F(Jewels, ARededoDeliveryWinsAfterTenTurnsAtHome)
{
    StarFleet* carrier = FleetAt(m_pRededo, Home(m_pRededo), kBoth);
    Carry(carrier);
    // The delivery happens in the turn's end: the carrier stands at its owner's home, so the
    // location changes from the fleet to the home system and the hold starts on turn 20.
    m_pServer->SetCurrentTurn(20);
    EndTurn();
    EXPECT_EQ(m_pScenario->m_JewelLocation, static_cast<int32_t>(Home(m_pRededo)->GetID()));
    EXPECT_EQ(m_pScenario->m_HoldStartTurn, 20);
    EXPECT_EQ(EventsNamed(m_pRededo, "EVENT_CROWNJEWELS_RETRIEVED").size(), 1u);
    // 20 - 20 = 0 turns held, so all 10 remain.
    EXPECT_NE(Objective(m_pRededo, 1)->m_Description.find("for 10 more turns"), std::string::npos)
        << Objective(m_pRededo, 1)->m_Description;
    // Nine turns held and one to go, which has its own wording. The win comes at 20 + 10 = 30.
    m_pServer->SetCurrentTurn(29);
    EndTurn();
    EXPECT_FALSE(m_pServer->IsGameOver());
    EXPECT_NE(Objective(m_pRededo, 1)->m_Description.find("one more turn"), std::string::npos);
    m_pServer->SetCurrentTurn(30);
    EndTurn();
    EXPECT_TRUE(m_pServer->IsGameOver());
    EXPECT_EQ(m_pServer->m_Winners, (std::vector<int32_t>{static_cast<int32_t>(m_pRededo->GetID())}));
}

TEST_F(Jewels, ARededoHomeLostBeforeTheTenTurnsEndsTheHold)
{
    Carry(FleetAt(m_pRededo, Home(m_pRededo), kBoth));
    m_pServer->SetCurrentTurn(20);
    EndTurn();
    StarSystem* home = Home(m_pRededo);
    // No event follows the change of owner. While the Jewels lie in a system the holder is worked
    // out from its owner on each call, so it changes at once.
    home->SetOwner(m_pHuman);
    EXPECT_EQ(m_pScenario->GetJewelHolder(*m_pServer), m_pHuman);
    home->SetOwner(m_pRoru);
    // Another species' system holds them for its owner, wherever it is.
    EXPECT_EQ(m_pScenario->GetJewelHolder(*m_pServer), m_pRoru);
    // The turn on which the same delivery wins in the test above. The ten turns have passed, but
    // the home is no longer Rededo's.
    m_pServer->SetCurrentTurn(30);
    EndTurn();
    EXPECT_FALSE(m_pServer->IsGameOver());
}

TEST_F(Jewels, TheRoruWinByCarryingTheJewelsIntoTheRezidHome)
{
    StarFleet* carrier = FleetAt(m_pRoru, Home(m_pRoru), kBoth);
    Carry(carrier);
    EndTurn();
    // Carrying the Jewels at their own home wins nothing for the Roru; their second objective
    // names the Rezid home instead.
    EXPECT_FALSE(m_pServer->IsGameOver());
    EXPECT_NE(Objective(m_pRoru, 1)->m_Description.find(Home(m_pRezid)->m_Name), std::string::npos);
    EXPECT_EQ(Objective(m_pRoru, 1)->m_NID, static_cast<int32_t>(Home(m_pRezid)->GetID()));
    MoveFleet(carrier, Home(m_pRezid));
    // The turn is the same as at the first turn end, so this win depends on the place alone and
    // needs no holding time.
    EndTurn();
    EXPECT_TRUE(m_pServer->IsGameOver());
    EXPECT_EQ(m_pServer->m_Winners, (std::vector<int32_t>{static_cast<int32_t>(m_pRoru->GetID())}));
}

TEST_F(Jewels, TheRezidWithoutSystemsEndTheGameWithoutAWinner)
{
    // Their home goes along with the rest. No fleet is touched: being without systems is what ends
    // the game.
    for (int32_t i = 0; i < m_pServer->GetSystemCount(); ++i)
        if (m_pServer->GetStarSystem(i)->GetOwner() == m_pRezid)
            m_pServer->GetStarSystem(i)->SetOwner(nullptr);
    EndTurn();
    EXPECT_TRUE(m_pServer->IsGameOver());
    EXPECT_TRUE(m_pServer->m_Winners.empty());
}

// A Human holder is offered the project; its completion (the project step's
// event 12 through the non-player actor) is recorded once and wins; a holder
// that loses the Jewels loses the project, and one that completed it is not
// offered it again.
TEST_F(Jewels, TheHumanProjectIsOfferedWithdrawnCompletedOnceAndWins)
{
    StarFleet* carrier = FleetAt(m_pHuman, Home(m_pHuman), kBoth);
    Carry(carrier);
    // NextTurn advances to 11 before the offer is made. The limits of 15 and 20 below are absolute
    // turns and fit only this start.
    m_pServer->SetCurrentTurn(10);
    NextTurn();
    MonitorProject* project = SVSOJewelsOfTheCrown::FindJewelsProject(m_pHuman);
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->m_Info.m_Name, "The Jewels of the Crown");
    EXPECT_FLOAT_EQ(project->m_Info.m_Cost, 0.05f);
    EXPECT_EQ(project->m_Info.m_MaxCost, 50000);
    EXPECT_GE(project->m_InvestigationEndTurn, 15);
    EXPECT_LE(project->m_InvestigationEndTurn, 20);
    // The second phase is measured from the end drawn for the first, 5 to 15 turns later, so its
    // limits move with the drawn value.
    EXPECT_GE(project->m_ApproachEndTurn, project->m_InvestigationEndTurn + 5);
    EXPECT_LE(project->m_ApproachEndTurn, project->m_InvestigationEndTurn + 15);
    EXPECT_EQ(EventsNamed(m_pHuman, "EVENT_SPRJJEWELS_UNLOCKED").size(), 1u);
    NextTurn();
    // The Human still holds the Jewels and has the project, so a second turn end does not offer it
    // again.
    EXPECT_EQ(EventsNamed(m_pHuman, "EVENT_SPRJJEWELS_UNLOCKED").size(), 1u);

    // Lost: withdrawn once.
    m_pScenario->m_JewelLocation = static_cast<int32_t>(Home(m_pRoru)->GetID());
    // With ship 0 the location is read as a system, the Roru home, so Roru becomes the holder.
    m_pScenario->m_JewelShip = 0;
    NextTurn();
    // A second turn end without the Jewels; the count of one shows that the withdrawal is not
    // repeated.
    NextTurn();
    EXPECT_EQ(EventsNamed(m_pHuman, "EVENT_SPRJJEWELS_CANCELLED").size(), 1u);
    // Emptied so that the lookup below can find only a newly offered project.
    m_pHuman->m_SpecialProjects.clear();

    // Regained: offered again, and this time it completes.
    Carry(carrier);
    NextTurn();
    project = SVSOJewelsOfTheCrown::FindJewelsProject(m_pHuman);
    ASSERT_NE(project, nullptr);
    // Putting the project into development with its end on the current turn lets a single update
    // complete it, without playing through the drawn turns.
    project->m_Info.m_Status = SpecialProjectInfo::STATUS_DEVELOPING;
    project->m_ApproachEndTurn = m_pServer->GetCurrentTurn();
    m_pHuman->UpdateSpecialProjects(1000, m_pServer->GetRandom());
    EXPECT_EQ(EventsNamed(m_pHuman, "EVENT_SPRJJEWELS_COMPLETE").size(), 1u);
    EXPECT_EQ(m_pScenario->m_CompletedProjectPlayers,
              (std::vector<int32_t>{static_cast<int32_t>(m_pHuman->GetID())}));
    ScriptEventArgs again;
    again.m_pFirst = m_pHuman;
    // A second project of the same player, completed by sending the event directly. The player is
    // already in the list, which must not grow.
    MonitorProject another(m_pHuman);
    // The event carries the project as a pointer to its base type, hence the cast before it is
    // stored.
    again.m_pSecond = static_cast<SpecialProject*>(&another);
    m_pActor->Dispatch(ScriptObject::CODE_PROJECT_COMPLETED, again);
    EXPECT_EQ(m_pScenario->m_CompletedProjectPlayers.size(), 1u);
    NextTurn();
    EXPECT_EQ(SVSOJewelsOfTheCrown::FindJewelsProject(m_pHuman), nullptr);
    // Two offers in all, the first one and the one after the Jewels were regained. The completed
    // project brings no third, although the Human still holds the Jewels at this turn's end.
    EXPECT_EQ(EventsNamed(m_pHuman, "EVENT_SPRJJEWELS_UNLOCKED").size(), 2u);
    EXPECT_TRUE(m_pServer->IsGameOver());
    EXPECT_EQ(m_pServer->m_Winners, (std::vector<int32_t>{static_cast<int32_t>(m_pHuman->GetID())}));
}

TEST_F(Jewels, ASaveWithoutThePreviousHolderLoadsQuietlyAndPostsNoLoss)
{
    StarFleet* carrier = FleetAt(m_pRoru, Home(m_pRoru), kBoth);
    Carry(carrier);
    EndTurn();
    ASSERT_EQ(m_pScenario->m_PrevHolder, static_cast<int32_t>(m_pRoru->GetID()));
    // The tag JEWELLOCATIONID stands here twice: first for the place, then for the turn the hold
    // started, 4. Likewise the first prjdone is the count and the second the player id 77. The
    // order of the lines gives them their meaning. No line names the previous holder.
    const std::string text = "TXT\nJEWELLOCATIONID " + std::to_string(Home(m_pRoru)->GetID()) +
                             "\nJEWELSHIPID 0\nJEWELLOCATIONID 4\nprjdone 1\nprjdone 77\n";
    SVSOJewelsOfTheCrown loaded;
    {
        modeltest::LogCapture log(2);
        TextFileStream stream;
        ASSERT_TRUE(stream.OpenReadBuffer(text.data(), text.size()));
        loaded.Load(stream);
        EXPECT_FALSE(stream.HasFailed());
        EXPECT_EQ(log.Err().find("PREVJEWEL"), std::string::npos) << log.Err();
    }
    EXPECT_EQ(loaded.m_JewelLocation, static_cast<int32_t>(Home(m_pRoru)->GetID()));
    EXPECT_EQ(loaded.m_HoldStartTurn, 4);
    // 0 stands for no previous holder, so the tracking below has nobody to report a loss for.
    EXPECT_EQ(loaded.m_PrevHolder, 0);
    EXPECT_EQ(loaded.m_CompletedProjectPlayers, (std::vector<int32_t>{77}));
    // The loaded object works on the running server, beside the game's own scenario, so its events
    // would reach the same players.
    loaded.TrackJewels(*m_pServer);
    EXPECT_TRUE(EventsNamed(m_pRoru, "EVENT_CROWNJEWELS_LOST").empty());

    // What a save writes comes back whole.
    const std::string path = "jewels.txt";
    {
        TextFileStream out;
        ASSERT_TRUE(out.OpenWrite(path.c_str()));
        m_pScenario->Save(out);
        ASSERT_TRUE(out.Close());
    }
    std::ifstream file(path, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    SVSOJewelsOfTheCrown again;
    TextFileStream in;
    ASSERT_TRUE(in.OpenReadBuffer(saved.data(), saved.size()));
    again.Load(in);
    EXPECT_EQ(again.m_JewelLocation, m_pScenario->m_JewelLocation);
    EXPECT_EQ(again.m_JewelShip, m_pScenario->m_JewelShip);
    EXPECT_EQ(again.m_PrevHolder, m_pScenario->m_PrevHolder);
    EXPECT_EQ(again.m_HoldStartTurn, m_pScenario->m_HoldStartTurn);
}

TEST_F(Jewels, ACompletedListLongerThanThePlayersFailsTheLoad)
{
    // All fifteen announced entries follow, so the text is not cut short: it is the length of the
    // list that is refused.
    std::string text = "TXT\nJEWELLOCATIONID 9\nJEWELSHIPID 0\nJEWELLOCATIONID 4\nprjdone 15\n";
    for (int32_t i = 0; i < 15; ++i)
        text += "prjdone " + std::to_string(i) + "\n";
    modeltest::LogCapture log(2);
    TextFileStream stream;
    ASSERT_TRUE(stream.OpenReadBuffer(text.data(), text.size()));
    SVSOJewelsOfTheCrown loaded;
    loaded.Load(stream);
    EXPECT_TRUE(stream.HasFailed());
    EXPECT_NE(log.Err().find("SVSOJewelsOfTheCrown::Load"), std::string::npos);
    // The location 9 came before the bad count and could be read, yet it is not kept. A failed
    // load leaves no half-read state.
    EXPECT_EQ(loaded.m_JewelLocation, 0);
}

// A saved game keeps where the Jewels are, who carried them and who
// completed the project.
TEST_F(Jewels, ASavedGameLoadsWithTheJewelsWhereTheyWere)
{
    StarFleet* carrier = FleetAt(m_pRoru, Home(m_pRoru), kBoth);
    Carry(carrier);
    // Set by hand to a value that can be recognised after loading. The turn's end below leaves it
    // alone while the Jewels are aboard a fleet.
    m_pScenario->m_HoldStartTurn = 3;
    m_pScenario->m_CompletedProjectPlayers = {static_cast<int32_t>(m_pHuman->GetID())};
    // Fills in the previous holder, so the save contains a real id for it.
    EndTurn();
    std::filesystem::create_directories("SavedGames");
    ASSERT_TRUE(SaveGame::Write(m_pServer.get(), "SavedGames/jewels.sav", false, {}));
    // A copy by value, because the second launch replaces the game that m_pScenario belongs to.
    // The Roru id is kept for the same reason.
    const SVSOJewelsOfTheCrown saved = *m_pScenario;
    const uint32_t roruId = m_pRoru->GetID();
    GameSetupParams load;
    load.m_Game.m_Kind = GameSetupVariant::KIND_SAVED_GAME;
    // The setup names the save without its folder and extension.
    load.m_Game.m_SavedGame.m_Text = "jewels";
    ASSERT_TRUE(Launch(load));
    auto* loaded = dynamic_cast<SVSOJewelsOfTheCrown*>(ScenarioObject());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_JewelLocation, saved.m_JewelLocation);
    EXPECT_EQ(loaded->m_JewelShip, saved.m_JewelShip);
    EXPECT_EQ(loaded->m_HoldStartTurn, 3);
    EXPECT_EQ(loaded->m_PrevHolder, saved.m_PrevHolder);
    EXPECT_EQ(loaded->m_CompletedProjectPlayers, saved.m_CompletedProjectPlayers);
    // The stored ids must also lead to objects in the loaded game: the holder is reached from the
    // location's id to the carrier's fleet and its owner.
    const StrategyPlayer* holder = loaded->GetJewelHolder(*m_pServer);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetID(), roruId);
}

// The Rezid computer player, synchronised with its client (event 11), is
// told not to colonise; the others keep colonising.
TEST_F(Jewels, TheRezidComputerPlayerDoesNotColonise)
{
    InstallGameScriptApi();
    StrategyAIRunner* runner = StrategyAIRunner::Create();
    ASSERT_NE(runner, nullptr);
    StrategyClient::SetAIRunner(runner);
    std::vector<std::unique_ptr<StrategyClient>> clients;
    // Builds a client with a computer player and sends the synchronisation for it. The returned
    // context belongs to the client, so it may be used only until the list is cleared.
    auto attach = [&](StrategyPlayer* player) {
        // Counting up from 300 gives each client a number of its own.
        auto client = std::make_unique<StrategyClient>(300u + static_cast<uint32_t>(clients.size()));
        client->SetLocalPlayerId(player->GetID());
        // The local pointer is empty after the move, so the rest goes through clients.back().
        clients.push_back(std::move(client));
        m_pServer->InitPlayer(player->GetID(), false);
        m_pServer->SetPlayerAIControl(player->GetID(), true, false);
        EXPECT_TRUE(clients.back()->CreateAI(false));
        ScriptEventArgs args;
        args.m_pFirst = static_cast<IStrategyClient*>(clients.back().get());
        m_pActor->Dispatch(ScriptObject::CODE_PLAYER_SYNCHRONISED, args);
        return dynamic_cast<AIPlayerContext*>(clients.back()->GetAIContext());
    };
    AIPlayerContext* rezid = attach(m_pRezid);
    AIPlayerContext* roru = attach(m_pRoru);
    ASSERT_NE(rezid, nullptr);
    ASSERT_NE(roru, nullptr);
    EXPECT_FALSE(rezid->GetColonizationAllowed());
    EXPECT_TRUE(roru->GetColonizationAllowed());
    // Two synchronisations, each with its own client, leave a single entry, so clients do not pile
    // up on the stack.
    EXPECT_EQ(ScriptClientStack::GetDepth(), 1);
    // The clients go first, then the shared runner is cleared, and only then is the reference
    // released.
    clients.clear();
    StrategyClient::SetAIRunner(nullptr);
    SafeRelease(runner);
}

// Launches nothing in SetUp, because the test chooses its own species: a Human takes the fourth
// place, which the Rezid have in the other games.
class JewelsWithoutRezid : public ScenarioGameRig {};

TEST_F(JewelsWithoutRezid, TheRoruObjectiveHasNoHomeAndOnlyAWinnerEndsTheGame)
{
    ASSERT_TRUE(Launch(
        NewGame("CrownJewels", {SPECIES_HUMAN, SPECIES_REDEDO, SPECIES_RORU, SPECIES_HUMAN, SPECIES_RORU})));
    auto* scenario = dynamic_cast<SVSOJewelsOfTheCrown*>(ScenarioObject());
    ASSERT_NE(scenario, nullptr);
    StrategyPlayer* roru = m_pServer->GetPlayerAt(2);
    ASSERT_NE(Objective(roru, 1), nullptr);
    EXPECT_NE(Objective(roru, 1)->m_Description.find("no home system"), std::string::npos)
        << Objective(roru, 1)->m_Description;
    // The exclusions belong to the Rezid; without them, Human and Roru may ally.
    EXPECT_FALSE(m_pServer->HasExclusion(m_pServer->GetPlayerAt(0)->GetID(), roru->GetID(),
                                         StrategySim::EXCLUSION_ALLIANCE));
    ScriptEventArgs args;
    // Rezid who own no systems end the game in the test above. Here no Rezid take part at all, and
    // that must not count as the same case.
    m_pActor->Dispatch(ScriptObject::CODE_TURN_ENDS, args);
    EXPECT_FALSE(m_pServer->IsGameOver());
    EXPECT_FALSE(Objective(roru, 1)->m_bCompleted);
}

} // namespace
