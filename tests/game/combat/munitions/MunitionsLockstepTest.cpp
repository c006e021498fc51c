// Two processes fight the same battle of twenty ships whose banks carry
// every shipped bolt weapon and the siege driver, for 60 s of battle time,
// each from the same launch bytes and the same orders; their sync sums must
// agree on every frame. The planet of the second player draws the siege
// masses; bolts ricochet, pass, burst into shrapnel and leave gravity wells
// on both machines alike.
#include "game/combat/munitions/Bolt.h"
#include "game/combat/munitions/GravityWell.h"
#include "game/combat/munitions/SiegeMass.h"

#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/net/BitStream.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/CombatShipCommands.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/CombatTechVars.h"

#include "MunitionsLockstepRig.h"
#include "TestSupport.h"
#include "game/combat/session/BattleTestSupport.h"
#include "game/combat/session/ProofBattleScript.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace munitionslockstep {

constexpr int32_t kShipsPerSide = 10;
constexpr float kFrame = 1.0f / 30.0f;
constexpr int32_t kFrames = 1800; // 60 s
const char* const kEnvironment = "munitions.combat";
// Every shipped bolt weapon and the siege driver.
const char* const kWeapons[] = {"bal_burster",    "bal_drv_heavy", "bal_drv_mass",      "bal_flak",
                                "bal_gauss",      "bal_leech",     "bal_shieldbreaker", "bal_thumper",
                                "can_antimatter", "can_fusion",    "can_plasma",        "can_plasma_hvy",
                                "sge_driver"};
constexpr int32_t kWeaponCount = static_cast<int32_t>(sizeof(kWeapons) / sizeof(kWeapons[0]));

// Every weapon of the list aboard some ship of each side.
bool WriteContent()
{
    return munitionsrig::WriteWeaponShips(kEnvironment, "MUN", kWeapons, kWeaponCount, kShipsPerSide, 700.0f);
}

// The proof's two hostile players at a populated planet of the second.
CombatLaunchParams MunitionsLaunch()
{
    CombatLaunchParams launch = proofbattle::ProofLaunch();
    launch.m_EnvironmentName = kEnvironment;
    CombatPlanetFigures figures;
    figures.m_Population = 40.0f;
    figures.m_Infrastructure = 25.0f;
    figures.m_Suitability = 9.0f;
    launch.m_Players[1].m_bHasPlanet = true;
    launch.SetPlanet(1, "Anvil", figures, 0);
    return launch;
}

struct Seen {
    uint32_t m_BoltsInFlight = 0;
    uint32_t m_SiegeMasses = 0;
    uint32_t m_GravityWells = 0;
    uint32_t m_Hits = 0;
};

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
    // Each side attacks: the first ship of the attackers goes for the
    // planet (its siege driver's target), the rest for the enemy ships.
    for (int32_t player = 0; player < 2; ++player) {
        for (const std::unique_ptr<CombatCommand>& command : proofbattle::ProofOrders(*battle, player))
            battle->ExecuteCommand(*command);
    }
    if (Planet* planet = battle->GetCombatPlanet()) {
        const CombatPlayer* attackers = battle->GetPlayer(0);
        for (size_t i = 0; attackers && i < attackers->m_Ships.size(); ++i) {
            if ((2 * i) % kWeaponCount != kWeaponCount - 1 && (2 * i + 1) % kWeaponCount != kWeaponCount - 1)
                continue;
            CombatCommandShipAttack attack;
            BankTargetedId attacker;
            attacker.m_ShipId = static_cast<int32_t>(attackers->m_Ships[i]->GetID());
            attack.m_Attackers.push_back(attacker);
            attack.m_TargetId = static_cast<int32_t>(planet->GetID());
            attack.m_TargetFlags = 2;
            battle->ExecuteCommand(attack);
        }
    }
    Seen seen;
    std::set<uint32_t> masses;
    std::set<uint32_t> wells;
    for (int32_t frame = 0; frame < kFrames; ++frame) {
        battle->Update(kFrame, true);
        sums.push_back(battle->SyncLogState());
        seen.m_BoltsInFlight += static_cast<uint32_t>(battle->GetBolts().GetCount());
        for (EntityBase* entity : battle->GetSpawned()) {
            if (entity->GetClassDesc().IsA(&SiegeMass::s_ClassDesc))
                masses.insert(entity->GetID());
            else if (entity->GetClassDesc().IsA(&GravityWell::s_ClassDesc))
                wells.insert(entity->GetID());
        }
    }
    // The hits each side's guns landed on the other, as its report counts them.
    for (int32_t player = 0; player < 2; ++player) {
        const CombatPlayer* mine = battle->GetPlayer(player);
        const CombatPlayer* other = battle->GetPlayer(1 - player);
        const TacticalReport* report = mine->m_Result.FindReport(other->m_Options.m_PlayerId);
        seen.m_Hits += report ? static_cast<uint32_t>(report->m_ToThem.m_FlaggedHits) : 0u;
    }
    seen.m_SiegeMasses = static_cast<uint32_t>(masses.size());
    seen.m_GravityWells = static_cast<uint32_t>(wells.size());
    sums.push_back(seen.m_BoltsInFlight);
    sums.push_back(seen.m_SiegeMasses);
    sums.push_back(seen.m_GravityWells);
    sums.push_back(seen.m_Hits);
    return sums;
}

TEST(MunitionsLockstep, TwentyShipsFireEveryShippedBoltAndSiegeWeaponAlikeOnTwoProcesses)
{
    qvtest::ScopedTempDir scratch;
    munitionsrig::LockstepWorld world;
    ASSERT_TRUE(world.Load());
    ASSERT_TRUE(WriteContent());
    std::vector<uint32_t> ours;
    std::vector<uint32_t> theirs;
    ASSERT_TRUE(munitionsrig::RunOnTwoMachines(MunitionsLaunch(), RunBattle, ours, theirs));

    ASSERT_EQ(ours.size(), static_cast<size_t>(kFrames) + 4);
    ASSERT_EQ(theirs.size(), ours.size());
    EXPECT_EQ(munitionsrig::FirstDifference(ours, theirs, kFrames), -1);
    const uint32_t boltFrames = ours[kFrames];
    const uint32_t masses = ours[kFrames + 1];
    const uint32_t wells = ours[kFrames + 2];
    const uint32_t hits = ours[kFrames + 3];
    EXPECT_EQ(theirs[kFrames + 3], hits);
    EXPECT_EQ(theirs[kFrames], boltFrames);
    EXPECT_EQ(theirs[kFrames + 1], masses);
    EXPECT_EQ(theirs[kFrames + 2], wells);
    // The guns really fired: bolts flew, siege masses went for the planet
    // and thumper rounds left wells.
    EXPECT_GT(boltFrames, 1000u);
    EXPECT_GT(masses, 0u);
    EXPECT_GT(wells, 0u);
    EXPECT_GT(hits, 0u);
    printf("bolt-frames %u, siege masses %u, gravity wells %u, hits %u\n", boltFrames, masses, wells, hits);
}

} // namespace munitionslockstep
