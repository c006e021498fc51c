// The ship update on real ships in a battle: the crew shared with attached
// ships every 5 s, the computer's choices for its special weapons (which
// banks it finds, mines armed only under computer control, torpedoes and
// node cannons kept off ships with friends nearby), turret removal, what a
// ship lets go of when it leaves the field, and the Wraith's launch and
// landing on the planet.
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipMovement.h"
#include "game/combat/entities/ShipSectionInstance.h"
#include "game/combat/entities/ShipSteering.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/entities/TrafficManager.h"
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

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace shipupdatetest {

using battletest::LogCapture;

// At this step 30 updates make one second of battle time, so Step(30) is 1 s and Step(5 * 30) is 5
// s. The timing tests count on this.
constexpr float kFrame = 1.0f / 30.0f;

// Destroyer adds the sections in this order, and ArmSectionsWith rewrites the banks of exactly
// these three. A ship built from other section paths, such as the cruiser or the platform below,
// keeps its own weapons.
const char* const kSections[] = {"Species/Human/sections/DEScout.shipsection",
                                 "Species/Human/sections/DECommand.shipsection",
                                 "Species/Human/sections/DEFusion.shipsection"};

// Well clear of the battle's planet at the origin.
const Vec3 kAt(6000.0f, 0.0f, 0.0f);

// Launch record of a three-section destroyer for the given player. The tech mask goes to each
// section alike, and the default empty mask adds nothing.
ShipLaunchParams Destroyer(int32_t player, const CombatTechMask& techMask = {})
{
    ShipLaunchParams record;
    record.m_DesignName = "Picket";
    record.m_CombatPlayerIndex = player;
    record.m_Species = 0;
    for (const char* path : kSections) {
        ShipSectionEntry entry;
        entry.m_SectionPath = path;
        // Merged in rather than assigned, so tech bits a fresh entry may already hold stay set.
        entry.m_CombatTechMask |= techMask;
        record.m_Sections.push_back(entry);
    }
    return record;
}

// The definitions are loaded once and shared by the whole suite, while each test gets a battle of
// its own. Whatever a test changes in the definitions must therefore be put back before the next
// test; m_Renamed keeps the record for that.
class ShipUpdateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Drops a file system set up earlier in the process before pointing it at the test data.
        // The loads further down come after Initialise because they need those files.
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        SpeciesInfo::Init();
        LogCapture quiet(0);
        GlobalConsts::LoadAll();
        s_pDefinitions = std::make_unique<GameDefinitions>();
        // Only the result is kept here; SetUp asserts it, so a failed load stops each test before
        // it touches the definitions.
        s_bLoaded = s_pDefinitions->LoadGameDefinitions();
    }
    static void TearDownTestSuite() { s_pDefinitions.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_bLoaded);
        battletest::RegisterCommandsOnce();
        LogCapture quiet(0);
        // The battle starts without ships, so the ships in it are those a test makes, in the order
        // it makes them. The target choice test depends on that order.
        m_pBattle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 0);
        ASSERT_NE(m_pBattle, nullptr);
    }
    // Runs after a failed assertion or a skip as well, so the renamed banks are restored however
    // the test ended. The battle goes first, while the sections still carry the names its ships
    // were built with.
    void TearDown() override
    {
        {
            LogCapture quiet(0);
            m_pBattle.reset();
        }
        // The pointers lead into the section dictionary and stay valid because the definitions
        // outlive each test. Restoring runs from first to last, so a field saved twice would end
        // with the later saved name.
        for (auto& [field, value] : m_Renamed)
            *field = value;
    }

    // The first weapon of the class (or one derived from it).
    const Weapon* FindWeaponOfClass(int32_t weaponClass) const
    {
        // Gives the first match in dictionary order, or null when the data has no such weapon;
        // callers assert, skip or go on to the next case. The dictionary keeps ownership, and the
        // pointer is good until the suite is torn down.
        for (const std::unique_ptr<Weapon>& weapon : s_pDefinitions->GetWeaponDictionary()->GetWeapons()) {
            if (weapon->IsDerivedFrom(weaponClass))
                return weapon.get();
        }
        return nullptr;
    }
    // Every bank of the test's sections names the weapon until the test ends.
    void ArmSectionsWith(const Weapon& weapon)
    {
        // Changes the shared definitions, so call it before making the ships that should carry the
        // weapon. Call it once per restore: a second call would save the first call's weapon as if
        // it were the original name.
        for (const char* path : kSections) {
            SectionDictionary::Section* section = s_pDefinitions->GetSectionDictionary()->FindSection(path);
            // A failed ASSERT returns from this helper only, and the test itself runs on. Banks
            // renamed up to then are already in m_Renamed and are still restored.
            ASSERT_NE(section, nullptr) << path;
            for (SectionBank& bank : section->m_Banks) {
                // The old name is saved before the next line overwrites it.
                m_Renamed.emplace_back(&bank.m_Weapon, bank.m_Weapon);
                bank.m_Weapon = weapon.m_FilePath;
            }
        }
    }
    ShipBase* Make(int32_t player, const Vec3& at, const CombatTechMask& techMask = {})
    {
        return Make(Destroyer(player, techMask), at);
    }
    // Returns null if the spawn fails, which callers check. Death by planet proximity is switched
    // off so that a ship's position alone cannot end it in the middle of a test.
    ShipBase* Make(const ShipLaunchParams& record, const Vec3& at)
    {
        LogCapture quiet(0);
        ShipBase* ship = m_pBattle->SpawnShip(record, at, Quat());
        if (ship)
            ship->m_bDeathByPlanetProximity = false;
        return ship;
    }
    // Advances the battle by whole frames of kFrame with the log captured, so results do not
    // depend on real time.
    void Step(int frames = 1)
    {
        LogCapture quiet(0);
        for (int i = 0; i < frames; ++i)
            m_pBattle->Update(kFrame, true);
    }
    // Looks for a side whose relation to player 0 is zero or below, so a neutral value of 0 counts
    // as hostile here. The search starts at 1 to leave out player 0 itself, and -1 means there is
    // none.
    int32_t FindEnemyOfFirst() const
    {
        for (int32_t i = 1; i < m_pBattle->GetPlayerCount(); ++i) {
            if (m_pBattle->GetRelation(0, i) <= 0)
                return i;
        }
        return -1;
    }
    // False when the bank has no front target at all. Pass a real actor: a null one would match a
    // front target that holds no actor.
    static bool BankTargets(const WeaponBank& bank, const Actor* actor)
    {
        const TargetRef* front = bank.GetFrontTarget();
        return front && front->GetActor() == actor;
    }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
    std::unique_ptr<GameCombatSim> m_pBattle;
    // Address of each changed weapon name in the section dictionary, paired with the text it held
    // before.
    std::vector<std::pair<std::string*, std::string>> m_Renamed;
};

std::unique_ptr<GameDefinitions> ShipUpdateTest::s_pDefinitions;
bool ShipUpdateTest::s_bLoaded = false;

// Checks both when crew moves and how much. With a capacity of 100 the first pooling gives 50 and
// 50; after the small ship is emptied again, the 50 left on the big one are split into 25 and 25.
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
    // The wait is counted from the moment the ship is attached, so the time is read right after
    // AddAttachedShip.
    const float pooledAt = m_pBattle->GetTime() + 5.0f;

    // Stops while the next frame would still fall short of the mark, with 1 ms to spare for float
    // rounding, so the check inside never runs at or past 5 s. The two steps after the loop then
    // surely cross it.
    while (m_pBattle->GetTime() + kFrame < pooledAt - 1e-3f) {
        Step();
        ASSERT_EQ(small->GetCrew(), 0) << "nothing moves before 5 s, t=" << m_pBattle->GetTime();
    }
    Step(2);
    // Both hulls have the same capacity: the crew is shared evenly.
    EXPECT_EQ(small->GetCrew(), total / 2);
    // Holds for an odd total too: of 101, the small ship gets 50 and the big one keeps 51.
    EXPECT_EQ(big->GetCrew() + small->GetCrew(), total) << "no crew is lost or made";

    // The next pooling waits another 5 s.
    small->SetCrew(0);
    // One second after the pooling, far too early for the next one.
    Step(30);
    EXPECT_EQ(small->GetCrew(), 0);
    // Brings the wait to about 6 s, past the second pooling but well before a third at 10 s, so
    // the crew has been split exactly once more.
    Step(5 * 30);
    // The big ship held total - total / 2 after the first split, and the small one receives half
    // of that, rounded down. From 101 that is 51 / 2 = 25.
    EXPECT_EQ(small->GetCrew(), (total - total / 2) / 2);
}

TEST_F(ShipUpdateTest, EachSpecialWeaponClassIsFoundByItsBit)
{
    struct Case {
        int32_t weaponClass;
        uint32_t bit;
    };
    // Classes 15 and 23 share the torpedo bit. Class 3 is the counter-example: an ordinary weapon
    // must set no bit at all.
    const Case cases[] = {
        {9, ShipBase::AIWEAPON_SIEGE},       {WEAPONCLASS_MINE, ShipBase::AIWEAPON_MINE},
        {25, ShipBase::AIWEAPON_GRAPPLE},    {12, ShipBase::AIWEAPON_BOARDINGPOD},
        {15, ShipBase::AIWEAPON_TORPEDO},    {23, ShipBase::AIWEAPON_TORPEDO},
        {26, ShipBase::AIWEAPON_NODECANNON}, {3, 0u},
    };
    int tried = 0;
    for (const Case& c : cases) {
        const Weapon* weapon = FindWeaponOfClass(c.weaponClass);
        // A class the data lacks is passed over, and the count after the loop makes sure that not
        // too many were.
        if (!weapon)
            continue;
        SCOPED_TRACE(weapon->m_FilePath);
        ArmSectionsWith(*weapon);
        ShipBase* ship = Make(0, kAt);
        ASSERT_TRUE(ship && ship->GetWeapons());
        // Compared as a whole value, so a stray second bit fails too. All banks carry the same
        // weapon, which leaves one bit at most to expect.
        EXPECT_EQ(ship->ClassifyAIWeapons(), c.bit);
        // The names are restored and the list emptied within the loop. Otherwise the next
        // ArmSectionsWith would record this case's weapon as the original, and the sections would
        // stay changed after the test.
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
    // True as soon as one bank that has a weapon is toggled on. It reads the banks afresh on each
    // call, so the same check serves before and after the switch to computer control.
    auto armed = [&] {
        for (const WeaponBank& bank : layer->GetWeapons()->GetBanks()) {
            if (bank.GetWeapon() && (bank.m_Flags2 & WeaponBank::FLAG2_TOGGLED_ON))
                return true;
        }
        return false;
    };
    // A human with area-effect auto fire gets torpedoes aimed, nothing else.
    owner->m_bAEAutoFire = true;
    // Two seconds of updates, so that the mines had a real chance to be armed before the test says
    // they were not.
    Step(60);
    EXPECT_FALSE(layer->IsAIControlled());
    EXPECT_FALSE(armed());

    // The same ship is handed over to the computer, so control is the only thing the test changes
    // between the two checks.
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
    // Distances from the shooter are 3000 to the crowded enemy, 700 to the close one and 2000 to
    // the far one; the escort stands 300 from the crowded enemy. The order of these calls sets the
    // order of the ship list, so do not rearrange them.
    ShipBase* shooter = Make(0, kAt);
    ShipBase* crowded = Make(enemy, Vec3(6000.0f, 3000.0f, 0.0f));
    ShipBase* escort = Make(0, Vec3(6000.0f, 3300.0f, 0.0f));
    ShipBase* close = Make(enemy, Vec3(6700.0f, 0.0f, 0.0f));
    ShipBase* far = Make(enemy, Vec3(6000.0f, -2000.0f, 0.0f));
    ASSERT_TRUE(shooter && crowded && escort && close && far);
    Step(2); // the sensor picture

    // The crowded ship comes first in the list but has the escort beside it, and the close one at
    // 700 lies under the 1000 minimum. That leaves the far one at 2000.
    EXPECT_EQ(shooter->ChooseCleanTarget(true), far) << "torpedoes: not beside a friend, not within 1000";
    // Here the distance rule turns round: 3000 and 2000 are beyond 1200, so 700 is the only fit.
    EXPECT_EQ(shooter->ChooseCleanTarget(false), close) << "node cannons: within 1200 only";

    // The friend leaves: the first ship in the list is clean again.
    {
        LogCapture quiet(0);
        escort->Unspawn();
    }
    // The crowded ship is 3000 away and the far one 2000, yet the crowded one is picked: list
    // order decides, not distance. No step is needed after the escort's Unspawn for the choice to
    // change.
    EXPECT_EQ(shooter->ChooseCleanTarget(true), crowded);

    const Weapon* torpedo = FindWeaponOfClass(15);
    if (!torpedo)
        GTEST_SKIP() << "no detonating torpedo in the data";
    // Armed only now, so the ships already on the field keep their normal weapons and only the
    // bomber carries torpedoes.
    ArmSectionsWith(*torpedo);
    ShipBase* bomber = Make(0, Vec3(6000.0f, 200.0f, 0.0f));
    ASSERT_TRUE(bomber && bomber->GetWeapons());
    Step(2);
    // Called directly, so the result does not hang on who controls the ship or on when the update
    // would get to it.
    bomber->AimTorpedoes();
    int aimed = 0;
    for (const WeaponBank& bank : bomber->GetWeapons()->GetBanks()) {
        if (bank.GetWeapon() && bank.GetWeapon()->IsDerivedFrom(15)) {
            // The expected target is worked out from the bomber's own position, which is not the
            // shooter's.
            EXPECT_TRUE(BankTargets(bank, bomber->ChooseCleanTarget(true)));
            ++aimed;
        }
    }
    // Without this the loop would pass even if no bank carried a torpedo.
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
    // Destroyer has already added three entries, so the indices 0 to 2 exist; only the paths
    // change, and player and species stay.
    for (int s = 0; s < 3; ++s)
        cruiserRecord.m_Sections[static_cast<size_t>(s)].m_SectionPath = cruiserSections[s];
    ShipBase* big = Make(cruiserRecord, Vec3(6000.0f, 500.0f, 0.0f));
    ASSERT_TRUE(boarder && small && big && boarder->GetWeapons());
    // The preference rests on class values that grow with size, so the test confirms this before
    // relying on it.
    ASSERT_LT(small->GetShipClass(), big->GetShipClass());
    // Both crews start full, so that class alone separates the two ships in the first check.
    small->SetCrew(small->GetCrewCapacity());
    big->SetCrew(big->GetCrewCapacity());
    Step(2);
    // Aims again on each call, then reports the front target of the first bank with a pod. Null
    // means that no bank has one or that this bank has no target.
    auto podTarget = [&]() -> Actor* {
        boarder->AimBoardingPods();
        for (const WeaponBank& bank : boarder->GetWeapons()->GetBanks()) {
            if (bank.GetWeapon() && bank.GetWeapon()->IsDerivedFrom(12))
                return bank.GetFrontActor();
        }
        return nullptr;
    };
    EXPECT_EQ(podTarget(), small) << "with full crews the smaller class wins";
    // One missing crew member is enough, although the big ship is also farther off, at 500 against
    // 300.
    big->SetCrew(big->GetCrewCapacity() - 1);
    EXPECT_EQ(podTarget(), big) << "a ship short of crew wins over a smaller class";

    // A non-player side boards nothing: its banks keep the target they had.
    big->SetCrew(big->GetCrewCapacity());
    // The crew is full again, so a fresh choice would be the small ship. The bank still showing
    // the big one proves that no aiming took place, and clearing the flag brings the small one
    // back.
    m_pBattle->GetPlayer(0)->m_Options.m_bNPC = true;
    EXPECT_EQ(podTarget(), big);
    m_pBattle->GetPlayer(0)->m_Options.m_bNPC = false;
    EXPECT_EQ(podTarget(), small);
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
    // Distances from the hunter are 150 to the gate, 200 to the platform and 350 to the prey.
    // Choosing by distance alone would pick the gate, and leaving out only gates would pick the
    // platform.
    ShipBase* gate = Make(enemy, Vec3(6150.0f, 0.0f, 0.0f));
    ShipLaunchParams platformRecord = Destroyer(enemy);
    // Cut to a single entry before its path is replaced, so the platform has no command or engine
    // section of the destroyer left.
    platformRecord.m_Sections.resize(1);
    platformRecord.m_Sections[0].m_SectionPath = "Species/Human/sections/DEDefencePlatform.shipsection";
    ShipBase* platform = Make(platformRecord, Vec3(6000.0f, 200.0f, 0.0f));
    ShipBase* prey = Make(enemy, Vec3(6000.0f, -350.0f, 0.0f));
    ASSERT_TRUE(hunter && gate && platform && prey && hunter->GetWeapons());
    ASSERT_TRUE(platform->IsDefencePlatformHull());
    EXPECT_FALSE(prey->IsDefencePlatformHull());
    // An ordinary destroyer hull turned into a deployed gate by its flag alone, which the grapple
    // choice must respect.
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
    // Starts from the plain cloak and adds the improved one, so the second ship has both techs.
    CombatTechMask improved = cloak;
    improved |= CombatTechVars::FindByName("SLD_ImpClk");
    ShipBase* plain = Make(0, kAt, cloak);
    ShipBase* better = Make(0, Vec3(6000.0f, 600.0f, 0.0f), improved);
    // About 424 from either ship (300 across and 300 along), so distance cannot explain a
    // difference between the two.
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
        // The target is ordered by hand so that both ships face the same situation whatever their
        // own aiming would have chosen. The assertion after it confirms that the bank took the
        // order.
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
    // A reference to the ship's own list, not a copy, so the loops further down see the removals.
    // Entries can be null and must be checked before use.
    const std::vector<Gun*>& turrets = ship->GetTurrets();
    int inFirst = 0;
    int elsewhere = 0;
    for (Gun* gun : turrets) {
        if (gun)
            (gun->GetSectionIndex() == 1 ? inFirst : elsewhere) += 1;
    }
    // Both groups must have guns; otherwise removing one section could not be told apart from
    // removing all turrets or none.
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
    // The weapons keep gun pointers of their own, apart from the turret list. One left behind
    // there would still point to a removed gun.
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
        // The size is one past the last valid index, the nearest wrong value. The call must log a
        // message and return.
        ship->RemoveTurret(static_cast<int32_t>(turrets.size()));
        log = capture.Text();
    }
    EXPECT_NE(log.find("ShipBase::RemoveTurret"), std::string::npos) << log;
}

TEST_F(ShipUpdateTest, UnspawningReportsAndLeavesTheSquad)
{
    ShipBase* ship = Make(0, kAt);
    ASSERT_NE(ship, nullptr);
    // IsInSquad is asked through Ship, while Make hands back the ShipBase.
    auto* asShip = dynamic_cast<Ship*>(ship);
    ASSERT_NE(asShip, nullptr);
    Step(2);
    {
        LogCapture quiet(0);
        ship->Unspawn();
    }
    // The object can still be queried after Unspawn: it has left the field but has not been
    // destroyed.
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
        // Created without spawning, so that owner, planet rule and position are in place before
        // Spawn puts it on the field.
        wraith =
            static_cast<Wraith*>(m_pBattle->CreateEntity(&Wraith::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
        ASSERT_NE(wraith, nullptr);
        wraith->SetPlayerIndex(0);
        wraith->m_bDeathByPlanetProximity = false;
        wraith->GetRigidBody().m_ActiveConfig.m_Centroid = Vec3(2000.0f, 0.0f, 0.0f);
        wraith->Spawn();
    }
    ASSERT_TRUE(wraith->IsSpawned());
    // The qualified call bypasses the Wraith's override and gives the plain ship answer to compare
    // with.
    EXPECT_EQ(wraith->CanBreakOff(), wraith->Ship::CanBreakOff()) << "not yet launched: the ship rule";
    // The flag is set directly, without Launch, to test the landing rule by itself.
    wraith->m_WraithFlags = Wraith::kWraithLaunched;
    EXPECT_FALSE(wraith->CanBreakOff());
    EXPECT_FALSE(wraith->CanRetreat());

    // Outside the radius it only flies in.
    Step(2);
    EXPECT_EQ(wraith->m_WraithFlags, Wraith::kWraithLaunched);
    EXPECT_FALSE(wraith->AcceptsMoveOrders());
    EXPECT_TRUE(wraith->IsSpawned());

    EXPECT_FALSE(wraith->m_bLandedOnPlanet);

    // Placed close to the planet at the origin instead of flown there, so the landing falls within
    // the next two frames.
    wraith->GetRigidBody().m_ActiveConfig.m_Centroid = Vec3(100.0f, 0.0f, 0.0f);
    Step(2);
    // Compares the whole flag value: launched stays set next to the two new marks, and no other
    // bit may appear.
    EXPECT_EQ(wraith->m_WraithFlags,
              Wraith::kWraithLaunched | Wraith::kWraithLanded | Wraith::kWraithFollowsPlanet);
    EXPECT_TRUE(wraith->m_bLandedOnPlanet) << "bit 2 of the planet-proximity byte";
    EXPECT_FALSE(wraith->IsTargetable());
    EXPECT_TRUE(wraith->IsImmobilized());
    EXPECT_FALSE(wraith->IsSpawned()) << "the landed Wraith leaves the field";
    EXPECT_FALSE(wraith->CanBreakOff());
    EXPECT_FALSE(wraith->CanRetreat());
}

} // namespace shipupdatetest

namespace shipupdatetest {

bool InTraffic(GameCombatSim& battle, const Ship& ship)
{
    // Reads the battle's current list on each call, so it can be asked before and after a ship
    // leaves.
    const auto& agents = battle.GetTraffic().GetAgents();
    return std::find(agents.begin(), agents.end(), ship.GetTrafficAgent()) != agents.end();
}

TEST_F(ShipUpdateTest, AnUnspawnedShipLeavesTrafficAndStopsItsThrustersUntilItSpawnsAgain)
{
    const Weapon* riderWeapon = nullptr;
    // Chosen by payload kind rather than weapon class, so FindWeaponOfClass does not serve here.
    for (const std::unique_ptr<Weapon>& weapon : s_pDefinitions->GetWeaponDictionary()->GetWeapons()) {
        if (weapon->m_PayloadKind == PAYLOAD_RIDER) {
            riderWeapon = weapon.get();
            break;
        }
    }
    ASSERT_NE(riderWeapon, nullptr);
    ArmSectionsWith(*riderWeapon);
    // The cast of a null pointer is null again, so the one assertion covers both a failed spawn
    // and a wrong type.
    auto* ship = dynamic_cast<Ship*>(Make(0, kAt));
    ASSERT_NE(ship, nullptr);
    Step(2);
    ASSERT_TRUE(InTraffic(*m_pBattle, *ship));
    ASSERT_TRUE(ship->GetSection(0)->m_bSpawned);
    // Switched on by hand, so that finding them off after Unspawn means something.
    for (ThrusterInstance* thruster : ship->GetActiveThrusters())
        thruster->m_bThrusting = true;

    {
        LogCapture quiet(0);
        ship->Unspawn();
    }
    EXPECT_FALSE(InTraffic(*m_pBattle, *ship)) << "no ship steers around one that left";
    for (int32_t i = 0; i < ship->GetSectionCount(); ++i) {
        const ShipSectionInstance* section = ship->GetSection(i);
        EXPECT_FALSE(section->m_bSpawned) << i;
        // Goes through all thrusters of the section, not through the active list, which is empty
        // once the ship has left.
        for (const ThrusterInstance& thruster : section->m_Thrusters)
            EXPECT_FALSE(thruster.m_bThrusting) << i;
    }
    Step(2);

    // Back on the field it is whole again; a spawn clears the landed mark.
    ship->m_bLandedOnPlanet = true;
    {
        LogCapture quiet(0);
        ship->Spawn();
    }
    EXPECT_FALSE(ship->m_bLandedOnPlanet);
    EXPECT_TRUE(InTraffic(*m_pBattle, *ship));
    EXPECT_TRUE(ship->GetSection(0)->m_bSpawned);
    EXPECT_FALSE(ship->GetActiveThrusters().empty());
    Step(2);
}

// Inherits the suite set-up as well, so the definitions are loaded again for this suite after the
// other one has released them. The suites run one after the other, which lets them share the
// static members.
class WraithTest : public ShipUpdateTest {
protected:
    // A Wraith the launcher holds, unspawned, at the point.
    Wraith* MakeHeldWraith(const Vec3& at)
    {
        LogCapture quiet(0);
        auto* wraith =
            static_cast<Wraith*>(m_pBattle->CreateEntity(&Wraith::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
        if (!wraith)
            return nullptr;
        wraith->SetPlayerIndex(0);
        wraith->m_bDeathByPlanetProximity = false;
        wraith->GetRigidBody().m_ActiveConfig.m_Centroid = at;
        // Together these four settings are the launcher's hold. The launch test expects each of
        // them to be reversed, so a setting added here needs a check there.
        wraith->SetImmobilized(true);
        wraith->SetTargetable(false);
        wraith->SetAcceptsMoveOrders(false);
        wraith->SetFocal(false);
        return wraith;
    }
    void Launch(Wraith& wraith, const Vec3& point, const Vec3& direction)
    {
        LogCapture quiet(0);
        wraith.Launch(point, direction);
    }
};

TEST_F(WraithTest, ALaunchedWraithIsFieldedUnderOrdersAheadOfItsLaunchPoint)
{
    const Vec3 point(3000.0f, 1000.0f, 0.0f);
    Wraith* wraith = MakeHeldWraith(point);
    ASSERT_NE(wraith, nullptr);
    // The class is fixed by hand because the distance of the launch order depends on it; the
    // expected value below is computed for the same class.
    wraith->m_ShipClass = ShipBase::kClassCruiser;
    // Flags that a launch must clear are set first; otherwise the checks after it would pass
    // without Launch doing anything.
    wraith->m_WraithFlags = Wraith::kWraithFollowsPlanet;
    wraith->m_nav.SetFlag(ShipMovement::FLAG_TRACK_ALL_STOP | ShipMovement::FLAG_PENDING_TRACKS_SHIP, true);

    // The direction has length 2 on purpose. It must be normalised: the order belongs at y = 1000
    // - distance, not at 1000 - 2 * distance.
    Launch(*wraith, point, Vec3(0.0f, -2.0f, 0.0f));
    EXPECT_TRUE(wraith->IsSpawned());
    EXPECT_TRUE(wraith->IsTargetable());
    EXPECT_TRUE(wraith->AcceptsMoveOrders());
    EXPECT_TRUE(wraith->IsFocal());
    EXPECT_FALSE(wraith->IsImmobilized()) << "the launcher's hold is let go";
    EXPECT_EQ(wraith->m_WraithFlags, 0) << "no longer follows the planet";
    EXPECT_FALSE(wraith->m_nav.IsTrackAllStop());
    EXPECT_FALSE(wraith->m_nav.HasFlag(ShipMovement::FLAG_PENDING_TRACKS_SHIP));
    EXPECT_TRUE(wraith->GetShipFlags() & ShipBase::SHIPFLAG_NEW_ORDER);

    // The order lies the steering's distance along the unit direction, at rest.
    const float distance = ShipSteering::FacingDistance(ShipBase::kClassCruiser);
    ASSERT_GT(distance, 0.0f);
    // The current and the pending waypoint must both agree, or the ship would turn to a different
    // order when the pending one takes over.
    for (const CombatWaypoint* order : {&wraith->m_Waypoint, &wraith->m_PendingWaypoint}) {
        EXPECT_FLOAT_EQ(order->Position.x, point.x);
        EXPECT_FLOAT_EQ(order->Position.y, point.y - distance);
        EXPECT_FLOAT_EQ(order->Position.z, point.z);
        EXPECT_FLOAT_EQ(order->Velocity.x, 0.0f);
        EXPECT_FLOAT_EQ(order->Velocity.y, 0.0f);
        EXPECT_FLOAT_EQ(order->Velocity.z, 0.0f);
    }
    Step(3);
    EXPECT_TRUE(wraith->IsSpawned());
}

TEST_F(WraithTest, BreakoffAndRetreatFollowTheFlags)
{
    Wraith* wraith = MakeHeldWraith(Vec3(3000.0f, 0.0f, 0.0f));
    ASSERT_NE(wraith, nullptr);
    // The plain ship's answers are taken once as the yardstick. Rows marked true must repeat them,
    // and the others must refuse whatever the ship rule says.
    const bool shipBreakOff = wraith->Ship::CanBreakOff();
    const bool shipRetreat = wraith->Ship::CanRetreat();
    struct Case {
        uint8_t flags;
        bool shipRules; // otherwise both are refused
    };
    // Launched and on the way, or landed and following the planet: held.
    const Case cases[] = {{0x0, true}, {0x1, false}, {0x3, true}, {0x5, false}, {0x7, false}};
    for (const Case& c : cases) {
        wraith->m_WraithFlags = c.flags;
        // Flags 0x3 follow the ship rule, but adding the third bit to make 0x7 turns the answer to
        // no.
        EXPECT_EQ(wraith->CanBreakOff(), c.shipRules && shipBreakOff) << int(c.flags);
        EXPECT_EQ(wraith->CanRetreat(), c.shipRules && shipRetreat) << int(c.flags);
    }
}

TEST_F(WraithTest, ALaunchedWraithFliesIntoThePlanetAndBecomesAGroundUnit)
{
    Planet* planet = m_pBattle->GetCombatPlanet();
    ASSERT_NE(planet, nullptr);
    const Vec3 centre = planet->GetRigidBody().m_ActiveConfig.m_Centroid;
    const float radius = planet->GetBoundingSphere().radius;
    ASSERT_GT(radius, 0.0f);
    // Starts 1500 outside the radius, so it cannot land at once, and 300 off the plane, so that
    // the flattening of the order to z = 0 can be seen.
    const Vec3 point(centre.x + radius + 1500.0f, centre.y, 300.0f);
    Wraith* wraith = MakeHeldWraith(point);
    ASSERT_NE(wraith, nullptr);

    // Not yet launched: the approach mark left over is dropped.
    wraith->m_nav.SetFlag(ShipMovement::FLAG_PLANET_APPROACH, true);
    Launch(*wraith, point, Vec3(-1.0f, 0.0f, 0.0f));
    Step(1);
    EXPECT_FALSE(wraith->m_nav.HasFlag(ShipMovement::FLAG_PLANET_APPROACH));
    EXPECT_TRUE(wraith->AcceptsMoveOrders());

    // The weapon sends it in: it flies for the planet's centre, its orders
    // flattened and not held off the planet.
    wraith->m_WraithFlags = Wraith::kWraithLaunched;
    // One frame is enough to replace the launch order with the approach, yet far too short to
    // cover the 1500 to the planet.
    Step(1);
    EXPECT_TRUE(wraith->m_nav.HasFlag(ShipMovement::FLAG_PLANET_APPROACH));
    EXPECT_EQ(wraith->m_nav.m_LastOrderFlags, ShipMovement::ORDER_FLATTEN);
    EXPECT_FLOAT_EQ(wraith->m_nav.m_Waypoint.Position.x, centre.x);
    EXPECT_FLOAT_EQ(wraith->m_nav.m_Waypoint.Position.y, centre.y);
    EXPECT_FLOAT_EQ(wraith->m_nav.m_Waypoint.Position.z, 0.0f);
    EXPECT_FALSE(wraith->AcceptsMoveOrders());
    EXPECT_TRUE(wraith->IsSpawned());
    EXPECT_EQ(planet->GetGroundUnitCount(), 0);

    // Just inside the planet's own radius it lands.
    wraith->SetHealth(42.0f);
    wraith->m_PrisonerHold.SetCapacity(10);
    // Distinct values for health and prisoners, so the ground unit's record can be shown to come
    // from this craft.
    wraith->m_PrisonerHold.SetSpeciesCount(2, 4);
    // With a radius of 1000 this is 990 from the centre, just 10 inside the edge.
    const Vec3 landing(centre.x + radius * 0.99f, centre.y, 0.0f);
    wraith->GetRigidBody().m_ActiveConfig.m_Centroid = landing;
    // Stopped dead, so that it does not drift during the frame and the recorded landing point
    // equals the one set here.
    wraith->GetRigidBody().m_ActiveConfig.m_Momentum = Vec3(0.0f, 0.0f, 0.0f);
    // The landing happens somewhere within the one step, so the leave time is only known to lie
    // between before + 30 and after + 30. From 2.0 to 2.033 s, that means 32.0 to 32.033.
    const float before = m_pBattle->GetTime();
    Step(1);
    const float after = m_pBattle->GetTime();

    std::vector<const GroundUnitDesc*> units;
    planet->GetGroundUnits(units);
    // A hard assertion, since the next line reads the first element.
    ASSERT_EQ(units.size(), 1u);
    const GroundUnitDesc& record = *units[0];
    EXPECT_EQ(record.m_PlayerIndex, 0);
    EXPECT_EQ(record.m_Kind, GroundUnitDesc::kKindWraith);
    EXPECT_EQ(record.m_Craft.Get(), wraith);
    EXPECT_FLOAT_EQ(record.m_Health, 42.0f);
    EXPECT_FLOAT_EQ(record.m_LandingPoint.x, landing.x);
    EXPECT_FLOAT_EQ(record.m_LandingPoint.y, landing.y);
    EXPECT_GE(record.m_LeaveTime, before + 30.0f);
    EXPECT_LE(record.m_LeaveTime, after + 30.0f);
    EXPECT_FLOAT_EQ(record.m_CaptureRate, 1666.6666f);
    EXPECT_FLOAT_EQ(record.m_InfrastructureRate, 0.0008f);
    EXPECT_FLOAT_EQ(record.m_PopulationRate, 0.0f);
    EXPECT_EQ(record.m_Prisoners.GetSpeciesCount(2), 4);
    // The craft's hold is changed after the landing; a record that shared it would now show 1
    // instead of 4.
    wraith->m_PrisonerHold.SetSpeciesCount(2, 1);
    EXPECT_EQ(record.m_Prisoners.GetSpeciesCount(2), 4) << "the unit keeps its own copy";

    EXPECT_FALSE(wraith->IsSpawned());
    EXPECT_FALSE(wraith->IsTargetable());
    EXPECT_FALSE(wraith->IsFocal());
    EXPECT_TRUE(wraith->IsImmobilized());
    EXPECT_EQ(wraith->m_WraithFlags,
              Wraith::kWraithLaunched | Wraith::kWraithLanded | Wraith::kWraithFollowsPlanet);

    // The craft still lies inside the radius with its launched flag set, so more updates must not
    // land it a second time.
    Step(3);
    EXPECT_EQ(planet->GetGroundUnitCount(), 1) << "one landing, one ground unit";
}

} // namespace shipupdatetest
