// Two processes fight the same battle of twenty ships whose banks carry
// every shipped missile, torpedo and mine weapon, for 90 s of battle time,
// each from the same launch bytes and the same orders; their sync sums must
// agree on every frame. The first attacker also goes for the populated
// planet of the second player; missiles home and re-acquire, torpedoes lose
// strength, mines arm, chase, leap and pull, and lingering zones tick on
// both machines alike.
#include "game/combat/munitions/AreaDamage.h"
#include "game/combat/munitions/Mine.h"
#include "game/combat/munitions/Missile.h"
#include "game/combat/munitions/Torpedo.h"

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

namespace guidedlockstep {

constexpr int32_t kShipsPerSide = 10;
constexpr float kFrame = 1.0f / 30.0f;
constexpr int32_t kFrames = 2700; // 90 s
const char* const kEnvironment = "guided.combat";
// Every shipped missile, torpedo and mine weapon.
const char* const kWeapons[] = {
    "mis_corrosive",  "mis_heavy",     "mis_nanite", "mis_node",   "mis_nuke",   "trp_antimatter",
    "trp_det_fusion", "trp_disruptor", "trp_fusion", "trp_photon", "trp_plasma", "trp_pulse",
    "min_antimatter", "min_cloak",     "min_fusion", "min_grav",   "min_leap",   "min_nuke"};
constexpr int32_t kWeaponCount = static_cast<int32_t>(sizeof(kWeapons) / sizeof(kWeapons[0]));

// Every weapon of the list aboard some ship of each side.
bool WriteContent()
{
    return munitionsrig::WriteWeaponShips(kEnvironment, "GDM", kWeapons, kWeaponCount, kShipsPerSide, 900.0f);
}

// The proof's two hostile players at a populated planet of the second.
CombatLaunchParams GuidedLaunch()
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
    uint32_t m_Missiles = 0;
    uint32_t m_Torpedoes = 0;
    uint32_t m_Mines = 0;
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
    // Each side attacks the other's ships; the first attacker goes for the
    // planet.
    for (int32_t player = 0; player < 2; ++player) {
        for (const std::unique_ptr<CombatCommand>& command : proofbattle::ProofOrders(*battle, player))
            battle->ExecuteCommand(*command);
    }
    if (Planet* planet = battle->GetCombatPlanet()) {
        const CombatPlayer* attackers = battle->GetPlayer(0);
        for (size_t i = 0; attackers && i < 1 && i < attackers->m_Ships.size(); ++i) {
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
    std::set<uint32_t> ids[3];
    for (int32_t frame = 0; frame < kFrames; ++frame) {
        battle->Update(kFrame, true);
        sums.push_back(battle->SyncLogState());
        for (Actor* munition : battle->GetMunitions()) {
            const ClassDesc& kind = munition->GetClassDesc();
            const int slot = kind.IsA(&Missile::s_ClassDesc) ? 0 : (kind.IsA(&Torpedo::s_ClassDesc) ? 1 : 2);
            ids[slot].insert(munition->GetID());
        }
    }
    // The hits each side's guns landed on the other, as its report counts them.
    for (int32_t player = 0; player < 2; ++player) {
        const CombatPlayer* mine = battle->GetPlayer(player);
        const CombatPlayer* other = battle->GetPlayer(1 - player);
        const TacticalReport* report = mine->m_Result.FindReport(other->m_Options.m_PlayerId);
        seen.m_Hits += report ? static_cast<uint32_t>(report->m_ToThem.m_FlaggedHits) : 0u;
    }
    seen.m_Missiles = static_cast<uint32_t>(ids[0].size());
    seen.m_Torpedoes = static_cast<uint32_t>(ids[1].size());
    seen.m_Mines = static_cast<uint32_t>(ids[2].size());
    sums.push_back(seen.m_Missiles);
    sums.push_back(seen.m_Torpedoes);
    sums.push_back(seen.m_Mines);
    sums.push_back(seen.m_Hits);
    return sums;
}

TEST(GuidedMunitionsLockstep, TwentyShipsAndAPlanetExchangeEveryShippedGuidedWeaponAlikeOnTwoProcesses)
{
    qvtest::ScopedTempDir scratch;
    munitionsrig::LockstepWorld world;
    ASSERT_TRUE(world.Load());
    ASSERT_TRUE(WriteContent());
    std::vector<uint32_t> ours;
    std::vector<uint32_t> theirs;
    ASSERT_TRUE(munitionsrig::RunOnTwoMachines(GuidedLaunch(), RunBattle, ours, theirs));

    ASSERT_EQ(ours.size(), static_cast<size_t>(kFrames) + 4);
    ASSERT_EQ(theirs.size(), ours.size());
    EXPECT_EQ(munitionsrig::FirstDifference(ours, theirs, kFrames), -1);
    const uint32_t missiles = ours[kFrames];
    const uint32_t torpedoes = ours[kFrames + 1];
    const uint32_t mines = ours[kFrames + 2];
    const uint32_t hits = ours[kFrames + 3];
    for (size_t i = kFrames; i < ours.size(); ++i)
        EXPECT_EQ(theirs[i], ours[i]) << i - kFrames;
    // The launchers really fired every kind, and hit.
    EXPECT_GT(missiles, 0u);
    EXPECT_GT(torpedoes, 0u);
    EXPECT_GT(mines, 0u);
    EXPECT_GT(hits, 0u);
    printf("missiles %u, torpedoes %u, mines %u, hits %u\n", missiles, torpedoes, mines, hits);
}

} // namespace guidedlockstep
