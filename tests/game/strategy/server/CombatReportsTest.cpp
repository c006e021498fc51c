// A fought encounter's report and statistics, through the server's own
// result application: the report the server keeps for the turn reports, how
// long it keeps it, the kills the battle credits, and the report in a saved
// game.
#include "ShipActionWorld.h"

#include "engine/core/Log.h"
#include "engine/net/BitStream.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SectionDictionary.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/PlayerStats.h"
#include "game/strategy/model/TurnEncounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using servertest::ShipActionWorld;

// The encounter carries this id, and the tests look for it in the kept report, in the players'
// events and in the loaded game.
constexpr int32_t kCombatId = 42;

// Player 0 defends system 0 with two destroyers and a platform, player 1
// attacks with a cruiser, and player 2 looks on. One destroyer of player 0 is
// lost; one destroyer and the cruiser fought.
class CombatReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old level has to be read before it is set to 0, or TearDown would have nothing but 0
        // to put back.
        m_Verbosity = GetConsoleVerbosity();
        SetConsoleVerbosity(0);
        m_World.System(0).SetOwner(&m_World.Player(0));
        ShipDesign* destroyer = MakeDesign(0, SHIPCLASS_DESTROYER, 0);
        ShipDesign* platform = MakeDesign(0, SHIPCLASS_DESTROYER, SECTIONFLAG_DEFENCEPLATFORM);
        ShipDesign* cruiser = MakeDesign(1, SHIPCLASS_CRUISER, 0);
        StarFleet* defence = m_World.AddFleet(0, 0);
        // Both destroyers share one design and the platform has its own, so the defender's report
        // is expected to hold two design entries: the first with 2 ships, the second with 1.
        StarShip* fought = m_World.AddShip(defence, destroyer);
        StarShip* lost = m_World.AddShip(defence, destroyer);
        m_World.AddShip(defence, platform);
        StarFleet* attack = m_World.AddFleet(1, 0);
        StarShip* raider = m_World.AddShip(attack, cruiser);
        StarFleet* watching = m_World.AddFleet(2, 0);
        m_World.AddShip(watching, cruiser);

        // The participants are joined before the encounter is moved into the server's list,
        // because the local pointer is null after the move.
        auto encounter = std::make_unique<TurnEncounter>();
        encounter->m_ID = kCombatId;
        encounter->m_Turn = Server().GetCurrentTurn();
        encounter->m_pSystem = &m_World.System(0);
        Join(*encounter, 0, defence, TurnEncounter::kFightingState);
        Join(*encounter, 1, attack, TurnEncounter::kFightingState);
        Join(*encounter, 2, watching, TurnEncounter::kPassiveState);
        Server().m_Encounters.push_back(std::move(encounter));

        // The record is given no combat id, turn or system. The report is still expected to have
        // all three, so applying the result has to supply them.
        CombatResultRecord& result = m_Results.emplace_back();
        // The lost destroyer stands in the first list only, and the fourth holds the two ships
        // that fought. The platform is in neither, yet its design is expected to count as fielded.
        result.m_IdList1 = {static_cast<int32_t>(lost->GetID())};
        result.m_IdList4 = {static_cast<int32_t>(fought->GetID()), static_cast<int32_t>(raider->GetID())};
        result.m_Descriptor.m_bAutomatic = true;
        result.m_Descriptor.m_Duration = 12.5f;
        result.m_Descriptor.m_Weapons.resize(1);
        result.m_Descriptor.m_Weapons[0].m_Weapon = "Laser";
        // Only the attacker gets an entry here. The report is expected to have the defender as
        // well, and ahead of the attacker, so the server has to add that side and still keep the 5
        // points of damage recorded below.
        CombatPlayerStatus& attacker = result.m_Descriptor.m_Players.emplace_back();
        attacker.m_PlayerId = static_cast<int32_t>(m_World.Player(1).GetID());
        attacker.AddDesign(cruiser)->m_DamageTaken = 5;
    }
    void TearDown() override { SetConsoleVerbosity(m_Verbosity); }

    StrategyServer& Server() { return m_World.m_Server; }
    // The ship class is written both to the design and to its summary, so that code reading either
    // one sees the same class. A platform differs from a destroyer here only by its ability flag.
    ShipDesign* MakeDesign(int32_t owner, int32_t shipClass, uint32_t abilities)
    {
        ShipDesign* design = Server().CreateDesign(Server().NextObjectID());
        design->m_pOwner = &m_World.Player(owner);
        design->m_ShipClass = shipClass;
        design->m_Summary.m_ShipClass = shipClass;
        design->m_AbilityFlags = abilities;
        return design;
    }
    // The participant is copied into the encounter, but it holds plain pointers to the player and
    // the fleet, which therefore have to outlive the encounter. Calls append, so the defender
    // joined first is participant 0.
    void Join(TurnEncounter& encounter, int32_t player, StarFleet* fleet, int32_t state)
    {
        TurnEncounter::Participant participant;
        participant.m_pPlayer = &m_World.Player(player);
        participant.m_State = state;
        participant.m_Fleets.push_back(fleet);
        encounter.m_Participants.push_back(participant);
    }
    // One matching event in any kept turn is enough. A player with no turns, or with turns that
    // hold no events, gives false.
    static bool RefersTo(const StrategyPlayer& player, int32_t combatId)
    {
        for (const PlayerEventTurn& turn : player.m_Events.m_Turns)
            for (const PlayerEvent& event : turn.m_Events)
                if (event.m_CombatId == combatId)
                    return true;
        return false;
    }

    // Three players and one system, matching the indices 0 to 2 and 0 used in SetUp.
    ShipActionWorld m_World{3, 1};
    std::vector<CombatResultRecord> m_Results;
    unsigned m_Verbosity = 2;
};

TEST_F(CombatReports, TheReportHoldsTheBattleAsFoughtAndEachSideIsToldOfIt)
{
    Server().ApplyEncounterResults(m_Results);

    ASSERT_EQ(Server().m_CombatReports.size(), 1u);
    const CombatDescriptor& report = Server().m_CombatReports.front();
    EXPECT_EQ(report.m_CombatId, kCombatId);
    EXPECT_EQ(report.m_Turn, Server().GetCurrentTurn());
    EXPECT_EQ(report.m_SystemId, static_cast<int32_t>(m_World.System(0).GetID()));
    EXPECT_TRUE(report.m_bAutomatic);
    EXPECT_FLOAT_EQ(report.m_Duration, 12.5f);
    ASSERT_EQ(report.m_Weapons.size(), 1u);
    EXPECT_EQ(report.m_Weapons[0].m_Weapon, "Laser");
    // The onlooker has no entry.
    ASSERT_EQ(report.m_Players.size(), 2u);

    const CombatPlayerStatus& defender = report.m_Players[0];
    EXPECT_EQ(defender.m_PlayerId, static_cast<int32_t>(m_World.Player(0).GetID()));
    EXPECT_EQ(defender.m_AllyMask, 1);
    // The count covers the ships as they went in: the lost destroyer is still one of the 2. The
    // platform has the same class but is counted apart, and only the destroyer in the fought list
    // makes the fielded count 1.
    EXPECT_EQ(defender.m_Ships[SHIPCLASS_DESTROYER], 2);
    EXPECT_EQ(defender.m_Platforms[SHIPCLASS_DESTROYER], 1);
    EXPECT_EQ(defender.m_ShipsFielded[SHIPCLASS_DESTROYER], 1);
    ASSERT_EQ(defender.m_Designs.size(), 2u);
    EXPECT_EQ(defender.m_Designs[0].m_Ships, 2);
    EXPECT_EQ(defender.m_Designs[0].m_Fielded, 1);
    EXPECT_EQ(defender.m_Designs[1].m_Ships, 1) << "the platform";
    EXPECT_EQ(defender.m_Designs[1].m_Fielded, 1) << "a platform always fights";

    const CombatPlayerStatus& attacker = report.m_Players[1];
    EXPECT_EQ(attacker.m_Ships[SHIPCLASS_CRUISER], 1);
    EXPECT_EQ(attacker.m_ShipsFielded[SHIPCLASS_CRUISER], 1);
    EXPECT_EQ(attacker.m_MaxClass, SHIPCLASS_CRUISER);
    ASSERT_EQ(attacker.m_Designs.size(), 1u);
    // The value comes from the submitted record while the ship counts above do not, so this shows
    // that filling in the counts keeps the recorded damage.
    EXPECT_EQ(attacker.m_Designs[0].m_DamageTaken, 5);

    // The battle's events name the report, and the sides' statistics count
    // what the other side lost.
    EXPECT_TRUE(RefersTo(m_World.Player(0), kCombatId));
    EXPECT_TRUE(RefersTo(m_World.Player(1), kCombatId));
    // Player 0 lost one destroyer, so its opponent is credited with 1. The cruiser was not lost,
    // so player 0 is credited with 0 cruisers even though it fought one.
    EXPECT_EQ(
        m_World.Player(1).m_Statistics.ClassCounter(PlayerStats::COUNTER_SHIPS_KILLED, SHIPCLASS_DESTROYER),
        1);
    EXPECT_EQ(
        m_World.Player(0).m_Statistics.ClassCounter(PlayerStats::COUNTER_SHIPS_KILLED, SHIPCLASS_CRUISER), 0);
    EXPECT_EQ(
        m_World.Player(2).m_Statistics.ClassCounter(PlayerStats::COUNTER_SHIPS_KILLED, SHIPCLASS_DESTROYER),
        0)
        << "an onlooker kills nothing";
}

TEST_F(CombatReports, AReportStaysWhileAnEventRefersToItAndTravelsInTheSavedGame)
{
    Server().ApplyEncounterResults(m_Results);
    Server().BeginTurn();
    ASSERT_EQ(Server().m_CombatReports.size(), 1u) << "the battle's events still refer to it";

    BitStream saved;
    Server().SaveGameState(saved);
    ASSERT_FALSE(saved.HasFailed());
    BitStream in(saved.GetData(), saved.GetSize());
    // Loading into a second server means that a report found there can only have come from the
    // stream.
    StrategyServer loaded(1);
    ASSERT_TRUE(loaded.LoadGameState(in));
    ASSERT_EQ(loaded.m_CombatReports.size(), 1u);
    EXPECT_EQ(loaded.m_CombatReports.front().m_CombatId, kCombatId);
    EXPECT_EQ(loaded.m_CombatReports.front().m_Players.size(), 2u);

    // Once no event names it (the players' old turns went), the next turn drops it.
    for (int32_t p = 0; p < 3; ++p)
        m_World.Player(p).m_Events.m_Turns.clear();
    // The first BeginTurn kept the report. Since then the test has emptied the event lists of all
    // three players, the onlooker included, so that no reference is left to hold it.
    Server().BeginTurn();
    EXPECT_TRUE(Server().m_CombatReports.empty());
}

} // namespace
