// The event medium's delivery bookkeeping without a game: which records hear
// a post when the handler adds or dooms records during a dispatch, and which
// battles a turn report's intake takes when some are held already.
#include "game/ai/AIEventMedium.h"
#include "game/strategy/model/StrategyEvents.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// What the handler of the test dispatch does and saw.
struct Script {
    AIEventMedium* m_pMedium = nullptr;
    AIRecord* m_pDoom = nullptr;
    AIRecord* m_pAdded = nullptr;
    std::vector<int32_t> m_Kinds;
    size_t m_RecordsInside = 0;
    int32_t m_DoomedHeard = 0;
};

int32_t Handle(const AIEvent& event, void* context)
{
    auto* script = static_cast<Script*>(context);
    script->m_Kinds.push_back(event.m_Kind);
    if (event.m_Kind != AIEVENT_PROCESS_TURN)
        return 0;
    // Adds one record, dooms another, then posts an event of its own.
    script->m_pAdded = script->m_pMedium->AddRecord(AIRecord::KIND_PLAYER, 11);
    script->m_pMedium->ScheduleDelete(script->m_pDoom);
    AIEvent inner;
    inner.m_Kind = AIEVENT_RECORD_SPLIT;
    script->m_pMedium->Post(inner);
    script->m_RecordsInside = script->m_pMedium->GetRecordCount();
    script->m_DoomedHeard = script->m_pDoom->GetEventsHeard();
    return 0;
}

TEST(AIEventMediumDelivery, RecordsAddedOrDoomedInADispatchHearTheEventsAfterAndGoAtItsEnd)
{
    AIEventMedium medium;
    AIRecord* player = medium.AddRecord(AIRecord::KIND_PLAYER, 10);
    AIFleetRecord* fleet = medium.CreateFleetRecord(100);
    AISystem* system = medium.CreateSystemRecord(200);
    AIEvent start;
    start.m_Kind = AIEVENT_ANALYSIS_START;
    medium.Post(start);

    Script script;
    script.m_pMedium = &medium;
    script.m_pDoom = fleet;
    // Without a client the turn start only posts Process Turn.
    const ValueEventRecord none;
    EXPECT_EQ(medium.Dispatch(SETurnStart, &none, &Handle, &script), 0);
    EXPECT_EQ(script.m_Kinds, (std::vector<int32_t>{AIEVENT_PROCESS_TURN, AIEVENT_RECORD_SPLIT}));
    ASSERT_NE(script.m_pAdded, nullptr);
    EXPECT_EQ(script.m_RecordsInside, 4u) << "the doomed record lives until the dispatch ends";
    EXPECT_EQ(medium.GetRecordCount(), 3u);
    EXPECT_EQ(medium.GetDoomedCount(), 0u);
    EXPECT_EQ(medium.FindRecord(100), nullptr);

    // The doomed fleet heard the post it was doomed in but not the inner one;
    // the new record heard only the inner one.
    EXPECT_EQ(script.m_DoomedHeard, 2);
    EXPECT_EQ(player->GetEventsHeard(), 3);
    EXPECT_EQ(system->GetEventsHeard(), 3);
    EXPECT_EQ(script.m_pAdded->GetEventsHeard(), 1);

    // Outside a dispatch a doomed record goes at once and an added one hears
    // the next post.
    medium.ScheduleDelete(system);
    AIRecord* later = medium.AddRecord(AIRecord::KIND_PLAYER, 12);
    medium.Post(start);
    EXPECT_EQ(medium.GetRecordCount(), 3u);
    EXPECT_EQ(player->GetEventsHeard(), 4);
    EXPECT_EQ(later->GetEventsHeard(), 1);
}

TEST(AIEventMediumDelivery, AnIntakeTakesOnlyRecentBattlesNotHeldBeforeIt)
{
    // Without a client the turn is 0: battles of turn -1 and later are recent.
    struct Battle {
        int32_t m_Id;
        int32_t m_Turn;
        int32_t m_System;
    };
    // In the server's order: battles are appended as they end, so turns never fall.
    const Battle battles[] = {
        {3, -2, 5}, // too old
        {6, -1, 8}, // the turn just ended: new
        {1, 0, 5},  // held already: not taken again
        {2, 0, 5},  // held, dropped by this intake (no system): not taken again
        {4, 0, 0},  // no system
        {5, 0, 6},  // new
        {5, 0, 7},  // the same id twice in one list: both taken
    };
    CombatList reports;
    for (const Battle& battle : battles) {
        CombatDescriptor& entry = reports.emplace_back();
        entry.m_CombatId = battle.m_Id;
        entry.m_Turn = battle.m_Turn;
        entry.m_SystemId = battle.m_System;
    }
    AIEventMedium medium;
    for (int32_t id : {1, 2}) {
        AICombatRecord& held = medium.EditCombatRecords().emplace_back();
        held.m_Turn = -5;
        held.m_SystemId = id == 1 ? 5u : 0u;
        held.m_Report.m_CombatId = id;
    }
    TurnReportEventRecord report;
    report.m_pCombatReports = &reports;
    medium.TakeCombatReports(&report);

    std::vector<std::pair<int32_t, uint32_t>> kept;
    for (const AICombatRecord& record : medium.GetCombatRecords())
        kept.emplace_back(record.m_Report.m_CombatId, record.m_SystemId);
    EXPECT_EQ(kept, (std::vector<std::pair<int32_t, uint32_t>>{{1, 5}, {6, 8}, {5, 6}, {5, 7}}));
    EXPECT_EQ(medium.GetCombatRecords()[1].m_Turn, 0);

    // The next intake holds them all; the dropped battle, no longer held,
    // comes back while it is recent.
    medium.TakeCombatReports(&report);
    EXPECT_EQ(medium.GetCombatRecordCount(), 5);
    EXPECT_EQ(medium.GetCombatRecords().back().m_Report.m_CombatId, 2);

    // An intake with nothing to drop keeps every record; one edited since to
    // name no system goes at the next.
    medium.TakeCombatReports(&report);
    EXPECT_EQ(medium.GetCombatRecordCount(), 5);
    medium.EditCombatRecords()[0].m_SystemId = 0;
    medium.TakeCombatReports(&report);
    kept.clear();
    for (const AICombatRecord& record : medium.GetCombatRecords())
        kept.emplace_back(record.m_Report.m_CombatId, record.m_SystemId);
    EXPECT_EQ(kept, (std::vector<std::pair<int32_t, uint32_t>>{{6, 8}, {5, 6}, {5, 7}, {2, 5}}));
}

} // namespace
