// Retreats of a real battle reach the record the strategy host receives: a
// Human ship ordered to retreat beside a node point its player knows leaves
// through it, a Rededo ship leaves through open space, and the battle's
// FindShip and the result collector report each one's mode, destination
// node id (0 for none) and group key (-1 for none) for the strategy layer's
// retreat step; a ship that stayed has no retreat entry.
#include "game/app/BattleResultCollector.h"

#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "game/combat/entities/NodePoint.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/ShipLaunchParams.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"

#include "../combat/session/BattleTestSupport.h"
#include "RealBattleRig.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace battleretreatresulttest {

using battletest::LogCapture;

constexpr float kRetreatFrame = 1.0f / 30.0f;
// The launch's first node point, known to player 11 (Aster, Human), and the
// strategy link it stands for.
constexpr int32_t kKnownNodeId = 31;
constexpr int32_t kKnownLinkId = 77;

// The launch's four players take part in the encounter, each with one fleet.
class BattleRetreatResultTest : public realbattlerig::RealBattleRig {
protected:
    // A ship of the strategy ship's id on the field, its order where it stands.
    Ship* Field(int32_t player, uint32_t id, const Vec3& at)
    {
        AddStarShip(player, id);
        LogCapture quiet(0);
        Ship* ship = RealBattleRig::Field(player, id, at, "Runner");
        if (ship)
            ship->m_Waypoint.Position = at;
        return ship;
    }

    void Run(float seconds)
    {
        LogCapture quiet(0);
        const int frames = static_cast<int>(seconds / kRetreatFrame) + 1;
        for (int i = 0; i < frames; ++i)
            m_pBattle->Update(kRetreatFrame, true);
    }

    bool OnField(const Ship* ship) const
    {
        const std::vector<ShipBase*>& field = m_pBattle->GetFieldShips();
        return std::find(field.begin(), field.end(), ship) != field.end();
    }

    static const IntQuadRecord* RetreatOf(const CombatResultRecord& result, uint32_t id)
    {
        for (const IntQuadRecord& retreat : result.m_Quads)
            if (retreat.m_A == static_cast<int32_t>(id))
                return &retreat;
        return nullptr;
    }

    static constexpr uint32_t kThroughNodeId = 1101;
    static constexpr uint32_t kStayingId = 1102;
    static constexpr uint32_t kOpenSpaceId = 1201;
};

TEST_F(BattleRetreatResultTest, ShipsLeavingThroughAKnownNodePointAndOpenSpaceReachTheRetreatList)
{
    ASSERT_TRUE(s_bLoaded);
    CombatLaunchParams launch = battletest::MakeLaunchWithoutShips();
    ASSERT_FALSE(launch.m_NodePoints.empty());
    ASSERT_EQ(launch.m_NodePoints[0].m_NodeId, kKnownNodeId);
    launch.m_NodePoints[0].m_LinkId = kKnownLinkId;
    launch.m_NodePoints[0].m_PlayerIds = {11};
    {
        LogCapture quiet(0);
        m_pBattle = GameCombatSim::Create(launch, 0);
    }
    ASSERT_NE(m_pBattle, nullptr);
    ASSERT_EQ(m_pBattle->GetPlayer(0)->m_Options.m_Species, SPECIES_HUMAN);
    ASSERT_EQ(m_pBattle->GetPlayer(1)->m_Options.m_Species, SPECIES_REDEDO);
    Run(0.1f);
    const NodePoint* known = nullptr;
    for (const NodePoint* node : m_pBattle->GetNodePoints())
        if (node->m_NodeId == kKnownNodeId)
            known = node;
    ASSERT_NE(known, nullptr);
    ASSERT_TRUE(known->IsKnownBy(0)) << "player 11 knows the node";
    EXPECT_EQ(known->m_LinkId, kKnownLinkId);

    // The Human ship stands inside the node point's ring; the Rededo ship and
    // a Human ship that stays are out in open space, no enemy anywhere.
    const Vec3 ring = known->GetPosition();
    const Vec3 beside(ring.x + 0.25f * known->GetRadius(), ring.y, 0.0f);
    Ship* throughNode = Field(0, kThroughNodeId, beside);
    Ship* staying = Field(0, kStayingId, Vec3(6000.0f, 0.0f, 0.0f));
    Ship* openSpace = Field(1, kOpenSpaceId, Vec3(-6000.0f, -6000.0f, 0.0f));
    ASSERT_TRUE(throughNode && staying && openSpace);
    ASSERT_EQ(
        FindNearestNodePoint(*m_pBattle, m_pBattle->GetPlayer(0), beside, throughNode->m_JumpRating, true),
        known);
    float prep = 0.0f;
    throughNode->IsDriveReady(&prep);
    Run(prep + 0.5f);
    ASSERT_TRUE(throughNode->IsDriveReady(nullptr));
    ASSERT_TRUE(openSpace->IsDriveReady(nullptr));
    throughNode->SetStance(STANCE_RETREAT);
    openSpace->SetStance(STANCE_RETREAT);
    // A think or two and the departure sequences: both leave the field.
    for (int i = 0; i < 60 && (OnField(throughNode) || OnField(openSpace)); ++i)
        Run(0.5f);
    EXPECT_FALSE(OnField(throughNode));
    EXPECT_FALSE(OnField(openSpace));
    EXPECT_TRUE(OnField(staying));

    // The battle reports what the strategy layer reads for each.
    BattleShipState state;
    const StarShip* starShips[2] = {m_Fleets[0].m_Ships[0].get(), m_Fleets[1].m_Ships[0].get()};
    ASSERT_TRUE(m_pBattle->FindShip(*starShips[0], false, state));
    EXPECT_TRUE(state.m_bIsShip);
    EXPECT_TRUE(state.m_bRetreated);
    EXPECT_EQ(state.m_RetreatMode, 1) << "left through the node point";
    EXPECT_EQ(state.m_RetreatNodeId, kKnownNodeId);
    EXPECT_EQ(state.m_RetreatGroupKey, kKnownLinkId);
    ASSERT_TRUE(m_pBattle->FindShip(*starShips[1], false, state));
    EXPECT_TRUE(state.m_bRetreated);
    EXPECT_EQ(state.m_RetreatMode, 1) << "left through open space";
    EXPECT_EQ(state.m_RetreatNodeId, 0);
    EXPECT_EQ(state.m_RetreatGroupKey, -1);

    const CombatResultRecord result = BattleResultCollector::Collect(&m_Encounter, m_pBattle.get());
    ASSERT_EQ(result.m_Quads.size(), 2u);
    const IntQuadRecord* viaNode = RetreatOf(result, kThroughNodeId);
    ASSERT_NE(viaNode, nullptr);
    EXPECT_EQ(viaNode->m_B, 1);
    EXPECT_EQ(viaNode->m_C, kKnownNodeId);
    EXPECT_EQ(viaNode->m_D, kKnownLinkId);
    const IntQuadRecord* viaSpace = RetreatOf(result, kOpenSpaceId);
    ASSERT_NE(viaSpace, nullptr);
    EXPECT_EQ(viaSpace->m_B, 1);
    EXPECT_EQ(viaSpace->m_C, 0);
    EXPECT_EQ(viaSpace->m_D, -1);
    EXPECT_EQ(RetreatOf(result, kStayingId), nullptr) << "the ship that stayed did not retreat";
    // Retreating ships are neither destroyed nor captured.
    EXPECT_TRUE(result.m_IdList1.empty());
    EXPECT_TRUE(result.m_Pairs.empty());
    LogCapture quiet(0);
    m_pBattle.reset();
}

} // namespace battleretreatresulttest
