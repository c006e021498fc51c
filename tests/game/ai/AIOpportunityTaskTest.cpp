// The AI's mining, freighter and opportunity tasks over a real game (a Human
// and a Varu client, the Varu client's AI made by the runner): the mining
// sites and the wanted number of mining tasks, ore return trips, the
// freighter requirements, the easter-egg limit and candidates, the steamroll
// strike after a battle and the advance of idle fleets to the front.
#include "AIDesignTestRig.h"
#include "game/ai/AIEventMedium.h"
#include "game/ai/AIForce.h"
#include "game/ai/AIMeasures.h"
#include "game/ai/AINodeSubgraph.h"
#include "game/ai/AIShipRole.h"
#include "game/ai/AITask.h"
#include "game/ai/AITaskGeneration.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/NodeGraph.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeRoute.h"
#include "game/strategy/model/TradeSectorList.h"

#include <algorithm>

namespace {

// The ability bit of the mining ships in the ore-return test. Design puts it on the design and
// Fleet copies it to the ship's flags; the escort in that test is built without it and so is no
// mining ship.
constexpr uint32_t kMineAbility = 0x10;

// Puts the client's real systems on a map laid out by hand, so that each distance in a test is
// known. The system, player and fleet pointers held here and in the tests are borrowed from the
// client; the designs alone belong to the fixture, since ships are created from plain pointers to
// them.
class AIOpportunity : public aitest::AIDesignRig {
protected:
    void SetUp() override
    {
        aitest::AIDesignRig::SetUp();
        // A fatal assertion in the base SetUp leaves just that function, so without this check the
        // lines below would go on with a client or AI that may not have been set up.
        if (HasFatalFailure())
            return;
        BecomeSpecies(SPECIES_VARU);
        // Emptied before the systems are moved below, so that a test does not start with a
        // subgraph made for the old species or the old positions.
        AI()->m_pNodeSubgraph.reset();
        AI()->SetEngineRanges(1000.0f, 1000.0f, 0.0f);
        for (int32_t c = 0; c < 3; ++c)
            AI()->SetBestEngineSpeeds(c, 50.0f, 50.0f);
        // The steamroll test counts the age of its battles back from this turn with a literal 20,
        // so the two must change together.
        Varu().SetCurrentTurn(20);
        Varu().SetOrdersClosed(false);
        Player().m_Status = 0;
        for (int32_t i = 0; i < Varu().GetSystemCount(); ++i) {
            StarSystem* system = Varu().GetStarSystem(i);
            // A system owned by anyone else goes into neither list. Both lists keep the client's
            // index order, which is what makes m_Own[0] and the m_Free slots stable names within a
            // test.
            if (system->GetOwner() == &Player())
                m_Own.push_back(system);
            else if (!system->GetOwner())
                m_Free.push_back(system);
        }
        // The other player, whose colonies the AI's client does not see.
        for (int32_t i = 0; i < Varu().GetPlayerCount() && !m_pEnemy; ++i)
            if (Varu().GetPlayerAt(i) != &Player())
                m_pEnemy = Varu().GetPlayerAt(i);
        // The idle fleet test takes m_Own[1] as its front colony, hence two.
        ASSERT_GE(m_Own.size(), 2u);
        // The easter-egg test reaches up to m_Free[7 + 6], index 13, so fewer than 14 free systems
        // would read past the end.
        ASSERT_GE(m_Free.size(), 14u);
        ASSERT_NE(m_pEnemy, nullptr);
        m_pHome = m_Own[0];
        // Home is the only developed colony, far from everything else.
        for (StarSystem* colony : m_Own)
            colony->m_Infrastructure = 0.0f;
        Develop(m_pHome);
        // Home takes slot 0 at x = 5000 and m_Free[k] takes slot k + 1, so m_Free[0] lies at 5900.
        // The player's other colonies are not moved; a test that uses one has to place it itself.
        Isolate(m_pHome, 0);
        for (size_t k = 0; k < m_Free.size(); ++k)
            Isolate(m_Free[k], static_cast<int32_t>(k) + 1);
    }

    // Undoes the zero infrastructure SetUp gave the colonies and makes the climate ideal. It does
    // not set the owner, so a free system needs SetOwner as well to become a developed colony of
    // the player.
    void Develop(StarSystem* system)
    {
        system->m_Infrastructure = 1.0f;
        system->m_Suitability = Player().m_IdealSuitability;
    }
    // Each system on its own, 900 units from the next.
    static void Isolate(StarSystem* system, int32_t slot)
    {
        system->m_Position = Vec3(5000.0f + 900.0f * static_cast<float>(slot), 0.0f, 0.0f);
    }
    // Reads the anchor's position at the time of the call, so the anchor must be placed first and
    // does not take the system along if it moves later. A negative distance puts the system on the
    // other side, which lets two systems near one anchor lie apart.
    static void PlaceNear(StarSystem* system, const StarSystem* anchor, float distance)
    {
        system->m_Position = anchor->m_Position;
        system->m_Position.y += distance;
    }
    // A seen, rich, unowned system whose climate the player cannot use.
    void MakeSite(StarSystem* system, int32_t resources)
    {
        system->SetExplored(&Player(), true);
        system->m_Resources = resources;
        // An offset of 9 is a suitability distance of 900 on the scale of the mining cases, where
        // 825 can still be settled and 830 cannot. The owner and the destroyed flag are left as
        // they were.
        system->m_Suitability = Player().m_IdealSuitability + 9.0f;
    }

    // The pointer returned stays good when more designs are added, because the vector holds
    // unique_ptrs and its growth moves those, not the designs. The class is set on the design and
    // on its summary so that the two agree for whichever one a reader uses.
    ShipDesign* Design(int32_t shipClass, uint32_t abilities = 0, int32_t oreCapacity = 0)
    {
        auto design = std::make_unique<ShipDesign>();
        design->m_ShipClass = shipClass;
        design->m_Summary.m_ShipClass = shipClass;
        design->m_Summary.m_Range = 1000.0f;
        design->m_Summary.m_FtlSpeed = 50.0f;
        design->m_Summary.m_NodeSpeed = 50.0f;
        design->m_Summary.m_MiningCapacity = oreCapacity;
        design->m_AbilityFlags = abilities;
        m_Designs.push_back(std::move(design));
        return m_Designs.back().get();
    }
    // Makes one ship per list entry, so naming a design twice gives two ships of it. The fleet is
    // put into the system as well as at its position, and range and ability flags are set on the
    // ship itself, where a test can then change them without touching the design.
    StarFleet* Fleet(StarSystem* at, const std::vector<ShipDesign*>& designs)
    {
        StarFleet* fleet =
            Varu().CreateFleet(Varu().NextObjectID(), &Player(), at->GetPosition(), "Test fleet");
        at->AddFleet(fleet);
        for (ShipDesign* design : designs) {
            StarShip* ship = Varu().CreateShip(Varu().NextObjectID(), &Player(), design);
            ship->m_Range = design->m_Summary.m_Range;
            ship->m_Flags = design->m_AbilityFlags;
            // CreateShip hands back a plain pointer; wrapping it here passes the ownership to the
            // fleet.
            fleet->AddShip(std::unique_ptr<StarShip>(ship));
        }
        return fleet;
    }
    // Writes the record straight into the AI's event medium, with no combat played. The turn is
    // absolute, not an age, so the caller subtracts.
    void Battle(const StarSystem* at, int32_t turn)
    {
        AICombatRecord record;
        record.m_Turn = turn;
        record.m_SystemId = at->GetID();
        AI()->GetEventMedium().EditCombatRecords().push_back(record);
    }
    void GiveToEnemy(StarSystem* system)
    {
        system->SetOwner(m_pEnemy);
        // The categories have to follow a change of owner. Code that calls SetOwner directly needs
        // a refresh of its own, as the easter-egg test does once after all its colonies are set.
        Varu().RefreshSystemCategories();
    }
    void ClearTasks()
    {
        // Takes the front task until none is left, since each removal changes the list that a loop
        // over it would be walking. Task pointers fetched before this call must not be used
        // afterwards; the tests look their tasks up again.
        while (!AI()->GetTasks().empty())
            AI()->RemoveTask(AI()->GetTasks().front().get());
    }
    int32_t Count(int32_t type) { return AICountTasksOfType(*AI(), type); }
    const AITask* Find(int32_t type, uint32_t target) { return AIFindTaskOfTypeFor(*AI(), type, target); }
    // The pairs hold ship ids, not fleet ids, so the fleet is recognised by its first ship. It
    // must have one, and a binding of just a later ship is not noticed here.
    bool BoundTo(const StarFleet* fleet, const AITask* task)
    {
        for (const auto& [serial, id] : AI()->GetTaskFleets())
            if (serial == task->GetSerial() && id == fleet->m_Ships.front()->GetID())
                return true;
        return false;
    }
    // The end of the route, not its next stop. 0 stands for a fleet without waypoints, which is
    // how the tests check that no move was ordered.
    static uint32_t Destination(const StarFleet* fleet)
    {
        const std::vector<Waypoint>* waypoints = fleet->GetWaypoints();
        return waypoints ? waypoints->back().GetDestID() : 0;
    }

    StarSystem* m_pHome = nullptr;
    StrategyPlayer* m_pEnemy = nullptr;
    std::vector<StarSystem*> m_Own;
    std::vector<StarSystem*> m_Free;
    std::vector<std::unique_ptr<ShipDesign>> m_Designs;
};

// --- Mining ---

TEST_F(AIOpportunity, AMiningSiteIsASeenRichFreeSystemTooFarFromThePlayersClimate)
{
    StarSystem* site = m_Free[0];
    struct Case {
        const char* m_Name;
        void (*m_Change)(StarSystem&, StrategyPlayer&);
        bool m_Site;
    };
    // Each change starts from a valid site and breaks or stretches one condition. The two climate
    // cases pin the limit between 825 and 830 and lie on opposite sides of the ideal, so the
    // distance must count in both directions.
    const Case cases[] = {
        {"rich and unsettlable", [](StarSystem&, StrategyPlayer&) {}, true},
        {"suitability distance 825",
         [](StarSystem& s, StrategyPlayer& p) { s.m_Suitability = p.m_IdealSuitability + 8.25f; }, false},
        {"suitability distance 830",
         [](StarSystem& s, StrategyPlayer& p) { s.m_Suitability = p.m_IdealSuitability - 8.3f; }, true},
        {"no resources", [](StarSystem& s, StrategyPlayer&) { s.m_Resources = 0; }, false},
        {"unseen", [](StarSystem& s, StrategyPlayer& p) { s.SetExplored(&p, false); }, false},
        {"destroyed", [](StarSystem& s, StrategyPlayer&) { s.m_bDestroyed = true; }, false},
    };
    for (const Case& test : cases) {
        MakeSite(site, 5);
        // MakeSite does not reset this flag, so it is cleared here to keep one case from leaking
        // into the next.
        site->m_bDestroyed = false;
        PlaceNear(site, m_pHome, 4.0f);
        test.m_Change(*site, Player());
        EXPECT_EQ(AIMiningSiteTest(*AI(), *site), test.m_Site) << test.m_Name;
    }
    // The last case left the site destroyed, which would make the ownership check below pass for
    // the wrong reason.
    site->m_bDestroyed = false;
    MakeSite(site, 5);
    GiveToEnemy(site);
    EXPECT_FALSE(AIMiningSiteTest(*AI(), *site)) << "owned";
    site->SetOwner(nullptr);
    // A Rezid player mines only where its gate stands.
    Player().m_Species = SPECIES_REZID;
    EXPECT_FALSE(AIMiningSiteTest(*AI(), *site));
    // Sets the bit of every player, so the test need not know the player's own index.
    site->m_PlayerHasGate = ~0u;
    EXPECT_TRUE(AIMiningSiteTest(*AI(), *site));
    Player().m_Species = SPECIES_VARU;

    // Richer and nearer first: Res x range / d^2.
    StarSystem* poorNear = m_Free[1];
    StarSystem* richFar = m_Free[2];
    MakeSite(poorNear, 2);
    PlaceNear(poorNear, m_pHome, 2.0f);
    MakeSite(richFar, 20);
    PlaceNear(richFar, m_pHome, 3.0f);
    // With the same range for all, the scores are 20 / 9 = 2.2 for richFar, 2 / 4 = 0.5 for
    // poorNear and 5 / 64 = 0.08 for site. Sorting by resources alone would put site second, and
    // by distance alone poorNear first, so the expected order needs both.
    PlaceNear(site, m_pHome, 8.0f);
    std::vector<StarSystem*> sites;
    AIMiningSites(*AI(), sites);
    EXPECT_EQ(sites, (std::vector<StarSystem*>{richFar, poorNear, site}));

    // One task per 15 colonies, rounded down and held between 1 and 5: 14 gives 0 and is raised to
    // 1, 74 gives 4, 75 gives 5, and 200 gives 13 and is cut to 5.
    for (auto [colonies, wanted] : {std::pair{0, 1}, {14, 1}, {15, 1}, {45, 3}, {74, 4}, {75, 5}, {200, 5}})
        EXPECT_EQ(AIWantedMiningTasksFor(colonies), wanted) << colonies << " colonies";
    EXPECT_EQ(AIWantedMiningTasks(*AI()), 1);
}

TEST_F(AIOpportunity, TheMiningGeneratorMakesTheWantedTasksAndOneReturnTripPerFullFleet)
{
    ASSERT_TRUE(AI()->HasSectionWithCapabilities(16)) << "the species has a mining section";
    MakeSite(m_Free[0], 3);
    PlaceNear(m_Free[0], m_pHome, 4.0f);
    MakeSite(m_Free[1], 9);
    // Both sites are 4 units from home, so their resources, 9 against 3, decide which one gets the
    // single task.
    PlaceNear(m_Free[1], m_pHome, 4.0f);

    Player().m_Policy = 1;
    AIGenerateMiningTasks(*AI());
    EXPECT_EQ(Count(AITASK_MINING), 0) << "policy 1 mines nothing";
    Player().m_Policy = 2;
    AIGenerateMiningTasks(*AI());
    // The second run finds the wanted number already there and must add nothing.
    AIGenerateMiningTasks(*AI());
    ASSERT_EQ(Count(AITASK_MINING), 1) << "one task wanted below 15 colonies";
    const AITask* mining = Find(AITASK_MINING, m_Free[1]->GetID());
    ASSERT_NE(mining, nullptr) << "the richer site first";
    EXPECT_EQ(mining->GetSource(), m_pHome->GetID());
    AIRequirementList requirements;
    AITMining::Requirements(*AI(), m_pHome->GetID(), m_Free[1]->GetID(), requirements);
    ASSERT_FALSE(requirements.empty());
    AIForceRequirement miners;
    miners.m_ShipClass = 1;
    miners.m_Role = AISHIPROLE_MINER;
    miners.m_DesignFlags = 35;
    miners.m_Pass0Points = 16;
    miners.m_Pass1Points = 32;
    miners.m_BuildPoints = 16;
    EXPECT_EQ(requirements.front(), miners);
    // Settled by someone: the site is gone and the task ends.
    GiveToEnemy(m_Free[1]);
    // Execute answers true when the task is over. Find returns a const task, hence the cast.
    EXPECT_TRUE(const_cast<AITask*>(mining)->Execute(*AI()));

    // Ore return: only a fleet whose every mining ship is full comes home.
    ShipDesign* miner = Design(1, kMineAbility, 10);
    // The class 0 ship has no mining ability, so the fleet tests that an escort does not keep full
    // miners from going home. In the other fleet one miner holds 4 of 10, which is enough to rule
    // it out.
    StarFleet* full = Fleet(m_Free[2], {miner, miner, Design(0)});
    StarFleet* half = Fleet(m_Free[3], {miner, miner});
    for (const auto& ship : full->m_Ships)
        ship->m_MiningCapacity = 10;
    half->m_Ships[0]->m_MiningCapacity = 10;
    half->m_Ships[1]->m_MiningCapacity = 4;
    std::vector<StarFleet*> candidates;
    AIOreReturnCandidates(*AI(), candidates);
    EXPECT_EQ(candidates, std::vector<StarFleet*>{full});

    ClearTasks();
    AIGenerateMiningTasks(*AI());
    AIGenerateMiningTasks(*AI());
    ASSERT_EQ(Count(AITASK_MINING_RETURN), 1) << "one return trip per fleet, also on a second run";
    std::vector<AITask*> trips;
    AIListTasksOfType(*AI(), AITASK_MINING_RETURN, trips);
    AITask* trip = trips.front();
    // Source and target are both home, so the fleet id kept here is what tells one return trip
    // from another.
    EXPECT_EQ(trip->GetAux(), full->GetID());
    EXPECT_EQ(trip->GetSource(), m_pHome->GetID());
    EXPECT_EQ(trip->GetTarget(), m_pHome->GetID());
    EXPECT_FALSE(trip->Execute(*AI()));
    // Unloaded: the task ends.
    for (const auto& ship : full->m_Ships)
        ship->m_MiningCapacity = 0;
    EXPECT_TRUE(trip->Execute(*AI()));

    // A returning fleet at its colony unloads its ore there.
    StarFleet* back = Fleet(m_pHome, {miner});
    back->m_Ships[0]->m_MiningCapacity = 10;
    // The AI's task list takes ownership and the returned pointer is borrowed. The fleet already
    // stands at the target, so evaluating the task gives the unload order instead of a move.
    AITask* unload =
        AI()->AddTask(std::make_unique<AITMiningReturn>(m_pHome->GetID(), m_pHome->GetID(), back->GetID()));
    unload->Evaluate(*AI(), 1);
    EXPECT_EQ(back->m_Ships[0]->m_Action, 5) << "the unload order";
}

// --- Freighters ---

TEST_F(AIOpportunity, StockFreightersAskForFreightersAndAGuardThroughTheDeferredBuildList)
{
    StarSystem* trade = m_Free[0];
    TradeRoute route;
    route.m_OwnerId = static_cast<int32_t>(Player().GetID());
    route.m_FromIndex = trade->m_Index;
    route.m_ToIndex = m_pHome->m_Index;
    ASSERT_NE(Varu().GetTradeSectorList(), nullptr);
    Varu().GetTradeSectorList()->AddRoute(route);
    // Kept so that the global setting can be put back at the end of the test.
    const int32_t perRoute = g_TradeRouteReqFreighters;
    const int32_t largest = AI()->LargestBuildableClass(false);
    // The three point values are equal in these requirements, so one number describes an entry.
    // The defer flag is part of what is compared.
    const auto entry = [](int32_t shipClass, int32_t role, int32_t flags, int32_t points) {
        AIForceRequirement r;
        r.m_ShipClass = shipClass;
        r.m_Role = role;
        r.m_DesignFlags = flags;
        r.m_Flags = AIForceRequirement::kDeferBuild;
        r.m_Pass0Points = r.m_Pass1Points = r.m_BuildPoints = points;
        return r;
    };
    struct Case {
        int32_t m_Wanted;
        AIRequirementList m_Expected;
    };
    // The freighters are asked for in two halves, the first rounded down: 5 gives 2 and then 3,
    // with one guard of the largest buildable class between them; 2 gives 1 and 1 with no guard; 0
    // asks for nothing.
    const Case cases[] = {
        {5,
         {entry(0, AISHIPROLE_FREIGHTER, 2, 2), entry(largest, AISHIPROLE_DEFAULT, 3, 1),
          entry(0, AISHIPROLE_FREIGHTER, 2, 3)}},
        {2, {entry(0, AISHIPROLE_FREIGHTER, 2, 1), entry(0, AISHIPROLE_FREIGHTER, 2, 1)}},
        {0, {}},
    };
    for (const Case& test : cases) {
        g_TradeRouteReqFreighters = test.m_Wanted;
        // One route touches the system, so the wanted number equals the setting per route. Checked
        // first, so that a wrong count is not mistaken for a wrong split.
        ASSERT_EQ(AIFreightersWanted(*AI(), *trade), test.m_Wanted);
        AIRequirementList requirements;
        AITStockFreighters::Requirements(*AI(), trade->GetID(), requirements);
        EXPECT_EQ(requirements, test.m_Expected) << test.m_Wanted << " wanted";
    }
    // The task holds while the system, known to the player, wants freighters.
    g_TradeRouteReqFreighters = 5;
    trade->SetVisited(&Player(), true);
    EXPECT_TRUE(AITStockFreighters::IsValid(*AI(), m_pHome->GetID(), trade->GetID()));
    trade->SetVisited(&Player(), false);
    EXPECT_FALSE(AITStockFreighters::IsValid(*AI(), m_pHome->GetID(), trade->GetID()));
    trade->SetVisited(&Player(), true);
    g_TradeRouteReqFreighters = 0;
    EXPECT_FALSE(AITStockFreighters::IsValid(*AI(), m_pHome->GetID(), trade->GetID()));
    // A later test in the same process would otherwise find 0 here, and with that a trade system
    // wants no freighters.
    g_TradeRouteReqFreighters = perRoute;
}

TEST_F(AIOpportunity, TheFreighterGeneratorStocksATradeSystemNextToADevelopedColony)
{
    // The trade system: a neighbour of home (within 20 map units).
    StarSystem* trade = m_Free[0];
    PlaceNear(trade, m_pHome, 5.0f);
    std::vector<int32_t> neighbours;
    // The argument is evaluated before the resize: the call fills the vector and returns the
    // count, and the vector is then cut to that count for the comparison.
    neighbours.resize(
        static_cast<size_t>(Varu().GetClientNodeGraph()->ComputeNeighbors(trade->m_Index, neighbours)));
    // Home must be the one neighbour, so that the staging colony expected at the end has no rival.
    ASSERT_EQ(neighbours, std::vector<int32_t>{m_pHome->m_Index});
    trade->SetVisited(&Player(), true);
    TradeRoute route;
    route.m_OwnerId = static_cast<int32_t>(Player().GetID());
    route.m_FromIndex = m_pHome->m_Index;
    route.m_ToIndex = trade->m_Index;
    Varu().GetTradeSectorList()->AddRoute(route);

    // Only with the trade flag.
    Player().m_bCanTrade = false;
    AIGenerateStockFreighterTasks(*AI());
    EXPECT_EQ(Count(AITASK_STOCK_FREIGHTERS), 0);
    Player().m_bCanTrade = true;
    AIGenerateStockFreighterTasks(*AI());
    AIGenerateStockFreighterTasks(*AI());
    ASSERT_EQ(Count(AITASK_STOCK_FREIGHTERS), 1) << "home wants none (not visited), the trade system one";
    const AITask* task = Find(AITASK_STOCK_FREIGHTERS, trade->GetID());
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->GetSource(), m_pHome->GetID());
}

// --- Easter eggs ---

TEST_F(AIOpportunity, EasterEggTasksStayWithinTheTurnLimitNearestCandidatesFirst)
{
    // The limit is 1 plus one for every 50 full turns: turn 49 gives 1, turn 50 gives 2, turn 149
    // gives 1 + 2 = 3 and turn 150 gives 4.
    for (auto [turn, limit] : {std::pair{0, 1}, {49, 1}, {50, 2}, {149, 3}, {150, 4}}) {
        Varu().SetCurrentTurn(turn);
        EXPECT_EQ(AIEasterEggTaskLimit(*AI()), limit) << "turn " << turn;
    }
    // Seven eggs, each next to a developed colony of its own, at distances
    // 7, 1, 6, 2, 5, 3, 4.
    const float distances[] = {7.0f, 1.0f, 6.0f, 2.0f, 5.0f, 3.0f, 4.0f};
    std::vector<StarSystem*> eggs;
    for (size_t k = 0; k < 7; ++k) {
        // Eggs take m_Free[0] to m_Free[6] and the colonies home and m_Free[8] to m_Free[13], so
        // no system is both. The colonies differ because the generator's candidate pass takes one
        // egg per staging colony, which would otherwise hide the turn limit.
        StarSystem* colony = k == 0 ? m_pHome : m_Free[7 + k];
        if (k > 0) {
            colony->SetOwner(&Player());
            Develop(colony);
        }
        StarSystem* egg = m_Free[k];
        egg->m_EasterEggID = 1;
        PlaceNear(egg, colony, distances[k]);
        eggs.push_back(egg);
    }
    Varu().RefreshSystemCategories();
    // An egg of kind 5 is never attacked.
    eggs[1]->m_EasterEggID = 5;
    // m_Free[8] is the colony placed for eggs[1], so the pair is valid apart from the egg's kind.
    EXPECT_FALSE(AITKillEasterEgg::IsValid(*AI(), m_Free[8]->GetID(), eggs[1]->GetID()));
    eggs[1]->m_EasterEggID = 1;

    Varu().SetCurrentTurn(149);
    AIGenerateKillEasterEggTasks(*AI());
    EXPECT_EQ(Count(AITASK_KILL_EASTER_EGG), 3);
    // Turn 149 allows three tasks, and indices 1, 3 and 5 hold the distances 1, 2 and 3.
    for (size_t k : {1u, 3u, 5u})
        EXPECT_NE(Find(AITASK_KILL_EASTER_EGG, eggs[k]->GetID()), nullptr) << "distance " << distances[k];
    Varu().SetCurrentTurn(150);
    // The three tasks already made count toward the new limit of 4, so one is added, for the egg
    // at distance 4.
    AIGenerateKillEasterEggTasks(*AI());
    EXPECT_EQ(Count(AITASK_KILL_EASTER_EGG), 4);
    EXPECT_NE(Find(AITASK_KILL_EASTER_EGG, eggs[6]->GetID()), nullptr) << "the fourth nearest";

    // Policy 0 makes none; a cleared egg ends its task.
    ClearTasks();
    Player().m_Policy = 0;
    AIGenerateKillEasterEggTasks(*AI());
    EXPECT_EQ(Count(AITASK_KILL_EASTER_EGG), 0);
    Player().m_Policy = 2;
    AIGenerateKillEasterEggTasks(*AI());
    auto* task = const_cast<AITask*>(Find(AITASK_KILL_EASTER_EGG, eggs[1]->GetID()));
    ASSERT_NE(task, nullptr);
    EXPECT_FALSE(task->Execute(*AI()));
    // With the egg marked as gone, Execute turns from false to true.
    eggs[1]->m_EasterEggID = -1;
    EXPECT_TRUE(task->Execute(*AI()));
}

TEST_F(AIOpportunity, ARezidAIAlsoTakesTheEggsAtItsGatesThatShareAStagingColony)
{
    BecomeSpecies(SPECIES_REZID);
    AI()->m_pNodeSubgraph.reset();
    StarSystem* first = m_Free[0];
    StarSystem* second = m_Free[1];
    StarSystem* ungated = m_Free[2];
    const float distances[] = {1.0f, 2.0f, 3.0f};
    for (size_t k = 0; k < 3; ++k) {
        m_Free[k]->m_EasterEggID = 1;
        PlaceNear(m_Free[k], m_pHome, distances[k]);
    }
    // Home needs the gate too, being the staging colony for both gated eggs. The mask of the third
    // egg is left alone.
    m_pHome->m_PlayerHasGate = first->m_PlayerHasGate = second->m_PlayerHasGate = ~0u;
    // The limit at this turn is 1 + 100 / 50 = 3, so the two tasks expected below are not the
    // result of running into it.
    Varu().SetCurrentTurn(100);
    AIGenerateKillEasterEggTasks(*AI());
    // The candidate pass takes one egg per staging colony; the gate pass the
    // next gated egg, up to the limit of 3; an egg without the gate never.
    EXPECT_EQ(Count(AITASK_KILL_EASTER_EGG), 2);
    EXPECT_NE(Find(AITASK_KILL_EASTER_EGG, first->GetID()), nullptr);
    EXPECT_NE(Find(AITASK_KILL_EASTER_EGG, second->GetID()), nullptr);
    EXPECT_EQ(Find(AITASK_KILL_EASTER_EGG, ungated->GetID()), nullptr);
}

// --- Steamroll and idle fleets ---

TEST_F(AIOpportunity, AFleetFreshFromABattleAtAFreeSystemStrikesTheNearestEnemyColony)
{
    // A Roru AI moves at pace 1: its fleets strike without gathering at a colony first.
    BecomeSpecies(SPECIES_RORU);
    AI()->m_pNodeSubgraph.reset();
    StarSystem* battlefield = m_Free[0];
    StarSystem* nearEnemy = m_Free[1];
    StarSystem* farEnemy = m_Free[2];
    PlaceNear(battlefield, m_pHome, 3.0f);
    PlaceNear(farEnemy, battlefield, 4.0f);
    // Along y from home the battlefield lies at 3, this colony at 1 and the far one at 7, so the
    // targets are 2 and 4 units from the battle.
    PlaceNear(nearEnemy, battlefield, -2.0f);
    GiveToEnemy(farEnemy);
    GiveToEnemy(nearEnemy);
    AIGenerateSteamrollTask(*AI());
    ASSERT_EQ(AI()->GetTasks().size(), 1u);
    AITask* steamroll = AI()->GetTasks().front().get();

    struct Case {
        int32_t m_Age;
        bool m_Strikes;
    };
    for (const Case& test : {Case{4, false}, Case{3, true}}) {
        // Records and bindings of the previous case go first; a battle or a bound ship left over
        // could decide the next case.
        AI()->GetEventMedium().EditCombatRecords().clear();
        AI()->EditTaskFleets().clear();
        // The current turn is 20, so age 4 is a battle on turn 16, too old to strike from, and age
        // 3 one on turn 17, which still counts.
        Battle(battlefield, 20 - test.m_Age);
        StarFleet* fleet = Fleet(battlefield, {Design(1), Design(1)});
        steamroll->Evaluate(*AI(), 1);
        EXPECT_EQ(Destination(fleet), 0u) << "pass 1 does nothing";
        steamroll->Evaluate(*AI(), 0);
        EXPECT_EQ(BoundTo(fleet, steamroll), test.m_Strikes) << test.m_Age << " turns ago";
        EXPECT_EQ(Destination(fleet), test.m_Strikes ? nearEnemy->GetID() : 0u) << test.m_Age << " turns ago";
        EXPECT_FALSE(static_cast<const AITSteamroll*>(steamroll)->m_Nodes.has_value());
        EXPECT_FALSE(steamroll->Execute(*AI())) << "never finished";
        // Without this the fleet of the first case would stand at the battlefield during the
        // second and could take the strike meant for the new one.
        battlefield->RemoveFleet(fleet);
    }
}

TEST_F(AIOpportunity, IdleFleetsMoveUpToTheFrontUnlessAlreadyThereOrAbleToGoAlone)
{
    // The front colony faces an enemy colony; the rear colony lies next to
    // home, the staging colony, far from the front.
    StarSystem* front = m_Own[1];
    StarSystem* enemy = m_Free[0];
    StarSystem* rear = m_Free[1];
    // Along y from home the front lies at 700, the enemy at 702 and the rear at -3. The trip from
    // rear to front is 703, within the design range of 1000.
    PlaceNear(front, m_pHome, 700.0f);
    PlaceNear(enemy, front, 2.0f);
    PlaceNear(rear, m_pHome, -3.0f);
    rear->SetOwner(&Player());
    // Also refreshes the categories for the rear colony, whose owner was set just before, so it
    // has to come after that line.
    GiveToEnemy(enemy);
    AIGenerateAdvanceIdleShipsTask(*AI());
    AIGenerateAdvanceIdleShipsTask(*AI());
    ASSERT_EQ(Count(AITASK_ADVANCE_IDLE_SHIPS), 1);
    AITask* advance = AI()->GetTasks().front().get();

    StarFleet* atFront = Fleet(front, {Design(0)});
    StarFleet* able = Fleet(rear, {Design(0)});
    // Ships with little range left cannot make the trip alone: they go by
    // way of the staging colony.
    StarFleet* stranded = Fleet(rear, {Design(0)});
    // Range 10 falls far short of the 703 to the front but covers the 3 to home, so the staging
    // colony is within reach. The change is made on the ship; the design keeps 1000.
    stranded->m_Ships[0]->m_Range = 10.0f;
    EXPECT_TRUE(AITAdvanceIdleShips::OwnReachTest(*AI(), able, front));
    EXPECT_FALSE(AITAdvanceIdleShips::OwnReachTest(*AI(), stranded, front));

    advance->Evaluate(*AI(), 0);
    EXPECT_EQ(Destination(stranded), 0u) << "pass 0 does nothing";
    // The passes are the other way round from the steamroll task, which acts in pass 0 and idles
    // in pass 1.
    advance->Evaluate(*AI(), 1);
    EXPECT_EQ(Destination(atFront), 0u) << "a fleet at a front colony stays";
    EXPECT_EQ(Destination(able), 0u) << "a fleet that reaches the front alone stays";
    EXPECT_EQ(Destination(stranded), m_pHome->GetID())
        << "sent toward the front by way of the staging colony";
    EXPECT_FALSE(static_cast<const AITAdvanceIdleShips*>(advance)->m_Nodes.has_value());
}

} // namespace

namespace {

// A fleet is free only while none of its ships is bound to a task: the
// (task, fleet) pairs hold ship ids.
TEST_F(AIOpportunity, AFleetWithAShipBoundToATaskIsNotFree)
{
    StarFleet* fleet = Fleet(m_pHome, {Design(1), Design(1)});
    // Builds the list anew on every call, because the answer depends on the bindings at that
    // moment.
    auto isFree = [&] {
        std::vector<StarFleet*> free;
        AIFreeFleets(*AI(), free);
        return std::find(free.begin(), free.end(), fleet) != free.end();
    };
    AI()->EditTaskFleets().clear();
    EXPECT_TRUE(isFree());
    // The last ship is bound and the first left free, so a check of the first ship alone would
    // fail here. The pair itself is what counts: this test makes no task with serial 7.
    AI()->EditTaskFleets().emplace_back(7, fleet->m_Ships.back()->GetID());
    EXPECT_FALSE(isFree()) << "its second ship is bound";
    m_pHome->RemoveFleet(fleet);
}

} // namespace
