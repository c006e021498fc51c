// The player's upkeep and bookkeeping: communication expiry, the current
// research, the systems gained and lost, the ship counters, gifts, reports,
// objectives, the local player's sync record and what a design shows.
#include "ModelFakes.h"
#include "ShippedDefinitions.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/TechTestSupport.h"
#include "game/strategy/model/ClientPlayer.h"
#include "game/strategy/model/DesignQueries.h"
#include "game/strategy/model/LocalPlayerSync.h"
#include "game/strategy/model/PlayerHoldings.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using modeltest::FakeFleet;
using modeltest::FakeSim;
using modeltest::TestPlayer;

// A simulation with fleets that records the removals it is asked for.
class BookkeepingSim : public FakeSim {
public:
    int32_t GetFleetCount() const override { return static_cast<int32_t>(m_Fleets.size()); }
    IStarFleet* GetFleetAt(int32_t index) const override { return m_Fleets[static_cast<size_t>(index)]; }
    // Notes the id and then lets the base class do the removal. Without that call the messages
    // would stay in the player's list, and the expiry test would still find them there.
    void RemoveCommMessage(StrategyPlayer* player, int32_t commId) override
    {
        m_Removed.push_back(commId);
        IStrategySim::RemoveCommMessage(player, commId);
    }

    // The fleets belong to the test; the simulation only points at them.
    std::vector<IStarFleet*> m_Fleets;
    std::vector<int32_t> m_Removed;
};

// A colony whose build queue builds the given designs.
class QueueSystem : public IOwnedSystem {
public:
    int32_t GetIncome() const override { return 0; }
    bool IsAbandoned() const override { return false; }
    int32_t GetBuildCount() const override { return static_cast<int32_t>(m_Builds.size()); }
    int32_t CancelLastBuild() override { return 0; }
    // The index is not checked, and an entry may be null, which the test of the designs in use
    // makes use of.
    ShipDesign* GetBuildDesignAt(int32_t index) const override
    {
        return m_Builds[static_cast<size_t>(index)];
    }

    std::vector<ShipDesign*> m_Builds;
};

std::unique_ptr<ShipDesign> MakeDesign(uint32_t id, int32_t shipClass)
{
    auto design = std::make_unique<ShipDesign>();
    design->m_id = id;
    design->m_ShipClass = shipClass;
    return design;
}

// The list takes a copy, so the message made here can go at the end of the function. The expiry is
// narrowed to the 16 bits of its field.
void AddMessage(StrategyPlayer& player, int32_t kind, int32_t commId, int32_t sentTurn, int32_t expiry)
{
    std::unique_ptr<CommMessage> message = CreateCommMessage(kind);
    message->SetId(commId);
    message->SetSentTurn(sentTurn);
    message->m_Expiry = static_cast<uint16_t>(expiry);
    player.m_CommMessages.AddCopy(*message);
}

// Gives the ids in list order, so a comparison checks the order of the remaining messages too.
std::vector<int32_t> MessageIds(const StrategyPlayer& player)
{
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < player.m_CommMessages.GetCount(); ++i)
        ids.push_back(player.m_CommMessages.GetAt(i)->GetId());
    return ids;
}

// Two rules work together. A message with an expiry of its own goes once the turn is past it: 0x41
// with expiry 12 is still there on turn 12 and gone on turn 13. The others go by age: sent on turn
// 5, they survive turn 15 and are gone on turn 16, when they are eleven turns old.
TEST(PlayerUpkeep, CommunicationMessagesExpire)
{
    BookkeepingSim sim;
    TestPlayer player(&sim, 1);
    // Kind 0 keeps no expiry of its own, kind 6 does (0 is urgent).
    AddMessage(player, 0, 0x11, 5, CommMessage::kNeverExpires);
    // The 12 has no effect on a message of kind 0: it goes on turn 16 by age, together with 0x11.
    AddMessage(player, 0, 0x21, 5, 12);
    // Expiry 0 exempts this message from both rules; it is still there on turn 100.
    AddMessage(player, 6, 0x31, 5, 0);
    AddMessage(player, 6, 0x41, 5, 12);
    // Having no expiry turn does not keep a message forever: this one falls under the age rule and
    // goes on turn 16.
    AddMessage(player, 6, 0x51, 5, CommMessage::kNeverExpires);
    const struct {
        int32_t m_Turn;
        std::vector<int32_t> m_Left;
    } kSteps[] = {
        {12, {0x11, 0x21, 0x31, 0x41, 0x51}},
        {13, {0x11, 0x21, 0x31, 0x51}},
        {15, {0x11, 0x21, 0x31, 0x51}},
        {16, {0x31}},
        {100, {0x31}},
    };
    // The steps build on each other with the same player, so each list shows what is left after
    // all the turns before it.
    for (const auto& step : kSteps) {
        SCOPED_TRACE(step.m_Turn);
        sim.m_Turn = step.m_Turn;
        player.RemoveExpiredCommMessages();
        EXPECT_EQ(MessageIds(player), step.m_Left);
    }
    // Every removal went through the simulation, in list order.
    EXPECT_EQ(sim.m_Removed, (std::vector<int32_t>{0x41, 0x11, 0x21, 0x51}));

    // Outside a game nothing expires.
    TestPlayer alone(nullptr, 1);
    AddMessage(alone, 0, 0x11, 0, CommMessage::kNeverExpires);
    alone.RemoveExpiredCommMessages();
    EXPECT_EQ(alone.m_CommMessages.GetCount(), 1);
}

TEST(PlayerUpkeep, TheSimulationRemovesOnlyAKnownMessage)
{
    FakeSim sim;
    TestPlayer player(&sim, 1);
    AddMessage(player, 0, 0x11, 0, 0);
    AddMessage(player, 0, 0x21, 0, 0);
    // Neither an id the player does not have nor a missing player changes anything.
    sim.RemoveCommMessage(&player, 0x99);
    sim.RemoveCommMessage(nullptr, 0x11);
    EXPECT_EQ(MessageIds(player), (std::vector<int32_t>{0x11, 0x21}));
    sim.RemoveCommMessage(&player, 0x11);
    EXPECT_EQ(MessageIds(player), (std::vector<int32_t>{0x21}));
}

TEST(PlayerUpkeep, CurrentResearchIsTheFirstTechBeingResearched)
{
    std::unique_ptr<MasterTechTree> master;
    // Three technologies without requirements, so their states can be set freely below.
    techtest::LoadWarnings("tech { name A family X }\ntech { name B family X }\ntech { name C family X }\n",
                           &master);
    TestPlayer player;
    player.SetTechTree(std::make_unique<TechTree>(nullptr, master.get()));
    TechTree* tree = player.GetTechTree();
    for (const char* name : {"A", "B", "C"})
        tree->AddTech(master->FindTech(name));
    // The finished A is passed over. B and C are both being researched, and B wins because it
    // comes first.
    tree->GetTechEx(master->FindTech("A"))->m_State = TECHSTATE_RESEARCHED;
    tree->GetTechEx(master->FindTech("B"))->m_State = TECHSTATE_RESEARCHING;
    tree->GetTechEx(master->FindTech("C"))->m_State = TECHSTATE_RESEARCHING;
    player.UpdateCurrentResearch();
    EXPECT_EQ(player.m_pResearchTarget, master->FindTech("B"));

    // Now nothing is being researched, so the target must go back to null rather than keep
    // pointing at B.
    tree->GetTechEx(master->FindTech("B"))->m_State = TECHSTATE_RESEARCHABLE;
    tree->GetTechEx(master->FindTech("C"))->m_State = TECHSTATE_RESEARCHED;
    player.UpdateCurrentResearch();
    EXPECT_EQ(player.m_pResearchTarget, nullptr);
}

TEST(PlayerUpkeep, SystemsChangingHandsAreRecorded)
{
    // Reasons 0 to 3 become kinds 5, 3, 2 and 1; a reason outside that range gives -1.
    const struct {
        int32_t m_Reason;
        int32_t m_Kind;
    } kKinds[] = {{0, 5}, {1, 3}, {2, 2}, {3, 1}, {4, -1}, {-1, -1}};
    for (const auto& entry : kKinds)
        EXPECT_EQ(SystemChangeRecord::KindForReason(entry.m_Reason), entry.m_Kind) << entry.m_Reason;

    ServerPlayer old, taker, other;
    old.m_id = 0x11;
    taker.m_id = 0x12;
    other.m_id = 0x13;

    // One player takes the system: lost by the old owner, gained by the taker.
    RecordSystemOwnerLoss(500, 3, &old, {&taker});
    ASSERT_EQ(old.m_Statistics.m_SystemsLost.size(), 1u);
    ASSERT_EQ(taker.m_Statistics.m_SystemsAcquired.size(), 1u);
    // This refers into the vector, so it is read before anything more is added to that list.
    const SystemChangeRecord& taken = taker.m_Statistics.m_SystemsAcquired[0];
    // Reason 3 is stored as kind 1.
    EXPECT_EQ(taken.m_Type, 1);
    EXPECT_EQ(taken.m_System, 500);
    EXPECT_EQ(taken.m_OldPlayer, 0x11);
    EXPECT_EQ(taken.m_NewPlayer, 0x12);
    // With a single taker the new owner stands in m_NewPlayer, and the list of players stays
    // empty.
    EXPECT_TRUE(taken.m_Values.empty());

    // The players of a list take it: they are named, nobody gains it.
    RecordSystemOwnerLoss(501, 2, &old, {&taker, nullptr, &other});
    ASSERT_EQ(old.m_Statistics.m_SystemsLost.size(), 2u);
    const SystemChangeRecord& shared = old.m_Statistics.m_SystemsLost[1];
    EXPECT_EQ(shared.m_Type, 2);
    // 0 means that there is no single new owner. The takers are listed in m_Values instead, in
    // their given order and without the null entry.
    EXPECT_EQ(shared.m_NewPlayer, 0);
    EXPECT_EQ(shared.m_Values, (std::vector<int32_t>{0x12, 0x13}));
    EXPECT_EQ(taker.m_Statistics.m_SystemsAcquired.size(), 1u);

    // Reason 3 without exactly one player, and a colony given up: no new owner.
    RecordSystemOwnerLoss(502, 3, &old, {&taker, &other});
    RecordSystemOwnerLoss(503, 1, &old, {});
    ASSERT_EQ(old.m_Statistics.m_SystemsLost.size(), 4u);
    // Reason 3 with two players names no new owner, and neither of them is credited with the
    // system.
    EXPECT_EQ(old.m_Statistics.m_SystemsLost[2].m_NewPlayer, 0);
    // Reason 1 is stored as kind 3.
    EXPECT_EQ(old.m_Statistics.m_SystemsLost[3].m_Type, 3);
    EXPECT_EQ(taker.m_Statistics.m_SystemsAcquired.size(), 1u);
    EXPECT_EQ(other.m_Statistics.m_SystemsAcquired.size(), 0u);

    // Colonizing: kind 0 with the colonizer as new owner.
    RecordSystemColonized(504, &other);
    ASSERT_EQ(other.m_Statistics.m_SystemsAcquired.size(), 1u);
    EXPECT_EQ(other.m_Statistics.m_SystemsAcquired[0].m_Type, 0);
    EXPECT_EQ(other.m_Statistics.m_SystemsAcquired[0].m_NewPlayer, 0x13);
    // Nobody owned the system before, so the old player is 0.
    EXPECT_EQ(other.m_Statistics.m_SystemsAcquired[0].m_OldPlayer, 0);

    // Players without statistics (a client's) and no player at all record nothing.
    ClientPlayer client;
    // No check follows these calls: it is enough that they return without touching statistics that
    // do not exist.
    RecordSystemOwnerLoss(505, 3, &client, {&client});
    RecordSystemOwnerLoss(505, 3, nullptr, {nullptr});
    RecordSystemColonized(505, nullptr);
}

// Two players with one fleet each in a shared simulation. The first owns designs 100 and 200 of
// classes 0 and 1, the second design 300 of class 2, so a count that ignored the fleet's owner
// would show up in class 2.
class ShipCountersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Player.m_id = 0x21;
        m_Other.m_id = 0x22;
        m_pDestroyer = MakeDesign(100, 0);
        m_pCruiser = MakeDesign(200, 1);
        m_pOthers = MakeDesign(300, 2);
        m_Player.m_Designs = {m_pDestroyer.get(), m_pCruiser.get()};
        m_Other.m_Designs = {m_pOthers.get()};
        m_Fleet.m_pOwner = &m_Player;
        m_OtherFleet.m_pOwner = &m_Other;
        m_Sim.m_Fleets = {&m_Fleet, &m_OtherFleet};
    }
    // The ship takes its owner from the fleet, so that has to be set first, as SetUp does. The
    // design may be null.
    void AddShip(FakeFleet& fleet, ShipDesign* design)
    {
        m_Ships.push_back(std::make_unique<StarShip>(design, fleet.m_pOwner));
        fleet.m_Ships.push_back(m_Ships.back().get());
    }

    // Declared before the players because they take its address when they are constructed; it also
    // outlives them.
    BookkeepingSim m_Sim;
    TestPlayer m_Player{&m_Sim, 0};
    TestPlayer m_Other{&m_Sim, 1};
    std::unique_ptr<ShipDesign> m_pDestroyer, m_pCruiser, m_pOthers;
    FakeFleet m_Fleet, m_OtherFleet;
    // Owns the ships that the fleets point at. As the last member it is destroyed first, while the
    // designs and players the ships refer to still exist.
    std::vector<std::unique_ptr<StarShip>> m_Ships;
};

// AddBuilt keeps two tallies, one by class and one by design, and makes a design's entry the first
// time it is built. So entry 0 is design 100 with two ships, and entry 2 is design 400.
TEST_F(ShipCountersTest, BuiltShipsCountByClassAndDesign)
{
    ShipRecords& records = m_Player.m_ShipRecords;
    records.AddBuilt(100, 0);
    records.AddBuilt(100, 0);
    records.AddBuilt(200, 1);
    records.AddBuilt(400, 7); // no such class: only the design counts
    EXPECT_EQ(records.m_Classes[0].m_Built, 2);
    EXPECT_EQ(records.m_Classes[1].m_Built, 1);
    EXPECT_EQ(records.m_Classes[2].m_Built, 0);
    ASSERT_EQ(records.m_Designs.size(), 3u);
    const ShipRecords::DesignCounts& first = records.m_Designs[0];
    EXPECT_EQ(first.m_DesignId, 100);
    EXPECT_EQ(first.m_ShipClass, 0);
    EXPECT_EQ(first.m_Built, 2);
    // Building counts neither as lost nor as in service; the figure in service comes from
    // RecountInService.
    EXPECT_EQ(first.m_Lost, 0);
    EXPECT_EQ(first.m_InService, 0);
    // Class 7 has no tally of its own, but the design's entry still keeps the number.
    EXPECT_EQ(records.m_Designs[2].m_ShipClass, 7);
    EXPECT_EQ(records.m_Designs[2].m_Built, 1);
}

TEST_F(ShipCountersTest, RecountKeepsOnlyDesignsInServiceOrStillOwned)
{
    ShipRecords& records = m_Player.m_ShipRecords;
    // Stale figures, an entry of a design the player deleted (500) and one of
    // a design it still has but no ship of (200).
    records.m_Classes[2].m_InService = 9;
    // Both entries claim ships in service although the fleets hold none of these designs, so the
    // recount has to reset the figures as well as drop the first entry.
    records.m_Designs = {{500, 2, 4, 4, 3}, {200, 1, 1, 1, 1}};
    auto retired = MakeDesign(600, 2);
    AddShip(m_Fleet, m_pDestroyer.get());
    AddShip(m_Fleet, m_pDestroyer.get());
    AddShip(m_Fleet, retired.get());
    // A ship without a design must be skipped: it counts for no class and gets no entry.
    AddShip(m_Fleet, nullptr);
    AddShip(m_OtherFleet, m_pOthers.get());
    records.RecountInService(&m_Sim, &m_Player);

    EXPECT_EQ(records.m_Classes[0].m_InService, 2);
    EXPECT_EQ(records.m_Classes[1].m_InService, 0);
    // This is the retired design's ship. The stale 9 is gone, and the other player's ship of class
    // 2 is not counted.
    EXPECT_EQ(records.m_Classes[2].m_InService, 1);
    // Design 500 is dropped, as it is neither owned nor flown. 200 keeps its place, and 100 and
    // 600 are added behind it in the order in which their ships are met.
    ASSERT_EQ(records.m_Designs.size(), 3u);
    EXPECT_EQ(records.m_Designs[0].m_DesignId, 200);
    EXPECT_EQ(records.m_Designs[0].m_InService, 0);
    // The recount changes only what is in service; the number built is history and stays.
    EXPECT_EQ(records.m_Designs[0].m_Built, 1);
    EXPECT_EQ(records.m_Designs[1].m_DesignId, 100);
    EXPECT_EQ(records.m_Designs[1].m_InService, 2);
    // A design no longer in the list stays while a ship of it serves.
    EXPECT_EQ(records.m_Designs[2].m_DesignId, 600);
    EXPECT_EQ(records.m_Designs[2].m_ShipClass, 2);
    EXPECT_EQ(records.m_Designs[2].m_InService, 1);

    // Once that ship is gone its entry goes too.
    m_Fleet.m_Ships.erase(m_Fleet.m_Ships.begin() + 2);
    // The ship taken out was the third one added, of design 600. The one without a design is still
    // in the fleet and again counts for nothing, so class 2 falls to 0, and designs 200 and 100
    // remain.
    records.RecountInService(&m_Sim, &m_Player);
    ASSERT_EQ(records.m_Designs.size(), 2u);
    EXPECT_EQ(records.m_Classes[2].m_InService, 0);
}

TEST_F(ShipCountersTest, DesignsInUseComeFromFleetsAndBuildQueues)
{
    auto retired = MakeDesign(600, 2);
    auto queued = MakeDesign(700, 1);
    // The queued design belongs to the player's list while the retired one does not, and this
    // decides which of the two is reported.
    m_Player.m_Designs.push_back(queued.get());
    AddShip(m_Fleet, m_pCruiser.get());
    AddShip(m_Fleet, retired.get());
    AddShip(m_Fleet, m_pCruiser.get());
    AddShip(m_OtherFleet, m_pDestroyer.get()); // not the player's fleet
    QueueSystem colony;
    colony.m_Builds = {queued.get(), m_pCruiser.get(), nullptr};
    // The null system, like the null build in the queue, has to be skipped.
    m_Player.m_OwnedSystems = {&colony, nullptr};

    // Starts with a foreign design to show that the old content is dropped.
    std::vector<ShipDesign*> used = {m_pOthers.get()};
    m_Player.CollectDesignsInUse(used);
    // The cruiser appears once although two ships and a build use it. The retired design is left
    // out in spite of its ship, and the destroyer because only the other player flies it.
    EXPECT_EQ(used, (std::vector<ShipDesign*>{m_pCruiser.get(), queued.get()}));
}

TEST(PlayerBookkeeping, AidEntriesFollowTheirParts)
{
    TestPlayer player;
    player.m_id = 0x31;
    auto aid = [](int32_t to, int32_t savings, int32_t savingsTurns, int32_t share, int32_t shareTurns) {
        AidRecord record;
        record.m_RecipientId = to;
        record.m_Savings = savings;
        record.m_SavingsTurns = savingsTurns;
        record.m_ResearchShare = share;
        record.m_ResearchTurns = shareTurns;
        return record;
    };
    // Empty gifts for a recipient without an entry add nothing.
    player.SetAid(aid(7, 0, 5, 20, 0));
    // A part counts only with a positive figure: savings by their amount, research by its turns.
    // So 5 savings turns and a share of 20 do not make a gift when the amount is -5 and the
    // research turns are -1.
    player.SetAid(aid(7, -5, 5, 20, -1));
    EXPECT_TRUE(player.m_Aid.empty());

    // One part is enough for an entry: the first gift has only savings, the second only research.
    player.SetAid(aid(7, 50, 3, 0, 0));
    player.SetAid(aid(8, 0, 0, 25, 4));
    ASSERT_EQ(player.m_Aid.size(), 2u);
    // The helper leaves the giver unset; the player fills in its own id.
    EXPECT_EQ(player.m_Aid[0].m_GiverId, 0x31);
    EXPECT_EQ(player.m_Aid[0].m_Savings, 50);

    // A new gift replaces all five values.
    player.SetAid(aid(7, 0, 0, 10, 2));
    // The gift for 7 finds its entry and overwrites it instead of adding another, so the 50
    // savings fall to 0.
    ASSERT_EQ(player.m_Aid.size(), 2u);
    EXPECT_EQ(player.m_Aid[0].m_Savings, 0);
    EXPECT_EQ(player.m_Aid[0].m_ResearchShare, 10);
    EXPECT_EQ(player.m_Aid[0].m_ResearchTurns, 2);

    // Savings amount 0 and research turns 0: the entry goes.
    player.SetAid(aid(7, 0, 4, 10, 0));
    // The remaining 4 savings turns and the share of 10 do not keep the entry, as neither of them
    // is the figure that counts.
    ASSERT_EQ(player.m_Aid.size(), 1u);
    EXPECT_EQ(player.m_Aid[0].m_RecipientId, 8);
}

TEST(PlayerBookkeeping, ReportsStatsObjectivesNotesAndExclusions)
{
    TestPlayer player, other;
    player.m_id = 0x31;
    other.m_id = 0x32;

    PlayerReport report;
    report.m_ObserverId = 0x31;
    report.m_PlayerId = 0x31;
    player.SetPlayerReport(report); // about itself
    report.m_ObserverId = 0x32;
    report.m_PlayerId = 0x33;
    player.SetPlayerReport(report); // made by another player
    EXPECT_TRUE(player.m_Reports.empty());
    // Now the player itself is the observer and the report is about 0x33, so it is accepted.
    report.m_ObserverId = 0x31;
    report.m_Colonies = 2;
    player.SetPlayerReport(report);
    report.m_Colonies = 5;
    player.SetPlayerReport(report);
    // The second report about the same player replaced the first, so 5 colonies remain from a
    // single entry.
    ASSERT_EQ(player.m_Reports.size(), 1u);
    EXPECT_EQ(player.m_Reports[0].m_Colonies, 5);

    DiplomacyStats values;
    values.m_OtherId = 0x99; // the entry keeps the other player's id
    values.m_BrokenNap = 2;
    values.m_DeadHome = 1;
    player.SetDiplomaticStats(&other, values);
    // Without another player there is nothing to file the values under, so no entry is added.
    player.SetDiplomaticStats(nullptr, values);
    ASSERT_EQ(player.m_DiplomacyStats.size(), 1u);
    EXPECT_EQ(player.m_DiplomacyStats[0].m_OtherId, 0x32);
    EXPECT_EQ(player.m_DiplomacyStats[0].m_BrokenNap, 2);
    // The test never sets this value, so -1 is its default.
    EXPECT_EQ(player.m_DiplomacyStats[0].m_LastNap, -1);
    values.m_BrokenNap = 3;
    player.SetDiplomaticStats(&other, values);
    ASSERT_EQ(player.m_DiplomacyStats.size(), 1u);
    EXPECT_EQ(player.m_DiplomacyStats[0].m_BrokenNap, 3);

    ObjectiveRecord objective;
    objective.m_ObjectiveId = 4;
    objective.m_Description = "Hold the line";
    EXPECT_TRUE(player.AddObjective(objective));
    objective.m_Description = "Another";
    // Only the id decides: another description under id 4 is still a duplicate and is refused.
    EXPECT_FALSE(player.AddObjective(objective));
    objective.m_ObjectiveId = 5;
    EXPECT_TRUE(player.AddObjective(objective));
    EXPECT_TRUE(player.EraseObjective(4));
    EXPECT_FALSE(player.EraseObjective(4));
    ASSERT_EQ(player.m_Objectives.size(), 1u);
    EXPECT_EQ(player.m_Objectives[0].m_ObjectiveId, 5);

    EXPECT_EQ(player.ExcludeWeapon(12), 12);
    // Returns the id both times but stores it just once.
    EXPECT_EQ(player.ExcludeWeapon(12), 12);
    EXPECT_EQ(player.m_ExcludedWeapons, (std::vector<int32_t>{12}));

    PlayerNote note;
    note.m_SystemId = 0x32;
    player.SetNote(note);
    note.m_SystemId = 0x40;
    player.SetNote(note);
    // The note is found by the id of the object passed in: other has 0x32, the same as the first
    // note's m_SystemId. The note for 0x40 stays, and null removes nothing.
    player.RemoveNote(&other);
    player.RemoveNote(nullptr);
    EXPECT_EQ(player.FindNote(0x32), nullptr);
    EXPECT_NE(player.FindNote(0x40), nullptr);

    StrategyIdMap marks;
    marks.SetById(3, 7);
    player.m_AIEnforce.SetById(9, 1);
    player.SetAIEnf(marks);
    // Passing the player's own map must leave it as it is; clearing the target before copying
    // would lose the marks. The earlier mark for 9 is gone, since the first call replaced the
    // whole map.
    player.SetAIEnf(player.m_AIEnforce);
    EXPECT_EQ(player.m_AIEnforce.GetEntries(), marks.GetEntries());
}

TEST(PlayerBookkeeping, LocalPlayerSyncCarriesItsMembers)
{
    // An unfilled record has empty lists and zeros, except that the two modifiers start at 1.
    const LocalPlayerSync fresh;
    EXPECT_TRUE(fresh.m_ObservedDesigns.empty() && fresh.m_ObservedWeapons.empty() &&
                fresh.m_ObservedTechs.empty() && fresh.m_Aid.empty());
    EXPECT_FALSE(fresh.m_bCnVItl);
    EXPECT_EQ(fresh.m_HasImmunity, 0u);
    EXPECT_EQ(fresh.m_HasVaccine, 0u);
    EXPECT_EQ(fresh.m_Savings, 0);
    EXPECT_EQ(fresh.m_SystemIncomeMod, 1.0f);
    EXPECT_EQ(fresh.m_SensorMod, 1.0f);

    // The values differ from the defaults checked above, so a member left out on either side would
    // be noticed.
    TestPlayer server;
    server.m_ObservedDesigns.resize(2);
    server.m_ObservedWeapons.resize(1);
    server.m_ObservedWeapons[0].m_Name = "Laser";
    server.m_ObservedTechs.resize(3);
    server.m_bCnVItl = true;
    server.m_ImmunityMask = 0x21;
    server.m_VaccineMask = 0x4;
    server.m_IncomeModifier = 1.25f;
    server.m_Savings = 420;
    server.m_Aid.resize(1);
    server.m_SensorModifier = 0.5f;
    LocalPlayerSync record;
    server.MakeLocalPlayerSync(record);

    // The client starts fresh and gets its values through the record alone, so the checks below
    // cover both filling and applying it.
    ClientPlayer client;
    client.ApplyLocalPlayerSync(record);
    EXPECT_EQ(client.m_ObservedDesigns.size(), 2u);
    ASSERT_EQ(client.m_ObservedWeapons.size(), 1u);
    EXPECT_EQ(client.m_ObservedWeapons[0].m_Name, "Laser");
    EXPECT_EQ(client.m_ObservedTechs.size(), 3u);
    EXPECT_TRUE(client.m_bCnVItl);
    EXPECT_EQ(client.m_ImmunityMask, 0x21u);
    EXPECT_EQ(client.m_VaccineMask, 0x4u);
    EXPECT_EQ(client.m_IncomeModifier, 1.25f);
    EXPECT_EQ(client.m_Savings, 420);
    EXPECT_EQ(client.m_Aid.size(), 1u);
    EXPECT_EQ(client.m_SensorModifier, 0.5f);
}

TEST(DesignQueries, WeaponsAndTechsInAscendingIdOrder)
{
    const DesignDefinitions defs = modeltest::ShippedDesignDefinitions();
    ASSERT_NE(defs.m_pWeapons, nullptr);
    ASSERT_NE(defs.m_pTechTree, nullptr);
    // Any section with options and one with a single-tech requirement.
    const SectionDictionary::Section* withOptions = nullptr;
    const SectionDictionary::Section* withRequirement = nullptr;
    // Takes the first section that fits each need; one section may serve for both. A prerequisite
    // group of size 1 is a requirement that a single technology meets.
    for (const auto& section : defs.m_pSections->GetSections()) {
        if (!withOptions && section->m_Options.GetEntryCount() >= 2)
            withOptions = section.get();
        for (size_t group = 0; group < section->m_Prerequisites.GetGroupCount(); ++group)
            if (!withRequirement && section->m_Prerequisites.GetGroupSize(group) == 1)
                withRequirement = section.get();
    }
    ASSERT_NE(withOptions, nullptr);
    ASSERT_NE(withRequirement, nullptr);
    const auto& weapons = defs.m_pWeapons->GetWeapons();
    ASSERT_GE(weapons.size(), 2u);
    // The order of the dictionary need not follow the numbers, so the lower and the higher one are
    // worked out here.
    const int32_t low = std::min(weapons[0]->m_Number, weapons[1]->m_Number);
    const int32_t high = std::max(weapons[0]->m_Number, weapons[1]->m_Number);
    ASSERT_NE(low, high);

    ShipDesign design;
    design.m_pSections[0] = withOptions;
    design.m_pSections[1] = withRequirement;
    // Slot 2 has no section: its banks and options do not count.
    design.m_Blueprint.m_Sections[0].m_GunBanks = {{"", high}, {"", 999999}, {"", low}};
    // Repeats a weapon of the first section and adds an empty bank: the first must not be listed
    // twice, the second not at all.
    design.m_Blueprint.m_Sections[1].m_GunBanks = {{"", high}, {"", GunBank::kNoWeaponId}};
    design.m_Blueprint.m_Sections[2].m_GunBanks = {{"", 999999}};
    const Tech* first = withOptions->m_Options.GetEntry(0).m_pTech;
    const Tech* second = withOptions->m_Options.GetEntry(1).m_pTech;
    // Reversed order, a repeated name and an unknown one: the result must be sorted, free of
    // duplicates and without the unknown.
    design.m_Blueprint.m_Sections[0].m_Options = {second->GetName(), first->GetName(), "NoSuchOption",
                                                  second->GetName()};
    design.m_Blueprint.m_Sections[2].m_Options = {"Anything"};

    std::vector<Weapon*> found;
    GetDesignWeapons(found, &design, defs);
    // Of the six banks in the blueprint only two different weapons remain.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->m_Number, low);
    EXPECT_EQ(found[1]->m_Number, high);

    std::vector<Tech*> techs;
    GetDesignOptionTechs(techs, &design, defs);
    ASSERT_EQ(techs.size(), 2u);
    EXPECT_LT(techs[0]->m_Index, techs[1]->m_Index);
    // Which of the two options has the lower index depends on the definitions, so either order is
    // accepted; the line before has checked that the indices ascend.
    EXPECT_TRUE((techs[0] == first && techs[1] == second) || (techs[0] == second && techs[1] == first));

    GetDesignRequiredTechs(techs, &design, defs);
    ASSERT_FALSE(techs.empty());
    // Strictly ascending indices also rule out duplicates.
    for (size_t i = 1; i < techs.size(); ++i)
        EXPECT_LT(techs[i - 1]->m_Index, techs[i]->m_Index);
    // The two sections may share requirements, so a technology has to belong to at least one of
    // them.
    for (const Tech* tech : techs)
        EXPECT_TRUE(withOptions->m_Prerequisites.Contains(tech) ||
                    withRequirement->m_Prerequisites.Contains(tech));

    // Both lists still hold earlier results; a null design must clear them.
    GetDesignWeapons(found, nullptr, defs);
    GetDesignRequiredTechs(techs, nullptr, defs);
    EXPECT_TRUE(found.empty());
    EXPECT_TRUE(techs.empty());
}

} // namespace
