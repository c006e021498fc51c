/*
 * Checks the records a player keeps about other players: their saved form, how a newer report
 * merges into an older one, and how aid is tidied. Records are saved and reloaded through the
 * stream kinds in kAllStreams, and literal text pins down field names and order, since existing
 * saves depend on them. The last test turns to the player itself, whose drive and rebellion
 * records appear and disappear with the state behind them.
 */
#include "ModelFakes.h"
#include "ModelTestSupport.h"
#include "RecordTestSupport.h"
#include "game/defs/Weapon.h"
#include "game/strategy/model/PlayerRelationRecords.h"
#include "game/strategy/model/TradeRoute.h"

#include <gtest/gtest.h>

namespace {

using modeltest::kAllStreams;
using modeltest::LoadText;
using modeltest::SaveText;

TEST(RelationRecords, DefaultsAndSavedForms)
{
    qvtest::ScopedTempDir dir;
    DiplomacyStats stats;
    EXPECT_EQ(stats.m_LastNap, -1);
    EXPECT_EQ(stats.m_LastAlly, -1);
    EXPECT_EQ(stats.m_DeadHome, 0);
    stats.m_OtherId = 0x31;
    stats.m_BtyAlly = -7;
    // Fields at their defaults are written too, and ids appear in decimal, so 0x31 becomes 49.
    // Renaming or reordering a field changes this text.
    EXPECT_EQ(SaveText(stats), "TXT\nother 49\nlastnap -1\nlastnapbty 0\nbknnap 0\nbtynap 0\nlastally -1\n"
                               "lastallybty 0\nbknally 0\nbtyally -7\ndeadhome 0\n");

    PlayerReport report;
    EXPECT_EQ(report.m_ExactFigure, 10.0f);
    EXPECT_EQ(report.m_Estimate, 10.0f);
    report.m_MissileLevel = 3;
    report.m_Satellites = 9;
    AidRecord aid;
    aid.m_RecipientId = 5;
    aid.m_ResearchShare = 30;
    aid.m_ResearchTurns = AidRecord::kEndless;
    aid.m_Savings = 250;
    // The share is saved as a whole percentage under aidrai, and endless aid is the largest 32-bit
    // signed value, not a separate flag.
    EXPECT_EQ(SaveText(aid), "TXT\naidto 5\naidsa 250\naidst 0\naidrai 30\naidrt 2147483647\n");
    ObservedDesign design;
    design.m_FirstTurn = 4;
    design.m_OwnerId = 17;
    TradeRoute route;
    route.m_ActivationTurn = 6;
    route.m_bProposed = true;

    for (auto kind : kAllStreams) {
        SCOPED_TRACE(modeltest::StreamName(kind));
        DiplomacyStats stats2;
        modeltest::RoundTrip(kind, stats, stats2);
        EXPECT_EQ(stats2.m_BtyAlly, -7);
        PlayerReport report2;
        modeltest::RoundTrip(kind, report, report2);
        EXPECT_EQ(report2.m_MissileLevel, 3);
        EXPECT_EQ(report2.m_Satellites, 9);
        AidRecord aid2;
        modeltest::RoundTrip(kind, aid, aid2);
        EXPECT_EQ(aid2.m_ResearchShare, 30);
        EXPECT_EQ(aid2.m_ResearchTurns, AidRecord::kEndless);
        ObservedDesign design2;
        modeltest::RoundTrip(kind, design, design2);
        EXPECT_EQ(design2.m_FirstTurn, 4);
        EXPECT_EQ(design2.m_OwnerId, 17);
        TradeRoute route2;
        // A trade route goes through a child object on both sides, so that its reading stops at
        // that object's end.
        modeltest::ChildHolder from(route);
        modeltest::ChildHolder to(route2);
        modeltest::RoundTrip(kind, from, to);
        EXPECT_EQ(route2.m_ActivationTurn, 6);
        EXPECT_TRUE(route2.m_bInUse);
        // The source route was proposed, but that flag does not survive saving: a loaded route is
        // in use and not proposed.
        EXPECT_FALSE(route2.m_bProposed);
    }
}

// Saves may lack newer fields or hold the share as a fraction under aidra. Loading them must give
// sensible values and write nothing to the error log.
TEST(RelationRecords, OlderAidShareAndOptionalFieldsLoadQuietly)
{
    modeltest::LogCapture log;
    AidRecord aid;
    LoadText(aid, "TXT\naidto 3\naidsa 0\naidst 0\naidra 0.255\naidrt 4\n");
    // The fraction is scaled to a percentage and cut off, not rounded: 0.255 becomes 25.5 and then
    // 25.
    EXPECT_EQ(aid.m_ResearchShare, 25);
    EXPECT_EQ(aid.m_ResearchTurns, 4);
    AidRecord older;
    LoadText(older, "TXT\naidto 3\naidsa 0\naidst 0\naidra 1.5\naidrt 4\n");
    // Loading does not limit the share, so 1.5 becomes 150. Bringing it down to 100 is the work of
    // Normalize.
    EXPECT_EQ(older.m_ResearchShare, 150);
    LoadText(aid, "TXT\naidto 3\naidsa 0\naidst 0\naidra 0.5\naidrai 12\naidrt 4\n");
    // With both fields present the whole percentage wins: 12, not the 50 that aidra 0.5 would
    // give.
    EXPECT_EQ(aid.m_ResearchShare, 12);

    PlayerReport report;
    // The text below has no missile level, so the value already in the object must stay. The fresh
    // report further down keeps its default of 0 for the same reason.
    report.m_MissileLevel = 8;
    LoadText(report, "TXT\noid 1\npid 2\nflds 3\nsav 4\nisc 1\nise 2\nhome 5\nncol 6\nmpwr 7\nmcls 8\n"
                     "nshp 9\nnsat 10\n");
    EXPECT_EQ(report.m_MissileLevel, 8);
    EXPECT_EQ(report.m_Satellites, 10);
    PlayerReport fresh;
    LoadText(fresh, "TXT\noid 1\npid 2\nflds 3\nsav 4\nisc 1\nise 2\nhome 5\nncol 6\nmpwr 7\nmcls 8\n"
                    "nshp 9\nnsat 10\n");
    EXPECT_EQ(fresh.m_MissileLevel, 0);
    ObservedDesign design;
    LoadText(design, "TXT\nodid 4\nopid 5\n");
    EXPECT_EQ(design.m_DesignId, 4);
    EXPECT_EQ(log.Err(), "");
}

TEST(RelationRecords, MergeTakesWhatTheNewerReportKnows)
{
    PlayerReport exact;
    exact.m_KnownMask = PlayerReport::KNOWN_EXACT | PlayerReport::KNOWN_ENGINE;
    exact.m_ExactFigure = 42.0f;
    exact.m_Estimate = 3.0f;
    exact.m_EngineLevel = 5;

    // An estimate never replaces an exact figure.
    PlayerReport estimate;
    estimate.m_KnownMask =
        PlayerReport::KNOWN_ESTIMATE | PlayerReport::KNOWN_ENGINE | PlayerReport::KNOWN_SAVINGS;
    estimate.m_Estimate = 77.0f;
    estimate.m_EngineLevel = 3;
    estimate.m_Savings = 900;
    // Merging works on a copy because exact is needed unchanged as the newer report in the second
    // half.
    PlayerReport merged = exact;
    merged.Merge(estimate);
    EXPECT_EQ(merged.m_ExactFigure, 42.0f);
    EXPECT_EQ(merged.m_Estimate, 3.0f);
    // Both reports know the engine level, and the older 5 stands against the newer 3. The savings,
    // unknown before, are taken over.
    EXPECT_EQ(merged.m_EngineLevel, 5);
    EXPECT_EQ(merged.m_Savings, 900);
    EXPECT_TRUE(merged.IsKnown(0));
    EXPECT_FALSE(merged.IsKnown(2));

    // Into a report without the level: the newer value; an exact figure
    // clears the estimate.
    PlayerReport blank;
    blank.m_KnownMask = PlayerReport::KNOWN_ESTIMATE | PlayerReport::KNOWN_SAVINGS;
    blank.Merge(estimate);
    EXPECT_EQ(blank.m_EngineLevel, 3);
    EXPECT_EQ(blank.m_Estimate, 77.0f);
    blank.Merge(exact);
    EXPECT_EQ(blank.m_ExactFigure, 42.0f);
    // The estimate is cleared, not copied: the incoming report holds 3.0 in that field, yet the
    // result is 0.
    EXPECT_EQ(blank.m_Estimate, 0.0f);
    EXPECT_EQ(blank.m_EngineLevel, 5);
    // The savings bit goes along with the estimate bit, since the newer report carries neither. A
    // merge can therefore remove knowledge as well as add it.
    EXPECT_EQ(blank.m_KnownMask, PlayerReport::KNOWN_EXACT | PlayerReport::KNOWN_ENGINE);

    blank.SetKnown(9, true);
    EXPECT_TRUE(blank.IsKnown(9));
    blank.SetKnown(9, false);
    // Index 40 lies outside the range the mask accepts, so the call has no effect and the query
    // answers false.
    blank.SetKnown(40, true);
    EXPECT_FALSE(blank.IsKnown(9));
    EXPECT_FALSE(blank.IsKnown(40));
}

TEST(RelationRecords, AidActivityAndNormalizing)
{
    AidRecord aid;
    aid.m_Savings = 500;
    // An amount alone is not active aid: 500 in savings with no turns left counts for nothing.
    // Research becomes active below once it has both a share and turns.
    EXPECT_FALSE(aid.IsActive());
    aid.m_ResearchShare = 10;
    aid.m_ResearchTurns = AidRecord::kEndless;
    EXPECT_TRUE(aid.IsActive());

    struct Case {
        int32_t share, researchTurns, savings, savingsTurns;
        int32_t outShare, outResearchTurns, outSavings, outSavingsTurns;
    };
    // Research and savings are tidied as separate pairs. A share of 130 is cut to 100 with its
    // turns kept, while a negative amount or negative turns clears both halves of its own pair:
    // 500 for -2 turns becomes 0 and 0, and the research of 20 for 3 turns beside it stays.
    const Case cases[] = {
        {130, 2, 0, 0, 100, 2, 0, 0},
        {20, 3, 500, -2, 20, 3, 0, 0},
        {-5, 3, 100, 2, 0, 0, 100, 2},
        {40, -1, -50, 9, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        AidRecord r;
        r.m_ResearchShare = c.share;
        r.m_ResearchTurns = c.researchTurns;
        r.m_Savings = c.savings;
        r.m_SavingsTurns = c.savingsTurns;
        r.Normalize();
        // The input share differs in each row, so printing it identifies the failing case.
        EXPECT_EQ(r.m_ResearchShare, c.outShare) << c.share;
        EXPECT_EQ(r.m_ResearchTurns, c.outResearchTurns) << c.share;
        EXPECT_EQ(r.m_Savings, c.outSavings) << c.share;
        EXPECT_EQ(r.m_SavingsTurns, c.outSavingsTurns) << c.share;
    }
}

TEST(RelationRecords, PlayerRestrictionsDriveRecordAndAIRecord)
{
    modeltest::FakeSim sim;
    modeltest::TestPlayer player(&sim);
    player.SetShipClassRestricted(1, true);
    player.SetShipClassRestricted(5, true);
    EXPECT_TRUE(player.IsShipClassRestricted(1));
    EXPECT_FALSE(player.IsShipClassRestricted(5));
    // Class 1 is bit 1, which gives 2. The request for class 5 left no trace in the mask.
    EXPECT_EQ(player.m_ShipClassRestrictions, 2u);
    player.SetShipClassRestricted(1, false);
    EXPECT_FALSE(player.IsShipClassRestricted(1));

    Weapon weapon;
    weapon.m_Number = 14;
    player.m_ExcludedWeapons = {14, 0};
    EXPECT_FALSE(player.IsWeaponAllowed(&weapon));
    EXPECT_FALSE(player.IsWeaponAllowed(nullptr));
    player.m_ExcludedWeapons = {3};
    EXPECT_TRUE(player.IsWeaponAllowed(&weapon));

    // The comparison has to be unsigned: read as signed, 0x80000000 is negative and the later 5
    // would replace it.
    player.RaiseMaximum(0x80000000u);
    player.RaiseMaximum(5);
    EXPECT_EQ(player.m_StoredMaximum, 0x80000000u);

    // The drive record follows the simulation at each update: none while there is no drive, a
    // filled one when it appears, and none again once it is gone.
    player.UpdateDriveRecord();
    EXPECT_EQ(player.m_pDriveRecord, nullptr);
    sim.m_bHasDrive = true;
    sim.m_Drive = {65, 35, 4};
    player.UpdateDriveRecord();
    ASSERT_NE(player.m_pDriveRecord, nullptr);
    EXPECT_EQ(player.m_pDriveRecord->m_PathsPerSystem, 4);
    sim.m_bHasDrive = false;
    player.UpdateDriveRecord();
    EXPECT_EQ(player.m_pDriveRecord, nullptr);

    // One rebellion at a time; the player keeps it until it has ended.
    EXPECT_TRUE(player.StartAIRebellion());
    EXPECT_FALSE(player.StartAIRebellion());
    ASSERT_NE(player.GetAIRecord(), nullptr);
    EXPECT_EQ(player.GetAIRecord()->GetState(), AIRebellionRecord::STATE_TRIGGERED);
    // Dropping is harmless while the rebellion is still running. Only after the state is set to
    // ended does the record go, and a new rebellion can then start.
    player.DropEndedAIRebellion();
    ASSERT_NE(player.GetAIRecord(), nullptr);
    player.GetAIRecord()->SetState(AIRebellionRecord::STATE_ENDED);
    player.DropEndedAIRebellion();
    EXPECT_EQ(player.GetAIRecord(), nullptr);
    EXPECT_TRUE(player.StartAIRebellion());
}

} // namespace
