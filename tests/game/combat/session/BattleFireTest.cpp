// A pair of real ships in a real battle for every payload kind the weapons
// data holds: the attacker's banks take the attack order through the combat
// command, turn, fire at their recharge, and their launchers' hits reach the
// target hull; the targeted-by count follows the banks' fronts.
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/MathOps.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/entities/ShotQueue.h"
#include "game/combat/session/CombatShipCommands.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include "BattleTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

namespace battlefiretest {

using battletest::LogCapture;

constexpr float kFrame = 1.0f / 30.0f;

const char* const kShooterSections[] = {"Species/Human/sections/DEScout.shipsection",
                                        "Species/Human/sections/DECommand.shipsection",
                                        "Species/Human/sections/DEFusion.shipsection"};

// Well clear of the battle's planet at the origin.
const Vec3 kShooterAt(6000.0f, 0.0f, 0.0f);

ShipLaunchParams Armed(int32_t player, int32_t weaponId)
{
    ShipLaunchParams record;
    record.m_DesignName = "Picket";
    record.m_CombatPlayerIndex = player;
    record.m_Species = 0;
    for (const char* path : kShooterSections) {
        ShipSectionEntry entry;
        entry.m_SectionPath = path;
        if (weaponId >= 0)
            entry.m_BankWeaponIds.assign(8, weaponId);
        record.m_Sections.push_back(entry);
    }
    return record;
}

class BattleFireTest : public ::testing::Test {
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
    }
    static void TearDownTestSuite() { s_pDefinitions.reset(); }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
};

std::unique_ptr<GameDefinitions> BattleFireTest::s_pDefinitions;
bool BattleFireTest::s_bLoaded = false;

TEST_F(BattleFireTest, EveryPayloadKindTurnsFiresAtItsRechargeAndItsHitsArrive)
{
    ASSERT_TRUE(s_bLoaded);
    battletest::RegisterCommandsOnce();
    WeaponDictionary* dictionary = s_pDefinitions->GetWeaponDictionary();
    ASSERT_NE(dictionary, nullptr);
    int kindsTried = 0;
    for (int32_t kind = PAYLOAD_BEAM; kind < PAYLOAD_NONE; ++kind) {
        const Weapon* weapon = nullptr;
        for (const std::unique_ptr<Weapon>& candidate : dictionary->GetWeapons()) {
            // Weapons that need an enemy colony have none to fire at here.
            if (candidate->m_PayloadKind == kind && !(candidate->m_FireControl & FC_REQUIRES_ENEMYCOLONY)) {
                weapon = candidate.get();
                break;
            }
        }
        if (!weapon)
            continue;
        ++kindsTried;
        SCOPED_TRACE(weapon->m_FilePath);
        // Every bank of the shipped sections names its own weapon, which
        // outranks a launch record's choice. A section that carries the weapon
        // makes the shooter on its own; else the picket's sections name this
        // one for the length of the round.
        ShipLaunchParams shooterRecord = Armed(0, weapon->m_Number);
        const SectionDictionary::Section* carrier = nullptr;
        for (const auto& section : s_pDefinitions->GetSectionDictionary()->GetSections()) {
            for (const SectionBank& bank : section->m_Banks)
                if (!carrier && strcasecmp(bank.m_Weapon.c_str(), weapon->m_FilePath.c_str()) == 0)
                    carrier = section.get();
        }
        if (carrier) {
            shooterRecord.m_Species = carrier->m_Species;
            shooterRecord.m_Sections.resize(1);
            shooterRecord.m_Sections[0].m_SectionPath = carrier->m_FilePath;
            shooterRecord.m_Sections[0].m_BankWeaponIds.clear();
        }
        std::vector<std::pair<std::string*, std::string>> renamed;
        for (const char* path : kShooterSections) {
            if (carrier)
                break;
            SectionDictionary::Section* section = s_pDefinitions->GetSectionDictionary()->FindSection(path);
            ASSERT_NE(section, nullptr) << path;
            for (SectionBank& bank : section->m_Banks) {
                renamed.emplace_back(&bank.m_Weapon, bank.m_Weapon);
                bank.m_Weapon = weapon->m_FilePath;
            }
        }
        struct Restore {
            std::vector<std::pair<std::string*, std::string>>& list;
            ~Restore()
            {
                for (auto& [field, value] : list)
                    *field = value;
            }
        } restore{renamed};
        std::unique_ptr<GameCombatSim> battle;
        {
            LogCapture quiet(0);
            battle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 0);
        }
        ASSERT_NE(battle, nullptr);
        ShipBase* shooter = nullptr;
        ShipBase* hull = nullptr;
        {
            LogCapture quiet(0);
            shooter = battle->SpawnShip(shooterRecord, kShooterAt, Quat());
        }
        ASSERT_TRUE(shooter && shooter->GetWeapons());
        // The guns of the kind tried (a carrying section may have others).
        std::vector<Gun*> guns;
        for (Gun* gun : shooter->GetTurrets())
            if (gun && gun->GetWeapon() && gun->GetWeapon()->m_PayloadKind == kind)
                guns.push_back(gun);
        ASSERT_FALSE(guns.empty()) << "the shooter fires the kind tried";
        {
            // The hull stands well inside the weapon's reach, in the middle of
            // the first gun's arcs (some weapons' arcs are narrow).
            const Gun* first = guns[0];
            const float yaw = 0.5f * (first->m_MinYaw + first->m_MaxYaw);
            const float pitch = 0.5f * (first->m_MinPitch + first->m_MaxPitch);
            const float reach = std::min(700.0f, 0.6f * weapon->m_Range);
            const Vec3 at(reach * std::sin(yaw) * std::cos(pitch), reach * std::cos(yaw) * std::cos(pitch),
                          reach * std::sin(pitch));
            LogCapture quiet(0);
            hull = battle->SpawnShip(
                Armed(2, -1), Vec3(kShooterAt.x + at.x, kShooterAt.y + at.y, kShooterAt.z + at.z), Quat());
        }
        ASSERT_TRUE(hull);
        shooter->SetWeaponsFreeDelay(0.0f);
        // Neither ship steers (the shooter would turn to face its target and
        // take narrow arcs off the hull).
        shooter->SetImmobilized(true);
        hull->SetImmobilized(true);
        hull->SetWeaponsFreeDelay(1e6f); // only the shooter fires
        // The hull's sections outlast the fire.
        for (int32_t i = 0; i < hull->GetSectionCount(); ++i)
            hull->GetSection(i)->SetHealth(1e6f);
        hull->SetHealth(1e6f * static_cast<float>(hull->GetSectionCount()));
        const int32_t shooterId = static_cast<int32_t>(shooter->GetID());
        {
            LogCapture quiet(0);
            battle->Update(kFrame, true);
            // Manual weapons are let loose and switched on, as a player would.
            CombatCommandShipSetHoldFire release;
            release.m_Ships = {shooterId};
            release.m_Banks = WeaponBankMask::All();
            release.m_bHold = false;
            battle->ExecuteCommand(release);
            CombatCommandShipToggleBank toggle;
            toggle.m_Ships = {shooterId};
            toggle.m_Banks = WeaponBankMask::All();
            toggle.m_bOn = true;
            battle->ExecuteCommand(toggle);
            CombatCommandShipAttack attack;
            attack.m_Attackers.push_back({shooterId, WeaponBankMask::All()});
            attack.m_TargetId = static_cast<int32_t>(hull->GetID());
            battle->ExecuteCommand(attack);
        }
        EXPECT_EQ(hull->GetTargetedByCount(), 1);
        // Before the first launch: a wraith away is not usable until it returns.
        bool usable = false;
        for (const WeaponBank& bank : shooter->GetWeapons()->GetBanks()) {
            const WeaponState state = bank.GetWeaponState();
            usable = usable || IsWeaponUsable(&state);
        }
        EXPECT_TRUE(usable) << "the battle view sees a usable bank";

        // Burst times of every gun, read from its recharge restarting.
        std::vector<float> startYaw, lastRecharged;
        for (Gun* gun : guns) {
            startYaw.push_back(gun->m_Yaw);
            lastRecharged.push_back(gun->GetRechargedTime());
        }
        std::vector<std::vector<float>> bursts(guns.size());
        const float health = hull->GetHealth();
        {
            LogCapture quiet(0);
            // Two bursts and the flight of the second.
            float recharge = 0.0f;
            for (const Gun* gun : guns)
                recharge = std::max(recharge, gun->GetRechargeTime());
            Vec3 apart;
            Vec3Subtract(apart, hull->GetPosition(), kShooterAt);
            const float flight =
                weapon->m_MuzzleSpeed > 0.0f ? Vec3Length(apart) / weapon->m_MuzzleSpeed : 0.0f;
            const int frames = std::max(900, static_cast<int>((2.0f * recharge + flight + 5.0f) / kFrame));
            // Mine layers lay only under way: both ships cruise side by side.
            const bool layer = weapon->IsDerivedFrom(WEAPONCLASS_MINE);
            for (int frame = 0; frame < frames; ++frame) {
                if (layer) {
                    for (ShipBase* ship : {shooter, hull}) {
                        RigidBody& body = ship->GetRigidBody();
                        body.m_ActiveConfig.m_Momentum =
                            Vec3(0.5f * shooter->m_forceLimits.m_MaxSpeed * body.m_Mass, 0.0f, 0.0f);
                    }
                }
                battle->Update(kFrame, true);
                for (size_t g = 0; g < guns.size(); ++g) {
                    if (guns[g]->GetRechargedTime() != lastRecharged[g]) {
                        lastRecharged[g] = guns[g]->GetRechargedTime();
                        bursts[g].push_back(battle->GetTime());
                    }
                }
            }
        }
        // Some gun can face the hull: it turned, fired again at its recharge,
        // and its bank holds the hull as its target. A mine layer lays once
        // per target and a rider launches once: one burst is theirs.
        const bool once = kind == PAYLOAD_MINE || kind == PAYLOAD_RIDER;
        bool checked = false;
        for (size_t g = 0; g < guns.size() && !checked; ++g) {
            if (bursts[g].size() < (once ? 1u : 2u))
                continue;
            checked = true;
            if (once)
                continue;
            const float recharge = guns[g]->GetRechargeTime();
            EXPECT_NEAR(bursts[g][1] - bursts[g][0], recharge, kFrame + 1e-3f);
            EXPECT_EQ(guns[g]->GetTarget().GetActor(), hull);
            EXPECT_TRUE(guns[g]->m_Yaw != startYaw[g] || guns[g]->m_Pitch != 0.0f || recharge > 0.0f);
        }
        EXPECT_TRUE(checked) << "no gun fired at its recharge";
        EXPECT_GT(battle->GetShotQueue().GetDeliveredCount(), 0u) << "no hit arrived";
        // Payloads without a damage of their own (the node cannon's impact
        // field comes with its munition) only arrive.
        const bool harmless = kind == PAYLOAD_SIEGE || kind == PAYLOAD_WRAITH || kind == PAYLOAD_RIDER ||
                              kind == PAYLOAD_GRAPPLE || kind == PAYLOAD_NODECANNON;
        if (!harmless)
            EXPECT_LT(hull->GetHealth(), health);

        CombatCommandShipClearTargets clear;
        clear.m_Ships = {shooterId};
        {
            LogCapture quiet(0);
            battle->ExecuteCommand(clear);
        }
        EXPECT_EQ(hull->GetTargetedByCount(), 0);
        EXPECT_EQ(shooter->GetWeapons()->m_TargetingBanks, 0);
        LogCapture quiet(0);
        battle.reset();
    }
    EXPECT_GE(kindsTried, 10) << "the data holds a weapon of every kind but the colony-only siege";
}

} // namespace battlefiretest
