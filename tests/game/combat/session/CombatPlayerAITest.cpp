// The computer combat player in real battles with real ships: the weights
// from seed A, the end of hold fire by species, the opening rally orders,
// the squad kinds the assignment picks, squads that lose their ships, the
// arriving wave, and two identical battles forming identical squads.
#include "game/combat/session/CombatPlayerAI.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Random.h"
#include "engine/core/sim/RigidBody.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/InfiltrationSquad.h"
#include "game/combat/session/Squad.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include "BattleTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace combat_player_ai_test {

using battletest::LogCapture;

// One fixed step of a thirtieth of a second, used for each update, so repeated runs see the same
// sequence of time steps.
constexpr float kFrame = 1.0f / 30.0f;
// In the launch: players 0 (the planet's owner) and 1 are allied; 2 is
// their enemy; 3 observes.
constexpr int32_t kOwner = 0;
constexpr int32_t kAlly = 1;
constexpr int32_t kEnemy = 2;
constexpr int32_t kObserver = 3;

ShipLaunchParams HumanShip(int32_t shipClass, int32_t player)
{
    // The class number is used directly as the row index, so it must be 0, 1 or 2. Each row gives
    // three section names, which become paths such as Species/Human/sections/CRArmor.shipsection.
    static const char* const kSections[3][3] = {
        {"DEScout", "DECommand", "DEFusion"},
        {"CRArmor", "CRCommand", "CRFusion"},
        {"DNArmor", "DNCommand", "DNFusion"},
    };
    ShipLaunchParams record;
    record.m_DesignName = "Squaddie";
    record.m_CombatPlayerIndex = player;
    record.m_Species = 0;
    for (const char* name : kSections[shipClass]) {
        ShipSectionEntry entry;
        entry.m_SectionPath = std::string("Species/Human/sections/") + name + ".shipsection";
        record.m_Sections.push_back(entry);
    }
    return record;
}

Vec3 PositionOf(const ShipBase& ship)
{
    return ship.GetRigidBody().m_ActiveConfig.m_Centroid;
}

// The state before a step that yields target: the step is invertible.
uint32_t StateBefore(uint32_t target)
{
    // Newton's iteration for the inverse of an odd multiplier modulo 2^32. An odd number squared
    // is 1 modulo 8, so the multiplier starts as its own inverse in the low 3 bits. Each pass
    // doubles the correct bits: 6, 12, 24, 48, 96, so five passes more than cover 32. Unsigned
    // wraparound is part of the method.
    uint32_t inverse = 1664525u;
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - 1664525u * inverse;
    // Undoes the step in reverse order: first the added constant, then the multiplication. One
    // step from the result therefore lands on target exactly.
    return (target - 1013904223u) * inverse;
}

// Each squad as its kind and its members, then pending members, by ship index.
struct SquadPicture {
    int32_t m_Kind = 0;
    std::vector<int32_t> m_Members;
    std::vector<int32_t> m_Pending;
    // Compares the kind and both lists element by element, so the order of ships within a squad
    // counts as well as which ships it holds.
    bool operator==(const SquadPicture&) const = default;
};

// Compares addresses only, so neither ship is read. A ship that is not in the list gives -1.
int32_t IndexOf(const std::vector<Ship*>& ships, const Ship* ship)
{
    for (size_t i = 0; i < ships.size(); ++i) {
        if (ships[i] == ship)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Replaces ship pointers by spawn indexes, because pointers differ between two battles while
// indexes can be compared. The squads keep the order in which the player holds them.
std::vector<SquadPicture> Picture(const CombatPlayerAI& ai, const std::vector<Ship*>& ships)
{
    std::vector<SquadPicture> picture;
    for (const std::unique_ptr<Squad>& squad : ai.GetSquads()) {
        SquadPicture entry;
        entry.m_Kind = squad->GetKind();
        for (const Ship* ship : squad->GetMembers())
            entry.m_Members.push_back(IndexOf(ships, ship));
        for (const Ship* ship : squad->GetRecruits())
            entry.m_Pending.push_back(IndexOf(ships, ship));
        picture.push_back(entry);
    }
    return picture;
}

// The kind of the squad the ship is in; -1 for none.
int32_t KindOf(const Ship* ship)
{
    // A null ship also gives -1, so a failed spawn looks like a ship without a squad. Checks that
    // a kind is not some value therefore need a second check against -1.
    return ship && ship->GetSquad() ? ship->GetSquad()->GetKind() : -1;
}

// Loads the game data once for the suite and gives each test its own launch record and battle. A
// test edits the record through Computer, calls StartBattle, then adds ships or changes the planet
// and advances time with Run. SetPopulation, Make, Player and AI need a running battle, and the
// row of ships is placed from the far point that StartBattle computes. Tests that loop over cases
// replace the record at the start of a pass and call TearDown at its end.
class CombatPlayerAITest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The file system is shut down first so that it is initialised afresh on the test data
        // directory, and it comes before the loads below that read game data.
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        SpeciesInfo::Init();
        {
            LogCapture quiet(0);
            GlobalConsts::LoadAll();
        }
        s_pDefinitions = std::make_unique<GameDefinitions>();
        // The earlier capture has already ended with its inner block, so the two never overlap.
        LogCapture quiet(0);
        s_bLoaded = s_pDefinitions->LoadGameDefinitions();
    }
    static void TearDownTestSuite() { s_pDefinitions.reset(); }

    void SetUp() override
    {
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs on
        // definitions that did not load.
        ASSERT_TRUE(s_bLoaded);
        battletest::RegisterCommandsOnce();
        m_Launch = battletest::MakeLaunchWithoutShips();
    }
    void TearDown() override
    {
        LogCapture quiet(0);
        // Some tests call TearDown themselves and the framework calls it again afterwards.
        // Resetting an empty pointer does nothing, so the second call does no harm.
        m_pBattle.reset();
    }

    // The launch record's player as a computer player.
    PlayerLaunchParams& Computer(int32_t index, int32_t species, bool holdFire = false)
    {
        // The result refers to the entry inside m_Launch, so a caller can go on to set more
        // fields, such as the tactic. All of this has to happen before StartBattle, which creates
        // the battle from the record.
        PlayerLaunchParams& player = m_Launch.m_Players[static_cast<size_t>(index)];
        player.m_bAI = true;
        player.m_Species = species;
        player.m_bStartHoldFire = holdFire;
        return player;
    }
    void StartBattle()
    {
        LogCapture quiet(0);
        m_pBattle = GameCombatSim::Create(m_Launch, 0);
        ASSERT_NE(m_pBattle, nullptr);
        ASSERT_NE(m_pBattle->GetCombatPlanet(), nullptr);
        const Vec3 centre = m_pBattle->GetCombatPlanet()->GetTrafficSphere().center;
        // Ships start 25000 units along x from the centre of the planet's traffic sphere, in the
        // plane z = 0.
        m_Far = Vec3(centre.x + 25000.0f, centre.y, 0.0f);
    }
    // The planet's population, its other values as launched.
    void SetPopulation(float population)
    {
        Planet* planet = m_pBattle->GetCombatPlanet();
        CombatPlanetFigures figures;
        figures.m_Population = population;
        LogCapture quiet(0);
        // Runs Init again with the planet's own player, context and name. Figures other than the
        // population take the defaults of a new CombatPlanetFigures.
        planet->Init(planet->GetPlayerIndex(), planet->GetContext(), figures, planet->GetName(), 0);
    }
    Ship* Make(int32_t shipClass, int32_t player, const Vec3& at)
    {
        LogCapture quiet(0);
        auto* ship = static_cast<Ship*>(m_pBattle->SpawnShip(HumanShip(shipClass, player), at, Quat()));
        if (ship) {
            // Applied after the spawn and only when it gave a ship. The weapons time of 1e9 lies
            // far beyond the end of these battles, the longest of which runs for less than a
            // minute.
            ship->SetInvulnerable(true);
            ship->m_WeaponsFreeTime = 1e9f;
            ship->m_bDeathByPlanetProximity = false;
        }
        return ship;
    }
    // n ships of the class in a row from the far point, 300 apart.
    std::vector<Ship*> MakeRow(int32_t n, int32_t shipClass, int32_t player, float y = 0.0f)
    {
        std::vector<Ship*> ships;
        // With n = 3 the ships stand at 0, 300 and 600 from the far point along x; y moves the
        // whole row sideways. The order of the result is the spawn order, which the tests rely on
        // when they index it.
        for (int32_t i = 0; i < n; ++i)
            ships.push_back(Make(shipClass, player, Vec3(m_Far.x + 300.0f * i, m_Far.y + y, 0.0f)));
        return ships;
    }
    void Run(float seconds)
    {
        LogCapture quiet(0);
        // Rounds to the nearest frame instead of truncating, since the float division can fall
        // just short of a whole number. 1.1 seconds gives 33 frames, and kFrame itself gives
        // exactly one.
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i)
            m_pBattle->Update(kFrame, true);
    }
    CombatPlayer& Player(int32_t index) { return *m_pBattle->GetPlayer(index); }
    // Dereferences the computer player without a check, so the index must be one that was set up
    // with Computer and still has its computer player.
    CombatPlayerAI& AI(int32_t index) { return *Player(index).GetAI(); }

    // Shared by all tests of the suite: built once before the first and released after the last.
    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
    CombatLaunchParams m_Launch;
    std::unique_ptr<GameCombatSim> m_pBattle;
    Vec3 m_Far;
};

std::unique_ptr<GameDefinitions> CombatPlayerAITest::s_pDefinitions;
bool CombatPlayerAITest::s_bLoaded = false;

TEST_F(CombatPlayerAITest, WeightsComeFromThreeDrawsOfSeedAAndTheLowestSeedDoesNotOverflow)
{
    Computer(kEnemy, SPECIES_HUMAN);
    StartBattle();
    auto weight = [](uint32_t draw, int64_t mod, int64_t base) {
        // Widens to 64 bits before taking the magnitude, because 2^31 does not fit a signed 32-bit
        // value. Modulus 13 with base 4 gives weights 4 to 16; modulus 2 with base 1 gives 1 or 2.
        return static_cast<int32_t>(std::llabs(static_cast<int64_t>(static_cast<int32_t>(draw))) % mod +
                                    base);
    };
    // The first draw 0x80000000 is INT32_MIN as a signed value: its
    // magnitude 2^31 leaves 11 over 13.
    const uint32_t starts[] = {StateBefore(0x80000000u), 12345u, 0xfffffff0u};
    for (uint32_t start : starts) {
        uint32_t walk = start;
        // The declarators are evaluated from left to right, so d0, d1 and d2 are the first, second
        // and third draw, matched below to weights A, B and C.
        const uint32_t d0 = RandomStep(walk), d1 = RandomStep(walk), d2 = RandomStep(walk);
        // GetSeedState returns a reference, so this sets the battle's own seed. It must come
        // before the constructor below, which takes its draws from it.
        m_pBattle->GetSeedState() = start;
        CombatPlayerAI ai(Player(kEnemy));
        EXPECT_EQ(ai.GetWeightA(), weight(d0, 13, 4)) << start;
        EXPECT_EQ(ai.GetWeightB(), weight(d1, 13, 4)) << start;
        EXPECT_EQ(ai.GetWeightC(), weight(d2, 2, 1)) << start;
        EXPECT_EQ(m_pBattle->GetSeedState(), walk) << "three draws, no more";
    }
    m_pBattle->GetSeedState() = StateBefore(0x80000000u);
    CombatPlayerAI lowest(Player(kEnemy));
    // The remainder 11 plus the base 4, written out so that this check does not depend on the
    // weight helper above.
    EXPECT_EQ(lowest.GetWeightA(), 15);
}

TEST_F(CombatPlayerAITest, RoruHoldsFireUntilAHostilePlayerFires)
{
    Computer(kObserver, SPECIES_RORU, true);
    StartBattle();
    // Five seconds without a hostile shot: the decision exists, but it is one not to release, so
    // hold fire stays on.
    Run(5.0f);
    ASSERT_TRUE(AI(kObserver).IsStarted());
    ASSERT_NE(AI(kObserver).GetOpenFire(), nullptr);
    EXPECT_FALSE(AI(kObserver).GetOpenFire()->release);
    EXPECT_TRUE(Player(kObserver).m_bHoldFire);
    // Sets the fired mark directly, so the test needs no real shot. The 33 frames that follow must
    // be enough for the computer player to react.
    Player(kEnemy).SetHasFired();
    Run(1.1f);
    EXPECT_FALSE(Player(kObserver).m_bHoldFire);
}

// A seed A state whose first chance draw at 0.3 comes out as wanted and, when
// it releases, whose release time lies below the limit.
uint32_t HumanSeed(bool release, float below)
{
    // Tries 1, 2, 3 and so on, and returns the untouched start value, not the advanced seed. When
    // a release is wanted, the limit must be above 30, the lowest time the formula gives, or the
    // search never ends. When none is wanted, the limit is ignored.
    for (uint32_t start = 1;; ++start) {
        uint32_t seed = start;
        if (RandomChance(seed, 0.3f) != release)
            continue;
        if (!release || RandomFloat(seed) * 210.0f + 30.0f < below)
            return start;
    }
}

TEST_F(CombatPlayerAITest, HumanReleasesHoldFireAtItsDrawnTimeOrWaitsForHostileFire)
{
    for (bool release : {true, false}) {
        SCOPED_TRACE(release ? "released by time" : "held");
        // Each pass needs a new record, because Computer writes into it and the battle of the
        // previous pass was created from it.
        m_Launch = battletest::MakeLaunchWithoutShips();
        Computer(kOwner, SPECIES_HUMAN, true);
        StartBattle();
        // The limit of 40 keeps the wait short; the formula alone can give times up to 240
        // seconds.
        const uint32_t start = HumanSeed(release, 40.0f);
        uint32_t expected = start;
        const bool chance = RandomChance(expected, 0.3f);
        // The time is drawn only when the chance succeeds. Otherwise no second draw is made and
        // the expected time is 0.
        const float time = chance ? RandomFloat(expected) * 210.0f + 30.0f : 0.0f;
        // Start-up is the first thing of the first frame to draw from seed A.
        m_pBattle->GetSeedState() = start;
        Run(kFrame);
        ASSERT_TRUE(AI(kOwner).IsStarted());
        const OpenFireDecision* decision = AI(kOwner).GetOpenFire();
        ASSERT_NE(decision, nullptr);
        EXPECT_EQ(decision->release, release);
        EXPECT_FLOAT_EQ(decision->time, time);
        if (release) {
            EXPECT_GE(time, 30.0f);
            EXPECT_LT(time, 40.0f);
            // Brackets the release. With a drawn time of 35 the first check falls at about 34
            // seconds, still holding, and the second at about 36.1, after the release.
            Run(time - 1.0f);
            EXPECT_TRUE(Player(kOwner).m_bHoldFire);
            Run(2.1f);
            EXPECT_FALSE(Player(kOwner).m_bHoldFire);
        } else {
            // A decision not to release carries time 0, and this long wait shows that the zero is
            // not taken as a release time already reached.
            Run(45.0f);
            EXPECT_TRUE(Player(kOwner).m_bHoldFire);
            Player(kEnemy).SetHasFired();
            Run(1.1f);
            EXPECT_FALSE(Player(kOwner).m_bHoldFire);
        }
        TearDown();
    }
}

TEST_F(CombatPlayerAITest, RededoWeakerThanAHostileKeepsHoldFireAndEqualReleasesByTheFormula)
{
    for (bool weaker : {true, false}) {
        SCOPED_TRACE(weaker ? "weaker" : "equal");
        m_Launch = battletest::MakeLaunchWithoutShips();
        Computer(kAlly, SPECIES_REDEDO, true);
        StartBattle();
        // One cruiser of the same design on each side gives equal strengths. The weaker case adds
        // a destroyer to the enemy, which tips the comparison.
        Make(1, kAlly, m_Far);
        Make(1, kEnemy, Vec3(m_Far.x, m_Far.y + 3000.0f, 0.0f));
        if (weaker)
            Make(0, kEnemy, Vec3(m_Far.x + 500.0f, m_Far.y + 3000.0f, 0.0f));
        const float own = CombatPlayerAI::FleetStrength(Player(kAlly));
        ASSERT_GT(own, 0.0f) << "the cruiser carries weapons";
        ASSERT_EQ(CombatPlayerAI::FleetStrength(Player(kEnemy)) > own, weaker);
        const uint32_t start = 424242u;
        uint32_t expected = start;
        // The player's own strength shortens the wait, and the result is cut off at 0. A draw of
        // 0.5 with strength 500 gives 117.5 + 5 - 5 = 117.5 seconds.
        const float time = std::max(RandomFloat(expected) * 235.0f + 5.0f - own * 0.01f, 0.0f);
        m_pBattle->GetSeedState() = start;
        Run(kFrame);
        const OpenFireDecision* decision = AI(kAlly).GetOpenFire();
        ASSERT_NE(decision, nullptr);
        EXPECT_EQ(decision->release, !weaker);
        EXPECT_FLOAT_EQ(decision->time, weaker ? 0.0f : time);
        // The squad formed in the same think steps the seed once per
        // behaviour after the decision.
        RandomStep(expected);
        RandomStep(expected);
        uint32_t unreleased = start;
        RandomStep(unreleased);
        RandomStep(unreleased);
        // When equal, the seed has moved three steps: one for the release time and two for the
        // squad's behaviours. When weaker, no time is drawn, so only the two behaviour steps
        // remain.
        EXPECT_EQ(m_pBattle->GetSeedState(), weaker ? unreleased : expected);
        TearDown();
    }
}

TEST_F(CombatPlayerAITest, StartUpAgainstAHostilePlanetGivesAlternatingRallyOrdersTowardsIt)
{
    Computer(kEnemy, SPECIES_HUMAN);
    StartBattle();
    // The ships must exist before the first frame, since start-up gives its rally orders then.
    const std::vector<Ship*> ships = MakeRow(3, 0, kEnemy);
    // Copied before the frame, so the draws of start-up can be replayed from it in the same order.
    const uint32_t seedB = m_pBattle->GetSecondSeed();
    Run(kFrame);
    CombatPlayerAI& ai = AI(kEnemy);
    ASSERT_TRUE(ai.IsStarted());
    uint32_t walk = seedB;
    // Start-up ran in this frame, at this time.
    const float now = m_pBattle->GetTime();
    EXPECT_FLOAT_EQ(ai.GetHoldUntil(), now + RandomFloat(walk) * 0.01f);
    for (int i = 0; i < 8; ++i)
        RandomStep(walk);
    EXPECT_EQ(m_pBattle->GetSecondSeed(), walk) << "one draw for the hold, four per offset";

    Vec3 centroid(0.0f, 0.0f, 0.0f);
    // The average of the three positions; the fixed divisor matches the row of three made above.
    for (const Ship* ship : ships) {
        centroid.x += PositionOf(*ship).x / 3.0f;
        centroid.y += PositionOf(*ship).y / 3.0f;
    }
    const Vec3 planet = m_pBattle->GetCombatPlanet()->GetPosition();
    for (const Vec3* offset : {&ai.GetRallyOffset1(), &ai.GetRallyOffset2()}) {
        // Offsets are measured in the plane only, with a length from 10 to 1500 and no z part. The
        // sign of the dot product below then shows that each lies within 90 degrees of the
        // direction to the planet.
        const float length = std::sqrt(offset->x * offset->x + offset->y * offset->y);
        EXPECT_EQ(offset->z, 0.0f);
        EXPECT_GE(length, 10.0f);
        EXPECT_LE(length, 1500.0f);
        // Never away from the planet.
        EXPECT_GE(offset->x * (planet.x - centroid.x) + offset->y * (planet.y - centroid.y), 0.0f);
    }
    EXPECT_NE(ai.GetRallyOffset1().x, ai.GetRallyOffset2().x);
    ASSERT_GT(ai.GetHoldUntil(), now);
    for (size_t i = 0; i < ships.size(); ++i) {
        // Ships 0 and 2 take the first offset and ship 1 the second. The order is relative to each
        // ship's own place, so the row keeps its shape within each group.
        const Vec3& offset = i % 2 == 0 ? ai.GetRallyOffset1() : ai.GetRallyOffset2();
        const Vec3& to = ships[i]->m_Waypoint.Position;
        // Positions are read after the frame while the orders were given during it, so the
        // comparison allows a difference of one unit.
        EXPECT_NEAR(to.x - PositionOf(*ships[i]).x, offset.x, 1.0f) << i;
        EXPECT_NEAR(to.y - PositionOf(*ships[i]).y, offset.y, 1.0f) << i;
        EXPECT_EQ(ships[i]->GetStance(), STANCE_NORMAL);
    }
    EXPECT_TRUE(ai.GetSquads().empty()) << "assignment begins at the next think";
    // The first think puts the undetected attacker's ships into its
    // infiltration squad, which disbands at once when they are already at
    // its orbit point; the next think gives them their lasting squads.
    Run(2.5f);
    EXPECT_FALSE(ai.GetSquads().empty());
}

TEST_F(CombatPlayerAITest, FleetWeightAgainstThePlanetsPopulationSendsEveryShipToThePlanetAssault)
{
    struct Case {
        float m_Population;
        bool m_bAssault;
    };
    // The two populations lie on either side of 3000000, a million for each point of the fleet
    // weight 3 asserted below. 3000001 is still exact as a float, so the second case is over by
    // just one.
    for (const Case& c : {Case{2500000.0f, true}, Case{3000001.0f, false}}) {
        SCOPED_TRACE(c.m_Population);
        m_Launch = battletest::MakeLaunchWithoutShips();
        Computer(kEnemy, SPECIES_HUMAN);
        StartBattle();
        SetPopulation(c.m_Population);
        const std::vector<Ship*> ships = MakeRow(3, 0, kEnemy);
        ASSERT_EQ(CombatPlayerAI::FleetWeight(Player(kEnemy)), 3);
        for (const Ship* ship : ships) {
            // Establishes that these are ordinary ships by all three tests, so the kinds expected
            // below do not come from a special role.
            ASSERT_FALSE(IsMineShip(*ship));
            ASSERT_FALSE(CanBombardPlanets(*ship));
            ASSERT_FALSE(IsSupportShip(*ship));
        }
        // Without this the undetected attacker's new ships would go to the strike squad first, and
        // the rule under test would not decide.
        AI(kEnemy).SetDetected();
        Run(2.0f);
        if (c.m_bAssault) {
            for (const Ship* ship : ships)
                EXPECT_EQ(KindOf(ship), 3);
        } else {
            // The balance rule: nothing in either group sends the first to 2.
            EXPECT_EQ(KindOf(ships[0]), 2);
        }
        TearDown();
    }
}

TEST_F(CombatPlayerAITest, TheBalanceWeightsDecideBetweenFleetEngagementAndPlanetAssault)
{
    struct Case {
        int32_t m_A, m_B, m_C;
        int32_t m_Kind;
    };
    // One cruiser already in kind 2, none in kind 3: B x 1 against A x 0.
    for (const Case& c : {Case{4, 16, 2, 3}, Case{4, 0, 2, 2}}) {
        m_Launch = battletest::MakeLaunchWithoutShips();
        Computer(kEnemy, SPECIES_HUMAN);
        StartBattle();
        // So large a population keeps the fleet weight of two cruisers from sending everything to
        // the planet, which leaves the choice to the balance weights.
        SetPopulation(1e9f);
        CombatPlayerAI& ai = AI(kEnemy);
        ai.SetDetected();
        // Replaces the weights drawn from the seed. With B = 16 the comparison is 16 against 0 and
        // the ship goes to kind 3; with B = 0 it is 0 against 0, and the tie goes to kind 2.
        ai.SetWeights(c.m_A, c.m_B, c.m_C);
        Ship* first = Make(1, kEnemy, m_Far);
        Ship* second = Make(1, kEnemy, Vec3(m_Far.x + 400.0f, m_Far.y, 0.0f));
        ai.AssignShipToSquad(first, 2);
        // Called directly and without running a frame, so nothing but this one assignment can
        // place the second ship.
        ai.AssignShips({second});
        EXPECT_EQ(KindOf(second), c.m_Kind) << c.m_A << " " << c.m_B;
        EXPECT_EQ(KindOf(first), 2);
        TearDown();
    }
}

TEST_F(CombatPlayerAITest, AnUndetectedAttackerStrikesWithNewShipsUntilAHostileSeesThem)
{
    Computer(kEnemy, SPECIES_HUMAN);
    StartBattle();
    const std::vector<Ship*> first = MakeRow(2, 0, kEnemy);
    Run(2.0f);
    CombatPlayerAI& ai = AI(kEnemy);
    ASSERT_FALSE(ai.IsDetected());
    for (const Ship* ship : first) {
        EXPECT_EQ(KindOf(ship), Squad::kStrikeKind);
        EXPECT_TRUE(ship->IsInSquad());
    }
    // The strike squad has to be the derived class and not just a squad of that kind number; the
    // cast also gives null if no such squad is found.
    ASSERT_NE(dynamic_cast<InfiltrationSquad*>(ai.FindSquad(Squad::kStrikeKind)), nullptr);

    // A released ship keeps its in-squad mark: it is no striker again.
    ASSERT_TRUE(ai.ReleaseShip(first[1]));
    EXPECT_EQ(first[1]->GetSquad(), nullptr);
    EXPECT_FALSE(ai.FindSquad(Squad::kStrikeKind)->HasShip(first[1]));
    Run(1.0f);
    EXPECT_NE(KindOf(first[1]), Squad::kStrikeKind);
    // The check above would also pass for a ship left without a squad, so this one makes sure it
    // was taken into another.
    EXPECT_NE(KindOf(first[1]), -1);

    // A hostile ship beside the strikers sees them.
    Make(0, kOwner, Vec3(m_Far.x, m_Far.y + 600.0f, 0.0f));
    Run(2.0f);
    EXPECT_TRUE(ai.IsDetected());
    // Spawned only after detection, so it shows that new ships no longer become strikers, even
    // though this one has never been in a squad.
    Ship* late = Make(0, kEnemy, Vec3(m_Far.x - 2000.0f, m_Far.y, 0.0f));
    Run(1.0f);
    EXPECT_NE(KindOf(late), -1);
    EXPECT_NE(KindOf(late), Squad::kStrikeKind);
}

TEST_F(CombatPlayerAITest, ASquadThatLosesItsLastShipIsDeletedAndTheOthersKeepTheirOrder)
{
    for (int32_t event : {SHIP_EVENT_UNSPAWNED, SHIP_EVENT_LOST_TO_OTHER}) {
        SCOPED_TRACE(event);
        m_Launch = battletest::MakeLaunchWithoutShips();
        Computer(kEnemy, SPECIES_HUMAN);
        StartBattle();
        CombatPlayerAI& ai = AI(kEnemy);
        const std::vector<Ship*> ships = MakeRow(4, 0, kEnemy);
        // Creates squads of kinds 2, 3 and 5 in that order, with two ships in the last. The middle
        // squad is the one emptied, so a change in the order of the others would show.
        ai.AssignShipToSquad(ships[0], 2);
        ai.AssignShipToSquad(ships[1], 3);
        ai.AssignShipToSquad(ships[2], 5);
        ai.AssignShipToSquad(ships[3], 5);
        // Turns the pending ships into members; the member list compared at the end of the pass
        // depends on it.
        ai.AbsorbRecruits();
        ASSERT_EQ(ai.GetSquads().size(), 3u);
        {
            LogCapture quiet(0);
            if (event == SHIP_EVENT_UNSPAWNED)
                ships[1]->Unspawn();
            else
                ships[1]->SetPlayer(kOwner);
        }
        EXPECT_EQ(ships[1]->GetSquad(), nullptr);
        std::vector<int32_t> kinds;
        for (const std::unique_ptr<Squad>& squad : ai.GetSquads())
            kinds.push_back(squad->GetKind());
        EXPECT_EQ(kinds, (std::vector<int32_t>{2, 5}));
        // One of two gone leaves the squad standing.
        {
            LogCapture quiet(0);
            ships[2]->Unspawn();
        }
        ASSERT_EQ(ai.GetSquads().size(), 2u);
        EXPECT_EQ(ai.GetSquads()[1]->GetMembers(), (std::vector<Ship*>{ships[3]}));
        TearDown();
    }
}

TEST_F(CombatPlayerAITest, TakingTheComputerAwayLeavesNoShipPointingAtASquad)
{
    Computer(kEnemy, SPECIES_HUMAN);
    StartBattle();
    const std::vector<Ship*> ships = MakeRow(2, 0, kEnemy);
    AI(kEnemy).AssignShipToSquad(ships[0], 2);
    AI(kEnemy).AssignShipToSquad(ships[1], 3);
    AI(kEnemy).AbsorbRecruits();
    // The computer player must not be reached through AI after this call; the checks go through
    // the ships instead.
    Player(kEnemy).SetAI(false);
    EXPECT_EQ(ships[0]->GetSquad(), nullptr);
    EXPECT_EQ(ships[1]->GetSquad(), nullptr);
    // Runs on for two seconds to show that the battle still updates with ships whose squad has
    // gone.
    Run(2.0f);
}

TEST_F(CombatPlayerAITest, AShipIsNeverInTwoSquadsUnderEitherTactic)
{
    for (int32_t tactic : {CombatAITactic::kPlanetAssault, CombatAITactic::kEscort}) {
        SCOPED_TRACE(tactic);
        m_Launch = battletest::MakeLaunchWithoutShips();
        Computer(kEnemy, SPECIES_HUMAN).m_AIKind = tactic;
        StartBattle();
        SetPopulation(1e9f);
        std::vector<Ship*> ships = MakeRow(3, 0, kEnemy);
        // Adds two cruisers 800 units to the side, so the assignment has two ship classes to
        // distribute.
        for (Ship* ship : MakeRow(2, 1, kEnemy, 800.0f))
            ships.push_back(ship);
        Run(2.0f);
        const CombatPlayerAI& ai = AI(kEnemy);
        ASSERT_NE(ai.GetTactic(), nullptr);
        EXPECT_EQ(ai.GetTactic()->GetKind(), tactic);
        for (const Ship* ship : ships) {
            int32_t holders = 0;
            for (const std::unique_ptr<Squad>& squad : ai.GetSquads())
                holders += squad->HasShip(ship) ? 1 : 0;
            // Exactly one: 0 would mean a ship left out and 2 a ship held twice. The checks after
            // it confirm that the ship's own pointer names the squad that holds it.
            EXPECT_EQ(holders, 1);
            ASSERT_NE(ship->GetSquad(), nullptr);
            EXPECT_TRUE(ship->GetSquad()->HasShip(ship));
        }
        TearDown();
    }
}

TEST_F(CombatPlayerAITest, TheArrivingWaveJoinsItsSquadsAsMembers)
{
    // This record comes with ships, unlike the one SetUp made, and has to be in place before
    // Computer edits it.
    m_Launch = battletest::MakeLaunch();
    Computer(kEnemy, SPECIES_REZID);
    StartBattle();
    Run(1.0f);
    const CombatPlayerAI& ai = AI(kEnemy);
    ASSERT_FALSE(ai.GetSquads().empty());
    int32_t members = 0;
    for (const std::unique_ptr<Squad>& squad : ai.GetSquads()) {
        // No ship may still be pending after one second, so the count below covers the whole wave.
        // Index 2 here is the third player, counted from one.
        EXPECT_TRUE(squad->GetRecruits().empty());
        members += static_cast<int32_t>(squad->GetMembers().size());
    }
    EXPECT_EQ(members, 2) << "the launch gives player 3 two ships";
}

TEST_F(CombatPlayerAITest, TwoIdenticalBattlesFormIdenticalSquads)
{
    std::vector<SquadPicture> pictures[2];
    int32_t weights[2][3] = {};
    for (int run = 0; run < 2; ++run) {
        m_Launch = battletest::MakeLaunchWithoutShips();
        Computer(kEnemy, SPECIES_HUMAN).m_AIKind = CombatAITactic::kPlanetAssault;
        Computer(kAlly, SPECIES_REDEDO);
        StartBattle();
        SetPopulation(1e9f);
        std::vector<Ship*> ships;
        // The classes cycle 0, 1, 2, 0, 1, 2, 0, so the first wave is a mix of all three.
        for (int i = 0; i < 7; ++i)
            ships.push_back(Make(i % 3, kEnemy, Vec3(m_Far.x + 500.0f * i, m_Far.y, 0.0f)));
        Run(3.0f);
        // A second wave arrives when squads already exist, so the comparison also covers how later
        // ships are spread over them.
        for (Ship* ship : MakeRow(3, 1, kEnemy, 1500.0f))
            ships.push_back(ship);
        Run(2.0f);
        // Taken before TearDown destroys the battle. The picture holds indexes only, so it can be
        // compared after the ships are gone.
        pictures[run] = Picture(AI(kEnemy), ships);
        weights[run][0] = AI(kEnemy).GetWeightA();
        weights[run][1] = AI(kEnemy).GetWeightB();
        weights[run][2] = AI(kEnemy).GetWeightC();
        TearDown();
    }
    // Two empty pictures would compare equal, so this guards against a battle that formed no
    // squads at all.
    ASSERT_FALSE(pictures[0].empty());
    EXPECT_EQ(pictures[0], pictures[1]);
    // Plain arrays would not be compared by content here, so both are copied into vectors.
    EXPECT_EQ(std::vector<int32_t>(weights[0], weights[0] + 3),
              std::vector<int32_t>(weights[1], weights[1] + 3));
}

} // namespace combat_player_ai_test
