// Two processes fight the same battle of twenty ships whose banks carry
// every shipped node cannon and grapple weapon, for 90 s of battle time,
// each from the same launch bytes and the same orders; their sync sums,
// which hold every grapple's state and the flung ships, must agree on every
// frame. Strikes fling, lock and destroy, and hooks fly, bite, tether and
// break, on both machines alike.
#include "game/combat/munitions/Grapple.h"
#include "game/combat/munitions/NodeCannonEffect.h"

#include "engine/net/BitStream.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"

#include "MunitionsLockstepRig.h"
#include "TestSupport.h"
#include "game/combat/session/BattleTestSupport.h"
#include "game/combat/session/ProofBattleScript.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace nodecannonlockstep {

constexpr int32_t kShipsPerSide = 10;
constexpr float kFrame = 1.0f / 30.0f;
constexpr int32_t kFrames = 2700; // 90 s
const char* const kEnvironment = "nodecannons.combat";
// Every shipped node cannon and grapple weapon: two ships a side carry a
// cannon, every ship a grapple, so hooks still find ships after the strikes.
const char* const kWeapons[] = {"nod_cannon", "grp_hook", "grp_hook", "grp_hook", "grp_hook",
                                "grp_hook",   "grp_hook", "grp_hook", "grp_hook", "grp_hook"};
constexpr int32_t kWeaponCount = static_cast<int32_t>(sizeof(kWeapons) / sizeof(kWeapons[0]));

// One machine's battle: the sums of every frame, then what it saw.
std::vector<uint32_t> RunBattle(const std::vector<uint8_t>& bytes, int32_t localPlayer)
{
    std::vector<uint32_t> sums;
    BitStream in(static_cast<const void*>(bytes.data()), static_cast<int32_t>(bytes.size()));
    CombatLaunchParams launch;
    launch.Read(in);
    std::unique_ptr<GameCombatSim> battle;
    {
        battletest::LogCapture quiet(0);
        battle = GameCombatSim::Create(launch, localPlayer);
    }
    if (!battle)
        return sums;
    battletest::LogCapture quiet(0);
    for (int32_t player = 0; player < 2; ++player) {
        for (const std::unique_ptr<CombatCommand>& command : proofbattle::ProofOrders(*battle, player))
            battle->ExecuteCommand(*command);
    }
    uint32_t hookedFrames = 0;
    uint32_t flungFrames = 0;
    std::set<uint32_t> strikes;
    std::set<uint32_t> grapples;
    for (int32_t frame = 0; frame < kFrames; ++frame) {
        battle->Update(kFrame, true);
        sums.push_back(battle->SyncLogState());
        flungFrames += static_cast<uint32_t>(battle->GetFlungShips().size());
        for (IBattleGrapple* grapple : battle->GetGrapples())
            hookedFrames += grapple->GetHookedId() != 0 ? 1u : 0u;
        for (EntityBase* entity : battle->GetSpawned()) {
            if (entity->GetClassDesc().IsA(&NodeCannonEffect::s_ClassDesc))
                strikes.insert(entity->GetID());
            else if (entity->GetClassDesc().IsA(&Grapple::s_ClassDesc))
                grapples.insert(entity->GetID());
        }
    }
    sums.push_back(static_cast<uint32_t>(strikes.size()));
    sums.push_back(static_cast<uint32_t>(grapples.size()));
    sums.push_back(hookedFrames);
    sums.push_back(flungFrames);
    return sums;
}

TEST(NodeCannonGrappleLockstep, TwentyShipsFireEveryShippedNodeCannonAndGrappleAlikeOnTwoProcesses)
{
    qvtest::ScopedTempDir scratch;
    munitionsrig::LockstepWorld world;
    ASSERT_TRUE(world.Load());
    ASSERT_TRUE(
        munitionsrig::WriteWeaponShips(kEnvironment, "NCG", kWeapons, kWeaponCount, kShipsPerSide, 500.0f));
    CombatLaunchParams launch = proofbattle::ProofLaunch();
    launch.m_EnvironmentName = kEnvironment;
    std::vector<uint32_t> ours;
    std::vector<uint32_t> theirs;
    ASSERT_TRUE(munitionsrig::RunOnTwoMachines(launch, RunBattle, ours, theirs));

    ASSERT_EQ(ours.size(), static_cast<size_t>(kFrames) + 4);
    ASSERT_EQ(theirs.size(), ours.size());
    EXPECT_EQ(munitionsrig::FirstDifference(ours, theirs, kFrames), -1);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(theirs[kFrames + i], ours[kFrames + i]) << i;
    const uint32_t strikes = ours[kFrames];
    const uint32_t grapples = ours[kFrames + 1];
    const uint32_t hookedFrames = ours[kFrames + 2];
    const uint32_t flungFrames = ours[kFrames + 3];
    // The weapons really fired: strikes flung ships and hooks held on.
    EXPECT_GT(strikes, 0u);
    EXPECT_GT(grapples, 0u);
    EXPECT_GT(hookedFrames, 0u);
    EXPECT_GT(flungFrames, 0u);
    printf("strikes %u, grapples %u, hooked frames %u, flung frames %u\n", strikes, grapples, hookedFrames,
           flungFrames);
}

} // namespace nodecannonlockstep
