// The AI family of the script API in the AI runner's own script state, over a
// real game: the Varu AI's client on the script client stack as in an AI
// turn, the Human's client (no AI) or no client at all.
#include "game/ai/AIScriptFunctions.h"
#include "AIDesignTestRig.h"
#include "engine/net/NetMessage.h"
#include "game/ai/AIPlayerContext.h"
#include "game/script/ScriptHandles.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/TurnMessages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test checks one binding from two sides: asserts inside the script text catch a wrong return
// value, and the C++ checks on AI() catch a wrong state. A failed script assert raises an error,
// so it makes Run false just as a bad argument does.
class AIScriptFunctions : public aitest::AIDesignRig {
protected:
    // Runs the text in the AI's state; false, with the error logged, when it raises.
    bool Run(const std::string& text) { return m_pRunner->RunScriptText(text.c_str()); }
};

// What every function gives without an AI: its default, and no change.
const char* const kDefaults = R"(
    local system = cl_GetSystem(1)
    assert(ai_IsRebel() == false)
    ai_SetColonizationAllowed(true)
    assert(ai_GetColonizationAllowed() == false)
    ai_SetNonAggressionLatch(cl_GetPlayer(1))
    ai_ClearNonAggressionLatch(cl_GetPlayer(1))
    ai_SetAttrib("mood", "calm")
    assert(ai_GetAttrib("mood") == nil)
    assert(ai_GetNumCombatReports() == 0)
    assert(ai_GetCombatTurn(1) == 0)
    assert(cl_GetSystemName(ai_GetCombatSystem(1)) == nil)
    local stats = ai_GetCombatStats(1)
    assert(stats.ShipsLost == 0 and stats.DamageInflicted == 0 and stats.EnemyShipsDestroyed == 0)
    assert(ai_GetNumColonyCandidates() == 0 and ai_GetNumExplorationCandidates() == 0)
    assert(ai_GetNumInvasionCandidates() == 0)
    assert(cl_GetSystemName(ai_GetColonyCandidate(1)) == nil)
    assert(cl_GetSystemName(ai_GetExplorationCandidate(1)) == nil)
    assert(cl_GetSystemName(ai_GetInvasionCandidate(1)) == nil)
    assert(ai_GetFavoriteWeaponFamily() == nil)
    assert(ai_SelectNextTech() == nil)
    assert(ai_HaveSection("CRAntimatter") == false)
    assert(ai_HaveWeapon("Laser") == false)
    assert(ai_SelectBestEngine("cruiser") == nil)
    ai_RefuelFleet(cl_GetFleet(1))
    ai_RepairFleet(nil)
    ai_SetSystemGoalFactor(system, 3)
    assert(ai_GetSystemGoalFactor(system) == 1)
    assert(ai_GetSystemGoalFactor(nil) == 1)
    ai_ClearSystemGoalFactor(system)
    ai_SetPanicSystem(system)
    assert(ai_IsPanicSystem(system) == false)
    ai_ClearPanicSystem(system)
    ai_EndTurn()
)";

// The AI is first given values that differ from the defaults in the script, so a call that reached
// it through the wrong client would fail an assert or change its state.
TEST_F(AIScriptFunctions, WithoutAnAIEveryFunctionGivesItsDefault)
{
    BecomeSpecies(SPECIES_VARU);
    // The script writes "calm" under the same name and expects nil back. Only a value already
    // there can show both that the read missed the AI and that the write did.
    AI()->SetAttrib("mood", "wary");
    AI()->SetFavouriteWeaponFamily(0);
    // A human player's client on top, as in a server hook with the local client pushed.
    PushScriptClient(m_Clients[0].get());
    EXPECT_TRUE(Run(kDefaults));
    PopScriptClient();
    // No client at all.
    PopScriptClient();
    // The cl_ calls in the text run without a client here too, so the ai_ functions must accept
    // whatever handles those give and still not raise.
    EXPECT_TRUE(Run(kDefaults));
    // Both pops have emptied the stack, so the Varu client has to go back on before the last
    // script can reach the AI.
    PushScriptClient(&Varu());
    EXPECT_EQ(AI()->GetAttrib("mood"), "wary") << "the AI's table is untouched";
    // The script set a factor of 3 for system 1. An empty table shows the write was dropped, not
    // merely hidden when read back.
    EXPECT_TRUE(AI()->GetSystemGoalFactors().empty());
    // With the AI on top the same calls reach it.
    EXPECT_TRUE(Run(R"(
        assert(ai_GetAttrib("mood") == "wary")
        assert(ai_GetColonizationAllowed() == true)
        assert(ai_GetFavoriteWeaponFamily() ~= nil)
        assert(ai_HaveSection("cranTImatter") == true)
    )"));
}

TEST_F(AIScriptFunctions, TheAIsTablesListsAndLatch)
{
    BecomeSpecies(SPECIES_VARU);
    const StarSystem* first = Varu().GetStarSystem(0);
    // One candidate is enough to test both ends of the list: scripts count from 1, so index 1
    // gives this system while 0 and 2 give a handle without a name.
    AI()->EditColoniseCandidates() = {first->GetID()};
    // The order of the factor calls matters: -1 comes first and must leave the default of 1, then
    // 0 must be stored as a real value. The repeated panic and latch calls are there for the
    // duplicate checks further down.
    EXPECT_TRUE(Run(R"(
        local system = cl_GetSystem(1)
        ai_SetSystemGoalFactor(system, -1)
        assert(ai_GetSystemGoalFactor(system) == 1)
        ai_SetSystemGoalFactor(system, 0)
        assert(ai_GetSystemGoalFactor(system) == 0)
        ai_SetPanicSystem(system)
        ai_SetPanicSystem(system)
        assert(ai_IsPanicSystem(system))
        assert(cl_GetSystemName(ai_GetColonyCandidate(0)) == nil)
        assert(cl_GetSystemName(ai_GetColonyCandidate(1)) == cl_GetSystemName(system))
        assert(cl_GetSystemName(ai_GetColonyCandidate(2)) == nil)
        assert(ai_SelectBestEngine("cruiser") == ai_SelectBestEngine("Cruiser"))
        assert(ai_SelectBestEngine("cruiser") ~= nil)
        assert(ai_SelectBestEngine("frigate") == nil)
        ai_SetAttrib("plan", "expand")
        ai_SetAttrib("gone", "soon")
        ai_SetAttrib("gone", nil)
        ai_SetAttrib(nil, "x")
        ai_SetNonAggressionLatch(cl_GetPlayer(1))
        ai_SetNonAggressionLatch(cl_GetPlayer(1))
        ai_SetNonAggressionLatch(cl_GetPlayer(2))
        ai_SetColonizationAllowed(false)
    )"));
    // at() throws when the key is absent, so this also proves that a factor of 0 keeps its entry
    // instead of removing it.
    EXPECT_EQ(AI()->GetSystemGoalFactors().at(first->GetID()), 0.0f);
    EXPECT_EQ(AI()->GetAttrib("plan"), "expand");
    // Three names were tried: "plan" stays, "gone" is removed by setting it to nil, and the nil
    // name is ignored, which leaves 1.
    EXPECT_EQ(AI()->GetAttribs().GetCount(), 1);
    EXPECT_EQ(AI()->GetNonAggressionLatch(), std::vector<uint32_t>{m_Clients[0]->GetPlayerId()})
        << "each other player once, never the own";
    EXPECT_FALSE(AI()->GetColonizationAllowed());
    // The script could only compare the two spellings with each other; this pins the name itself
    // for class 1, the cruiser.
    EXPECT_STREQ(AI()->GetBestEngineName(1), "CRAntimatter");
    // A single clear has to undo the panic mark and the latch, although each was set twice.
    EXPECT_TRUE(Run(R"(
        local system = cl_GetSystem(1)
        ai_ClearPanicSystem(system)
        assert(not ai_IsPanicSystem(system))
        ai_ClearSystemGoalFactor(system)
        assert(ai_GetSystemGoalFactor(system) == 1)
        ai_ClearNonAggressionLatch(cl_GetPlayer(1))
    )"));
    EXPECT_TRUE(AI()->GetNonAggressionLatch().empty());

    // A destroyed system counts as none.
    const_cast<StarSystem*>(first)->m_bDestroyed = true;
    EXPECT_TRUE(Run(R"(
        local system = cl_GetSystem(1)
        ai_SetSystemGoalFactor(system, 5)
        assert(ai_GetSystemGoalFactor(system) == 1)
        ai_SetPanicSystem(system)
        assert(not ai_IsPanicSystem(system))
    )"));
    const_cast<StarSystem*>(first)->m_bDestroyed = false;
    // Read from the table itself after the flag is reset, so the factor of 5 was refused when set
    // and not just masked while the system was destroyed.
    EXPECT_TRUE(AI()->GetSystemGoalFactors().empty());

    // A handle of the wrong kind is the binding's argument error.
    EXPECT_FALSE(Run("ai_SetPanicSystem(cl_GetPlayer(1))"));
}

// The numbers are chosen so that most mix-ups of the two sides, or of ship and planet damage,
// change a value the script asserts.
TEST_F(AIScriptFunctions, CombatRecordsAsTheAIsPlayerSawThem)
{
    const StarSystem* system = Varu().GetStarSystem(0);
    const int32_t ownId = static_cast<int32_t>(Varu().GetPlayerId());
    const int32_t humanId = static_cast<int32_t>(m_Clients[0]->GetPlayerId());
    AICombatRecord battle;
    battle.m_Turn = 6;
    battle.m_SystemId = system->GetID();
    battle.m_Report.m_SystemId = static_cast<int32_t>(system->GetID());
    // The AI's player owns the colony, and the enemy design's population damage of 9 is expected
    // as PopulationLost.
    battle.m_Report.m_ColonyOwner = ownId;
    CombatPlayerStatus own;
    own.m_PlayerId = ownId;
    // Platforms count with ships, over all slots: 2 ships in slot 0 and 1 platform in slot 1 read
    // back as ShipsLost 3.
    own.m_ShipsLost[0] = 2;
    own.m_PlatformsLost[1] = 1;
    CombatDesignStats ownDesign;
    ownDesign.m_DamageTaken = 40;
    ownDesign.m_ShipDamage = 70;
    ownDesign.m_PopulationDamage = 5;
    // Damage fractions are rounded to the nearest whole number: 2.6 must read 3, and the enemy's
    // climate damage of 1.4 must read 1. Cutting off or rounding up would fail one of them.
    ownDesign.m_InfrastructureDamage = 2.6f;
    own.m_Designs.push_back(ownDesign);
    CombatPlayerStatus enemy;
    enemy.m_PlayerId = humanId;
    enemy.m_ShipsLost[2] = 3;
    CombatDesignStats enemyDesign;
    enemyDesign.m_PopulationDamage = 9;
    enemyDesign.m_ClimateDamage = 1.4f;
    enemy.m_Designs.push_back(enemyDesign);
    // The braced list copies both statuses, so they must be complete, designs included, before
    // this line.
    battle.m_Report.m_Players = {own, enemy};
    TacticalReport side;
    side.m_SubjectId = humanId;
    // Flagged hits are the ones that were not deflected: 10 hits with 7 flagged give 3 deflected,
    // and the 12 of 12 below give 0.
    side.m_ByThem.m_Hits = 10;
    side.m_ByThem.m_FlaggedHits = 7;
    side.m_ToThem.m_Hits = 12;
    side.m_ToThem.m_FlaggedHits = 12;
    battle.m_Enemies.push_back(side);
    AI()->GetEventMedium().EditCombatRecords().push_back(battle);

    // An index outside the list raises no error: the turn is 0, and the stats table still has each
    // named field at 0. A missing field would be nil and fail the comparison in the loop.
    EXPECT_TRUE(Run(R"(
        assert(ai_GetNumCombatReports() == 1)
        assert(ai_GetCombatTurn(1) == 6 and ai_GetCombatTurn(2) == 0 and ai_GetCombatTurn(0) == 0)
        assert(cl_GetSystemName(ai_GetCombatSystem(1)) == cl_GetSystemName(cl_GetSystem(1)))
        local s = ai_GetCombatStats(1)
        assert(s.EnemyPopulationDecimated == 5 and s.EnemyInfrastructureDestroyed == 3)
        assert(s.EnemyClimateDamageInflicted == 0)
        assert(s.PopulationLost == 9 and s.InfrastructureLost == 0 and s.ClimateDamageTaken == 1)
        assert(s.HitsTaken == 10 and s.IncomingHitsDeflected == 3)
        assert(s.HitsInflicted == 12 and s.InflictedHitsDeflected == 0)
        assert(s.DamageTaken == 40 and s.DamageInflicted == 70)
        assert(s.ShipsLost == 3 and s.EnemyShipsDestroyed == 3)
        local beyond = ai_GetCombatStats(2)
        for _, name in ipairs({"EnemyPopulationDecimated", "EnemyInfrastructureDestroyed",
            "EnemyClimateDamageInflicted", "PopulationLost", "InfrastructureLost", "ClimateDamageTaken",
            "HitsTaken", "DamageTaken", "HitsInflicted", "DamageInflicted", "IncomingHitsDeflected",
            "InflictedHitsDeflected", "ShipsLost", "EnemyShipsDestroyed"}) do
            assert(beyond[name] == 0, name)
        end
    )"));
}

TEST_F(AIScriptFunctions, ASecondEndTurnInATurnDoesNothing)
{
    int32_t ended = 0;
    // The callback sees each message the client sends, and the cast picks out the end-turn ones,
    // so other traffic cannot disturb the count.
    Varu().SetSendCallback([&ended](NetMessage& message) {
        if (dynamic_cast<const SNMEndTurn*>(&message))
            ++ended;
    });
    // The turn is open, as in the AI's turn steps.
    Varu().SetOrdersClosed(false);
    // Both calls run in one script, with the orders open only for the first.
    EXPECT_TRUE(Run("ai_EndTurn() ai_EndTurn()"));
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(Varu().AreOrdersClosed());
}

} // namespace
