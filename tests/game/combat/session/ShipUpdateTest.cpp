// The ship update on real ships in a battle: the crew shared with attached
// ships every 5 s, the computer's choices for its special weapons (which
// banks it finds, mines armed only under computer control, torpedoes and
// node cannons kept off ships with friends nearby), and turret removal.
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/strategy/model/CombatTechVars.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include "BattleTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace shipupdatetest {

using battletest::LogCapture;

constexpr float kFrame = 1.0f / 30.0f;

const char* const kSections[] = {"Species/Human/sections/DEScout.shipsection",
                                 "Species/Human/sections/DECommand.shipsection",
                                 "Species/Human/sections/DEFusion.shipsection"};

// Well clear of the battle's planet at the origin.
const Vec3 kAt(6000.0f, 0.0f, 0.0f);

ShipLaunchParams Destroyer(int32_t player, const CombatTechMask& techMask = {})
{
    ShipLaunchParams record;
    record.m_DesignName = "Picket";
    record.m_CombatPlayerIndex = player;
    record.m_Species = 0;
    for (const char* path : kSections) {
        ShipSectionEntry entry;
        entry.m_SectionPath = path;
        entry.m_CombatTechMask |= techMask;
        record.m_Sections.push_back(entry);
    }
    return record;
}

class ShipUpdateTest : public ::testing::Test {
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

    void SetUp() override
    {
        ASSERT_TRUE(s_bLoaded);
        battletest::RegisterCommandsOnce();
        LogCapture quiet(0);
        m_pBattle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 0);
        ASSERT_NE(m_pBattle, nullptr);
    }
    void TearDown() override
    {
        {
            LogCapture quiet(0);
            m_pBattle.reset();
        }
        for (auto& [field, value] : m_Renamed)
            *field = value;
    }

    // The first weapon of the class (or one derived from it).
    const Weapon* FindWeaponOfClass(int32_t weaponClass) const
    {
        for (const std::unique_ptr<Weapon>& weapon : s_pDefinitions->GetWeaponDictionary()->GetWeapons()) {
            if (weapon->IsDerivedFrom(weaponClass))
                return weapon.get();
        }
        return nullptr;
    }
    // Every bank of the test's sections names the weapon until the test ends.
    void ArmSectionsWith(const Weapon& weapon)
    {
        for (const char* path : kSections) {
            SectionDictionary::Section* section = s_pDefinitions->GetSectionDictionary()->FindSection(path);
            ASSERT_NE(section, nullptr) << path;
            for (SectionBank& bank : section->m_Banks) {
                m_Renamed.emplace_back(&bank.m_Weapon, bank.m_Weapon);
                bank.m_Weapon = weapon.m_FilePath;
            }
        }
    }
    ShipBase* Make(int32_t player, const Vec3& at, const CombatTechMask& techMask = {})
    {
        return Make(Destroyer(player, techMask), at);
    }
    ShipBase* Make(const ShipLaunchParams& record, const Vec3& at)
    {
        LogCapture quiet(0);
        ShipBase* ship = m_pBattle->SpawnShip(record, at, Quat());
        if (ship)
            ship->m_bDeathByPlanetProximity = false;
        return ship;
    }
    void Step(int frames = 1)
    {
        LogCapture quiet(0);
        for (int i = 0; i < frames; ++i)
            m_pBattle->Update(kFrame, true);
    }
    int32_t FindEnemyOfFirst() const
    {
        for (int32_t i = 1; i < m_pBattle->GetPlayerCount(); ++i) {
            if (m_pBattle->GetRelation(0, i) <= 0)
                return i;
        }
        return -1;
    }
    static bool BankTargets(const WeaponBank& bank, const Actor* actor)
    {
        const TargetRef* front = bank.GetFrontTarget();
        return front && front->GetActor() == actor;
    }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
    std::unique_ptr<GameCombatSim> m_pBattle;
    std::vector<std::pair<std::string*, std::string>> m_Renamed;
};

std::unique_ptr<GameDefinitions> ShipUpdateTest::s_pDefinitions;
bool ShipUpdateTest::s_bLoaded = false;

TEST_F(ShipUpdateTest, CrewIsPooledWithAttachedShipsEveryFiveSeconds)
{
    ShipBase* big = Make(0, kAt);
    ShipBase* small = Make(0, Vec3(6000.0f, 400.0f, 0.0f));
    ASSERT_TRUE(big && small);
    ASSERT_GT(big->GetCrewCapacity(), 0);
    const int32_t total = big->GetCrewCapacity();
    big->SetCrew(total);
    small->SetCrew(0);
    big->AddAttachedShip(small);
    const float pooledAt = m_pBattle->GetTime() + 5.0f;

    while (m_pBattle->GetTime() + kFrame < pooledAt - 1e-3f) {
        Step();
        ASSERT_EQ(small->GetCrew(), 0) << "nothing moves before 5 s, t=" << m_pBattle->GetTime();
    }
    Step(2);
    // Both hulls have the same capacity: the crew is shared evenly.
    EXPECT_EQ(small->GetCrew(), total / 2);
    EXPECT_EQ(big->GetCrew() + small->GetCrew(), total) << "no crew is lost or made";

    // The next pooling waits another 5 s.
    small->SetCrew(0);
    Step(30);
    EXPECT_EQ(small->GetCrew(), 0);
    Step(5 * 30);
    EXPECT_EQ(small->GetCrew(), (total - total / 2) / 2);
}

TEST_F(ShipUpdateTest, EachSpecialWeaponClassIsFoundByItsBit)
{
    struct Case {
        int32_t weaponClass;
        uint32_t bit;
    };
    const Case cases[] = {
        {9, ShipBase::AIWEAPON_SIEGE},       {WEAPONCLASS_MINE, ShipBase::AIWEAPON_MINE},
        {25, ShipBase::AIWEAPON_GRAPPLE},    {12, ShipBase::AIWEAPON_BOARDINGPOD},
        {15, ShipBase::AIWEAPON_TORPEDO},    {23, ShipBase::AIWEAPON_TORPEDO},
        {26, ShipBase::AIWEAPON_NODECANNON}, {3, 0u},
    };
    int tried = 0;
    for (const Case& c : cases) {
        const Weapon* weapon = FindWeaponOfClass(c.weaponClass);
        if (!weapon)
            continue;
        SCOPED_TRACE(weapon->m_FilePath);
        ArmSectionsWith(*weapon);
        ShipBase* ship = Make(0, kAt);
        ASSERT_TRUE(ship && ship->GetWeapons());
        EXPECT_EQ(ship->ClassifyAIWeapons(), c.bit);
        for (auto& [field, value] : m_Renamed)
            *field = value;
        m_Renamed.clear();
        ++tried;
    }
    EXPECT_GE(tried, 5) << "the data carries most special weapon classes";
}

TEST_F(ShipUpdateTest, MinesAreArmedOnlyUnderComputerControl)
{
    const Weapon* mine = FindWeaponOfClass(WEAPONCLASS_MINE);
    ASSERT_NE(mine, nullptr);
    ArmSectionsWith(*mine);
    CombatPlayer* owner = m_pBattle->GetPlayer(0);
    ASSERT_NE(owner, nullptr);
    ShipBase* layer = Make(0, kAt);
    ASSERT_TRUE(layer && layer->GetWeapons());
    auto armed = [&] {
        for (const WeaponBank& bank : layer->GetWeapons()->GetBanks()) {
            if (bank.GetWeapon() && (bank.m_Flags2 & WeaponBank::FLAG2_TOGGLED_ON))
                return true;
        }
        return false;
    };
    // A human with area-effect auto fire gets torpedoes aimed, nothing else.
    owner->m_bAEAutoFire = true;
    Step(60);
    EXPECT_FALSE(layer->IsAIControlled());
    EXPECT_FALSE(armed());

    owner->SetAI(true);
    ASSERT_TRUE(layer->IsAIControlled());
    Step(45);
    EXPECT_TRUE(armed()) << "the computer lays mines without a toggle";
}

TEST_F(ShipUpdateTest, TorpedoesAndNodeCannonsPickTheFirstCleanShipAtTheirDistance)
{
    // The battle's ship list holds, in order: an enemy with a friend of the
    // shooter beside it, an enemy 700 away, an enemy 2000 away.
    const int32_t enemy = FindEnemyOfFirst();
    ASSERT_GE(enemy, 0) << "the battle has a side hostile to the first";
    ShipBase* shooter = Make(0, kAt);
    ShipBase* crowded = Make(enemy, Vec3(6000.0f, 3000.0f, 0.0f));
    ShipBase* escort = Make(0, Vec3(6000.0f, 3300.0f, 0.0f));
    ShipBase* close = Make(enemy, Vec3(6700.0f, 0.0f, 0.0f));
    ShipBase* far = Make(enemy, Vec3(6000.0f, -2000.0f, 0.0f));
    ASSERT_TRUE(shooter && crowded && escort && close && far);
    Step(2); // the sensor picture

    EXPECT_EQ(shooter->ChooseCleanTarget(true), far) << "torpedoes: not beside a friend, not within 1000";
    EXPECT_EQ(shooter->ChooseCleanTarget(false), close) << "node cannons: within 1200 only";

    // The friend leaves: the first ship in the list is clean again.
    {
        LogCapture quiet(0);
        escort->Unspawn();
    }
    EXPECT_EQ(shooter->ChooseCleanTarget(true), crowded);

    const Weapon* torpedo = FindWeaponOfClass(15);
    if (!torpedo)
        GTEST_SKIP() << "no detonating torpedo in the data";
    ArmSectionsWith(*torpedo);
    ShipBase* bomber = Make(0, Vec3(6000.0f, 200.0f, 0.0f));
    ASSERT_TRUE(bomber && bomber->GetWeapons());
    Step(2);
    bomber->AimTorpedoes();
    int aimed = 0;
    for (const WeaponBank& bank : bomber->GetWeapons()->GetBanks()) {
        if (bank.GetWeapon() && bank.GetWeapon()->IsDerivedFrom(15)) {
            EXPECT_TRUE(BankTargets(bank, bomber->ChooseCleanTarget(true)));
            ++aimed;
        }
    }
    EXPECT_GT(aimed, 0);
}

TEST_F(ShipUpdateTest, BoardingPodsPreferAShipShortOfCrewOverASmallerClass)
{
    const Weapon* pod = FindWeaponOfClass(12);
    if (!pod)
        GTEST_SKIP() << "no boarding pod in the data";
    const int32_t enemy = FindEnemyOfFirst();
    ASSERT_GE(enemy, 0);
    ArmSectionsWith(*pod);
    ShipBase* boarder = Make(0, kAt);
    ShipBase* small = Make(enemy, Vec3(6300.0f, 0.0f, 0.0f));
    ShipLaunchParams cruiserRecord = Destroyer(enemy);
    const char* const cruiserSections[] = {"Species/Human/sections/CRMissile.shipsection",
                                           "Species/Human/sections/CRCommand.shipsection",
                                           "Species/Human/sections/CRFusion.shipsection"};
    for (int s = 0; s < 3; ++s)
        cruiserRecord.m_Sections[static_cast<size_t>(s)].m_SectionPath = cruiserSections[s];
    ShipBase* big = Make(cruiserRecord, Vec3(6000.0f, 500.0f, 0.0f));
    ASSERT_TRUE(boarder && small && big && boarder->GetWeapons());
    ASSERT_LT(small->GetShipClass(), big->GetShipClass());
    small->SetCrew(small->GetCrewCapacity());
    big->SetCrew(big->GetCrewCapacity());
    Step(2);
    auto podTarget = [&]() -> Actor* {
        boarder->AimBoardingPods();
        for (const WeaponBank& bank : boarder->GetWeapons()->GetBanks()) {
            if (bank.GetWeapon() && bank.GetWeapon()->IsDerivedFrom(12))
                return bank.GetFrontActor();
        }
        return nullptr;
    };
    EXPECT_EQ(podTarget(), small) << "with full crews the smaller class wins";
    big->SetCrew(big->GetCrewCapacity() - 1);
    EXPECT_EQ(podTarget(), big) << "a ship short of crew wins over a smaller class";
}

TEST_F(ShipUpdateTest, GrapplesPassOverGatesAndDefencePlatforms)
{
    const Weapon* grapple = FindWeaponOfClass(25);
    if (!grapple)
        GTEST_SKIP() << "no grapple in the data";
    const int32_t enemy = FindEnemyOfFirst();
    ASSERT_GE(enemy, 0);
    ArmSectionsWith(*grapple);
    ShipBase* hunter = Make(0, kAt);
    ShipBase* gate = Make(enemy, Vec3(6150.0f, 0.0f, 0.0f));
    ShipLaunchParams platformRecord = Destroyer(enemy);
    platformRecord.m_Sections.resize(1);
    platformRecord.m_Sections[0].m_SectionPath = "Species/Human/sections/DEDefencePlatform.shipsection";
    ShipBase* platform = Make(platformRecord, Vec3(6000.0f, 200.0f, 0.0f));
    ShipBase* prey = Make(enemy, Vec3(6000.0f, -350.0f, 0.0f));
    ASSERT_TRUE(hunter && gate && platform && prey && hunter->GetWeapons());
    ASSERT_TRUE(platform->IsDefencePlatformHull());
    EXPECT_FALSE(prey->IsDefencePlatformHull());
    gate->m_bDeployedGate = true;
    Step(2);

    hunter->AimGrapples();
    int aimed = 0;
    for (const WeaponBank& bank : hunter->GetWeapons()->GetBanks()) {
        if (bank.GetWeapon() && bank.GetWeapon()->IsDerivedFrom(25)) {
            EXPECT_TRUE(BankTargets(bank, prey)) << "the nearest is a gate, then a platform";
            ++aimed;
        }
    }
    EXPECT_GT(aimed, 0);
}

TEST_F(ShipUpdateTest, StealthIsOnOutOfReachOffInReachAndAlwaysOnWithImprovedCloak)
{
    const int32_t enemy = FindEnemyOfFirst();
    ASSERT_GE(enemy, 0);
    const CombatTechMask cloak = CombatTechVars::FindByName("SLD_Clk");
    CombatTechMask improved = cloak;
    improved |= CombatTechVars::FindByName("SLD_ImpClk");
    ShipBase* plain = Make(0, kAt, cloak);
    ShipBase* better = Make(0, Vec3(6000.0f, 600.0f, 0.0f), improved);
    ShipBase* target = Make(enemy, Vec3(6300.0f, 300.0f, 0.0f));
    ASSERT_TRUE(plain && better && target && plain->GetWeapons() && better->GetWeapons());
    ASSERT_TRUE(plain->HasCloakTech());
    ASSERT_FALSE(plain->HasImprovedCloak());
    ASSERT_TRUE(better->HasImprovedCloak());

    // Nothing in reach: both cloak.
    plain->DecideStealth();
    better->DecideStealth();
    EXPECT_TRUE(plain->m_DesiredCloakState);
    EXPECT_TRUE(better->m_DesiredCloakState);

    // An enemy in reach of the first bank's target: only the improved cloak stays on.
    Step(2);
    TargetRef ref;
    ref.Set(target, Vec3(0.0f, 0.0f, 0.0f), 0.0f, false);
    for (ShipBase* ship : {plain, better}) {
        WeaponBank& bank = ship->GetWeapons()->GetBanks().front();
        bank.OrderTarget(ref);
        ASSERT_TRUE(BankTargets(bank, target));
        ship->DecideStealth();
    }
    EXPECT_FALSE(plain->m_DesiredCloakState) << "uncloaks to fight";
    EXPECT_TRUE(better->m_DesiredCloakState);
}

TEST_F(ShipUpdateTest, TurretsAreRemovedBySectionThenAll)
{
    ShipBase* ship = Make(0, kAt);
    ASSERT_TRUE(ship && ship->GetWeapons());
    const std::vector<Gun*>& turrets = ship->GetTurrets();
    int inFirst = 0;
    int elsewhere = 0;
    for (Gun* gun : turrets) {
        if (gun)
            (gun->GetSectionIndex() == 1 ? inFirst : elsewhere) += 1;
    }
    ASSERT_GT(inFirst, 0);
    ASSERT_GT(elsewhere, 0);

    ship->RemoveSectionTurrets(1);
    int left = 0;
    for (Gun* gun : turrets) {
        if (gun) {
            EXPECT_NE(gun->GetSectionIndex(), 1);
            ++left;
        }
    }
    EXPECT_EQ(left, elsewhere);
    for (int32_t i = 0; i < ship->GetWeapons()->GetGunCount(); ++i) {
        if (Gun* gun = ship->GetWeapons()->GetGun(i))
            EXPECT_NE(gun->GetSectionIndex(), 1) << "the weapons forgot the removed guns";
    }
    Step(5); // the ship flies and fires on without them

    ship->RemoveAllTurrets();
    for (Gun* gun : turrets)
        EXPECT_EQ(gun, nullptr);
    for (int32_t i = 0; i < ship->GetWeapons()->GetGunCount(); ++i)
        EXPECT_EQ(ship->GetWeapons()->GetGun(i), nullptr);
    Step(5);
    std::string log;
    {
        LogCapture capture;
        ship->RemoveTurret(static_cast<int32_t>(turrets.size()));
        log = capture.Text();
    }
    EXPECT_NE(log.find("ShipBase::RemoveTurret"), std::string::npos) << log;
}

TEST_F(ShipUpdateTest, UnspawningReportsAndLeavesTheSquad)
{
    ShipBase* ship = Make(0, kAt);
    ASSERT_NE(ship, nullptr);
    auto* asShip = dynamic_cast<Ship*>(ship);
    ASSERT_NE(asShip, nullptr);
    Step(2);
    {
        LogCapture quiet(0);
        ship->Unspawn();
    }
    EXPECT_FALSE(ship->IsSpawned());
    EXPECT_FALSE(asShip->IsInSquad());
    EXPECT_TRUE(ship->GetActiveThrusters().empty());
    Step(2);
}

} // namespace shipupdatetest

namespace shipupdatetest {

TEST_F(ShipUpdateTest, ALaunchedWraithLandsWithinThePlanetsRadiusAndLeavesTheField)
{
    ASSERT_NE(m_pBattle->GetCombatPlanet(), nullptr);
    Wraith* wraith = nullptr;
    {
        LogCapture quiet(0);
        wraith =
            static_cast<Wraith*>(m_pBattle->CreateEntity(&Wraith::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
        ASSERT_NE(wraith, nullptr);
        wraith->SetPlayerIndex(0);
        wraith->m_bDeathByPlanetProximity = false;
        wraith->GetRigidBody().m_ActiveConfig.m_Centroid = Vec3(2000.0f, 0.0f, 0.0f);
        wraith->Spawn();
    }
    ASSERT_TRUE(wraith->IsSpawned());
    EXPECT_EQ(wraith->CanBreakOff(), wraith->Ship::CanBreakOff()) << "not yet launched: the ship rule";
    wraith->m_WraithFlags = Wraith::kWraithLaunched;
    EXPECT_FALSE(wraith->CanBreakOff());
    EXPECT_FALSE(wraith->CanRetreat());

    // Outside the radius it only flies in.
    Step(2);
    EXPECT_EQ(wraith->m_WraithFlags, Wraith::kWraithLaunched);
    EXPECT_FALSE(wraith->AcceptsMoveOrders());
    EXPECT_TRUE(wraith->IsSpawned());

    wraith->GetRigidBody().m_ActiveConfig.m_Centroid = Vec3(100.0f, 0.0f, 0.0f);
    Step(2);
    EXPECT_EQ(wraith->m_WraithFlags,
              Wraith::kWraithLaunched | Wraith::kWraithLanded | Wraith::kWraithFollowsPlanet);
    EXPECT_FALSE(wraith->IsTargetable());
    EXPECT_TRUE(wraith->IsImmobilized());
    EXPECT_FALSE(wraith->IsSpawned()) << "the landed Wraith leaves the field";
    EXPECT_FALSE(wraith->CanBreakOff());
    EXPECT_FALSE(wraith->CanRetreat());
}

} // namespace shipupdatetest
