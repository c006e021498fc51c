// Two processes fight the same battle at a colony of the second player: six
// attackers throw siege masses at the planet while its launchers fire back;
// a plague hit lands at a fixed frame. Both machines must agree on every
// frame's sums, on the frames of the planet's first missile and of its
// depopulation, and on the planet values and plague hits the strategy side
// reads from the battle's result.
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/net/BitStream.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/CombatShipCommands.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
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
#include <string>
#include <vector>

namespace planetlockstep {

// Plays one siege battle twice and compares the two records number by number. WriteContent puts a
// ship section and an environment with the attackers on disk, ColonyLaunch adds the planet to the
// launch, and RunOnTwoMachines is handed RunBattle to play it. RunBattle flattens what it sees
// into one vector of unsigned integers: a sum per frame, then a tail of results. The test reads
// that tail by position, so the order of the pushes in RunBattle and the indices in the test must
// change together.
constexpr int32_t kAttackers = 6;
constexpr float kFrame = 1.0f / 30.0f;
constexpr int32_t kFrames = 1500; // 50 s
// Five seconds into the battle at 30 frames a second.
constexpr int32_t kPlagueFrame = 150;
const char* const kEnvironment = "colony.combat";
const char* const kSection = "COLShip.shipsection";

bool WriteContent()
{
    const proofbattle::ProofDesign design{"", {"sge_driver", "can_fusion"}};
    bool ok = proofbattle::WriteProofFile(kSection, proofbattle::ProofSectionText(design));
    std::string environment = "CombatEnv\n{\n  local_star 0\n}\n\n";
    for (int32_t i = 0; i < kAttackers; ++i) {
        // Spreads the ships 200 apart on one line, from x -500 for the first to x 500 for the
        // sixth.
        const float x = 200.0f * static_cast<float>(i) - 500.0f;
        // Players count from 1 in the environment text, so these ships are the ones RunBattle
        // finds under GetPlayer(0).
        environment += std::string("Ship\n{\n  player 1\n  species Human\n  section_mission ") + kSection +
                       "\n  section_command " + proofbattle::kCommandSection + "\n  section_engine " +
                       proofbattle::kEngineSection + "\n  pos \"" + std::to_string(x) +
                       " 3600 0\"\n  rot \"0 180 0\"\n}\n";
    }
    // The write stands before ok, so the environment is written even when the section failed;
    // either failure makes the result false.
    return proofbattle::WriteProofFile(kEnvironment, environment) && ok;
}

CombatLaunchParams ColonyLaunch()
{
    CombatLaunchParams launch = proofbattle::ProofLaunch();
    launch.m_EnvironmentName = kEnvironment;
    CombatPlanetFigures figures;
    // 250 million people start three hundreds of millions, which gives the planet three launchers.
    figures.m_Population = 250000000.0f;
    figures.m_Infrastructure = 0.6f;
    figures.m_Suitability = 9.0f;
    figures.m_Resources = 40;
    launch.m_Players[1].m_bHasPlanet = true;
    launch.SetPlanet(1, "Anvil", figures, 0);
    return launch;
}

// One machine's battle: the sums of every frame, then the first missile's
// and the depopulation's frames (-1 for never), the four planet values and
// the plague hits as the result reads them.
std::vector<uint32_t> RunBattle(const std::vector<uint8_t>& bytes, int32_t localPlayer)
{
    std::vector<uint32_t> out;
    BitStream in(static_cast<const void*>(bytes.data()), static_cast<int32_t>(bytes.size()));
    CombatLaunchParams launch;
    launch.Read(in);
    std::unique_ptr<GameCombatSim> battle;
    {
        battletest::LogCapture quiet(0);
        battle = GameCombatSim::Create(launch, localPlayer);
    }
    // The empty vector fails the test's size check, so nothing is read from a tail that was never
    // written.
    if (!battle || !battle->GetCombatPlanet())
        return out;
    battletest::LogCapture quiet(0);
    Planet* planet = battle->GetCombatPlanet();
    const CombatPlayer* attackers = battle->GetPlayer(0);
    // The orders go out before the first Update and in the order of the player's ship list, so
    // both machines issue the same sequence.
    for (size_t i = 0; attackers && i < attackers->m_Ships.size(); ++i) {
        CombatCommandShipAttack attack;
        BankTargetedId attacker;
        attacker.m_ShipId = static_cast<int32_t>(attackers->m_Ships[i]->GetID());
        attack.m_Attackers.push_back(attacker);
        attack.m_TargetId = static_cast<int32_t>(planet->GetID());
        attack.m_TargetFlags = 2;
        battle->ExecuteCommand(attack);
    }
    int32_t firstMissile = -1;
    int32_t depopulated = -1;
    for (int32_t frame = 0; frame < kFrames; ++frame) {
        // A biomissile's hit, the same frame everywhere.
        if (frame == kPlagueFrame)
            planet->HitByPlague(0, 1, true);
        battle->Update(kFrame, true);
        out.push_back(battle->SyncLogState());
        const MissileLauncher* launcher = planet->GetLauncher(0);
        // The ready time stays 0 until the launcher first fires and is positive afterwards. The
        // test on firstMissile keeps the earliest frame from being overwritten.
        if (firstMissile < 0 && launcher && launcher->m_ReadyTime > 0.0f)
            firstMissile = frame;
        if (depopulated < 0 && planet->IsUnpopulated())
            depopulated = frame;
    }
    // A -1 wraps to 0xFFFFFFFF here, and the test's cast back to int32_t restores it.
    out.push_back(static_cast<uint32_t>(firstMissile));
    out.push_back(static_cast<uint32_t>(depopulated));
    int32_t state[4] = {};
    const ICombatPlanet* result = battle->GetPlanet();
    if (result)
        result->GetState(state);
    for (int32_t value : state)
        out.push_back(static_cast<uint32_t>(value));
    const PlagueHitList hits = result ? result->GetPlagueHits() : PlagueHitList();
    // The count precedes the records, which take three entries each, so the vector's length
    // depends on how many there are.
    out.push_back(static_cast<uint32_t>(hits.GetHits().size()));
    for (const PlagueHit& hit : hits.GetHits()) {
        out.push_back(static_cast<uint32_t>(hit.m_Player));
        out.push_back(static_cast<uint32_t>(hit.m_Kind));
        out.push_back(static_cast<uint32_t>(hit.m_Hits));
    }
    return out;
}

TEST(PlanetLockstep, AColonyFiresTakesDamageAndDepopulatesAlikeOnTwoProcesses)
{
    qvtest::ScopedTempDir scratch;
    munitionsrig::LockstepWorld world;
    ASSERT_TRUE(world.Load());
    ASSERT_TRUE(WriteContent());
    std::vector<uint32_t> ours;
    std::vector<uint32_t> theirs;
    ASSERT_TRUE(munitionsrig::RunOnTwoMachines(ColonyLaunch(), RunBattle, ours, theirs));

    // Seven entries follow the sums even without a plague record: two frames, four planet values
    // and the record count.
    ASSERT_GE(ours.size(), static_cast<size_t>(kFrames) + 7);
    ASSERT_EQ(theirs.size(), ours.size());
    EXPECT_EQ(munitionsrig::FirstDifference(ours, theirs, kFrames), -1);
    // In the tail, 0 and 1 are the two frames, 2 to 5 the planet values, 6 the record count, and 7
    // to 9 the first record's player, kind and hits.
    const std::vector<uint32_t> ourEnd(ours.begin() + kFrames, ours.end());
    const std::vector<uint32_t> theirEnd(theirs.begin() + kFrames, theirs.end());
    EXPECT_EQ(ourEnd, theirEnd) << "missile and depopulation frames, planet values, plague hits";
    const int32_t firstMissile = static_cast<int32_t>(ourEnd[0]);
    const int32_t depopulated = static_cast<int32_t>(ourEnd[1]);
    EXPECT_GE(firstMissile, 0) << "the planet fired";
    EXPECT_GE(depopulated, 0) << "the siege masses emptied it";
    // This entry holds the population as the bits of a float, and 0u is the bit pattern of 0.0f.
    EXPECT_EQ(ourEnd[2], 0u) << "no population left";
    EXPECT_EQ(ourEnd[6], 1u) << "one plague record";
    EXPECT_EQ(ourEnd[9], 1u) << "one hit";
    printf("first missile at frame %d, depopulated at frame %d\n", firstMissile, depopulated);
}

} // namespace planetlockstep
