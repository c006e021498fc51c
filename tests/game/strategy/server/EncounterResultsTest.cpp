/*
 * Checks what an encounter result context makes of a finished battle: who may salvage, who holds
 * the field, the salvage odds, and the events, statuses and bonuses that reach the players. A
 * shared fixture wires a small world, an encounter and a combat result into one context; tests add
 * participants, fill the context's per-player arrays, call one step and read back the events. Two
 * numberings run side by side: the per-player arrays go by player number, while the result's stats
 * go by position in the participant list. Tests outside the fixture check the salvage roll, the
 * loading of prize values and the argument counts of texts.
 */
#include "ShipActionWorld.h"

#include "engine/core/GlobalConsts.h"
#include "game/strategy/model/BattlePrizeTunables.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/server/EncounterResultContext.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace {

using servertest::ShipActionWorld;
using servertest::Text;

// A battle of four players: 0 and 1 allied, 2 and 3 on their own. The battle
// is at system 0 unless a test moves it into deep space.
class BattleResults : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The alliance holds in each test of the fixture, so a test that needs an enemy for player
        // 0 has to use player 2 or 3.
        Ally(0, 1);
        m_World.System(0).m_Name = "Carrow";
        m_Encounter.InitAtLocation(&m_World.System(0));
        m_Result.m_Descriptor.m_CombatId = 77;
        m_Context.m_pResult = &m_Result;
        // The encounter and the context each hold their own pointer to the system, so a test that
        // moves the battle has to change both.
        m_Context.m_pSystem = &m_World.System(0);
    }

    // Each player keeps its own mask of allies, so both sides are written; one assignment alone
    // would make the alliance one-sided.
    void Ally(int32_t a, int32_t b)
    {
        m_World.Player(a).m_Team.m_AllianceMask |= m_World.Player(b).GetPlayerBit();
        m_World.Player(b).m_Team.m_AllianceMask |= m_World.Player(a).GetPlayerBit();
    }

    // A participant with that many ships, of which lost were lost.
    void Join(int32_t player, int32_t ships, int32_t lost, int32_t state = TurnEncounter::kFightingState)
    {
        TurnEncounter::Participant entry;
        entry.m_pPlayer = &m_World.Player(player);
        entry.m_State = state;
        entry.m_InitialShipCount = ships;
        m_Encounter.m_Participants.push_back(entry);
        // The slot is the player number, not the position in the list: after Join(0) and Join(2),
        // the losses of the second participant are in slot 2.
        m_Context.m_UnitsLost[static_cast<size_t>(player)] = lost;
        // Called after the push, so that the encounter handed over already lists the new
        // participant. A test without Join runs with no encounter set by the fixture.
        m_Context.SetEncounter(&m_Encounter);
    }

    // Clears the system in the encounter and in the context together. The three coordinates differ
    // so that a test can tell that an event took its position from the encounter: the draw test
    // looks for x = 7, the intercept test for z = 9.
    void InDeepSpace()
    {
        m_Encounter.m_pSystem = nullptr;
        m_Encounter.m_Position = Vec3(7.0f, 8.0f, 9.0f);
        m_Context.m_pSystem = nullptr;
    }

    // Entries match the participants in the order of the Join calls. With players 0 and 2 joined,
    // entry 1 belongs to player 2.
    void AddStats(int32_t count) { m_Result.m_ParticipantStats.resize(static_cast<size_t>(count)); }

    CombatPlayerStatus& AddStatus(int32_t player)
    {
        CombatPlayerStatus status;
        status.m_PlayerId = static_cast<int32_t>(m_World.Player(player).GetID());
        // A marker that is neither victory nor defeat: a status that still reads 9 afterwards was
        // left alone.
        status.m_Status = 9;
        m_Result.m_Descriptor.m_Players.push_back(status);
        return m_Result.m_Descriptor.m_Players.back();
    }

    // Finds the status by the player: FindPlayerStatus compares ids.
    int32_t StatusOf(int32_t player)
    {
        CombatPlayerStatus* status = m_Result.m_Descriptor.FindPlayerStatus(&m_World.Player(player));
        // -1 means that the result has no status for the player, which keeps it apart from the
        // untouched 9.
        return status ? status->m_Status : -1;
    }

    // Events are read for the current turn, so a test that posts twice to one player moves the
    // turn on in between; otherwise the count would be two. The check is an EXPECT because an
    // ASSERT cannot be used in a function that returns a value. With no event, a default one is
    // returned, so the caller's comparisons fail without reading an empty vector.
    PlayerEvent OnlyEvent(int32_t player)
    {
        const std::vector<PlayerEvent> events = m_World.Events(player);
        EXPECT_EQ(events.size(), 1u) << "player " << player;
        return events.empty() ? PlayerEvent() : events.front();
    }

    ShipActionWorld m_World{4, 3};
    TurnEncounter m_Encounter;
    CombatResultRecord m_Result;
    // Has to stay below m_World: members are built in the order of their declaration, and this one
    // takes the address of the world's server.
    EncounterResultContext m_Context{&m_World.m_Server};
};

// Allies count together: player 0 has 12 ships and player 1 has 10 - 2 = 8 left, 20 in all.
// Against 5 enemies that is exactly four to one and enough; against 6 it would take 24. The 12
// ships of player 0 alone would fail against 5.
TEST_F(BattleResults, SalvageNeedsFourToOneWithAllies)
{
    struct Case {
        int32_t m_Enemies;
        bool m_bMaySalvage;
    };
    for (const Case& c : {Case{5, true}, Case{6, false}, Case{0, true}}) {
        // Join appends, so without this the participants of the previous case would be counted
        // again.
        m_Encounter.m_Participants.clear();
        InDeepSpace();
        Join(0, 12, 0);
        Join(1, 10, 2);
        // Three ships are added and three are lost, so m_Enemies is the number that survives. In
        // the last case the enemy took part but has none left.
        Join(2, c.m_Enemies + 3, 3);
        EXPECT_EQ(m_Context.MaySalvage(&m_World.Player(0)), c.m_bMaySalvage) << c.m_Enemies;
    }
    // Nothing left, or not in the battle: no salvage.
    EXPECT_FALSE(m_Context.MaySalvage(&m_World.Player(3)));
    // Player 0 now has 12 - 12 = 0 ships left. Its ally's 8 are still there and no enemy is, yet
    // it is refused: the player needs survivors of its own.
    m_Context.m_UnitsLost[0] = 12;
    EXPECT_FALSE(m_Context.MaySalvage(&m_World.Player(0)));
    EXPECT_FALSE(m_Context.MaySalvage(nullptr));
}

// The odds are 12 to 0 throughout, so the owner of the system alone decides: player 2 is a
// stranger to player 0, player 1 its ally.
TEST_F(BattleResults, NoSalvageAtAStrangersColony)
{
    Join(0, 12, 0);
    Join(2, 1, 1);
    m_World.System(0).SetOwner(&m_World.Player(2));
    EXPECT_FALSE(m_Context.MaySalvage(&m_World.Player(0)));
    m_World.System(0).SetOwner(&m_World.Player(1));
    EXPECT_TRUE(m_Context.MaySalvage(&m_World.Player(0)));
}

TEST_F(BattleResults, TalliesAndOutcomesInDeepSpace)
{
    InDeepSpace();
    Join(0, 4, 1);
    Join(1, 3, 3);
    Join(2, 5, 5);
    // Losses are noted in the slot of the player who suffered them. They therefore show up in the
    // opposing tally of player 0, not in its own.
    m_Context.m_FreightersCaptured[2] = 2;
    m_Context.m_FreightersLost[2] = 3;

    const PlayerBattleTally own = m_Context.GetTally(&m_World.Player(0));
    // What remains is the initial count less the losses: 4 - 1 = 3.
    EXPECT_EQ(own.m_Remaining, 3);
    EXPECT_EQ(own.m_UnitsLost, 1);
    // Allies do not oppose each other.
    const PlayerBattleTally opposing = m_Context.GetOpposingTally(&m_World.Player(0));
    EXPECT_EQ(opposing.m_Remaining, 0);
    EXPECT_EQ(opposing.m_UnitsLost, 5);
    EXPECT_EQ(opposing.m_FreightersCaptured, 2);
    EXPECT_EQ(opposing.m_FreightersLost, 3);
    const PlayerBattleTally outsider = m_Context.GetTally(&m_World.Player(3));
    EXPECT_EQ(outsider.m_Remaining + outsider.m_UnitsLost, 0);

    // These two questions take the position in the participant list. Here positions and player
    // numbers agree because 0, 1 and 2 joined in that order.
    EXPECT_TRUE(m_Context.HoldsField(0));
    EXPECT_TRUE(m_Context.HoldsField(1)); // its ally is still there
    EXPECT_FALSE(m_Context.HoldsField(2));
    EXPECT_FALSE(m_Context.WasWipedOut(0));
    EXPECT_TRUE(m_Context.WasWipedOut(1));
    EXPECT_TRUE(m_Context.WasWipedOut(2));
    // With three participants, 3 is one past the end, although the world does have a player 3. Bad
    // positions answer false to both questions.
    for (int32_t bad : {-1, 3})
        EXPECT_FALSE(m_Context.HoldsField(bad) || m_Context.WasWipedOut(bad));

    // Overstated losses of one side do not hide another side's survivors.
    Join(3, 2, 0);
    // Player 2 now stands at 5 - 9 = -4. Added up raw, the enemies would come to -4 + 2 = -2; the
    // expected 2 requires each side to be cut off at zero before the sum.
    m_Context.m_UnitsLost[2] = 9;
    EXPECT_EQ(m_Context.GetOpposingTally(&m_World.Player(0)).m_Remaining, 2);
    // The newcomer's two ships are enough to deny player 0 the field it held a moment ago.
    EXPECT_FALSE(m_Context.HoldsField(0));
}

// Positions and player numbers differ here: position 1 is player 2, the owner. It has 2 - 2 = 0
// ships left and still does not count as wiped out. Player 0 has 3 ships left but holds the field
// only once the system belongs to its ally, player 1.
TEST_F(BattleResults, AColonyOwnerIsNeverWipedOutAndStrangersDoNotHoldItsField)
{
    m_World.System(0).SetOwner(&m_World.Player(2));
    Join(0, 4, 1);
    Join(2, 2, 2);
    EXPECT_FALSE(m_Context.WasWipedOut(1));
    EXPECT_FALSE(m_Context.HoldsField(0));
    m_World.System(0).SetOwner(&m_World.Player(1));
    EXPECT_TRUE(m_Context.HoldsField(0));
}

// The three salvage odds: B from the salvage ships (the Varu at least 0.1)
// when the player qualifies, A = the species' base plus B for a capturer, C =
// B or, for Varu that took prisoners, their base of 0.2.
TEST_F(BattleResults, SalvageOddsFromShipsCapturesAndPrisoners)
{
    struct Case {
        const char* m_Name;
        int32_t m_Species;
        int32_t m_SalvageShips;
        bool m_bQualifies;
        bool m_bCaptured;
        double m_PrisonerGain;
        // Expected values, compared in this order with m_SpecialChance, m_BaseChance and
        // m_VaruChance.
        float m_A, m_B, m_C;
    };
    // The human capturer gets a base of 0.07 plus 0.07 for one salvage ship, 0.14; unqualified,
    // the second part is zero and the base remains. Prisoners raise the last value to 0.2 whether
    // or not the player qualifies, and it replaces the 0.1 instead of adding to it.
    const Case cases[] = {
        {"human, one salvage ship", SPECIES_HUMAN, 1, true, false, 0.0, 0.0f, 0.07f, 0.07f},
        {"human, three salvage ships", SPECIES_HUMAN, 3, true, false, 0.0, 0.0f, 0.09f, 0.09f},
        {"human, none", SPECIES_HUMAN, 0, true, false, 0.0, 0.0f, 0.0f, 0.0f},
        {"human, not qualified", SPECIES_HUMAN, 3, false, false, 0.0, 0.0f, 0.0f, 0.0f},
        {"human capturer", SPECIES_HUMAN, 1, true, true, 0.0, 0.14f, 0.07f, 0.07f},
        {"unqualified capturer", SPECIES_HUMAN, 1, false, true, 0.0, 0.07f, 0.0f, 0.0f},
        {"varu without salvage ships", SPECIES_VARU, 0, true, false, 0.0, 0.0f, 0.1f, 0.1f},
        {"varu with prisoners", SPECIES_VARU, 0, true, false, 2.0, 0.0f, 0.1f, 0.2f},
        {"varu, prisoners, not qualified", SPECIES_VARU, 0, false, false, 2.0, 0.0f, 0.0f, 0.2f},
        {"varu who lost prisoners", SPECIES_VARU, 0, true, false, -2.0, 0.0f, 0.1f, 0.1f},
    };
    ShipDesign* salvager = m_World.MakeDesign(4);
    ShipDesign* warship = m_World.MakeDesign(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Name);
        m_World.Player(2).m_Species = c.m_Species;
        // Fleets of earlier cases stay in the world. The list of fleet ids is replaced for each
        // case, so only the new fleet's ships count.
        StarFleet* fleet = m_World.AddFleet(2, 0);
        for (int32_t i = 0; i < c.m_SalvageShips; ++i)
            m_World.AddShip(fleet, salvager);
        // There is a warship in each case, so even with no salvage ships the player brought
        // something to the battle. Bringing nothing is checked separately below.
        m_World.AddShip(fleet, warship);
        // The second id stands for a fleet that cannot be found; it has to be passed over without
        // changing the odds.
        m_Context.m_PlayerFleetIds[2] = {fleet->GetID(), 0x7777u};
        m_Encounter.m_Participants.clear();
        Join(2, c.m_SalvageShips + 1, 0);
        m_Result.m_Pairs.clear();
        if (c.m_bCaptured) {
            IntPairRecord capture;
            capture.m_A = 1234;
            // Captures name the player by id, unlike the context's arrays, which go by number.
            capture.m_B = static_cast<int32_t>(m_World.Player(2).GetID());
            m_Result.m_Pairs.push_back(capture);
        }
        // Both counts start from 5, so that prisoners already held are not taken for new ones: a
        // gain of 2 ends at 7 and counts, a loss of 2 ends at 3 and does not.
        m_Context.m_PrisonersBefore[2] = 5.0;
        m_Context.m_PrisonersAfter[2] = 5.0 + c.m_PrisonerGain;

        SalvageChances odds;
        m_Context.GetSalvageChances(&m_World.Player(2), odds, c.m_bQualifies);
        EXPECT_EQ(odds.m_pPlayer, &m_World.Player(2));
        EXPECT_FLOAT_EQ(odds.m_SpecialChance, c.m_A);
        EXPECT_FLOAT_EQ(odds.m_BaseChance, c.m_B);
        EXPECT_FLOAT_EQ(odds.m_VaruChance, c.m_C);

        // Brought no ships to the battle: nothing at all.
        m_Context.m_PlayerFleetIds[2].clear();
        m_Encounter.m_Participants.clear();
        Join(2, 0, 0);
        // The same odds object is passed again with the values of the first call still in it, so
        // the zero sum also shows that old values are overwritten.
        m_Context.GetSalvageChances(&m_World.Player(2), odds, c.m_bQualifies);
        EXPECT_EQ(odds.m_BaseChance + odds.m_VaruChance + odds.m_SpecialChance, 0.0f);
    }
}

// A roll succeeds when the draw, as a fraction of 2^32, is not above the odds.
TEST(SalvageRoll, ADrawEqualToTheOddsSucceeds)
{
    // 0x80000000 is 2^31, exactly half of 2^32. The next draw is above one half by only 2^-32,
    // which a float cannot hold: rounded to single precision it would equal 0.5 and succeed. The
    // comparison therefore needs more precision than a float has.
    EXPECT_TRUE(EncounterResultContext::SalvageRollSucceeds(0x80000000u, 0.5f));
    EXPECT_FALSE(EncounterResultContext::SalvageRollSucceeds(0x80000001u, 0.5f));
    EXPECT_TRUE(EncounterResultContext::SalvageRollSucceeds(0u, 0.0f));
    // The highest draw is just below 1 as a fraction, so odds of 1 cannot fail.
    EXPECT_TRUE(EncounterResultContext::SalvageRollSucceeds(0xFFFFFFFFu, 1.0f));
}

TEST_F(BattleResults, PrisonersComeBackFromTheResultAndAreCounted)
{
    ShipDesign* design = m_World.MakeDesign(0);
    StarFleet* fleet = m_World.AddFleet(2, 0);
    StarShip* first = m_World.AddShip(fleet, design);
    StarShip* second = m_World.AddShip(fleet, design);
    first->m_PrisonerHold.SetCapacity(10);
    second->m_PrisonerHold.SetCapacity(10);
    // Held before the battle's prisoners come back, so the first count is not zero and has to be
    // kept apart from what is restored.
    second->m_PrisonerHold.SetSpeciesCount(0, 2);
    m_Context.m_PlayerFleetIds[2] = {fleet->GetID()};
    Join(2, 2, 0);
    Join(0, 1, 0);

    PrisonerRecord record;
    // Prisoners are matched to a ship by its own id, not by the id of its fleet.
    record.m_Key = static_cast<int32_t>(first->GetID());
    record.m_Prisoners.SetCapacity(10);
    record.m_Prisoners.SetSpeciesCount(1, 4);
    m_Result.m_ShipPrisoners.push_back(record);
    record.m_Key = 0x7777; // no such ship
    // A second copy of the same four prisoners. If they were counted, the total would be 10 and
    // not 6.
    m_Result.m_ShipPrisoners.push_back(record);

    // The order matters: the gain is the difference of the two counts. Before the restore there
    // are 2 prisoners, after it 2 + 4 = 6. Counting only after the restore would make both counts
    // 6 and hide the gain.
    m_Context.CountPrisoners(m_Context.m_PrisonersBefore);
    m_Context.RestorePrisoners();
    m_Context.CountPrisoners(m_Context.m_PrisonersAfter);
    EXPECT_EQ(first->m_PrisonerHold.GetSpeciesCount(1), 4);
    EXPECT_EQ(m_Context.m_PrisonersBefore[2], 2.0);
    EXPECT_EQ(m_Context.m_PrisonersAfter[2], 6.0);
    EXPECT_EQ(m_Context.m_PrisonersAfter[0], 0.0);
}

TEST_F(BattleResults, TheDefenderIsTheOwnerOrADefendingFleet)
{
    StarFleet* passing = m_World.AddFleet(3, 0);
    StarFleet* guard = m_World.AddFleet(2, 0);
    // This value makes the fleet a defending one for the test; with 0 further down it no longer
    // is.
    guard->m_ShipCapsByDesign = 1024;
    Join(3, 1, 0);
    Join(2, 1, 0);
    m_Encounter.m_Participants[0].m_Fleets = {passing};
    m_Encounter.m_Participants[1].m_Fleets = {guard};
    // The answer is a player number, not a position: the guard's owner is second in the list, yet
    // the result is 2.
    EXPECT_EQ(m_Context.GetDefenderIndex(&m_Encounter), 2);
    m_World.System(0).SetOwner(&m_World.Player(1));
    // An owner goes before a defending fleet, even though player 1 did not join the battle.
    EXPECT_EQ(m_Context.GetDefenderIndex(&m_Encounter), 1);
    m_World.System(0).SetOwner(nullptr);
    guard->m_ShipCapsByDesign = 0;
    EXPECT_EQ(m_Context.GetDefenderIndex(&m_Encounter), -1);
    EXPECT_EQ(m_Context.GetDefenderIndex(nullptr), -1);
    // Without a system there is no defender, even with the guard set to defend again. Only the
    // encounter is changed here; the context keeps its system.
    m_Encounter.m_pSystem = nullptr;
    guard->m_ShipCapsByDesign = 1024;
    EXPECT_EQ(m_Context.GetDefenderIndex(&m_Encounter), -1);
}

TEST_F(BattleResults, EachSideGetsItsOutcomeWithTheCombatId)
{
    Join(0, 4, 1);
    Join(2, 3, 3);
    // An onlooker's ships count like any stranger's: it brought none.
    Join(3, 0, 0, TurnEncounter::kPassiveState);
    // One entry for each participant, the onlooker included, so that no stats are reported as
    // missing.
    AddStats(3);
    AddStatus(0);
    AddStatus(2);
    AddStatus(3);
    // Has to come before EncounterResults, whose texts name the place from m_Description. Tests
    // that skip this call set the description by hand.
    m_Context.CaptureDescription();
    EXPECT_EQ(m_Context.m_Description, "Carrow");
    m_Context.EncounterResults();

    const PlayerEvent winner = OnlyEvent(0);
    EXPECT_EQ(winner.m_Image, "EVENT_VICTORY");
    EXPECT_EQ(winner.m_Description, "Battle at Carrow");
    EXPECT_EQ(winner.m_CombatId, 77);
    EXPECT_EQ(winner.m_Location, static_cast<int32_t>(m_World.System(0).GetID()));
    EXPECT_EQ(winner.m_Message, "Our forces hold the field at Carrow.\n\nWe lost 1 ship.\n"
                                "The enemy lost 3 ships.\n");
    EXPECT_EQ(StatusOf(0), CombatPlayerStatus::STATUS_VICTORY);

    const PlayerEvent loser = OnlyEvent(2);
    EXPECT_EQ(loser.m_Image, "EVENT_DEFEAT");
    EXPECT_EQ(loser.m_Message, "Our forces at Carrow have been destroyed.\n\nWe lost 3 ships.\n"
                               "The enemy lost 1 ship.\n");
    EXPECT_EQ(StatusOf(2), CombatPlayerStatus::STATUS_DEFEAT);

    // An onlooker: the observed texts, and its status stays as it was.
    const PlayerEvent onlooker = OnlyEvent(3);
    EXPECT_EQ(onlooker.m_Image, "EVENT_COMBAT_OBSERVED");
    EXPECT_EQ(onlooker.m_Description, "Battle observed at Carrow");
    // rfind with position 0 can only match at the start, so this checks how the message begins.
    EXPECT_EQ(onlooker.m_Message.rfind("Our sensors followed a battle at Carrow", 0), 0u);
    EXPECT_EQ(StatusOf(3), 9);
}

// After the losses, 3 ships of player 0 face 2 of player 2 and 2 of player 3, so nobody holds the
// field. Away from a system, the location is 0 and the position comes from the encounter.
TEST_F(BattleResults, ADrawAndTheSkippedPlayers)
{
    InDeepSpace();
    m_Context.m_Description = "deep space";
    Join(0, 4, 1);
    Join(2, 3, 1);
    Join(3, 3, 1);
    AddStats(3);
    // Listed by id. Player 3 fought with ships of its own but still gets no event.
    m_Result.m_NoEventPlayers = {static_cast<int32_t>(m_World.Player(3).GetID())};
    m_Context.EncounterResults();
    const PlayerEvent draw = OnlyEvent(0);
    EXPECT_EQ(draw.m_Image, "EVENT_ENGAGED");
    EXPECT_EQ(draw.m_Location, 0);
    EXPECT_EQ(draw.m_Position.x, 7.0f);
    EXPECT_EQ(draw.m_Message.rfind("The battle at deep space ended without a victor.\n", 0), 0u);
    EXPECT_TRUE(m_World.Events(3).empty());
}

TEST_F(BattleResults, ColonyFiguresOnlyAtAColonyAndSingularTextsForOne)
{
    m_World.System(0).SetOwner(&m_World.Player(2));
    m_Context.m_ColonyOwnerIndex = 2;
    // The figures told are differences: 1,500,000 - 250,000 = 1,250,000 colonists, 0.75 - 0.5 = 25
    // percent and 100 - 99 = 1 resource. The fractions are exact in binary, so rounding cannot
    // shift the percentage.
    m_Context.m_PopulationBefore = 1500000.0f;
    m_Context.m_PopulationAfter = 250000.0f;
    m_Context.m_InfrastructureBefore = 0.75f;
    m_Context.m_InfrastructureAfter = 0.5f;
    m_Context.m_ResourcesBefore = 100;
    m_Context.m_ResourcesAfter = 99;
    m_Context.m_ColonyDestroyedIndex = 2;
    // Units include gates and satellites. The owner reads 4 - 1 - 2 = 1 ship, with the gate and
    // the satellites on lines of their own, whereas the attacker reads 4 ships. Join writes this
    // slot again below, so the two numbers have to agree.
    m_Context.m_UnitsLost[2] = 4;
    m_Context.m_GatesLost[2] = 1;
    m_Context.m_SatellitesLost[2] = 2;
    Join(0, 4, 0);
    Join(2, 4, 4);
    AddStats(2);
    m_Context.CaptureDescription();
    m_Context.EncounterResults();

    // The owner lost its forces but keeps its system: not a defeat.
    const PlayerEvent owner = OnlyEvent(2);
    EXPECT_EQ(owner.m_Image, "EVENT_ENGAGED");
    EXPECT_EQ(owner.m_Message, "The battle at Carrow ended without a victor.\n"
                               "\nOur colony did not survive the attack.\n"
                               "\nColonists lost: 1,250,000\nInfrastructure lost: 25 percent\n"
                               "Resources lost: 1\nWe lost 1 ship.\nWe lost 1 gate.\n"
                               "We lost 2 defence satellites.\n");
    const PlayerEvent attacker = OnlyEvent(0);
    EXPECT_NE(attacker.m_Message.find("\nEnemy colonists killed: 1,250,000\n"
                                      "Enemy infrastructure destroyed: 25 percent\nResources lost: 1\n"
                                      "The enemy lost 4 ships.\n"),
              std::string::npos);
}

TEST_F(BattleResults, BonusesReachTheSurvivorsOnlyAndStopAtTheSavingsLimit)
{
    // The prize values are globals shared with other tests, so they are kept here and put back at
    // the end. The checks in between are EXPECTs, which carry on after a failure; an ASSERT would
    // return early and skip the restoring.
    const int32_t savedCaptured = g_TradeFreighterCapturedBonus;
    const int32_t savedKilled = g_TradeFreighterKilledBonus;
    g_TradeFreighterCapturedBonus = 500;
    g_TradeFreighterKilledBonus = 200;
    InDeepSpace();
    Join(0, 4, 0);
    Join(2, 3, 3);
    m_Context.m_FreightersCaptured[2] = 1;
    // Of the three freighters lost, one was captured, which leaves 3 - 1 = 2 paid at the rate for
    // kills.
    m_Context.m_FreightersLost[2] = 3;
    AddStats(2);
    m_Result.m_ParticipantStats[0].m_SavingsBonus = 100;
    m_Result.m_ParticipantStats[0].m_ResearchBonus = 0.25f;
    m_Result.m_ParticipantStats[0].m_ResearchBonusTurns = 3;
    // Entry 1 is player 2, which loses all its ships. It has a bonus waiting, so its savings of 0
    // at the end show that the bonus was withheld.
    m_Result.m_ParticipantStats[1].m_SavingsBonus = 100;
    m_World.Player(0).SetSavings(StrategyPlayer::kMaxSavings - 250);
    m_Context.EncounterResults();

    // 100 + 500 + 2 x 200 = 1,000, of which 250 fit.
    EXPECT_EQ(m_World.Player(0).GetSavings(), StrategyPlayer::kMaxSavings);
    const std::string message = OnlyEvent(0).m_Message;
    EXPECT_NE(message.find("\nPrize money added to our savings: 250\n"), std::string::npos);
    EXPECT_NE(message.find("\n" + Text("EVENTMSG_RESEARCH_PERFBONUS") + "\n"), std::string::npos);
    EXPECT_EQ(m_World.Player(0).m_ResearchBonuses.size(), 1u);
    // The wiped-out side gets nothing.
    EXPECT_EQ(m_World.Player(2).GetSavings(), 0);
    EXPECT_EQ(OnlyEvent(2).m_Message.find("Prize money"), std::string::npos);

    // At the limit nothing is added and no line is written.
    m_World.m_Server.SetCurrentTurn(2);
    // Savings are at the limit since the first call, so this second run has no room for prize
    // money. Zeroing the research bonus keeps it from being given again.
    m_Result.m_ParticipantStats[0].m_ResearchBonus = 0.0f;
    m_Context.EncounterResults();
    EXPECT_EQ(OnlyEvent(0).m_Message.find("Prize money"), std::string::npos);
    g_TradeFreighterCapturedBonus = savedCaptured;
    g_TradeFreighterKilledBonus = savedKilled;
}

TEST_F(BattleResults, MissingStatsAreLoggedAndAttacksOnPartnersReported)
{
    InDeepSpace();
    Join(0, 4, 0);
    Join(2, 3, 1);
    // Two participants but stats for one. The log counts positions, so the "player 1" it names is
    // the second participant, player 2, which still gets its event.
    AddStats(1);
    TacticalReport report;
    report.m_SubjectId = static_cast<int32_t>(m_World.Player(1).GetID());
    report.m_ToThem.m_bBetrayal = true;
    // The default report beside the betrayal carries no betrayal flag of the test's making.
    m_Result.m_ParticipantStats[0].m_TacticalReports = {report, TacticalReport()};
    // The betrayal flag is still set, but the id now belongs to no player. The event for player 0
    // has to be written all the same.
    report.m_SubjectId = 0x7777;
    m_Result.m_ParticipantStats[0].m_TacticalReports.push_back(report);

    // Made before the call, since it has to be in place when the log line is written.
    modeltest::LogCapture log(2);
    m_Context.EncounterResults();
    EXPECT_NE(log.Err().find("EncounterResults: Did not receive stats for player 1.\n"), std::string::npos);
    EXPECT_NE(
        OnlyEvent(0).m_Message.find("\n\nPlayer 0 opened fire on Player 1, a partner of ours, during the "
                                    "battle.\n"),
        std::string::npos);
    EXPECT_EQ(OnlyEvent(2).m_Image, "EVENT_ENGAGED");
}

TEST_F(BattleResults, AnEntityBattleIsToldWithItsKindsTexts)
{
    // A kind is a bit position in the mask, here set together with bit 0.
    m_Encounter.m_KindMask = 1u | (1u << ENCOUNTER_LOCUST);
    Join(0, 4, 0);
    Join(2, 3, 3);
    AddStats(2);
    m_Context.m_Description = "Carrow";
    modeltest::LogCapture log(2);
    m_Context.EncounterResults();
    EXPECT_EQ(log.Err().find("Unhandled encounter type"), std::string::npos) << log.Err();
    const PlayerEvent event = OnlyEvent(0);
    EXPECT_EQ(event.m_Image, "EVENT_Locust");
    EXPECT_EQ(event.m_Description, "Locust swarm at Carrow");
    EXPECT_EQ(event.m_Message.rfind("The locust swarm at Carrow", 0), 0u) << event.m_Message;
}

// Kind bits that name no kind fall back to the plain battle texts.
TEST_F(BattleResults, AnEntityWithoutTextsFallsBackButKeepsItsLabel)
{
    // The log shows 00100000, which is 1 << 20 in hexadecimal: bit 0 is left out of the flags
    // reported. The image becomes the standard one for such an encounter, while the summary and
    // message are those of a plain victory.
    m_Encounter.m_KindMask = 1u | (1u << 20);
    Join(0, 4, 0);
    Join(2, 3, 3);
    AddStats(2);
    m_Context.m_Description = "Carrow";
    modeltest::LogCapture log(2);
    m_Context.EncounterResults();
    EXPECT_NE(log.Err().find("EncounterResults: Unhandled encounter type in flags 00100000.\n"),
              std::string::npos);
    const PlayerEvent event = OnlyEvent(0);
    EXPECT_EQ(event.m_Image, "EVENT_Standard");
    EXPECT_EQ(event.m_Description, "Battle at Carrow");
    EXPECT_EQ(event.m_Message.rfind("Our forces hold the field at Carrow.\n", 0), 0u);
}

TEST_F(BattleResults, PlagueStrikesAndVaccinesAreToldToTheColonyOwner)
{
    ServerSystem& colony = m_World.System(0);
    colony.SetOwner(&m_World.Player(2));
    colony.m_Size = 4;
    colony.m_Population = 5000;
    Join(0, 2, 0);
    Join(2, 2, 0);
    m_Context.m_Description = "Carrow";
    // Type 2 is hit and resisted below, but no vaccine bit is set for it. It is therefore missing
    // both from the plagues that struck and from the vaccines that held.
    m_World.Player(2).AddImmunities(1u << 2); // beast: resisted, but no vaccine
    BioWeaponTotals& hits = m_Context.m_BioWeapons;
    hits.m_TotalHits = 6;
    hits.m_HitsByType[1] = 2;
    hits.m_HitsByType[2] = 1;
    hits.m_HitsByType[4] = 1;
    hits.m_ResistedByType[2] = true;
    // The plague still present in the colony is what separates an outbreak from a cure in the
    // event, so the test stops here if the infection fails.
    ASSERT_TRUE(colony.InfectPlague(1, &m_World.Player(0), 2.0f));

    m_Context.PostCombatPlagueEvents();
    PlayerEvent event = OnlyEvent(2);
    EXPECT_EQ(event.m_Image, "EVENT_PLAGUE_OUTBREAK");
    EXPECT_EQ(event.m_Description, "Bio-weapons used against Carrow");
    EXPECT_EQ(event.m_Message, "The enemy struck our colony with Retro Plague, Nanovirus.\n");
    // The plague event is not tied to the battle: its combat id is 0 although the result carries
    // 77.
    EXPECT_EQ(event.m_CombatId, 0);
    EXPECT_TRUE(m_World.Events(0).empty());

    // A vaccine that worked is listed; a colony left without plague is cured.
    m_World.m_Server.SetCurrentTurn(2);
    colony.CurePlagues(~0u);
    // Type 4 is now resisted with a vaccine behind it. Unlike type 2 it stays in the list of
    // strikes and is named again among the vaccines.
    hits.m_ResistedByType[4] = true;
    hits.m_bAnyResisted = true;
    m_World.Player(2).m_VaccineMask |= 1u << 4;
    m_Context.PostCombatPlagueEvents();
    event = OnlyEvent(2);
    EXPECT_EQ(event.m_Image, "EVENT_PLAGUE_CURED");
    EXPECT_EQ(event.m_Message, "The enemy struck our colony with Retro Plague, Nanovirus.\n"
                               "Our vaccines held against Nanovirus.\n");

    // An owner that took no part hears nothing.
    m_World.m_Server.SetCurrentTurn(3);
    // Drops player 2, the last to join, which still owns the colony. The context sees the shorter
    // list without another SetEncounter.
    m_Encounter.m_Participants.pop_back();
    m_Context.PostCombatPlagueEvents();
    EXPECT_TRUE(m_World.Events(2).empty());
}

// A hit of type 5 alone is not enough: the colony must also carry bit 5 in its plague types. The
// first call posts nothing, so both calls can share a turn and OnlyEvent still finds one.
TEST_F(BattleResults, AVaruStrikeIsToldOnlyWhenTheInfestationTookHold)
{
    ServerSystem& colony = m_World.System(0);
    colony.SetOwner(&m_World.Player(2));
    Join(0, 2, 0);
    Join(2, 2, 0);
    m_Context.m_Description = "Carrow";
    m_Context.m_BioWeapons.m_TotalHits = 1;
    m_Context.m_BioWeapons.m_HitsByType[5] = 1;
    m_Context.PostCombatPlagueEvents();
    EXPECT_TRUE(m_World.Events(2).empty());

    colony.m_PlagueTypes = 1u << 5;
    m_Context.PostCombatPlagueEvents();
    const PlayerEvent event = OnlyEvent(2);
    EXPECT_EQ(event.m_Image, "EVENT_PLAGUE_OUTBREAK");
    EXPECT_EQ(event.m_Description, "Varu boarders at Carrow");
}

TEST_F(BattleResults, InterceptsEndWithAnEventForTheChaser)
{
    InDeepSpace();
    Join(0, 1, 0);
    // Not placed at a system, so its position is set by hand; it differs from the encounter's,
    // which shows where each event takes its position from.
    StarFleet* target = m_World.AddFleet(2, -1, "Raider");
    target->m_Position = Vec3(1.0f, 2.0f, 3.0f);
    // Only the first two entries give events. The first target exists, so its id and position are
    // used; the second has id 0, so the location is 0 and the position is the encounter's. The
    // third has its last flag false and a chaser that did not join; the fourth's target belongs to
    // an ally of the chaser.
    m_Context.m_Intercepts = {
        {target->GetID(), false, "Raider", &m_World.Player(0), true, &m_World.Player(2)},
        {0, true, "Ghost", &m_World.Player(0), true, &m_World.Player(3)},
        {target->GetID(), false, "Raider", &m_World.Player(1), false, &m_World.Player(2)},
        {target->GetID(), false, "Friend", &m_World.Player(0), true, &m_World.Player(1)},
    };
    m_Context.PostInterceptCompleteEvents();
    const std::vector<PlayerEvent> events = m_World.Events(0);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].m_Image, "EVENT_FLEET_INTERCEPT_COMPLETE");
    EXPECT_EQ(events[0].m_Description, "Raider intercepted");
    EXPECT_EQ(events[0].m_Location, static_cast<int32_t>(target->GetID()));
    EXPECT_EQ(events[0].m_Position.x, 1.0f);
    EXPECT_EQ(events[1].m_Location, 0);
    EXPECT_EQ(events[1].m_Position.z, 9.0f);
    EXPECT_TRUE(m_World.Events(1).empty());
}

TEST_F(BattleResults, EventsForPlayersOutsideTheListGoNowhere)
{
    m_Context.PostEventToPlayer(4, "a", "b", "EVENT_VICTORY", true);
    m_Context.PostEventToPlayer(-1, "a", "b", "EVENT_VICTORY", true);
    // Player 1 is in the world but joined no battle here: posting goes by player number and does
    // not need a participant. The numbers 4 and -1 lie just outside the four players.
    m_Context.PostEventToPlayer(1, "a", "b", "EVENT_VICTORY", true);
    EXPECT_EQ(OnlyEvent(1).m_CombatId, 77);
}

TEST(EncounterResultTexts, FreighterPrizesComeFromTheStrategyVariables)
{
    // Shut down first so that the file system starts afresh on the test data, whatever an earlier
    // test left open.
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    GlobalConstTable table;
    for (const char* key : {"TRADE_FREIGHTER_CAPTURED_BONUS", "TRADE_FREIGHTER_KILLED_BONUS"}) {
        auto found = GlobalConsts::GetEntries().find(key);
        // Has to stop the test, since the next line reads through the iterator. The globals have
        // not been changed yet at this point.
        ASSERT_NE(found, GlobalConsts::GetEntries().end()) << key;
        table.emplace(key, found->second);
    }
    const int32_t savedCaptured = g_TradeFreighterCapturedBonus;
    const int32_t savedKilled = g_TradeFreighterKilledBonus;
    // Zeroed so that the positive values checked below can only have come from the file.
    g_TradeFreighterCapturedBonus = 0;
    g_TradeFreighterKilledBonus = 0;
    qvtest::CaptureFd err(2);
    GlobalConsts::LoadFile("Data/Strategy/StrategyVars.txt", table);
    FileSystem::Shutdown();
    // Loading removes the entries it finds, so an empty table means that both keys were in the
    // file.
    EXPECT_TRUE(table.empty());
    EXPECT_GT(g_TradeFreighterCapturedBonus, g_TradeFreighterKilledBonus);
    EXPECT_GT(g_TradeFreighterKilledBonus, 0);
    g_TradeFreighterCapturedBonus = savedCaptured;
    g_TradeFreighterKilledBonus = savedKilled;
}

TEST(EncounterResultTexts, EveryTextTakesTheArgumentsItIsGiven)
{
    // There is no fixture world in this test, so the texts are loaded here before Text looks them
    // up.
    servertest::LoadEnglishTexts();
    auto count = [](const std::string& text, const std::string& part) {
        size_t n = 0;
        // Steps past each match by its length, so part must not be empty or the search would never
        // move on.
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++n;
        return n;
    };
    // The number is how many arguments the text takes. The singular forms take one as well, like
    // the plural ones, and the attack on an ally takes two: who fired and who was hit.
    const std::pair<const char*, size_t> labels[] = {
        {"EVENTSUM_COMBAT", 1},
        {"EVENTSUM_COMBAT_OBSERVED", 1},
        {"EVENTMSG_COMBAT_OBSERVED", 1},
        {"EVENTMSG_COMBAT_LOSS", 1},
        {"EVENTMSG_COMBAT_WIN", 1},
        {"EVENTMSG_COMBAT_DRAW", 1},
        {"EVENTMSG_COMBAT_COLONY_DESTROYED", 0},
        {"EVENTMSG_COMBAT_PLAYER_POPULATION", 1},
        {"EVENTMSG_COMBAT_ENEMY_POPULATION", 1},
        {"EVENTMSG_COMBAT_PLAYER_INFRA", 1},
        {"EVENTMSG_COMBAT_ENEMY_INFRA", 1},
        {"EVENTMSG_COMBAT_RESOURCES_LOST", 1},
        {"EVENTMSG_COMBAT_RESOURCES_ADDED", 1},
        {"EVENTMSG_COMBAT_PLAYER_LOST_1SHIP", 1},
        {"EVENTMSG_COMBAT_PLAYER_LOST_NSHIPS", 1},
        {"EVENTMSG_COMBAT_PLAYER_LOST_1GATE", 1},
        {"EVENTMSG_COMBAT_PLAYER_LOST_NGATES", 1},
        {"EVENTMSG_COMBAT_PLAYER_LOST_1SAT", 1},
        {"EVENTMSG_COMBAT_PLAYER_LOST_NSATS", 1},
        {"EVENTMSG_COMBAT_ENEMY_LOST_1SHIP", 1},
        {"EVENTMSG_COMBAT_ENEMY_LOST_NSHIPS", 1},
        {"EVENTMSG_PLAYER_ATTACKED_ALLY", 2},
        {"EVENTMSG_SAVINGS_BONUS", 1},
        {"EVENTMSG_RESEARCH_PERFBONUS", 0},
        {"EVENTSUM_VARUINFEST_STRIKE", 1},
        {"EVENTMSG_VARUINFEST_STRIKE", 1},
        {"EVENTSUM_BIOWEAPON_STRIKE", 1},
        {"EVENTMSG_COMBAT_PLAGUES", 0},
        {"EVENTMSG_COMBAT_VACCINES", 0},
        {"EVENTSUM_FLEET_INTERCEPT_COMPLETE", 1},
        {"EVENTMSG_FLEET_INTERCEPT_COMPLETE", 1},
        {"PLAGUENAME_BASIC", 0},
        {"PLAGUENAME_RETRO", 0},
        {"PLAGUENAME_BEAST", 0},
        {"PLAGUENAME_ASSIMILATION", 0},
        {"PLAGUENAME_NANO", 0},
        {"PLAGUENAME_VARU", 0},
    };
    for (const auto& [label, expected] : labels) {
        const std::string text = Text(label);
        EXPECT_FALSE(text.empty()) << label;
        // Both counts have to match: counting "%" alone would accept another conversion such as
        // %d, and counting "%s" alone would miss a stray one beside the right ones.
        EXPECT_EQ(count(text, "%"), expected) << label;
        EXPECT_EQ(count(text, "%s"), expected) << label;
    }
}

} // namespace
