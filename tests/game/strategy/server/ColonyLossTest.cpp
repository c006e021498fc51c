/*
 * Checks how the strategy server takes colonies away from players, from a single owner change up
 * to a player's elimination and the end of the game. The tests write owners, savings, alliances
 * and flags straight into a small world, run a server step on it and then read what the step left
 * behind: owners, turn statistics, turn records and event texts. The turn records are reset before
 * a step runs. The tests at the end drive whole turns in the order BeginTurn, ProcessTurn,
 * ApplyEncounterResults, CheckDefeats, EndTurnCleanup.
 */
#include "ShipActionWorld.h"
#include "engine/core/ScriptState.h"
#include "game/defs/GameEnums.h"
#include "game/defs/PlagueTypes.h"
#include "game/defs/ShipClass.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/NodeGraph.h"
#include "game/strategy/galaxy/NodePath.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/EventText.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/PlayerStats.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyServerTunables.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using servertest::ShipActionWorld;
using servertest::Text;

// Players 0 to 3 and systems 0 to 5 are there anew for each test. Two of the tests build a smaller
// world of their own and reset its turn records themselves, since SetUp reaches just the fixture's
// server.
class ColonyLoss : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShipClassEdict::Init();
        Server().ResetTurnRecords();
    }

    StrategyServer& Server() { return m_World.m_Server; }
    ServerPlayer& Player(int32_t i) { return m_World.Player(i); }
    NodeGraph& Graph() { return *static_cast<NodeGraph*>(Server().GetNodePathStore()); }

    // The population is written after SetOwner so that the colony starts with exactly the number
    // the caller asked for. Passing 0 gives a colony that still has an owner but no people left,
    // which is how the dead colony of the end-of-turn test is made.
    StarSystem& Colony(int32_t system, int32_t player, int32_t population = 5000)
    {
        StarSystem& colony = m_World.System(system);
        colony.m_Size = 5;
        colony.SetOwner(&Player(player));
        colony.m_Population = population;
        return colony;
    }

    void Ally(int32_t a, int32_t b)
    {
        Player(a).m_Team.m_AllianceMask |= Player(b).GetPlayerBit();
        Player(b).m_Team.m_AllianceMask |= Player(a).GetPlayerBit();
    }

    // The player's events of the turn whose key starts with the prefix.
    std::vector<PlayerEvent> EventsWith(int32_t player, const std::string& prefix)
    {
        std::vector<PlayerEvent> found;
        // rfind with position 0 can match at index 0 and nowhere else, which makes it a
        // starts-with test. The prefix EVENT_SYSKILL_ therefore gathers halted and destroyed
        // fleets together, in the order the world returns them.
        for (const PlayerEvent& event : m_World.Events(player))
            if (event.m_Image.rfind(prefix, 0) == 0)
                found.push_back(event);
        return found;
    }

    StarFleet* Fleet(int32_t player, int32_t system, const char* name)
    {
        StarFleet* fleet = m_World.AddFleet(player, system, name);
        m_World.AddShip(fleet, m_World.MakeDesign(0, SHIPCLASS_DESTROYER));
        return fleet;
    }

    // Legs from system a through the given systems, the first by the drive and
    // the later ones by node drive.
    void Plan(StarFleet* fleet, int32_t drive, int32_t a, const std::vector<int32_t>& through)
    {
        std::vector<Waypoint> legs;
        int32_t from = a;
        for (size_t i = 0; i < through.size(); ++i) {
            // Plan(fleet, DRIVE_WARP, 0, {2, 3}) yields a warp leg to system 2 and a node leg from
            // 2 to 3, while Plan(fleet, DRIVE_NODE, 0, {1, 2}) yields node legs 0 to 1 and 1 to 2.
            const int32_t legDrive = i == 0 ? drive : DRIVE_NODE;
            NodeRoute route;
            if (legDrive == DRIVE_NODE)
                route = NodeRoute(-1, m_World.System(from).GetID(), m_World.System(through[i]).GetID());
            legs.emplace_back(m_World.System(through[i]).GetID(), legDrive, route);
            from = through[i];
        }
        fleet->SetFlightPlan(legs.data(), static_cast<int32_t>(legs.size()), m_World.System(a).GetID());
    }

    ShipActionWorld m_World{4, 6};
};

// The reason passed to ChangeColonyOwner and the type kept in the statistics are different codes.
// Reason 3 with a new owner is recorded as type 1, reason 2 without one as type 2, while the
// colony items of the turn record keep the reason as it was passed.
TEST_F(ColonyLoss, OwnerChangesKeepTheirRecordsAndEmptyTheQueue)
{
    StarSystem& taken = Colony(0, 0);
    BuildOrder order;
    order.m_OrderID = Player(0).NextBuildOrderId();
    order.m_pSystem = &taken;
    taken.m_BuildQueue.push_back(order);
    taken.m_BuildQueue.push_back(order);
    taken.m_BuildQueue.back().m_OrderID = Player(0).NextBuildOrderId();
    Player(1).m_IdealSuitability = 14.0f;

    Server().ChangeColonyOwner(&taken, 3, &Player(1));
    EXPECT_EQ(taken.GetOwner(), &Player(1));
    EXPECT_EQ(taken.GetBuildOrderCount(), 0);
    EXPECT_FLOAT_EQ(taken.m_Suitability, 14.0f);
    EXPECT_EQ(taken.GetPopulation(), 5000);
    ASSERT_EQ(Player(0).GetTurnStatistics()->m_SystemsLost.size(), 1u);
    EXPECT_EQ(Player(0).GetTurnStatistics()->m_SystemsLost[0].m_Type, 1);
    ASSERT_EQ(Player(1).GetTurnStatistics()->m_SystemsAcquired.size(), 1u);
    EXPECT_EQ(Player(1).GetTurnStatistics()->m_SystemsAcquired[0].m_NewPlayer,
              static_cast<int32_t>(Player(1).GetID()));

    StarSystem& destroyed = Colony(1, 0);
    Server().ChangeColonyOwner(&destroyed, 2, std::vector<StrategyPlayer*>{&Player(2), &Player(3)});
    EXPECT_EQ(destroyed.GetOwner(), nullptr);
    EXPECT_EQ(destroyed.GetPopulation(), 0);
    const SystemChangeRecord& lost = Player(0).GetTurnStatistics()->m_SystemsLost.back();
    EXPECT_EQ(lost.m_Type, 2);
    EXPECT_EQ(lost.m_Values.size(), 2u);

    const TurnReportEventRecord* record = Server().GetTurnRecord(0);
    ASSERT_EQ(record->m_ColonyItems.size(), 2u);
    EXPECT_EQ(record->m_ColonyItems[0].m_Reason, 3);
    EXPECT_EQ(record->m_ColonyItems[1].m_SystemID, destroyed.GetID());
    EXPECT_EQ(record->m_ColonyItems[1].m_Reason, 2);

    // An unowned system only counts the change.
    const int32_t modCount = Server().m_ModCount;
    Server().ChangeColonyOwner(&destroyed, 2, nullptr);
    EXPECT_EQ(Server().m_ModCount, modCount + 1);
    EXPECT_EQ(record->m_ColonyItems.size(), 2u);
}

// A fleet on its way by warp, or with a later node leg to the dead system, survives with a cut
// plan. A fleet whose current node leg touches the system, or which is parked there, is lost. Warp
// ends with no legs, Past keeps its leg to system 1, Straight, Leaving and Parked are destroyed,
// and Elsewhere keeps its one leg.
TEST_F(ColonyLoss, AKilledSystemStopsOrLosesTheFleetsBoundForIt)
{
    // System 2 dies. Warp through it, node straight at it, node past it later,
    // node leaving it, and a fleet with nothing to do with it.
    StarFleet* warp = Fleet(0, 0, "Warp");
    Plan(warp, DRIVE_WARP, 0, {2, 3});
    StarFleet* straight = Fleet(1, -1, "Straight");
    Plan(straight, DRIVE_NODE, 1, {2});
    StarFleet* past = Fleet(1, -1, "Past");
    Plan(past, DRIVE_NODE, 0, {1, 2});
    StarFleet* leaving = Fleet(2, -1, "Leaving");
    Plan(leaving, DRIVE_NODE, 2, {3});
    StarFleet* elsewhere = Fleet(3, -1, "Elsewhere");
    Plan(elsewhere, DRIVE_NODE, 4, {5});
    // A destroyed fleet can be asked about by id alone, because its pointer no longer leads to an
    // object. So the ids of the fleets expected to die are read first.
    const uint32_t straightId = straight->GetID();
    const uint32_t leavingId = leaving->GetID();
    StarFleet* parked = Fleet(3, 2, "Parked");
    const uint32_t parkedId = parked->GetID();

    StarSystem& killed = Colony(2, 3);
    NodePath path;
    path.m_From = 2;
    path.m_To = 4;
    path.m_DecayTurns = INT_MAX;
    const int32_t pathId = Graph().AddPath(path);
    path.m_From = 4;
    path.m_To = 5;
    const int32_t keptPath = Graph().AddPath(path);

    Server().DestroySystem(&killed);

    EXPECT_TRUE(warp->IsPathEmpty());
    EXPECT_EQ(Server().LookupObject<StarFleet>(straightId), nullptr);
    ASSERT_EQ(past->m_FlightPlan.m_Waypoints.size(), 1u);
    EXPECT_EQ(past->m_FlightPlan.m_Waypoints[0].GetDestID(), m_World.System(1).GetID());
    EXPECT_EQ(Server().LookupObject<StarFleet>(leavingId), nullptr);
    EXPECT_EQ(elsewhere->m_FlightPlan.m_Waypoints.size(), 1u);
    EXPECT_EQ(Server().LookupObject<StarFleet>(parkedId), nullptr);

    const std::string name = killed.m_Name;
    const std::vector<PlayerEvent> halted = EventsWith(0, "EVENT_SYSKILL_FLEET_HALTED");
    ASSERT_EQ(halted.size(), 1u);
    EXPECT_EQ(halted[0].m_Message,
              FormatEventText(Text("EVENTMSG_SYSKILL_FLEET_HALTED").c_str(), name.c_str(), "Warp"));
    const std::vector<PlayerEvent> player1 = EventsWith(1, "EVENT_SYSKILL_");
    ASSERT_EQ(player1.size(), 2u);
    EXPECT_EQ(player1[0].m_Image, "EVENT_SYSKILL_FLEET_DESTROYED_VIANODE");
    EXPECT_EQ(player1[1].m_Image, "EVENT_SYSKILL_FLEET_HALTED_VIANODE");
    const std::vector<PlayerEvent> left = EventsWith(2, "EVENT_SYSKILL_");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].m_Message,
              FormatEventText(Text("EVENTMSG_SYSKILL_FLEET_DESTROYED_VIANODE_LEAVING").c_str(), name.c_str(),
                              "Leaving"));
    // Player 3 owned the system and lost the parked fleet, yet no SYSKILL event goes to it. Its
    // loss shows up as the single colony item checked at the end.
    EXPECT_TRUE(EventsWith(3, "EVENT_SYSKILL_").empty());

    // What stays is a marked, empty system without paths.
    EXPECT_TRUE(killed.IsDestroyed());
    EXPECT_EQ(killed.GetOwner(), nullptr);
    EXPECT_EQ(killed.GetPopulation(), 0);
    EXPECT_EQ(killed.GetFleetCount(), 0);
    EXPECT_EQ(killed.m_Resources, 0);
    EXPECT_EQ(Graph().FindPathById(pathId), nullptr);
    EXPECT_NE(Graph().FindPathById(keptPath), nullptr);
    EXPECT_EQ(Server().GetTurnRecord(3)->m_ColonyItems.size(), 1u);
}

// The count has three meanings: above 0 the recipient gets the systems, 0 means it gets the
// savings and the research bonus but no systems, and -1 means the surrender finds no recipient at
// all.
struct SurrenderCase {
    const char* m_Name;
    bool m_Allied;
    int32_t m_RecipientSpecies;
    int32_t m_SystemsHanded; // -1: no recipient
};

TEST_F(ColonyLoss, SurrenderHandsOverWhatTheRecipientMayTake)
{
    const std::vector<SurrenderCase> cases = {
        {"ally of the same species", true, SPECIES_HUMAN, 2},
        {"ally of another species", true, SPECIES_RORU, 0},
        {"no ally", false, SPECIES_HUMAN, -1},
    };
    for (const SurrenderCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        ShipActionWorld world(3, 3);
        StrategyServer& server = world.m_Server;
        server.ResetTurnRecords();
        ServerPlayer& giver = world.Player(1);
        ServerPlayer& taker = world.Player(0);
        taker.m_Species = c.m_RecipientSpecies;
        if (c.m_Allied) {
            giver.m_Team.m_AllianceMask |= taker.GetPlayerBit();
            taker.m_Team.m_AllianceMask |= giver.GetPlayerBit();
        }
        for (int32_t s = 0; s < 2; ++s) {
            world.System(s).m_Size = 5;
            world.System(s).SetOwner(&giver);
            world.System(s).m_Population = 100;
        }
        // The fleet waits in system 2, which has no part in the handover. It is gone afterwards in
        // each case, even when the systems change hands, so fleets are not among the things the
        // recipient takes.
        world.AddFleet(1, 2, "Doomed");
        giver.SetSavings(700);
        // The taker has room for 100 more, so the 700 of the giver must be cut: kMaxSavings - 100
        // + 700 would be 600 over the limit. Without a recipient the taker stays at kMaxSavings -
        // 100.
        taker.SetSavings(StrategyPlayer::kMaxSavings - 100);
        giver.SetSurrender(&taker);

        server.ProcessSurrenders();

        EXPECT_TRUE(giver.IsEliminated());
        EXPECT_FALSE(giver.m_bSurrendered);
        EXPECT_EQ(giver.GetSavings(), 0);
        EXPECT_EQ(server.GetFleetCount(), 0);
        const bool received = c.m_SystemsHanded >= 0;
        // The savings are added within the savings bounds.
        EXPECT_EQ(taker.GetSavings(),
                  received ? StrategyPlayer::kMaxSavings : StrategyPlayer::kMaxSavings - 100);
        for (int32_t s = 0; s < 2; ++s)
            EXPECT_EQ(world.System(s).GetOwner(), c.m_SystemsHanded > 0 ? &taker : nullptr);
        const std::vector<SystemChangeRecord>& lost = giver.GetTurnStatistics()->m_SystemsLost;
        ASSERT_EQ(lost.size(), 2u);
        // Both systems are lost to the giver in each case; the type tells a handover, 1, from a
        // colony that collapsed without a new owner, 3.
        EXPECT_EQ(lost[0].m_Type, c.m_SystemsHanded > 0 ? 1 : 3);

        const std::string key = "EVENT_PLAYER_SURRENDERED_Human";
        auto events = [&](int32_t player) {
            std::vector<PlayerEvent> found;
            for (const PlayerEvent& event : world.Events(player))
                if (event.m_Image == key)
                    found.push_back(event);
            return found;
        };
        ASSERT_EQ(events(0).size(), 1u);
        ASSERT_EQ(events(1).size(), 1u);
        ASSERT_EQ(events(2).size(), 1u);
        if (received) {
            EXPECT_EQ(events(0)[0].m_Description,
                      FormatEventText(Text("EVENTSUM_SURRENDER_RESULTS").c_str(), "Player 1"));
            // The message is put together from parts, so each part is searched for on its own. The
            // savings part names the 700 that were handed over, not the 100 that fitted under the
            // limit.
            const std::string message = events(0)[0].m_Message;
            EXPECT_NE(
                message.find(FormatEventText(Text("EVENTMSG_SURRENDER_RESULTS_SAVINGS").c_str(), "700")),
                std::string::npos);
            EXPECT_EQ(message.find(FormatEventText(Text("EVENTMSG_SURRENDER_RESULTS_SYSTEMS").c_str(),
                                                   "2")) != std::string::npos,
                      c.m_SystemsHanded > 0);
            EXPECT_NE(message.find(
                          FormatEventText(Text("EVENTMSG_SURRENDER_RESULTS_RESEARCH").c_str(), "20%", "10")),
                      std::string::npos);
            EXPECT_FLOAT_EQ(taker.m_TempResearchModifier, 0.2f);
            EXPECT_EQ(events(1)[0].m_Description,
                      FormatEventText(Text("EVENTSUM_YOU_SURRENDERED_TO").c_str(), "Player 0"));
            EXPECT_EQ(
                events(2)[0].m_Description,
                FormatEventText(Text("EVENTSUM_PLAYER_SURRENDERED_TO").c_str(), "Player 1", "Player 0"));
        } else {
            EXPECT_EQ(events(0)[0].m_Description,
                      FormatEventText(Text("EVENTSUM_PLAYER_SURRENDERED").c_str(), "Player 1"));
            EXPECT_EQ(events(1)[0].m_Description, Text("EVENTSUM_YOU_SURRENDERED"));
        }
        // Every player, the eliminated one included, hears of it once.
        for (int32_t p = 0; p < 3; ++p) {
            int32_t eliminations = 0;
            for (const PlayerEvent& event : world.Events(p))
                eliminations += event.m_Image == "EVENT_PLAYER_ELIMINATED_Human" ? 1 : 0;
            EXPECT_EQ(eliminations, 1) << p;
            EXPECT_EQ(server.GetTurnRecord(p)->m_EliminatedMask, giver.GetPlayerBit());
        }
    }
}

// ResolvePlagueLosses has to leave m_PlagueLosses empty, so that no loss is carried out a second
// time. The plague type picks the loser's text: PLAGUE_VARU has its own, and the other type used
// here gets the general one.
TEST_F(ColonyLoss, AnAssimilatedColonyChangesHandsAtTheEndOfTheTurn)
{
    StarSystem& assimilated = Colony(0, 0);
    StarSystem& infested = Colony(1, 0);
    Server().AssimilateSystem(&assimilated, &Player(1), PLAGUE_TYPE_COUNT - 2);
    Server().AssimilateSystem(&infested, &Player(2), PLAGUE_VARU);
    Server().ResolvePlagueLosses();

    EXPECT_EQ(assimilated.GetOwner(), &Player(1));
    EXPECT_EQ(infested.GetOwner(), &Player(2));
    EXPECT_TRUE(Server().m_PlagueLosses.empty());
    const std::vector<PlayerEvent> lost = EventsWith(0, "EVENT_COLONY_DESTROYEDBYPLAGUE");
    ASSERT_EQ(lost.size(), 2u);
    EXPECT_EQ(lost[0].m_Description,
              FormatEventText(Text("EVENTSUM_PLAGUE_ASSIMILATED").c_str(), "System 0"));
    EXPECT_EQ(lost[1].m_Description,
              FormatEventText(Text("EVENTSUM_VARUINFEST_ASSIMILATED").c_str(), "System 1"));
    EXPECT_EQ(EventsWith(1, "EVENT_COLONY_ACQUIRED_BYASSIM").size(), 1u);
    EXPECT_EQ(EventsWith(2, "EVENT_COLONY_ACQUIRED_BYASSIM").size(), 1u);
    EXPECT_EQ(Player(0).GetTurnStatistics()->m_SystemsLost.size(), 2u);
}

// Reaches the server's protected end-of-turn steps.
struct Steps : StrategyServer {
    // Naming the protected method through Steps is what makes the access legal, while the
    // resulting member pointer still belongs to StrategyServer. It can therefore be called on an
    // ordinary server, and no Steps object has to be made.
    static void HandOut(StrategyServer& server) { (server.*(&Steps::HandOutColonyOwnerChanges))(); }
    static void Abandon(StrategyServer& server) { (server.*(&Steps::AbandonOrderedSystems))(); }
};

// The colonies reach their loss in different ways: sold has both an event and the abandon flag,
// dead has the same event twice, ordered has just the flag, and system 1 has neither and stays.
// Each of the lost ones must leave one loss record, so the doubled causes must not count twice.
TEST_F(ColonyLoss, EveryColonyTheTurnLostChangesOwnerOnce)
{
    StarSystem& ordered = Colony(0, 0);
    ordered.m_bAbandoned = true;
    Colony(1, 0); // kept
    StarSystem& sold = Colony(2, 0);
    sold.m_bAbandoned = true;
    StarSystem& dead = Colony(3, 1, 0);
    Server().EmitServerEvent(&sold, 1, 0);
    Server().EmitServerEvent(&dead, 2, 0);
    Server().EmitServerEvent(&dead, 2, 0);

    // The order of the two steps shows in player 0's records: sold is taken by HandOut and comes
    // first, ordered is left for Abandon and comes second.
    Steps::HandOut(Server());
    Steps::Abandon(Server());

    EXPECT_EQ(sold.GetOwner(), nullptr);
    EXPECT_EQ(dead.GetOwner(), nullptr);
    EXPECT_EQ(ordered.GetOwner(), nullptr);
    EXPECT_EQ(m_World.System(1).GetOwner(), &Player(0));
    EXPECT_TRUE(Server().GetServerEvents().empty());
    const std::vector<SystemChangeRecord>& lost = Player(0).GetTurnStatistics()->m_SystemsLost;
    ASSERT_EQ(lost.size(), 2u);
    EXPECT_EQ(lost[0].m_Type, 3); // collapsed
    EXPECT_EQ(lost[1].m_Type, 5); // abandoned by order
    ASSERT_EQ(Player(1).GetTurnStatistics()->m_SystemsLost.size(), 1u);
    EXPECT_EQ(Player(1).GetTurnStatistics()->m_SystemsLost[0].m_Type, 2);
}

// m_SecondSavingsLimit is the upper line, for the warning, and m_FirstSavingsLimit the lower one,
// for bankruptcy. -2000 lies between them and -6000 below both. Reports depend on the turn before
// as well: -3000 after -6000 gives two events, and 0 gives the all-clear once and then nothing.
TEST_F(ColonyLoss, ABankruptPlayerIsEliminatedWhenItsTurnsRunOut)
{
    ServerPlayer& player = Player(0);
    Colony(0, 0);
    player.m_SecondSavingsLimit = -1000;
    player.m_FirstSavingsLimit = -5000;
    const int32_t saved = g_BankruptcyEliminationTurns;
    const int32_t limit = 3;
    g_BankruptcyEliminationTurns = limit;

    // A call plays one turn of the check. The frame is advanced first, so the events read back are
    // those of this turn, and the old savings are stored before SetSavings overwrites them,
    // because the reports depend on the change from one turn to the next.
    auto checkAt = [&](int32_t savings) {
        ++Server().m_Frame;
        player.m_PreviousSavings = player.GetSavings();
        player.SetSavings(savings);
        Server().CheckBankruptcy();
        std::vector<std::string> keys;
        for (const PlayerEvent& event : m_World.Events(0))
            keys.push_back(event.m_Image);
        return keys;
    };
    using Keys = std::vector<std::string>;
    EXPECT_EQ(checkAt(-2000), Keys{"EVENT_PLAYER_ECONOMY_WARNING"});
    EXPECT_EQ(checkAt(-6000), Keys{"EVENT_PLAYER_BANKRUPTCY_IMMINENT"});
    // Back above the bankruptcy line, below the warning line: both texts.
    EXPECT_EQ(checkAt(-3000), (Keys{"EVENT_PLAYER_BANKRUPTCY_AVOIDED", "EVENT_PLAYER_ECONOMY_WARNING"}));
    EXPECT_EQ(checkAt(0), Keys{"EVENT_PLAYER_ECONOMY_OK"});
    EXPECT_EQ(checkAt(0), Keys{});

    // checkAt advances the frame before it checks, so the first bankrupt turn is the current frame
    // plus one. The bankruptcy at -6000 further up does not count towards it, since the savings
    // recovered in between.
    const int32_t start = Server().m_Frame + 1;
    // With a limit of 3 the player survives the checks at start, start + 1 and start + 2, and the
    // check at start + 3 eliminates it. m_BankruptcyTurn stays at the first of these turns
    // meanwhile.
    for (int32_t turn = 0; turn < limit; ++turn) {
        const Keys keys = checkAt(-6000);
        ASSERT_EQ(keys, Keys{"EVENT_PLAYER_BANKRUPTCY_IMMINENT"}) << turn;
        EXPECT_EQ(player.m_BankruptcyTurn, start);
        EXPECT_FALSE(player.IsEliminated());
    }
    const Keys last = checkAt(-6000);
    EXPECT_TRUE(player.IsEliminated());
    EXPECT_EQ(Server().m_Frame - start, limit);
    ASSERT_GE(last.size(), 2u);
    EXPECT_EQ(last[0], "EVENT_PLAYER_BANKRUPT");
    EXPECT_EQ(last[1], "EVENT_PLAYER_ELIMINATED_Human");
    EXPECT_EQ(m_World.System(0).GetOwner(), nullptr);
    g_BankruptcyEliminationTurns = saved;
}

// With 0 and 2 allied, player 1 and the rebel player 3 stand between them and victory. The first
// check removes player 1, but the rebel's system keeps the game open; once that system has no
// owner, the second check ends the game.
TEST_F(ColonyLoss, TheGameEndsWhenEveryoneLeftIsAllied)
{
    for (int32_t p = 0; p < 4; ++p)
        Colony(p, p);
    Ally(0, 2);
    // Player 3 is a rebel computer player still holding a system.
    Player(3).m_bNPC = true;
    Player(3).m_bRebelAI = true;
    Player(1).SetSavings(0); // no colony, no money: defeated
    m_World.System(1).SetOwner(nullptr);

    Server().CheckDefeats();
    EXPECT_TRUE(Player(1).IsEliminated());
    EXPECT_FALSE(Server().IsGameOver());

    m_World.System(3).SetOwner(nullptr);
    Server().CheckDefeats();
    ASSERT_TRUE(Server().IsGameOver());
    EXPECT_EQ(Server().m_GOTurn, Server().m_Frame);
    const std::vector<int32_t> winners = {static_cast<int32_t>(Player(0).GetID()),
                                          static_cast<int32_t>(Player(2).GetID())};
    EXPECT_EQ(Server().m_Winners, winners);
    for (int32_t p : {0, 2}) {
        const std::vector<PlayerEvent> won = EventsWith(p, "EVENT_GAMEOVER_VICTORIOUS_Human");
        ASSERT_EQ(won.size(), 1u);
        EXPECT_EQ(won[0].m_Message, Text("EVENTMSG_GAMEOVER_WIN_BYTEAM"));
        EXPECT_TRUE(Server().GetTurnRecord(p)->m_bGameOver);
        EXPECT_EQ(Server().GetTurnRecord(p)->m_Winners, winners);
    }
    // The loser's event has the same key as the winners'. The message is what tells a loss from a
    // win, and it names the whole winning team.
    const std::vector<PlayerEvent> lost = EventsWith(1, "EVENT_GAMEOVER_VICTORIOUS_Human");
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].m_Message,
              FormatEventText(Text("EVENTMSG_GAMEOVER_LOSS_TOTEAM").c_str(), "Player 0, Player 2"));
    EXPECT_TRUE(EventsWith(3, "EVENT_GAMEOVER").empty());

    // The first result stands.
    modeltest::LogCapture log;
    const int32_t turn = Server().m_GOTurn;
    // With the frame moved on, a second result would show as a changed m_GOTurn.
    ++Server().m_Frame;
    Server().EndGame();
    EXPECT_NE((log.Out() + log.Err()).find("Ignoring repeated call to EndGame().\n"), std::string::npos);
    EXPECT_EQ(Server().m_GOTurn, turn);
}

// Being the one side in the game is no victory. Player 1 is first a computer player with nothing,
// then a rebel with nothing, then a rebel with a system.
TEST_F(ColonyLoss, AGameForOneSideAloneGoesOn)
{
    ShipActionWorld solo(2, 2);
    solo.m_Server.ResetTurnRecords();
    solo.Player(1).m_bNPC = true;
    solo.System(0).SetOwner(&solo.Player(0));
    solo.m_Server.CheckDefeats();
    EXPECT_FALSE(solo.m_Server.IsGameOver());

    // Every game starts with rebels that hold nothing: such a rebel is no
    // side, and the game of one player goes on (the rebel is never eliminated).
    solo.Player(1).m_bRebelAI = true;
    solo.m_Server.CheckDefeats();
    EXPECT_FALSE(solo.Player(1).IsEliminated());
    EXPECT_FALSE(solo.m_Server.IsGameOver());

    // A rebel that holds a system is a side the player has not beaten yet.
    solo.System(1).SetOwner(&solo.Player(1));
    solo.m_Server.CheckDefeats();
    EXPECT_FALSE(solo.m_Server.IsGameOver());
    EXPECT_TRUE(solo.m_Server.m_Winners.empty());
}

// A scenario script ends the game with no winners named: a draw for everyone
// but the non-player actor.
TEST_F(ColonyLoss, AScriptEndsTheGameInADraw)
{
    Player(3).m_bNPC = true;
    ScriptState script;
    ASSERT_TRUE(script.CreateSandboxed());
    // The function has to be installed before the script runs, otherwise sv_EndGame would be nil
    // and luaL_dostring would return an error instead of 0.
    Server().InstallGameEndScriptFunctions(&script);
    ASSERT_EQ(luaL_dostring(script.Get(), "sv_EndGame()"), 0);
    ASSERT_TRUE(Server().IsGameOver());
    for (int32_t p = 0; p < 3; ++p) {
        const std::vector<PlayerEvent> draw = EventsWith(p, "EVENT_GAMEOVER_DRAW");
        ASSERT_EQ(draw.size(), 1u);
        EXPECT_EQ(draw[0].m_Description, Text("EVENTSUM_GAMEOVER_DRAW"));
    }
    EXPECT_TRUE(EventsWith(3, "EVENT_GAMEOVER").empty());
}

// A real turn: the surrender order is carried out in the turn's processing and
// the defeat check after the battles ends the game for the one player left.
TEST(ColonyLossTurn, ASurrenderInATurnEndsTheGameForTheAlly)
{
    ShipActionWorld world(2, 3);
    StrategyServer& server = world.m_Server;
    server.ResetTurnRecords();
    for (int32_t p = 0; p < 2; ++p) {
        world.System(p).m_Size = 5;
        world.System(p).SetOwner(&world.Player(p));
        world.System(p).m_Population = 1000;
        world.Player(p).SetSavings(500);
        world.Player(p).m_Team.m_AllianceMask = 0;
    }
    world.Player(1).m_Species = SPECIES_RORU;
    world.Player(0).m_Team.m_NonAggressionMask = world.Player(1).GetPlayerBit();
    world.Player(1).m_Team.m_NonAggressionMask = world.Player(0).GetPlayerBit();
    world.Player(1).SetSurrender(&world.Player(0));

    // A pact is not an alliance: the surrender has no recipient.
    server.BeginTurn();
    server.ProcessTurn(1.0f);
    // The battles are not fought here: each encounter gets a default result, so the list is made
    // as long as the server's encounter list.
    server.ApplyEncounterResults(std::vector<CombatResultRecord>(server.GetEncounters().size()));
    server.CheckDefeats();
    EXPECT_TRUE(world.Player(1).IsEliminated());
    EXPECT_EQ(world.System(1).GetOwner(), nullptr);
    ASSERT_TRUE(server.IsGameOver());
    EXPECT_EQ(server.m_Winners, std::vector<int32_t>{static_cast<int32_t>(world.Player(0).GetID())});
    EXPECT_EQ(server.m_GOTurn, server.m_Frame);
    server.EndTurnCleanup();
    EXPECT_FALSE(world.Player(0).IsEliminated());
}

// A scripted game on one machine: player 1 surrenders to its ally at turn 3
// and player 2 stays bankrupt; the turn the game ended, the winners and each
// turn's sync state, as text.
std::string PlayScriptedGame()
{
    ShipActionWorld world(3, 4);
    StrategyServer& server = world.m_Server;
    server.ResetTurnRecords();
    for (int32_t p = 0; p < 3; ++p) {
        world.System(p).m_Size = 5;
        world.System(p).SetOwner(&world.Player(p));
        world.System(p).m_Population = 1000;
        world.Player(p).SetSavings(1000);
    }
    world.Player(0).m_Team.m_AllianceMask = world.Player(1).GetPlayerBit();
    world.Player(1).m_Team.m_AllianceMask = world.Player(0).GetPlayerBit();
    ServerPlayer& debtor = world.Player(2);
    debtor.m_SecondSavingsLimit = -1000;
    debtor.m_FirstSavingsLimit = -5000;

    std::string out;
    for (int32_t turn = 0; turn < 12 && !server.IsGameOver(); ++turn) {
        // This counts rounds, not frames. The first round is checked as turn 2, so round 3 is the
        // surrender of turn 5.
        if (turn == 3)
            world.Player(1).SetSurrender(&world.Player(0));
        // The debt is set afresh each round so that nothing the turn adds to the savings can lift
        // the player back over the -5000 line. Once eliminated, the player is left alone.
        if (!debtor.IsEliminated())
            debtor.SetSavings(-6000);
        server.BeginTurn();
        server.ProcessTurn(1.0f);
        server.ApplyEncounterResults(std::vector<CombatResultRecord>(server.GetEncounters().size()));
        server.CheckDefeats();
        server.EndTurnCleanup();
        server.ResumeGame();
        // One line per round with the frame and the sync state, so a difference between two runs
        // shows in which turn they parted.
        out += std::to_string(server.m_Frame) + " " + std::to_string(server.SyncLogState()) + "\n";
    }
    out += "over " + std::to_string(server.m_GOTurn) + " winners";
    for (int32_t id : server.m_Winners)
        out += " " + std::to_string(id == static_cast<int32_t>(world.Player(0).GetID()) ? 0 : id);
    return out;
}

TEST(ColonyLossTurn, TwoMachinesEndTheScriptedGameOnTheSameTurnWithTheSameWinners)
{
    const int32_t saved = g_BankruptcyEliminationTurns;
    g_BankruptcyEliminationTurns = 5;
    // The two machines are two runs in one process, each with a world of its own. Equal texts also
    // mean that nothing the first run left behind changed the second.
    const std::string first = PlayScriptedGame();
    const std::string second = PlayScriptedGame();
    g_BankruptcyEliminationTurns = saved;
    EXPECT_EQ(first, second);
    // Bankrupt from the check of turn 2 on, the debtor goes five turns later;
    // the surrender of turn 5 left the ally alone by then.
    EXPECT_NE(first.find("over 7 winners 0"), std::string::npos) << first;
}

} // namespace
