/*
 * Plays boarding fights through ResolveBoarding and checks both the report it returns and the
 * changes it makes to the units. The ship, its parties and the battle are fakes: the units follow
 * the crew rules and count what is done to them, while the battle supplies a seeded random source
 * and an optional alliance and notes speech and destroy calls. One call is one step, so a longer
 * fight repeats it with the same units and battle. The random source carries on from step to step,
 * which makes a fight repeatable from its seed, even in a forked process.
 */
#include "game/combat/entities/BoardingResolution.h"
#include "engine/core/RandomSource.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// A ship or boarding party with the crew setter's rules: falling to 0 or below
// disables the unit and clears its crewed bit, rising above 0 undoes both.
class FakeUnit : public IBoardingUnit {
public:
    FakeUnit(int32_t owner, int32_t crew, int32_t kind = 0) : m_Owner(owner), m_Crew(crew), m_Kind(kind)
    {
        // A unit built with crew 0 starts without the crewed bit but with a disable count of 0, so
        // a later rise above 0 takes the count to -1.
        m_Flags = crew > 0 ? kCrewedFlag : 0;
    }

    int32_t GetOwnerIndex() const override { return m_Owner; }
    int32_t GetCrew() const override { return m_Crew; }
    void SetCrew(int32_t crew) override
    {
        // Only a crossing of zero has an effect: 5 to 3, or 0 to -2, leaves the bit and the count
        // alone. Both tests need the old crew, so the new value is stored last.
        if (m_Crew > 0 && crew <= 0) {
            ++m_DisableCount;
            m_Flags &= static_cast<uint8_t>(~kCrewedFlag);
        } else if (m_Crew <= 0 && crew > 0) {
            --m_DisableCount;
            m_Flags |= kCrewedFlag;
        }
        m_Crew = crew;
    }
    int32_t GetCrewKind() const override { return m_Kind; }
    int32_t GetBoardingMode() const override { return m_Mode; }
    uint8_t GetFlags() const override { return m_Flags; }
    void SetFlags(uint8_t flags) override { m_Flags = flags; }
    uint8_t GetSecondFlags() const override { return m_SecondFlags; }
    void SetSecondFlags(uint8_t flags) override { m_SecondFlags = flags; }
    int32_t GetBoardingPartyCount() const override { return static_cast<int32_t>(m_Parties.size()); }
    IBoardingUnit* GetBoardingParty(int32_t index) const override
    {
        return m_Parties[static_cast<size_t>(index)];
    }
    void DetachBoardingParty(IBoardingUnit* party) override
    {
        auto it = std::find(m_Parties.begin(), m_Parties.end(), party);
        // A party that is not attached fails the test and leaves this method before the erase.
        // Later entries move down one place, so a loop by index over the parties has to allow for
        // the removal.
        ASSERT_NE(it, m_Parties.end());
        m_Parties.erase(it);
    }
    void SetPlayer(int32_t playerIndex) override
    {
        // Calls are counted, not changes: naming the present owner again still adds one.
        // BoardersThrownOffLeaveTheShipItsOwner sees the call this way although the owner stays 0.
        m_Owner = playerIndex;
        ++m_OwnerNotifications;
    }
    void SetActive(bool active) override { m_bActive = active; }

    int32_t m_Owner;
    int32_t m_Crew;
    int32_t m_Kind;
    int32_t m_Mode = 0;
    uint8_t m_Flags = 0;
    uint8_t m_SecondFlags = 0;
    // Borrowed pointers, null allowed. The parties are locals of the tests and must outlive their
    // use here.
    std::vector<IBoardingUnit*> m_Parties;
    int32_t m_DisableCount = 0;
    int32_t m_OwnerNotifications = 0;
    bool m_bActive = true;
};

class FakeBattle : public IBoardingBattle {
public:
    explicit FakeBattle(uint32_t seed) : m_Random(seed) {}
    RandomSource& GetRandomSource() override { return m_Random; }
    int32_t GetPlayerCount() const override { return 4; }
    bool AreAllied(int32_t a, int32_t b) const override
    {
        return a == b || (m_bAllied01 && ((a == 0 && b == 1) || (a == 1 && b == 0)));
    }
    int32_t GetLocalPlayerIndex() const override { return m_Local; }
    void PlaySpeechEvent(int32_t event) override { m_Speech.push_back(event); }
    // Nothing is deleted, only noted in call order, so tests can still read a party's crew after
    // it was destroyed.
    void DestroyUnit(IBoardingUnit* unit) override { m_Destroyed.push_back(unit); }

    RandomSource m_Random;
    bool m_bAllied01 = false;
    int32_t m_Local = 0;
    std::vector<int32_t> m_Speech;
    std::vector<IBoardingUnit*> m_Destroyed;
};

// The roll a fresh fighter of strength 1 makes from a draw.
int32_t PlainRoll(uint32_t draw)
{
    // The factor is about 1 / 2^32, so a 32-bit draw becomes a share of 100 and is rounded up. A
    // draw of 1000000000 gives 23.28 and so a roll of 24; only a draw of 0 gives 0.
    return static_cast<int32_t>(std::ceil(static_cast<double>(draw) * 2.3283064370807974e-10 * 100.0));
}

TEST(BoardingResolution, AShipInModeTwoSendsAThirdOfItsCrew)
{
    FakeBattle battle(5);
    FakeUnit ship(0, 10);
    ship.m_Mode = 2;
    FakeUnit party(1, 4);
    ship.m_Parties = {nullptr, &party};
    const BoardingReport report = ResolveBoarding(ship, battle);
    ASSERT_EQ(report.m_Groups.size(), 2u);
    // A third of 10 is 3.33, rounded up to 4 fighters. The other 6 stay in reserve and are not
    // lost in this step, so the ship ends with 6 plus the fighters left, between 6 and 10.
    EXPECT_EQ(report.m_Groups[0].m_Fighters, 4);
    EXPECT_EQ(report.m_Groups[0].m_Reserve, 6);
    EXPECT_TRUE(report.m_Groups[0].m_bDefender);
    EXPECT_EQ(report.m_Groups[1].m_Fighters, 4);
    EXPECT_EQ(report.m_Groups[1].m_Reserve, 0);
    EXPECT_GE(ship.m_Crew, 6);
    EXPECT_EQ(ship.m_Crew, 6 + report.m_Groups[0].m_FightersLeft);
}

TEST(BoardingResolution, TheLargerSideFightsOnceEachAndTheSmallerTakesTurns)
{
    // Five boarders against three crew, all of kind 0: the first fight is
    // between the first attacker (rolling first) and the first defender.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        FakeBattle battle(seed);
        // A second source with the same seed gives the same draws. It stays in step only while
        // ResolveBoarding draws nothing before the first attacker's roll.
        RandomSource twin(seed);
        FakeUnit ship(0, 3);
        FakeUnit party(1, 5);
        ship.m_Parties = {&party};
        const BoardingReport report = ResolveBoarding(ship, battle);
        ASSERT_GE(report.m_Rolls.size(), 2u);
        EXPECT_EQ(report.m_Rolls[0], PlainRoll(twin.GetGenerator().NextUInt32())) << seed;
        EXPECT_EQ(report.m_Rolls[1], PlainRoll(twin.GetGenerator().NextUInt32())) << seed;
        // At most one fight per attacker; fewer only when a side is wiped out.
        const size_t fights = report.m_Rolls.size() / 2;
        EXPECT_LE(fights, 5u);
        const bool sideWiped =
            report.m_Groups[0].m_FightersLeft == 0 || report.m_Groups[1].m_FightersLeft == 0;
        EXPECT_TRUE(fights == 5 || sideWiped) << seed;
    }
}

TEST(BoardingResolution, EqualRollsKillBoth)
{
    // A seed whose first two draws give equal rolls.
    uint32_t seed = 1;
    // The loop has no end condition of its own; the assertion at its foot stops it at seed 100000.
    // With about 100 possible rolls, roughly one seed in a hundred should match.
    for (;; ++seed) {
        RandomSource probe(seed);
        const int32_t first = PlainRoll(probe.GetGenerator().NextUInt32());
        if (first == PlainRoll(probe.GetGenerator().NextUInt32()))
            break;
        ASSERT_LT(seed, 100000u);
    }
    // A new source is built from the found seed, since the probe has already used up the two draws
    // that matter.
    FakeBattle battle(seed);
    battle.m_Local = 1;
    FakeUnit ship(0, 1);
    FakeUnit party(1, 1);
    ship.m_Parties = {&party};
    const BoardingReport report = ResolveBoarding(ship, battle);
    ASSERT_EQ(report.m_Rolls.size(), 2u);
    EXPECT_EQ(report.m_Rolls[0], report.m_Rolls[1]);
    EXPECT_EQ(ship.m_Crew, 0);
    EXPECT_EQ(party.m_Crew, 0);
    // Nobody is left: the ship is dead in space and the boarders are gone.
    EXPECT_EQ(report.m_Outcome, BoardingReport::OUTCOME_NOBODY_LEFT);
    EXPECT_FALSE(ship.m_bActive);
    EXPECT_EQ(ship.m_Flags & IBoardingUnit::kCrewedFlag, 0);
    EXPECT_TRUE(ship.m_Parties.empty());
    EXPECT_EQ(battle.m_Destroyed, (std::vector<IBoardingUnit*>{&party}));
    // The local player owns the party, not the ship.
    EXPECT_EQ(battle.m_Speech, (std::vector<int32_t>{112}));
    EXPECT_EQ(ship.m_Owner, 0);
}

TEST(BoardingResolution, AShipWithoutCrewIsCapturedByAHostileParty)
{
    FakeBattle battle(9);
    battle.m_Local = 0;
    FakeUnit ship(0, 0);
    FakeUnit empty(2, 0);
    FakeUnit party(2, 6);
    ship.m_Parties = {&empty, nullptr, &party};
    const BoardingReport report = ResolveBoarding(ship, battle);
    EXPECT_TRUE(report.m_Rolls.empty());
    EXPECT_EQ(report.m_Outcome, BoardingReport::OUTCOME_ONE_SIDE_LEFT);
    // The ship is group 0 and the parties that are not null follow. The empty party takes 1 even
    // without crew, the null entry takes no number, and so the six boarders are group 2.
    EXPECT_EQ(report.m_WinningGroup, 2);
    EXPECT_EQ(ship.m_Owner, 2);
    EXPECT_EQ(ship.m_Crew, 6);
    EXPECT_FALSE(ship.m_bActive);
    // Raising the crew from 0 to 6 makes FakeUnit set the crewed bit. Finding it clear shows that
    // it is cleared after the crew has been handed over.
    EXPECT_EQ(ship.m_Flags & IBoardingUnit::kCrewedFlag, 0);
    EXPECT_EQ(ship.m_SecondFlags & IBoardingUnit::kCapturedFlag, IBoardingUnit::kCapturedFlag);
    // Empty entries of the list are left alone.
    EXPECT_EQ(ship.m_Parties, (std::vector<IBoardingUnit*>{nullptr}));
    EXPECT_EQ(battle.m_Destroyed, (std::vector<IBoardingUnit*>{&empty, &party}));
    // The former owner hears the loss once.
    EXPECT_EQ(battle.m_Speech, (std::vector<int32_t>{111}));
}

TEST(BoardingResolution, AFightToTheEndChangesTheOwner)
{
    // A small crew against many boarders: step by step until one side is left.
    FakeBattle battle(42);
    battle.m_Local = 3;
    FakeUnit ship(0, 3);
    FakeUnit party(3, 40);
    ship.m_Parties = {&party};
    BoardingReport report;
    int32_t steps = 0;
    // The same ship and battle go into the next step, so losses and the random sequence carry on.
    // The limit of 50 keeps the loop finite if no step ends the fight.
    do {
        report = ResolveBoarding(ship, battle);
        ++steps;
    } while (report.m_Outcome == BoardingReport::OUTCOME_FIGHT_GOES_ON && steps < 50);
    ASSERT_EQ(report.m_Outcome, BoardingReport::OUTCOME_ONE_SIDE_LEFT);
    ASSERT_EQ(report.m_WinningGroup, 1);
    EXPECT_EQ(ship.m_Owner, 3);
    EXPECT_EQ(ship.m_SecondFlags & IBoardingUnit::kCapturedFlag, IBoardingUnit::kCapturedFlag);
    EXPECT_FALSE(ship.m_bActive);
    EXPECT_GT(ship.m_Crew, 0);
    // The party merged: 110 for the local party, then 111 for the new local owner.
    EXPECT_EQ(battle.m_Speech, (std::vector<int32_t>{110, 111}));
}

TEST(BoardingResolution, BoardersThrownOffLeaveTheShipItsOwner)
{
    FakeBattle battle(7);
    battle.m_Local = 1;
    FakeUnit ship(0, 30, 5);
    FakeUnit party(1, 1);
    ship.m_Parties = {&party};
    const BoardingReport report = ResolveBoarding(ship, battle);
    ASSERT_EQ(report.m_Outcome, BoardingReport::OUTCOME_ONE_SIDE_LEFT);
    EXPECT_EQ(report.m_WinningGroup, 0);
    EXPECT_EQ(party.m_Crew, 0);
    EXPECT_EQ(party.m_DisableCount, 1);
    EXPECT_EQ(ship.m_Owner, 0);
    // The ship is told its owner even though the winner already held it.
    EXPECT_EQ(ship.m_OwnerNotifications, 1);
    EXPECT_TRUE(ship.m_bActive);
    EXPECT_EQ(ship.m_SecondFlags, 0);
    EXPECT_EQ(battle.m_Speech, (std::vector<int32_t>{112}));
}

TEST(BoardingResolution, HostileFightersLeftOnBothSidesFightOn)
{
    // Even crews: some seed leaves fighters on both sides after a step.
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        FakeBattle battle(seed);
        FakeUnit ship(0, 12);
        FakeUnit party(2, 12);
        FakeUnit spent(2, 0);
        ship.m_Parties = {&spent, &party};
        const BoardingReport report = ResolveBoarding(ship, battle);
        // A fight that ends in its first step shows nothing here, so that seed is passed over. One
        // seed with both sides standing is enough.
        if (report.m_Outcome != BoardingReport::OUTCOME_FIGHT_GOES_ON)
            continue;
        EXPECT_EQ(ship.m_Parties, (std::vector<IBoardingUnit*>{&party}));
        EXPECT_EQ(battle.m_Destroyed, (std::vector<IBoardingUnit*>{&spent}));
        EXPECT_EQ(ship.m_Owner, 0);
        EXPECT_TRUE(ship.m_bActive);
        return;
    }
    FAIL() << "no seed left both sides fighting";
}

TEST(BoardingResolution, AlliedSurvivorsEndTheFight)
{
    // Allies still fight when one boards the other, but survivors on both
    // sides do not keep the fight going.
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        FakeBattle battle(seed);
        battle.m_bAllied01 = true;
        FakeUnit ship(0, 12);
        FakeUnit party(1, 12);
        ship.m_Parties = {&party};
        const BoardingReport report = ResolveBoarding(ship, battle);
        // With one side wiped out the fight would end without any alliance, so only seeds with
        // survivors on both sides count.
        if (report.m_Groups[0].m_FightersLeft == 0 || report.m_Groups[1].m_FightersLeft == 0)
            continue;
        EXPECT_EQ(report.m_Outcome, BoardingReport::OUTCOME_ONE_SIDE_LEFT);
        EXPECT_TRUE(ship.m_Parties.empty());
        return;
    }
    FAIL() << "no seed left both sides with fighters";
}

TEST(BoardingResolution, AStepEveryFiveSecondsOfBattleTime)
{
    float next = 0.0f;
    EXPECT_TRUE(IsBoardingStepDue(0.0f, next));
    EXPECT_EQ(next, 5.0f);
    EXPECT_FALSE(IsBoardingStepDue(4.9f, next));
    // The next step is set five seconds after the time given, not after the old due time: 5.25
    // gives 10.25, not 10.
    EXPECT_TRUE(IsBoardingStepDue(5.25f, next));
    EXPECT_EQ(next, 10.25f);
}

// Crews, rolls and outcomes of a few steps of a mixed fight.
std::vector<int32_t> RunFight(uint32_t seed)
{
    FakeBattle battle(seed);
    FakeUnit ship(0, 25, 3);
    ship.m_Mode = 2;
    FakeUnit pod(1, 9, 2);
    FakeUnit shuttle(2, 14, 5);
    ship.m_Parties = {&pod, &shuttle};
    std::vector<int32_t> trace;
    for (int32_t step = 0; step < 6; ++step) {
        const BoardingReport report = ResolveBoarding(ship, battle);
        trace.insert(trace.end(), report.m_Rolls.begin(), report.m_Rolls.end());
        trace.push_back(report.m_Outcome);
        trace.push_back(ship.m_Crew);
        trace.push_back(ship.m_Owner);
        trace.push_back(pod.m_Crew);
        trace.push_back(shuttle.m_Crew);
        if (report.m_Outcome != BoardingReport::OUTCOME_FIGHT_GOES_ON)
            break;
    }
    return trace;
}

TEST(BoardingDefence, TheTableBySpeciesAndShipClass)
{
    // The columns stand for the ship class values 0, 1 and 2; other values, tried as 3 and -7, use
    // the last one. Species -1 and 9 get 0.5 throughout.
    struct Case {
        int32_t species;
        double destroyer, cruiser, dreadnought, unset;
    };
    const Case cases[] = {
        {0, 0.5, 0.25, 0.65, 0.5}, {1, 0.5, 0.25, 0.65, 0.5}, {2, 0.5, 0.25, 0.65, 0.5},
        {5, 0.5, 0.25, 0.65, 0.5}, {3, 0.7, 0.6, 0.9, 0.7},   {4, 0.5, 0.5, 0.5, 0.5},
        {-1, 0.5, 0.5, 0.5, 0.5},  {9, 0.5, 0.5, 0.5, 0.5},
    };
    for (const Case& c : cases) {
        // Compared as exact doubles: a factor kept as a float would not equal 0.65 after widening,
        // so the function has to return the double value itself.
        EXPECT_EQ(BoardingDefenceFactor(0, c.species), c.destroyer) << c.species;
        EXPECT_EQ(BoardingDefenceFactor(1, c.species), c.cruiser) << c.species;
        EXPECT_EQ(BoardingDefenceFactor(2, c.species), c.dreadnought) << c.species;
        EXPECT_EQ(BoardingDefenceFactor(3, c.species), c.unset) << c.species;
        EXPECT_EQ(BoardingDefenceFactor(-7, c.species), c.unset) << c.species;
    }
    FakeUnit roruDreadnought(0, 10, 3);
    roruDreadnought.m_Mode = 2;
    EXPECT_EQ(ShipBoardingDefenceFactor(roruDreadnought), 0.9);
}

TEST(BoardingDefence, FriendlyPlayerMask)
{
    FakeBattle battle(1);
    EXPECT_EQ(FriendlyPlayerMask(-1, battle), 0u);
    EXPECT_EQ(FriendlyPlayerMask(2, battle), 0x4u) << "its own bit";
    EXPECT_EQ(FriendlyPlayerMask(0, battle), 0x1u);
    battle.m_bAllied01 = true;
    EXPECT_EQ(FriendlyPlayerMask(0, battle), 0x3u);
    EXPECT_EQ(FriendlyPlayerMask(1, battle), 0x3u);
    EXPECT_EQ(FriendlyPlayerMask(3, battle), 0x8u);
}

TEST(BoardingDefence, CrewPenalty)
{
    FakeUnit party(1, 3);
    struct Case {
        const char* name;
        bool dependsOnCrew;
        bool boarded;
        bool captured;
        int32_t crew;
        int32_t sectionCrew;
        float penalty;
    };
    // The plain ratio is the sections' crew over the ship's: 10 / 5 = 2, and 10 / 20 = 0.5, so
    // surplus crew brings the penalty below 1. Being boarded goes before the captured flag and
    // gives 1 / 0.25 = 4. A crew of 0 or less gets a fixed huge value instead of a division, and
    // without dependence on crew the result is 1 in spite of the other states.
    const Case cases[] = {
        {"without crew", false, true, true, 0, 10, 1.0f},
        {"boarded cruiser of Humans", true, true, true, 5, 10, 4.0f},
        {"captured", true, false, true, 5, 10, 2.0f},
        {"half the crew", true, false, false, 5, 10, 2.0f},
        {"full crew", true, false, false, 10, 10, 1.0f},
        {"more than the sections ask", true, false, false, 20, 10, 0.5f},
        {"no crew left", true, false, false, 0, 10, 10000000.0f},
        {"negative crew", true, false, false, -3, 10, 10000000.0f},
        {"sections ask for none", true, false, false, 4, 0, 1.0f},
    };
    for (const Case& c : cases) {
        FakeUnit ship(0, c.crew, 0);
        ship.m_Mode = 1; // a cruiser: defence factor 0.25
        if (c.boarded)
            ship.m_Parties = {nullptr, &party};
        if (c.captured)
            ship.m_SecondFlags = IBoardingUnit::kCapturedFlag;
        EXPECT_FLOAT_EQ(ShipCrewPenalty(ship, c.dependsOnCrew, c.sectionCrew), c.penalty) << c.name;
    }
    // Only null entries attached: not boarded.
    FakeUnit ship(0, 5, 0);
    ship.m_Parties = {nullptr};
    EXPECT_FLOAT_EQ(ShipCrewPenalty(ship, true, 10), 2.0f);
}

TEST(BoardingResolution, OneSeedGivesTheSameFightInTwoProcesses)
{
    const uint32_t seed = 20240611;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        const std::vector<int32_t> trace = RunFight(seed);
        const int32_t count = static_cast<int32_t>(trace.size());
        bool ok = write(fds[1], &count, sizeof(count)) == sizeof(count);
        const ssize_t bytes = static_cast<ssize_t>(trace.size() * sizeof(int32_t));
        ok = ok && write(fds[1], trace.data(), static_cast<size_t>(bytes)) == bytes;
        close(fds[1]);
        // _exit skips the exit handlers and stream buffers copied from the parent, so the child
        // does not print or finish the test run a second time.
        _exit(ok ? 0 : 1);
    }
    // If the parent kept the write end open, a child that died early would leave the read below
    // waiting forever instead of seeing the end of the pipe.
    close(fds[1]);
    int32_t count = 0;
    ASSERT_EQ(read(fds[0], &count, sizeof(count)), static_cast<ssize_t>(sizeof(count)));
    std::vector<int32_t> theirs(static_cast<size_t>(count));
    size_t got = 0;
    // A pipe may deliver the data in pieces, so reading goes on from the byte reached. A result of
    // 0 means the child closed its end too soon.
    while (got < theirs.size() * sizeof(int32_t)) {
        const ssize_t n = read(fds[0], reinterpret_cast<char*>(theirs.data()) + got, theirs.size() * 4 - got);
        ASSERT_GT(n, 0);
        got += static_cast<size_t>(n);
    }
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const std::vector<int32_t> ours = RunFight(seed);
    // Keeps two empty or tiny traces from passing as a match.
    EXPECT_GT(ours.size(), 10u);
    EXPECT_EQ(ours, theirs);
    EXPECT_NE(RunFight(seed + 1), ours);
}

} // namespace
