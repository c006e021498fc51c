/*
 * Checks the small value records of the strategy model: their arithmetic, their limits and the
 * forms they are saved in. The usual pattern is to give a record values that differ from its
 * defaults, compare its saved text exactly, send it through each kind of stream, and then load
 * hand-written text with missing, outdated or out-of-range fields. The exact texts pin down the
 * format, so changing a key or the order of fields shows up here. The combat technology variables
 * are shared by the whole process, so the test that changes them puts them back.
 */
#include "ModelTestSupport.h"
#include "game/strategy/model/AIRebellionRecord.h"
#include "game/strategy/model/CombatTechVars.h"
#include "game/strategy/model/ElementRecords.h"
#include "game/strategy/model/GameTimers.h"
#include "game/strategy/model/SectionKey.h"
#include "game/strategy/model/StrategyIdMap.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TripleSum.h"
#include "game/strategy/model/WeaponGroupSet.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

using modeltest::kAllStreams;
using modeltest::LoadText;
using modeltest::SaveText;

TEST(TripleSum, TotalFollowsTheSections)
{
    TripleSum health(1.0f, 2.0f, 3.0f);
    EXPECT_FLOAT_EQ(health.GetTotal(), 6.0f);
    health.Set(1, 10.0f);
    // The total is kept in step with each change: 1 + 10 + 3 gives 14.
    EXPECT_FLOAT_EQ(health.GetTotal(), 14.0f);
    // Valid indices are 0 to 2. Setting index 3 is ignored and leaves the total alone, and reading
    // it gives 0.
    health.Set(3, 99.0f);
    EXPECT_FLOAT_EQ(health.GetTotal(), 14.0f);
    EXPECT_EQ(health.Get(3), 0.0f);
}

// MoveToward spends an amount on bringing three values up to their targets and returns what it
// could not use.
TEST(TripleSum, MoveTowardSharesTheAmount)
{
    struct Case {
        TripleSum from;
        TripleSum to;
        float amount;
        TripleSum expected;
        float left;
    };
    // In the first case the sections need 9 of the 12 offered, so 3 is left. In the third, equal
    // shares would be 1.5, but section 0 needs only 0.5; the spare 1.0 is split between the other
    // two, which reach 1.5 + 0.5 = 2. In the fourth, section 0 gives up 2, and together with the
    // amount of 4 that makes 6, or 3 for each of the others.
    const Case cases[] = {
        {{0, 0, 0}, {3, 3, 3}, 12.0f, {3, 3, 3}, 3.0f},
        {{0, 0, 0}, {3, 3, 3}, 6.0f, {2, 2, 2}, 0.0f},
        // Section 0 needs little: the rest is shared in the next pass.
        {{2.5f, 0, 0}, {3, 3, 3}, 4.5f, {3, 2, 2}, 0.0f},
        // A section above its target is lowered and its excess shared.
        {{5, 0, 0}, {3, 4, 4}, 4.0f, {3, 3, 3}, 0.0f},
        {{1, 1, 1}, {1, 1, 1}, 0.0f, {1, 1, 1}, 0.0f},
    };
    for (const Case& c : cases) {
        // Works on a copy, since MoveToward changes the object and the table is constant.
        TripleSum health = c.from;
        EXPECT_FLOAT_EQ(health.MoveToward(c.to, c.amount), c.left);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(health.Get(i), c.expected.Get(i)) << i << " of " << c.amount;
        EXPECT_FLOAT_EQ(health.GetTotal(), c.expected.GetTotal());
    }
}

TEST(TripleSum, SavedAsThreeSectionsAndLoggedAsFourWords)
{
    qvtest::ScopedTempDir dir;
    TripleSum health(1.5f, 2.0f, 0.25f);
    // The total is not part of the saved text, so loading has to work it out again; the sum of
    // 3.75 below shows that it does.
    EXPECT_EQ(SaveText(health), "TXT\n 1.500000\n 2.000000\n 0.250000\n");
    for (auto kind : kAllStreams) {
        TripleSum loaded;
        modeltest::RoundTrip(kind, health, loaded);
        EXPECT_FLOAT_EQ(loaded.GetTotal(), 3.75f);
        EXPECT_EQ(loaded.SyncLog(), health.SyncLog());
    }
    // SyncLog adds up the bit patterns of the three sections and the total. Here section 0 and the
    // total are both 1.0, which is 0x3f800000, and the zeros add nothing, hence twice that value.
    EXPECT_EQ(TripleSum(1.0f, 0.0f, 0.0f).SyncLog(), 2u * 0x3f800000u);
}

TEST(GameTimers, QueryLimitsAreOptional)
{
    qvtest::ScopedTempDir dir;
    GameTimers timers;
    // FLT_MAX stands for no limit.
    EXPECT_EQ(timers.m_StrategyTurnLimit, FLT_MAX);
    EXPECT_EQ(timers.m_CombatLimit, 240.0f);

    modeltest::LogCapture log;
    // This text has no query fields. They must keep their defaults, no limit and 10 seconds,
    // without a warning.
    LoadText(timers, "TXT\nTSTL 60.0\nTCTL 300.0\n");
    EXPECT_EQ(log.Err(), "");
    EXPECT_EQ(timers.m_StrategyTurnLimit, 60.0f);
    EXPECT_EQ(timers.m_CombatLimit, 300.0f);
    EXPECT_EQ(timers.m_QueryLimit, 3.4028235e38f);
    EXPECT_EQ(timers.m_QueryExtraTime, 10.0f);

    // Changed from the defaults, so a stream that skipped these two optional fields would be
    // noticed.
    timers.m_QueryLimit = 45.0f;
    timers.m_QueryExtraTime = 5.0f;
    for (auto kind : kAllStreams) {
        GameTimers loaded;
        modeltest::RoundTrip(kind, timers, loaded);
        EXPECT_EQ(loaded.m_QueryLimit, 45.0f);
        EXPECT_EQ(loaded.m_QueryExtraTime, 5.0f);
        EXPECT_EQ(loaded.m_CombatLimit, 300.0f);
    }
}

TEST(StrategyIdMap, ZeroIsNeverStored)
{
    qvtest::ScopedTempDir dir;
    StrategyIdMap map;
    // An empty map still writes its count.
    EXPECT_EQ(SaveText(map), "TXT\nNas 0\n");
    map.SetById(0x31, 5);
    map.SetById(0x12, 7);
    EXPECT_EQ(map.GetById(0x31), 5);
    // A null object gives 0, the same answer as a key that is not in the map.
    EXPECT_EQ(map.Get(nullptr), 0);
    // Pairs are written in key order, not in the order they were set: 0x12 is 18 and comes before
    // 0x31, which is 49.
    EXPECT_EQ(SaveText(map), "TXT\nNas 2\nFid 18\nAst 7\nFid 49\nAst 5\n");
    // Storing 0 removes the entry, so the count drops from 2 to 1.
    map.SetById(0x31, 0);
    EXPECT_EQ(map.GetById(0x31), 0);
    EXPECT_EQ(map.GetCount(), 1u);

    for (auto kind : kAllStreams) {
        StrategyIdMap loaded;
        // This entry is not in the saved map and has to disappear, because loading replaces the
        // contents and does not add to them.
        loaded.SetById(3, 3);
        modeltest::RoundTrip(kind, map, loaded);
        EXPECT_EQ(loaded.GetEntries(), map.GetEntries());
    }

    // Without "Nas" the map is empty; a later pair for a key wins.
    StrategyIdMap loaded;
    {
        modeltest::LogCapture log;
        LoadText(loaded, "TXT\n");
        EXPECT_EQ(log.Err(), "");
    }
    EXPECT_EQ(loaded.GetCount(), 0u);
    // Three pairs are announced but only one entry remains: 9 replaces 1 under key 4, and the 0
    // under key 5 is not stored.
    LoadText(loaded, "TXT\nNas 3\nFid 4\nAst 1\nFid 4\nAst 9\nFid 5\nAst 0\n");
    EXPECT_EQ(loaded.GetEntries(), (std::map<int32_t, int32_t>{{4, 9}}));
}

TEST(StrategyIdMap, AbsurdCountsAreRefused)
{
    for (const char* text : {"TXT\nNas -1\nFid 4\nAst 1\n", "TXT\nNas 1000001\nFid 4\nAst 1\n"}) {
        StrategyIdMap map;
        // An entry set beforehand shows what a refused load leaves behind: an empty map, not the
        // old contents, even though a valid pair follows the bad count.
        map.SetById(2, 2);
        modeltest::LogCapture log;
        LoadText(map, text);
        EXPECT_EQ(map.GetCount(), 0u);
        EXPECT_NE(log.Err().find("StrategyIdMap::Load: "), std::string::npos) << log.Err();
    }
}

// A minimal entry type for KeyFlagRecord, to show that the record hands loading and saving on to
// whatever type it holds. Its value is unnamed, so it is found by position alone.
struct CountedEntry : public ISerializable {
    void Load(IDataStream& stream) override { StreamReadInt32(stream, nullptr, &m_Value); }
    void Save(IDataStream& stream) override { stream.WriteInt(nullptr, m_Value); }
    int32_t m_Value = 0;
};

TEST(ElementRecords, PositionalFieldsRoundTrip)
{
    qvtest::ScopedTempDir dir;
    IntQuadRecord quad;
    // The check of the cut-off record at the end relies on this default.
    EXPECT_EQ(quad.m_D, -1);
    quad.m_A = 1;
    quad.m_B = 2;
    quad.m_C = 3;
    quad.m_D = 4;
    IntPairRecord pair;
    pair.m_A = -5;
    pair.m_B = 6;
    KeyFlagRecord<CountedEntry> keyed;
    keyed.m_Key = 9;
    keyed.m_bFlag = true;
    keyed.m_Entry.m_Value = 77;
    for (auto kind : kAllStreams) {
        IntQuadRecord quadIn;
        modeltest::RoundTrip(kind, quad, quadIn);
        EXPECT_EQ(quadIn.m_A + quadIn.m_B + quadIn.m_C + quadIn.m_D, 10);
        IntPairRecord pairIn;
        modeltest::RoundTrip(kind, pair, pairIn);
        EXPECT_EQ(pairIn.m_A, -5);
        EXPECT_EQ(pairIn.m_B, 6);
        KeyFlagRecord<CountedEntry> keyedIn;
        modeltest::RoundTrip(kind, keyed, keyedIn);
        EXPECT_EQ(keyedIn.m_Key, 9);
        EXPECT_TRUE(keyedIn.m_bFlag);
        EXPECT_EQ(keyedIn.m_Entry.m_Value, 77);
    }
    // A cut-off record keeps what it had for the fields that are missing.
    IntQuadRecord cut;
    // The stream holds a single int, so the reads after the first find nothing and must leave
    // their fields as they were.
    BitStream out;
    out.WriteInt(nullptr, 8);
    BitStream in(static_cast<const void*>(out.GetData()), out.GetSize());
    cut.Load(in);
    EXPECT_EQ(cut.m_A, 8);
    EXPECT_EQ(cut.m_D, -1);
}

TEST(WeaponGroups, BanksMoveBetweenGroups)
{
    WeaponGroupSet groups;
    // A bank belongs to one group at a time, so each call has to take it out of its former group.
    // After the third call bit 4, which is 0x10, is set in group 2 only.
    groups.SetBankGroup(1, 4, 0);
    groups.SetBankGroup(1, 4, 1);
    groups.SetBankGroup(1, 4, 2);
    EXPECT_EQ(groups.GroupOfBank(1, 4), 2);
    EXPECT_EQ(groups.m_Groups[0].m_Masks[1], 0u);
    EXPECT_EQ(groups.m_Groups[1].m_Masks[1], 0u);
    EXPECT_EQ(groups.m_Groups[2].m_Masks[1], 0x10u);
    // This bank was never assigned, and it is reported as group 0. The answer 0 therefore does not
    // prove that the bank's bit is set there.
    EXPECT_EQ(groups.GroupOfBank(0, 4), 0);
    groups.SetBankGroup(1, 4, 3); // no such group
    groups.SetBankGroup(3, 0, 1); // no such slot
    EXPECT_EQ(groups.GroupOfBank(1, 4), 2);

    Selection a;
    Selection b;
    a.m_Masks[2] = 0x6;
    b.m_Masks[2] = 0x3;
    int32_t slot = -1;
    // The second argument receives the slot where the masks differ. When they are equal, as
    // further down, it receives 3, one past the last slot.
    EXPECT_FALSE(a.Equals(b, &slot));
    EXPECT_EQ(slot, 2);
    // 0x6 and 0x3 share only bit 1, so 0x2 remains.
    a.Intersect(b);
    EXPECT_EQ(a.m_Masks[2], 0x2u);
    EXPECT_TRUE(a.Equals(a, &slot));
    EXPECT_EQ(slot, 3);
    EXPECT_EQ(b.SyncLogState(), 3u);
}

TEST(WeaponGroups, SavedFormAndLoadingOrsIntoGroups)
{
    qvtest::ScopedTempDir dir;
    WeaponGroupSet groups;
    // Bank 1 of slot 0 becomes the 2 in the first row of group 1, and bank 0 of slot 2 becomes the
    // 1 in the last row of group 2. Each group is written, the empty one too.
    groups.SetBankGroup(0, 1, 1);
    groups.SetBankGroup(2, 0, 2);
    const std::string text = SaveText(groups);
    EXPECT_EQ(text, "TXT\nwgng 3\nwgid 0\nwgb\n\tBEGIN\n\t\t 0\n\t\t 0\n\t\t 0\n\tEND\n"
                    "wgid 1\nwgb\n\tBEGIN\n\t\t 2\n\t\t 0\n\t\t 0\n\tEND\n"
                    "wgid 2\nwgb\n\tBEGIN\n\t\t 0\n\t\t 0\n\t\t 1\n\tEND\n");
    for (auto kind : kAllStreams) {
        // Each pass needs an empty set, because loading adds bits to what is already there.
        WeaponGroupSet loaded;
        modeltest::RoundTrip(kind, groups, loaded);
        EXPECT_TRUE(loaded.Equals(groups));
    }
    // An unknown group index loads into group 0, on top of what was there.
    WeaponGroupSet loaded;
    // This sets bit 0 of group 0. The text then adds 4 to the same mask, and 1 | 4 gives 5.
    loaded.SetBankGroup(0, 0, 0);
    LoadText(loaded, "TXT\nwgng 1\nwgid 7\nwgb\n\tBEGIN\n\t\t 4\n\t\t 0\n\t\t 0\n\tEND\n");
    EXPECT_EQ(loaded.m_Groups[0].m_Masks[0], 5u);
}

TEST(SectionKey, LoggedAndSavedAsTwoInts)
{
    qvtest::ScopedTempDir dir;
    SectionKey key(2, 17);
    EXPECT_TRUE(key.IsSet());
    EXPECT_FALSE(SectionKey().IsSet());
    // The logged value is the sum of both parts, 2 + 17.
    EXPECT_EQ(key.SyncLogState(), 19u);
    EXPECT_EQ(SaveText(key), "TXT\n 2\n 17\n");
}

TEST(AIRebellionRecord, StartsOnceAndKeepsItsPlayersAndSystemsInEveryStream)
{
    qvtest::ScopedTempDir dir;
    AIRebellionRecord record;
    // A start without a player is refused and leaves the record unstarted, so the real start below
    // still succeeds.
    EXPECT_FALSE(record.Start(nullptr));
    StrategyPlayer player;
    EXPECT_TRUE(record.Start(&player));
    EXPECT_EQ(record.GetState(), AIRebellionRecord::STATE_TRIGGERED);
    // A record that has left its initial state cannot be started again, not even by the same
    // player.
    EXPECT_FALSE(record.Start(&player));

    record.SetState(AIRebellionRecord::STATE_ACTIVE);
    record.SetPlayerId(7);
    record.SetRebelId(9);
    record.SetSystemIds({31, 32, 33});
    for (auto kind : kAllStreams) {
        AIRebellionRecord loaded;
        modeltest::RoundTrip(kind, record, loaded);
        EXPECT_EQ(loaded.GetState(), AIRebellionRecord::STATE_ACTIVE);
        EXPECT_EQ(loaded.GetPlayerId(), 7u);
        EXPECT_EQ(loaded.GetRebelId(), 9u);
        EXPECT_EQ(loaded.GetSystemIds(), (std::vector<uint32_t>{31, 32, 33}));
    }
    // The count stands before the system ids, so a reader knows how many to expect.
    EXPECT_EQ(SaveText(record), "TXT\nSt 2\nPlr 7\nReb 9\nNSys 3\nSys 31\nSys 32\nSys 33\n");

    // An older save holds only the state; one out of range is brought back in.
    AIRebellionRecord old;
    // The older form has its own key for the state, and no player or system fields follow it. The
    // missing list has to load as empty.
    LoadText(old, "TXT\nAIStg 3\n");
    EXPECT_EQ(old.GetState(), AIRebellionRecord::STATE_VIRUS);
    EXPECT_TRUE(old.GetSystemIds().empty());
    AIRebellionRecord damaged;
    // State 12 lies beyond the last state and is brought down to STATE_ENDED.
    LoadText(damaged, "TXT\nSt 12\n");
    EXPECT_EQ(damaged.GetState(), AIRebellionRecord::STATE_ENDED);
}

TEST(CombatTechVars, NamesFindTheirBits)
{
    // The prefix is accepted in lower case here and in upper case on the next line.
    EXPECT_EQ(CombatTechVars::FindByName("sld_clk"), (CombatTechMask{0x2000, 0}));
    EXPECT_EQ(CombatTechVars::FindByName("SLD_Intang"), (CombatTechMask{0x8000, 0}));
    EXPECT_EQ(CombatTechVars::FindByName("BIO_ConNan"), (CombatTechMask{0, 0x8000}));
    // A technology without a combat bit and a null name both give the empty mask, so the result
    // can be combined with others without a check.
    EXPECT_EQ(CombatTechVars::FindByName("IND_StlthArm"), (CombatTechMask{0, 0}));
    EXPECT_EQ(CombatTechVars::FindByName(nullptr), (CombatTechMask{0, 0}));

    // Every bit is used once per word.
    uint32_t low = 0;
    // Each bit is compared with those collected so far, so two names sharing one would be reported
    // by name. The final value shows that all 32 bits of the low word are taken.
    for (const auto& entry : CombatTechVars::kLowTechs) {
        EXPECT_EQ(low & entry.m_Bit, 0u) << entry.m_Name;
        low |= entry.m_Bit;
    }
    EXPECT_EQ(low, 0xffffffffu);
    uint32_t high = 0;
    for (const auto& entry : CombatTechVars::kHighTechs)
        high |= entry.m_Bit;
    // In the high word only the lower 16 bits are in use.
    EXPECT_EQ(high, 0xffffu);
}

TEST(CombatTechVars, ArmourAndCommandBonuses)
{
    EXPECT_EQ(CombatTechVars::GetArmourBonus("IND_PlyAlloy"), 1.0f);
    EXPECT_EQ(CombatTechVars::GetArmourBonus("IND_RefCoat"), 0.0f);
    EXPECT_EQ(CombatTechVars::GetArmourBonus("DRV_RecFiss"), 0.0f);
    EXPECT_EQ(CombatTechVars::GetCommandMod(0), 0);
    // The bonuses add up: 2 for one of these technologies and 4 for both.
    EXPECT_EQ(CombatTechVars::GetCommandMod(CTLOW_COMBAT_ALGORITHMS), 2);
    EXPECT_EQ(CombatTechVars::GetCommandMod(CTLOW_COMBAT_ALGORITHMS | CTLOW_HOLO_TACTICAL), 4);

    // The variables are shared by the whole process, so a copy is kept and put back at the end.
    // The checks between are expectations, which do not leave the test when they fail, so the last
    // line is still reached.
    const CombatTechVariables saved = CombatTechVars::GetVariables();
    CombatTechVariables changed = saved;
    changed.m_AdmAlyHealthMod = 0.5f;
    changed.m_QrkResHealthMod = 0.25f;
    CombatTechVars::SetVariables(changed);
    EXPECT_EQ(CombatTechVars::GetArmourBonus("ind_admaly"), 0.5f);
    // One armour decides the result and the modifiers are not added together. With the bits 0x30
    // the value is the 0.5 set above; without bit 0x20, in 0x1c, it falls to the 0.25.
    EXPECT_EQ(CombatTechVars::GetArmourHealthMod(0x30), 0.5f); // the best armour wins
    EXPECT_EQ(CombatTechVars::GetArmourHealthMod(0x1c), 0.25f);
    CombatTechVars::SetVariables(saved);
}

} // namespace
