/*
 * Checks knowledge levels packed as two bits per player index into 32-bit words: how they merge
 * from one player to another, spread along alliances and are copied to the previous word. WordGame
 * holds the words of systems, fleets and ships in plain vectors and hands out references, so the
 * tested functions change them in place. RunGame stores the ships as one run instead, and both
 * layouts must give equal results.
 */
#include "game/strategy/model/KnowledgeSharing.h"
#include "ModelFakes.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace {

using modeltest::TestPlayer;

// Systems, and fleets with their ships, as plain words; records the system
// view transfers in the order they were asked for.
class WordGame : public IKnowledgeGame {
public:
    int32_t GetPlayerCount() const override { return static_cast<int32_t>(m_Players.size()); }
    StrategyPlayer* GetPlayer(int32_t index) const override { return m_Players[static_cast<size_t>(index)]; }
    int32_t GetSystemCount() const override { return static_cast<int32_t>(m_Systems.size()); }
    KnowledgeWords& GetSystemKnowledge(int32_t system) override
    {
        return m_Systems[static_cast<size_t>(system)];
    }
    // Appends "system:from>to " with a closing space, so system 0 shared from player 0 to player 1
    // reads "0:0>1 ". The string keeps both the calls and their order.
    void ShareSystemViews(int32_t system, const StrategyPlayer* from, const StrategyPlayer* to) override
    {
        m_Shares += std::to_string(system) + ":" + std::to_string(from->GetPlayerIndex()) + ">" +
                    std::to_string(to->GetPlayerIndex()) + " ";
    }
    int32_t GetFleetCount() const override { return static_cast<int32_t>(m_Fleets.size()); }
    KnowledgeWords& GetFleetKnowledge(int32_t fleet) override { return m_Fleets[static_cast<size_t>(fleet)]; }
    int32_t GetFleetShipCount(int32_t fleet) const override
    {
        return static_cast<int32_t>(m_Ships[static_cast<size_t>(fleet)].size());
    }
    KnowledgeWords& GetShipKnowledge(int32_t fleet, int32_t ship) override
    {
        return m_Ships[static_cast<size_t>(fleet)][static_cast<size_t>(ship)];
    }

    // The position here sets the order of the alliance pass and is independent of each player's
    // own index.
    std::vector<StrategyPlayer*> m_Players;
    std::vector<KnowledgeWords> m_Systems;
    std::vector<KnowledgeWords> m_Fleets;
    // Needs one entry for each fleet, an empty one for a fleet without ships, because the ship
    // count is read by fleet number.
    std::vector<std::vector<KnowledgeWords>> m_Ships;
    std::string m_Shares;
};

// Puts a level of 0 to 3 into the bit pair of a player: Level(2, 1) is 2 << 2 = 8. The index must
// stay below 16, as a shift by 32 is undefined.
uint32_t Level(uint32_t level, int32_t index)
{
    return level << (2 * index);
}

TEST(KnowledgeSharing, MergeKeepsTheHigherLevel)
{
    // Player 1 already has 3 against the 2 of player 0, so the word stays 14.
    EXPECT_EQ(MergeKnowledgeLevel(Level(2, 0) | Level(3, 1), 0, 1), Level(2, 0) | Level(3, 1));
    // Player 1 rises from 1 to 3 and the pair of player 5 is left alone: 2055 becomes 2063.
    EXPECT_EQ(MergeKnowledgeLevel(Level(3, 0) | Level(1, 1) | Level(2, 5), 0, 1),
              Level(3, 0) | Level(3, 1) | Level(2, 5));
    // Index 16 uses the bits of index 0.
    EXPECT_EQ(GetKnowledgeLevel(Level(3, 0), 16), 3u);
    // The level 2 of player 3 lands in the lowest pair, so 128 becomes 130.
    EXPECT_EQ(MergeKnowledgeLevel(Level(2, 3), 3, 16), Level(2, 3) | Level(2, 0));
}

TEST(KnowledgeSharing, MergeCoversSystemsFleetsAndShips)
{
    TestPlayer a(nullptr, 0), b(nullptr, 1);
    WordGame game;
    // Each pair is the current word, then the previous one. In the second system player 1 already
    // knows more than player 0.
    game.m_Systems = {{Level(3, 0), 0}, {Level(1, 0) | Level(2, 1), 0}};
    game.m_Fleets = {{Level(2, 0), 0}};
    game.m_Ships = {{{Level(1, 0), 0}, {0, 0}}};
    // Knowledge flows from a to b alone; the bits of player 0 stay as they were.
    MergeKnowledge(game, &a, &b);
    EXPECT_EQ(game.m_Systems[0].m_Current, Level(3, 0) | Level(3, 1));
    EXPECT_EQ(game.m_Systems[1].m_Current, Level(1, 0) | Level(2, 1));
    EXPECT_EQ(game.m_Fleets[0].m_Current, Level(2, 0) | Level(2, 1));
    EXPECT_EQ(game.m_Ships[0][0].m_Current, Level(1, 0) | Level(1, 1));
    EXPECT_EQ(game.m_Ships[0][1].m_Current, 0u);
    // The view of system 1 is handed over as well, although its word did not change.
    EXPECT_EQ(game.m_Shares, "0:0>1 1:0>1 ");
}

// The same game keeping its ships' words in one run and handing them over.
class RunGame : public WordGame {
public:
    // The count is the distance between two neighbouring starts, so m_FirstShip needs one entry
    // more than there are fleets.
    int32_t GetFleetShipCount(int32_t fleet) const override
    {
        return m_FirstShip[static_cast<size_t>(fleet) + 1] - m_FirstShip[static_cast<size_t>(fleet)];
    }
    KnowledgeWords& GetShipKnowledge(int32_t fleet, int32_t ship) override
    {
        return m_Run[static_cast<size_t>(m_FirstShip[static_cast<size_t>(fleet)] + ship)];
    }
    // The span points into m_Run and is valid until that vector grows; changes made through it are
    // changes to the ships themselves.
    std::span<KnowledgeWords> GetAllShipKnowledge() override { return m_Run; }

    std::vector<KnowledgeWords> m_Run;
    std::vector<int32_t> m_FirstShip;
};

TEST(KnowledgeSharing, ShipsHandedOverInOneRunMergeAsOneByOne)
{
    TestPlayer a(nullptr, 2), b(nullptr, 5);
    WordGame byShip;
    byShip.m_Systems = {{Level(3, 2), 0}};
    byShip.m_Fleets = {{Level(1, 2) | Level(2, 5), 0}, {0, 0}, {Level(3, 2), 0}};
    // The fleet without ships in the middle checks that the run is split at the right places.
    byShip.m_Ships = {{{Level(2, 2), 0}, {Level(1, 2) | Level(3, 5), 0}}, {}, {{Level(3, 2), 0}}};
    RunGame inRun;
    // Copied before either merge, so both games start from the same words.
    inRun.m_Systems = byShip.m_Systems;
    inRun.m_Fleets = byShip.m_Fleets;
    // The leading 0 is the first fleet's start and each fleet then adds its end: 0, 2, 2, 3, which
    // gives 2, 0 and 1 ships.
    inRun.m_FirstShip = {0};
    for (const auto& ships : byShip.m_Ships) {
        inRun.m_Run.insert(inRun.m_Run.end(), ships.begin(), ships.end());
        inRun.m_FirstShip.push_back(static_cast<int32_t>(inRun.m_Run.size()));
    }
    MergeKnowledge(byShip, &a, &b);
    MergeKnowledge(inRun, &a, &b);
    std::vector<KnowledgeWords> merged;
    for (const auto& ships : byShip.m_Ships)
        merged.insert(merged.end(), ships.begin(), ships.end());
    // An ASSERT, because the loop below indexes both lists by the same number.
    ASSERT_EQ(inRun.m_Run.size(), merged.size());
    for (size_t i = 0; i < merged.size(); ++i)
        EXPECT_EQ(inRun.m_Run[i].m_Current, merged[i].m_Current) << "ship " << i;
    // Entry 1 keeps the higher 3 that player 5 already had; entry 2, the ship of the third fleet,
    // receives 3 from player 2.
    EXPECT_EQ(inRun.m_Run[1].m_Current, Level(1, 2) | Level(3, 5));
    EXPECT_EQ(inRun.m_Run[2].m_Current, Level(3, 2) | Level(3, 5));
    for (size_t f = 0; f < byShip.m_Fleets.size(); ++f)
        EXPECT_EQ(inRun.m_Fleets[f].m_Current, byShip.m_Fleets[f].m_Current) << "fleet " << f;
    EXPECT_EQ(inRun.m_Shares, byShip.m_Shares);
}

TEST(KnowledgeSharing, AlliancePassRunsOnceInPlayerOrder)
{
    // A shares with B, B with C: C learns A's knowledge only when A comes first.
    for (bool aFirst : {true, false}) {
        TestPlayer a(nullptr, 0), b(nullptr, 1), c(nullptr, 2);
        // Bit n of the mask stands for player index n: 0x1 is a itself, 0x2 is b, and the 0x4
        // below is c.
        a.m_Team.m_AllianceMask = 0x1 | 0x2;
        b.m_Team.m_AllianceMask = 0x4;
        WordGame game;
        // With b first, b has nothing to give to c yet; a then raises b to 3, but there is no
        // second pass, so c stays at 0.
        game.m_Players =
            aFirst ? std::vector<StrategyPlayer*>{&a, &b, &c} : std::vector<StrategyPlayer*>{&b, &c, &a};
        game.m_Systems = {{Level(3, 0), 0}};
        ShareAllianceKnowledge(game);
        EXPECT_EQ(GetKnowledgeLevel(game.m_Systems[0].m_Current, 1), 3u);
        EXPECT_EQ(GetKnowledgeLevel(game.m_Systems[0].m_Current, 2), aFirst ? 3u : 0u);
    }

    // Sharing only with oneself shares nothing.
    TestPlayer alone(nullptr, 0), other(nullptr, 1);
    alone.m_Team.m_AllianceMask = 0x1;
    WordGame game;
    game.m_Players = {&alone, &other};
    game.m_Systems = {{Level(3, 0), 0}};
    ShareAllianceKnowledge(game);
    EXPECT_EQ(game.m_Systems[0].m_Current, Level(3, 0));
    // Not even the system views are transferred when the mask names just the player itself.
    EXPECT_TRUE(game.m_Shares.empty());
}

TEST(KnowledgeSharing, SnapshotAndClearPrevious)
{
    WordGame game;
    game.m_Systems = {{Level(3, 0) | Level(2, 4), 0}};
    game.m_Fleets = {{Level(1, 4), 0}};
    game.m_Ships = {{{Level(2, 4) | Level(1, 1), 0}}};
    // Copies the current words of systems, fleets and ships to their previous words.
    SnapshotKnowledge(game);
    EXPECT_EQ(game.m_Systems[0].m_Previous, Level(3, 0) | Level(2, 4));
    EXPECT_EQ(game.m_Ships[0][0].m_Previous, Level(2, 4) | Level(1, 1));
    // Clears the pair of index 4 alone: the system keeps Level(3, 0), while the fleet, which had
    // nothing else, drops to 0.
    ClearPreviousKnowledge(game, 4);
    EXPECT_EQ(game.m_Systems[0].m_Previous, Level(3, 0));
    EXPECT_EQ(game.m_Fleets[0].m_Previous, 0u);
    EXPECT_EQ(game.m_Ships[0][0].m_Previous, Level(1, 1));
    // The current word must survive both steps, as only the previous one is cleared.
    EXPECT_EQ(game.m_Systems[0].m_Current, Level(3, 0) | Level(2, 4));
}

} // namespace
