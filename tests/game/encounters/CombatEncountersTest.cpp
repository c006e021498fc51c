// The battle's encounter entities as a launch record makes them: one per
// kind of the mask, by class name, each with its own ships, each reporting
// its kind's result record when the battle closes.
#include "StringTableSuite.h"
#include "TestSupport.h"
#include "game/combat/session/BattleTestSupport.h"

#include "engine/core/FileSystem.h"
#include "engine/core/ScriptReader.h"
#include "engine/core/TextFileStream.h"
#include "engine/net/BitStream.h"
#include "game/combat/session/CombatEncounterBase.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/encounters/EncounterFramework.h"
#include "game/encounters/combat/EncounterEntities.h"
#include "game/encounters/combat/SlaversRefuelEncounter.h"
#include "game/encounters/combat/SwarmEncounter.h"
#include "game/strategy/model/EncounterCombatData.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each test builds a launch record with EncounterLaunch, hands it to a GameCombatSim and then asks
// the battle for its encounter entities or their results. The framework is installed before any
// battle exists, and the file system, which is shared through static calls, is swapped for the
// length of a test and put back afterwards.
class CombatEncountersTest : public qvtest::StringTableSuite {
protected:
    void SetUp() override
    {
        InstallEncounterFramework();
        m_pDir = std::make_unique<qvtest::ScopedTempDir>();
        // The file system is one shared instance, so it is shut down before it is started again
        // with "." ahead of the data directory.
        FileSystem::Shutdown();
        FileSystem::Initialise({".", qvtest::DataDir().string()});
    }
    void TearDown() override
    {
        // Later suites in the same process get the data directory as the sole root again.
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        m_pDir.reset();
    }

    // A battle whose launch record carries the mask and one ship of each
    // listed kind (0 a player's own ship).
    static CombatLaunchParams EncounterLaunch(uint32_t mask, const std::vector<int32_t>& shipKinds)
    {
        CombatLaunchParams launch = battletest::MakeLaunchWithoutShips();
        for (size_t i = 0; i < shipKinds.size(); ++i) {
            ShipLaunchParams ship = battletest::MakeShip("Raider", 1, 1);
            ship.m_EncounterId = shipKinds[i];
            // Ids follow the list position, so a test can tell which entry ended up where: the
            // third kind listed becomes ship 102.
            ship.m_ShipId = static_cast<int32_t>(100 + i);
            launch.m_Ships.push_back(ship);
        }
        CombatEncounterRecord record;
        // The encounters act for player 1, and the entities made from this record report
        // battle.GetPlayer(1) as theirs.
        record.m_ActorIndex = 1;
        // Bit n of the mask asks for kind n. The field is signed, hence the cast.
        record.m_KindMask = static_cast<int32_t>(mask);
        launch.SetEncounter(record);
        return launch;
    }

    std::unique_ptr<qvtest::ScopedTempDir> m_pDir;
};

TEST_F(CombatEncountersTest, AMaskMakesOneEntityPerKindInKindOrderWithItsOwnShips)
{
    const uint32_t mask = (1u << ENCOUNTER_SWARM) | (1u << ENCOUNTER_SLAVERSREFUEL);
    // The ships become 100 (refuel), 101 (a player's own), 102 (swarm) and 103 (refuel). The swarm
    // entity must therefore hold 102, the refuel entity 100 and 103, and neither may hold 101.
    GameCombatSim battle(
        EncounterLaunch(mask, {ENCOUNTER_SLAVERSREFUEL, 0, ENCOUNTER_SWARM, ENCOUNTER_SLAVERSREFUEL}), 0);
    std::vector<CombatEncounterBase*> made;
    battle.GetEncounters(made);
    // This has to be an ASSERT, because the lines below index into the list.
    ASSERT_EQ(made.size(), 2u);
    // The swarm comes first although the ship list starts with a refuel ship, so the order comes
    // from the kinds and not from the ships.
    EXPECT_NE(dynamic_cast<SwarmEncounter*>(made[0]), nullptr);
    EXPECT_NE(dynamic_cast<SlaversRefuelEncounter*>(made[1]), nullptr);
    EXPECT_STREQ(made[0]->GetClassDesc().Name(), "SwarmEncounter");
    EXPECT_EQ(battle.GetEncounter(ENCOUNTER_SWARM), made[0]);
    EXPECT_EQ(battle.GetEncounter(ENCOUNTER_SLAVERSREFUEL), made[1]);
    EXPECT_EQ(made[0]->GetPlayer(), battle.GetPlayer(1));

    // Each takes the entries of its own kind alone, in their order.
    ASSERT_EQ(made[0]->GetShips().size(), 1u);
    EXPECT_EQ(made[0]->GetShips()[0].m_ShipId, 102);
    ASSERT_EQ(made[1]->GetShips().size(), 2u);
    EXPECT_EQ(made[1]->GetShips()[0].m_ShipId, 100);
    EXPECT_EQ(made[1]->GetShips()[1].m_ShipId, 103);
    EXPECT_TRUE(battle.HasNonPlayerSide());
}

TEST_F(CombatEncountersTest, EachEntityTakesItsKindsCombatDataThroughTheWire)
{
    const uint32_t mask = (1u << ENCOUNTER_SWARM) | (1u << ENCOUNTER_LOCUST) | (1u << ENCOUNTER_METEOR);
    CombatLaunchParams launch = EncounterLaunch(mask, {});
    // The dereference needs a kind that has combat data. The local copy can then be changed and
    // put into the launch.
    EncounterCombatData swarm = *CreateEncounterCombatData(ENCOUNTER_SWARM);
    // The value starts at -1, so the 7 found in the entity later cannot be a default.
    EXPECT_EQ(swarm.m_Value, -1);
    swarm.m_Value = 7;
    EncounterCombatData locust = *CreateEncounterCombatData(ENCOUNTER_LOCUST);
    // Keys 0, 3, 6 up to 117 map to 1000 up to 1039. With gaps between the keys, a transfer that
    // renumbered them would fail the comparison below.
    for (int32_t key = 0; key < 40; ++key)
        locust.m_Table[key * 3] = 1000 + key;
    // The meteor is in the mask but gets no record here, which sets up the null check at the end.
    launch.m_Encounter.m_CombatData = {swarm, locust};
    const CombatLaunchParams received = battletest::ThroughTheWire(launch);
    ASSERT_EQ(received.m_Encounter.m_CombatData.size(), 2u);
    EXPECT_EQ(received.m_Encounter.m_CombatData[1], locust) << "every table entry arrives";

    // The battle is built from the received record and not from the local one, so what the
    // entities hold has been through the stream.
    GameCombatSim battle(received, 0);
    const CombatEncounterBase* swarmEntity = battle.GetEncounter(ENCOUNTER_SWARM);
    ASSERT_NE(swarmEntity, nullptr);
    ASSERT_NE(swarmEntity->GetCombatData(), nullptr);
    EXPECT_EQ(swarmEntity->GetCombatData()->m_Value, 7);
    ASSERT_NE(battle.GetEncounter(ENCOUNTER_LOCUST)->GetCombatData(), nullptr);
    EXPECT_EQ(battle.GetEncounter(ENCOUNTER_LOCUST)->GetCombatData()->m_Table.size(), 40u);
    // A kind without a record still gets its entity, which returns null instead of a default
    // record.
    EXPECT_EQ(battle.GetEncounter(ENCOUNTER_METEOR)->GetCombatData(), nullptr);
}

TEST_F(CombatEncountersTest, ALaunchWithDoubledOrUnknownCombatDataIsRefused)
{
    EncounterCombatData swarm = *CreateEncounterCombatData(ENCOUNTER_SWARM);
    EncounterCombatData huge = *CreateEncounterCombatData(ENCOUNTER_LOCUST);
    // The <= is deliberate: keys 0 to kMaxTableEntries make one entry more than the limit.
    for (int32_t key = 0; key <= EncounterCombatData::kMaxTableEntries; ++key)
        huge.m_Table[key] = key;
    // Unknown here means unknown as combat data. The meteor is a valid encounter kind, as the mask
    // in the previous test shows.
    EncounterCombatData unknown(ENCOUNTER_METEOR);
    // Each launch has a single fault: the same kind twice, a kind that carries no combat data, or
    // a table one entry too long.
    const std::vector<std::vector<EncounterCombatData>> damaged = {{swarm, swarm}, {unknown}, {huge}};
    for (const std::vector<EncounterCombatData>& data : damaged) {
        CombatLaunchParams launch = EncounterLaunch(1u << ENCOUNTER_SWARM, {});
        launch.m_Encounter.m_CombatData = data;
        BitStream out;
        // Saving does not reject the damaged data; the refusal is expected from Read on the
        // receiving side.
        launch.Save(out);
        BitStream in(static_cast<const void*>(out.GetData()), out.GetSize());
        CombatLaunchParams received;
        // The capture must exist before Read runs, so that anything the refusal logs goes to it.
        qvtest::LogCapture log(2);
        EXPECT_FALSE(received.Read(in)) << data.size();
    }
}

TEST_F(CombatEncountersTest, AnEnvironmentBlockNamesTheEncountersPlayer)
{
    // Mask 1 is bit 0 alone, which makes no entity, so the entities in the loop are the ones
    // created by name.
    GameCombatSim battle(EncounterLaunch(1u, {}), 0);
    // Players are numbered from 1 in the script and from 0 in the battle, so "player 2" means
    // GetPlayer(1). The nested "player 1" must not override the outer line, the key ignores case,
    // and an out-of-range or absent number gives no player.
    const struct {
        const char* m_Block;
        int32_t m_Player; // -1: none
    } cases[] = {
        {"SwarmEncounter {\n player 2\n nest {\n player 1\n }\n size 4\n}\n", 1},
        {"SwarmEncounter {\n PLAYER 1\n}\n", 0},
        {"SwarmEncounter {\n player 99\n}\n", -1},
        {"SwarmEncounter {\n}\n", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Block);
        auto* entity = dynamic_cast<CombatEncounterBase*>(battle.CreateEntityByName("SwarmEncounter", 0));
        ASSERT_NE(entity, nullptr);
        const std::string block = c.m_Block;
        // The buffer takes the exact text length, with no terminating zero.
        auto* file = new MemoryFile(static_cast<uint32_t>(block.size()));
        std::memcpy(file->GetData(), block.data(), block.size());
        ScriptReader reader;
        reader.OpenMemory("encounter block", file);
        // The test drops its own reference once the reader has the file; the reads below rely on
        // the reader's.
        file->Release();
        ScriptEntry entry;
        // ReadScriptBlock starts inside the block, so the name and brace must be consumed first.
        reader.ReadEntry(entry); // the block's opening line
        qvtest::LogCapture log(2);
        // Even "player 99" counts as a successful read; it just leaves the player null.
        EXPECT_TRUE(entity->ReadScriptBlock(reader));
        EXPECT_EQ(entity->GetPlayer(), c.m_Player < 0 ? nullptr : battle.GetPlayer(c.m_Player));
        EXPECT_TRUE(entity->GetShips().empty());
        battle.DestroyEntity(entity);
    }
}

TEST_F(CombatEncountersTest, StandardAloneMakesNoEntity)
{
    // Even with a ship of kind 0 present, bit 0 alone adds neither an entity nor a non-player
    // side.
    GameCombatSim plain(EncounterLaunch(1u, {0}), 0);
    EXPECT_EQ(plain.GetEncounterEntityCount(), 0);
    EXPECT_FALSE(plain.HasNonPlayerSide());
}

TEST_F(CombatEncountersTest, TheBattleReportsEachKindsResultWhenItCloses)
{
    const uint32_t mask = (1u << ENCOUNTER_BERSERKER) | (1u << ENCOUNTER_GRAVTRAP) | (1u << ENCOUNTER_LOCUST);
    GameCombatSim battle(EncounterLaunch(mask, {}), 0);
    ASSERT_EQ(battle.GetEncounterEntityCount(), 3);
    int32_t kind = -1;
    EXPECT_EQ(battle.TakeEncounterResult(0, kind), nullptr) << "nothing before the battle closes";

    battle.FinishEncounters();
    std::vector<int32_t> kinds;
    // The index counts entities, not kinds, so the kind comes back through the second argument.
    for (int32_t i = 0; i < battle.GetEncounterEntityCount(); ++i) {
        // The reset keeps a kind from the previous round from passing as this one's.
        kind = -1;
        std::unique_ptr<ISerializable> result = battle.TakeEncounterResult(i, kind);
        kinds.push_back(kind);
        // The cast works on the raw pointer, so result keeps ownership; a null result simply gives
        // a null record.
        const auto* record = dynamic_cast<EncounterResult*>(result.get());
        if (kind == ENCOUNTER_GRAVTRAP) {
            EXPECT_EQ(result, nullptr) << "a gravity trap has no result record";
            continue;
        }
        ASSERT_NE(record, nullptr) << kind;
        EXPECT_EQ(record->GetKind(), kind);
        // Nothing was fought in this battle, so the records keep the unresolved outcome.
        EXPECT_EQ(record->m_Outcome, ENCOUNTER_OUTCOME_UNRESOLVED);
    }
    // The berserker is named first in the mask expression but comes last here, again in kind
    // order. The gravity trap still reports its kind although it has no record.
    EXPECT_EQ(kinds, (std::vector<int32_t>{ENCOUNTER_GRAVTRAP, ENCOUNTER_LOCUST, ENCOUNTER_BERSERKER}));
    // With three entities the valid indices are 0 to 2, and 3 gives null instead of failing.
    EXPECT_EQ(battle.TakeEncounterResult(3, kind), nullptr);
}

TEST_F(CombatEncountersTest, EveryResultRecordCopiesThroughBitAndTextStreams)
{
    for (int32_t kind = 0; kind < kEncounterKindCount; ++kind) {
        SCOPED_TRACE(EncounterKindName(kind));
        std::unique_ptr<EncounterResult> record = EncounterResultFactory(kind);
        // Four kinds have no record. For them the factory returns null, and cloning null must
        // return null too.
        if (!record) {
            EXPECT_TRUE(kind == ENCOUNTER_STANDARD || kind == ENCOUNTER_GASCLOUD ||
                        kind == ENCOUNTER_CROWSNEST || kind == ENCOUNTER_GRAVTRAP);
            EXPECT_EQ(CloneEncounterRecord(record.get()), nullptr);
            continue;
        }
        // The three fields are set whatever the kind, so that the copy shows which of them that
        // kind really stores.
        record->m_Outcome = 2;
        record->m_Harvested = 31;
        record->m_NotAHive = 1;
        std::unique_ptr<EncounterResult> copy = CloneEncounterRecord(record.get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetKind(), kind);
        EXPECT_EQ(copy->m_Outcome, 2);
        // A copy keeps only what its kind writes: 31 survives for the Von Neumann kind and the
        // flag for the swarm, while the others fall back to 0.
        EXPECT_EQ(copy->m_Harvested, kind == ENCOUNTER_VONNEUMANN ? 31 : 0);
        EXPECT_EQ(copy->m_NotAHive, kind == ENCOUNTER_SWARM ? 1 : 0);

        const std::string path = (m_pDir->Path() / "Result.txt").string();
        TextFileStream out;
        ASSERT_TRUE(out.OpenWrite(path.c_str()));
        record->Save(out);
        // The file is closed before it is read back, so that the whole text has been written.
        ASSERT_TRUE(out.Close());
        const std::string text = qvtest::ReadFile(path);
        TextFileStream in;
        ASSERT_TRUE(in.OpenReadBuffer(text.data(), text.size()));
        // The text is loaded into a record of the same kind, since the kind decides which fields
        // are stored.
        std::unique_ptr<EncounterResult> read = EncounterResultFactory(kind);
        read->Load(in);
        EXPECT_FALSE(in.HasFailed());
        EXPECT_EQ(read->m_Outcome, 2);
        // Comparing with the clone checks that the text form keeps or drops the field just as the
        // clone does.
        EXPECT_EQ(read->m_Harvested, copy->m_Harvested);
    }
}

} // namespace
