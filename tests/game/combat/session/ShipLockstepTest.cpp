// A hundred armed ships of two players on two processes: each side ordered
// through the other's lines by waypoint commands, in and out of cloak and
// intangibility, struck by EMP on a schedule from the battle's own generator,
// their shields taking the hits. Both processes must log the same state on
// every frame.
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Random.h"
#include "engine/net/BitStream.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/Shield.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/session/CombatShipCommands.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/strategy/model/CombatTechVars.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include "BattleTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace shiplockstep {

using battletest::LogCapture;

constexpr float kLockFrame = 1.0f / 30.0f;
constexpr int kLockFrames = 5000;
constexpr int kLockShipsPerSide = 50;

// What the run saw besides the sums, the same on both processes.
struct LockstepStats {
    uint32_t m_Spawned = 0;
    uint32_t m_Alive = 0;
    uint32_t m_ShieldHits = 0;
    uint32_t m_EMPStrikes = 0;
    uint32_t m_EMPShutdownFrames = 0;
    uint32_t m_CloakedFrames = 0;
    uint32_t m_IntangibleFrames = 0;
    uint32_t m_Crossed = 0; // ships that passed the middle between the lines

    void AppendTo(std::vector<uint32_t>& sums) const
    {
        const uint32_t values[] = {m_Spawned,           m_Alive,         m_ShieldHits,       m_EMPStrikes,
                                   m_EMPShutdownFrames, m_CloakedFrames, m_IntangibleFrames, m_Crossed};
        sums.insert(sums.end(), std::begin(values), std::end(values));
    }
    static constexpr size_t kCount = 8;
};

// Each ship carries one stealth or shield technology by its index; half the
// stealthy ones carry a shield as well.
CombatTechMask LockstepTech(int index)
{
    static const char* const kTechs[5] = {"SLD_Clk", "SLD_ImpClk", "SLD_Intang", "SLD_MkTwo", "SLD_MesShld"};
    CombatTechMask mask = CombatTechVars::FindByName(kTechs[index % 5]);
    if (index % 5 < 3 && (index / 5) % 2 == 0)
        mask |= CombatTechVars::FindByName("SLD_MkOne");
    return mask;
}

ShipLaunchParams LockstepShip(int32_t player, int index, int32_t weaponId)
{
    static const char* const kDestroyer[3] = {"DEScout", "DECommand", "DEFusion"};
    static const char* const kCruiser[3] = {"CRArmor", "CRCommand", "CRFusion"};
    const char* const* kinds = index % 3 == 2 ? kCruiser : kDestroyer;
    ShipLaunchParams record;
    record.m_DesignName = "Liner";
    record.m_CombatPlayerIndex = player;
    record.m_Species = 0;
    for (int s = 0; s < 3; ++s) {
        ShipSectionEntry entry;
        entry.m_SectionPath = std::string("Species/Human/sections/") + kinds[s] + ".shipsection";
        entry.m_CombatTechMask = LockstepTech(index);
        entry.m_BankWeaponIds.assign(2, weaponId);
        record.m_Sections.push_back(entry);
    }
    return record;
}

// A beam the ships fight with, the first in the dictionary that needs no
// enemy colony.
int32_t LockstepWeapon()
{
    for (const std::unique_ptr<Weapon>& weapon :
         GameDefinitions::GetCurrent()->GetWeaponDictionary()->GetWeapons()) {
        if (weapon->m_PayloadKind == PAYLOAD_BEAM && !(weapon->m_FireControl & FC_REQUIRES_ENEMYCOLONY))
            return weapon->m_Number;
    }
    return -1;
}

struct LockstepSide {
    std::vector<int32_t> m_Ids;
    std::vector<Vec3> m_Home;
    std::vector<Vec3> m_Across;
    std::vector<int> m_Index; // the spawn index, which chose the technology
};

// Every ship of the side to its own line (out) or across to the other's.
void OrderSide(GameCombatSim& battle, const LockstepSide& side, bool across)
{
    CombatCommandShipSetWaypoint command;
    for (size_t i = 0; i < side.m_Ids.size(); ++i) {
        const Vec3& to = across ? side.m_Across[i] : side.m_Home[i];
        command.m_Slots.push_back({side.m_Ids[i], to.x, to.y});
    }
    command.m_Facing = Quat();
    battle.ExecuteCommand(command);
}

// Every third ship of the side from the given start into stealth or out.
template <class Command>
void OrderStealth(GameCombatSim& battle, const LockstepSide& side, size_t start, bool intangible)
{
    // As a player's orders: cloaks to the cloaking ships, phasing to the
    // phasing ones.
    Command command;
    for (size_t i = start; i < side.m_Ids.size(); i += 3) {
        const int tech = side.m_Index[i] % 5;
        if (intangible ? tech == 2 : tech < 2)
            command.m_Ships.push_back(side.m_Ids[i]);
    }
    battle.ExecuteCommand(command);
}

std::vector<uint32_t> RunLockstepBattle(const std::vector<uint8_t>& launchBytes, int32_t localPlayer,
                                        LockstepStats& stats)
{
    BitStream in(static_cast<const void*>(launchBytes.data()), static_cast<int32_t>(launchBytes.size()));
    CombatLaunchParams launch;
    if (!launch.Read(in))
        return {};
    LogCapture quiet(0);
    std::unique_ptr<GameCombatSim> battle = GameCombatSim::Create(launch, localPlayer);
    if (!battle || !battle->GetCombatPlanet())
        return {};
    const int32_t weaponId = LockstepWeapon();
    if (weaponId < 0)
        return {};
    // The lines face each other across open space well clear of the planet.
    const Sphere planet = battle->GetCombatPlanet()->GetTrafficSphere();
    const Vec3 centre(planet.center.x + planet.radius + 6000.0f, planet.center.y, 0.0f);
    const int32_t players[2] = {0, 2};
    LockstepSide sides[2];
    std::vector<ShipBase*> ships;
    std::vector<uint32_t> ids;
    for (int side = 0; side < 2; ++side) {
        const float y = side == 0 ? -900.0f : 900.0f;
        for (int i = 0; i < kLockShipsPerSide; ++i) {
            // Two ranks of 25 per side.
            const float x = static_cast<float>(i % 25 - 12) * 160.0f;
            const float rank = (i / 25 == 0 ? 0.0f : 200.0f) * (side == 0 ? -1.0f : 1.0f);
            const Vec3 home(centre.x + x, centre.y + y + rank, centre.z);
            ShipBase* ship = battle->SpawnShip(LockstepShip(players[side], i, weaponId), home, Quat());
            if (!ship)
                continue;
            ship->SetWeaponsFreeDelay(0.0f);
            sides[side].m_Ids.push_back(static_cast<int32_t>(ship->GetID()));
            sides[side].m_Home.push_back(home);
            sides[side].m_Index.push_back(i);
            // Through the other line to the same distance beyond it.
            sides[side].m_Across.push_back(Vec3(home.x, centre.y - y - rank, centre.z));
            ships.push_back(ship);
            ids.push_back(ship->GetID());
        }
    }
    stats.m_Spawned = static_cast<uint32_t>(ships.size());
    std::vector<Vec3> start;
    for (ShipBase* ship : ships)
        start.push_back(ship->GetRigidBody().m_ActiveConfig.m_Centroid);
    std::vector<float> shieldHealth(ships.size(), -1.0f);
    std::vector<bool> crossed(ships.size(), false);

    std::vector<uint32_t> sums;
    for (int frame = 0; frame < kLockFrames; ++frame) {
        if (frame == 1) {
            // The banks are let loose as a player would.
            for (const LockstepSide& side : sides) {
                CombatCommandShipSetHoldFire release;
                release.m_Ships = side.m_Ids;
                release.m_Banks = WeaponBankMask::All();
                release.m_bHold = false;
                battle->ExecuteCommand(release);
                CombatCommandShipToggleBank toggle;
                toggle.m_Ships = side.m_Ids;
                toggle.m_Banks = WeaponBankMask::All();
                toggle.m_bOn = true;
                battle->ExecuteCommand(toggle);
            }
        }
        // Across and back, each side on its own rhythm.
        if (frame % 1200 == 0)
            OrderSide(*battle, sides[0], (frame / 1200) % 2 == 0);
        if (frame % 1400 == 30)
            OrderSide(*battle, sides[1], (frame / 1400) % 2 == 0);
        if (frame % 90 == 10) {
            const size_t start3 = static_cast<size_t>(frame / 90) % 3;
            const bool on = (frame / 90) % 2 == 0;
            for (const LockstepSide& side : sides) {
                if (on) {
                    OrderStealth<CombatCommandCloak>(*battle, side, start3, false);
                    OrderStealth<CombatCommandIntangOn>(*battle, side, start3, true);
                } else {
                    OrderStealth<CombatCommandDecloak>(*battle, side, start3, false);
                    OrderStealth<CombatCommandIntangOff>(*battle, side, start3, true);
                }
            }
        }
        // EMP strikes as munitions deliver them, drawn from the battle's seed.
        uint32_t& seed = battle->GetSeedState();
        if (RandomFloat(seed) < 0.05f) {
            const size_t k =
                static_cast<size_t>(RandomFloat(seed) * static_cast<float>(ships.size())) % ships.size();
            const float amount = RandomFloatInRange(seed, 0.5f, 4.0f);
            if (battle->FindActor(ids[k]) == ships[k] && !ships[k]->HasDied()) {
                ships[k]->ApplyEMP(amount);
                ++stats.m_EMPStrikes;
            }
        }
        battle->Update(kLockFrame, true);
        sums.push_back(battle->SyncLogState());

        for (size_t k = 0; k < ships.size(); ++k) {
            if (battle->FindActor(ids[k]) != ships[k] || ships[k]->HasDied())
                continue;
            ShipBase* ship = ships[k];
            const float y = ship->GetRigidBody().m_ActiveConfig.m_Centroid.y;
            if (!crossed[k] && (y - centre.y) * (start[k].y - centre.y) < 0.0f) {
                crossed[k] = true;
                ++stats.m_Crossed;
            }
            stats.m_EMPShutdownFrames += ship->IsEMPShutdown() ? 1u : 0u;
            stats.m_CloakedFrames += ship->IsCloaked() ? 1u : 0u;
            stats.m_IntangibleFrames += ship->IsIntangible() ? 1u : 0u;
            if (const Shield* shield = ship->GetShield()) {
                if (shieldHealth[k] >= 0.0f && shield->GetHealth() < shieldHealth[k] && shield->IsActive())
                    ++stats.m_ShieldHits;
                shieldHealth[k] = shield->GetHealth();
            }
        }
    }
    for (size_t k = 0; k < ships.size(); ++k) {
        if (battle->FindActor(ids[k]) != ships[k] || ships[k]->HasDied())
            continue;
        ++stats.m_Alive;
    }
    return sums;
}

void ScribbleFreedMemory(unsigned char pattern)
{
    std::vector<void*> blocks;
    for (size_t i = 0; i < 20000; ++i) {
        const size_t size = 8 + (i * 37) % 2048;
        void* block = std::malloc(size);
        if (!block)
            break;
        std::memset(block, pattern, size);
        blocks.push_back(block);
    }
    for (void* block : blocks)
        std::free(block);
}

class ShipLockstepTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        SpeciesInfo::Init();
        LogCapture quiet(0);
        GlobalConsts::LoadAll();
        s_pDefinitions = std::make_unique<GameDefinitions>();
        s_bLoaded = s_pDefinitions->LoadGameDefinitions();
        // The shipped technology values: shields with health and recharge.
        s_SavedTechVars = CombatTechVars::GetVariables();
        s_bLoaded = CTInitStatic() && s_bLoaded;
    }
    static void TearDownTestSuite()
    {
        CombatTechVars::SetVariables(s_SavedTechVars);
        s_pDefinitions.reset();
    }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
    static CombatTechVariables s_SavedTechVars;
};
CombatTechVariables ShipLockstepTest::s_SavedTechVars;

std::unique_ptr<GameDefinitions> ShipLockstepTest::s_pDefinitions;
bool ShipLockstepTest::s_bLoaded = false;

TEST_F(ShipLockstepTest, TwoProcessesFightAHundredShipsThroughEachOthersLinesWithStealthEMPAndShields)
{
    ASSERT_TRUE(s_bLoaded);
    battletest::RegisterCommandsOnce();
    CombatLaunchParams launch = battletest::MakeLaunchWithoutShips();
    BitStream out;
    launch.Save(out);
    const std::vector<uint8_t> bytes(out.GetData(), out.GetData() + out.GetSize());

    // The child runs player 2's machine while this one runs player 0's; the
    // sums and the stats cross the pipe once the child is done.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        // Freed memory full of a pattern of each machine's own: a field the
        // simulation reads before setting it differs between the two.
        ScribbleFreedMemory(0xA5);
        LockstepStats stats;
        std::vector<uint32_t> sums = RunLockstepBattle(bytes, 2, stats);
        stats.AppendTo(sums);
        const bool ok = battletest::WriteSums(fds[1], sums);
        close(fds[1]);
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    ScribbleFreedMemory(0x5A);
    const auto began = std::chrono::steady_clock::now();
    LockstepStats stats;
    std::vector<uint32_t> ours = RunLockstepBattle(bytes, 0, stats);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    stats.AppendTo(ours);
    std::vector<uint32_t> theirs;
    ASSERT_TRUE(battletest::ReadSums(fds[0], theirs));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const std::string seen = "spawned " + std::to_string(stats.m_Spawned) + ", alive " +
                             std::to_string(stats.m_Alive) + ", shield hits " +
                             std::to_string(stats.m_ShieldHits) + ", EMP strikes " +
                             std::to_string(stats.m_EMPStrikes) + ", shutdown frames " +
                             std::to_string(stats.m_EMPShutdownFrames) + ", cloaked frames " +
                             std::to_string(stats.m_CloakedFrames) + ", intangible frames " +
                             std::to_string(stats.m_IntangibleFrames) + ", crossed " +
                             std::to_string(stats.m_Crossed) + ", " + std::to_string(seconds) + " s";
    RecordProperty("seen", seen);
    ASSERT_EQ(ours.size(), static_cast<size_t>(kLockFrames) + LockstepStats::kCount) << seen;
    ASSERT_EQ(theirs.size(), ours.size()) << seen;
    for (size_t frame = 0; frame < ours.size(); ++frame)
        ASSERT_EQ(ours[frame], theirs[frame])
            << (frame < kLockFrames ? "frame " : "stat ") << frame << "; " << seen;

    // The run exercised what it claims to.
    EXPECT_EQ(stats.m_Spawned, 2u * kLockShipsPerSide) << seen;
    EXPECT_GT(stats.m_ShieldHits, 0u) << seen;
    EXPECT_GT(stats.m_EMPStrikes, 0u) << seen;
    EXPECT_GT(stats.m_EMPShutdownFrames, 0u) << seen;
    EXPECT_GT(stats.m_CloakedFrames, 0u) << seen;
    EXPECT_GT(stats.m_IntangibleFrames, 0u) << seen;
    EXPECT_GE(stats.m_Crossed, stats.m_Spawned / 2) << seen;
}

} // namespace shiplockstep
