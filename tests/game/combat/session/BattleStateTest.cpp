// The battle's own state: relations and betrayal, the time bounds the
// encounters ask for, the encounter table, the ship lists and registries,
// the killed-actor queue and the lazy checks of its frame.
#include "game/combat/session/GameCombatSim.h"

#include "engine/core/FileSystem.h"
#include "engine/net/SyncLog.h"
#include "game/combat/session/CombatEncounterBase.h"
#include "game/combat/session/CombatNetworkClient.h"
#include "game/combat/session/CombatNetworkServer.h"
#include "game/combat/session/CombatPlayerCommands.h"
#include "game/combat/session/CombatSessionLinks.h"
#include "game/combat/session/TimeLimitCondition.h"

#include "BattleTestSupport.h"
#include "StringTableSuite.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace battlestatetest {

using battletest::FieldShip;
using battletest::LogCapture;
using battletest::MakeLaunch;
using battletest::MakePlayer;

constexpr float kFrame = 1.0f / 30.0f;

// Overlapping matches count too, since the search resumes one character after the last hit, not
// after its end.
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Fixture for the battle tests. It swaps the process-wide file system for one that also looks in
// the current directory, and puts the plain data folder back afterwards, so a test's own files
// don't reach the next suite.
class BattleStateTest : public qvtest::StringTableSuite {
protected:
    // "." is mounted beside the data folder so that a battle can open a file the test has just
    // written by its bare name, as timed.combat is. The earlier mounts go first through Shutdown.
    void SetUp() override
    {
        m_pDir = std::make_unique<qvtest::ScopedTempDir>();
        FileSystem::Shutdown();
        FileSystem::Initialise({".", qvtest::DataDir().string()});
    }
    // The encounter maker is a global hook, so a maker set by one test would otherwise run in the
    // next test's battles. The file system drops its "." mount before the temporary directory is
    // released.
    void TearDown() override
    {
        SetCombatEncounterMaker(nullptr);
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        m_pDir.reset();
    }

    std::unique_ptr<qvtest::ScopedTempDir> m_pDir;
};

TEST_F(BattleStateTest, RelationsHostilityAndBetrayal)
{
    // MakeLaunch gives four players; two more make six, so the relation table needs 6 * 5 / 2 = 15
    // entries, one for each unordered pair. A pair with low < high sits at low + high * (high - 1)
    // / 2. Size, count and the vector must be changed together when players are added.
    CombatLaunchParams launch = MakeLaunch();
    launch.m_Players.push_back(MakePlayer("Eske", 15, PlayerLaunchParams::kRoleAttacker, 0));
    launch.m_Players.push_back(MakePlayer("Fenn", 16, PlayerLaunchParams::kRoleAttacker, 0));
    launch.m_RelationSize = 6;
    launch.m_RelationCount = 15;
    launch.m_Relations.assign(15, 2);
    launch.m_Relations[11] = 1;
    GameCombatSim battle(launch, 0);
    EXPECT_EQ(battle.GetRelation(1, 5), 1) << "index 1 + 5*4/2 = 11";
    // The pair is stored once, so both orders of the arguments must reach the same entry. Equal
    // indices have no entry and answer 2, while an index of -1 answers 0, which counts as hostile.
    EXPECT_EQ(battle.GetRelation(5, 1), 1);
    EXPECT_EQ(battle.GetRelation(3, 3), 2);
    EXPECT_EQ(battle.GetRelation(-1, 0), 0);
    EXPECT_FALSE(battle.IsHostile(0, 1, 0));
    EXPECT_FALSE(battle.IsHostile(3, 3, 0));
    EXPECT_TRUE(battle.IsHostile(3, 3, 0x10)) << "the damage flag makes even one's own hostile";
    EXPECT_TRUE(battle.IsHostile(-1, 2, 0));

    LogCapture log(2);
    // Betrayal takes zero-based indices but the log counts players from one: 0 and 1 appear as
    // players 1 and 2. The betrayed player gets the first message, the bystanders 2 to 5 one "now
    // an enemy" line each, hence four.
    battle.Betrayal(0, 1);
    const std::string text = log.Text();
    EXPECT_NE(text.find("Betrayal: Player 1 has betrayed allied player 2.\n"), std::string::npos);
    EXPECT_NE(text.find("Betrayal: Player 3 is now an enemy of player 2's betrayer.\n"), std::string::npos);
    EXPECT_EQ(Count(text, "is now an enemy"), 4u) << "every other of the six players";
    for (int32_t other = 1; other < 6; ++other)
        EXPECT_EQ(battle.GetRelation(0, other), 0) << other;
    EXPECT_EQ(battle.GetRelation(1, 2), 2) << "the others keep their relations";
}

TEST_F(BattleStateTest, BetrayalAmongFourMakesTheBetrayerEveryonesEnemy)
{
    CombatLaunchParams launch = MakeLaunch();
    // Four players have six pairs, all set to 2 here, which also overrides the 1 that MakeLaunch
    // gives the first pair. Two bystanders remain beside betrayer and betrayed, so two "now an
    // enemy" lines follow.
    launch.m_Relations.assign(6, 2);
    GameCombatSim battle(launch, 0);
    LogCapture log(2);
    battle.Betrayal(0, 1);
    EXPECT_EQ(battle.GetRelation(0, 1), 0);
    EXPECT_EQ(battle.GetRelation(0, 2), 0);
    EXPECT_EQ(battle.GetRelation(0, 3), 0);
    EXPECT_EQ(battle.GetRelation(1, 2), 2);
    EXPECT_EQ(Count(log.Text(), "is now an enemy"), 2u);
}

// The two requests contradict each other on purpose: a maximum of 60 and then a minimum of 120.
// The later one wins and drags the other bound along, so both end at 120. Swapping the lines would
// change the expected values.
void AskForTimes(GameCombatSim& battle, const CombatEncounterRecord&, const std::vector<ShipLaunchParams>&)
{
    battle.RequireMaxTime(60.0f);
    battle.RequireMinTime(120.0f);
}

TEST_F(BattleStateTest, TheEncountersTimeBoundsHoldTheBattlesTimeLimit)
{
    // The file asks for 300 seconds, above both bounds, so a limit of 120 can come only from
    // clamping to what the encounter asked for.
    qvtest::WriteFile("timed.combat", "EndCondition\n{\n  time 300\n}\n");
    CombatLaunchParams launch = MakeLaunch("timed.combat");
    CombatEncounterRecord record;
    record.m_KindMask = 1;
    launch.SetEncounter(record);
    // The maker has to be in place before the battle is constructed: the bounds are read straight
    // after the constructor, with no frame run in between.
    SetCombatEncounterMaker(&AskForTimes);
    GameCombatSim battle(launch, 0);
    EXPECT_EQ(battle.GetMinTimeLimit(), 120.0f);
    EXPECT_EQ(battle.GetMaxTimeLimit(), 120.0f);
    ASSERT_NE(battle.GetTimeLimit(), nullptr);
    EXPECT_EQ(battle.GetTimeLimit()->GetLimit(), 120.0f);
    // The same rule in the other direction: a maximum of 100 below the standing minimum of 120
    // pulls the minimum down to 100.
    battle.RequireMaxTime(100.0f);
    EXPECT_EQ(battle.GetMinTimeLimit(), 100.0f);
}

// An encounter that just records what the battle tells it, in order of arrival. The tests compare
// these lists to see both which notices came and which did not.
class KindEncounter : public CombatEncounterBase {
public:
    void HandleEvent(int32_t event, int32_t a, int32_t b) override { m_Events.push_back(event); }
    void HandleShipState(ShipBase*, int32_t state) override { m_States.push_back(state); }
    std::vector<int32_t> m_Events;
    std::vector<int32_t> m_States;
};

TEST_F(BattleStateTest, EncounterTableAndShipStates)
{
    GameCombatSim battle(battletest::MakeLaunchWithoutShips(), 0);
    KindEncounter first;
    KindEncounter second;
    KindEncounter odd;
    // Two encounters share kind 3 to show that lookup by kind keeps the first one added. Kind 40
    // is outside the table and gets logged as invalid, yet the encounter still joins the list and
    // receives events.
    first.SetKind(3);
    second.SetKind(3);
    odd.SetKind(40);
    LogCapture log(2);
    battle.AddEncounter(&first);
    battle.AddEncounter(&second);
    battle.AddEncounter(&odd);
    EXPECT_NE(log.Text().find("GameCombatSim: A encounter 3("), std::string::npos);
    EXPECT_NE(log.Text().find("GameCombatSim: Encounter added with invalid ID (40).\n"), std::string::npos);
    EXPECT_EQ(battle.GetEncounter(3), &first);
    std::vector<CombatEncounterBase*> all;
    battle.GetEncounters(all);
    EXPECT_EQ(all, (std::vector<CombatEncounterBase*>{&first, &second, &odd}));
    battle.NotifyEncounters(9, 1, 2);
    EXPECT_EQ(odd.m_Events, std::vector<int32_t>{9});

    // Creating, fielding and spawning one ship yields three state notices for the encounter. They
    // come in the order 0, 2, 1, so the numbers must not be read as a rising sequence.
    ShipBase* ship = FieldShip(battle, 0, 1);
    ship->m_StrategyId = 77;
    EXPECT_EQ(first.m_States, (std::vector<int32_t>{0, 2, 1}));
    EXPECT_EQ(battle.GetFieldShips().size(), 1u);
    EXPECT_TRUE(battle.GetWaitingShips().empty());
    // Unspawning does not destroy the ship: it moves from the field list to the waiting list, and
    // the same pointer can be spawned again below.
    ship->Unspawn();
    EXPECT_TRUE(battle.GetFieldShips().empty());
    EXPECT_EQ(battle.GetWaitingShips().size(), 1u);
    ship->Spawn();
    std::vector<int32_t> inPlay;
    battle.GetShipsInPlay(inPlay);
    EXPECT_EQ(inPlay, (std::vector<int32_t>{0, 77})) << "sorted, each strategy id once";
    // The encounters are locals declared after the battle, so they are destroyed before it. Taking
    // them out first keeps the battle from holding pointers to dead objects while it is torn down.
    battle.RemoveEncounter(&first);
    battle.RemoveEncounter(&second);
    battle.RemoveEncounter(&odd);
    EXPECT_EQ(battle.GetEncounter(3), nullptr);

    // The total adds up the amounts given to AddPrisonersTaken, 40 + 2 = 42; the planet note
    // itself contributes nothing to it.
    battle.NotePlanetDamaged();
    battle.AddPrisonersTaken(40);
    battle.AddPrisonersTaken(2);
    EXPECT_EQ(battle.GetPlanetDamageTotal(), 42);
}

TEST_F(BattleStateTest, KilledActorsBeyondTwoHundredReachTheirDeathStepNextFrame)
{
    // An actor's death step ends with the world's deferred destroy: the
    // ones served are gone after the frame, the rest still stand.
    GameCombatSim battle(battletest::MakeLaunchWithoutShips(), 0);
    // Ids are kept instead of pointers because served actors are destroyed during the frame, and
    // FindActor can then be asked about them without touching freed memory.
    std::vector<uint32_t> ids;
    for (int i = 0; i < 250; ++i) {
        Actor* actor = static_cast<Actor*>(battle.CreateEntity(&Actor::s_ClassDesc, 0));
        ids.push_back(actor->GetID());
        battle.QueueKilledActor(actor);
    }
    battle.Update(kFrame, true);
    int gone = 0;
    for (uint32_t id : ids)
        gone += battle.FindActor(id) ? 0 : 1;
    EXPECT_EQ(gone, 200);
    // Index 199 is the last actor of the first 200 and index 200 the first one left over, so this
    // pair of checks pins both the limit and the first-in, first-out order. The remaining 50 fit
    // into the second frame.
    EXPECT_EQ(battle.FindActor(ids[199]), nullptr);
    ASSERT_NE(battle.FindActor(ids[200]), nullptr);
    EXPECT_FALSE(battle.FindActor(ids[200])->HasDied());
    battle.Update(kFrame, true);
    for (uint32_t id : ids)
        EXPECT_EQ(battle.FindActor(id), nullptr);
    EXPECT_EQ(battle.GetKilledQueueSize(), 0u);
}

TEST_F(BattleStateTest, LazyChecksWalkTheSetFiveAFrameAndWrap)
{
    GameCombatSim battle(battletest::MakeLaunchWithoutShips(), 0);
    std::vector<uint32_t> ids;
    for (int i = 0; i < 12; ++i) {
        ShipBase* ship = FieldShip(battle, 2, 0);
        ship->SetPosition(Vec3{static_cast<float>(i), 0.0f, 0.0f});
        // A ship already joins the set when it spawns inside FieldShip, and adding it again does
        // not make a second entry: the arithmetic below holds for 12 entries.
        battle.AddLazyEntity(ship);
        ids.push_back(ship->GetID());
    }
    battle.Update(kFrame, true);
    battle.Update(kFrame, true);
    // Five checks a frame over 12 ships: two frames cover indices 0 to 9 and leave the cursor on
    // 10. The third takes 10 and 11, wraps, and takes 0, 1 and 2, so it stops at 3 after 15 checks
    // in all.
    EXPECT_EQ(battle.GetNextLazyId(), ids[10]);
    battle.Update(kFrame, true);
    EXPECT_EQ(battle.GetLazyChecksRun(), 15u);
    EXPECT_EQ(battle.GetNextLazyId(), ids[3]) << "the 13th check visited the first again";
    EXPECT_TRUE(battle.GetPlayer(0)->m_bEnemySensed) << "a hostile player saw the ships";
    // The ships belong to player 2, so for that player no enemy has come into view, while player 0
    // has a relation of 0 with their owner.
    EXPECT_FALSE(battle.GetPlayer(2)->m_bEnemySensed);

    // The ship under the cursor leaves: the cursor moves to the next id.
    ShipBase* current = static_cast<ShipBase*>(battle.FindActor(ids[3]));
    battle.DestroyEntity(current);
    EXPECT_EQ(battle.GetNextLazyId(), ids[4]);
    EXPECT_EQ(battle.GetLazyEntities().size(), 11u);
}

TEST_F(BattleStateTest, AnIdThatNoLongerResolvesLeavesTheSetAndTheWalkGoesOn)
{
    GameCombatSim battle(battletest::MakeLaunchWithoutShips(), 0);
    auto* first = static_cast<Actor*>(battle.CreateEntity(&Actor::s_ClassDesc, 0));
    ShipBase* ship = FieldShip(battle, 2, 0);
    battle.AddLazyEntity(first);
    battle.AddLazyEntity(ship);
    // Gone without the battle hearing of it.
    battle.DestroyEntity(first);
    battle.Update(kFrame, true);
    EXPECT_EQ(battle.GetLazyEntities().size(), 1u);
    // A frame may run up to five checks, but with one ship in the set it runs one: the walk does
    // not visit an entity twice in a frame to fill its quota. The count therefore rises by one per
    // frame.
    EXPECT_EQ(battle.GetLazyChecksRun(), 1u) << "the live ship was still checked";
    battle.Update(kFrame, true);
    EXPECT_EQ(battle.GetLazyChecksRun(), 2u);
}

// Remembers the actors the battle tells it are gone.
class GoneScreen : public ICombatScreen {
public:
    void OnActorGone(Actor* actor) override { m_Gone.push_back(actor); }
    std::vector<Actor*> m_Gone;
};

// Supplies the battle with a screen the test can look into. Ownership passes to the caller, and
// the raw pointer kept here is good only as long as the battle keeps the screen alive.
class GoneLinks : public ICombatSessionLinks {
public:
    std::unique_ptr<ICombatScreen> CreateCombatScreen(const std::string&) override
    {
        auto screen = std::make_unique<GoneScreen>();
        m_pScreen = screen.get();
        return screen;
    }
    GoneScreen* m_pScreen = nullptr;
};

// Hears every ship event the battle passes on.
class EventTrail : public IShipEventListener {
public:
    void OnShipEvent(ShipBase*, int32_t event) override { m_Events.push_back(event); }
    std::vector<int32_t> m_Events;
};

TEST_F(BattleStateTest, LazyActorsJoinWhenSpawnedAndLeaveWithTheWorld)
{
    GoneLinks links;
    // Must be set before the battle is built, since the constructor is what asks for the screen.
    // The inner block then ends the battle before the links are cleared and go out of scope.
    SetCombatSessionLinks(&links);
    {
        GameCombatSim battle(battletest::MakeLaunchWithoutShips(), 0);
        ASSERT_NE(links.m_pScreen, nullptr);
        EXPECT_TRUE(battle.GetLazyEntities().empty()) << "terrain and the planet are not checked";

        // An actor without the flag stays out even when offered.
        auto* plain =
            static_cast<Actor*>(battle.CreateEntity(&Actor::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
        plain->Spawn();
        battle.AddLazyEntity(plain);
        EXPECT_TRUE(battle.GetLazyEntities().empty());

        std::vector<uint32_t> ids;
        for (int i = 0; i < 7; ++i)
            ids.push_back(FieldShip(battle, 2, 0)->GetID());
        auto* lazy =
            static_cast<Actor*>(battle.CreateEntity(&Actor::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
        // The flag is set between creation and Spawn because joining happens at the spawn. Setting
        // it alone does not enter the actor in the set, as the unchanged count of 7 shows.
        lazy->SetLazyChecked(true);
        EXPECT_EQ(battle.GetLazyEntities().size(), 7u) << "not before it spawns";
        lazy->Spawn();
        EXPECT_EQ(battle.GetLazyEntities().size(), 8u);

        // A ship taken out of play while the cursor stands on it: the cursor
        // moves on and the screen forgets the ship.
        battle.Update(kFrame, true);
        // The frame checked ids[0] to ids[4] of the eight entries, which puts the cursor on the
        // sixth ship. The test needs it exactly there, so the number of ships above is tied to the
        // five checks a frame.
        ASSERT_EQ(battle.GetNextLazyId(), ids[5]);
        ShipBase* sixth = static_cast<ShipBase*>(battle.FindActor(ids[5]));
        sixth->Unspawn();
        EXPECT_EQ(battle.GetNextLazyId(), ids[6]);
        EXPECT_EQ(battle.GetLazyEntities().count(ids[5]), 0u);
        EXPECT_EQ(links.m_pScreen->m_Gone, std::vector<Actor*>{sixth});
        sixth->Spawn();
        EXPECT_EQ(battle.GetLazyEntities().count(ids[5]), 1u) << "back in play, back in the set";

        // Any actor leaving, not only ships: the plain one is forgotten by the
        // screen, the lazy one also leaves the set.
        links.m_pScreen->m_Gone.clear();
        battle.DestroyEntity(plain);
        // Read before the actor is destroyed; after the next Update the pointer may no longer be
        // used, but its id can still be looked up in the set.
        const uint32_t lazyId = lazy->GetID();
        lazy->Destroy();
        battle.Update(kFrame, true);
        EXPECT_EQ(battle.GetLazyEntities().count(lazyId), 0u);
        EXPECT_EQ(links.m_pScreen->m_Gone.size(), 2u);
        // Eight entries less the lazy actor leaves the seven ships, the sixth among them since it
        // joined again when it respawned.
        EXPECT_EQ(battle.GetLazyEntities().size(), 7u);
    }
    SetCombatSessionLinks(nullptr);
}

TEST_F(BattleStateTest, AChangeOfOwnerReachesTheTwoPlayersAndTheScreenOnly)
{
    GoneLinks links;
    SetCombatSessionLinks(&links);
    {
        GameCombatSim battle(MakeLaunch(), 0);
        KindEncounter encounter;
        encounter.SetKind(2);
        battle.AddEncounter(&encounter);
        EventTrail trail;
        battle.AddShipEventListener(&trail);
        ShipBase* ship = FieldShip(battle, 0, 1);
        // Snapshots taken after the ship was fielded, because fielding itself raises events and
        // states. Comparing against them isolates what the change of owner adds, which must be
        // nothing.
        const std::vector<int32_t> heard = trail.m_Events;
        const std::vector<int32_t> states = encounter.m_States;
        auto owns = [&](int32_t player) {
            const std::vector<ShipBase*>& ships = battle.GetPlayer(player)->m_Ships;
            return std::find(ships.begin(), ships.end(), ship) != ships.end();
        };
        ASSERT_TRUE(owns(0));

        std::string text;
        {
            LogCapture log(4);
            // Player index 0 hands the ship to index 2, which the log calls Combat Player 1 and
            // Combat Player 3. The loser is told before the new owner.
            ship->SetPlayer(2);
            text = log.Text();
        }
        EXPECT_FALSE(owns(0));
        EXPECT_TRUE(owns(2));
        const size_t lost = text.find("(Combat Player 1) Ship lost to other player");
        ASSERT_NE(lost, std::string::npos) << text;
        EXPECT_LT(lost, text.find("(Combat Player 3) Ship acquired from other player")) << text;
        // The screen gets its "gone" call though the ship stays in play, so OnActorGone must not
        // be taken as proof that the actor was destroyed.
        EXPECT_EQ(links.m_pScreen->m_Gone, std::vector<Actor*>{ship});
        EXPECT_EQ(trail.m_Events, heard) << "listeners hear no change of owner";
        EXPECT_EQ(encounter.m_States, states) << "nor do the encounters";

        ship->SetPlayer(2);
        EXPECT_EQ(links.m_pScreen->m_Gone.size(), 1u) << "the same owner tells nobody";
        // An index of -1 means no owner. The old owner loses the ship and the screen is told once
        // more, with no player on the receiving side.
        ship->SetPlayer(-1);
        EXPECT_FALSE(owns(2));
        EXPECT_EQ(links.m_pScreen->m_Gone.size(), 2u);
        ship->SetPlayer(1);
        EXPECT_TRUE(owns(1)) << "from nobody: only the new owner hears";

        // Listener and encounter were declared after the battle and die before it, so both are
        // detached here while they still exist.
        battle.RemoveShipEventListener(&trail);
        battle.RemoveEncounter(&encounter);
    }
    SetCombatSessionLinks(nullptr);
}

// One decoded record. The value holds the four raw bytes of a numeric record or the single byte of
// a bool, and stays 0 for a scope. A scope's own record carries the depth outside it, so a
// top-level scope has depth 0.
struct LoggedEntry {
    uint8_t m_Tag = 0;
    std::string m_Label;
    uint32_t m_Value = 0;
    int32_t m_Depth = 0;
};

// The records of a closed sync-log file, labels named, with their scope depth.
std::vector<LoggedEntry> ReadSyncEntries(const std::string& path)
{
    std::string content;
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file)
        return {};
    char buffer[4096];
    int n = 0;
    // The log is compressed, so it is inflated whole into memory first; the loop ends on end of
    // file (0) as well as on a read error (negative).
    while ((n = gzread(file, buffer, sizeof(buffer))) > 0)
        content.append(buffer, static_cast<size_t>(n));
    gzclose(file);
    // Records name their label by index, but the label table stands at the end of the file. The
    // index is parked beside each entry and turned into a name once the table has been read.
    std::vector<std::pair<LoggedEntry, uint16_t>> records;
    std::vector<std::string> labels;
    // Low byte first: the bytes 0x34 0x12 give 0x1234. Going through uint8_t keeps a byte of 0x80
    // or more from being sign-extended into the high half.
    auto u16 = [&](size_t i) {
        return static_cast<uint16_t>(uint8_t(content[i]) | uint8_t(content[i + 1]) << 8);
    };
    int32_t depth = 0;
    size_t at = 0;
    while (at < content.size()) {
        LoggedEntry entry;
        entry.m_Tag = static_cast<uint8_t>(content[at]);
        entry.m_Depth = depth;
        if (entry.m_Tag == SyncLog::TAG_END_SCOPE) {
            --depth;
            at += 1;
        } else if (entry.m_Tag == SyncLog::TAG_BEGIN_SCOPE) {
            // Three bytes: tag and label index. The entry is stored before the depth goes up, so
            // that it counts at the level where the scope was opened. The end of a scope is a bare
            // tag and yields no entry.
            records.push_back({entry, u16(at + 1)});
            ++depth;
            at += 3;
        } else if (entry.m_Tag <= SyncLog::TAG_UINT) {
            // Seven bytes: tag, two for the label index, four for the value. memcpy is used
            // because the value can lie at an unaligned offset. Integers and other numeric tags
            // share the raw copy, with no conversion.
            std::memcpy(&entry.m_Value, content.data() + at + 3, 4);
            records.push_back({entry, u16(at + 1)});
            at += 7;
        } else if (entry.m_Tag == SyncLog::TAG_BOOL) {
            entry.m_Value = static_cast<uint8_t>(content[at + 3]);
            records.push_back({entry, u16(at + 1)});
            at += 4;
        } else if (entry.m_Tag == SyncLog::TAG_TEXT) {
            // Text has no label index: a tag, the characters and a terminating zero. It is stepped
            // over without an entry, so texts never show up in the compared lists.
            at += 1 + std::strlen(content.c_str() + at + 1) + 1;
        } else if (entry.m_Tag == SyncLog::TAG_END_OF_FILE) {
            // After the tag and four more bytes, the rest of the file is zero-terminated label
            // names. Reading them runs to the end of the content, which also ends the outer loop.
            at += 5;
            while (at < content.size()) {
                labels.emplace_back(content.c_str() + at);
                at += labels.back().size() + 1;
            }
        } else {
            // The length of an unknown record cannot be known, so there is no way to find the next
            // one; the test fails and no partial list is returned.
            ADD_FAILURE() << "unexpected record tag " << int(entry.m_Tag);
            return {};
        }
    }
    std::vector<LoggedEntry> out;
    for (auto& [entry, index] : records) {
        entry.m_Label = index < labels.size() ? labels[index] : "?";
        out.push_back(entry);
    }
    return out;
}

TEST_F(BattleStateTest, SyncStateListsTheWorldPlayersRelationsAndLazySetInOrder)
{
    GameCombatSim battle(battletest::MakeLaunchWithoutShips(), 0);
    std::vector<uint32_t> ids;
    for (int i = 0; i < 10; ++i)
        ids.push_back(FieldShip(battle, i % 3, 0)->GetID());
    battle.Update(kFrame, true);
    ASSERT_EQ(battle.GetNextLazyId(), ids[5]);
    uint32_t sum = 0;
    {
        SyncLog log;
        // The order matters: the state is written between BeginFrame and EndFrame, and the files
        // are closed before ReadSyncEntries opens them, since the label table is read from the
        // file's end.
        log.Open("battle");
        log.BeginFrame(true);
        sum = battle.SyncLogState();
        log.EndFrame();
        log.CloseFiles();
    }
    // Also shows that computing the sum leaves the battle's state unchanged, otherwise the second
    // call would differ from the first.
    EXPECT_EQ(battle.SyncLogState(), sum) << "the same sum without a log";

    // The sequence is the contract: machines compare these logs, so a reordered or added top-level
    // entry in SyncLogState has to be repeated here. The four player entries match the four
    // players of MakeLaunch.
    std::vector<std::string> expected = {"CombatSim", "*pReserves", "*pArrivalManager", "*pPlayer",
                                         "*pPlayer",  "*pPlayer",   "*pPlayer"};
    expected.insert(expected.end(), GameCombatSim::kRelationEntries, "m_Alliances");
    expected.insert(expected.end(), ids.size(), "*iLazy");
    expected.push_back("nextLazy");
    expected.push_back("m_ShotQueue");
    expected.push_back("m_Bolts");
    std::vector<std::string> top;
    std::vector<uint32_t> lazy;
    uint32_t next = 0;
    for (const LoggedEntry& entry : ReadSyncEntries("SyncLog/battle-A.sync")) {
        // Whatever is nested inside a scope is passed over, so a change to what a ship or player
        // logs about itself does not disturb this list.
        if (entry.m_Depth != 0)
            continue;
        top.push_back(entry.m_Label);
        if (entry.m_Label == "*iLazy")
            lazy.push_back(entry.m_Value);
        if (entry.m_Label == "nextLazy")
            next = entry.m_Value;
    }
    EXPECT_EQ(top, expected);
    EXPECT_EQ(lazy, ids) << "the set in its order";
    EXPECT_EQ(next, ids[5]);

    // The cursor at the end of the set logs 0.
    battle.Update(kFrame, true);
    // Ten ships at five a frame: the second frame ends exactly past the last one. No id is left to
    // name until the walk starts over, hence 0.
    EXPECT_EQ(battle.GetNextLazyId(), 0u);
}

class ViewScreen : public ICombatScreen {
public:
    void UpdateView(float dt) override { ++m_Updates; }
    int32_t GetView() const override { return m_View; }
    bool SetView(int32_t view) override
    {
        m_View = view;
        return true;
    }
    void OnUICommand(int32_t id) override { m_Commands.push_back(id); }
    void OnLastCommandShipLost() override { ++m_CommandShipsLost; }
    void ShowTimeCompression(const char* name) override { m_Compressions.push_back(name); }
    int32_t m_View = 0;
    int m_CommandShipsLost = 0;
    int m_Updates = 0;
    std::vector<int32_t> m_Commands;
    std::vector<std::string> m_Compressions;
};

// A battle client and server whose shutting-down flag the test sets.
class FlaggedClient : public CombatNetworkClient {
public:
    FlaggedClient() : CombatNetworkClient(false) {}
    void SetShuttingDown(bool on) { m_bShuttingDown = on; }
};
class FlaggedServer : public CombatNetworkServer {
public:
    void SetShuttingDown(bool on) { m_bShuttingDown = on; }
};

// Records everything a key press sends out of the battle. Client and server are null until a test
// sets them, which stands for a session without one.
class HotKeyLinks : public ICombatSessionLinks {
public:
    std::unique_ptr<ICombatScreen> CreateCombatScreen(const std::string&) override
    {
        auto screen = std::make_unique<ViewScreen>();
        m_pScreen = screen.get();
        return screen;
    }
    bool SubmitCombatCommand(NetMessage& command, bool force) override
    {
        // The command is serialised at once instead of being kept by reference, as it may not
        // outlive the call. The bytes can later be compared with those of a message the test
        // builds itself.
        BitStream out;
        WriteNetMessage(out, command);
        m_Sent.emplace_back(out.GetData(), out.GetData() + out.GetSize());
        return true;
    }
    CombatNetworkClient* GetCombatClient() override { return m_pClient; }
    CombatNetworkServer* GetCombatServer() override { return m_pServer; }
    void ToggleHUD() override { ++m_HUDToggles; }
    ViewScreen* m_pScreen = nullptr;
    std::vector<std::vector<uint8_t>> m_Sent;
    CombatNetworkClient* m_pClient = nullptr;
    CombatNetworkServer* m_pServer = nullptr;
    int m_HUDToggles = 0;
};

TEST_F(BattleStateTest, UICommandsStepTheBattlesOwnStateAndIssueFleetOrders)
{
    HotKeyLinks links;
    SetCombatSessionLinks(&links);
    {
        GameCombatSim battle(MakeLaunch(), 1);
        ASSERT_NE(links.m_pScreen, nullptr);
        // Without a battle client the keys have no level to step.
        EXPECT_TRUE(battle.OnUICommand(UIC_TAC_TIMECOMPRESS_INC));
        EXPECT_TRUE(links.m_pScreen->m_Compressions.empty());
        // The level is the client's: kept in 0 to 3, logged by the client,
        // each new level's name shown on the HUD.
        FlaggedClient client;
        links.m_pClient = &client;
        std::string logged;
        {
            LogCapture log(4);
            // From level 0 the four presses give 1, 2, 3 and 3. The last one is held at the top
            // but still logged and shown, which is why "8x" appears twice. Level n is named 2 to
            // the power n, and the same happens with "1x" at the bottom.
            for (int i = 0; i < 4; ++i)
                battle.OnUICommand(UIC_TAC_TIMECOMPRESS_INC);
            logged = log.Text();
        }
        EXPECT_EQ(client.GetTimeCompression(), 3);
        EXPECT_EQ(Count(logged, "Time compression: "), 4u) << logged;
        EXPECT_NE(logged.find("Time compression: 8x\n"), std::string::npos) << logged;
        for (int i = 0; i < 4; ++i)
            battle.OnUICommand(UIC_TAC_TIMECOMPRESS_DEC);
        EXPECT_EQ(client.GetTimeCompression(), 0);
        EXPECT_EQ(links.m_pScreen->m_Compressions,
                  (std::vector<std::string>{"2x", "4x", "8x", "8x", "4x", "2x", "1x", "1x"}));
        links.m_pClient = nullptr;

        // The HUD key is the application's interface switch, not the screen's.
        battle.OnUICommand(UIC_TAC_TOGGLE_HUD);
        EXPECT_EQ(links.m_HUDToggles, 1);
        EXPECT_TRUE(links.m_pScreen->m_Commands.empty());

        CombatUICommandState state;
        battle.GetUICommandState(UIC_TAC_SINGLE_STEP, state);
        EXPECT_FALSE(state.m_bEnabled);
        // The key works here with no client set, so OnUICommand does not consult the enabled state
        // that GetUICommandState reports.
        battle.OnUICommand(UIC_TAC_PAUSE);
        EXPECT_TRUE(battle.IsPaused());
        battle.GetUICommandState(UIC_TAC_SINGLE_STEP, state);
        EXPECT_TRUE(state.m_bEnabled);
        battle.GetUICommandState(UIC_TAC_PAUSE, state);
        EXPECT_TRUE(state.m_bOn);
        battle.UpdatePausedView(kFrame);
        battle.Update(kFrame, true);
        EXPECT_EQ(links.m_pScreen->m_Updates, 1) << "paused: the view moves through UpdatePausedView only";
        // Running again, the roles swap: UpdatePausedView does nothing and Update moves the view.
        // One of the two acts in either state, so calling both in a frame advances the view once,
        // not twice.
        battle.OnUICommand(UIC_TAC_PAUSE);
        battle.UpdatePausedView(kFrame);
        battle.Update(kFrame, true);
        EXPECT_EQ(links.m_pScreen->m_Updates, 2);

        // Two presses take the view from 0 to 1 and on to 2; the second does not return it to 0.
        battle.OnUICommand(UIC_TAC_TOGGLE_SENSORS);
        EXPECT_EQ(links.m_pScreen->m_View, 1);
        battle.OnUICommand(UIC_TAC_TOGGLE_SENSORS);
        EXPECT_EQ(links.m_pScreen->m_View, 2);
        battle.OnUICommand(UIC_TAC_ALL_STOP);
        EXPECT_EQ(links.m_pScreen->m_Commands, std::vector<int32_t>{UIC_TAC_ALL_STOP});
        EXPECT_FALSE(battle.OnUICommand(50)) << "the strategy layer's ids are not the battle's";

        battle.OnUICommand(UIC_TAC_FLEET_CLOSE_TO_ATTACK);
        // The order sent carries the wanted value, true, not a request to toggle, so the bytes are
        // compared with a hold-fire command that says so outright. Both orders name player 1, the
        // local player given to the constructor.
        battle.OnUICommand(UIC_TAC_TOGGLE_FLEET_HOLD_FIRE);
        CombatCommandFleetSetStance stance(1, STANCE_AGGRESSIVE);
        CombatCommandFleetSetHoldFire hold(1, true);
        ASSERT_EQ(links.m_Sent.size(), 2u);
        BitStream a;
        WriteNetMessage(a, stance);
        BitStream b;
        WriteNetMessage(b, hold);
        EXPECT_EQ(links.m_Sent[0], std::vector<uint8_t>(a.GetData(), a.GetData() + a.GetSize()));
        EXPECT_EQ(links.m_Sent[1], std::vector<uint8_t>(b.GetData(), b.GetData() + b.GetSize()));

        // The local player's command ships go one by one; the screen hears of the last.
        ShipBase* flagship = FieldShip(battle, 1, 2, 18);
        ShipBase* second = FieldShip(battle, 1, 2, 14);
        EXPECT_TRUE(battle.HasCommandShip(1));
        battle.DestroyEntity(flagship);
        EXPECT_EQ(links.m_pScreen->m_CommandShipsLost, 0);
        battle.DestroyEntity(second);
        EXPECT_EQ(links.m_pScreen->m_CommandShipsLost, 1);
        EXPECT_FALSE(battle.HasCommandShip(1));
    }
    CombatLaunchParams nodeSpace = MakeLaunch();
    nodeSpace.m_bNodeSpace = true;
    {
        GameCombatSim battle(nodeSpace, 1);
        CombatUICommandState state;
        battle.GetUICommandState(UIC_TAC_TOGGLE_SENSORS, state);
        EXPECT_FALSE(state.m_bEnabled) << "launch flag bit 2";
    }
    SetCombatSessionLinks(nullptr);
}

TEST_F(BattleStateTest, TimeCompressionAndPauseKeysFollowTheBattleClientAndServer)
{
    enum Presence { kNone, kReady, kShuttingDown };
    struct Case {
        Presence client;
        Presence server;
        bool paused;
        bool compressionEnabled;
        bool pauseEnabled;
    };
    // Compression depends on the client alone: it must exist and not be shutting down. Pausing
    // needs that too, and a server, if there is one, must not be shutting down either. The paused
    // column varies to show that it has no say in what is enabled.
    const Case cases[] = {
        {kNone, kNone, false, false, false},          {kNone, kReady, true, false, false},
        {kReady, kNone, false, true, true},           {kReady, kReady, true, true, true},
        {kReady, kShuttingDown, false, true, false},  {kShuttingDown, kNone, true, false, false},
        {kShuttingDown, kReady, false, false, false},
    };
    HotKeyLinks links;
    SetCombatSessionLinks(&links);
    {
        GameCombatSim battle(MakeLaunch(), 1);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "client " << c.client << ", server " << c.server);
            FlaggedClient client;
            FlaggedServer server;
            client.SetShuttingDown(c.client == kShuttingDown);
            server.SetShuttingDown(c.server == kShuttingDown);
            // Absent and shutting down are different cases: the first is a null pointer, the
            // second a live object with its flag raised.
            links.m_pClient = c.client == kNone ? nullptr : &client;
            links.m_pServer = c.server == kNone ? nullptr : &server;
            battle.SetPaused(c.paused);
            for (int32_t id : {UIC_TAC_TIMECOMPRESS_INC, UIC_TAC_TIMECOMPRESS_DEC}) {
                CombatUICommandState state;
                state.m_bOn = true; // left as it was
                battle.GetUICommandState(id, state);
                EXPECT_EQ(state.m_bEnabled, c.compressionEnabled) << id;
                EXPECT_TRUE(state.m_bOn) << id;
            }
            CombatUICommandState pause;
            battle.GetUICommandState(UIC_TAC_PAUSE, pause);
            EXPECT_EQ(pause.m_bEnabled, c.pauseEnabled);
            EXPECT_EQ(pause.m_bOn, c.paused) << "on while paused, enabled or not";
            // Both objects end with this pass of the loop; the flags the test raised are lowered
            // first so their destructors do not see them.
            client.SetShuttingDown(false);
            server.SetShuttingDown(false);
        }
        // The objects of the last row are already gone, so the pointers are cleared before the
        // battle is destroyed at the end of the block and could ask for them.
        links.m_pClient = nullptr;
        links.m_pServer = nullptr;
    }
    SetCombatSessionLinks(nullptr);
}

} // namespace battlestatetest
