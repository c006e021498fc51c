/*
 * Drives strategy servers through single turn steps and through whole games, and checks player
 * status, stored orders, events, hooks and object state afterwards. The narrow tests build a
 * ServerWorld, attach recorders that collect what the server signals, set fields directly and call
 * one or two server methods. The long tests launch real games from one shared set-up, derive a
 * turn's orders from a single server and feed those same records to every server through one fixed
 * sequence of calls. Servers are then compared by their sync state, so a turn step that depends on
 * anything outside the shared state and orders shows up as a mismatch on the turn where it
 * happens.
 */
#include "ServerWorld.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTree.h"
#include "game/strategy/galaxy/CloserToPoint.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/PlayerOrderEntries.h"
#include "game/strategy/model/SaveGame.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/TurnEncounter.h"

#include "game/strategy/model/StrategyEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using servertest::PlayerId;
using servertest::ServerWorld;

// Every event the server sends: (player id, event id, value).
struct SentEvent {
    uint32_t m_PlayerId;
    int32_t m_EventId;
    // Holds -1 when the event came with no record or with one that is not a ValueEventRecord, so
    // an expected value of 0 also proves that a value was sent.
    int32_t m_Value;
    bool operator==(const SentEvent&) const = default;
};

class EventRecorder {
public:
    // The callback captures this object's address, so the recorder must stay where it was built
    // for as long as the server can send events. Events sent before construction are not recorded.
    explicit EventRecorder(StrategyServer& server)
    {
        server.SetEventCallback([this](uint32_t playerId, int32_t eventId, const StrategyEvent* record) {
            // A dynamic_cast of a null pointer gives null, so events without a record need no
            // check of their own here.
            const auto* value = dynamic_cast<const ValueEventRecord*>(record);
            m_Sent.push_back({playerId, eventId, value ? value->m_Value : -1});
        });
    }
    std::vector<SentEvent> m_Sent;
};

// Records the hooks the server signals, and whether any script ran.
class HookRecorder : public IScenarioObject {
public:
    // Keeps the hook number and drops the other arguments, since the tests compare which hooks ran
    // and in what order.
    void OnServerHook(int32_t hook, TurnEncounter*, const CombatResultRecord*) override
    {
        m_Hooks.push_back(hook);
    }
    std::vector<int32_t> m_Hooks;
};

PlayerOrders OrdersOf(uint32_t playerId)
{
    PlayerOrders orders;
    orders.m_PlayerId = static_cast<int32_t>(playerId);
    return orders;
}

// Counts the events whose image name equals the label, over all turn buckets from 0 up to one past
// the current turn. The extra turn catches events filed under the next turn if the server has
// already moved on; turns without a bucket are skipped.
int32_t CountEvents(StrategyPlayer& player, const char* label)
{
    int32_t count = 0;
    for (int32_t turn = 0; turn <= player.GetCurrentTurn() + 1; ++turn)
        if (PlayerEventTurn* bucket = player.m_Events.FindTurn(turn))
            for (const PlayerEvent& event : bucket->m_Events)
                if (event.m_Image == label)
                    ++count;
    return count;
}

TEST(TurnDriver, TheLastHumanStillPlayingHearsOfIt)
{
    // Each row names who ends the turn and who should then be told. In the first row player 0
    // ends, which leaves player 1 as the one human still playing, so player 1 is told. With three
    // humans two remain after the first ends, so nobody is. In the last row the only human has
    // ended and no human is left to tell.
    struct Case {
        const char* m_Name;
        int32_t m_Players;
        std::vector<int32_t> m_Computer; // AI-controlled player indexes
        int32_t m_Ender;
        int32_t m_Told; // -1: nobody
    };
    const Case cases[] = {
        {"two humans", 2, {}, 0, 1},
        {"three humans, two still playing", 3, {}, 0, -1},
        {"a computer player never counts", 3, {2}, 1, 0},
        {"a computer player ending tells nobody", 3, {2}, 2, -1},
        {"a human alone with computers", 2, {1}, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Name);
        ServerWorld world(c.m_Players, 0);
        StrategyServer& server = world.m_Server;
        for (int32_t index : c.m_Computer)
            world.Player(index).m_bComputerControlled = true;
        EventRecorder events(server);
        server.SetPlayerTurnOrders(OrdersOf(PlayerId(c.m_Ender)));

        // Status 4 is what a player holds once the server has taken their orders; resuming the
        // game sets it back to 0.
        EXPECT_EQ(world.Player(c.m_Ender).m_Status, 4);
        // One submission is enough to give every player a slot, and the slot is found by player
        // index, not by the order in which players submit.
        ASSERT_EQ(server.GetTurnOrderCount(), c.m_Players);
        EXPECT_EQ(server.GetTurnOrders()[static_cast<size_t>(c.m_Ender)].m_PlayerId,
                  static_cast<int32_t>(PlayerId(c.m_Ender)));
        std::vector<SentEvent> expected;
        // The whole list is compared, so an extra event to another player fails the case as surely
        // as a missing one.
        if (c.m_Told >= 0)
            expected.push_back({PlayerId(c.m_Told), 37, 0});
        EXPECT_EQ(events.m_Sent, expected);
    }
}

TEST(TurnDriver, OrdersOfAnUnknownPlayerAreLoggedAndDropped)
{
    ServerWorld world(2, 0);
    EventRecorder events(world.m_Server);
    modeltest::LogCapture log;
    // 0x7777 is 30583 in decimal, the number the log line must show. The rejected orders must not
    // even cause the slots to be created, hence the count of 0 below.
    world.m_Server.SetPlayerTurnOrders(OrdersOf(0x7777));
    EXPECT_NE(log.Err().find("OnCommand: Unable to end turn for player 30583(id).  Player not found.\n"),
              std::string::npos);
    EXPECT_EQ(world.m_Server.GetTurnOrderCount(), 0);
    EXPECT_TRUE(events.m_Sent.empty());
}

TEST(TurnDriver, ResumingStartsTheTurnUnlessTheGameIsOver)
{
    ServerWorld world(3, 0);
    StrategyServer& server = world.m_Server;
    HookRecorder scenario;
    server.SetScenarioObject(&scenario);
    EventRecorder events(server);
    // Player 1 is eliminated but starts at status 4 like the others, so the test can tell a player
    // who was skipped from one who was reset.
    world.Player(1).m_bEliminated = true;
    for (int32_t i = 0; i < 3; ++i)
        world.Player(i).m_Status = 4;

    // With a game-over turn set, ResumeGame must change nothing: no count, no hook, no event, no
    // order slots and no status reset. Setting the field back to -1 further down lets the same
    // server resume.
    server.m_GOTurn = 5;
    server.ResumeGame();
    EXPECT_EQ(server.m_ResumeCount, 0);
    EXPECT_TRUE(scenario.m_Hooks.empty());
    EXPECT_TRUE(events.m_Sent.empty());
    EXPECT_EQ(server.GetTurnOrderCount(), 0);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(world.Player(i).m_Status, 4);

    server.m_GOTurn = -1;
    server.ResumeGame();
    server.ResumeGame();
    EXPECT_EQ(server.m_ResumeCount, 2);
    // The resume hook runs on the first resume only.
    EXPECT_EQ(scenario.m_Hooks, std::vector<int32_t>{SCENARIO_HOOK_RESUME});
    EXPECT_EQ(world.Player(0).m_Status, 0);
    // The eliminated player keeps status 4 and gets no event, yet still has an order slot, so
    // slots go on matching player indexes.
    EXPECT_EQ(world.Player(1).m_Status, 4);
    EXPECT_EQ(server.GetTurnOrderCount(), 3);
    const int32_t turn = server.m_Frame;
    // Event 36 carries the server's frame number as its value. Both resumes send it to the two
    // remaining players in index order, so the full record is this pair twice.
    const std::vector<SentEvent> once = {{PlayerId(0), 36, turn}, {PlayerId(2), 36, turn}};
    std::vector<SentEvent> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(events.m_Sent, twice);
}

TEST(TurnDriver, ATurnWithoutEncountersStillEndsTheTurn)
{
    ServerWorld world(2, 2);
    StrategyServer& server = world.m_Server;
    HookRecorder scenario;
    server.SetScenarioObject(&scenario);
    server.BeginTurn();
    // Read after BeginTurn, so the increase of one checked below belongs to ApplyEncounterResults
    // alone.
    const int32_t modCount = server.m_ModCount;

    // An empty result list still has to run the after-combat and end-of-turn steps, because this
    // call is what finishes a turn and not just its battles.
    server.ApplyEncounterResults({});
    EXPECT_EQ(server.m_ModCount, modCount + 1);
    EXPECT_EQ(scenario.m_Hooks,
              (std::vector<int32_t>{SCENARIO_HOOK_TURN_START, SCENARIO_HOOK_AFTER_COMBAT,
                                    SCENARIO_HOOK_END_OF_TURN, SCENARIO_HOOK_STATE_REFRESH}));
    // The end steps ran: the views kept at the turn's start are gone and
    // the turn's statistics are in the history.
    EXPECT_TRUE(server.m_SavedSystemViews.empty());
    EXPECT_FALSE(server.GetStatsHistory().m_Players.empty());
}

// Two peaceful meetings at two systems, and a result for the first only.
TEST(TurnDriver, EncountersWithoutAResultCountAsSkipped)
{
    ServerWorld world(4, 2);
    StrategyServer& server = world.m_Server;
    for (int32_t e = 0; e < 2; ++e) {
        auto encounter = std::make_unique<TurnEncounter>();
        encounter->m_pSystem = &world.System(e);
        for (int32_t p = 0; p < 2; ++p) {
            TurnEncounter::Participant participant;
            // Encounter 0 gets players 0 and 1, encounter 1 gets players 2 and 3. No player is in
            // both, so each player's counts show what happened to one encounter.
            participant.m_pPlayer = &world.Player(e * 2 + p);
            encounter->m_Participants.push_back(participant);
        }
        server.m_Encounters.push_back(std::move(encounter));
    }
    std::vector<CombatResultRecord> results(1);
    results[0].m_bFlagB = true; // peaceful

    modeltest::LogCapture log;
    server.ApplyEncounterResults(results);
    // Both streams are joined because the test cares that the mismatch is reported, not on which
    // stream.
    const std::string logged = log.Out() + log.Err();
    EXPECT_NE(logged.find("Number of encounter results doesn't match number of encounters.\n"),
              std::string::npos)
        << logged;
    EXPECT_TRUE(server.m_Encounters.empty());
    // Both meetings are known to their players; only the first was played.
    EXPECT_TRUE(world.Player(0).HasEncountered(&world.Player(1)));
    EXPECT_TRUE(world.Player(3).HasEncountered(&world.Player(2)));
    for (int32_t p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        // Players 0 and 1 had a result and expect one event and one battle; players 2 and 3 expect
        // none. A peaceful meeting with a result therefore still adds to m_Battles.
        const int32_t played = p < 2 ? 1 : 0;
        EXPECT_EQ(CountEvents(world.Player(p), "EVENT_PEACEFUL_ENCOUNTER"), played);
        EXPECT_EQ(world.Player(p).m_Statistics.m_Battles, played);
    }
}

// The defender of a battle at an unowned system is the owner of the first
// fleet with a defence platform among its ships, whatever the fleets' flag
// words hold.
TEST(TurnDriver, TheDefenderIsFoundByTheDefencePlatformAbility)
{
    ServerWorld world(3, 1);
    StrategyServer& server = world.m_Server;
    auto encounter = std::make_unique<TurnEncounter>();
    encounter->m_pSystem = &world.System(0);
    std::vector<StarFleet*> fleets;
    for (int32_t p = 0; p < 3; ++p) {
        // The ids are 0x30000000, 0x30000010 and 0x30000020, so the three fleets cannot collide
        // with each other.
        StarFleet* fleet = server.CreateFleet(0x30000000u + static_cast<uint32_t>(p) * 0x10u,
                                              &world.Player(p), world.System(0).m_Position, nullptr);
        ASSERT_NE(fleet, nullptr);
        fleets.push_back(fleet);
        TurnEncounter::Participant participant;
        participant.m_pPlayer = &world.Player(p);
        participant.m_Fleets.push_back(fleet);
        encounter->m_Participants.push_back(participant);
    }
    // Fleet 0 is the decoy: it comes first and has the bit in m_Flags. Fleet 2 has the same bit in
    // the capabilities taken from its ships' designs, and that is the one that must decide, giving
    // index 2.
    fleets[0]->m_Flags = SECTIONFLAG_DEFENCEPLATFORM; // the flag word does not count
    fleets[2]->m_ShipCapsByDesign = SECTIONFLAG_DEFENCEPLATFORM;
    server.m_Encounters.push_back(std::move(encounter));

    server.ApplyEncounterResults(std::vector<CombatResultRecord>(1));
    EXPECT_EQ(server.m_LastDefenderIndex, 2);
}

// A ship that leaves a system's yards leaves its completion record with the
// server for the rest of the turn.
TEST(TurnDriver, ShipsBuiltThisTurnKeepTheirCompletionRecords)
{
    ServerWorld world(1, 1);
    StrategyServer& server = world.m_Server;
    ServerSystem& yard = world.System(0);
    yard.SetOwner(&world.Player(0));
    yard.m_Population = 5000;
    ShipDesign* design = server.CreateDesign(server.NextObjectID());
    design->m_pOwner = &world.Player(0);
    BuildOrder order;
    order.m_pDesign = design;
    order.m_DesignID = design->GetID();
    // Initial and remaining cost are equal, so no work has been done yet. The 100 points given
    // below cover the 40 in one call and finish the order.
    order.m_InitialConCost = 40;
    order.m_RemainingConCost = 40;
    order.m_OrderID = 7;
    yard.m_BuildQueue = {order};

    yard.ProgressBuildQueue(100);
    ASSERT_EQ(server.GetBuildCompletions().size(), 1u);
    const BuildCompletionRecord& built = server.GetBuildCompletions()[0];
    EXPECT_EQ(built.m_OwnerID, world.Player(0).GetID());
    EXPECT_EQ(built.m_SystemID, yard.GetID());
    EXPECT_EQ(built.m_DesignID, design->GetID());
    EXPECT_EQ(built.m_InitialConCost, 40);
    EXPECT_EQ(built.m_OrderID, 7);
    // The record stores an id and not a pointer, so the lookup also proves that the finished ship
    // is registered with the server.
    const auto* ship = server.LookupObject<StarShip>(built.m_ShipID);
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->m_pDesign, design);

    // Console verbosity is global, so it is saved here and put back after the noisy call.
    const unsigned verbosity = GetConsoleVerbosity();
    SetConsoleVerbosity(0);
    server.BeginTurn();
    SetConsoleVerbosity(verbosity);
    EXPECT_TRUE(server.GetBuildCompletions().empty()) << "a new turn starts a new list";
}

TEST(TurnDriver, ObservedTechsAreNotedPerHolderAndTurn)
{
    ServerWorld world(4, 0);
    StrategyServer& server = world.m_Server;
    StrategyPlayer& observer = world.Player(0);
    world.Player(2).m_bNPC = true;
    world.Player(3).m_bNPC = true;
    world.Player(3).m_bRebelAI = true;
    Tech laser;
    laser.m_Name = "WPN_Laser";
    Tech root;
    root.m_Name = "WPN_Root";

    // None of these four calls may leave an entry. The first holder is an NPC that is no rebel,
    // the second tech differs from the laser just in its name, and the last two pass a null
    // observer and a null tech.
    server.NoteObservedTech(&observer, &world.Player(2), &laser); // a non-player holder
    server.NoteObservedTech(&observer, &world.Player(1), &root);
    server.NoteObservedTech(nullptr, &world.Player(1), &laser);
    server.NoteObservedTech(&observer, &world.Player(1), nullptr);
    EXPECT_TRUE(observer.m_ObservedTechs.empty());

    server.SetCurrentTurn(4);
    server.NoteObservedTech(&observer, &world.Player(1), &laser);
    server.SetCurrentTurn(7);
    // Player 3 is an NPC as well, but the rebel flag makes it count. The tech is already noted, so
    // the call must update the entry from turn 4 instead of adding a second one: the first turn
    // stays 4 and the last becomes 7.
    server.NoteObservedTech(&observer, &world.Player(3), &laser); // a rebel counts
    ASSERT_EQ(observer.m_ObservedTechs.size(), 1u);
    const ObservedTech& entry = observer.m_ObservedTechs[0];
    EXPECT_EQ(entry.m_Name, "WPN_Laser");
    EXPECT_EQ(entry.m_FirstTurn, 4);
    EXPECT_EQ(entry.m_LastTurn, 7);
    // The holders are kept as a mask of player bits, so noting another holder adds a bit and loses
    // none.
    EXPECT_EQ(entry.m_With,
              static_cast<int32_t>(world.Player(1).GetPlayerBit() | world.Player(3).GetPlayerBit()));
}

TEST(TurnDriver, AIControlAndAClientLeavingResetThePlayersOrders)
{
    ServerWorld world(2, 0);
    StrategyServer& server = world.m_Server;
    server.ResumeGame(); // one empty record per player
    PlayerOrders orders = OrdersOf(PlayerId(1));
    orders.SetResearchRate(0.5f);
    server.SetPlayerTurnOrders(orders);

    // The last two arguments ask for AI control and for assistance. Assistance is requested
    // without control here and must be refused. The call also empties the orders the player had
    // already submitted, seen as a player id of 0 in the slot.
    server.SetPlayerAIControl(PlayerId(1), false, true);
    EXPECT_FALSE(world.Player(1).m_bComputerControlled);
    EXPECT_FALSE(world.Player(1).m_bAIAssisted); // assisted only with AI control
    EXPECT_EQ(server.GetTurnOrders()[1].m_PlayerId, 0);

    // Fills the slot again, as otherwise the next check could not tell an untouched slot from an
    // emptied one.
    server.SetPlayerTurnOrders(orders);
    server.SetPlayerAIControl(0x7777, true, true); // nobody: nothing changes
    EXPECT_EQ(server.GetTurnOrders()[1].m_PlayerId, static_cast<int32_t>(PlayerId(1)));
    server.SetPlayerAIControl(PlayerId(0), true, true);
    EXPECT_TRUE(world.Player(0).m_bComputerControlled);
    EXPECT_TRUE(world.Player(0).m_bAIAssisted);

    server.CleanupAfterClient(PlayerId(1));
    EXPECT_EQ(server.GetTurnOrders()[1].m_PlayerId, 0);
    modeltest::LogCapture log;
    server.CleanupAfterClient(0x7777);
    EXPECT_NE(
        (log.Out() + log.Err()).find("StrategyServer: Can't cleanup after client, player 30583 not found.\n"),
        std::string::npos);
}

TEST(TurnDriver, CloserToPointSortsNearestFirstKeepingTies)
{
    ServerWorld world(0, 5);
    // Systems at x = 0, 3, 6, 9, 12; from x = 7 the distances are 7, 4, 1, 2, 5.
    std::vector<const StarMapNode*> nodes;
    for (int32_t i = 0; i < 5; ++i)
        nodes.push_back(&world.System(i));
    // A null node is allowed in the list and must sort behind every real one.
    nodes.push_back(nullptr);
    std::stable_sort(nodes.begin(), nodes.end(), CloserToPoint(Vec3(7.0f, 0.0f, 0.0f)));
    const std::vector<const StarMapNode*> expected = {&world.System(2), &world.System(3), &world.System(1),
                                                      &world.System(4), &world.System(0), nullptr};
    EXPECT_EQ(nodes, expected);
    // Equal distances are not nearer, so ties keep their order.
    const CloserToPoint closer(Vec3(4.5f, 0.0f, 0.0f));
    // From x = 4.5 the systems at 3 and 6 are both 1.5 away. The comparison must be false both
    // ways: std::stable_sort needs a strict ordering, and one that called equals nearer would
    // break it.
    EXPECT_FALSE(closer(&world.System(1), &world.System(2)));
    EXPECT_FALSE(closer(&world.System(2), &world.System(1)));
}

// Two machines' servers launched from one set-up and given the same order
// records stay in step for thirty turns of builds, research, transfers and
// rate changes.
class LockstepMachine {
public:
    // The two machines are given different constructor seeds on purpose. Their states can match
    // after InitGame only if the seed in the set-up replaces these.
    explicit LockstepMachine(uint32_t constructorSeed) : m_Server(constructorSeed) {}
    StrategyServer m_Server;
};

GameSetupParams LockstepSetup()
{
    GameSetupParams setup;
    setup.m_Game.m_Kind = GameSetupVariant::KIND_NEW_GAME;
    setup.m_Seed = 9001;
    setup.m_Game.m_Settings.m_SystemCount = 24;
    setup.m_Game.m_Settings.m_MaxPlayers = 4;
    setup.m_Game.m_Settings.m_InitialColonies = 2;
    setup.m_Game.m_Settings.m_InitialSavings = 20000;
    for (int32_t species : {SPECIES_HUMAN, SPECIES_REZID, SPECIES_VARU}) {
        PlayerSetupRecord entry;
        entry.m_Name = std::string("Player ") + SpeciesName(species);
        entry.m_Species = species;
        setup.m_PlayerSetups.push_back(entry);
    }
    return setup;
}

// The first tech the player may research now; -1 for none.
int32_t FirstResearchableTech(const StrategyPlayer& player)
{
    // A player without a tech tree, or with a tree that has no master, has nothing to research and
    // gives -1. Otherwise the lowest index in the master tree wins, which makes the choice
    // repeatable.
    const TechTree* tree = player.m_pTechTree.get();
    if (!tree || !tree->GetMaster())
        return -1;
    for (int32_t i = 0; i < tree->GetMaster()->GetTechCount(); ++i)
        if (tree->IsResearchable(tree->GetMaster()->GetTech(i)))
            return i;
    return -1;
}

int32_t ResearchedTechs(const StrategyServer& server)
{
    int32_t count = 0;
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
        const TechTree* tree = server.GetPlayerAt(p)->m_pTechTree.get();
        // The tree test sits in the loop condition, so players without a tree add nothing to the
        // total.
        for (int32_t i = 0; tree && i < tree->GetMaster()->GetTechCount(); ++i)
            if (tree->IsResearched(tree->GetMaster()->GetTech(i)))
                ++count;
    }
    return count;
}

// The turn's orders of every player, made from one machine's state.
std::vector<PlayerOrders> MakeOrders(StrategyServer& server, int32_t turn, uint32_t& nextId)
{
    // Reads the server without changing it. nextId is passed by reference and keeps growing across
    // turns, so an id handed to a new ship or fleet is not handed out again later.
    std::vector<PlayerOrders> records;
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
        StrategyPlayer& player = *server.GetPlayerAt(p);
        PlayerOrders orders = OrdersOf(player.GetID());
        // Null for a player with no home system; such a player can still get research orders but
        // no rates, builds or transfers.
        auto* home = dynamic_cast<StarSystem*>(player.m_pHomeSystem);
        // Falls on turns 1, 6, 11 and so on, with a rate between 0.2 and 0.5. On turn 6 player 1
        // gets (6 + 1) % 4 = 3, so 0.5.
        if (turn % 5 == 1)
            orders.SetResearchRate(0.2f + 0.1f * static_cast<float>((turn + p) % 4));
        if (!player.m_pResearchTarget)
            if (int32_t tech = FirstResearchableTech(player); tech >= 0)
                orders.SetResearchProject(tech);
        if (home && turn % 4 == 2) {
            PlayerRates rates;
            // Trade is 0.1, 0.2 or 0.3 and ship construction takes the rest of 0.6, so with the
            // two fixed 0.2 shares the rates add up to 1. On turn 2 player 0 gets trade 0.3 and
            // construction 0.3.
            rates.m_Trade = 0.1f * static_cast<float>(1 + (turn + p) % 3);
            rates.m_ShipConstruction = 0.6f - rates.m_Trade;
            rates.m_Terraforming = 0.2f;
            rates.m_Infrastructure = 0.2f;
            orders.SetSystemRates(static_cast<int32_t>(home->GetID()), rates);
        }
        if (home && turn % 3 == 1 && !player.m_Designs.empty()) {
            // Steps through the designs by turn number: with four designs, turn 7 picks index 3.
            // The modulo is safe from zero because the list was checked to be non-empty.
            const ShipDesign* design = player.m_Designs[static_cast<size_t>(turn) % player.m_Designs.size()];
            orders.AddBuild(static_cast<int32_t>(home->GetID()), static_cast<int32_t>(design->GetID()),
                            static_cast<int32_t>(nextId));
            nextId += 0x10u;
        }
        // Every fourth turn one ship is moved out of the first own fleet at home that has at least
        // two, so the source fleet keeps a ship. The destination id is a fresh one, which makes
        // the transfer create a new fleet.
        if (home && turn % 4 == 0)
            for (const StarFleet* fleet : home->m_Fleets)
                if (fleet->m_pOwner == &player && fleet->GetShipCount() >= 2) {
                    TransferOrder transfer;
                    transfer.m_LocationId = static_cast<int32_t>(home->GetID());
                    transfer.m_DestFleetId = static_cast<int32_t>(nextId);
                    nextId += 0x10u;
                    transfer.m_ShipIds.push_back(static_cast<int32_t>(fleet->GetShip(0)->GetID()));
                    orders.AddTransfer(transfer);
                    break;
                }
        records.push_back(std::move(orders));
    }
    return records;
}

// One turn of every machine given the same records.
void PlayTurn(StrategyServer& server, const std::vector<PlayerOrders>& orders)
{
    // The calls below follow the order of a real turn. Orders are stored before BeginTurn and
    // applied after it, battles are settled after movement in ProcessTurn, and the closing
    // ResumeGame readies the players for the next turn. A caller must have resumed the game once
    // before the first turn.
    for (const PlayerOrders& record : orders)
        server.SetPlayerTurnOrders(record);
    server.BeginTurn();
    server.ApplyAllTurnOrders();
    server.ProcessTurn(1.0f);
    // Sized after ProcessTurn from the server's own encounters, so each one has a default result
    // and none is treated as skipped.
    std::vector<CombatResultRecord> results(server.GetEncounters().size());
    server.ApplyEncounterResults(results);
    server.CheckDefeats();
    server.EndTurnCleanup();
    server.ResumeGame();
}

TEST(TurnDriver, TwoMachinesStayInStepForThirtyTurns)
{
    ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
    const unsigned verbosity = GetConsoleVerbosity();
    SetConsoleVerbosity(0);
    LockstepMachine first(1);
    LockstepMachine second(2);
    const GameSetupParams setup = LockstepSetup();
    ASSERT_TRUE(first.m_Server.InitGame(setup, nullptr));
    ASSERT_TRUE(second.m_Server.InitGame(setup, nullptr));
    // Three players and a rebel for each of their species.
    ASSERT_EQ(first.m_Server.GetPlayerCount(), 6);
    ASSERT_EQ(first.m_Server.GetSystemCount(), 24);
    EXPECT_TRUE(first.m_Server.m_bGameInitialised);
    for (int32_t p = 0; p < 3; ++p)
        ASSERT_NE(first.m_Server.GetPlayerAt(p)->m_pHomeSystem, nullptr);
    // The generated systems have climates and asteroid fields of their own,
    // so some of them can be settled.
    int32_t settleable = 0;
    // Checks the systems nobody owns: suitability from 0 up to but not including 20, asteroid
    // resources from 200 to 800 inclusive. Those that player 0 rates below 3 count as fit to
    // settle, and at least one must exist.
    for (int32_t i = 0; i < first.m_Server.GetSystemCount(); ++i) {
        const StarSystem* system = first.m_Server.GetStarSystem(i);
        if (system->GetOwner())
            continue;
        EXPECT_GE(system->m_Suitability, 0.0f);
        EXPECT_LT(system->m_Suitability, 20.0f);
        EXPECT_GE(system->m_AsteroidResources, 200);
        EXPECT_LE(system->m_AsteroidResources, 800);
        if (system->GetSuitabilityFor(first.m_Server.GetPlayerAt(0)) < 3)
            ++settleable;
    }
    EXPECT_GT(settleable, 0);
    EXPECT_EQ(first.m_Server.SyncLogState(), second.m_Server.SyncLogState());
    const int32_t fleetsAtStart = first.m_Server.GetFleetCount();
    const int32_t researchedAtStart = ResearchedTechs(first.m_Server);

    uint32_t nextId = 0x40000010u;
    for (LockstepMachine* machine : {&first, &second})
        machine->m_Server.ResumeGame();
    for (int32_t turn = 1; turn <= 30; ++turn) {
        SCOPED_TRACE(turn);
        // Orders come from the first machine alone and go to both. Making them separately could
        // hide a difference, since each machine would then be given orders that fit its own state.
        const std::vector<PlayerOrders> orders = MakeOrders(first.m_Server, turn, nextId);
        for (LockstepMachine* machine : {&first, &second})
            PlayTurn(machine->m_Server, orders);
        // Stops at the first turn that differs, and the trace above names it; later turns would
        // just repeat the same split.
        ASSERT_EQ(first.m_Server.SyncLogState(), second.m_Server.SyncLogState());
        ASSERT_EQ(first.m_Server.ComputeSyncChecksum(), second.m_Server.ComputeSyncChecksum());
    }
    SetConsoleVerbosity(verbosity);
    // The orders took effect: ships were built and moved into new fleets,
    // and research went on.
    EXPECT_GT(first.m_Server.GetFleetCount(), fleetsAtStart);
    EXPECT_GT(ResearchedTechs(first.m_Server), researchedAtStart);
}

} // namespace

// A game played for ten turns and saved, as text and compressed, loads to the
// state of the game that was saved (random encounter exclusions and colonies
// included) and plays turns 11 to 20 as that game does.
TEST(TurnDriver, ASavedAndLoadedGamePlaysOnInStep)
{
    ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
    qvtest::ScopedTempDir dir;
    FileSystem::Initialise({dir.Path().string()});
    std::filesystem::create_directory("SavedGames");
    const unsigned verbosity = GetConsoleVerbosity();
    SetConsoleVerbosity(0);

    StrategyServer unsaved(1);
    ASSERT_TRUE(unsaved.InitGame(LockstepSetup(), nullptr));
    unsaved.ResumeGame();
    // Stays alive past the save, so turns 11 to 20 carry on with ids not used in the first ten.
    uint32_t nextId = 0x40000010u;
    for (int32_t turn = 1; turn <= 10; ++turn)
        PlayTurn(unsaved, MakeOrders(unsaved, turn, nextId));
    ASSERT_TRUE(SaveGame::Write(&unsaved, "SavedGames/Text.sav", false, {}));
    ASSERT_TRUE(SaveGame::Write(&unsaved, "SavedGames/Packed.sav", true, {}));

    std::vector<std::unique_ptr<StrategyServer>> loaded;
    for (const char* name : {"Text", "Packed"}) {
        SCOPED_TRACE(name);
        GameSetupParams launch;
        launch.m_Game.m_Kind = GameSetupVariant::KIND_SAVED_GAME;
        // The launch gives the bare name, while the file was written as SavedGames/Text.sav;
        // folder and extension are left to the loading side.
        launch.m_Game.m_SavedGame.m_Text = name;
        // The launch names the players as the lobby does; players it leaves
        // out would become computer players.
        launch.m_PlayerSetups = LockstepSetup().m_PlayerSetups;
        // Seed 7 differs from the 1 of the saved game, so a random state that was not restored
        // from the file would show up in the turns that follow.
        auto server = std::make_unique<StrategyServer>(7);
        ASSERT_TRUE(server->InitGame(launch, nullptr));
        // The saved game had already resumed at the end of turn 10 inside PlayTurn, so the loaded
        // one must resume as well before the two can be compared.
        server->ResumeGame();
        EXPECT_EQ(server->GetCurrentTurn(), unsaved.GetCurrentTurn());
        EXPECT_EQ(server->SyncLogState(), unsaved.SyncLogState());
        for (int32_t p = 0; p < unsaved.GetPlayerCount(); ++p) {
            EXPECT_EQ(server->GetPlayerAt(p)->m_LastRandomEncounterTurn,
                      unsaved.GetPlayerAt(p)->m_LastRandomEncounterTurn);
            EXPECT_EQ(server->GetPlayerAt(p)->m_OwnedSystems.size(),
                      unsaved.GetPlayerAt(p)->m_OwnedSystems.size());
        }
        loaded.push_back(std::move(server));
    }
    for (int32_t turn = 11; turn <= 20; ++turn) {
        SCOPED_TRACE(turn);
        // Made before any server plays the turn, then given unchanged to the unsaved game and both
        // loaded ones. Each loaded game is compared after every turn.
        const std::vector<PlayerOrders> orders = MakeOrders(unsaved, turn, nextId);
        PlayTurn(unsaved, orders);
        for (auto& server : loaded) {
            PlayTurn(*server, orders);
            ASSERT_EQ(server->SyncLogState(), unsaved.SyncLogState());
        }
    }
    SetConsoleVerbosity(verbosity);
    // Runs before the temporary directory goes out of scope, so the file system is closed while
    // its root still exists.
    FileSystem::Shutdown();
}
