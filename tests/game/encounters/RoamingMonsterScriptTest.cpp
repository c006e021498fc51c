// The roaming monsters' strategy scripts on a running server: the crossing of
// the galaxy they follow, their start roll, their straight-line moves and
// the order they visit the systems near the crossing in, the system killer
// destroying the systems it stops in, the puppet master taking over the ships
// it seized and losing its fleet with its own ship, and their saved state.
#include "TestSupport.h"
#include "game/encounters/scenarios/ScenarioGameRig.h"

#include "engine/core/MersenneTwister.h"
#include "engine/core/TextFileStream.h"
#include "engine/net/BitStream.h"
#include "game/encounters/strategy/LocustScript.h"
#include "game/encounters/strategy/PuppetMasterScript.h"
#include "game/encounters/strategy/RoamingMonster.h"
#include "game/encounters/strategy/SystemKillerScript.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/galaxy/StutterDrive.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/EncounterCombatData.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterResult.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/TurnEncounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Runs the strategy scripts of the roaming monsters against a live server from the scenario rig.
// The fixture opens the start gates, so one TryStart puts a monster on the map. A test then sets
// the design's speed or the script's path, calls a turn hook (OnTurnBegins, OnEncounterResult,
// OnEncounterResultsDone) and reads back fleet, path and systems. One test plays whole turns
// through the game's own actor instead. The start tunables are globals shared by the whole
// process, so SetUp saves them and TearDown puts them back. The locust fixture below builds on the
// same server and adds a nest design of its own.
class RoamingMonsterScriptTest : public scenariotest::ScenarioGameRig {
protected:
    void SetUp() override
    {
        ScenarioGameRig::SetUp();
        // Kept before the first change and before anything that can fail: when an ASSERT ends
        // SetUp, gtest skips the test body but still runs TearDown, which must find real values
        // here and not the zeros the arrays begin with.
        m_Saved = {g_SystemKillerOdds, g_PuppetMasterOdds};
        m_SavedInts = {g_SystemKillerMinTurn, g_SystemKillerMinSystems, g_PuppetMasterMinTurn,
                       g_PuppetMasterMinSystems};
        // Every roll that is made succeeds.
        g_SystemKillerOdds = g_PuppetMasterOdds = 1000.0f;
        g_SystemKillerMinTurn = g_SystemKillerMinSystems = g_PuppetMasterMinTurn = g_PuppetMasterMinSystems =
            0;
        ASSERT_TRUE(Launch(NewGame("", {0, 1})));
        // The rate the start roll is checked against. With a rate of zero no roll can succeed,
        // whatever the odds above.
        m_pServer->m_RandomEncOdds = 1.0f;
        m_pNpc = m_pServer->GetNPCPlayer();
        ASSERT_NE(m_pNpc, nullptr);
        // Stops at the first owned system in the server's index order, so the choice is the same
        // for the same galaxy.
        for (int32_t i = 0; i < m_pServer->GetSystemCount() && !m_pOwned; ++i)
            if (StarSystem* system = m_pServer->GetStarSystem(i); system && system->GetOwner())
                m_pOwned = system;
        ASSERT_NE(m_pOwned, nullptr);
    }
    void TearDown() override
    {
        // The indices must follow the order of the two lists in SetUp; a tunable added there needs
        // its line here as well.
        g_SystemKillerOdds = m_Saved[0];
        g_PuppetMasterOdds = m_Saved[1];
        g_SystemKillerMinTurn = m_SavedInts[0];
        g_SystemKillerMinSystems = m_SavedInts[1];
        g_PuppetMasterMinTurn = m_SavedInts[2];
        g_PuppetMasterMinSystems = m_SavedInts[3];
        ScenarioGameRig::TearDown();
    }

    // A started monster of the script's kind whose fleet flies at the speed.
    template <class Script> std::unique_ptr<Script> Started(float speed)
    {
        // The script gets a bare server pointer, so it has to be gone before the rig drops the
        // server. As a local of the test body it is.
        auto script = std::make_unique<Script>(m_pServer.get());
        EXPECT_TRUE(script->TryStart());
        // The speed is written to the design and not to the ship, and moves read it from there. At
        // 1.0e6 any hop inside the galaxy ends in one turn, which lets tests count turns instead
        // of distances.
        if (ShipDesign* design = script->GetDesign())
            design->m_Summary.m_FtlSpeed = speed;
        return script;
    }
    // Returns the first system by index that is neither owned nor destroyed, or null if there is
    // none. Passing null excludes nothing, so repeated calls give the same system until it is
    // claimed or destroyed.
    StarSystem* FreeSystemOtherThan(const StarSystem* other) const
    {
        for (int32_t i = 0; i < m_pServer->GetSystemCount(); ++i)
            if (StarSystem* system = m_pServer->GetStarSystem(i);
                system && system != other && !system->GetOwner() && !system->IsDestroyed())
                return system;
        return nullptr;
    }
    static double Distance(const Vec3& a, const Vec3& b)
    {
        // Each difference is widened before it is multiplied, so the squares and their sum are in
        // double. Two identical points give exactly 0.0, which the empty fleet check relies on.
        return std::sqrt(double(a.x - b.x) * (a.x - b.x) + double(a.y - b.y) * (a.y - b.y) +
                         double(a.z - b.z) * (a.z - b.z));
    }

    // The owner the monster fleets are expected to have. It belongs to the server, as does the
    // system below.
    StrategyPlayer* m_pNpc = nullptr;
    StarSystem* m_pOwned = nullptr;
    std::array<float, 2> m_Saved{};
    // Minimum turn and minimum systems of the system killer, then the same pair for the puppet
    // master.
    std::array<int32_t, 4> m_SavedInts{};
};

TEST_F(RoamingMonsterScriptTest, TheCrossingFollowsTheGalaxyWhereverItLies)
{
    // A copy of the whole generator, not a reference: the crossing is drawn at random, and putting
    // this copy back later repeats the same draws.
    const MersenneTwister before = m_pServer->GetRandom().GetGenerator();
    const CrossingPath centred = GalaxyCrossingPath(*m_pServer);
    EXPECT_GT(Distance(centred.m_Start, centred.m_End), 1.0);

    // The same galaxy moved far off the origin, with the same draws: the
    // crossing moves with it and keeps its length.
    const Vec3 shift(5000.0f, 3000.0f, 700.0f);
    for (int32_t i = 0; i < m_pServer->GetSystemCount(); ++i) {
        StarSystem* system = m_pServer->GetStarSystem(i);
        system->m_Position = Vec3(system->m_Position.x + shift.x, system->m_Position.y + shift.y,
                                  system->m_Position.z + shift.z);
    }
    // Without this rewind the second crossing would come from fresh draws and differ for reasons
    // that have nothing to do with the shift.
    m_pServer->GetRandom().GetGenerator() = before;
    const CrossingPath moved = GalaxyCrossingPath(*m_pServer);
    const auto shifted = [&](const Vec3& v) { return Vec3(v.x + shift.x, v.y + shift.y, v.z + shift.z); };
    // Exact equality can't be asked for: near 5000 neighbouring floats lie about 0.0005 apart, so
    // the shifted sums round. 0.05 allows roughly a hundred such steps.
    EXPECT_LT(Distance(moved.m_Start, shifted(centred.m_Start)), 0.05);
    EXPECT_LT(Distance(moved.m_End, shifted(centred.m_End)), 0.05);

    // A flat galaxy (every system in one plane) still gives finite points.
    for (int32_t i = 0; i < m_pServer->GetSystemCount(); ++i)
        m_pServer->GetStarSystem(i)->m_Position.z = -40.0f;
    // With no extent along z, any division by that extent would give infinity or NaN, and these
    // would spread into the fleet's position.
    const CrossingPath flat = GalaxyCrossingPath(*m_pServer);
    for (const Vec3& p : {flat.m_Start, flat.m_End})
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

TEST_F(RoamingMonsterScriptTest, TheStartRollNeedsARateTheSystemsAndTheTurn)
{
    struct Case {
        float m_Rate;
        int32_t m_MinSystems;
        int32_t m_MinTurn;
        bool m_Starts;
    };
    const int32_t systems = m_pServer->GetSystemCount();
    const int32_t turn = m_pServer->GetCurrentTurn();
    // The first three cases each close one gate and leave the others open: no rate, one system
    // more than the galaxy has, one turn later than now. The last sets both minimums to the
    // present values and must start, so the minimums are inclusive.
    for (const Case& c : {Case{0.0f, 0, 0, false}, Case{1.0f, systems + 1, 0, false},
                          Case{1.0f, 0, turn + 1, false}, Case{1.0f, systems, turn, true}}) {
        m_pServer->m_RandomEncOdds = c.m_Rate;
        g_SystemKillerMinSystems = c.m_MinSystems;
        g_SystemKillerMinTurn = c.m_MinTurn;
        // A new script for each case, because a started one stays started and would carry its
        // state into the next row.
        SystemKillerScript script(m_pServer.get());
        // Several turns, so that a closed gate is seen to hold on every try and not just on the
        // first.
        for (int32_t i = 0; i < 5; ++i)
            script.OnTurnBegins();
        EXPECT_EQ(script.IsStarted(), c.m_Starts) << "rate " << c.m_Rate;
        EXPECT_EQ(script.GetFleet() != nullptr, c.m_Starts);
    }
}

TEST_F(RoamingMonsterScriptTest, AStartedMonsterIsAFleetAtTheCrossingWithThePathNearIt)
{
    // Copied before the script exists, so the replay below begins at the very draw TryStart begins
    // with.
    const MersenneTwister before = m_pServer->GetRandom().GetGenerator();
    SystemKillerScript script(m_pServer.get());
    ASSERT_TRUE(script.TryStart());
    EXPECT_FALSE(script.TryStart()) << "the roll is made once";
    // The crossing drawn after the start roll.
    MersenneTwister replay = before;
    // Throws away the one number the start roll used. The next draws are then those of the
    // crossing; a further draw slipped in between the two would move both points and fail the
    // comparisons below.
    replay.NextUInt32();
    m_pServer->GetRandom().GetGenerator() = replay;
    const CrossingPath crossing = GalaxyCrossingPath(*m_pServer);

    StarFleet* fleet = script.GetFleet();
    ASSERT_NE(fleet, nullptr);
    EXPECT_EQ(fleet->m_pOwner, m_pNpc);
    EXPECT_EQ(fleet->GetLocation(), nullptr) << "in deep space";
    EXPECT_LT(Distance(fleet->GetPosition(), crossing.m_Start), 0.01);
    EXPECT_EQ(fleet->m_EncounterId, ENCOUNTER_SYSTEMKILLER);
    ASSERT_EQ(fleet->GetNumShips(), 1);
    EXPECT_EQ(fleet->GetShip(0)->m_EncounterId, ENCOUNTER_SYSTEMKILLER);
    EXPECT_EQ(fleet->GetShip(0)->m_pDesign, script.GetDesign());
    EXPECT_LT(Distance(script.GetEndPoint(), crossing.m_End), 0.01);

    // The expected path is worked out apart from the script, from all systems and the same radius.
    // Only its length is compared; the order is checked by distance in the loop.
    std::vector<const IStarSystem*> all, near;
    for (int32_t i = 0; i < m_pServer->GetSystemCount(); ++i)
        all.push_back(m_pServer->GetStarSystem(i));
    SystemsNearSegment(near, all, crossing.m_Start, crossing.m_End, RoamingMonsterScript::kPathRadius);
    ASSERT_EQ(script.GetPath().size(), near.size());
    // Starts below any distance, so a first system lying right at the start still passes. Equal
    // distances are accepted too.
    double last = -1.0;
    for (int32_t id : script.GetPath()) {
        // The path holds object ids, not system indices, so each entry has to be looked up.
        const StarSystem* system = m_pServer->LookupObject<StarSystem>(static_cast<uint32_t>(id));
        ASSERT_NE(system, nullptr);
        const double d = Distance(system->GetPosition(), crossing.m_Start);
        EXPECT_GE(d, last) << "nearest the start first";
        last = d;
    }
}

TEST_F(RoamingMonsterScriptTest, AFleetMovesByItsSlowestSpeedAndLandsExactly)
{
    auto script = Started<SystemKillerScript>(10.0f);
    StarFleet* fleet = script->GetFleet();
    ASSERT_NE(fleet, nullptr);
    // The target below is 50 away (30, 40, 0). At speed 10 one move covers a fifth of it and ends
    // at (6, 8, 0); the false result means the fleet is still under way.
    fleet->m_Position = Vec3(0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(MoveFleetToward(*m_pServer, *fleet, Vec3(30.0f, 40.0f, 0.0f)));
    EXPECT_LT(Distance(fleet->GetPosition(), Vec3(6.0f, 8.0f, 0.0f)), 1e-4);
    EXPECT_LT(Distance(fleet->m_PreviousPosition, Vec3()), 1e-6);
    // Faster than the distance left: exactly on the point.
    const Vec3 point(6.3f, 9.1f, -2.7f);
    // About 2.9 is left from (6, 8, 0) to the point, less than the speed of 10, so the move ends
    // here and returns true.
    EXPECT_TRUE(MoveFleetToward(*m_pServer, *fleet, point));
    // Compared without tolerance: stepping by direction times distance could miss the point by a
    // rounding error, and a later test for arrival would then fail.
    EXPECT_EQ(fleet->GetPosition().x, point.x);
    EXPECT_EQ(fleet->GetPosition().y, point.y);
    EXPECT_EQ(fleet->GetPosition().z, point.z);

    // Arriving at a system puts the fleet in it; leaving takes it out.
    StarSystem* system = FreeSystemOtherThan(nullptr);
    ASSERT_NE(system, nullptr);
    // Changed after the fleet was built, and the next move already uses it, so the speed is not
    // fixed when the fleet is created.
    script->GetDesign()->m_Summary.m_FtlSpeed = 1.0e6f;
    EXPECT_TRUE(MoveFleetToSystem(*m_pServer, *fleet, *system));
    EXPECT_EQ(fleet->GetLocation(), system);
    // The point is about ten moves away at this speed. The fleet must leave its system as soon as
    // it sets out, not when it arrives.
    EXPECT_FALSE(MoveFleetToward(*m_pServer, *fleet, Vec3(1.0e7f, 0.0f, 0.0f)));
    EXPECT_EQ(fleet->GetLocation(), nullptr);

    // An empty fleet has speed 0 and stays where it is.
    std::unique_ptr<StarShip> ship = fleet->RemoveShipAt(0);
    const Vec3 at = fleet->GetPosition();
    EXPECT_EQ(MonsterFleetSpeed(*fleet), 0.0f);
    EXPECT_FALSE(MoveFleetToward(*m_pServer, *fleet, Vec3(0.0f, 0.0f, 0.0f)));
    EXPECT_EQ(Distance(fleet->GetPosition(), at), 0.0);
    // Gives the ship back to its fleet; otherwise it would be destroyed with the local pointer and
    // leave the script a fleet without ships.
    fleet->AddShip(std::move(ship));
}

TEST_F(RoamingMonsterScriptTest, ThePathIsWorkedFarEndFirstThenTheMonsterLeaves)
{
    auto script = Started<PuppetMasterScript>(1.0e6f);
    StarFleet* fleet = script->GetFleet();
    ASSERT_NE(fleet, nullptr);
    StarSystem* nearStart = FreeSystemOtherThan(nullptr);
    StarSystem* nearEnd = FreeSystemOtherThan(nearStart);
    // This covers both systems: if the first search found nothing, the second excludes nothing,
    // searches the same way and is null too.
    ASSERT_NE(nearEnd, nullptr);
    // Only the order of the list counts here, not where the systems lie: the front stands for the
    // crossing's start, the back for its end. The script takes its next stop from the back.
    script->SetPath({static_cast<int32_t>(nearStart->GetID()), static_cast<int32_t>(nearEnd->GetID())},
                    Vec3(9999.0f, 0.0f, 0.0f));

    script->OnTurnBegins();
    EXPECT_EQ(fleet->GetLocation(), nearEnd);
    script->OnTurnBegins();
    EXPECT_EQ(fleet->GetLocation(), nearStart);
    // An entry is dropped when the monster moves on, not when it arrives, so during its stop the
    // current system is still on the path.
    ASSERT_EQ(script->GetPath().size(), 1u) << "the system left is off the path";
    // This one turn drops the last system, flies to the end point and deletes the fleet. The local
    // fleet pointer must not be used after it; the script's own is null.
    script->OnTurnBegins();
    EXPECT_TRUE(script->GetPath().empty());
    EXPECT_EQ(script->GetFleet(), nullptr) << "deleted at the end point";
}

TEST_F(RoamingMonsterScriptTest, TheSystemKillerDestroysTheOwnedSystemItStopsInAndTellsTheOwner)
{
    auto script = Started<SystemKillerScript>(1.0e6f);
    StarFleet* fleet = script->GetFleet();
    ASSERT_NE(fleet, nullptr);
    // Read now because destroying the system clears its owner, and the event has to be looked for
    // with the player who lost it.
    StrategyPlayer* owner = m_pOwned->GetOwner();
    script->SetPath({static_cast<int32_t>(m_pOwned->GetID())}, Vec3(9999.0f, 0.0f, 0.0f));
    script->OnTurnBegins();
    ASSERT_EQ(fleet->GetLocation(), m_pOwned);
    StarShip* ship = fleet->GetShip(0);
    const float health = ship->m_Health.GetTotal();
    ASSERT_GT(health, 0.0f);
    // Three points of health in all, so a total equal to the one kept above can only come from a
    // repair.
    ship->m_Health = TripleSum(1.0f, 1.0f, 1.0f);

    // No battle was fought: the turn's results end without one.
    script->OnEncounterResultsDone();
    // The object outlives the destruction and is only marked, so the pointer may still be asked
    // for its state and owner.
    EXPECT_TRUE(m_pOwned->IsDestroyed());
    EXPECT_EQ(m_pOwned->GetOwner(), nullptr);
    EXPECT_EQ(script->GetFleet(), fleet) << "the monster leaves before the system goes";
    EXPECT_EQ(ship->m_Health.GetTotal(), health) << "restored from its design";
    EXPECT_TRUE(script->GetPath().empty());
    EXPECT_EQ(scenariotest::EventsNamed(owner, "EVENT_PLANET_DESTROYED").size(), 1u);
    // A system destroyed otherwise is left off the path rather than waited at.
    StarSystem* other = FreeSystemOtherThan(m_pOwned);
    ASSERT_NE(other, nullptr);
    // Destroyed through the server, behind the script's back, so the script has to notice it by
    // looking at the system on its next turn.
    m_pServer->DestroySystem(other);
    script->SetPath({static_cast<int32_t>(other->GetID())}, Vec3(9999.0f, 0.0f, 0.0f));
    script->OnTurnBegins();
    EXPECT_FALSE(script->KillSystem(0)) << "a destroyed system is not destroyed again";
    EXPECT_TRUE(script->GetPath().empty());
}

TEST_F(RoamingMonsterScriptTest, ABattleWithTheSystemKillerTellsEveryoneWhoFought)
{
    auto script = Started<SystemKillerScript>(1.0e6f);
    StarFleet* fleet = script->GetFleet();
    StarSystem* free = FreeSystemOtherThan(nullptr);
    ASSERT_NE(free, nullptr);
    // Puts the fleet straight into the system; no turn is begun, so only the encounter results can
    // destroy it.
    free->AddFleet(fleet);
    StrategyPlayer* human = m_pServer->GetPlayerAt(0);
    ASSERT_NE(human, m_pNpc);

    TurnEncounter battle;
    // The mask has one bit per encounter kind, at the position of the kind's number.
    battle.m_KindMask = 1u << ENCOUNTER_SYSTEMKILLER;
    battle.m_pSystem = free;
    TurnEncounter::Participant monster;
    monster.m_pPlayer = m_pNpc;
    TurnEncounter::Participant player;
    player.m_pPlayer = human;
    // The list copies both participants. Later changes have to go through battle.m_Participants,
    // as the added fleet below does; changing the local monster would have no effect.
    battle.m_Participants = {monster, player};
    CombatResultRecord result;
    // Without the monster's fleet among the non-player side's the system stays.
    script->OnEncounterResult(&battle, &result);
    EXPECT_FALSE(free->IsDestroyed());
    battle.m_Participants[0].m_Fleets.push_back(fleet);
    script->OnEncounterResult(&battle, &result);
    EXPECT_TRUE(free->IsDestroyed());
    // The system had no owner, so the human gets this event for taking part in the battle and not
    // for a loss.
    EXPECT_EQ(scenariotest::EventsNamed(human, "EVENT_PLANET_DESTROYED").size(), 1u);
}

TEST_F(RoamingMonsterScriptTest, ThePuppetMasterTakesTheSeizedShipsAndLosesAFleetWithoutItself)
{
    auto script = Started<PuppetMasterScript>(1.0e6f);
    StarFleet* monster = script->GetFleet();
    ASSERT_NE(monster, nullptr);
    StarFleet* victim = nullptr;
    // Looks for the first fleet of a human player that is not permanent and has a ship in it.
    for (int32_t i = 0; i < m_pServer->GetNumFleets() && !victim; ++i)
        if (StarFleet* fleet = m_pServer->GetStarFleet(i); fleet && fleet->m_pOwner &&
                                                           !fleet->m_pOwner->IsNPC() &&
                                                           !fleet->m_bPermanent && fleet->GetNumShips() > 0)
            victim = fleet;
    ASSERT_NE(victim, nullptr) << "a player fleet to seize from";
    // The id is kept because the ship object itself is gone after the seizure.
    const int32_t seized = static_cast<int32_t>(victim->GetShip(0)->GetID());
    const int32_t before = monster->GetNumShips();

    TurnEncounter battle;
    battle.m_KindMask = 1u << ENCOUNTER_PUPPETMASTER;
    CombatResultRecord result;
    // The second id belongs to no ship. It must be skipped without harm to the entry before it:
    // the fleet grows by one ship, not by two.
    AddEncounterResult(result, ENCOUNTER_PUPPETMASTER)->m_Controlled = {seized, 987654};
    script->OnEncounterResult(&battle, &result);
    ASSERT_EQ(monster->GetNumShips(), before + 1);
    // New ships go to the end, so the old count is the index of the seized one. The monster itself
    // stays at index 0.
    EXPECT_EQ(monster->GetShip(before)->m_pOwner, m_pNpc);
    EXPECT_EQ(m_pServer->LookupObject<StarShip>(static_cast<uint32_t>(seized)), nullptr)
        << "the old ship is gone";

    // With its own ship gone, the fleet is deleted after the results.
    script->OnEncounterResultsDone();
    EXPECT_EQ(script->GetFleet(), monster);
    // Takes out the puppet master and leaves the seized ship behind. The fleet is therefore not
    // empty when it is deleted; what counts is that its own ship is missing.
    std::unique_ptr<StarShip> master = monster->RemoveShipAt(0);
    script->OnEncounterResultsDone();
    EXPECT_EQ(script->GetFleet(), nullptr);
}

TEST_F(RoamingMonsterScriptTest, TheStateTravelsWholeInEachKindsKeyOrder)
{
    auto killer = Started<SystemKillerScript>(5.0f);
    auto puppets = Started<PuppetMasterScript>(5.0f);
    // These ids need not name real systems, since saving and loading only carry the numbers.
    killer->SetPath({11, 22, 33}, Vec3(1.5f, -2.5f, 3.5f));

    BitStream out;
    killer->Save(out);
    BitStream in(static_cast<const void*>(out.GetData()), static_cast<int32_t>(out.GetSize()));
    SystemKillerScript loaded(m_pServer.get());
    loaded.Load(in);
    EXPECT_TRUE(loaded.IsStarted());
    // The same pointer is expected, not an equal fleet: the loaded script finds the fleet on the
    // server again and doesn't build another.
    EXPECT_EQ(loaded.GetFleet(), killer->GetFleet());
    EXPECT_EQ(loaded.GetDesign(), killer->GetDesign());
    EXPECT_EQ(loaded.GetPath(), killer->GetPath());
    EXPECT_EQ(loaded.GetEndPoint().y, -2.5f);
    // A cut record leaves the script as it was.
    BitStream cut(static_cast<const void*>(out.GetData()), static_cast<int32_t>(out.GetSize()) - 2);
    // Load has to read the complete record before it changes anything. If it assigned fields as it
    // went, this script would end up started, or with part of a path.
    SystemKillerScript kept(m_pServer.get());
    kept.Load(cut);
    EXPECT_FALSE(kept.IsStarted());
    EXPECT_TRUE(kept.GetPath().empty());

    const auto keyOrder = [this](RoamingMonsterScript& script, const char* file) {
        TextFileStream text;
        EXPECT_TRUE(text.OpenWrite(file));
        script.Save(text);
        EXPECT_TRUE(text.Close());
        std::stringstream read;
        read << std::ifstream(file).rdbuf();
        std::string order;
        std::istringstream lines(read.str());
        for (std::string line; std::getline(lines, line);) {
            // The key is the text up to the first blank; a line without one counts as a key in
            // full. Keys other than the five wanted are ignored, so fields may be added without
            // breaking this check.
            const std::string key = line.substr(0, line.find(' '));
            for (const char* wanted : {"Init", "End", "Des", "Flt", "NSys"})
                if (key == wanted)
                    order += key + " ";
        }
        return order;
    };
    // The killer writes design and fleet before the crossing's points, the puppet master after
    // them. Moving both to one shared order would break one of these lines.
    EXPECT_EQ(keyOrder(*killer, "killer.txt"), "Des Flt Init End NSys ");
    EXPECT_EQ(keyOrder(*puppets, "puppets.txt"), "Init End Des Flt NSys ");
}

TEST_F(RoamingMonsterScriptTest, TheActorsSystemKillerCrossesTheGalaxyDestroyingWhereItStops)
{
    // The running game's own script, hearing the server's turn events.
    auto* script =
        dynamic_cast<SystemKillerScript*>(m_pActor->GetOrCreateEncounterScript(ENCOUNTER_SYSTEMKILLER));
    ASSERT_NE(script, nullptr);
    PlayTurn();
    ASSERT_TRUE(script->IsStarted());
    ASSERT_NE(script->GetFleet(), nullptr);
    script->GetDesign()->m_Summary.m_FtlSpeed = 1.0e6f;
    // A copy, because the script removes systems from its own path as it goes and these ids are
    // needed again at the end.
    const std::vector<int32_t> path = script->GetPath();
    ASSERT_FALSE(path.empty()) << "the crossing passes near some system";

    // Allows one turn per system and three to spare for reaching the end. The loop stops early
    // once the fleet is gone, and a monster that gets stuck fails the check below instead of
    // looping forever.
    for (int32_t turn = 0; turn < static_cast<int32_t>(path.size()) + 3 && script->GetFleet(); ++turn)
        PlayTurn();
    EXPECT_EQ(script->GetFleet(), nullptr) << "gone at the crossing's end";
    for (int32_t id : path) {
        const StarSystem* system = m_pServer->LookupObject<StarSystem>(static_cast<uint32_t>(id));
        ASSERT_NE(system, nullptr);
        EXPECT_TRUE(system->IsDestroyed()) << system->GetDisplayName();
    }
}

TEST_F(RoamingMonsterScriptTest, AScriptActsOnTheServerWhoseNotificationItHandles)
{
    // Machines sharing a process each run a server: a monster of the other
    // machine's actor must draw and build on that machine's server.
    StrategyServer other(99);
    ASSERT_EQ(GetScriptServer(), m_pServer.get());
    {
        const ScopedScriptEventServer scope(&other);
        EXPECT_EQ(GetScriptServer(), &other);
        {
            // Scopes nest, and each puts back what it replaced when it ends. A null server changes
            // nothing, so the inner block still sees the outer one's server.
            const ScopedScriptEventServer none(nullptr);
            EXPECT_EQ(GetScriptServer(), &other) << "no server keeps the one dispatching";
        }
    }
    EXPECT_EQ(GetScriptServer(), m_pServer.get());
}

// Gives each test a script that already counts as started, with a nest design but no nest yet.
// Tests spawn nests themselves, with the place and resources they need.
class LocustScriptTest : public RoamingMonsterScriptTest {
protected:
    void SetUp() override
    {
        RoamingMonsterScriptTest::SetUp();
        m_pScript = std::make_unique<LocustScript>(m_pServer.get());
        ShipDesign* design = BuildMonsterDesign(m_pNpc, "Nest", "_LocustNest", "IND_AdmAly;IND_ImpRfCt");
        ASSERT_NE(design, nullptr);
        design->m_Summary.m_FtlSpeed = 1.0e6f;
        m_pScript->SetDesignId(static_cast<int32_t>(design->GetID()));
        // Set by hand and not through TryStartLocust, which would also spawn a first nest and
        // upset the counts.
        m_pScript->SetStarted(true);
    }
    // Nests are keyed by the id of the fleet's first ship, while GetFleets is keyed by the id of
    // the fleet. The fleet must have a ship.
    int32_t NestOf(const StarFleet* fleet) const { return static_cast<int32_t>(fleet->GetShip(0)->GetID()); }

    std::unique_ptr<LocustScript> m_pScript;
};

TEST_F(LocustScriptTest, TheFirstNestWaitsForTheRateTheGalaxyAndTheTurn)
{
    m_pServer->SetCurrentTurn(150);
    m_pServer->m_RandomEncOdds = 0.0f;
    LocustScript fresh(m_pServer.get());
    for (int32_t i = 0; i < 5; ++i)
        fresh.OnTurnBegins();
    EXPECT_FALSE(fresh.IsStarted());
    EXPECT_TRUE(fresh.GetNests().empty());

    // A rate above every draw starts it, once.
    m_pServer->m_RandomEncOdds = 101.0f;
    EXPECT_TRUE(fresh.TryStartLocust());
    EXPECT_FALSE(fresh.TryStartLocust());
    ASSERT_EQ(fresh.GetNests().size(), 1u);
    EXPECT_EQ(fresh.GetNests().begin()->second, LocustScript::kFirstNestResources);
    EXPECT_EQ(fresh.GetFleets().size(), 1u);
}

TEST_F(LocustScriptTest, ANestSplitsOncePerSeventeenThousandFiveHundredAboveTheLimit)
{
    struct Case {
        int32_t m_Resources;
        size_t m_Nests;
        int32_t m_Left;
    };
    // 34999 stays whole. 35000 splits once into two nests of 17500. 52500 goes to 35000 and then
    // to 17500, so splitting repeats within one feeding until the nest is below 35000.
    for (const Case& c : {Case{34999, 1, 34999}, Case{35000, 2, 17500}, Case{52500, 3, 17500}}) {
        LocustScript script(m_pServer.get());
        script.SetDesignId(m_pScript->GetDesignId());
        // Far out, and never moved to a system, so feeding adds nothing and only the splits change
        // the numbers.
        StarFleet* fleet = script.SpawnNest(Vec3(-9000.0f, 0.0f, 0.0f), c.m_Resources);
        ASSERT_NE(fleet, nullptr);
        script.FeedNests();
        EXPECT_EQ(script.GetNests().size(), c.m_Nests) << c.m_Resources;
        // Reading a map with square brackets adds a missing key, so the count has to be checked
        // before this line.
        EXPECT_EQ(script.GetNests()[NestOf(fleet)], c.m_Left);
        for (const auto& [ship, resources] : script.GetNests())
            if (ship != NestOf(fleet))
                EXPECT_EQ(resources, LocustScript::kSplitResources);
        EXPECT_EQ(script.GetFleets().size(), c.m_Nests);
    }
}

TEST_F(LocustScriptTest, ANestFliesToAFreeSystemAndEatsIt)
{
    StarSystem* food = FreeSystemOtherThan(nullptr);
    ASSERT_NE(food, nullptr);
    for (int32_t i = 0; i < m_pServer->GetSystemCount(); ++i)
        m_pServer->GetStarSystem(i)->m_Resources = 0;
    food->m_Resources = 400;
    // With no asteroids to eat the gain is exactly 400, which takes the nest from 100 to 500.
    food->m_AsteroidResources = 0;
    StarFleet* fleet = m_pScript->SpawnNest(Vec3(0.0f, 0.0f, 0.0f), 100);
    ASSERT_NE(fleet, nullptr);
    m_pScript->MoveLocusts();
    EXPECT_EQ(fleet->GetLocation(), food);
    // The system is noted as visited on arrival, before anything is eaten there.
    EXPECT_EQ(m_pScript->GetVisited(), std::vector<int32_t>{static_cast<int32_t>(food->GetID())});
    m_pScript->FeedNests();
    EXPECT_EQ(m_pScript->GetNests()[NestOf(fleet)], 500);
    EXPECT_EQ(food->m_Resources, 0);
}

TEST_F(LocustScriptTest, AFleetWithNothingLeftHeadsOutAndIsDeletedAfterArriving)
{
    for (int32_t i = 0; i < m_pServer->GetSystemCount(); ++i) {
        // Ten and not zero: so little has to count as nothing left, or the nest would fly to one
        // of these systems.
        m_pServer->GetStarSystem(i)->m_Resources = 10;
        m_pServer->GetStarSystem(i)->m_AsteroidResources = 0;
    }
    StarFleet* fleet = m_pScript->SpawnNest(Vec3(0.0f, 0.0f, 0.0f), 100);
    ASSERT_NE(fleet, nullptr);
    // The second move deletes the fleet, so from there on it can only be asked for by id.
    const int32_t id = static_cast<int32_t>(fleet->GetID());
    m_pScript->MoveLocusts();
    ASSERT_EQ(m_pScript->GetFleets().count(id), 1u);
    EXPECT_TRUE(m_pScript->GetFleets()[id].m_bDone);
    EXPECT_FALSE(m_pScript->GetFleets()[id].m_bHeading) << "arrived at the crossing's end";
    EXPECT_NE(m_pServer->LookupObject<StarFleet>(static_cast<uint32_t>(id)), nullptr);
    // Arriving and being deleted take two moves: the first leaves the fleet at the end point
    // marked as done, the second removes it from the server and from the script.
    m_pScript->MoveLocusts();
    EXPECT_EQ(m_pServer->LookupObject<StarFleet>(static_cast<uint32_t>(id)), nullptr);
    EXPECT_EQ(m_pScript->GetFleets().count(id), 0u);
}

TEST_F(LocustScriptTest, TheNestsResourcesGoIntoTheBattleAndComeBackWithItsResult)
{
    StarFleet* fleet = m_pScript->SpawnNest(Vec3(0.0f, 0.0f, 0.0f), 777);
    ASSERT_NE(fleet, nullptr);
    TurnEncounter battle;
    battle.m_KindMask = 1u << ENCOUNTER_LOCUST;
    TurnEncounter::Participant nests;
    nests.m_pPlayer = m_pNpc;
    nests.m_Fleets.push_back(fleet);
    battle.m_Participants.push_back(nests);
    EncounterCombatData data(ENCOUNTER_LOCUST);
    EXPECT_TRUE(m_pScript->OnAssembleBattle(&battle, &data));
    EXPECT_EQ(data.m_Table, (std::map<int32_t, int32_t>{{NestOf(fleet), 777}}));

    CombatResultRecord result;
    // The battle's figure replaces the old one and is not added to it: 777 becomes 1234.
    AddEncounterResult(result, ENCOUNTER_LOCUST)->m_Resources[NestOf(fleet)] = 1234;
    m_pScript->OnEncounterResult(&battle, &result);
    EXPECT_EQ(m_pScript->GetNests()[NestOf(fleet)], 1234);

    BitStream out;
    m_pScript->Save(out);
    BitStream in(static_cast<const void*>(out.GetData()), static_cast<int32_t>(out.GetSize()));
    LocustScript loaded(m_pServer.get());
    loaded.Load(in);
    EXPECT_TRUE(loaded.IsStarted());
    EXPECT_EQ(loaded.GetNests(), m_pScript->GetNests());
    EXPECT_EQ(loaded.GetFleets().size(), 1u);
    EXPECT_EQ(loaded.GetDesignId(), m_pScript->GetDesignId());
}

} // namespace
