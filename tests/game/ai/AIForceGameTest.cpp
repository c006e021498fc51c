// An AI gathering a force in a played game: a 20-system galaxy with a
// passive Human player and a Varu AI, the strategy server playing every turn
// with the orders the clients send, the AI's turn run by the real runner as
// a host's machine runs it. A task of the AI asks for two requirements at a
// free system, staged at its home colony: the AI orders what it lacks,
// gathers the built ships at the colony and sends the force so that it
// arrives together.
#include "AIRunnerRig.h"
#include "TestSupport.h"
#include "engine/core/Log.h"
#include "engine/net/NetMessage.h"
#include "game/ai/AIForce.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AIShipRole.h"
#include "game/ai/AITask.h"
#include "game/ai/StrategyAIRunner.h"
#include "game/defs/TechTree.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/script/ScriptApi.h"
#include "game/strategy/client/ServedClients.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/model/TurnMessages.h"
#include "game/strategy/server/StrategyServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace {

using aitest::GatherTask;

class AIForceGame : public aitest::HumanAndVaruGame {};

TEST_F(AIForceGame, TheAIOrdersGathersAndSendsATwoRequirementForceThatArrivesTogether)
{
    EquipAI(50000000);
    StarSystem* home = AIHome();
    ASSERT_NE(home, nullptr);
    // The target: the nearest system nobody owns.
    StarSystem* target = NearestFreeSystem(home);
    ASSERT_NE(target, nullptr);
    // Home is a developed colony: where the AI stages and builds.
    home->m_Infrastructure = 1.0f;
    home->m_Suitability = AI()->GetOwnPlayer()->m_IdealSuitability;

    AIForceRequirement first;
    first.m_ShipClass = 0;
    first.m_Role = AISHIPROLE_DEFAULT;
    first.m_Pass0Points = first.m_Pass1Points = first.m_BuildPoints = 2;
    AIForceRequirement second = first;
    second.m_Role = AISHIPROLE_LAS_CM;
    second.m_Pass0Points = second.m_Pass1Points = second.m_BuildPoints = 1;
    auto* task = static_cast<GatherTask*>(AI()->AddTask(
        std::make_unique<GatherTask>(home->GetID(), target->GetID(), AIRequirementList{first, second})));

    int32_t orderedOnTurn = -1;
    int32_t sentOnTurn = -1;
    std::set<int32_t> arrivals;
    std::vector<uint32_t> force;
    for (int32_t turn = 0; turn < 30 && sentOnTurn < 0; ++turn) {
        PlayTurn(50000000);
        StarSystem* serverHome = nullptr;
        for (int32_t i = 0; i < m_pServer->GetSystemCount(); ++i)
            if (m_pServer->GetStarSystem(i)->GetID() == home->GetID())
                serverHome = m_pServer->GetStarSystem(i);
        // The orders reach the server with the end of the turn.
        if (orderedOnTurn < 0 &&
            (home->GetBuildOrderCount() > 0 || (serverHome && serverHome->GetBuildOrderCount() > 0)))
            orderedOnTurn = Varu().GetCurrentTurn();
        if (!task->m_Last.m_ToTarget.empty()) {
            sentOnTurn = Varu().GetCurrentTurn();
            for (StarFleet* fleet : task->m_Last.m_ToTarget) {
                force.push_back(fleet->GetID());
                const std::vector<Waypoint>* waypoints = fleet->GetWaypoints();
                ASSERT_NE(waypoints, nullptr) << "every fleet of the force is sent";
                EXPECT_EQ(waypoints->back().GetDestID(), target->GetID());
                arrivals.insert(
                    fleet->TotalTurns(waypoints->data(), static_cast<int32_t>(waypoints->size())));
            }
        }
    }
    ASSERT_GE(orderedOnTurn, 0) << "the missing ships were ordered at the staging colony";
    ASSERT_GT(sentOnTurn, orderedOnTurn) << "the force was gathered, then sent";
    EXPECT_EQ(arrivals.size(), 1u) << "all fleets of the force arrive on the same turn";
    // The force holds both requirements' points.
    int32_t points = 0;
    for (uint32_t id : force)
        if (const auto* fleet = dynamic_cast<const StarFleet*>(AI()->FindObject(id)))
            points += AIForcePoints(std::vector<StarShip*>([fleet] {
                std::vector<StarShip*> ships;
                for (const auto& ship : fleet->m_Ships)
                    ships.push_back(ship.get());
                return ships;
            }()));
    EXPECT_GE(points, 3);
}

TEST_F(AIForceGame, ABattleTheAIFoughtLeavesTheEnemysWeaponsInItsCounterMeasures)
{
    EquipAI(50000000);
    StarSystem* target = NearestFreeSystem(AIHome());
    ASSERT_NE(target, nullptr);
    StarSystem* field = nullptr;
    for (int32_t i = 0; i < m_pServer->GetSystemCount(); ++i)
        if (m_pServer->GetStarSystem(i)->GetID() == target->GetID())
            field = m_pServer->GetStarSystem(i);
    ASSERT_NE(field, nullptr);
    const WeaponDictionary* weapons = modeltest::ShippedDefinitions()->GetWeaponDictionary();
    const Weapon* laser = WeaponList::FindByName(weapons->GetWeapons(), "las_grn");
    ASSERT_NE(laser, nullptr);
    // On the server: three laser destroyers of the person meet one of the AI there.
    auto fleet = [this, field, laser](StrategyPlayer* owner, int32_t ships) {
        ShipDesign* design = m_pServer->CreateDesign(m_pServer->NextObjectID());
        design->m_pOwner = owner;
        design->m_ShipClass = design->m_Summary.m_ShipClass = 0;
        design->m_MaxHealth = TripleSum(150.0f, 150.0f, 150.0f);
        design->m_Weapons.push_back({0, 0, laser});
        StarFleet* fleet =
            m_pServer->CreateFleet(m_pServer->NextObjectID(), owner, field->GetPosition(), "Battle fleet");
        field->AddFleet(fleet);
        for (int32_t n = 0; n < ships; ++n) {
            StarShip* ship = m_pServer->CreateShip(m_pServer->NextObjectID(), owner, design);
            ship->m_Health = design->m_MaxHealth;
            fleet->AddShip(std::unique_ptr<StarShip>(ship));
        }
    };
    StrategyPlayer* person = m_pServer->GetPlayerAt(0);
    fleet(person, 3);
    fleet(ServerVaru(), 1);
    // Settled as the host settles it, then taken as fought in the tactical
    // layer (whose result has the same form): the counter-measures read
    // only battles that were fought.
    m_SettleBattle = [this](const TurnEncounter& encounter, CombatResultRecord& result) {
        SettleAutomatically(encounter, result);
        result.m_Descriptor.m_bAutomatic = false;
    };
    PlayTurn(50000000);

    const AICombatRecord* battle = nullptr;
    for (const AICombatRecord& record : AI()->GetEventMedium().GetCombatRecords())
        if (record.m_SystemId == target->GetID())
            battle = &record;
    ASSERT_NE(battle, nullptr) << "the AI took in the battle's report";
    const TacticalReport* enemy = nullptr;
    const TacticalReport* own = nullptr;
    for (const TacticalReport& report : battle->m_Enemies) {
        if (report.m_SubjectId == static_cast<int32_t>(person->GetID()))
            enemy = &report;
        if (report.m_SubjectId == static_cast<int32_t>(ServerVaru()->GetID()))
            own = &report;
    }
    ASSERT_NE(enemy, nullptr) << "the AI's side reported the person";
    EXPECT_LT(enemy->m_AllianceLevel, 1);
    EXPECT_EQ(enemy->m_Ships[0], 3);
    EXPECT_EQ(enemy->m_Laser, 3);
    ASSERT_NE(own, nullptr) << "and itself";
    EXPECT_EQ(own->m_Ships[0], 1);

    // A threat there asks for ships against lasers.
    AIThreatSpec threat;
    threat.m_Target = target->GetID();
    threat.m_Strength = 6;
    AIRequirementList needs;
    AICounterMeasureRequirements(*AI(), threat, needs);
    const bool againstLasers = std::any_of(needs.begin(), needs.end(), [](const AIForceRequirement& need) {
        return need.m_Role == AISHIPROLE_LAS_CM && need.m_Pass0Points > 0;
    });
    EXPECT_TRUE(againstLasers);
}

} // namespace
