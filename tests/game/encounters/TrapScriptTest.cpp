// The "traps" script on a running server: where a new galaxy hides its traps,
// how a ship's action arms one (and is stopped), how an armed trap becomes a
// battle at the end of the turn's processing, how a colony removes it, and
// its saved list.
#include "TestSupport.h"
#include "game/encounters/scenarios/ScenarioGameRig.h"

#include "engine/net/BitStream.h"
#include "game/encounters/strategy/TrapScript.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/TurnEncounter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the traps script inside a launched game, with one player ship parked in an unowned system
// that holds a trap. An accepted ship action writes an encounter kind into that system's
// TrapRecord, where -1 means unarmed. The turn-processed event then trades an armed record for a
// pending encounter request, while the turn-ends event drops one that was not spent. The tests
// either raise these events alone, to look at a single step, or play the server's whole turn
// sequence to see the battle itself.
class TrapScriptTest : public scenariotest::ScenarioGameRig {
protected:
    void SetUp() override
    {
        ScenarioGameRig::SetUp();
        ASSERT_TRUE(Launch(NewGame("", {0, 1})));
        m_pTraps = dynamic_cast<TrapScript*>(m_pActor->FindTrapScript());
        ASSERT_NE(m_pTraps, nullptr) << "the actor's traps script is the game's own";
        // The null test in the loop condition stops the search at the first unowned system.
        for (int32_t i = 0; i < m_pServer->GetSystemCount() && !m_pFree; ++i)
            if (StarSystem* system = m_pServer->GetStarSystem(i); system && !system->GetOwner())
                m_pFree = system;
        ASSERT_NE(m_pFree, nullptr);
        // Fleet and ship are set together, from the first fleet with a non-NPC owner and at least
        // one ship, so GetShip(0) has something to return.
        for (int32_t i = 0; i < m_pServer->GetFleetCount() && !m_pShip; ++i) {
            StarFleet* fleet = m_pServer->GetStarFleet(i);
            if (fleet && fleet->m_pOwner && !fleet->m_pOwner->IsNPC() && fleet->GetShipCount() > 0) {
                m_pFleet = fleet;
                m_pShip = fleet->GetShip(0);
            }
        }
        ASSERT_NE(m_pShip, nullptr);
        // The fleet stands in the free system; every free system is trapped.
        if (auto* from = dynamic_cast<StarSystem*>(m_pFleet->GetLocationSystem()))
            from->RemoveFleet(m_pFleet);
        // The location is held on both sides, in the fleet and in the system's fleet list, so a
        // move has to change both.
        m_pFleet->SetLocation(m_pFree);
        m_pFree->AddFleet(m_pFleet);
        // The raised rate covers this one placement and is back at 1 before a test body runs.
        m_pServer->m_RandomEncOdds = 10.0f;
        m_pTraps->PlaceTraps();
        m_pServer->m_RandomEncOdds = 1.0f;
        ASSERT_NE(Trap(), nullptr);
    }

    // Looks the record up anew on each call, so a test gets null once the trap is gone and keeps
    // no pointer across a change to the list.
    TrapRecord* Trap() { return m_pTraps->FindTrap(static_cast<int32_t>(m_pFree->GetID())); }
    // The server's own hook, as its ship-action pass asks it.
    bool Offer(int32_t action) { return m_pServer->OfferShipActionToScenario(m_pShip, action); }
    size_t Pending(int32_t kind) const
    {
        size_t n = 0;
        // Each comparison adds 0 or 1, so only requests matching both the system and the kind are
        // counted.
        for (const auto& request : m_pServer->m_PendingScriptedEncounters)
            n += request.m_pSystem == m_pFree && request.m_Kind == kind;
        return n;
    }

    TrapScript* m_pTraps = nullptr;
    StarSystem* m_pFree = nullptr;
    StarFleet* m_pFleet = nullptr;
    StarShip* m_pShip = nullptr;
};

TEST_F(TrapScriptTest, TrapsLieOnlyInUnownedSystemsAndNotAtRateZero)
{
    for (const TrapRecord& trap : m_pTraps->GetTraps()) {
        EXPECT_EQ(trap.m_ArmedKind, -1);
        // Starting from false makes a trap whose id matches no system fail as well.
        bool unowned = false;
        for (int32_t i = 0; i < m_pServer->GetSystemCount(); ++i)
            if (StarSystem* system = m_pServer->GetStarSystem(i);
                system && static_cast<int32_t>(system->GetID()) == trap.m_SystemId)
                unowned = system->GetOwner() == nullptr;
        EXPECT_TRUE(unowned) << "system " << trap.m_SystemId;
    }
    // A separate script starts with its own list, so the traps placed during set-up cannot hide
    // the result at rate 0.
    TrapScript fresh(m_pServer.get());
    m_pServer->m_RandomEncOdds = 0.0f;
    fresh.PlaceTraps();
    EXPECT_TRUE(fresh.GetTraps().empty());
}

TEST_F(TrapScriptTest, MiningArmsAGravityTrapIsStoppedAndTheTrapSpringsAfterTheTurnsProcessing)
{
    EXPECT_FALSE(Offer(SHIP_ACTION_SCUTTLE)) << "no trap type listens for scuttling";
    EXPECT_EQ(Trap()->m_ArmedKind, -1);
    EXPECT_TRUE(Offer(SHIP_ACTION_MINE));
    EXPECT_EQ(Trap()->m_ArmedKind, ENCOUNTER_GRAVTRAP);
    // The trap is already armed here, and the second matching action is still stopped.
    EXPECT_TRUE(Offer(SHIP_ACTION_REFINE)) << "refining triggers the same trap";
    EXPECT_FALSE(Offer(SHIP_ACTION_COLONIZE)) << "colonising a gravity-trapped system is not stopped";

    ScriptEventArgs args;
    // Raising the event alone leaves the request in the pending list, where it can be counted.
    m_pActor->Dispatch(ScriptObject::CODE_TURN_PROCESSED, args);
    EXPECT_EQ(Pending(ENCOUNTER_GRAVTRAP), 1u);
    EXPECT_EQ(Trap(), nullptr) << "a sprung trap is gone";
}

TEST_F(TrapScriptTest, AnArmedTrapBecomesABattleOfItsKindInTheTurnsEncounters)
{
    ASSERT_TRUE(Offer(SHIP_ACTION_MINE));
    // Every player hands in empty orders, keyed by player id and not by list index.
    for (int32_t i = 0; i < m_pServer->GetPlayerCount(); ++i) {
        PlayerOrders orders;
        orders.m_PlayerId = static_cast<int32_t>(m_pServer->GetPlayerAt(i)->GetID());
        m_pServer->SetPlayerTurnOrders(orders);
    }
    m_pServer->BeginTurn();
    m_pServer->ApplyAllTurnOrders();
    m_pServer->ProcessTurn(1.0f);
    bool found = false;
    // The mask has one bit per kind, so the test holds even if the encounter carries other kinds
    // too.
    for (const auto& encounter : m_pServer->GetEncounters())
        found = found || (encounter->m_pSystem == m_pFree && (encounter->m_KindMask & (1u << ENCOUNTER_GRAVTRAP)));
    EXPECT_TRUE(found) << "the gravity trap's battle at the trapped system";
    EXPECT_EQ(Trap(), nullptr);
}

TEST_F(TrapScriptTest, ColonisingArmsACrowsNestAndAnUnspentArmingIsDroppedAtTurnEnd)
{
    EXPECT_TRUE(Offer(SHIP_ACTION_COLONIZE));
    EXPECT_EQ(Trap()->m_ArmedKind, ENCOUNTER_CROWSNEST);
    // The arming as a crow's nest stands, so mining, which would have armed an untouched trap, now
    // goes ahead.
    EXPECT_FALSE(Offer(SHIP_ACTION_MINE));
    ScriptEventArgs args;
    // No turn-processed event comes first, so the arming is still unspent when the turn ends.
    m_pActor->Dispatch(ScriptObject::CODE_TURN_ENDS, args);
    EXPECT_EQ(Trap(), nullptr);
    EXPECT_EQ(Pending(ENCOUNTER_CROWSNEST), 0u);
}

TEST_F(TrapScriptTest, AColonyFoundedByOtherMeansRemovesTheTrap)
{
    m_pServer->SettleColony(m_pFree, m_pFleet->m_pOwner, 10, 0.1f, 0.0f);
    EXPECT_EQ(Trap(), nullptr);
}

TEST_F(TrapScriptTest, TheSavedListTravelsWholeAndAShortOneLeavesTheTrapsAlone)
{
    // Arming first gives the record a kind other than -1, which shows that the kind is saved along
    // with the system id.
    Offer(SHIP_ACTION_MINE);
    BitStream out;
    m_pTraps->Save(out);
    BitStream in(static_cast<const void*>(out.GetData()), static_cast<int32_t>(out.GetSize()));
    TrapScript loaded(m_pServer.get());
    std::string text;
    {
        qvtest::LogCapture log(4);
        loaded.Load(in);
        text = log.Text();
    }
    ASSERT_EQ(loaded.GetTraps().size(), m_pTraps->GetTraps().size());
    const TrapRecord* trap = loaded.FindTrap(static_cast<int32_t>(m_pFree->GetID()));
    ASSERT_NE(trap, nullptr);
    EXPECT_EQ(trap->m_ArmedKind, ENCOUNTER_GRAVTRAP);
    EXPECT_NE(text.find("Traps located at:\n"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("    ") + m_pFree->GetDisplayName() + "\n"), std::string::npos);

    // Cutting 2 off the size makes the list end early while its start stays valid.
    BitStream shortened(static_cast<const void*>(out.GetData()), static_cast<int32_t>(out.GetSize()) - 2);
    qvtest::LogCapture quiet(0);
    m_pTraps->Load(shortened);
    // The complete copy loaded above serves as the measure of what the failed load must leave in
    // place.
    EXPECT_EQ(m_pTraps->GetTraps().size(), loaded.GetTraps().size());
}

} // namespace
