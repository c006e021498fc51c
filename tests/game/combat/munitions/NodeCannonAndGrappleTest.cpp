// Node cannon strikes and grapples on real ships of the data: what the strike
// does to each kind of ship (fling, escape, lethal damage, a third of a
// section), when a flung ship meets its end, and how a grapple flies, bites,
// tethers, breaks and is released.
#include "game/combat/munitions/Grapple.h"
#include "game/combat/munitions/GrappleRope.h"
#include "game/combat/munitions/NodeCannonEffect.h"
#include "game/combat/munitions/PayloadEdicts.h"

#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/MathOps.h"
#include "engine/fx/RopeRibbon.h"
#include "game/combat/entities/DefencePlatform.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/CombatShipCommands.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/defs/WeaponPayload.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/ShipLaunchParams.h"
#include "game/strategy/model/StarShip.h"

#include "TestSupport.h"
#include "game/combat/session/BattleTestSupport.h"
#include "game/combat/session/ProofBattleScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace nodecannontest {

// One simulation step in seconds. Run advances the battle in steps of this size, so the durations
// in the tests are in effect whole numbers of frames, such as 84 frames for 2.8 seconds.
constexpr float kFrame = 1.0f / 30.0f;
// Player 0 fires; player 2 is hostile to it (the launch's third player).
constexpr int32_t kOwner = 0;
constexpr int32_t kEnemy = 2;
// The point most strikes are aimed at and most ships are placed around. Its z is 0, which the
// carrier frame in the docking test relies on when it sets only x and y.
const Vec3 kHome(6000.0f, 6000.0f, 0.0f);
// Both names end in .shipsection and hold no slash, so HumanShip passes them on unchanged instead
// of turning them into a path of the shipped data.
const char* const kNoFlingSection = "NCNoFling.shipsection";
const char* const kGrappleSection = "NCGrapple.shipsection";

// Builds the launch record of a ship from a list of section names. The names may mix shipped
// sections and the files this test writes, because each one is resolved on its own.
ShipLaunchParams HumanShip(int32_t player, std::vector<std::string> sections)
{
    ShipLaunchParams record;
    record.m_DesignName = "Hull";
    record.m_CombatPlayerIndex = player;
    record.m_Species = 0;
    for (const std::string& name : sections) {
        ShipSectionEntry entry;
        // A bare file name is kept as it stands; anything else gets the human section folder and
        // the extension. "DEScout" becomes "Species/Human/sections/DEScout.shipsection", while
        // "NCNoFling.shipsection" stays the same. A name that already holds a slash is therefore
        // prefixed too.
        entry.m_SectionPath =
            name.find('/') == std::string::npos && name.find(".shipsection") != std::string::npos
                ? name
                : "Species/Human/sections/" + name + ".shipsection";
        record.m_Sections.push_back(entry);
    }
    return record;
}

float Distance(const Vec3& a, const Vec3& b)
{
    Vec3 d;
    Vec3Subtract(d, a, b);
    return Vec3Length(d);
}

// Fixture for the strikes, and the base of the grapple fixture. The definitions are loaded once
// and shared by the suite, while each test gets its own folder, battle and ships. A test arms a
// launcher, places its targets, strikes a point and then reads the flung list, the ships' state
// and the damage in the player's report.
class NodeCannonTest : public ::testing::Test {
protected:
    // Loading the game data is the costly part, so it happens once here. The result is only
    // recorded, and SetUp asserts it, so a failed load fails each test at its start.
    static void SetUpTestSuite()
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({".", qvtest::DataDir().string()});
        SpeciesInfo::Init();
        battletest::LogCapture quiet(0);
        GlobalConsts::LoadAll();
        s_pDefinitions = std::make_unique<GameDefinitions>();
        s_bLoaded = s_pDefinitions->LoadGameDefinitions();
    }
    static void TearDownTestSuite()
    {
        s_pDefinitions.reset();
        FileSystem::Shutdown();
    }

    // Runs after m_Scratch has been constructed, and mounts the file system again before the proof
    // sections are written. The sections must be in the dictionary before any ship that names them
    // is spawned, so they are requested here, ahead of the battle.
    void SetUp() override
    {
        ASSERT_TRUE(s_bLoaded);
        battletest::RegisterCommandsOnce();
        // This test's own folder holds its sections.
        FileSystem::Shutdown();
        FileSystem::Initialise({".", qvtest::DataDir().string()});
        // A destroyer's mission section the cannon may not fling, and one with two grapple banks.
        std::string noFling = proofbattle::ProofSectionText({"", {"las_red", "las_red"}});
        // The flag goes in directly before the mass entry. The proof text must contain "  mass"
        // spelled like this: if find came back with npos, insert would throw std::out_of_range.
        noFling.insert(noFling.find("  mass"), "  node_cannon_fling false\n");
        ASSERT_TRUE(proofbattle::WriteProofFile(kNoFlingSection, noFling));
        ASSERT_TRUE(proofbattle::WriteProofFile(
            kGrappleSection, proofbattle::ProofSectionText({"", {"grp_hook", "grp_hook"}})));
        {
            battletest::LogCapture quiet(0);
            for (const char* path : {kNoFlingSection, kGrappleSection})
                ASSERT_NE(s_pDefinitions->GetSectionDictionary()->CreateRequestedSection(path, 0), nullptr);
        }
        // The battle starts without ships, terrain flags or node points, so the ships a test
        // spawns itself are the ones that show up in its flung list and damage figures.
        CombatLaunchParams launch = battletest::MakeLaunchWithoutShips();
        launch.m_TerrainFlags = 0;
        launch.m_NodePoints.clear();
        battletest::LogCapture quiet(0);
        m_pBattle = GameCombatSim::Create(launch, kOwner);
        ASSERT_NE(m_pBattle, nullptr);
    }
    void TearDown() override
    {
        battletest::LogCapture quiet(0);
        // The edict is released while the battle it fired into still exists; the battle goes last.
        m_pEdict.reset();
        m_pBattle.reset();
    }

    // Spawns a ship and ends its arriving state at once, so that it takes part from the first
    // frame. The null check uses EXPECT because a function that returns a value cannot use the
    // ASSERT macros; callers get null on failure.
    Ship* Make(const ShipLaunchParams& record, const Vec3& at)
    {
        battletest::LogCapture quiet(0);
        auto* ship = static_cast<Ship*>(m_pBattle->SpawnShip(record, at, Quat()));
        EXPECT_NE(ship, nullptr);
        if (ship)
            ship->ClearArriving();
        return ship;
    }
    Ship* Destroyer(int32_t player, const Vec3& at)
    {
        return Make(HumanShip(player, {"DEScout", "DECommand", "DEFusion"}), at);
    }
    Ship* Dreadnought(int32_t player, const Vec3& at)
    {
        return Make(HumanShip(player, {"DNArmor", "DNCommand", "DNFusion"}), at);
    }

    // The shipped node cannon on a destroyer of the owner, 2000 from home.
    void ArmCannon()
    {
        m_pLauncher = Destroyer(kOwner, Vec3(kHome.x - 2000.0f, kHome.y, kHome.z));
        Weapon* weapon =
            WeaponList::FindByName(s_pDefinitions->GetWeaponDictionary()->GetWeapons(), "nod_cannon");
        ASSERT_NE(weapon, nullptr);
        ASSERT_EQ(weapon->m_PayloadKind, PAYLOAD_NODECANNON);
        battletest::LogCapture quiet(0);
        ASSERT_TRUE(PayloadEdict::Create(weapon, 0, m_pLauncher, kOwner, m_pEdict));
        // The muzzle hangs on the launcher's frame, so it follows the ship. Its world matrix has
        // to be brought up to date once before the first shot reads it.
        m_Muzzle.SetParent(&m_pLauncher->GetShipFrame());
        m_Muzzle.UpdateWorld();
    }
    // One strike at the point, struck on the next frame.
    void StrikeAt(const Vec3& point)
    {
        FireRecord record;
        record.m_pMuzzle = &m_Muzzle;
        // The target has no entity, only a position, so the strike is aimed at a place and not at
        // a ship.
        record.m_Target.Set(nullptr, point, 0.0f, true);
        battletest::LogCapture quiet(0);
        m_pEdict->Fire(record);
        Run(kFrame);
    }
    void Run(float seconds)
    {
        battletest::LogCapture quiet(0);
        // The small margin absorbs rounding in the summed time. Run(0.2f) takes steps at 0, 0.033
        // and so on up to 0.167, which is six; without the margin, a sum falling just short of 0.2
        // would add a seventh.
        for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame)
            m_pBattle->Update(kFrame, true);
    }
    // The owner's damage to the enemy player over the whole battle so far, not since the last
    // strike. Tests with more than one strike take the value before and compare the difference. No
    // report between the two players yet counts as 0.
    float DamageDealt()
    {
        const CombatPlayer* mine = m_pBattle->GetPlayer(kOwner);
        const CombatPlayer* theirs = m_pBattle->GetPlayer(kEnemy);
        const TacticalReport* report = FindReport(mine->m_Result, *theirs);
        return report ? report->m_ToThem.m_Damage : 0.0f;
    }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
    qvtest::ScopedTempDir m_Scratch;
    std::unique_ptr<GameCombatSim> m_pBattle;
    std::shared_ptr<PayloadEdict> m_pEdict;
    // Not owned: the battle holds the ship. It is null until a test arms its launcher.
    Ship* m_pLauncher = nullptr;
    Frame m_Muzzle;
};

std::unique_ptr<GameDefinitions> NodeCannonTest::s_pDefinitions;
bool NodeCannonTest::s_bLoaded = false;

TEST_F(NodeCannonTest, AFlungDestroyerLeavesAt500AndDiesThreeSecondsLaterADreadnoughtStopsAtSix)
{
    ArmCannon();
    Ship* destroyer = Destroyer(kEnemy, Vec3(kHome.x + 100.0f, kHome.y, kHome.z));
    Ship* dreadnought = Dreadnought(kEnemy, Vec3(kHome.x, kHome.y - 150.0f, kHome.z));
    const float sectionHealth = dreadnought->GetSection(1)->GetDefinition()->m_Health;
    // The ship may be gone by the end of its fling. The reference then yields null, while the raw
    // pointer would still look usable, so later checks ask the reference first.
    NetworkObjectRef destroyerRef(destroyer);
    StrikeAt(kHome);

    // Both are flung straight away from the point at 500 units a second, locked.
    ASSERT_EQ(m_pBattle->GetFlungShips().size(), 2u);
    const Vec3 v = destroyer->GetVelocity();
    EXPECT_NEAR(Vec3Length(v), 500.0f, 1.0f);
    // The destroyer stands on the +x side of the point and the dreadnought on the -y side, so
    // nearly the full 500 must appear in that single component, with the sign pointing away from
    // the strike.
    EXPECT_GT(v.x, 499.0f);
    EXPECT_TRUE(destroyer->IsImmobilized());
    EXPECT_LT(dreadnought->GetVelocity().y, -499.0f);
    // The dreadnought took its nearest section's defined health; the destroyer nothing yet.
    EXPECT_GT(DamageDealt(), 0.0f);
    EXPECT_LE(DamageDealt(), sectionHealth * 1.0001f);

    // 2.8 seconds is just short of the destroyer's three. It started 100 out and covers about 1400
    // more, so roughly 1500 from home is expected and 1300 leaves slack.
    Run(2.8f);
    ASSERT_NE(destroyerRef.Get(), nullptr);
    EXPECT_FALSE(destroyer->HasDied()) << "far away, alive until its time";
    EXPECT_GT(Distance(destroyer->GetRigidBody().m_ActiveConfig.m_Centroid, kHome), 1300.0f);
    Run(0.4f);
    // At 3.2 seconds the destroyer must be finished, but it may already be removed, be marked
    // dead, or still wait in the kill queue. The null test comes first so that a removed ship is
    // not dereferenced.
    EXPECT_TRUE(destroyerRef.Get() == nullptr || destroyer->HasDied() || destroyer->IsKillQueued());
    EXPECT_EQ(m_pBattle->GetFlungShips().size(), 1u);

    // Six seconds after its fling the dreadnought stops dead and may move again.
    Run(2.6f);
    // 2.8 + 0.4 + 2.6 makes 5.8 seconds, so the dreadnought is still on its way at full speed.
    ASSERT_EQ(m_pBattle->GetFlungShips().size(), 1u);
    EXPECT_GT(Vec3Length(dreadnought->GetVelocity()), 499.0f);
    // Goes on frame by frame and leaves at the first frame with an empty list, so that the speed
    // is read right after the stop. Twenty frames reach about 6.5 seconds, which bounds the wait.
    for (int i = 0; i < 20 && !m_pBattle->GetFlungShips().empty(); ++i)
        Run(kFrame);
    ASSERT_EQ(m_pBattle->GetFlungShips().size(), 0u);
    EXPECT_LT(Vec3Length(dreadnought->GetVelocity()), 5.0f);
    EXPECT_FALSE(dreadnought->IsImmobilized());
}

TEST_F(NodeCannonTest, NodeDriveAndVaruShipsSlipAwayUnharmedAndCountAsRemoved)
{
    ArmCannon();
    Ship* nodeDrive = Destroyer(kEnemy, Vec3(kHome.x + 60.0f, kHome.y, kHome.z));
    nodeDrive->m_AllCTFOptions.ctf2 |= 0x2; // DRV_NodFoc
    Ship* varu = Destroyer(kEnemy, Vec3(kHome.x - 60.0f, kHome.y, kHome.z));
    // The hull is the same human destroyer as the other one. Only the species field is changed
    // after spawning, so the escape must follow from that field and not from the design.
    varu->m_Species = SPECIES_VARU;
    const float health = nodeDrive->GetHealth();
    StrikeAt(kHome);
    for (Ship* ship : {nodeDrive, varu}) {
        // An escaped ship leaves the battle without dying: it is no longer spawned and carries the
        // escape mark, but HasDied stays false. The object itself is still readable here, which
        // the health check below uses.
        EXPECT_FALSE(ship->IsSpawned());
        EXPECT_TRUE(ship->m_bNodeEscaped);
        EXPECT_FALSE(ship->HasDied());
    }
    EXPECT_FLOAT_EQ(nodeDrive->GetHealth(), health);
    EXPECT_TRUE(m_pBattle->GetFlungShips().empty());
    EXPECT_EQ(DamageDealt(), 0.0f);
    // The battle's results list the ship as removed, not destroyed.
    nodeDrive->m_StrategyId = 4711;
    StarShip strategy;
    strategy.m_id = 4711;
    BattleShipState state;
    ASSERT_TRUE(m_pBattle->FindShip(strategy, false, state));
    EXPECT_TRUE(state.m_bRemovedMark);
}

TEST_F(NodeCannonTest, AShipWithASectionThatMayNotBeFlungIsLockedAndTakesItsHealthThreeTimesAsADeployedGate)
{
    ArmCannon();
    const ShipLaunchParams record = HumanShip(kEnemy, {kNoFlingSection, "DECommand", "DEFusion"});
    // The same design is struck twice, first as a plain ship and then as a deployed gate. With a
    // health of 600 the two strikes must add 600 and 1800 to the damage, each within 6.
    for (bool gate : {false, true}) {
        Ship* ship = Make(record, Vec3(kHome.x + 50.0f, kHome.y, kHome.z));
        ship->m_bDeployedGate = gate;
        const float health = ship->GetHealth();
        const float before = DamageDealt();
        NetworkObjectRef ref(ship);
        StrikeAt(kHome);
        EXPECT_TRUE(m_pBattle->GetFlungShips().empty()) << gate;
        EXPECT_NEAR(DamageDealt() - before, gate ? 3.0f * health : health, 0.01f * health) << gate;
        EXPECT_TRUE(!ref.Get() || ship->HasDied() || ship->IsKillQueued()) << gate;
        // The strike is lethal, so the ship may already be removed after its one frame. The lock
        // can be checked only while it still exists.
        if (ref.Get()) {
            EXPECT_TRUE(ship->IsImmobilized()) << gate;
        }
        // Six more frames let the struck ship finish dying before the next one is spawned on the
        // same spot.
        Run(0.2f);
    }
}

TEST_F(NodeCannonTest, ASingleSectionDreadnoughtTakesAThirdOfItsSectionDockedCraftAndTheLauncherAreSpared)
{
    ArmCannon();
    // With a single section the ship takes only a third of that section's defined health: 3000
    // would give 1000. It is flung all the same, which the list of one ship confirms further down.
    Ship* single = Make(HumanShip(kEnemy, {"DNArmor"}), Vec3(kHome.x + 40.0f, kHome.y, kHome.z));
    const float sectionHealth = single->GetSection(0)->GetDefinition()->m_Health;
    ASSERT_EQ(single->GetShipClass(), ShipBase::kClassDreadnought);
    // A destroyer platform riding a frame at the point counts as docked.
    ShipLaunchParams platformRecord;
    platformRecord.m_DesignName = "Bastion";
    platformRecord.m_CombatPlayerIndex = kEnemy;
    ShipSectionEntry platformSection;
    platformSection.m_SectionPath = "Species/Human/sections/DEDefencePlatform.shipsection";
    platformRecord.m_Sections.push_back(platformSection);
    // Created unspawned, because the platform has to be loaded from its record and put in place
    // before it enters the battle.
    auto* docked = static_cast<DefencePlatform*>(
        m_pBattle->CreateEntity(&DefencePlatform::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
    ASSERT_NE(docked, nullptr);
    {
        battletest::LogCapture quiet(0);
        s_pDefinitions->GetSectionDictionary()->CreateRequestedSection(platformSection.m_SectionPath, 0);
        ASSERT_TRUE(docked->Load(platformRecord));
    }
    docked->GetRigidBody().m_ActiveConfig.m_Centroid = kHome;
    docked->SetPosition(kHome);
    docked->Spawn();
    docked->ClearArriving();
    ASSERT_EQ(docked->GetShipClass(), ShipBase::kClassDestroyer);
    Frame carrier;
    // Row 3 of the matrix holds the translation. The frame has no parent, so this puts it at home
    // in the world.
    carrier.GetToParentMatrix()(3, 0) = kHome.x;
    carrier.GetToParentMatrix()(3, 1) = kHome.y;
    carrier.UpdateWorld();
    // Having a parent frame is what makes the platform count as docked. It stands right on the
    // strike point and would otherwise be hit.
    docked->GetShipFrame().SetParent(&carrier);
    docked->GetShipFrame().GetToParentMatrix() = Mat4{};
    docked->GetShipFrame().UpdateWorld();
    const float platformHealth = docked->GetHealth();
    ASSERT_GT(platformHealth, 0.0f);
    // The launcher stands inside the strike.
    m_pLauncher->GetRigidBody().m_ActiveConfig.m_Centroid = Vec3(kHome.x, kHome.y + 30.0f, kHome.z);
    const float launcherHealth = m_pLauncher->GetHealth();
    StrikeAt(kHome);
    EXPECT_NEAR(DamageDealt(), sectionHealth / 3.0f, 0.01f * sectionHealth);
    EXPECT_EQ(m_pBattle->GetFlungShips().size(), 1u);
    EXPECT_FLOAT_EQ(docked->GetHealth(), platformHealth);
    EXPECT_FALSE(docked->IsImmobilized());
    EXPECT_FLOAT_EQ(m_pLauncher->GetHealth(), launcherHealth);
    EXPECT_FALSE(m_pLauncher->IsImmobilized());
    // Undocks the platform for the second strike. It also has to happen before the end of the
    // test, because the carrier is a local variable and the platform must not keep it as its
    // parent.
    docked->GetShipFrame().SetParent(nullptr);

    // Free of its frame and away from the rest, the platform is locked and takes its health.
    const Vec3 away(kHome.x + 4000.0f, kHome.y, kHome.z);
    docked->GetRigidBody().m_ActiveConfig.m_Centroid = away;
    docked->SetPosition(away);
    Run(kFrame);
    // The first strike's third of a section is already in the report, so only the difference
    // belongs to the platform.
    const float before = DamageDealt();
    StrikeAt(away);
    EXPECT_NEAR(DamageDealt() - before, platformHealth, 0.01f * platformHealth);
    EXPECT_TRUE(docked->IsImmobilized() || docked->IsKillQueued() || docked->HasDied());
}

TEST_F(NodeCannonTest, TheStrikeComesOnceOnTheFirstUpdateAndTheFlingDirectionOnThePointComesFromTheBattleSeed)
{
    ArmCannon();
    Ship* near = Destroyer(kEnemy, Vec3(kHome.x + 100.0f, kHome.y, kHome.z));
    StrikeAt(kHome);
    ASSERT_EQ(m_pBattle->GetFlungShips().size(), 1u);
    // One second is well inside the destroyer's three seconds of flight, so the list should
    // neither shrink nor gain an entry.
    Run(1.0f);
    EXPECT_EQ(m_pBattle->GetFlungShips().size(), 1u) << "no second strike while the effect lasts";
    (void)near;

    // On the point itself: a unit direction drawn from the battle's seed,
    // the same on every machine with the same seed.
    const uint32_t seed = m_pBattle->GetSeedState();
    const Vec3 first = NodeCannonEffect::FlingDirection(*m_pBattle, kHome, kHome);
    EXPECT_NE(m_pBattle->GetSeedState(), seed);
    EXPECT_NEAR(Vec3Length(first), 1.0f, 1e-5f);
    m_pBattle->GetSeedState() = seed;
    const Vec3 again = NodeCannonEffect::FlingDirection(*m_pBattle, kHome, kHome);
    EXPECT_EQ(first.x, again.x);
    EXPECT_EQ(first.y, again.y);
    EXPECT_EQ(first.z, again.z);
    // Off the point nothing random is expected: the ship's position comes first and the strike
    // point second, so an offset of (0, 0, 5) normalises to (0, 0, 1).
    const Vec3 away =
        NodeCannonEffect::FlingDirection(*m_pBattle, Vec3(kHome.x, kHome.y, kHome.z + 5.0f), kHome);
    EXPECT_FLOAT_EQ(away.z, 1.0f);
}

// ---- Grapples ----

class GrappleTest : public NodeCannonTest {
protected:
    // A destroyer of the owner with two grapple banks, at home facing +y;
    // its first bank's launcher fires from a muzzle 20 ahead of its centre.
    void ArmGrapple()
    {
        m_pLauncher = Make(HumanShip(kOwner, {kGrappleSection, "DECommand", "DEFusion"}), kHome);
        ASSERT_NE(m_pLauncher, nullptr);
        ShipWeapons* weapons = m_pLauncher->GetWeapons();
        ASSERT_NE(weapons, nullptr);
        // Takes the first bank with a grapple weapon and a gun in slot 0. The gun and its edict
        // belong to the ship, so both pointers are good only as long as the launcher lives.
        for (WeaponBank& bank : weapons->GetBanks()) {
            if (bank.GetWeapon() && bank.GetWeapon()->m_PayloadKind == PAYLOAD_GRAPPLE && bank.GetGun(0)) {
                m_pGun = bank.GetGun(0);
                break;
            }
        }
        ASSERT_NE(m_pGun, nullptr);
        m_pGrappleEdict = dynamic_cast<GrappleEdict*>(m_pGun->GetLauncher());
        ASSERT_NE(m_pGrappleEdict, nullptr);
        m_Muzzle.SetParent(&m_pLauncher->GetShipFrame());
        m_Muzzle.GetToParentMatrix()(3, 1) = 20.0f;
        m_Muzzle.UpdateWorld();
    }
    const GrapplePayload& Payload() const
    {
        return *static_cast<const GrapplePayload*>(m_pGrappleEdict->GetPayload());
    }
    float Range() const { return m_pGrappleEdict->GetWeapon()->m_Range; }
    // Fires without running a frame, unlike StrikeAt, so the caller sees the hook in its launching
    // state. The grapple is read back from the edict's live reference.
    Grapple* Fire()
    {
        FireRecord record;
        record.m_pMuzzle = &m_Muzzle;
        {
            battletest::LogCapture quiet(0);
            m_pGrappleEdict->Fire(record);
        }
        return m_pGrappleEdict->m_LiveGrapple.GetAs<Grapple>();
    }
    // Runs until the hook bites (at most the seconds); false when it did not.
    bool RunUntilHooked(Grapple* grapple, float seconds)
    {
        NetworkObjectRef ref(grapple);
        for (float t = 0.0f; t < seconds; t += kFrame) {
            Run(kFrame);
            // The hook may break and be removed during the frame, so the reference is asked before
            // the pointer is used.
            if (!ref.Get())
                return false;
            if (!grapple->IsLaunching())
                return true;
        }
        return false;
    }

    Gun* m_pGun = nullptr;
    GrappleEdict* m_pGrappleEdict = nullptr;
};

TEST_F(GrappleTest, AHookThatMeetsNothingFliesAtTheLaunchersPointVelocityAndBreaksPastRangeWithItsSound)
{
    ArmGrapple();
    // The launcher drifts sideways and turns: the hook keeps both.
    m_pLauncher->SetVelocity(Vec3(10.0f, 0.0f, 0.0f));
    m_pLauncher->SetAngularVelocity(Vec3(0.0f, 0.0f, 0.5f));
    EXPECT_TRUE(m_pGrappleEdict->IsReady());
    Grapple* grapple = Fire();
    ASSERT_NE(grapple, nullptr);
    EXPECT_FALSE(m_pGrappleEdict->IsReady());
    EXPECT_TRUE(m_pGun->HasLiveGrapple());
    EXPECT_EQ(m_pBattle->GetGrapples().size(), 1u);
    const float speed = m_pGrappleEdict->GetWeapon()->m_MuzzleSpeed;
    ASSERT_GT(speed, 0.0f);
    // v + w x r with r = (0, 20, 0): (10 - 0.5 * 20, speed, 0).
    EXPECT_NEAR(grapple->GetMuzzleVelocity().x, 0.0f, 0.05f);
    EXPECT_NEAR(grapple->GetMuzzleVelocity().y, speed, 0.05f);
    EXPECT_TRUE(grapple->IsLaunching());
    ASSERT_NE(grapple->GetRope(), nullptr);
    // Ten points in a row are joined by nine springs, one between each pair of neighbours.
    EXPECT_EQ(grapple->GetRope()->GetPoints().size(), 10u);
    EXPECT_EQ(grapple->GetRope()->GetSprings().size(), 9u);

    NetworkObjectRef ref(grapple);
    const float flight = Range() / speed;
    // Stops 0.3 seconds before the hook reaches its range. With a range of 900 and a speed of 450,
    // that is 1.7 of 2 seconds; the 30 frames that follow then carry it past the limit.
    Run(flight - 0.3f);
    ASSERT_NE(ref.Get(), nullptr) << "still within range";
    EXPECT_TRUE(grapple->IsLaunching());
    std::string log;
    {
        qvtest::LogCapture capture(4);
        // Update is called directly because Run opens a log capture of its own, and the break
        // sound has to land in this one.
        for (int i = 0; i < 30; ++i)
            m_pBattle->Update(kFrame, true);
        log = capture.Text();
    }
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_NE(log.find(Payload().m_BreakSound), std::string::npos) << log;
    EXPECT_TRUE(m_pGrappleEdict->IsReady());
    EXPECT_TRUE(m_pBattle->GetGrapples().empty());
}

TEST_F(GrappleTest, TheHookBitesDealsItsDamageOnceAndPullsOnlyBeyondHalfTheRange)
{
    ArmGrapple();
    Ship* target = Destroyer(kEnemy, Vec3(kHome.x, kHome.y + 300.0f, kHome.z));
    Grapple* grapple = Fire();
    ASSERT_NE(grapple, nullptr);
    ASSERT_TRUE(RunUntilHooked(grapple, 2.0f));
    EXPECT_EQ(grapple->GetHooked(), target);
    EXPECT_EQ(grapple->GetHookedId(), target->GetID());
    EXPECT_NEAR(DamageDealt(), Payload().m_Damage, 0.01f);
    Run(0.5f);
    EXPECT_NEAR(DamageDealt(), Payload().m_Damage, 0.01f) << "once";
    EXPECT_EQ(grapple->GetTension(), 0.0f) << "closer than half the range";
    // The hook rides its part.
    const Vec3 before = grapple->GetPos();
    // Shifts the hooked ship sideways by hand. The hook must follow by the same 5 units, within 1
    // for whatever else moves in the two frames.
    target->GetRigidBody().m_ActiveConfig.m_Centroid.x += 5.0f;
    Run(2.0f * kFrame);
    EXPECT_NEAR(grapple->GetPos().x - before.x, 5.0f, 1.0f);

    // Carried beyond half the range the chain pulls by 10000 a unit, both ways.
    const float half = 0.5f * Range();
    // The hook and the launcher's point are not at the ships' centres, so the chain is not exactly
    // as long as the distance set here. The extra 120 covers that, and the assertion on the length
    // confirms it.
    target->GetRigidBody().m_ActiveConfig.m_Centroid.y = kHome.y + half + 120.0f;
    // Both ships are stopped first, so the signs of their velocities after one frame come from the
    // chain's pull.
    target->SetVelocity(Vec3());
    m_pLauncher->SetVelocity(Vec3());
    Run(kFrame);
    const float length = Distance(grapple->GetPos(), grapple->GetLauncherPoint());
    ASSERT_GT(length, half);
    // With a half range of 500 and a length of 620, the tension is 120 * 10000 = 1200000. The
    // length is read after the update, hence the tolerance of five percent.
    EXPECT_NEAR(grapple->GetTension(), (length - half) * Grapple::kTensionPerUnit,
                0.05f * (length - half) * Grapple::kTensionPerUnit);
    EXPECT_LT(target->GetVelocity().y, 0.0f) << "pulled back toward the launcher";
    EXPECT_GT(m_pLauncher->GetVelocity().y, 0.0f) << "and the launcher toward it";

    // Twice the pull past the break force: the chain snaps with its sound.
    const float snap = half + Payload().m_BreakForce / (2.0f * Grapple::kTensionPerUnit);
    ASSERT_LT(snap + 150.0f, Range());
    NetworkObjectRef ref(grapple);
    target->GetRigidBody().m_ActiveConfig.m_Centroid.y = kHome.y + snap + 150.0f;
    std::string log;
    {
        qvtest::LogCapture capture(4);
        for (int i = 0; i < 3; ++i)
            m_pBattle->Update(kFrame, true);
        log = capture.Text();
    }
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_NE(log.find(Payload().m_BreakSound), std::string::npos) << log;
    EXPECT_TRUE(m_pGrappleEdict->IsReady());
}

TEST_F(GrappleTest, LosingASectionOfTheHookedShipOrTheReleaseCommandEndsTheGrappleAndTheBankIsReadyAgain)
{
    ArmGrapple();
    Ship* target = Destroyer(kEnemy, Vec3(kHome.x, kHome.y + 300.0f, kHome.z));
    // Stands 400 to the side, away from the hook's path along +y, so that the hook can only bite
    // the target.
    Ship* bystander = Destroyer(kEnemy, Vec3(kHome.x + 400.0f, kHome.y, kHome.z));

    // Another ship's loss leaves it; any section of the hooked ship ends it.
    Grapple* grapple = Fire();
    ASSERT_NE(grapple, nullptr);
    ASSERT_TRUE(RunUntilHooked(grapple, 2.0f));
    NetworkObjectRef ref(grapple);
    // The loss is only queued here, so frames have to run before the grapple can react to it.
    m_pBattle->QueueSectionDestroyed(bystander, 2);
    Run(2.0f * kFrame);
    ASSERT_NE(ref.Get(), nullptr);
    m_pBattle->QueueSectionDestroyed(target, 2);
    Run(2.0f * kFrame);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_TRUE(m_pGrappleEdict->IsReady());

    // The release command through the command stream, from the owner.
    grapple = Fire();
    ASSERT_NE(grapple, nullptr);
    ASSERT_TRUE(RunUntilHooked(grapple, 2.0f));
    ref.Assign(grapple);
    CombatCommandShipReleaseGrapple release;
    release.m_Ships.push_back(static_cast<int32_t>(m_pLauncher->GetID()));
    // The permission check and the execution are separate calls. The check is asked for both
    // players, and the command is executed only after the owner has passed.
    EXPECT_FALSE(MayOrderShips(release, *m_pBattle, kEnemy)) << "only the ship's owner may release";
    ASSERT_TRUE(MayOrderShips(release, *m_pBattle, kOwner));
    m_pBattle->ExecuteCommand(release);
    Run(kFrame);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_TRUE(m_pGrappleEdict->IsReady());
    EXPECT_FALSE(m_pGun->HasLiveGrapple());
}

TEST(GrappleRopeTest, TheRopeHangsBetweenItsPinnedEndsAndItsRibbonWalksFromTheLastPoint)
{
    GrappleRope rope(GrappleRope::kPoints, Vec3(), GrappleRope::kStiffness);
    rope.SetLength(0.01f);
    rope.SetMass(100.0f);
    // The mass and the length are shared out by the nine segments, not the ten points: 100 / 9 is
    // about 11.11 and 0.01 / 9 about 0.0011.
    EXPECT_NEAR(rope.GetPoints()[3].m_Mass, 100.0f / 9.0f, 1e-4f);
    EXPECT_NEAR(rope.GetSprings()[0].m_RestLength, 0.01f / 9.0f, 1e-7f);
    // Two seconds of simulation with the ends 90 apart. The rest length is almost nothing, so the
    // springs stay stretched and the inner points must settle strictly between the ends, which are
    // held exactly in place.
    for (int i = 0; i < 60; ++i)
        rope.Simulate(Vec3(), Vec3(0.0f, 90.0f, 0.0f), kFrame);
    std::vector<Vec3> points;
    rope.GetPositions(points);
    ASSERT_EQ(points.size(), 10u);
    EXPECT_EQ(points.front().y, 0.0f);
    EXPECT_EQ(points.back().y, 90.0f);
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        EXPECT_GT(points[i].y, 0.0f) << i;
        EXPECT_LT(points[i].y, 90.0f) << i;
    }

    // Two vertices a point, two triangles a segment, v counting the length
    // walked from the last point in texture lengths of 3.
    const std::vector<Vec3> line = {Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 3.0f, 0.0f), Vec3(0.0f, 9.0f, 0.0f)};
    std::vector<ParticleVertex> vertices;
    std::vector<uint16_t> indices;
    // The line has lengths of 3 and 6 and is walked from its last point. That gives v = 0 at y 9,
    // 6 / 3 = 2 at y 3 and 9 / 3 = 3 at y 0. Three points make 6 vertices, and two segments make 2
    // * 2 * 3 = 12 indices.
    BuildRopeRibbon(Vec3(0.0f, 0.0f, 1.0f), line, 3.0f, 1.0f, vertices, indices);
    ASSERT_EQ(vertices.size(), 6u);
    ASSERT_EQ(indices.size(), 12u);
    EXPECT_EQ(vertices[0].y, 9.0f);
    EXPECT_EQ(vertices[0].v, 0.0f);
    EXPECT_EQ(vertices[2].v, 2.0f);
    EXPECT_EQ(vertices[4].v, 3.0f);
    EXPECT_EQ(vertices[0].u, 0.0f);
    EXPECT_EQ(vertices[1].u, 1.0f);
    // The width argument of 1 counts to each side of the line, so the two vertices of a point lie
    // 2 apart.
    EXPECT_NEAR(std::fabs(vertices[0].x - vertices[1].x), 2.0f, 1e-5f);
    for (const ParticleVertex& vertex : vertices)
        EXPECT_EQ(vertex.colour, 0xFFFFFFFFu);
    // A single point has no segment to draw. The vector still holds the six vertices of the call
    // before, so the builder must clear it even when it adds nothing.
    BuildRopeRibbon(Vec3(0.0f, 0.0f, 1.0f), {Vec3()}, 3.0f, 1.0f, vertices, indices);
    EXPECT_TRUE(vertices.empty());
}

} // namespace nodecannontest
