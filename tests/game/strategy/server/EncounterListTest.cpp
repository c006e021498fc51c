// The turn's encounter list: battles in systems, interceptions in deep space,
// scripted encounters and the random encounters, built alike on every machine.
#include "ServerWorld.h"
#include "game/defs/GameEnums.h"
#include "game/strategy/galaxy/FlightPlan.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/RandomEncounterTunables.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/EncounterLaunchParams.h"
#include "game/strategy/server/NPCPlayer.h"
#include "game/strategy/server/RandomEncounterOdds.h"
#include "game/strategy/server/ScriptObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using servertest::ServerWorld;

namespace {

// A server whose non-player swarm is active in the systems a test names.
class SwarmServer : public StrategyServer {
public:
    explicit SwarmServer(uint32_t seed) : StrategyServer(seed) {}
    // Borrowed pointers, compared by address in HasSwarmPresence, so a test must list the very
    // objects its server created. While the list is empty, no system counts as swarmed.
    std::vector<const StarSystem*> m_SwarmSystems;

protected:
    // Replaces the server's own answer about the swarm, so a test can switch it on without playing
    // any swarm events. A system missing from the list, or a null one with no null entry, gives
    // false.
    bool HasSwarmPresence(const StarSystem* system) const override
    {
        for (const StarSystem* swarm : m_SwarmSystems)
            if (swarm == system)
                return true;
        return false;
    }
};

// Places the fleet twice over: at the system's coordinates and in the system's own fleet list. The
// position is read at the moment of the call, so a system has to be moved before its fleets are
// made.
StarFleet* FleetAt(StrategyServer& server, StrategyPlayer& owner, StarSystem& system)
{
    StarFleet* fleet = server.CreateFleet(server.NextObjectID(), &owner, system.m_Position, "f");
    system.AddFleet(fleet);
    return fleet;
}

// Counterpart of FleetAt for interceptions: the fleet gets coordinates but joins no system's list.
StarFleet* FleetInSpace(StrategyServer& server, StrategyPlayer& owner, const Vec3& position)
{
    StarFleet* fleet = server.CreateFleet(server.NextObjectID(), &owner, position, "s");
    // Clearing the location marks the fleet as being outside every system, so it is its point in
    // space that decides whom it meets.
    fleet->SetLocation(nullptr);
    return fleet;
}

// Pins the global turns-to-exclude setting for each test, because the random encounter rules read
// it and the expected results depend on its value.
class EncounterListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old value has to be taken before the next line overwrites it; TearDown puts it back,
        // and GoogleTest runs TearDown even after a fatal assertion in the test body.
        m_SavedExclude = g_RandEncTurnsToExclude;
        // With 5, a random encounter on turn 37 still blocks one on turn 40, as 40 - 37 = 3 turns
        // is too short a gap.
        g_RandEncTurnsToExclude = 5;
    }
    void TearDown() override { g_RandEncTurnsToExclude = m_SavedExclude; }

    int32_t m_SavedExclude = 0;
};

// Human player 0 owns system 0 with a fleet there; player 1 is a computer
// player owning system 1; nothing else happens in the galaxy.
struct QuietGalaxy {
    // Two players and three systems; the seed is the one input that differs between galaxies, so
    // equal seeds must lead to equal draws.
    explicit QuietGalaxy(uint32_t seed) : world(2, 3, seed)
    {
        world.System(0).SetOwner(&world.Player(0));
        world.System(1).SetOwner(&world.Player(1));
        world.Player(1).m_bComputerControlled = true;
        fleet = FleetAt(world.m_Server, world.Player(0), world.System(0));
        // Turn 40 lies past the first gas cloud turn and leaves room for an earlier encounter
        // within the excluded turns. Tests that need another turn set it again after construction.
        world.m_Server.SetCurrentTurn(40);
    }
    ServerWorld world;
    // Player 0's sole fleet, kept so a test can check that the encounter lists this very object.
    // Borrowed from the world above.
    StarFleet* fleet = nullptr;
};

} // namespace

TEST_F(EncounterListTest, HostileFleetsMeetInSystemsAndInDeepSpace)
{
    ServerWorld world(3, 3);
    StrategyServer& server = world.m_Server;
    // A rate of zero keeps random encounters out of the list, so the count of two below covers the
    // battle and the interception alone.
    server.m_RandomEncOdds = 0.0f;
    world.System(0).SetOwner(&world.Player(0));
    StarFleet* defender = FleetAt(server, world.Player(0), world.System(0));
    StarFleet* attacker = FleetAt(server, world.Player(1), world.System(0));
    // Allies share system 1 in peace.
    world.Player(0).m_Team.m_AllianceMask = world.Player(2).GetPlayerBit();
    // The alliance is entered on both sides, each mask holding the other player's bit. Without it
    // the two fleets placed in system 1 would be strangers, and a third encounter would join the
    // list.
    world.Player(2).m_Team.m_AllianceMask = world.Player(0).GetPlayerBit();
    FleetAt(server, world.Player(0), world.System(1));
    FleetAt(server, world.Player(2), world.System(1));
    // Strangers 1 and 2 meet between the stars; a fleet far away meets nobody.
    const Vec3 point(100.0f, 5.0f, 0.0f);
    StarFleet* hunter = FleetInSpace(server, world.Player(1), point);
    StarFleet* prey = FleetInSpace(server, world.Player(2), point);
    // Its owner is no ally of the hunter's owner, so distance alone keeps this fleet out: it
    // stands at x = 500 while the others meet at x = 100.
    FleetInSpace(server, world.Player(2), Vec3(500.0f, 0.0f, 0.0f));
    // An unusual start value shows that ids come from this counter and not from the list index:
    // the two encounters get 7 and 8, and the counter ends at 9.
    server.m_NextEncounterId = 7;

    server.BuildEncounterList();
    const auto& list = server.GetEncounters();
    // Fatal on purpose, since the lines below index both entries.
    ASSERT_EQ(list.size(), 2u);

    const TurnEncounter& battle = *list[0];
    EXPECT_EQ(battle.m_pSystem, &world.System(0));
    EXPECT_EQ(battle.m_LocationOwnerId, world.Player(0).GetID());
    ASSERT_EQ(battle.GetParticipantCount(), 2);
    EXPECT_EQ(battle.m_Participants[0].m_pPlayer, &world.Player(0));
    EXPECT_EQ(battle.m_Participants[0].m_State, StrategyServer::kOwnerParticipant);
    EXPECT_EQ(battle.m_Participants[0].m_Fleets, std::vector<StarFleet*>{defender});
    // State 0 means the owner mark is absent: player 1 has a fleet in the system but does not own
    // it.
    EXPECT_EQ(battle.m_Participants[1].m_State, 0);
    EXPECT_EQ(battle.m_Participants[1].m_Fleets, std::vector<StarFleet*>{attacker});

    const TurnEncounter& interception = *list[1];
    EXPECT_EQ(interception.m_pSystem, nullptr);
    // Neither fleet was given a flight plan, so this is a meeting in open space and not on a node
    // line.
    EXPECT_FALSE(interception.m_bNodeSpace);
    ASSERT_EQ(interception.GetParticipantCount(), 2);
    EXPECT_EQ(interception.m_Participants[0].m_Fleets, std::vector<StarFleet*>{hunter});
    EXPECT_EQ(interception.m_Participants[1].m_Fleets, std::vector<StarFleet*>{prey});

    // Numbered in order from the next encounter id; the fleets are free again.
    EXPECT_EQ(battle.m_ID, 7);
    EXPECT_EQ(interception.m_ID, 8);
    EXPECT_EQ(server.m_NextEncounterId, 9);
    EXPECT_EQ(interception.m_ListIndex, 1);
    EXPECT_EQ(battle.m_Turn, server.GetCurrentTurn());
    for (StarFleet* fleet : {defender, attacker, hunter, prey})
        EXPECT_FALSE(fleet->HasFlags(StarFleet::FLAG_HELD));
}

// The swarm's own presence makes no battle, whichever machine builds the
// list: the non-player side is left out, never the machine's own player.
TEST_F(EncounterListTest, AnActiveSwarmAloneMakesNoBattle)
{
    // Built without ServerWorld because the test needs its own server class; players and systems
    // are therefore added by hand.
    SwarmServer server(11);
    StrategyPlayer* human = server.AddPlayer(servertest::PlayerId(0));
    StrategyPlayer* npc = server.AddPlayer(servertest::PlayerId(1));
    StrategyPlayer* stranger = server.AddPlayer(servertest::PlayerId(2));
    npc->m_bNPC = true;
    // The non-player side is set in two places, the flag on the player and the pointer on the
    // server. The rule under test concerns this player and not whichever player the machine itself
    // plays.
    server.SetNPCPlayer(npc);
    server.m_RandomEncOdds = 0.0f;
    StarSystem* swarmed = server.CreateSystem(servertest::SystemId(0));
    StarSystem* contested = server.CreateSystem(servertest::SystemId(1));
    // Has to come before the FleetAt calls, which copy the system's position into the new fleets.
    contested->m_Position = Vec3(50.0f, 0.0f, 0.0f);
    server.m_SwarmSystems = {swarmed, contested};
    // The first system holds just the human and the non-player fleet. With the swarm active there,
    // that pair must produce no encounter.
    FleetAt(server, *human, *swarmed);
    FleetAt(server, *npc, *swarmed);
    FleetAt(server, *human, *contested);
    FleetAt(server, *npc, *contested);
    // The third player turns the second system into a real battle between the human and a
    // stranger. The swarm is active there too, which separates its effect from that of an ordinary
    // hostile fleet.
    FleetAt(server, *stranger, *contested);

    server.BuildEncounterList();
    ASSERT_EQ(server.GetEncounters().size(), 1u);
    EXPECT_EQ(server.GetEncounters()[0]->m_pSystem, contested);
    // Three participants, so the non-player side is left out as a cause of battle but still takes
    // part once others fight.
    EXPECT_EQ(server.GetEncounters()[0]->GetParticipantCount(), 3);
}

TEST_F(EncounterListTest, ScriptedEncountersJoinTheSystemsBattleOrMakeTheirOwn)
{
    ServerWorld world(2, 3);
    StrategyServer& server = world.m_Server;
    server.m_RandomEncOdds = 0.0f;
    FleetAt(server, world.Player(0), world.System(0));
    FleetAt(server, world.Player(1), world.System(0));
    // System 1 gets an owner but no fleet: the colony by itself is enough for a scripted encounter
    // to find somebody, and it becomes the single participant checked at the end.
    world.System(1).SetOwner(&world.Player(1));
    // Scripted encounters wait in a queue that BuildEncounterList reads, so they must be queued
    // before the build. Queuing succeeds even for a system where nobody is present; that is sorted
    // out while building.
    ASSERT_TRUE(server.QueueScriptedEncounter(&world.System(0), ENCOUNTER_PIRATE));
    ASSERT_TRUE(server.QueueScriptedEncounter(&world.System(1), ENCOUNTER_DERELICT));
    // Nobody there: nothing to meet.
    ASSERT_TRUE(server.QueueScriptedEncounter(&world.System(2), ENCOUNTER_METEOR));

    server.BuildEncounterList();
    const auto& list = server.GetEncounters();
    // Three were queued and two entries result: the pirates merge into the fleet battle of system
    // 0, the derelict gets an entry of its own, and the meteor in empty system 2 gets none.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->m_pSystem, &world.System(0));
    // The mask carries one bit per kind, at the position of the kind's number. Here it sits on the
    // entry of the fleet battle, which shows that no separate pirate encounter was made.
    EXPECT_EQ(list[0]->m_KindMask, 1u << ENCOUNTER_PIRATE);
    EXPECT_EQ(list[1]->m_pSystem, &world.System(1));
    EXPECT_EQ(list[1]->m_KindMask, 1u << ENCOUNTER_DERELICT);
    ASSERT_EQ(list[1]->GetParticipantCount(), 1);
    EXPECT_EQ(list[1]->m_Participants[0].m_State, StrategyServer::kOwnerParticipant);
    // Building uses up the whole queue, the request for the empty system included, so nothing is
    // left over for a later turn.
    EXPECT_TRUE(server.m_PendingScriptedEncounters.empty());
}

// The non-player actor's object of an encounter kind assembles that kind's
// battles; a kind without an object, or a game without an actor, is passed over.
TEST_F(EncounterListTest, TheActorsKindObjectAssemblesItsKindsBattles)
{
    // Records which encounters it is called for and leaves their combat data alone, which it
    // reports by returning false.
    struct AssemblyScript : ScriptObject {
        bool OnAssembleBattle(TurnEncounter* encounter, void* combatData) override
        {
            m_Seen.push_back(encounter);
            return false;
        }
        // Borrowed pointers to encounters held by the server's list; they are compared with that
        // list before another build replaces it.
        std::vector<TurnEncounter*> m_Seen;
    };
    ServerWorld world(2, 3);
    StrategyServer& server = world.m_Server;
    server.m_RandomEncOdds = 0.0f;
    world.System(0).SetOwner(&world.Player(0));
    world.System(1).SetOwner(&world.Player(1));
    // A build empties the queue, so both encounters have to be queued again before each of the two
    // builds.
    const auto queue = [&] {
        ASSERT_TRUE(server.QueueScriptedEncounter(&world.System(0), ENCOUNTER_PIRATE));
        ASSERT_TRUE(server.QueueScriptedEncounter(&world.System(1), ENCOUNTER_DERELICT));
    };

    // No actor yet: the list is built all the same.
    EXPECT_EQ(server.GetEncounterKindScript(ENCOUNTER_PIRATE), nullptr);
    queue();
    server.BuildEncounterList();
    EXPECT_EQ(server.GetEncounters().size(), 2u);

    NPCPlayer actor;
    auto pirates = std::make_unique<AssemblyScript>();
    // Taken before the move below hands the object to the actor; afterwards the unique_ptr is
    // empty and this is the test's way to reach the script.
    AssemblyScript* script = pirates.get();
    ASSERT_TRUE(actor.AddEncounterScript(ENCOUNTER_PIRATE, std::move(pirates)));
    // The server keeps a plain pointer to an actor on this function's stack. The actor is
    // destroyed before the world, hence the reset to null as the last step.
    server.SetNPCScriptObject(&actor);
    EXPECT_EQ(server.GetEncounterKindScript(ENCOUNTER_PIRATE), script);
    EXPECT_EQ(server.GetEncounterKindScript(ENCOUNTER_DERELICT), nullptr);
    queue();
    server.BuildEncounterList();
    const auto& list = server.GetEncounters();
    ASSERT_EQ(list.size(), 2u);
    ASSERT_EQ(script->m_Seen.size(), 1u) << "only the pirates' encounter";
    // The pirates were queued for system 0, the first entry of the list. The derelict's entry was
    // passed over because the actor has no script for that kind.
    EXPECT_EQ(script->m_Seen[0], list[0].get());
    server.SetNPCScriptObject(nullptr);
}

// A kind's script fills the kind's combat data as the battle is assembled;
// what it filled goes with the encounter, what it left does not.
TEST_F(EncounterListTest, TheKindsScriptFillsItsCombatDataForTheLaunch)
{
    struct SwarmScript : ScriptObject {
        // The data arrives as an untyped pointer, so script and server must agree that it is an
        // EncounterCombatData. The return value tells the server whether to keep it.
        bool OnAssembleBattle(TurnEncounter*, void* combatData) override
        {
            auto* data = static_cast<EncounterCombatData*>(combatData);
            if (!data || !m_bFill)
                return false;
            // The start value is noted before it is overwritten, so the test can check what the
            // server prepared as well as what the script left.
            m_Started = data->m_Value;
            data->m_Value = 12;
            return true;
        }
        bool m_bFill = true;
        int32_t m_Started = 0;
    };
    ServerWorld world(2, 3);
    StrategyServer& server = world.m_Server;
    server.m_RandomEncOdds = 0.0f;
    world.System(0).SetOwner(&world.Player(0));
    NPCPlayer actor;
    auto owned = std::make_unique<SwarmScript>();
    SwarmScript* script = owned.get();
    ASSERT_TRUE(actor.AddEncounterScript(ENCOUNTER_SWARM, std::move(owned)));
    server.SetNPCScriptObject(&actor);
    // The filling round runs first. The second build then has to come up with an encounter without
    // data, which also shows that the 12 of the first round is not carried over.
    for (bool fill : {true, false}) {
        SCOPED_TRACE(fill);
        script->m_bFill = fill;
        ASSERT_TRUE(server.QueueScriptedEncounter(&world.System(0), ENCOUNTER_SWARM));
        server.BuildEncounterList();
        ASSERT_EQ(server.GetEncounters().size(), 1u);
        // Fetched anew in each round, because the reference points into a list that the next build
        // replaces.
        const TurnEncounter& encounter = *server.GetEncounters()[0];
        if (!fill) {
            // Data that was not filled is missing altogether; there is no entry with the start
            // value -1.
            EXPECT_TRUE(encounter.m_CombatData.empty());
            continue;
        }
        EXPECT_EQ(script->m_Started, -1) << "a swarm's data starts at -1";
        ASSERT_EQ(encounter.m_CombatData.size(), 1u);
        EXPECT_EQ(encounter.m_CombatData[0].GetKind(), ENCOUNTER_SWARM);
        EXPECT_EQ(encounter.m_CombatData[0].m_Value, 12);
        // The launch carries it on.
        const EncounterLaunchSource source = EncounterLaunchSource::FromStrategyEncounter(encounter);
        EXPECT_EQ(source.m_KindMask, 1u << ENCOUNTER_SWARM);
        ASSERT_EQ(source.m_CombatData.size(), 1u);
        EXPECT_EQ(source.m_CombatData[0].m_Value, 12);
    }
    server.SetNPCScriptObject(nullptr);
}

TEST_F(EncounterListTest, RandomEncountersGoToIdleHumansInTheirOwnQuietSystems)
{
    // The encounter rate stays as the world sets it up, unlike in the tests above that turn random
    // encounters off.
    QuietGalaxy galaxy(5);
    StrategyServer& server = galaxy.world.m_Server;
    server.BuildEncounterList();
    const auto& list = server.GetEncounters();
    ASSERT_EQ(list.size(), 1u) << "the computer player gets none";
    const TurnEncounter& random = *list[0];
    // Which kind is drawn depends on the seed, so the test asks just for a kind from the fleet
    // encounter group.
    EXPECT_NE(random.m_KindMask & FleetEncounterMask(), 0u);
    EXPECT_EQ(random.m_pSystem, &galaxy.world.System(0));
    ASSERT_EQ(random.GetParticipantCount(), 1);
    EXPECT_EQ(random.m_Participants[0].m_pPlayer, &galaxy.world.Player(0));
    EXPECT_EQ(random.m_Participants[0].m_State, StrategyServer::kOwnerParticipant);
    EXPECT_EQ(random.m_Participants[0].m_Fleets, std::vector<StarFleet*>{galaxy.fleet});

    // The same game on another machine draws the same.
    QuietGalaxy twin(5);
    // The second world is built from scratch with the same seed and shares nothing with the first.
    // An equal kind mask therefore shows that the draw rests on the game's own state.
    twin.world.m_Server.BuildEncounterList();
    ASSERT_EQ(twin.world.m_Server.GetEncounters().size(), 1u);
    EXPECT_EQ(twin.world.m_Server.GetEncounters()[0]->m_KindMask, random.m_KindMask);
}

TEST_F(EncounterListTest, NoRandomEncounterWhenTheRulesSayNone)
{
    // Each row breaks one rule and leaves the others satisfied, so an empty list can be traced to
    // that rule.
    struct Case {
        const char* m_Name;
        float m_Rate;
        int32_t m_NetworkMode;
        bool m_ForeignFleet;
        // The value -1 stands for no earlier random encounter. With 37 the gap to turn 40 is three
        // turns, inside the five set by the fixture.
        int32_t m_LastRandomTurn;
    };
    const Case cases[] = {
        {"RandEncAdj 0", 0.0f, 0, false, -1},
        {"a networked turn without other encounters", 1.0f, 1, false, -1},
        {"a stranger's fleet in the only system", 1.0f, 0, true, -1},
        {"a random encounter three turns ago", 1.0f, 0, false, 37},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Name);
        // A new galaxy per row, so that neither the settings nor the turn record of one case reach
        // the next.
        QuietGalaxy galaxy(5);
        StrategyServer& server = galaxy.world.m_Server;
        server.m_RandomEncOdds = c.m_Rate;
        server.m_NetworkMode = c.m_NetworkMode;
        galaxy.world.Player(0).m_LastRandomEncounterTurn = c.m_LastRandomTurn;
        if (c.m_ForeignFleet) {
            // A computer player's fleet: present, yet no battle with an ally.
            galaxy.world.Player(0).m_Team.m_AllianceMask = galaxy.world.Player(1).GetPlayerBit();
            galaxy.world.Player(1).m_Team.m_AllianceMask = galaxy.world.Player(0).GetPlayerBit();
            // System 0 is the human's one system; once a foreign fleet is there, no quiet system
            // is left to draw. The alliance set above keeps that fleet from starting a battle,
            // which would also fill the list.
            FleetAt(server, galaxy.world.Player(1), galaxy.world.System(0));
        }
        server.BuildEncounterList();
        EXPECT_TRUE(server.GetEncounters().empty());
    }
}

// The forced kind of the test setting replaces the draw, the encounter rate
// and the turns-to-exclude rule; the idle-human and quiet-system rules stay.
TEST_F(EncounterListTest, AForcedKindIsEveryIdleHumansRandomEncounter)
{
    QuietGalaxy galaxy(5);
    StrategyServer& server = galaxy.world.m_Server;
    // Either this rate or the encounter on turn 39, one turn ago, would normally prevent the draw,
    // so an encounter here proves that the forced kind overrules both.
    server.m_RandomEncOdds = 0.0f;
    server.m_ForcedRandomEncounterKind = ENCOUNTER_PIRATE;
    galaxy.world.Player(0).m_LastRandomEncounterTurn = 39;
    server.BuildEncounterList();
    ASSERT_EQ(server.GetEncounters().size(), 1u);
    EXPECT_EQ(server.GetEncounters()[0]->m_KindMask, 1u << ENCOUNTER_PIRATE);
    EXPECT_EQ(server.GetEncounters()[0]->m_pSystem, &galaxy.world.System(0));

    QuietGalaxy networked(5);
    networked.world.m_Server.m_ForcedRandomEncounterKind = ENCOUNTER_METEOR;
    // In a network game a random encounter needs another encounter in the same turn, and the quiet
    // galaxy offers none. The forced kind does not lift that condition.
    networked.world.m_Server.m_NetworkMode = 1;
    networked.world.m_Server.BuildEncounterList();
    EXPECT_TRUE(networked.world.m_Server.GetEncounters().empty()) << "no other encounter carries it";
}

TEST_F(EncounterListTest, NoGasCloudBeforeTurnThirty)
{
    bool gasCloudLater = false;
    // The kind is drawn at random, so one seed could miss the gas cloud by chance. Across 150
    // seeds, turn 29 must never show one and turn 30 must show at least one.
    for (uint32_t seed = 1; seed <= 150; ++seed) {
        for (int32_t turn : {29, 30}) {
            QuietGalaxy galaxy(seed);
            StrategyServer& server = galaxy.world.m_Server;
            // Replaces the turn 40 set by the galaxy's constructor and therefore has to follow it.
            server.SetCurrentTurn(turn);
            server.BuildEncounterList();
            // Turn 29 has its random encounter as well; the early-turn rule excludes one kind and
            // not the whole draw.
            ASSERT_EQ(server.GetEncounters().size(), 1u);
            const bool gasCloud = (server.GetEncounters()[0]->m_KindMask & (1u << ENCOUNTER_GASCLOUD)) != 0;
            if (turn < StrategyServer::kFirstGasCloudTurn)
                ASSERT_FALSE(gasCloud) << "seed " << seed;
            else
                gasCloudLater = gasCloudLater || gasCloud;
        }
    }
    EXPECT_TRUE(gasCloudLater) << "from turn 30 on gas clouds are drawn";
}

// The odds update learns who fought from the tactical choices of the query.
TEST_F(EncounterListTest, TheOddsUpdateReadsTheFightersFromTheChoices)
{
    ServerWorld world(2, 1);
    StrategyServer& server = world.m_Server;
    server.SetCurrentTurn(12);
    server.m_NetworkMode = 1;
    // Put together by hand, without a build, because the update needs no more than the id and the
    // participants.
    TurnEncounter encounter;
    encounter.m_ID = 3;
    encounter.m_Participants.resize(2);
    encounter.m_Participants[0].m_pPlayer = &world.Player(0);
    encounter.m_Participants[1].m_pPlayer = &world.Player(1);
    const std::vector<const TurnEncounter*> list = {&encounter};

    RandomEncounterOdds odds(77);
    odds.Reset(server);
    // Starts with bits set so that the zero checked below must have been written by the update.
    uint32_t mask = 0xFFu;
    CombatParticipantList choices; // everybody automatic: nobody fought
    odds.UpdateFromCombatQuery(mask, server, list, choices);
    EXPECT_EQ(mask, 0u);
    EXPECT_EQ(odds.GetLastFightTurn(), RandomEncounterOdds::kNoFightYet);

    // The entry reads encounter id, participant index, choice and a last field left at 0. Id 3
    // matches the encounter above, index 1 is its second participant, and 2 is the choice to
    // fight.
    choices.m_Entries.push_back({3, 1, 2, 0}); // player 1 fights by hand
    odds.UpdateFromCombatQuery(mask, server, list, choices);
    // The recorded value is the server's current turn, set to 12 above.
    EXPECT_EQ(odds.GetLastFightTurn(), 12);
}

// Fleets in transit at one point meet only when both or neither fly a node line.
TEST_F(EncounterListTest, TransitFleetsMeetOnlyOnTheSameKindOfLeg)
{
    for (const bool bothOnNodeLines : {false, true}) {
        SCOPED_TRACE(bothOnNodeLines ? "both on node lines" : "one on a node line");
        ServerWorld world(2, 2);
        StrategyServer& server = world.m_Server;
        server.m_RandomEncOdds = 0.0f;
        const Vec3 point(1.5f, 7.0f, 0.0f);
        StarFleet* first = FleetInSpace(server, world.Player(0), point);
        StarFleet* second = FleetInSpace(server, world.Player(1), point);
        // A single leg to system 1 by node drive; SetFlightPlan receives system 0 as the start.
        // The same leg object serves both fleets.
        const Waypoint leg(world.System(1).GetID(), DRIVE_NODE);
        first->SetFlightPlan(&leg, 1, world.System(0).GetID());
        if (bothOnNodeLines)
            second->SetFlightPlan(&leg, 1, world.System(0).GetID());
        // Checks the setup first: if the leg were not taken as a node line, an empty list in the
        // first round would prove nothing.
        ASSERT_TRUE(first->IsFirstLegNode());

        server.BuildEncounterList();
        if (!bothOnNodeLines) {
            // The fleets share a point and their owners are no allies, so the difference in travel
            // is what keeps them apart.
            EXPECT_TRUE(server.GetEncounters().empty());
            continue;
        }
        ASSERT_EQ(server.GetEncounters().size(), 1u);
        EXPECT_TRUE(server.GetEncounters()[0]->m_bNodeSpace);
    }
}
