/*
 * Checks that a combat result copies and assigns by value, that its list access is bounds checked,
 * and that battle objects turn into encounter reports only when the encounter links know them. The
 * copy test compares saved text, so a member lost on the way shows up as a difference. The fixture
 * registers a maker for one encounter kind and takes both the maker and the links back on
 * teardown, because both are set through free functions and would otherwise reach later tests. A
 * last test covers picking list elements by a 32-bit mask.
 */
#include "ModelTestSupport.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/SelectByMask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A report that carries a value, so a copy can be told from a fresh one.
class ValueReport : public ISerializable {
public:
    void Load(IDataStream& stream) override { stream.ReadInt(nullptr, m_Value); }
    void Save(IDataStream& stream) override { stream.WriteInt(nullptr, m_Value); }
    int32_t m_Value = 0;
};

std::unique_ptr<ISerializable> MakeValueReport()
{
    return std::make_unique<ValueReport>();
}

class BattleObject : public NetworkObject {};

class KindObject : public IEncounterObject {
public:
    int32_t GetEncounterKind() const override { return ENCOUNTER_CROWSNEST; }
};

// Knows a single battle object at a time and answers null for others. With m_pKnown still null, a
// null argument would match it, so the test sets m_pKnown before using the links.
class Links : public IEncounterLinks {
public:
    IEncounterObject* GetObjectOfCombatObject(const NetworkObject* combatObject) const override
    {
        return combatObject == m_pKnown ? const_cast<KindObject*>(&m_Object) : nullptr;
    }
    const NetworkObject* m_pKnown = nullptr;
    KindObject m_Object;
};

// Fills lists, nested reports, a flag and a number with non-default values, so that a member
// skipped by a copy changes the saved text.
CombatResultRecord MakeResult()
{
    CombatResultRecord result;
    result.m_bFlagB = true;
    result.m_ParticipantStats.resize(2);
    result.m_ParticipantStats[1].m_SavingsBonus = 40;
    TacticalReport& tactical = result.m_ParticipantStats[1].m_TacticalReports.emplace_back();
    tactical.m_SubjectId = 0x105;
    tactical.m_ByThem.m_Hits = 2;
    result.m_IdList3 = {1, 2, 3};
    result.m_Figure2 = 17;
    result.m_Observers = {0x205};
    CombatResultRecord::EncounterReport& report = result.m_Reports.emplace_back();
    report.m_Kind = ENCOUNTER_CROWSNEST;
    auto value = std::make_unique<ValueReport>();
    value->m_Value = 99;
    report.m_pReport = std::move(value);
    return result;
}

class CombatResultCopyTest : public ::testing::Test {
protected:
    CombatResultCopyTest() { RegisterEncounterReport(ENCOUNTER_CROWSNEST, &MakeValueReport); }
    // Runs even when an assertion ends the test early, so the maker and the links are reset on
    // that path too.
    ~CombatResultCopyTest() override
    {
        RegisterEncounterReport(ENCOUNTER_CROWSNEST, nullptr);
        SetEncounterLinks(nullptr);
    }
};

TEST_F(CombatResultCopyTest, ACopyHoldsEveryMemberAndReportsOfItsOwn)
{
    CombatResultRecord result = MakeResult();
    const std::string saved = modeltest::SaveText(result);

    CombatResultRecord copy(result);
    EXPECT_EQ(modeltest::SaveText(copy), saved);
    ASSERT_EQ(copy.m_Reports.size(), 1u);
    // Different addresses with the same value 99 show that the report was rebuilt and filled, not
    // shared or left fresh.
    EXPECT_NE(copy.m_Reports[0].m_pReport.get(), result.m_Reports[0].m_pReport.get());
    EXPECT_EQ(static_cast<ValueReport*>(copy.m_Reports[0].m_pReport.get())->m_Value, 99);

    CombatResultRecord assigned;
    // The source leaves this list empty, so a 5 that survived the assignment would show in the
    // saved text.
    assigned.m_IdList4 = {5};
    assigned = result;
    EXPECT_EQ(modeltest::SaveText(assigned), saved);
    // Self-assignment goes through a reference so that the compiler does not warn about it.
    CombatResultRecord& self = assigned;
    assigned = self;
    EXPECT_EQ(modeltest::SaveText(assigned), saved);

    // A report whose kind lost its maker cannot be rebuilt: it is left out.
    RegisterEncounterReport(ENCOUNTER_CROWSNEST, nullptr);
    modeltest::LogCapture log;
    CombatResultRecord without(result);
    EXPECT_TRUE(without.m_Reports.empty());
    EXPECT_EQ(without.m_Figure2, 17);
    EXPECT_NE(log.Err().find("CombatResultRecord: a report of kind"), std::string::npos);
}

TEST_F(CombatResultCopyTest, ListAccessOutsideTheListIsNull)
{
    std::vector<CombatResultRecord> results(2);
    results[1].m_Figure2 = 3;
    modeltest::LogCapture log;
    ASSERT_NE(CombatResultRecord::GetAt(results, 1), nullptr);
    EXPECT_EQ(CombatResultRecord::GetAt(results, 1)->m_Figure2, 3);
    EXPECT_EQ(CombatResultRecord::GetAt(results, 2), nullptr);
    // With two results the valid indexes are 0 and 1; a negative index has to be caught as well as
    // one equal to the size.
    EXPECT_EQ(CombatResultRecord::GetAt(results, -1), nullptr);
    EXPECT_NE(log.Err().find("CombatResultRecord::GetAt: no result 2 of 2"), std::string::npos);
}

TEST_F(CombatResultCopyTest, OnlyBattleObjectsOfAnEncounterAddAReport)
{
    BattleObject known, stranger;
    Links links;
    links.m_pKnown = &known;
    SetEncounterLinks(&links);
    CombatResultRecord result;
    result.AddEncounterReport(&stranger);
    result.AddEncounterReport(nullptr);
    EXPECT_TRUE(result.m_Reports.empty());
    result.AddEncounterReport(&known);
    ASSERT_EQ(result.m_Reports.size(), 1u);
    EXPECT_EQ(result.m_Reports[0].m_Kind, ENCOUNTER_CROWSNEST);
    EXPECT_NE(result.m_Reports[0].m_pReport, nullptr);
}

TEST(SelectByMask, TakesTheElementsWhoseBitIsSet)
{
    std::vector<int32_t> list(40);
    for (int32_t i = 0; i < 40; ++i)
        list[static_cast<size_t>(i)] = i;
    std::vector<int32_t> out;
    // 0x80000005 has bits 0, 2 and 31 set. Elements 32 to 39 have no bit in a 32-bit mask and are
    // not taken.
    SelectByMask(out, list, 0x80000005u);
    EXPECT_EQ(out, (std::vector<int32_t>{0, 2, 31}));
    out.clear();
    // All 32 bits are set but there are two elements, so bits past the end of the list are
    // ignored.
    SelectByMask(out, std::vector<int32_t>{7, 8}, 0xFFFFFFFFu);
    EXPECT_EQ(out, (std::vector<int32_t>{7, 8}));
}

} // namespace
