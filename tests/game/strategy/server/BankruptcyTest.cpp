/*
 * Drives StrategyServer::BankruptcyProtection with a money target and an income target, then
 * checks what the player had to give up. The single tests build a small world through the Colony
 * and Fleet helpers, make one call and read the savings, queues, abandoned flags, fleets and
 * events it left behind. The last part plays fifty random turns and folds each turn's state into a
 * checksum. Two child processes and the parent must produce the same text, so equal input has to
 * give equal results in separate processes.
 */
#include "ChildProcess.h"
#include "ServerWorld.h"
#include "StringTableSuite.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"
#include "engine/core/StringUtil.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using servertest::ServerWorld;

namespace {

// Expected messages are read from the string table by label, so the tests pin which text is used
// and how it is put together, not its wording.
std::string BankruptcyText(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

// The helpers take the world as an argument and keep no state, so one test can build several
// independent worlds.
class BankruptcyTest : public qvtest::StringTableSuite {
protected:
    // A colony of the player with the income and queued builds of the given
    // money cost, none of them started.
    static StarSystem& Colony(ServerWorld& world, int32_t index, StrategyPlayer& owner, int32_t income,
                              const std::vector<int32_t>& builds)
    {
        StarSystem& system = world.System(index);
        system.SetOwner(&owner);
        system.m_Income = income;
        for (int32_t cost : builds) {
            BuildOrder order;
            // Equal initial and remaining construction cost is what makes an order count as not
            // started. A lower remaining cost, such as 40 of 100, marks it as begun.
            order.m_InitialConCost = 100;
            order.m_RemainingConCost = 100;
            order.m_InitialSavCost = cost;
            order.m_OrderID = owner.NextBuildOrderId();
            order.m_pSystem = &system;
            // The queue keeps the sequence of the given costs, so the first cost ends up at the
            // front and is the first to be cancelled.
            system.m_BuildQueue.push_back(order);
        }
        return system;
    }

    // A fleet of the player at the system with ships of the design.
    static StarFleet* Fleet(ServerWorld& world, int32_t system, StrategyPlayer& owner, ShipDesign* design,
                            int32_t ships)
    {
        StrategyServer& server = world.m_Server;
        StarFleet* fleet =
            server.CreateFleet(server.NextObjectID(), &owner, world.System(system).m_Position, nullptr);
        for (int32_t i = 0; i < ships; ++i)
            fleet->AddShip(
                std::unique_ptr<StarShip>(server.CreateShip(server.NextObjectID(), &owner, design)));
        world.System(system).AddFleet(fleet);
        return fleet;
    }

    // Counts back from the newest event of the current turn: with three events, 0 gives the third
    // and 2 gives the first. Returns null when the turn has no events or too few. The pointer
    // refers into the event vector, so read it before anything posts another event.
    static const PlayerEvent* LastEvent(ServerPlayer& player, int32_t back = 0)
    {
        const PlayerEventTurn* bucket = player.m_Events.FindTurn(player.GetCurrentTurn());
        if (!bucket || static_cast<int32_t>(bucket->m_Events.size()) <= back)
            return nullptr;
        return &bucket->m_Events[bucket->m_Events.size() - 1 - static_cast<size_t>(back)];
    }
    // A turn without a bucket counts as zero events, so callers need no null check.
    static int32_t EventCount(ServerPlayer& player)
    {
        const PlayerEventTurn* bucket = player.m_Events.FindTurn(player.GetCurrentTurn());
        return bucket ? static_cast<int32_t>(bucket->m_Events.size()) : 0;
    }
};

// Each row has at least one target of zero or less, and one such target is enough to stop the
// whole call, even if the other is positive. The world holds unstarted builds, a losing colony and
// ships, so a call that went ahead would have something to take.
TEST_F(BankruptcyTest, ATargetBelowOneChangesNothing)
{
    const int32_t targets[][2] = {{0, 100}, {100, 0}, {0, 0}, {-5, 50}, {50, -5}};
    for (const auto& target : targets) {
        ServerWorld world(1, 3);
        ServerPlayer& player = world.Player(0);
        ShipDesign design;
        design.m_BaseUpkeep = 4;
        Colony(world, 0, player, 10, {40, 40});
        player.m_pHomeSystem = &world.System(0);
        Colony(world, 1, player, -30, {});
        Fleet(world, 2, player, &design, 3);

        world.m_Server.BankruptcyProtection(&player, target[0], target[1]);
        EXPECT_EQ(world.System(0).GetBuildOrderCount(), 2);
        EXPECT_FALSE(world.System(1).IsAbandoned());
        EXPECT_EQ(world.m_Server.GetFleetCount(), 1);
        EXPECT_EQ(player.GetSavings(), 0);
        EXPECT_EQ(EventCount(player), 0);
        EXPECT_TRUE(world.m_Server.GetServerEvents().empty());
    }
}

// Cancelling the order of 25 already meets the target of 20, so the order of 60 stays. The income
// target of 5 changes nothing here, because the only colony is the home system and there are no
// ships.
TEST_F(BankruptcyTest, OneCancelledBuildIsReportedWithTheOneText)
{
    ServerWorld world(1, 2);
    ServerPlayer& player = world.Player(0);
    StarSystem& home = Colony(world, 0, player, 10, {25, 60});
    player.m_pHomeSystem = &home;
    const int32_t firstOrder = home.m_BuildQueue.front().m_OrderID;

    world.m_Server.BankruptcyProtection(&player, 20, 5);
    // The front order goes first; its refund alone covers the money target.
    ASSERT_EQ(home.GetBuildOrderCount(), 1);
    EXPECT_NE(home.m_BuildQueue.front().m_OrderID, firstOrder);
    EXPECT_EQ(player.GetSavings(), 25);
    ASSERT_EQ(EventCount(player), 1);
    const PlayerEvent* event = LastEvent(player);
    EXPECT_EQ(event->m_Image, "EVENT_PLAYER_BANKRUPTCY_PROTECTION");
    EXPECT_EQ(event->m_Description, BankruptcyText("EVENTSUM_BANKRUPTCY_PROTECTION"));
    EXPECT_EQ(event->m_Message, BankruptcyText("EVENTMSG_BANKRUPTCY_PROTECTION_INTRO") + "\n" +
                                    BankruptcyText("EVENTMSG_BANKRUPTCY_PROTECTION_CANCELBUILDS_ONE") + "\n");
}

// The money target is 35. The started order at home goes first and pays nothing, the abandoned
// colony is passed over, and two orders of 20 at the last colony bring 40, so its third order
// stays. Three orders were cancelled although only two were refunded, hence the "3" in the
// message.
TEST_F(BankruptcyTest, StartedBuildsGoWithoutRefundAndStillCount)
{
    ServerWorld world(1, 3);
    ServerPlayer& player = world.Player(0);
    StarSystem& home = Colony(world, 0, player, 10, {30});
    player.m_pHomeSystem = &home;
    home.m_BuildQueue.front().m_RemainingConCost = 40; // work has begun
    StarSystem& given = Colony(world, 1, player, 5, {70});
    given.m_bAbandoned = true;
    StarSystem& other = Colony(world, 2, player, 5, {20, 20, 20});

    world.m_Server.BankruptcyProtection(&player, 35, 1);
    EXPECT_EQ(home.GetBuildOrderCount(), 0);
    EXPECT_EQ(given.GetBuildOrderCount(), 1) << "an abandoned colony keeps its queue";
    EXPECT_EQ(other.GetBuildOrderCount(), 1);
    EXPECT_EQ(player.GetSavings(), 40);
    ASSERT_EQ(EventCount(player), 1);
    std::vector<char> line(256);
    FormatStringArgs(line.data(), line.size(), BankruptcyText("EVENTMSG_BANKRUPTCY_PROTECTION_CANCELBUILDS").c_str(),
                     "3");
    EXPECT_EQ(LastEvent(player)->m_Message,
              BankruptcyText("EVENTMSG_BANKRUPTCY_PROTECTION_INTRO") + "\n" + line.data() + "\n");
}

// The income target is an amount to win back, not a balance to reach. Giving up one colony at -20
// covers 20 of 25, the second makes 40, and the colony at -5 is spared. Home loses the most at
// -100 and still stays.
TEST_F(BankruptcyTest, CostliestColoniesGoButNeverTheHomeSystem)
{
    ServerWorld world(1, 5);
    ServerPlayer& player = world.Player(0);
    StarSystem& home = Colony(world, 0, player, -100, {});
    player.m_pHomeSystem = &home;
    Colony(world, 1, player, -5, {});
    StarSystem& first = Colony(world, 2, player, -20, {});
    StarSystem& second = Colony(world, 3, player, -20, {});
    Colony(world, 4, player, 30, {});

    world.m_Server.BankruptcyProtection(&player, 1000, 25);
    EXPECT_FALSE(home.IsAbandoned());
    EXPECT_TRUE(first.IsAbandoned());
    EXPECT_TRUE(second.IsAbandoned());
    EXPECT_FALSE(world.System(1).IsAbandoned()) << "40 covers the shortfall of 25";
    const std::vector<ServerEventRecord>& events = world.m_Server.GetServerEvents();
    ASSERT_EQ(events.size(), 2u);
    // Both colonies lose 20, so this also fixes how a tie is resolved: the lower system index goes
    // first.
    EXPECT_EQ(events[0].m_ObjectID, first.GetID());
    EXPECT_EQ(events[0].m_Code, 1);
    EXPECT_EQ(events[1].m_ObjectID, second.GetID());

    // One summary event plus one event for each abandoned colony. The summary is posted first, so
    // it is the furthest back.
    ASSERT_EQ(EventCount(player), 3);
    std::vector<char> line(256);
    FormatStringArgs(line.data(), line.size(), BankruptcyText("EVENTMSG_BANKRUPTCY_PROTECTION_ABANDON").c_str(), "2");
    EXPECT_EQ(LastEvent(player, 2)->m_Message,
              BankruptcyText("EVENTMSG_BANKRUPTCY_PROTECTION_INTRO") + "\n" + line.data() + "\n");
    EXPECT_EQ(LastEvent(player, 1)->m_Image, "EVENT_COLONY_BANKRUPT");
    EXPECT_NE(LastEvent(player, 1)->m_Message.find(first.m_Name), std::string::npos);
    EXPECT_NE(LastEvent(player, 0)->m_Description.find(second.m_Name), std::string::npos);

    // Only the home system still loses money: nothing more to give up, and
    // the player has no ships to scuttle.
    ServerWorld lone(1, 2);
    ServerPlayer& alone = lone.Player(0);
    alone.m_pHomeSystem = &Colony(lone, 0, alone, -50, {});
    Colony(lone, 1, alone, 10, {});
    lone.m_Server.BankruptcyProtection(&alone, 100, 100);
    EXPECT_FALSE(lone.System(0).IsAbandoned());
    EXPECT_FALSE(lone.System(1).IsAbandoned());
    EXPECT_EQ(EventCount(alone), 0);
}

// Player 0 has neither builds nor losing colonies here, so ships are all that can meet the income
// target of 10. The rebel run uses ten times the upkeep and expects the same outcome. Were 60
// counted in full, the first ship alone would be enough and the large fleet would keep three.
TEST_F(BankruptcyTest, ShipsAreScuttledFleetByFleetUntilTheIncomeIsMet)
{
    for (const bool rebel : {false, true}) {
        ServerWorld world(1, 2);
        ServerPlayer& player = world.Player(0);
        player.m_bRebelAI = rebel;
        player.m_pHomeSystem = &Colony(world, 0, player, 0, {});
        ShipDesign design;
        design.m_BaseUpkeep = rebel ? 60 : 6;
        StarFleet* small = Fleet(world, 1, player, &design, 1);
        StarFleet* large = Fleet(world, 1, player, &design, 3);
        // The id is saved up front because the small fleet is gone after the call and its pointer
        // may no longer be used.
        const uint32_t smallId = small->GetID();

        world.m_Server.BankruptcyProtection(&player, 500, 10);
        // 6 a ship: the lone ship (its fleet goes with it) and one more.
        EXPECT_EQ(world.m_Server.GetNetworkIDMap()->Find(smallId), nullptr);
        ASSERT_EQ(world.m_Server.GetFleetCount(), 1);
        EXPECT_EQ(world.m_Server.GetStarFleet(0), large);
        EXPECT_EQ(large->GetShipCount(), 2);
        ASSERT_EQ(EventCount(player), 1);
        std::vector<char> line(256);
        FormatStringArgs(line.data(), line.size(), BankruptcyText("EVENTMSG_BANKRUPTCY_PROTECTION_SCUTTLE").c_str(),
                         "2");
        EXPECT_EQ(LastEvent(player)->m_Message,
                  BankruptcyText("EVENTMSG_BANKRUPTCY_PROTECTION_INTRO") + "\n" + line.data() + "\n");
    }
}

// Fifty turns of a shaky economy: builds, costly colonies and fleets, with
// protection every turn; the state after each turn goes into a checksum.
std::string RunBankruptcyTurns()
{
    ServerWorld world(3, 12, 777);
    StrategyServer& server = world.m_Server;
    // The draws below come from the server's own generator, so their order is part of the result.
    // Adding, removing or moving one changes every later turn.
    RandomSource& random = server.GetRandom();
    // Ships are created from raw design pointers. Holding the designs by unique_ptr keeps those
    // addresses fixed while the vector grows.
    std::vector<std::unique_ptr<ShipDesign>> designs;
    for (int32_t i = 0; i < 3; ++i) {
        designs.push_back(std::make_unique<ShipDesign>());
        designs.back()->m_BaseUpkeep = 2 + 4 * i;
    }
    for (int32_t s = 0; s < 12; ++s) {
        ServerPlayer& owner = world.Player(s % 3);
        world.System(s).SetOwner(&owner);
        if (s < 3)
            owner.m_pHomeSystem = &world.System(s);
    }
    world.Player(2).m_bRebelAI = true;
    // Ids of our own, above the world's: the server's own counter reaches the
    // world's fixed ids after 256 objects.
    uint32_t nextId = 0x200000u;
    auto newId = [&nextId]() { return nextId += 0x10u; };
    std::ostringstream out;
    for (int32_t turn = 1; turn <= 50; ++turn) {
        server.SetCurrentTurn(turn);
        for (int32_t s = 0; s < 12; ++s) {
            StarSystem& system = world.System(s);
            // Clearing the flag puts colonies abandoned last turn back into play. Without this,
            // fewer and fewer systems would take part. Queues and fleets, in contrast, carry over
            // and pile up.
            system.m_bAbandoned = false;
            system.m_Income = static_cast<int32_t>(random.IntInRange(0, 60)) - 40;
            BuildOrder order;
            order.m_InitialConCost = 50;
            // An even choice between an untouched order, which is refunded, and a started one,
            // which is not.
            order.m_RemainingConCost = random.IntInRange(0, 1) ? 50 : 20;
            order.m_InitialSavCost = random.IntInRange(0, 89);
            order.m_OrderID = system.GetOwner()->NextBuildOrderId();
            order.m_pSystem = &system;
            system.m_BuildQueue.push_back(order);
        }
        for (int32_t p = 0; p < 3; ++p) {
            StarFleet* fleet =
                server.CreateFleet(newId(), &world.Player(p), world.System(p).m_Position, nullptr);
            const int32_t ships = random.IntInRange(1, 3);
            // The compiler may evaluate newId and the design draw in either order. That is
            // harmless, since one changes only nextId and the other only the generator.
            for (int32_t i = 0; i < ships; ++i)
                fleet->AddShip(std::unique_ptr<StarShip>(server.CreateShip(
                    newId(), &world.Player(p), designs[static_cast<size_t>(random.IntInRange(0, 2))].get())));
            world.System(p).AddFleet(fleet);
        }
        for (int32_t p = 0; p < 3; ++p) {
            // Two separate statements fix the order of the draws. Either value can be 0, which
            // also brings in the case where protection does nothing.
            const int32_t money = random.IntInRange(0, 199);
            const int32_t income = random.IntInRange(0, 59);
            server.BankruptcyProtection(&world.Player(p), money, income);
        }
        // Unsigned arithmetic wraps by definition, so overflow gives the same sum in every
        // process.
        uint32_t sum = 0;
        for (int32_t p = 0; p < 3; ++p) {
            ServerPlayer& player = world.Player(p);
            sum = sum * 31u + static_cast<uint32_t>(player.GetSavings());
            const PlayerEventTurn* bucket = player.m_Events.FindTurn(turn);
            // The bucket is null for a player without events this turn, and the loop then adds
            // nothing. Characters are added as uint8_t so the sum does not depend on whether char
            // is signed.
            for (size_t e = 0; bucket && e < bucket->m_Events.size(); ++e)
                for (char c : bucket->m_Events[e].m_Message + bucket->m_Events[e].m_Description)
                    sum = sum * 131u + static_cast<uint8_t>(c);
        }
        for (int32_t s = 0; s < 12; ++s) {
            const StarSystem& system = world.System(s);
            // The abandoned flag takes the low bit below the doubled count: three builds and
            // abandoned gives 7, three builds and kept gives 6.
            sum = sum * 31u + static_cast<uint32_t>(system.GetBuildOrderCount()) * 2u +
                  (system.IsAbandoned() ? 1u : 0u);
        }
        // Fleets and ships are added in list order, so a different order changes the sum even when
        // the same ones survive.
        for (int32_t f = 0; f < server.GetFleetCount(); ++f) {
            const StarFleet* fleet = server.GetStarFleet(f);
            sum = sum * 31u + fleet->GetID();
            for (int32_t i = 0; i < fleet->GetShipCount(); ++i)
                sum = sum * 31u + fleet->GetShip(i)->GetID();
        }
        for (const ServerEventRecord& event : server.GetServerEvents())
            sum = sum * 31u + event.m_ObjectID + static_cast<uint32_t>(event.m_Code);
        // Emptied each turn so that a line covers only its own turn's events.
        server.ClearServerEvents();
        // One line a turn, so the first differing line names the turn where two runs parted.
        out << turn << ' ' << sum << '\n';
    }
    // The final generator state also exposes a difference in the number of draws that no turn's
    // sum showed.
    out << server.GetRandom().StateChecksum() << '\n';
    return out.str();
}

// This environment variable both switches the child test on and carries the path it writes to.
constexpr const char* kChildOutput = "QV_BANKRUPTCY_LOCKSTEP_OUT";

TEST_F(BankruptcyTest, LockstepChildRunsFiftyTurns)
{
    const char* path = std::getenv(kChildOutput);
    if (!path)
        GTEST_SKIP() << "runs only inside the bankruptcy lockstep test";
    std::ofstream out(path);
    out << RunBankruptcyTurns();
}

TEST_F(BankruptcyTest, TwoProcessesAgreeOverFiftyTurns)
{
    qvtest::ScopedTempDir dir;
    const std::string a = (dir.Path() / "a.txt").string(), b = (dir.Path() / "b.txt").string();
    // Must match the suite and name of the child test above; rename them together.
    const char* test = "BankruptcyTest.LockstepChildRunsFiftyTurns";
    ASSERT_TRUE(qvtest::RunTestInChild(test, kChildOutput, a));
    ASSERT_TRUE(qvtest::RunTestInChild(test, kChildOutput, b));
    const std::string first = qvtest::ReadFile(a), second = qvtest::ReadFile(b);
    // Two empty files would compare equal. Fifty lines of at least four characters pass 100
    // easily, so this proves the children really ran.
    EXPECT_GT(first.size(), 100u);
    EXPECT_EQ(first, second) << "the processes disagree";
    EXPECT_EQ(first, RunBankruptcyTurns()) << "a child and this process disagree";
}

} // namespace
