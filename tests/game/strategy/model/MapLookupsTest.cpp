/*
 * Checks the strategy model's lookups for fleets, map nodes, sensors, slots, rankings and events
 * on small hand-built objects, often on both sides of a rule's edge. The tests share no state, but
 * within a test the same objects are changed step by step, so the order of the checks matters.
 * Objects are mostly locals joined by raw pointers, which makes their lifetimes part of the
 * set-up. Where the order of calls is the point, one Recorder takes several roles and writes them
 * all into a single log.
 */
#include "ModelFakes.h"
#include "ModelTestSupport.h"
#include "engine/net/NetworkIDMap.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/MapHelpers.h"
#include "game/strategy/model/ModelLookups.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/SensorMap.h"
#include "game/strategy/model/ShipBlueprint.h"
#include "game/strategy/model/SlotLookups.h"
#include "game/strategy/model/TradeSector.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace {

using modeltest::FakeSystem;
using modeltest::TestPlayer;

// A fleet that can be given ships with chosen flags and action. The ship is handed over as a
// unique_ptr, so the fleet owns it and the test keeps no pointer to it.
class ShipFleet : public StarFleet {
public:
    void AddFlaggedShip(uint32_t flags = 0, int32_t action = 0)
    {
        auto ship = std::make_unique<StarShip>();
        ship->m_Flags = flags;
        ship->m_Action = action;
        AddShip(std::move(ship));
    }
};

TEST(MapLookups, FleetPlacesInTradeSectors)
{
    TestPlayer owner(nullptr, 3), other(nullptr, 4);
    TradeSector sector;
    sector.m_Position = Vec3(5.0f, 6.0f, 7.0f);
    // 0x8 is bit 3, the index of owner. With that owner the fleet is at its own location; with
    // other, index 4 and bit 0x10, the same place is foreign.
    sector.m_RaidingMask = 0x8;

    ShipFleet fleet;
    fleet.m_pOwner = &owner;
    fleet.m_pLocation = &sector;
    fleet.m_Position = sector.m_Position;
    EXPECT_TRUE(FleetAtOtherLocation(&fleet));
    EXPECT_FALSE(FleetAwayFromLocationPoint(&fleet));
    EXPECT_TRUE(FleetAtOwnLocation(&fleet));
    EXPECT_FALSE(FleetAtForeignLocation(&fleet));
    fleet.m_pOwner = &other;
    EXPECT_TRUE(FleetAtForeignLocation(&fleet));
    EXPECT_FALSE(FleetAtForeignLocation(nullptr));

    // m_pLocation still names the sector. Half a unit along one axis is enough to count as away
    // from its point, until the snap copies the position back.
    fleet.m_Position.z = 7.5f;
    EXPECT_TRUE(FleetAwayFromLocationPoint(&fleet));
    SnapFleetToLocation(&fleet);
    EXPECT_FALSE(Vec3NotEqual(fleet.m_Position, sector.m_Position));

    // So far only the fleet pointed to the sector. The lookups below start from the sector, so the
    // fleet has to be entered there too.
    sector.AddFleet(&fleet);
    EXPECT_EQ(FindFreighterFleet(&sector, &other), nullptr);
    EXPECT_FALSE(LocationHasForeignScanner(&sector));
    // The fleet belongs to other by now and is foreign here, so a scanner ship is all that was
    // lacking.
    fleet.AddFlaggedShip(StarFleet::kScannerCapability);
    EXPECT_TRUE(LocationHasForeignScanner(&sector));
    fleet.AddFlaggedShip(StarFleet::kFreighterAbility); // freighters are never foreign
    EXPECT_FALSE(FleetAtForeignLocation(&fleet));
    // The second argument is the owner to search for: the fleet belongs to other, so the search
    // for owner below finds nothing.
    EXPECT_EQ(FindFreighterFleet(&sector, &other), &fleet);
    EXPECT_EQ(FindFreighterFleet(&sector, &owner), nullptr);
    // The sector was declared first and outlives the fleet, so the fleet's pointer is taken out
    // before the fleet is destroyed.
    sector.RemoveFleet(&fleet);

    modeltest::FakeSystem system; // kind 0: not a location
    fleet.m_pLocation = &system;
    EXPECT_FALSE(FleetAtOtherLocation(&fleet));
    EXPECT_FALSE(FleetAtOwnLocation(&fleet));
    // The node that the location checks turn down is still what GetCurrentSystem returns.
    EXPECT_EQ(fleet.GetCurrentSystem(), &system);
}

TEST(MapLookups, NodeBaseStreamsPositionAndResolvesByKind)
{
    qvtest::ScopedTempDir dir;
    TradeSector sector;
    sector.m_Position = Vec3(1.0f, 2.0f, 3.0f);
    TradeSector copy;
    // Differs from the saved position on each axis, so a value that was not read would show.
    copy.m_Position = Vec3(9.0f, 9.0f, 9.0f);
    modeltest::LoadText(copy, modeltest::SaveText(sector));
    EXPECT_FALSE(Vec3NotEqual(copy.m_Position, sector.m_Position));
    copy.m_Position = Vec3(4.0f, 4.0f, 4.0f);
    modeltest::LoadText(copy, "TXT\n"); // no "Pos": the position stays
    EXPECT_EQ(copy.m_Position.x, 4.0f);

    // Sixteen two-bit fields fill the 32-bit word and the index wraps around them: 17 modulo 16 is
    // 1, and level 3 shifted left by 2 gives 0xC.
    sector.SetSensorLevelA(17, 3); // index 17 is slot 1
    EXPECT_EQ(sector.GetSensorLevelA(1), 3u);
    EXPECT_EQ(sector.m_SensorWordA, 0xCu);

    NetworkIDMap ids;
    ids.Init(1, 0, 1);
    // Gives the sector the id that GetID returns below, so it has to come before the lookups.
    ids.Insert(&sector, ids.NextLocalID());
    EXPECT_EQ(ResolveMapNode(ids, sector.GetID(), StarMapNode::KIND_LOCATION), &sector);
    // A known id asked for under the wrong kind gives null, just as id 0 does, so a caller needs
    // only one test for both.
    EXPECT_EQ(ResolveMapNode(ids, sector.GetID(), StarMapNode::KIND_STARSYSTEM), nullptr);
    EXPECT_EQ(ResolveMapNode(ids, 0, StarMapNode::KIND_LOCATION), nullptr);

    NetworkObjectRef ref;
    {
        // The sector dies at the end of this block while ref lives on. Its destruction must empty
        // the reference, or Get would return a dangling pointer.
        TradeSector gone;
        ref.Assign(&gone);
        EXPECT_EQ(ref.Get(), &gone);
    }
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST(MapLookups, TwoBitStatesAndFleetTotals)
{
    // Field 1 is bits 2 and 3: 0xFF without them is 0xF3, and 2 shifted left by 2 adds 8, which
    // makes 0xFB. In the next line index 16 wraps to field 0.
    EXPECT_EQ(SetTwoBitState(0xFF, 1, 2), 0xFBu);
    EXPECT_EQ(SetTwoBitState(0, 16, 3), 0x3u);

    TestPlayer owner(nullptr, 0), watcher(nullptr, 2);
    ShipFleet seen, unseen, reserve, foreign;
    for (ShipFleet* fleet : {&seen, &unseen, &reserve, &foreign}) {
        fleet->m_pOwner = &owner;
        fleet->AddFlaggedShip(0, 3);
        fleet->AddFlaggedShip(0, 33);
    }
    // Replaces the owner given in the loop; the ships stay, so only ownership keeps this fleet out
    // of the totals.
    foreign.m_pOwner = &watcher;
    reserve.m_bPermanent = true;
    seen.SetSensorLevelA(2, 2);
    unseen.SetSensorLevelA(2, 1);
    StarFleet* fleets[] = {&seen, &unseen, &reserve, &foreign};
    int32_t totals[9];
    SumFleetShipCounts(fleets, 4, &owner, nullptr, totals);
    // Without a watcher sensor levels do not matter: seen and unseen give two ships each, while
    // the permanent fleet and the foreign one are left out.
    EXPECT_EQ(totals[0], 4);
    SumFleetShipCounts(fleets, 4, &owner, &watcher, totals);
    // For the watcher, index 2, the fleet at level 2 counts and the one at level 1 does not. The
    // answer is 2 and not 6, so each call starts its totals afresh.
    EXPECT_EQ(totals[0], 2);

    uint32_t mask = 7;
    CollectShipActions(fleets, 4, &owner, mask);
    // Bit 3 is 8 and bit 1, from 33 modulo 32, is 2, together 0xA. The 7 held before is
    // overwritten, not added to; bits 0 and 2 are gone.
    EXPECT_EQ(mask, 0xAu); // actions 3 and 33 (taken modulo 32)
    CollectShipActions(fleets, 4, nullptr, mask);
    EXPECT_EQ(mask, 0u);
}

TEST(MapLookups, SmallRecords)
{
    float color[4];
    ColorByState(color, 1);
    EXPECT_EQ(color[0], 1.0f);
    EXPECT_EQ(color[1], 1.0f);
    EXPECT_EQ(color[2], 0.0f);
    ColorByState(color, 7);
    EXPECT_EQ(color[2], 1.0f);
    EXPECT_TRUE(IsListedSpecialTech("ind_stltharm"));
    EXPECT_FALSE(IsListedSpecialTech(""));
    EXPECT_FALSE(IsListedSpecialTech(nullptr));
    ViewRecord view(nullptr);
    EXPECT_EQ(view.m_Indexes[3], -1);
    OptionalValue<int32_t> field;
    int32_t total = 10;
    // The third argument is added to the running total, 10 + 5 = 15, while the fourth is what the
    // field stores and marks as set.
    SetWithTotal(field, total, 5, 8);
    EXPECT_EQ(total, 15);
    EXPECT_EQ(field.m_Value, 8);
    EXPECT_EQ(field.m_bSet, 1);
    // The type has to be spelled out, as it cannot be deduced from nullptr.
    EXPECT_EQ(IdOrZero<TestPlayer>(nullptr), 0u);
}

TEST(MapLookups, RouteLoad)
{
    EXPECT_FLOAT_EQ(SystemRouteLoadFor(6000.0f, 2), 0.5f);
    // In proportion to the line above 5 would come to 1.25, but the load stops at 1.
    EXPECT_FLOAT_EQ(SystemRouteLoadFor(6000.0f, 5), 1.0f);
    EXPECT_FLOAT_EQ(SystemRouteLoadFor(6000.0f, 0), 0.0f);
    EXPECT_FLOAT_EQ(SystemRouteLoadFor(0.0f, 1), 1.0f); // no defence: full load, not a division by zero
    FakeSystem system;
    system.m_DefenseRating = 6000.0f;
    EXPECT_FLOAT_EQ(SystemRouteLoad(&system, 2), 0.5f);
    // No system at all means no load, unlike a system with a defence of 0, which is fully loaded.
    EXPECT_FLOAT_EQ(SystemRouteLoad(nullptr, 2), 0.0f);
}

TEST(MapLookups, CoveringSensorSource)
{
    TestPlayer player(nullptr, 1);
    SensorMap map;
    // A reference into the map itself, so each change to sources is what the next search sees. The
    // 1 has to match the index of player.
    std::vector<SensorSource>& sources = map.GetSources(1);
    const SensorSource* found = nullptr;
    float distance = 0.0f;

    // A source exactly at its reach covers nothing.
    sources.push_back({10.0f, Vec3(10.0f, 0.0f, 0.0f), 0});
    map.FindCoveringSource(&found, &distance, &player, Vec3(), 1.0f);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(distance, FLT_MAX);
    // The factor stretches the reach to 20, and the same source at distance 10 now covers the
    // point.
    map.FindCoveringSource(&found, &distance, &player, Vec3(), 2.0f);
    EXPECT_EQ(found, &sources[0]);
    EXPECT_FLOAT_EQ(distance, 10.0f);

    // A flagged source within half its reach beats a nearer unflagged one.
    sources = {{100.0f, Vec3(2.0f, 0.0f, 0.0f), 0}, {100.0f, Vec3(40.0f, 0.0f, 0.0f), 1}};
    // 40 is less than half the reach of 100, so the flag outweighs the nearer source at 2. The
    // distance output may be null. found has to be fetched again after each assignment to sources,
    // because the vector may move its elements.
    map.FindCoveringSource(&found, nullptr, &player, Vec3(), 1.0f);
    EXPECT_EQ(found, &sources[1]);
    // ... and stays against a nearer unflagged one that comes later.
    sources = {{100.0f, Vec3(40.0f, 0.0f, 0.0f), 1}, {100.0f, Vec3(2.0f, 0.0f, 0.0f), 0}};
    map.FindCoveringSource(&found, nullptr, &player, Vec3(), 1.0f);
    EXPECT_EQ(found, &sources[0]);
    // Beyond half its reach the flag does not help.
    sources = {{100.0f, Vec3(60.0f, 0.0f, 0.0f), 1}, {100.0f, Vec3(2.0f, 0.0f, 0.0f), 0}};
    // At 60 the flagged source still covers the point, but it is past 50 and competes by distance
    // alone, so the one at 2 wins.
    map.FindCoveringSource(&found, nullptr, &player, Vec3(), 1.0f);
    EXPECT_EQ(found, &sources[1]);
    // Same flags: the nearer, the later on equal distances.
    sources = {{100.0f, Vec3(3.0f, 0.0f, 0.0f), 0}, {100.0f, Vec3(0.0f, 3.0f, 0.0f), 0}};
    map.FindCoveringSource(&found, nullptr, &player, Vec3(), 1.0f);
    EXPECT_EQ(found, &sources[1]);

    EXPECT_EQ(SensorMap::FindSourceAt(sources, Vec3(0.0f, 3.0f, 0.0f)), sources.begin() + 1);
    // Half a unit off is no match, and the answer is then end(), which must be tested before it is
    // dereferenced.
    EXPECT_EQ(SensorMap::FindSourceAt(sources, Vec3(0.0f, 3.5f, 0.0f)), sources.end());
    // found still points at a source from the search above; a null player must reset it to null,
    // not leave it alone.
    map.FindCoveringSource(&found, &distance, nullptr, Vec3(), 1.0f);
    EXPECT_EQ(found, nullptr);
}

// A single source covers a point exactly when the point lies nearer than its
// reach, however the distance splits between the axes: points around the
// edge along x, off the axis, and tiny spans and reaches, against the float
// distance itself.
TEST(MapLookups, CoveringSourceAtTheEdgeOfItsReach)
{
    TestPlayer player(nullptr, 1);
    SensorMap map;
    std::vector<SensorSource>& sources = map.GetSources(1);
    std::vector<std::string> wrong;
    // Puts a single source at the given place, searches from the origin and compares the answer
    // with a plain strict comparison of distance and reach. Mismatches are collected instead of
    // failing at once, so one run shows them all.
    auto check = [&](float range, float factor, const Vec3& at) {
        sources = {{range, at, 0}};
        const SensorSource* found = nullptr;
        map.FindCoveringSource(&found, nullptr, &player, Vec3(), factor);
        // The sum stays in float, and for tiny points that decides the answer. 1e-25 squared is
        // below the smallest float, so d becomes 0 and a reach of 1e-30 covers the point; 1e-20
        // squared is about 1e-40, still a subnormal float, so that point is not covered.
        const float d = std::sqrt(at.x * at.x + at.y * at.y + at.z * at.z);
        if ((found != nullptr) != (d < factor * range))
            wrong.push_back(std::to_string(range) + " " + std::to_string(factor) + " at " +
                            std::to_string(at.x) + "," + std::to_string(at.y) + "," + std::to_string(at.z));
    };
    for (float range : {1.0f, 7.5f, 4000.0f, 1e-20f, 0.0f})
        for (float factor : {1.0f, 0.3f})
            for (float scale : {0.9999f, 0.99999f, 1.0f, 1.00001f, 1.00009f, 1.0001f, 1.0002f, 1.5f})
                for (float off : {0.0f, 1e-3f, 0.1f}) {
                    // The scales put the point just inside, on and just outside the edge. With a
                    // range of 0 everything collapses to distance 0, which is not less than 0, so
                    // nothing may be covered.
                    const float x = factor * range * scale;
                    check(range, factor, Vec3(x, off * range, 0.0f));
                    check(range, factor, Vec3(-x, 0.0f, off * range));
                    // One float step towards zero from x, the closest a point on the axis can get
                    // to the edge from inside.
                    check(range, factor, Vec3(std::nextafter(x, 0.0f), 0.0f, 0.0f));
                }
    // Squares that leave the floats: a point far beyond a tiny reach seen at
    // distance 0.
    for (float tiny : {1e-16f, 1e-20f, 1e-25f, 1e-29f})
        check(1e-30f, 1.0f, Vec3(tiny, 0.0f, 0.0f));
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

TEST(MapLookups, SlotCountsAndMoves)
{
    PlayerSlotList list;
    list.GetSlots().resize(5);
    // Client 7 is the local one and owns slot 0; slot 4 belongs to client 8. The checks on moves
    // below turn on this difference.
    list.SetLocalClientId(7);
    // Returns a reference, so the assignments below write into the list itself.
    auto runtime = [&](int32_t index) -> PlayerSlotRuntime& { return list.GetSlot(index)->m_Runtime; };
    runtime(0) = {};
    runtime(0).m_Occupant = PlayerSlotInfo::OCCUPANT_HUMAN;
    runtime(0).m_Owner = 7;
    runtime(0).m_State = PlayerSlotInfo::STATE_READY;
    runtime(1).m_State = PlayerSlotInfo::STATE_OPEN;
    runtime(2).m_State = PlayerSlotInfo::STATE_CLOSED;
    runtime(3).m_Occupant = PlayerSlotInfo::OCCUPANT_COMPUTER;
    runtime(3).m_State = PlayerSlotInfo::STATE_COMPUTER;
    runtime(4).m_Occupant = PlayerSlotInfo::OCCUPANT_HUMAN;
    runtime(4).m_Owner = 8;
    runtime(4).m_State = PlayerSlotInfo::STATE_NOT_READY;
    EXPECT_EQ(list.CountHumanSlots(), 2);
    EXPECT_EQ(list.CountActiveNonState1(), 4);

    // A client machine moves its own client onto open or computer slots only.
    EXPECT_FALSE(list.CanMoveClient(0, 0));
    EXPECT_TRUE(list.CanMoveClient(0, 1));
    EXPECT_TRUE(list.CanMoveClient(0, 3));
    EXPECT_FALSE(list.CanMoveClient(0, 2));
    EXPECT_FALSE(list.CanMoveClient(0, 4));
    // The target is open, but slot 4 holds client 8, which is not this machine's to move.
    EXPECT_FALSE(list.CanMoveClient(4, 1));
    EXPECT_FALSE(list.CanMoveClient(1, 3)); // no human in the source
    EXPECT_FALSE(list.CanMoveClient(0, 9));
    // The host may do all of these, but never into a running or non-playing slot.
    list.SetHost(true);
    // A closed target and another client's occupied source were both refused before SetHost.
    EXPECT_TRUE(list.CanMoveClient(0, 2));
    EXPECT_TRUE(list.CanMoveClient(4, 0));
    // Slot 1 was a valid target while it was open; once it is playing, even the host is refused.
    runtime(1).m_State = PlayerSlotInfo::STATE_PLAYING;
    EXPECT_FALSE(list.CanMoveClient(0, 1));
    list.GetSlot(3)->m_Settings.m_bPlay = false;
    EXPECT_FALSE(list.CanMoveClient(0, 3));

    EXPECT_FALSE(CanEditSlot(nullptr, 0));
    EXPECT_FALSE(CanEditSlot(&list, -1));
    EXPECT_TRUE(CanEditSlot(&list, 0));
}

// Plays listener, AI and view sink at once and writes them into one log, so the order of calls
// across the interfaces can be compared as text. "L" marks a listener event, "A" an AI event, and
// "player/system" a view update.
class Recorder : public IGameEventListener, public IPlayerAI, public ISystemViews {
public:
    void OnGameEvent(int32_t kind, int32_t playerId) override
    {
        m_Log += "L" + std::to_string(kind) + ":" + std::to_string(playerId) + " ";
    }
    int32_t GetPlayerId() const override { return 5; }
    void OnAIEvent(int32_t kind, const char* argument) override
    {
        m_Log += "A" + std::to_string(kind) + "'" + argument + "' ";
    }
    int32_t GetPlayerCount() const override { return 2; }
    StrategyPlayer* GetPlayer(int32_t index) const override { return index == 0 ? m_pFirst : m_pSecond; }
    int32_t GetSystemCount() const override { return 2; }
    void UpdateSystemView(int32_t system, StrategyPlayer* player) override
    {
        m_Log += std::to_string(player->GetPlayerIndex()) + "/" + std::to_string(system) + " ";
    }

    StrategyPlayer* m_pFirst = nullptr;
    StrategyPlayer* m_pSecond = nullptr;
    std::string m_Log;
};

TEST(MapLookups, RankingsEventsViewsAndClients)
{
    RankingTable table;
    table.m_Rows.push_back({3, {1, 2, 3, 4, 5, 6}});
    EXPECT_EQ(table.GetValue(3, 5), 6);
    // An unknown first key and a column past the six values both read as 0, so a caller cannot
    // tell them from a stored 0.
    EXPECT_EQ(table.GetValue(4, 5), 0);
    EXPECT_EQ(table.GetValue(3, 6), 0);

    Recorder recorder;
    StartAIPlayer(recorder, &recorder);
    // The listener hears both events for player 5 before the AI gets its own. Without a listener,
    // below, the AI event still comes.
    EXPECT_EQ(recorder.m_Log, "L10:5 L11:5 A8'' ");
    recorder.m_Log.clear();
    StartAIPlayer(recorder, nullptr);
    EXPECT_EQ(recorder.m_Log, "A8'' ");

    TestPlayer first(nullptr, 0), second(nullptr, 1);
    // UpdateSystemView dereferences its player, so both pointers have to be set before the
    // refresh.
    recorder.m_pFirst = &first;
    recorder.m_pSecond = &second;
    recorder.m_Log.clear();
    RefreshSystemViews(recorder);
    // Players form the outer loop: both systems for player 0, then both for player 1.
    EXPECT_EQ(recorder.m_Log, "0/0 0/1 1/0 1/1 ");

    PeerClient client;
    EXPECT_TRUE(client.IsIdle());
    client.m_Queue.push_back(1);
    EXPECT_FALSE(client.IsIdle());
    // Emptied so that the pending count alone has to keep the client from being idle.
    client.m_Queue.clear();
    client.m_PendingCount = 2;
    EXPECT_FALSE(client.IsIdle());

    ShipBlueprint blueprint;
    blueprint.m_Sections[1].m_Key = SectionKey(0, 3);
    EXPECT_TRUE(BlueprintSlotHasSection(blueprint.m_Sections, 1));
    EXPECT_FALSE(BlueprintSlotHasSection(blueprint.m_Sections, 0));
    EXPECT_FALSE(BlueprintSlotHasSection(blueprint.m_Sections, 3));
    EXPECT_EQ(GetBlueprintSlotSectionType(blueprint.m_Sections[0], nullptr), -1);
}

} // namespace
