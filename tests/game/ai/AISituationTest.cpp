// The AI's picture of its situation over a real game: a strategy server with
// a Human and a Varu player, one strategy client per player fed by the
// server's events, and the AI runner giving both clients their AI. The tests
// put fleets into a client's view, play the AI's turn as the host's machine
// does and read the records, registers, measures, tasks and logistics.
#include "game/ai/AISituation.h"
#include "AIRunnerRig.h"
#include "TestSupport.h"
#include "engine/core/Log.h"
#include "engine/net/BitStream.h"
#include "game/ai/AIFleetLogistics.h"
#include "game/ai/AIMeasures.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AITask.h"
#include "game/ai/AITaskLookups.h"
#include "game/ai/StrategyAIRunner.h"
#include "game/script/ScriptApi.h"
#include "game/strategy/client/RouteFinder.h"
#include "game/strategy/client/ServedClients.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// What a call writes to the log at verbosity 3 (the logistics lines' level).
std::string LoggedAtLevel3(const std::function<void()>& call)
{
    const unsigned verbosity = GetConsoleVerbosity();
    SetConsoleVerbosity(3);
    std::string text;
    {
        qvtest::CaptureFd err(2);
        qvtest::CaptureFd out(1);
        call();
        text = err.Text() + out.Text();
    }
    SetConsoleVerbosity(verbosity);
    return text;
}

// --- Record ids and the medium without a game ---

TEST(AIEventMediumIds, FreshIdsSkipIdsInUseAndNeverGiveZero)
{
    AIEventMedium medium;
    AIRecord* first = medium.CreateFleetRecord(100);
    AIRecord* second = medium.CreateSystemRecord(200);
    ASSERT_EQ(first->GetID(), 1u);
    ASSERT_EQ(second->GetID(), 2u);
    EXPECT_EQ(first->GetKind(), AIRecord::KIND_FLEET);
    EXPECT_EQ(second->GetKind(), AIRecord::KIND_SYSTEM);
    EXPECT_NE(first->GetOwnRegister(), nullptr);
    EXPECT_EQ(first->GetHostileRegister(), nullptr) << "fleet records have no hostile register";
    EXPECT_NE(second->GetHostileRegister(), nullptr);

    struct Case {
        uint32_t m_Counter;
        uint32_t m_Expected;
    };
    const Case cases[] = {
        {1, 3},          // records 1 and 2 in use
        {0, 3},          // 1 and 2 skipped
        {7, 8},          // free right away
        {UINT32_MAX, 3}, // the step past -1 would give 0; 1 and 2 are in use
    };
    for (const Case& c : cases) {
        medium.SetLastRecordId(c.m_Counter);
        EXPECT_EQ(medium.NewRecordId(), c.m_Expected) << "counter " << c.m_Counter;
    }
}

TEST(AIEventMediumIds, RegistersClearAtTheAnalysisAndLoseARemovedFleet)
{
    AIEventMedium medium;
    AIFleetRecord* fleet = medium.CreateFleetRecord(100);
    AIFleetRecord* gone = medium.CreateFleetRecord(101);
    AISystem* system = medium.CreateSystemRecord(200);
    fleet->m_Locale = {{101, 0}, {102, 1}};
    system->m_Locale = {{101, 1}, {103, 0}};
    system->m_EnemyLocale = {{101, 0}};
    // The situation's registration tells the medium of each fleet it enters.
    medium.NoteRegisteredFleet(101, *fleet);
    medium.NoteRegisteredFleet(102, *fleet);
    medium.NoteRegisteredFleet(101, *system);
    medium.NoteRegisteredFleet(103, *system);

    AIEvent removed;
    removed.m_Kind = AIEVENT_RECORD_REMOVED;
    removed.m_pRecord = gone;
    medium.Post(removed);
    EXPECT_EQ(fleet->m_Locale, (AIRegister{{102, 1}}));
    EXPECT_EQ(system->m_Locale, (AIRegister{{103, 0}}));
    EXPECT_TRUE(system->m_EnemyLocale.empty());

    AIEvent start;
    start.m_Kind = AIEVENT_ANALYSIS_START;
    medium.Post(start);
    EXPECT_TRUE(fleet->m_Locale.empty());
    EXPECT_TRUE(system->m_Locale.empty());
}

TEST(AIEventMediumIds, ASystemRecordReadsPastItsSituationAndADamagedCountFailsTheStream)
{
    AISysSit situation;
    situation.m_Sections = {{3, 0.5f}, {9, 2.0f}};
    situation.m_Families = {{4, 1.5f}};
    BitStream out;
    out.WriteObject("AISysSit", &situation);
    out.WriteInt("After", 77);
    {
        BitStream in(static_cast<const void*>(out.GetData()), out.GetSize());
        AISysSit read;
        in.ReadObject("AISysSit", &read);
        ASSERT_EQ(read.m_Sections.size(), 2u);
        EXPECT_EQ(read.m_Sections[1].m_SectionId, 9);
        EXPECT_FLOAT_EQ(read.m_Families[0].m_Value, 1.5f);
    }
    {
        // The system record drops what it reads and the stream goes on after it.
        BitStream in(static_cast<const void*>(out.GetData()), out.GetSize());
        AISystem record(1, 200);
        record.Load(in);
        int32_t after = 0;
        in.ReadInt("After", after);
        EXPECT_EQ(after, 77);
        EXPECT_TRUE(record.m_Situation.m_Sections.empty());
        EXPECT_FALSE(in.HasFailed());
    }

    // A count no game has: the stream fails, the list stays empty.
    struct BadList : ISerializable {
        void Load(IDataStream&) override {}
        void Save(IDataStream& stream) override { stream.WriteInt("Num", -5); }
    };
    struct BadSituation : ISerializable {
        void Load(IDataStream&) override {}
        void Save(IDataStream& stream) override
        {
            BadList list;
            stream.WriteObject("AISitSecs", &list);
        }
    };
    BadSituation bad;
    BitStream damaged;
    damaged.WriteObject("AISysSit", &bad);
    BitStream in(static_cast<const void*>(damaged.GetData()), damaged.GetSize());
    AISysSit read;
    in.ReadObject("AISysSit", &read);
    EXPECT_TRUE(in.HasFailed());
    EXPECT_TRUE(read.m_Sections.empty());
}

// --- Supply figures (no game needed) ---

TEST(AIFleetSupply, DeficitCountsInDestroyerRangesAndTankerCapacityDecides)
{
    struct Case {
        const char* m_Name;
        float m_Remaining, m_Full, m_UnitsFull, m_ToFirstSupply, m_LongestStretch;
        double m_Deficit;
    };
    const Case cases[] = {
        {"destroyer, range 2 of 8, supply at 5, stretch 6", 2, 8, 1, 5, 6, 0.375},
        {"a cruiser triples it", 2, 8, 3, 5, 6, 1.125},
        {"no supply point: only the stretch past the full range", 2, 8, 1, -1, 10, 0.25},
        {"enough range", 8, 8, 1, 5, 6, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(
            AISupplyDeficitOf(c.m_Remaining, c.m_Full, c.m_UnitsFull, c.m_ToFirstSupply, c.m_LongestStretch),
            c.m_Deficit)
            << c.m_Name;
    }

    // A real destroyer: the profile gives the same figures.
    ShipDesign design;
    design.m_ShipClass = 0;
    design.m_Summary.m_Range = 8.0f;
    StarShip ship(&design, nullptr);
    ship.m_Range = 2.0f;
    AIFleetProfile profile;
    AIShipListProfile(nullptr, {&ship}, profile);
    EXPECT_FLOAT_EQ(profile.m_SupplyUnitsFull, 1.0f);
    EXPECT_FLOAT_EQ(profile.m_SupplyUnitsHeld, 0.25f);
    AIPathNeeds needs{9.0f, 5.0f, 6.0f, 0.0f};
    EXPECT_DOUBLE_EQ(AISupplyDeficit(profile, needs), 0.375);
    EXPECT_FALSE(AIFleetCanMakeTrip(profile, needs)) << "no tankers";
    profile.m_TankerCapacity = 0.5f;
    EXPECT_TRUE(AIFleetCanMakeTrip(profile, needs));

    // No ships: every minimum stays at the largest float and there is no deficit.
    AIShipListProfile(nullptr, {}, profile);
    EXPECT_EQ(profile.m_FullRange, kAIFloatMax);
    EXPECT_EQ(AISupplyDeficit(profile, needs), 0.0);
}

// --- The real game ---

class AISituation : public aitest::AIRunnerRig {
protected:
    void SetUp() override
    {
        AIRunnerRig::SetUp();
        if (HasFatalFailure())
            return;
        m_pServer = std::make_unique<StrategyServer>(3);
        ASSERT_TRUE(m_pServer->InitGame(clienttest::HumanAndVaruSetup(2), nullptr));
        clienttest::JoinClients(*m_pServer, m_Clients);
        ASSERT_TRUE(Varu().CreateAI(false));
        ASSERT_NE(AI(), nullptr);
        // Three systems nobody owns, for fleets to stand at and head for.
        for (int32_t i = 0; i < Varu().GetSystemCount() && m_Free.size() < 3; ++i)
            if (!Varu().GetStarSystem(i)->GetOwner())
                m_Free.push_back(Varu().GetStarSystem(i));
        ASSERT_EQ(m_Free.size(), 3u);
    }
    void TearDown() override { AIRunnerRig::TearDown(); }

    StrategyPlayer* Own() { return Varu().GetLocalPlayer(); }
    // The Human player in the Varu client's view.
    StrategyPlayer* Enemy()
    {
        for (int32_t i = 0; i < Varu().GetPlayerCount(); ++i)
            if (Varu().GetPlayerAt(i) != Own())
                return Varu().GetPlayerAt(i);
        return nullptr;
    }

    ShipDesign* Design(int32_t shipClass, float range, uint32_t abilities = 0, float speed = 1.0f)
    {
        auto design = std::make_unique<ShipDesign>();
        design->m_ShipClass = shipClass;
        design->m_Summary.m_ShipClass = shipClass;
        design->m_Summary.m_Range = range;
        design->m_Summary.m_FtlSpeed = speed;
        design->m_Summary.m_NodeSpeed = speed;
        design->m_AbilityFlags = abilities;
        m_Designs.push_back(std::move(design));
        return m_Designs.back().get();
    }

    // A fleet of the player in the Varu client's view, at the system (none: in space).
    StarFleet* Fleet(StrategyPlayer* owner, StarSystem* at, const std::vector<ShipDesign*>& designs)
    {
        const Vec3 position = at ? at->GetPosition() : Vec3();
        StarFleet* fleet = Varu().CreateFleet(Varu().NextObjectID(), owner, position, "Test fleet");
        if (at)
            at->AddFleet(fleet);
        for (ShipDesign* design : designs) {
            StarShip* ship = Varu().CreateShip(Varu().NextObjectID(), owner, design);
            ship->m_Range = design->m_Summary.m_Range;
            fleet->AddShip(std::unique_ptr<StarShip>(ship));
        }
        return fleet;
    }
    static void Head(StarFleet* fleet, const StarMapNode* target, int32_t transport = DRIVE_WARP)
    {
        Waypoint waypoint(target->GetID(), transport, NodeRoute());
        const StarMapNode* from = fleet->GetLocation();
        fleet->SetFlightPlan(&waypoint, 1, from ? from->GetID() : 0);
    }

    AIRecord* Record(const NetworkObject* object)
    {
        return AI()->GetEventMedium().FindRecord(object->GetID());
    }
    // Every register entry of the fleet on the records of the view's systems and fleets.
    int32_t Registrations(const StarFleet* fleet)
    {
        int32_t count = 0;
        auto scan = [&](AIRecord* record) {
            for (AIRegister* reg : {record ? record->GetOwnRegister() : nullptr,
                                    record ? record->GetHostileRegister() : nullptr})
                if (reg)
                    for (const AIRegisterEntry& entry : *reg)
                        count += entry.m_FleetId == fleet->GetID() ? 1 : 0;
        };
        for (int32_t i = 0; i < Varu().GetSystemCount(); ++i)
            scan(Record(Varu().GetStarSystem(i)));
        for (int32_t i = 0; i < Varu().GetFleetCount(); ++i)
            scan(Record(Varu().GetStarFleet(i)));
        return count;
    }

    void PlayTurn(int32_t turn)
    {
        Varu().SetCurrentTurn(turn);
        const ValueEventRecord none;
        AI()->OnClientEvent(SEAITurn, &none);
        Varu().HandleEvent(SETurnStart, &none);
    }

    std::vector<std::unique_ptr<ShipDesign>> m_Designs;
    std::vector<StarSystem*> m_Free;
};

TEST_F(AISituation, PrepareTurnRegistersFleetsOnTheirTargetsAndARemovedFleetLeavesAtOnce)
{
    StarSystem* a = m_Free[0];
    StarSystem* b = m_Free[1];
    StarSystem* far = m_Free[2];
    const float reach = 1e7f;
    // An AI fleet heading for a hostile fleet, which heads back for it.
    StarFleet* hunter = Fleet(Own(), a, {Design(0, reach)});
    StarFleet* prey = Fleet(Enemy(), b, {Design(0, reach)});
    Head(hunter, prey);
    Head(prey, hunter);
    // An AI fleet and a hostile fleet short of fuel for the far system.
    const float tiny = 0.001f;
    ASSERT_GT(StarMapDistance(a, far), 10.0 * tiny);
    StarFleet* stranded = Fleet(Own(), a, {Design(0, tiny)});
    StarFleet* hostileStranded = Fleet(Enemy(), b, {Design(0, tiny)});
    Head(stranded, far);
    Head(hostileStranded, far);
    // An AI fleet at rest and a hostile one at rest.
    StarFleet* resting = Fleet(Own(), a, {Design(0, reach)});
    StarFleet* guard = Fleet(Enemy(), b, {Design(2, reach)});

    PlayTurn(2);

    ASSERT_NE(Record(prey), nullptr);
    EXPECT_EQ(*Record(prey)->GetOwnRegister(), (AIRegister{{hunter->GetID(), 0}}));
    EXPECT_EQ(Registrations(prey), 0) << "a hostile fleet heading for the AI's fleet is registered nowhere";
    EXPECT_EQ(*Record(far)->GetOwnRegister(),
              (AIRegister{{stranded->GetID(), AIRegisterEntry::kCannotArrive}}));
    EXPECT_EQ(*Record(far)->GetHostileRegister(),
              (AIRegister{{hostileStranded->GetID(), AIRegisterEntry::kCannotArrive}}));
    EXPECT_EQ(AIThreatPoints(*AI(), far->GetID(), 1000), 0) << "a fleet that cannot arrive adds nothing";
    EXPECT_EQ(Registrations(resting), 0) << "an idle AI fleet is free, not registered";
    const AIRegister& atB = *Record(b)->GetHostileRegister();
    EXPECT_NE(std::find(atB.begin(), atB.end(), AIRegisterEntry{guard->GetID(), 0}), atB.end())
        << "an idle hostile fleet counts where it stands";
    EXPECT_EQ(AIThreatPoints(*AI(), b->GetID(), 0), 16);

    // The removal reaches every register within the one dispatch.
    const uint32_t records = static_cast<uint32_t>(AI()->GetEventMedium().GetRecordCount());
    Varu().DeleteFleet(hunter, true, 0);
    Varu().DeleteFleet(stranded, true, 0);
    EXPECT_TRUE(Record(prey)->GetOwnRegister()->empty());
    EXPECT_TRUE(Record(far)->GetOwnRegister()->empty());
    EXPECT_EQ(AI()->GetEventMedium().GetRecordCount(), records - 2);

    // The next analysis starts from empty registers.
    Varu().DeleteFleet(hostileStranded, true, 0);
    PlayTurn(3);
    EXPECT_TRUE(Record(far)->GetHostileRegister()->empty());
}

TEST_F(AISituation, ThreatAndDefenceNeedCountTheHostileShipsAtOrArrivingAtTheSystem)
{
    StarSystem* target = m_Free[0];
    StarSystem* start = m_Free[1];
    AIRegister& hostile = *Record(target)->GetHostileRegister();
    auto enlist = [&](StarFleet* fleet, int32_t flags = 0) { hostile.push_back({fleet->GetID(), flags}); };

    StarFleet* dreadnought = Fleet(Enemy(), target, {Design(2, 1e7f)});
    // A cruiser five turns out: its speed covers the distance in 4.5 turns.
    const float distance = static_cast<float>(StarMapDistance(start, target));
    ASSERT_GT(distance, 0.0f);
    StarFleet* cruiser = Fleet(Enemy(), start, {Design(1, 1e7f, 0, distance / 4.5f)});
    Head(cruiser, target);
    const std::vector<Waypoint>& plan = *cruiser->GetWaypoints();
    ASSERT_EQ(cruiser->TotalTurns(plan.data(), 1), 5);
    enlist(dreadnought);
    enlist(cruiser);
    EXPECT_EQ(AIThreatPoints(*AI(), target->GetID(), 4), 16);
    EXPECT_EQ(AIThreatPoints(*AI(), target->GetID(), 5), 20);
    cruiser->m_Ships[0]->m_EncounterId = 7;
    EXPECT_EQ(AIThreatPoints(*AI(), target->GetID(), 5), 340) << "a roaming monster adds 320";
    EXPECT_EQ(AIThreatPoints(*AI(), target->GetID(), 4), 16) << "the monster is still on its way";
    EXPECT_EQ(AIThreatPoints(*AI(), start->GetID(), 5), 0) << "an unregistered system has no threat";

    // The defence need of a populous colony: 3 hostile ships are below the
    // threshold of 4; a hostile gate ship among them adds 32.
    hostile.clear();
    target->m_Population = 500000000;
    StarFleet* three = Fleet(Enemy(), target, {Design(0, 1e7f), Design(0, 1e7f), Design(0, 1e7f)});
    enlist(three);
    EXPECT_EQ(AIDefenceNeed(*AI(), *target), 0);
    EXPECT_EQ(AIGateDefenceNeed(*AI(), *target), 4);
    three->m_Ships[2]->m_pDesign = Design(0, 1e7f, 64);
    EXPECT_EQ(AIDefenceNeed(*AI(), *target), 32);
    EXPECT_EQ(AIGateDefenceNeed(*AI(), *target), 52);
    target->m_Population = 1000;
    EXPECT_EQ(AIDefenceNeed(*AI(), *target), 3 * 3 + 32) << "a small colony triples the threat";
    hostile.back().m_Flags = AIRegisterEntry::kCannotArrive;
    EXPECT_EQ(AIDefenceNeed(*AI(), *target), 0);
}

TEST_F(AISituation, HopsRefillInSuppliedSpaceAndGatesCostNoDistance)
{
    // The AI's own colony refills; an unowned system does not.
    StarSystem* home = nullptr;
    for (int32_t i = 0; i < Varu().GetSystemCount() && !home; ++i)
        if (Varu().GetStarSystem(i)->GetOwner() == Own())
            home = Varu().GetStarSystem(i);
    ASSERT_NE(home, nullptr);
    StarSystem* free = m_Free[0];
    AIHopEstimate hop;
    AIEstimateHop(*AI(), DRIVE_WARP, 5.0, 1e7f, 1.0f, 1.0f, free, home, 0, hop);
    EXPECT_EQ(hop.m_HopKind, RouteFinder::KIND_WARP);
    EXPECT_DOUBLE_EQ(hop.m_Distance, StarMapDistance(free, home));
    EXPECT_DOUBLE_EQ(hop.m_SupplyAfter, 1e7) << "whatever the hop's length";
    AIEstimateHop(*AI(), DRIVE_WARP, 1e6, 1e7f, 1.0f, 1.0f, home, free, 0, hop);
    EXPECT_DOUBLE_EQ(hop.m_SupplyAfter, 1e6 - StarMapDistance(home, free));
    AIEstimateHop(*AI(), DRIVE_WARP, 1.0, 1e7f, 1.0f, 1.0f, home, free, 0, hop);
    EXPECT_DOUBLE_EQ(hop.m_SupplyAfter, 0.0) << "never below 0";

    // Gate to gate: no distance, the supply is kept; gate to a system without: kind 0.
    StarSystem* other = m_Free[1];
    const uint32_t bit = StarSystem::PlayerMaskBit(Varu().GetLocalPlayerIndex());
    free->m_PlayerHasGate |= bit;
    other->m_PlayerHasGate |= bit;
    AIEstimateHop(*AI(), DRIVE_STL, 5.0, 10.0f, 1.0f, 1.0f, free, other, 0, hop);
    EXPECT_EQ(hop.m_HopKind, RouteFinder::KIND_GATE);
    EXPECT_DOUBLE_EQ(hop.m_Distance, 0.0);
    EXPECT_DOUBLE_EQ(hop.m_SupplyAfter, 5.0);
    EXPECT_DOUBLE_EQ(hop.m_Time, 1.0);
    other->m_PlayerHasGate &= ~bit;
    AIEstimateHop(*AI(), DRIVE_WARP, 5.0, 10.0f, 1.0f, 1.0f, free, other, 0, hop);
    EXPECT_EQ(hop.m_HopKind, RouteFinder::KIND_NONE);
}

TEST_F(AISituation, CombatReportsAreKeptPerSystemAndTheMediumLogsItsRecords)
{
    CombatList reports(4);
    int32_t id = 1;
    for (CombatDescriptor& entry : reports) {
        entry.m_CombatId = id++;
        entry.m_Turn = 4;
    }
    // In the server's order, the battles of older turns first: one that this
    // AI never held is not news.
    reports.front().m_SystemId = static_cast<int32_t>(m_Free[1]->GetID());
    reports.front().m_Turn = 2;
    auto second = std::next(reports.begin());
    second->m_SystemId = static_cast<int32_t>(m_Free[0]->GetID());
    second->m_bAutomatic = true;
    auto third = std::next(second);
    third->m_SystemId = static_cast<int32_t>(m_Free[1]->GetID());
    reports.back().m_SystemId = 0;
    TurnReportEventRecord report;
    report.m_pCombatReports = &reports;
    Varu().SetCurrentTurn(4);
    AI()->OnClientEvent(SETurnReport, &report);
    const std::vector<AICombatRecord>& records = AI()->GetEventMedium().GetCombatRecords();
    ASSERT_EQ(records.size(), 2u) << "a report without system is not kept";
    EXPECT_EQ(records[0].m_SystemId, m_Free[0]->GetID());
    EXPECT_TRUE(records[0].m_bMarked);
    EXPECT_EQ(records[0].m_Turn, 4);
    EXPECT_EQ(AI()->GetCombatRecordCount(), 2);

    // The server sends every report it keeps each turn: a battle already held
    // is not taken again, even a turn later.
    Varu().SetCurrentTurn(5);
    AI()->OnClientEvent(SETurnReport, &report);
    ASSERT_EQ(AI()->GetCombatRecordCount(), 2);
    EXPECT_EQ(records[0].m_Turn, 4);

    // A record without system (as an older one may be) goes at the next intake.
    AI()->GetEventMedium().EditCombatRecords()[1].m_SystemId = 0;
    const TurnReportEventRecord empty;
    AI()->OnClientEvent(SETurnReport, &empty);
    EXPECT_EQ(AI()->GetCombatRecordCount(), 1);

    // Records of hundreds of systems the AI no longer finds all go; the one
    // at a known system stays, whatever sits around it in the list.
    std::vector<AICombatRecord>& edited = AI()->GetEventMedium().EditCombatRecords();
    for (uint32_t n = 0; n < 600; ++n) {
        AICombatRecord gone;
        gone.m_SystemId = 900000u + (n % 300u) * 7u;
        edited.insert(n % 2 == 0 ? edited.begin() : edited.end(), gone);
    }
    AI()->OnClientEvent(SETurnReport, &empty);
    ASSERT_EQ(AI()->GetCombatRecordCount(), 1);
    EXPECT_EQ(records[0].m_SystemId, m_Free[0]->GetID());

    // The medium's sync log follows its registers.
    const uint32_t before = AI()->SyncLogState();
    EXPECT_EQ(AI()->SyncLogState(), before);
    Record(m_Free[0])->GetOwnRegister()->push_back({12345, 1});
    EXPECT_NE(AI()->SyncLogState(), before);
}

TEST_F(AISituation, ExplorationListsAndGoalFactorsFollowTheirRules)
{
    PlayTurn(2);
    // Every candidate is unowned and unseen; every known visible system is unowned, visited and seen.
    for (uint32_t id : AI()->GetExplorationCandidates()) {
        const auto* system = Varu().LookupObject<StarSystem>(id);
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->GetOwner(), nullptr);
        EXPECT_FALSE(system->IsVisibleTo(Own()));
    }
    for (uint32_t id : AI()->GetKnownVisibleSystems()) {
        const auto* system = Varu().LookupObject<StarSystem>(id);
        EXPECT_TRUE(system->HasVisited(Own()) && system->IsVisibleTo(Own()));
    }
    const size_t unowned = static_cast<size_t>(std::count_if(
        m_Free.begin(), m_Free.end(), [this](const StarSystem* s) { return !s->IsVisibleTo(Own()); }));
    EXPECT_GE(AI()->GetExplorationCandidates().size(), unowned);

    StarSystem* system = m_Free[0];
    EXPECT_EQ(AI()->GetSystemGoalFactor(system->GetID()), 1.0f) << "none stored";
    AI()->SetSystemGoalFactor(system, -1.0f);
    EXPECT_EQ(AI()->GetSystemGoalFactor(system->GetID()), 1.0f) << "a negative factor is ignored";
    AI()->SetSystemGoalFactor(system, 0.0f);
    EXPECT_EQ(AI()->GetSystemGoalFactor(system->GetID()), 0.0f) << "0 is stored";
    system->m_bDestroyed = true;
    AI()->SetSystemGoalFactor(system, 3.0f);
    EXPECT_EQ(AI()->GetSystemGoalFactor(system->GetID()), 0.0f) << "a destroyed system is ignored";
    EXPECT_FALSE(AINodeIsLive(*AI(), system->GetID()));
    EXPECT_FALSE(AINodeIsUsable(*AI(), system->GetID()));
    EXPECT_TRUE(AINodeIsLive(*AI(), Fleet(Own(), nullptr, {})->GetID()));

    // From turn 100 on, without the strategic range benefit, every reach test passes.
    AI()->SetEngineRanges(0.001f, 0.001f, 0.0f);
    Varu().SetCurrentTurn(100);
    EXPECT_TRUE(AIRangeTestWaived(*AI()));
    EXPECT_TRUE(AITaskReachTest(*AI(), m_Free[1], m_Free[2], false));
}

// The developed colonies in reach, the system value of the colonise order
// and the attack order by the nearest developed colony.
TEST_F(AISituation, DevelopedColoniesSystemValueAndNearnessFollowTheirRules)
{
    // One developed colony: the first own system; the others undeveloped.
    StarSystem* home = nullptr;
    for (int32_t i = 0; i < Varu().GetSystemCount(); ++i) {
        StarSystem* system = Varu().GetStarSystem(i);
        if (system->GetOwner() != Own())
            continue;
        system->m_Infrastructure = home ? 0.0f : 1.0f;
        home = home ? home : system;
    }
    ASSERT_NE(home, nullptr);
    home->m_InfrastructureBonus = 0.0f;
    home->m_Suitability = Own()->m_IdealSuitability;
    PlayTurn(2);
    EXPECT_EQ(AI()->GetDevelopedColoniesInReach(), std::vector<uint32_t>{home->GetID()});
    home->m_Infrastructure = 0.5f;
    AI()->RebuildDevelopedColoniesInReach();
    EXPECT_TRUE(AI()->GetDevelopedColoniesInReach().empty()) << "infrastructure below 1";
    home->m_Infrastructure = 1.0f;

    // Size x Res x Size as integers, the goal factor, the climate and the infrastructure.
    StarSystem* system = m_Free[0];
    system->m_Size = 3;
    system->m_Resources = 5;
    system->m_Suitability = Own()->m_IdealSuitability + 0.5f;
    system->m_Infrastructure = 0.25f;
    EXPECT_FLOAT_EQ(AISystemValue(*AI(), *system), 45.0f / 51.0f * 2.0f);
    AI()->SetSystemGoalFactor(system, 2.0f);
    EXPECT_FLOAT_EQ(AISystemValue(*AI(), *system), 90.0f / 51.0f * 2.0f);
    EXPECT_EQ(AI()->GetSystemGoalFactor(nullptr), 1.0f);

    // The nearer of two systems to the developed colony comes first; without
    // any developed colony neither is nearer.
    StarSystem* a = m_Free[1];
    StarSystem* b = m_Free[2];
    const bool aNearer = StarMapDistance(a, home) < StarMapDistance(b, home);
    EXPECT_EQ(AICloserToOwnColony(*AI(), *a, *b), aNearer);
    EXPECT_EQ(AICloserToOwnColony(*AI(), *b, *a), StarMapDistance(b, home) < StarMapDistance(a, home));
    home->m_Suitability = Own()->m_IdealSuitability + 1.0f;
    EXPECT_FALSE(AICloserToOwnColony(*AI(), *a, *b));
    EXPECT_FALSE(AICloserToOwnColony(*AI(), *b, *a));
}

TEST_F(AISituation, KeptDevelopedColoniesLastOneStepAndTurn)
{
    // The first own system is developed, a second one not yet.
    StarSystem* home = nullptr;
    StarSystem* spare = nullptr;
    for (int32_t i = 0; i < Varu().GetSystemCount(); ++i) {
        StarSystem* system = Varu().GetStarSystem(i);
        if (system->GetOwner() != Own())
            continue;
        system->m_Infrastructure = home ? 0.0f : 1.0f;
        system->m_InfrastructureBonus = 0.0f;
        system->m_Suitability = Own()->m_IdealSuitability;
        if (!home)
            home = system;
        else if (!spare)
            spare = system;
    }
    ASSERT_NE(home, nullptr);
    ASSERT_NE(spare, nullptr);
    EXPECT_EQ(AI()->GetStepColonies(), nullptr) << "nothing kept outside a step";
    EXPECT_EQ(AINearestBase(*AI(), spare), home);
    {
        const AIStepColoniesScope colonies(*AI());
        EXPECT_EQ(AINearestBase(*AI(), spare), home);
        spare->m_Infrastructure = 1.0f;
        EXPECT_EQ(AINearestBase(*AI(), spare), home) << "kept within the turn";
        Varu().SetCurrentTurn(Varu().GetCurrentTurn() + 1);
        EXPECT_EQ(AINearestBase(*AI(), spare), spare) << "built again in a new turn";
        spare->m_Infrastructure = 0.0f;
    }
    EXPECT_EQ(AI()->GetStepColonies(), nullptr);
    EXPECT_EQ(AINearestBase(*AI(), spare), home) << "built afresh after the step";
    spare->m_Infrastructure = 1.0f;
    EXPECT_EQ(AINearestBase(*AI(), spare), spare);
}

TEST_F(AISituation, TasksRankByPriorityStablyAndForgetRemovedNodes)
{
    const uint32_t s0 = m_Free[0]->GetID();
    const uint32_t s1 = m_Free[1]->GetID();
    const uint32_t s2 = m_Free[2]->GetID();
    AITask* explore1 = AI()->AddTask(std::make_unique<AITExplore>(s0, s2));
    AITask* invade = AI()->AddTask(std::make_unique<AITInvade>(s0, s1));
    AITask* explore2 = AI()->AddTask(std::make_unique<AITExplore>(s0, s1));
    AITask* breakInvade = AI()->AddTask(std::make_unique<AITAttackBlockade>(AI(), s0, s1, 0));
    AITask* breakExplore = AI()->AddTask(std::make_unique<AITAttackBlockade>(AI(), s0, s2, 0));
    auto& reports = AI()->EditBlockadeReports();
    reports.push_back({1, invade->GetSerial(), s1});
    reports.push_back({1, explore1->GetSerial(), s2});
    EXPECT_EQ(breakInvade->GetPriority(), 501);
    EXPECT_EQ(breakExplore->GetPriority(), 100) << "an exploration gives way";
    reports[1].m_TaskSerial = 0;
    EXPECT_EQ(breakExplore->GetPriority(), 100) << "a report without task";
    const int32_t role = static_cast<AITInvade*>(invade)->m_PlanetAttackRole;
    EXPECT_TRUE(role == 18 || role == 19);

    AI()->SortAndEvaluateTasks();
    std::vector<AITask*> order;
    for (const auto& task : AI()->GetTasks())
        order.push_back(task.get());
    EXPECT_EQ(order, (std::vector<AITask*>{explore1, explore2, breakInvade, invade, breakExplore}));
    EXPECT_EQ(AI()->GetCurrentTask(), nullptr);

    // One debug line each, with the nodes' names.
    const std::string n0 = m_Free[0]->GetDisplayName();
    const std::string n1 = m_Free[1]->GetDisplayName();
    const std::string n2 = m_Free[2]->GetDisplayName();
    const AITColonizeAt colonizeAt(s1);
    const AITRespondAttackSystem respondAttack(s2, {});
    const AITAdvanceIdleShips advance;
    AITExplore detached(s0, s1);
    struct TraceCase {
        const AITask* m_pTask;
        std::string m_Line;
    };
    const TraceCase traces[] = {
        {explore1, "AITExplore: " + n0 + " -> " + n2 + "\n"},
        {breakInvade, "AITAttackBlockade: " + n0 + " -> " + n1 + "\n"},
        {&detached, "AITExplore:  -> \n"}, // no context: no names
        {&advance, "AITAdvanceIdleShips: n/a -> n/a\n"},
    };
    for (const TraceCase& c : traces)
        EXPECT_EQ(LoggedAtLevel3([&] { c.m_pTask->Trace(); }), c.m_Line);
    auto* attached = static_cast<AITColonizeAt*>(AI()->AddTask(std::make_unique<AITColonizeAt>(s1)));
    EXPECT_EQ(LoggedAtLevel3([&] { attached->Trace(); }), "AITColonizeAt: " + n1 + "\n");
    EXPECT_EQ(attached->m_TurnStamp, -1);
    EXPECT_STREQ(colonizeAt.GetName(), "AITColonizeAt");
    EXPECT_EQ(respondAttack.GetPriority(), 980);
    EXPECT_STREQ(AITaskTypeName(13), "");

    // A fleet that leaves: source to none, the task finishes at the next
    // execute pass with its pairs; a respond task loses the entry, a
    // steamroll keeps a none in its place and lives on.
    StarFleet* fleet = Fleet(Own(), m_Free[0], {Design(0, 1e7f)});
    const uint32_t f = fleet->GetID();
    AITask* escort = AI()->AddTask(std::make_unique<AITEscortGate>(f, s1));
    auto* respond = static_cast<AITRespondTask*>(
        AI()->AddTask(std::make_unique<AITRespondDefendSystem>(s1, std::vector{f, 7u})));
    auto steamroll = std::make_unique<AITSteamroll>();
    steamroll->m_Nodes = std::vector<uint32_t>{f, s2};
    auto* roller = static_cast<AITNodeListTask*>(AI()->AddTask(std::move(steamroll)));
    AI()->EditTaskFleets().push_back({escort->GetSerial(), f});
    Varu().DeleteFleet(fleet, true, 0);
    EXPECT_EQ(escort->GetSource(), 0u);
    EXPECT_EQ(escort->GetTarget(), s1);
    EXPECT_EQ(respond->m_Fleets, std::vector<uint32_t>{7u});
    EXPECT_EQ(*roller->m_Nodes, (std::vector<uint32_t>{0u, s2}));
    const size_t before = AI()->GetTasks().size();
    const int32_t escortSerial = escort->GetSerial();
    // The other tasks here stand on free systems: those whose validity fails
    // there finish in the same pass.
    size_t invalid = 0;
    for (const auto& task : AI()->GetTasks())
        invalid += task.get() != escort && task->Execute(*AI()) ? 1 : 0;
    AI()->ExecuteTasks();
    EXPECT_EQ(AI()->GetTasks().size(), before - 1 - invalid);
    EXPECT_EQ(AI()->FindTask(escortSerial), nullptr);
    EXPECT_TRUE(AI()->GetTaskFleets().empty());
    EXPECT_NE(std::find_if(AI()->GetTasks().begin(), AI()->GetTasks().end(),
                           [roller](const auto& t) { return t.get() == roller; }),
              AI()->GetTasks().end());
}

TEST_F(AISituation, KeptPathsServeEveryFleetAtASystemAndFollowTheTransitCounts)
{
    AI()->SetEngineRanges(1e7f, 1e7f, 0.0f);
    StarSystem* a = m_Free[0];
    StarSystem* b = m_Free[1];
    StarFleet* first = Fleet(Own(), a, {Design(0, 1e7f)});
    StarFleet* second = Fleet(Own(), a, {Design(0, 1e7f)});
    auto same = [](const AIPath& x, const AIPath& y) {
        if (x.size() != y.size())
            return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (x[i].m_NodeId != y[i].m_NodeId || x[i].m_Drive != y[i].m_Drive ||
                x[i].m_Turns != y[i].m_Turns || x[i].m_Distance != y[i].m_Distance)
                return false;
        return true;
    };
    // Outside a turn step nothing is kept: these are fresh searches.
    const AIPath fromFirst = AIFindPath(*AI(), first, b);
    const AIPath fromSecond = AIFindPath(*AI(), second, b);
    ASSERT_GE(fromFirst.size(), 2u);
    AIPath kept;
    {
        const AIPathCacheScope paths(*AI());
        // One search for both fleets at a: each path still starts at its own fleet.
        EXPECT_TRUE(same(AIFindPath(*AI(), first, b), fromFirst));
        EXPECT_TRUE(same(AIFindPath(*AI(), second, b), fromSecond));
        EXPECT_EQ(AIFindPath(*AI(), second, b).front().m_NodeId, second->GetID());

        // Borers heading along new node lines out of a and b fill both
        // systems' transit counts, which closes the free node hop between them.
        for (int32_t i = 0; i < 15; ++i) {
            StarFleet* borer = Fleet(Own(), a, {Design(0, 1e7f, kAIAbilityNodeBore)});
            Waypoint waypoint(b->GetID(), DRIVE_NODE, NodeRoute(-1, a->GetID(), b->GetID()));
            borer->SetFlightPlan(&waypoint, 1, a->GetID());
        }
        kept = AIFindPath(*AI(), first, b);
    }
    const AIPath fresh = AIFindPath(*AI(), first, b);
    ASSERT_FALSE(same(fresh, fromFirst)) << "the transits change the path";
    EXPECT_TRUE(same(kept, fresh));
}

TEST_F(AISituation, KeptShipsInReachLastTillAnOrderChangesAFleet)
{
    AI()->SetEngineRanges(1e7f, 1e7f, 0.0f);
    Varu().SetOrdersClosed(false);
    StarSystem* a = m_Free[0];
    StarSystem* b = m_Free[1];
    StarFleet* first = Fleet(Own(), a, {Design(0, 1e7f)});
    StarFleet* second = Fleet(Own(), a, {Design(0, 1e7f)});
    StarShip* one = first->m_Ships.front().get();
    StarShip* two = second->m_Ships.front().get();
    // The two ships in the order the search gives them (the game's own ships left out).
    auto inReach = [&] {
        std::vector<AICandidate> found;
        AIFindShipsInReach(*AI(), b, 1e9, 0.0, false, found);
        std::vector<StarShip*> ships;
        for (const AICandidate& candidate : found)
            if (candidate.m_pShip == one || candidate.m_pShip == two)
                ships.push_back(candidate.m_pShip);
        return ships;
    };
    const std::vector<StarShip*> fleetOrder{one, two};
    ASSERT_EQ(inReach(), fleetOrder);
    {
        const AIReachFactsScope reach(*AI());
        EXPECT_EQ(inReach(), fleetOrder);
        // A node-line player's new path counts its transits: it changes the facts.
        uint64_t orders = Varu().GetFleetOrderCount();
        StarMapNode* target = b;
        ASSERT_TRUE(Varu().OrderFleetMove(second, &target, 1));
        EXPECT_GT(Varu().GetFleetOrderCount(), orders);
        EXPECT_EQ(inReach(), fleetOrder);
        // The research rate and a fleet's layout leave them; a change behind
        // the orders' back is not seen within the step.
        orders = Varu().GetFleetOrderCount();
        ASSERT_TRUE(Varu().OrderResearchRate(0.5f));
        ASSERT_TRUE(Varu().OrderFleetLayout(second, second->m_Layout));
        EXPECT_EQ(Varu().GetFleetOrderCount(), orders);
        second->SetFlags(StarFleet::FLAG_HELD, true);
        EXPECT_EQ(inReach(), fleetOrder) << "kept within the step";
        second->SetFlags(StarFleet::FLAG_HELD, false);

        // The first ship joins the second's fleet, behind its ship: the
        // order changes the fleets and the answer with them.
        ASSERT_NE(Varu().OrderTransfer(a, {static_cast<int32_t>(one->GetID())}, second), nullptr);
        EXPECT_GT(Varu().GetFleetOrderCount(), orders);
        EXPECT_EQ(inReach(), (std::vector<StarShip*>{two, one}));
    }
    EXPECT_EQ(AI()->GetReachFacts(Varu().GetFleetOrderCount()), nullptr) << "nothing kept outside a step";
}

TEST_F(AISituation, LookupsByIdWithinAStepKnowOnlyTheSystems)
{
    StarSystem* a = m_Free[0];
    StarFleet* fleet = Fleet(Own(), a, {Design(0, 1e7f)});
    const uint32_t fleetId = fleet->GetID();
    EXPECT_EQ(AI()->KnownSystemObject(a), nullptr) << "nothing known outside a step";
    const AIPathCacheScope paths(*AI());
    EXPECT_EQ(AI()->KnownSystemObject(a), a);
    EXPECT_EQ(AINodeById(*AI(), a->GetID()), a);
    EXPECT_EQ(AISystemById(*AI(), a->GetID()), a);
    EXPECT_EQ(AINodeById(*AI(), fleetId), fleet);
    EXPECT_EQ(AISystemById(*AI(), fleetId), nullptr);
    // A fleet merged away within the step is gone from the lookups at once.
    Varu().DeleteFleet(fleet, true, 0);
    EXPECT_EQ(AINodeById(*AI(), fleetId), nullptr);
}

TEST_F(AISituation, ReachTestsFollowTheRuleOrder)
{
    AI()->SetEngineRanges(1e7f, 1e7f, 0.0f);
    // A fleet in open space starts off the node lines: its first hop is
    // free flight; a target two systems on has a node-line hop to measure.
    StarFleet* fleet = Fleet(Own(), nullptr, {Design(0, 1e7f)});
    const Vec3 a = m_Free[0]->GetPosition();
    const Vec3 b = m_Free[1]->GetPosition();
    fleet->m_Position = Vec3((a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f, (a.z + b.z) / 2.0f);
    StarMapNode* from = fleet;
    StarSystem* to = nullptr;
    for (int32_t j = 0; j < Varu().GetSystemCount() && !to; ++j) {
        const AIPath found = AIFindPath(*AI(), from, Varu().GetStarSystem(j));
        if (found.size() >= 3 && !AIPathOnNodeLines(*AI(), found) &&
            AIMeasurePath(*AI(), found).m_LongestHop > 0.0f)
            to = Varu().GetStarSystem(j);
    }
    ASSERT_NE(to, nullptr);
    AIReachCheck check;

    // A node-line species off the node lines, no borer, a travel range that
    // covers the hop: not ready, the shortfall is the longest hop.
    const AIPath path = AIFindPath(*AI(), from, to);
    const AIPathNeeds needs = AIMeasurePath(*AI(), path);
    ASSERT_GT(needs.m_LongestHop, 0.0f);
    AIReachTest(*AI(), fleet, from, to, check);
    EXPECT_EQ(check.m_pDestination, to);
    EXPECT_FALSE(check.m_bReady);
    EXPECT_FLOAT_EQ(check.m_Shortfall, needs.m_LongestHop);
    EXPECT_GE(check.m_Turns, 0) << "turns are computed either way";

    // A travel range below the hop: ready.
    AI()->SetEngineRanges(needs.m_LongestHop / 2.0f, 1e7f, 0.0f);
    AIReachTest(*AI(), fleet, from, to, check);
    EXPECT_TRUE(check.m_bReady);
    EXPECT_FLOAT_EQ(check.m_Shortfall, 0.0f);

    // A borer whose range covers the hop: ready.
    AI()->SetEngineRanges(1e7f, 1e7f, 0.0f);
    StarFleet* bored = Fleet(Own(), nullptr, {Design(0, 1e7f), Design(0, 1e7f, kAIAbilityNodeBore)});
    bored->m_Position = fleet->m_Position;
    AIReachTest(*AI(), bored, from, to, check);
    EXPECT_TRUE(check.m_bReady);

    // A fleet whose ships cannot span the hop: not ready, whatever comes after.
    StarFleet* shortRange = Fleet(Own(), nullptr, {Design(0, needs.m_LongestHop / 2.0f, kAIAbilityNodeBore)});
    shortRange->m_Position = fleet->m_Position;
    AIReachTest(*AI(), shortRange, from, to, check);
    EXPECT_FALSE(check.m_bReady);
    EXPECT_FLOAT_EQ(check.m_Shortfall, 0.0f);
}

TEST_F(AISituation, ASpeciesWithoutTheNodeLineTraitIsReadyOffTheNodeLines)
{
    StrategyClient& human = *m_Clients[0];
    ASSERT_TRUE(human.CreateAI(false));
    auto* ai = static_cast<AIPlayerContext*>(human.GetAIContext());
    ASSERT_NE(ai, nullptr);
    ASSERT_FALSE(AISpeciesTrait(*ai, 1));
    StarSystem* from = human.LookupObject<StarSystem>(m_Free[0]->GetID());
    StarSystem* to = human.LookupObject<StarSystem>(m_Free[1]->GetID());
    ASSERT_TRUE(from && to);
    auto design = Design(0, 1e7f);
    StarFleet* fleet =
        human.CreateFleet(human.NextObjectID(), human.GetLocalPlayer(), from->GetPosition(), "F");
    from->AddFleet(fleet);
    StarShip* ship = human.CreateShip(human.NextObjectID(), human.GetLocalPlayer(), design);
    ship->m_Range = 1e7f;
    fleet->AddShip(std::unique_ptr<StarShip>(ship));
    ai->SetEngineRanges(1e7f, 1e7f, 0.0f);
    AIReachCheck check;
    AIReachTest(*ai, fleet, from, to, check);
    EXPECT_TRUE(check.m_bReady);
    EXPECT_FLOAT_EQ(check.m_Shortfall, 0.0f);
}

TEST_F(AISituation, RefuellingAndRepairNeedTheFleetsOwnSuppliers)
{
    Varu().SetOrdersClosed(false);
    StarSystem* at = m_Free[0];
    auto supports = [this] { return Varu().GetOrders().m_Supports.size(); };

    // Busy: nothing, not even a log line.
    StarFleet* busy = Fleet(Own(), at, {Design(0, 10.0f)});
    busy->SetFlags(StarFleet::FLAG_HELD, true);
    busy->m_Ships[0]->m_Range = 1.0f;
    EXPECT_EQ(LoggedAtLevel3([&] {
                  AIRefuelFleet(*AI(), busy);
                  AIRepairFleet(*AI(), busy);
              }),
              "");

    // No tankers of its own: one line and no order, though a tanker of
    // another AI fleet stands at the same place.
    ShipDesign* tankerDesign = Design(1, 10.0f, kAIAbilityRefuel | kAIAbilityRepair);
    tankerDesign->m_Summary.m_RefuelingCapacity = 50.0f;
    tankerDesign->m_Summary.m_RepairCapacity = 50.0f;
    StarFleet* tankers = Fleet(Own(), at, {tankerDesign});
    StarFleet* dry = Fleet(Own(), at, {Design(0, 10.0f)});
    dry->m_Ships[0]->m_Range = 1.0f;
    const size_t before = supports();
    const std::string logged = LoggedAtLevel3([&] { AIRefuelFleet(*AI(), dry); });
    EXPECT_NE(logged.find("No tankers to refuel stranded Test fleet (" + std::to_string(dry->GetID()) + ")!"),
              std::string::npos)
        << logged;
    EXPECT_EQ(supports(), before);
    // Nothing damaged: no repair and no line.
    EXPECT_EQ(LoggedAtLevel3([&] { AIRepairFleet(*AI(), dry); }), "");

    // A tanker of its own fuels every AI ship at the place.
    tankers->m_Ships[0]->RefillSupply(StarShip::SUPPLY_FUEL);
    AIRefuelFleet(*AI(), tankers);
    EXPECT_GT(supports(), before) << "the dry fleet's ship takes fuel from the tankers";
}

} // namespace
