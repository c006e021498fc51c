/*
 * Checks how the server keeps the diplomatic records between players and what one player may learn
 * of another. Battles are put together by hand as an encounter and a result with matching rows,
 * given to RecordAttacks or DidAttack, and the outcome is read back through GetDipStats. The other
 * tests set alliance masks, savings, ownership or sensor levels directly and then ask the server.
 * Records are stamped and compared with the current turn, so a test sets the turn before it calls
 * the update. Relations are one-sided throughout: what one player holds on another says nothing
 * about the reverse.
 */
#include "ShipActionWorld.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/TurnEncounter.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <vector>

namespace {

using servertest::ShipActionWorld;

// One battle of the turn between the players, with a fleet each, at the
// system (none: in deep space), and its result.
struct Battle {
    Battle(ShipActionWorld& world, std::initializer_list<int32_t> players, int32_t system)
    {
        // A negative system means deep space: the encounter gets no system, and the same number
        // goes on to AddFleet.
        encounter.m_pSystem = system >= 0 ? &world.System(system) : nullptr;
        for (int32_t player : players) {
            TurnEncounter::Participant entry;
            entry.m_pPlayer = &world.Player(player);
            entry.m_Fleets.push_back(world.AddFleet(player, system));
            encounter.m_Participants.push_back(entry);
            // Each participant gets its stats row in the same pass, so an index means the same
            // player in the encounter and in the result. Report relies on this.
            result.m_ParticipantStats.emplace_back();
        }
    }
    // The participant in that row reports whether the player attacked it.
    void Report(int32_t row, const StrategyPlayer& attacker, bool attacked)
    {
        TacticalReport report;
        // The report lies in the row of the player who files it, and its subject is the player it
        // speaks about.
        report.m_SubjectId = static_cast<int32_t>(attacker.GetID());
        // One hit is enough to stand for an attack. With 0 the report still exists but speaks of
        // no attack, which is a different case from having no report.
        report.m_ByThem.m_Hits = attacked ? 1 : 0;
        result.m_ParticipantStats[static_cast<size_t>(row)].m_TacticalReports.push_back(report);
    }

    TurnEncounter encounter;
    CombatResultRecord result;
};

// Passes the battle as lists of one; an encounter and its result belong together by having the
// same index.
void Record(StrategyServer& server, Battle& battle)
{
    TurnEncounter* encounters[] = {&battle.encounter};
    const CombatResultRecord* results[] = {&battle.result};
    server.RecordAttacks(encounters, results);
}

// Returns what the first player has on record about the second. Swapping the arguments reads a
// different record.
DiplomacyStats StatsOf(const StrategyPlayer& player, const StrategyPlayer& other)
{
    DiplomacyStats stats;
    player.GetDipStats(stats, &other);
    return stats;
}

TEST(PlayerRelations, AnAttackWithinTwoTurnsOfAPactsEndCountsOnce)
{
    struct Case {
        int32_t turn;
        int16_t expected;
    };
    // The pact ended on turn 10. Turns 11 and 12 lie 1 and 2 turns after it and count; turn 13
    // lies 3 after and does not. Each case builds its own world, so no count carries over.
    for (const Case& c : {Case{11, 1}, Case{12, 1}, Case{13, 0}}) {
        ShipActionWorld world(2, 1);
        StrategyServer& server = world.m_Server;
        DiplomacyStats ended;
        ended.m_LastNap = 10;
        // The record is put on player 0, the victim, since the betrayal is counted in the victim's
        // books.
        world.Player(0).SetDiplomaticStats(&world.Player(1), ended);
        server.SetCurrentTurn(c.turn);
        // No report is filed, so player 1 counts as the attacker simply by taking part with a
        // fleet.
        Battle battle(world, {0, 1}, -1);
        Record(server, battle);
        const DiplomacyStats stats = StatsOf(world.Player(0), world.Player(1));
        EXPECT_EQ(stats.m_BtyNap, c.expected) << c.turn;
        // The turn of the betrayal is stamped along with the count; without one the stamp stays 0.
        EXPECT_EQ(stats.m_LastNapBty, c.expected ? c.turn : 0) << c.turn;
        EXPECT_EQ(stats.m_BtyAlly, 0);
        // The attacker has no pact history of its own with the victim.
        EXPECT_EQ(StatsOf(world.Player(1), world.Player(0)).m_BtyNap, 0);
        // The same pact's end is not counted twice.
        Record(server, battle);
        EXPECT_EQ(StatsOf(world.Player(0), world.Player(1)).m_BtyNap, c.expected) << c.turn;
    }
}

TEST(PlayerRelations, TheAttackTestReadsTheVictimsReportFirst)
{
    ShipActionWorld world(3, 1);
    StrategyServer& server = world.m_Server;
    StrategyPlayer& victim = world.Player(0);
    StrategyPlayer& attacker = world.Player(1);

    // Both players take part with a fleet, have no pact and file no report, which is enough for an
    // attack.
    Battle plain(world, {0, 1}, 0);
    EXPECT_TRUE(server.DidAttack(&plain.result, &attacker, &victim, &plain.encounter));
    // Nobody attacks himself, a player outside the encounter attacks no one, and without a result
    // there is no attack.
    EXPECT_FALSE(server.DidAttack(&plain.result, &attacker, &attacker, &plain.encounter));
    EXPECT_FALSE(server.DidAttack(&plain.result, &world.Player(2), &victim, &plain.encounter));
    EXPECT_FALSE(server.DidAttack(nullptr, &attacker, &victim, &plain.encounter));
    // This flag on the result rules out an attack that would otherwise count. It is cleared again
    // because the same battle is used further on.
    plain.result.m_bFlagB = true;
    EXPECT_FALSE(server.DidAttack(&plain.result, &attacker, &victim, &plain.encounter));
    plain.result.m_bFlagB = false;

    // Looking on or withdrawing, or without fleets, is no attack...
    plain.encounter.m_Participants[1].m_State = TurnEncounter::kPassiveState;
    EXPECT_FALSE(server.DidAttack(&plain.result, &attacker, &victim, &plain.encounter));
    plain.encounter.m_Participants[1].m_State = TurnEncounter::kWithdrawingState;
    EXPECT_FALSE(server.DidAttack(&plain.result, &attacker, &victim, &plain.encounter));
    // ... unless the victim reports the attack.
    plain.Report(0, attacker, true);
    EXPECT_TRUE(server.DidAttack(&plain.result, &attacker, &victim, &plain.encounter));

    // A partner of the victim attacks only by the victim's report.
    Battle allied(world, {0, 1}, 0);
    // The pact is set on the victim's side only. A new battle is used so that the report filed
    // above plays no part.
    victim.m_Team.m_NonAggressionMask = attacker.GetPlayerBit();
    EXPECT_FALSE(server.DidAttack(&allied.result, &attacker, &victim, &allied.encounter));
    // A report without hits does not make a partner an attacker.
    allied.Report(0, attacker, false);
    EXPECT_FALSE(server.DidAttack(&allied.result, &attacker, &victim, &allied.encounter));
    // Row 0 now holds two reports on the same attacker, 0 hits and then 1 hit. The earlier one
    // without hits does not settle the matter.
    allied.Report(0, attacker, true);
    EXPECT_TRUE(server.DidAttack(&allied.result, &attacker, &victim, &allied.encounter));
}

TEST(PlayerRelations, AHomeLostInBattleIsHeldAgainstTheAttackers)
{
    ShipActionWorld world(3, 1);
    StrategyServer& server = world.m_Server;
    StrategyPlayer& owner = world.Player(0);
    world.System(0).SetOwner(&owner);
    owner.m_pHomeSystem = &world.System(0);
    Battle battle(world, {0, 1, 2}, 0);
    // Player 2 is present but looks on, so the loss of the home is not held against it.
    battle.encounter.m_Participants[2].m_State = TurnEncounter::kPassiveState;
    battle.result.m_bHasPlanet = true;
    // The planet state is an int32_t that carries the bits of a float, so the value goes in by
    // bit_cast; a plain conversion would store 0. At 0.75, below 1, the planet counts as lost.
    battle.result.m_PlanetState[0] = std::bit_cast<int32_t>(0.75f);
    Record(server, battle);
    EXPECT_EQ(StatsOf(owner, world.Player(1)).m_DeadHome, 1);
    EXPECT_EQ(StatsOf(owner, world.Player(2)).m_DeadHome, 0);

    // A planet left with 1 or more survives.
    battle.result.m_PlanetState[0] = std::bit_cast<int32_t>(1.5f);
    Record(server, battle);
    // The count stays at the 1 from the first battle.
    EXPECT_EQ(StatsOf(owner, world.Player(1)).m_DeadHome, 1);
}

TEST(PlayerRelations, BrokenPactsAndAlliancesAreCountedTheTurnAfter)
{
    ShipActionWorld world(3, 0);
    StrategyServer& server = world.m_Server;
    StrategyPlayer& a = world.Player(0);
    StrategyPlayer& b = world.Player(1);
    StrategyPlayer& c = world.Player(2);
    a.m_Team.m_NonAggressionMask = b.GetPlayerBit();
    a.m_Team.m_AllianceMask = c.GetPlayerBit();
    server.SetCurrentTurn(9);
    // While a pact or alliance stands, each update stamps it with the current turn, here 9. The
    // later checks for a break compare with this stamp.
    server.UpdateDiplomaticRecords({}, {});
    EXPECT_EQ(StatsOf(a, b).m_LastNap, 9);
    EXPECT_EQ(StatsOf(a, c).m_LastAlly, 9);
    EXPECT_EQ(StatsOf(b, a).m_LastNap, -1); // b never held the pact

    // Turn 10: b broke the pact with a, c the alliance; a list of the wrong
    // length counts as nobody breaking anything.
    a.m_Team = AllianceState();
    server.SetCurrentTurn(10);
    // One entry for a game of three players; the list is passed over and nothing is read past its
    // end.
    const uint32_t tooShort[] = {0};
    server.UpdateDiplomaticRecords(tooShort, tooShort);
    EXPECT_EQ(StatsOf(a, b).m_BrokenNap, 0);
    // Entry i is the mask of the players with whom player i broke: b at index 1 broke the treaty
    // with a, and c at index 2 the alliance.
    const uint32_t treaties[] = {0, a.GetPlayerBit(), 0};
    const uint32_t alliances[] = {0, 0, a.GetPlayerBit()};
    server.UpdateDiplomaticRecords(treaties, alliances);
    EXPECT_EQ(StatsOf(a, b).m_BrokenNap, 1);
    EXPECT_EQ(StatsOf(a, c).m_BrokenAlly, 1);
    EXPECT_EQ(StatsOf(a, c).m_BrokenNap, 0);
    // A turn later the break is old news.
    server.SetCurrentTurn(11);
    // The same lists are passed again, but turn 11 is 2 past the stamp of 9, where turn 10 was 1
    // past it, so nothing is added.
    server.UpdateDiplomaticRecords(treaties, alliances);
    EXPECT_EQ(StatsOf(a, b).m_BrokenNap, 1);
}

TEST(PlayerRelations, DefeatAndPlay)
{
    ShipActionWorld world(4, 1);
    StrategyServer& server = world.m_Server;
    StrategyPlayer& player = world.Player(0);
    player.SetSavings(100);
    // Savings alone do not keep a player in the game.
    EXPECT_TRUE(server.IsDefeated(&player)); // nothing left
    world.AddFleet(0, -1);
    EXPECT_FALSE(server.IsDefeated(&player));
    player.SetSavings(0);
    // A fleet counts only together with savings: with 100 the player held on, with 0 the same
    // fleet does not help.
    EXPECT_TRUE(server.IsDefeated(&player));
    world.System(0).SetOwner(&player);
    // An owned system is enough even with savings at 0.
    EXPECT_FALSE(server.IsDefeated(&player));
    player.m_bEliminated = true;
    // The eliminated flag outweighs the system and the fleet the player still has.
    EXPECT_TRUE(server.IsDefeated(&player));
    EXPECT_FALSE(server.IsStillPlaying(&player));
    EXPECT_FALSE(server.IsStillPlaying(nullptr));

    // Player 1 has been given neither a system nor a fleet and is still playing: an ordinary
    // player leaves by the eliminated flag, not by its holdings.
    EXPECT_TRUE(server.IsStillPlaying(&world.Player(1)));
    world.Player(2).m_bNPC = true;
    EXPECT_FALSE(server.IsStillPlaying(&world.Player(2)));
    StrategyPlayer& rebel = world.Player(3);
    // A rebel AI is judged by its holdings instead. With a fleet and savings of 50 it plays; once
    // the savings are 0 it does not.
    rebel.m_bRebelAI = true;
    rebel.SetSavings(50);
    world.AddFleet(3, -1);
    EXPECT_TRUE(server.IsStillPlaying(&rebel));
    rebel.SetSavings(0);
    EXPECT_FALSE(server.IsStillPlaying(&rebel));
}

TEST(PlayerRelations, AForeignAllianceIsHiddenUnlessAMemberIsUnderstood)
{
    ShipActionWorld world(4, 0);
    StrategyServer& server = world.m_Server;
    StrategyPlayer& viewer = world.Player(0);
    StrategyPlayer& subject = world.Player(1);
    // The values are the alliance id, the alliance mask and the pact mask. Bit i stands for player
    // i: the alliance is players 1 and 2, the pacts are with players 0 and 3.
    subject.m_Team = {3, 0b0110u, 0b1001u};
    world.Player(2).m_Team = {3, 0b0110u, 0};

    AllianceState view = server.GetAllianceView(&viewer, &subject);
    EXPECT_EQ(view.m_AllianceId, -1);
    EXPECT_EQ(view.m_AllianceMask, 0u);
    EXPECT_EQ(view.m_NonAggressionMask, 0b0001u); // only its own pact
    // The mask changed here is the subject's, not the viewer's. With bit 3 in it the pact with
    // player 3 shows as well, so 0b0001 becomes 0b1001.
    subject.m_TreatyUnderstandingMask = 0b1000u;
    EXPECT_EQ(server.GetAllianceView(&viewer, &subject).m_NonAggressionMask, 0b1001u);

    viewer.m_TreatyUnderstandingMask = 0b0100u; // a member other than the subject
    view = server.GetAllianceView(&viewer, &subject);
    EXPECT_EQ(view.m_AllianceId, 3);
    EXPECT_EQ(view.m_AllianceMask, 0b0110u);
    // A fellow member sees the alliance; the subject's own full state needs
    // understanding it.
    EXPECT_EQ(server.GetAllianceView(&world.Player(2), &subject).m_AllianceId, 3);
    // The viewer now understands the subject itself rather than the other member, and gets the
    // pact mask in full.
    viewer.m_TreatyUnderstandingMask = subject.GetPlayerBit();
    EXPECT_EQ(server.GetAllianceView(&viewer, &subject).m_NonAggressionMask, 0b1001u);
    EXPECT_EQ(server.GetAllianceView(&viewer, nullptr).m_AllianceId, -1);
}

TEST(PlayerRelations, KnowingOfAnotherPlayer)
{
    ShipActionWorld world(3, 2);
    StrategyServer& server = world.m_Server;
    StrategyPlayer& viewer = world.Player(0);
    StrategyPlayer& subject = world.Player(1);
    // The first argument is the player known of, the second the one who knows.
    EXPECT_FALSE(server.KnowsOf(&subject, &viewer));
    world.System(1).SetOwner(&subject);
    EXPECT_FALSE(server.KnowsOf(&subject, &viewer));
    // Owning a system gives nothing away until the viewer has a sensor level there.
    world.System(1).SetSensorLevelA(viewer.GetPlayerIndex(), 1);
    EXPECT_TRUE(server.KnowsOf(&subject, &viewer));
    // Back to 0, so that the next check rests on the fleet alone.
    world.System(1).SetSensorLevelA(viewer.GetPlayerIndex(), 0);
    StarFleet* fleet = world.AddFleet(1, -1);
    fleet->SetSensorLevelA(viewer.GetPlayerIndex(), 2);
    EXPECT_TRUE(server.KnowsOf(&subject, &viewer));
    EXPECT_FALSE(server.KnowsOf(&subject, &world.Player(2)));

    server.UpdateDiscoveries();
    EXPECT_TRUE(viewer.HasDiscovered(&subject));
    EXPECT_FALSE(world.Player(2).HasDiscovered(&subject));
    // Discovery is one-sided: being seen by the viewer tells the subject nothing of him.
    EXPECT_FALSE(subject.HasDiscovered(&viewer));
    // A pact on the knowing player's own side is enough, without sensors.
    world.Player(2).m_Team.m_NonAggressionMask = subject.GetPlayerBit();
    EXPECT_TRUE(server.KnowsOf(&subject, &world.Player(2)));
}

// The discoveries are worked out for every pair in one walk: each must match
// KnowsOf asked pair by pair.
TEST(PlayerRelations, DiscoveriesMatchKnowingOfEachPair)
{
    ShipActionWorld world(4, 3);
    StrategyServer& server = world.m_Server;
    world.System(0).SetOwner(&world.Player(1));
    // Player 0 learns of player 1 through a sensor level at the system of player 1.
    world.System(0).SetSensorLevelA(0, 2);
    world.System(1).SetOwner(&world.Player(2));
    // RecordVisibleOwner is called on a ServerSystem. Should the cast fail, the ASSERT ends the
    // test before the null pointer is used.
    auto* seen = dynamic_cast<ServerSystem*>(&world.System(1));
    ASSERT_NE(seen, nullptr);
    seen->RecordVisibleOwner(&world.Player(3), world.Player(2).GetID());
    world.System(2).SetOwner(&world.Player(3));
    world.System(2).SetSensorLevelA(3, 3); // the owner's own level counts for no one else
    StarFleet* fleet = world.AddFleet(3, -1);
    fleet->SetSensorLevelA(1, 1);
    // A player's level on its own fleet must not lead to a discovery either.
    world.AddFleet(0, -1)->SetSensorLevelA(0, 3);
    world.Player(2).m_Team.m_NonAggressionMask = world.Player(0).GetPlayerBit();

    server.UpdateDiscoveries();
    int32_t discovered = 0;
    for (int32_t a = 0; a < 4; ++a)
        for (int32_t b = 0; b < 4; ++b) {
            if (a == b)
                continue;
            const bool knows = server.KnowsOf(&world.Player(b), &world.Player(a));
            EXPECT_EQ(world.Player(a).HasDiscovered(&world.Player(b)), knows) << a << " of " << b;
            discovered += knows ? 1 : 0;
        }
    // The pairs are 0 of 1 by system, 3 of 2 by the recorded owner, 1 of 3 by fleet and 2 of 0 by
    // pact. The fixed total is needed because the loop alone would also pass if both sides
    // answered false for each pair.
    EXPECT_EQ(discovered, 4);
}

} // namespace
