// A player's combat result and its tactical reports: the labelled form in
// every stream, the reading tolerances and refusals, the lookups and the sums
// over hostile participants.
#include "ModelTestSupport.h"
#include "game/strategy/model/CombatResultRecord.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using modeltest::LoadText;
using modeltest::SaveText;

// Derives the report's numbers from seed so that neighbouring slots differ and a swapped one shows
// up. Seed 2 gives ships 2, 3, 4, satellites 20, 21, 22 and ships lost 0, 1, 2. Deflectors and
// intangibility are not set here, which is why the hostile sums expect 0 for them.
TacticalReport SampleReport(int32_t subject, int32_t alliance, int32_t seed)
{
    TacticalReport report;
    report.m_SubjectId = subject;
    report.m_AllianceLevel = alliance;
    report.m_ByThem.m_Hits = seed;
    report.m_ByThem.m_FlaggedHits = seed + 1;
    // The fractions used here (10.5 per seed, 0.25) are exact in binary, so comparing reports with
    // == after a round trip does not hinge on rounding.
    report.m_ByThem.m_Damage = 10.5f * seed;
    report.m_ByThem.m_PopulationDamage = 0.25f;
    report.m_ToThem.m_InfrastructureDamage = 2.0f;
    report.m_ToThem.m_TerraformDamage = 3.0f;
    report.m_ToThem.m_bBetrayal = true;
    for (int32_t c = 0; c < TacticalReport::kClassCount; ++c) {
        report.m_Ships[c] = seed + c;
        report.m_Satellites[c] = 10 * seed + c;
        report.m_ShipsLost[c] = c;
    }
    report.m_Ballistic = seed + 1;
    report.m_Laser = seed + 2;
    report.m_Missile = seed + 3;
    report.m_Mine = seed + 4;
    report.m_Energy = seed + 5;
    report.m_Bio = seed + 6;
    report.m_Boarding = seed + 7;
    report.m_bShields = true;
    // Even seeds cloak, odd ones do not, so a sum over seeds 3 and 4 finds one cloak.
    report.m_bCloak = seed % 2 == 0;
    report.m_bReflective = true;
    return report;
}

// Swaps the first match only and works on its own copy of the text; an empty "to" deletes the
// match. A missing "from" fails the test but still returns the text unchanged, so a changed label
// cannot pass unnoticed as an edit that did nothing.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

TEST(PlayerCombatResult, FreshResultHoldsOneReportAboutSubjectZero)
{
    PlayerCombatResult result;
    ASSERT_EQ(result.GetReportCount(), 1);
    const std::string text = SaveText(result);
    EXPECT_NE(text.find("TRid 0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("TRnc 3\n"), std::string::npos) << text;

    // The first report about player 0 takes the default one over.
    TacticalReport& own = result.FindOrAddReport(0, SampleReport(99, 2, 1));
    EXPECT_EQ(result.GetReportCount(), 1);
    // The id passed to FindOrAddReport wins over the 99 in the sample, while the rest, such as
    // level 2, comes from the sample.
    EXPECT_EQ(own.m_SubjectId, 0);
    EXPECT_EQ(own.m_AllianceLevel, 2);
    result.FindOrAddReport(7);
    EXPECT_EQ(result.GetReportCount(), 2);
    // Compares addresses: the lookup by subject must yield the very report stored at index 1, not
    // an equal copy.
    EXPECT_EQ(result.FindReport(7), result.GetReport(1));
    EXPECT_EQ(result.FindReport(8), nullptr);
    EXPECT_EQ(result.GetReport(2), nullptr);
    EXPECT_EQ(result.GetReport(-1), nullptr);
    result.SetResearchBonus(2.5f, 4);
    EXPECT_EQ(result.m_ResearchBonus, 2.5f);
    EXPECT_EQ(result.m_ResearchBonusTurns, 4);
}

TEST(PlayerCombatResult, TwoReportsRoundTripInEveryStream)
{
    qvtest::ScopedTempDir dir;
    PlayerCombatResult result;
    // Both ids need more than one byte and share the low byte 5, so a stream that cut them to a
    // byte would make them equal.
    result.m_TacticalReports = {SampleReport(0x105, 2, 1), SampleReport(0x205, 0, 2)};
    result.m_ResearchBonus = 1.5f;
    result.m_ResearchBonusTurns = 3;
    result.m_SavingsBonus = 250;
    result.m_bMaintainedHoldFire = true;
    for (modeltest::StreamKind kind : modeltest::kAllStreams) {
        PlayerCombatResult loaded;
        // Drops the default report of a fresh result, so the two found afterwards come from the
        // stream.
        loaded.m_TacticalReports.clear();
        modeltest::RoundTrip(kind, result, loaded);
        SCOPED_TRACE(modeltest::StreamName(kind));
        ASSERT_EQ(loaded.GetReportCount(), 2);
        EXPECT_EQ(loaded.m_TacticalReports[0], result.m_TacticalReports[0]);
        EXPECT_EQ(loaded.m_TacticalReports[1], result.m_TacticalReports[1]);
        // Seed 2 and class 2 give 10 * 2 + 2 = 22. The literal checks the value itself, apart from
        // the report's own comparison.
        EXPECT_EQ(loaded.m_TacticalReports[1].m_Satellites[2], 22);
        EXPECT_EQ(loaded.m_ResearchBonus, 1.5f);
        EXPECT_EQ(loaded.m_ResearchBonusTurns, 3);
        EXPECT_EQ(loaded.m_SavingsBonus, 250);
        EXPECT_TRUE(loaded.m_bMaintainedHoldFire);
    }
}

// Edits the saved text by hand, first removing whole labelled lines, then setting the class count
// out of range. The values chosen for the result decide the exact lines to look for: 3 turns
// become "RPBonT 3", savings of 40 become "SavBonus 40".
TEST(PlayerCombatResult, LabelledReadingToleratesMissingBonusesAndRefusesBadCounts)
{
    PlayerCombatResult result;
    result.m_TacticalReports = {SampleReport(5, 0, 1)};
    result.m_ResearchBonusTurns = 3;
    result.m_SavingsBonus = 40;
    result.m_bMaintainedHoldFire = true;
    const std::string text = SaveText(result);

    {
        PlayerCombatResult loaded;
        // A value that is neither 0 nor the saved 40, so the check below tells "left as it was"
        // from both "reset" and "read".
        loaded.m_SavingsBonus = 7;
        LoadText(loaded, Replace(Replace(text, "RPBonT 3\n", ""), "SavBonus 40\n", ""));
        EXPECT_EQ(loaded.m_ResearchBonusTurns, 0);
        EXPECT_EQ(loaded.m_SavingsBonus, 7);
        EXPECT_TRUE(loaded.m_bMaintainedHoldFire);
        ASSERT_EQ(loaded.GetReportCount(), 1);
        EXPECT_EQ(loaded.m_TacticalReports[0], result.m_TacticalReports[0]);
    }
    {
        // Fewer class triples: the ones read, the rest as they were.
        const std::string two = Replace(
            Replace(Replace(Replace(text, "TRnc 3\n", "TRnc 2\n"), "TRships 3\n", ""), "TRsats 12\n", ""),
            "TRshipsL 2\n", "");
        PlayerCombatResult loaded;
        LoadText(loaded, two);
        ASSERT_EQ(loaded.GetReportCount(), 1);
        // Seed 1 gives class 1 a count of 1 + 1 = 2. Class 2 had 3 ships, 12 satellites and 2
        // losses, which are the three lines taken out above, so its slot keeps the 0 of a new
        // report.
        EXPECT_EQ(loaded.m_TacticalReports[0].m_Ships[1], 2);
        EXPECT_EQ(loaded.m_TacticalReports[0].m_Ships[2], 0);
    }

    struct Case {
        const char* m_From;
        const char* m_To;
        const char* m_Log;
    };
    // The nearest values outside the range on both sides: 4 is one above the three classes, -1 one
    // below zero.
    const Case refused[] = {
        {"TRnc 3\n", "TRnc 4\n", "TacticalReport::Load: \"TRnc\" 4 is out of range (0 to 3).\n"},
        {"TRnc 3\n", "TRnc -1\n", "TacticalReport::Load: \"TRnc\" -1 is out of range (0 to 3).\n"},
    };
    for (const Case& c : refused) {
        PlayerCombatResult loaded;
        std::string warnings;
        {
            modeltest::LogCapture log;
            TextFileStream in;
            const std::string bad = Replace(text, c.m_From, c.m_To);
            ASSERT_TRUE(in.OpenReadBuffer(bad.data(), bad.size()));
            loaded.Load(in);
            EXPECT_TRUE(in.HasFailed());
            // The text is copied out here because the capture ends with this block, while the
            // check comes after it.
            warnings = log.Warnings();
        }
        // Searches for the message instead of comparing the whole log, so further warnings do not
        // matter.
        EXPECT_NE(warnings.find(c.m_Log), std::string::npos) << warnings;
    }
}

// "TacReports" counts on the wire: 0 empties, 32 is the most, beyond fails.
TEST(PlayerCombatResult, ReportCountsAreBounded)
{
    // Two counts on the limits and two just past them.
    for (int32_t count : {0, 32, 33, -1}) {
        PlayerCombatResult sent;
        // A negative count is turned into 0 before the cast, since -1 as a size_t would be a huge
        // number. For 33 the sender really holds 33 reports, so the refusal is not down to a lack
        // of data.
        sent.m_TacticalReports.assign(static_cast<size_t>(count > 0 ? count : 0), TacticalReport());
        BitStream out;
        sent.Save(out);
        // Patch the count, the first int of the "TacReports" object (after a
        // float, two ints and a bool).
        const int32_t at = 4 + 4 + 4 + 1;
        std::vector<uint8_t> bytes(out.GetData(), out.GetData() + out.GetSize());
        // The count starts at byte 13, which is not a multiple of 4, so it is copied bytewise
        // instead of written through an int pointer.
        memcpy(bytes.data() + at, &count, 4);
        BitStream in(static_cast<const void*>(bytes.data()), static_cast<int32_t>(bytes.size()));
        PlayerCombatResult loaded;
        modeltest::LogCapture log;
        loaded.Load(in);
        const bool refused = count < 0 || count > PlayerCombatResult::kMaxReports;
        EXPECT_EQ(in.HasFailed(), refused) << count;
        if (!refused)
            EXPECT_EQ(loaded.GetReportCount(), count);
    }
}

// Four subjects at levels 2, 1, 0 and -1 place the border between 1 and 0. Each weapon has its own
// offset from the seed, so a sum that reads the wrong weapon gives another number.
TEST(PlayerCombatResult, HostileSumsSkipAllies)
{
    PlayerCombatResult result;
    result.m_TacticalReports = {SampleReport(1, 2, 1), SampleReport(2, 1, 2), SampleReport(3, 0, 3),
                                SampleReport(4, -1, 4)};
    // Only the subjects at levels 0 and -1 (seeds 3 and 4) count.
    EXPECT_EQ(result.SumHostileShips(0), 3 + 4);
    EXPECT_EQ(result.SumHostileShips(2), 5 + 6);
    // Classes run from 0 to 2, so 3 is out of range and sums to 0.
    EXPECT_EQ(result.SumHostileShips(3), 0);
    // Satellites are 10 * seed + class: 10 * 3 + 1 = 31 and 10 * 4 + 1 = 41.
    EXPECT_EQ(result.SumHostileSatellites(1), 31 + 41);
    EXPECT_EQ(result.SumHostileShipsLost(2), 2 + 2);
    EXPECT_EQ(result.SumHostileBallistic(), 4 + 5);
    EXPECT_EQ(result.SumHostileLaser(), 5 + 6);
    EXPECT_EQ(result.SumHostileMissile(), 6 + 7);
    EXPECT_EQ(result.SumHostileMine(), 7 + 8);
    EXPECT_EQ(result.SumHostileEnergy(), 8 + 9);
    EXPECT_EQ(result.SumHostileBio(), 9 + 10);
    EXPECT_EQ(result.SumHostileBoarding(), 10 + 11);
    // For the yes/no equipment the sum is the number of hostile reports with the flag set, here
    // both.
    EXPECT_EQ(result.SumHostileShields(), 2);
    EXPECT_EQ(result.SumHostileDeflectors(), 0);
    EXPECT_EQ(result.SumHostileCloaks(), 1);
    EXPECT_EQ(result.SumHostileIntangibility(), 0);
    EXPECT_EQ(result.SumHostileReflective(), 2);
}

TEST(TacticalReport, AttackFlagFollowsWhatTheSubjectDid)
{
    struct Case {
        void (*m_Set)(TacticalReportEntry&);
        bool m_Expected;
    };
    // Each row sets at most one field on an empty entry, so it shows what that field does alone. A
    // betrayal by itself is no attack; a single hit, or damage of one kind, is enough.
    const Case cases[] = {
        {[](TacticalReportEntry&) {}, false},
        {[](TacticalReportEntry& e) { e.m_bBetrayal = true; }, false},
        {[](TacticalReportEntry& e) { e.m_Hits = 1; }, true},
        {[](TacticalReportEntry& e) { e.m_Damage = 0.5f; }, true},
        {[](TacticalReportEntry& e) { e.m_PopulationDamage = 1.0f; }, true},
        {[](TacticalReportEntry& e) { e.m_InfrastructureDamage = 1.0f; }, true},
        {[](TacticalReportEntry& e) { e.m_TerraformDamage = 1.0f; }, true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        TacticalReport report;
        cases[i].m_Set(report.m_ByThem);
        EXPECT_EQ(report.HasAttackFlag(), cases[i].m_Expected) << i;
        // What the owner did to the subject is not the subject's attack.
        TacticalReport reverse;
        cases[i].m_Set(reverse.m_ToThem);
        EXPECT_FALSE(reverse.HasAttackFlag()) << i;
    }
}

} // namespace
