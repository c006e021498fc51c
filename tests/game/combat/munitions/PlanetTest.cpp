// The battle's planet at a colony: its damage model (modifier, species and
// owner factors, climate, clamps, speeches, reports), plague hits, the keys
// of an environment's planet block, its textures and haze, resources, its
// missile defence (launchers, hold fire, the initial delay, target choice),
// elimination by assets, and its drawing in a battle view.
#include "game/combat/entities/Planet.h"

#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/core/sim/SceneTestModel.h"
#include "game/combat/entities/PlanetConstants.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/EliminationCondition.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/TimeLimitCondition.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/PlanetTextureSets.h"
#include "game/defs/SpeciesInfo.h"

#include "TestSupport.h"
#include "game/combat/session/BattleTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace planettest {

// Drives the single planet of a real battle through its public calls and checks the numbers that
// come out. PlanetTest creates the battle in SetUp, and Reset runs the planet's Init again
// whenever a test needs another owner or other values. PlanetKeysTest leaves SetUp empty and
// creates its battle in Build, from an environment text the test supplies. Battle time stands
// still until a test calls Update, directly or through RunUntil or PhaseAdvance, so damage can be
// checked without a frame passing. BoxShip supplies targets where the missile defence needs them.
constexpr float kFrame = 1.0f / 30.0f;

// A ship with one box part whose frame follows its rigid body, so the
// battle's radius query finds it.
class BoxShip : public ShipBase {
public:
    BoxShip()
    {
        m_Object.m_Model.m_pModel = &m_Model;
        m_Object.m_Model.m_pFrame = &m_Frame;
        SetRootFrame(&m_Frame);
        PhysicalEntity::AttachObject(this, &m_Object);
        SetHealth(1e6f);
        m_bDeathByPlanetProximity = false;
    }
    // Detaches the object while it still exists: members are destroyed right after this body, and
    // the ShipBase part after them.
    ~BoxShip() override { PhysicalEntity::AttachObject(nullptr, &m_Object); }
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // Moves the ship at once, without a simulation step. The rigid body and the frame hold
    // separate copies of the position, so both are written here.
    void PlaceAt(const Vec3& at)
    {
        GetRigidBody().m_ActiveConfig.m_Centroid = at;
        Mat4& m = m_Frame.GetToParentMatrix();
        m(3, 0) = at.x;
        m(3, 1) = at.y;
        m(3, 2) = at.z;
        // The world matrix is refreshed first because the object's bounds are worked out from the
        // frame's position.
        m_Frame.UpdateWorld();
        m_Object.UpdateBounds();
        if (CombatSim* world = GetWorld()) {
            // The partition files objects by where they are, so the object is taken out and put in
            // again after the move; otherwise a radius query could look for it at the old place.
            world->GetPartition().Remove(&m_Object);
            world->GetPartition().Insert(&m_Object);
        }
    }

    qvtest::BoxModel m_Model{20.0f};
    Frame m_Frame;
    SceneObject m_Object;
    static ClassDesc s_ClassDesc;
};
const EntityFactoryOf<BoxShip> s_BoxShipFactory;
// The base class is given by name. Ship passes this descriptor to CreateEntity, which gets its
// BoxShip through the factory.
ClassDesc BoxShip::s_ClassDesc("PlanetTestBoxShip", "ShipBase", &s_BoxShipFactory);

// The shipped definitions and planet texture sets.
std::unique_ptr<GameDefinitions> LoadContent()
{
    auto definitions = battletest::LoadShippedDefinitions(true);
    // The texture sets are static and outlive a test, so what an earlier one loaded, such as the
    // haze script, is dropped before the shipped sets are read.
    PlanetTextureSets::Reset();
    LoadPlanetResources();
    return definitions;
}

// Players 1 and 2 (Human and Rededo) allied against 3, an observer; the
// planet belongs to player 1.
class PlanetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The definitions are loaded before the battle is created and are held by the fixture for
        // as long as the battle runs.
        m_pDefinitions = LoadContent();
        ASSERT_TRUE(m_pDefinitions);
        battletest::LogCapture quiet(0);
        EntityClassRegistry::RelinkHierarchy();
        m_pBattle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 0);
        ASSERT_TRUE(m_pBattle);
        ASSERT_NE(Planet::GetCombatPlanet(), nullptr);
    }
    void TearDown() override
    {
        battletest::LogCapture quiet(0);
        // Undoes SetUp in reverse: battle, definitions, file system. A test may already have reset
        // the battle itself, since resetting an empty pointer does nothing.
        m_pBattle.reset();
        m_pDefinitions.reset();
        FileSystem::Shutdown();
    }
    // Needs a running battle; once the battle is gone GetCombatPlanet returns null and this must
    // not be called.
    Planet& ThePlanet() { return *Planet::GetCombatPlanet(); }
    // The planet set up again for an owner with those values; ideal is the
    // owner's ideal suitability.
    void Reset(int32_t owner, float population, float suitability = 8.0f, float ideal = 3.0f)
    {
        PlanetClientContext context;
        // The ideal suitability travels in the client context, not in the stats with the planet's
        // own values.
        context.m_ValueA = ideal;
        PlanetStats stats;
        stats.m_Population = population;
        // Infrastructure and resources are the same after every Reset, so tests can expect 10 and
        // 30 as starting values.
        stats.m_Infrastructure = 10.0f;
        stats.m_Suitability = suitability;
        stats.m_Resources = 30;
        battletest::LogCapture quiet(0);
        ThePlanet().Init(owner, context, stats, "Tessaly Prime", 0);
    }
    BoxShip* Ship(int32_t player, const Vec3& at)
    {
        // The entity is created unspawned so that it already has its player when Spawn runs. The
        // player index counts from 0.
        auto* ship =
            static_cast<BoxShip*>(m_pBattle->CreateEntity(&BoxShip::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
        ship->SetPlayerIndex(player);
        ship->Spawn();
        ship->PlaceAt(at);
        return ship;
    }
    void RunUntil(float time)
    {
        battletest::LogCapture quiet(0);
        // The time is absolute battle time, not a duration. Whole frames are run, so the battle
        // can end up to about one frame past it.
        while (m_pBattle->GetTime() < time)
            m_pBattle->Update(kFrame, true);
    }

    std::unique_ptr<GameDefinitions> m_pDefinitions;
    std::unique_ptr<GameCombatSim> m_pBattle;
};

TEST_F(PlanetTest, TheModifierScalesAndRisesOnlyWithItsFlags)
{
    Reset(0, 1000.0f);
    Planet& planet = ThePlanet();
    // The modifier starts at 1 and each of these hits raises it by 0.015 after its own damage is
    // done, so 100 costs 100, then 100 * 1.015 = 101.5, then 100 * 1.03 = 103.
    const float expected[] = {100.0f, 101.5f, 103.0f};
    for (float loss : expected) {
        const float before = planet.GetPopulation();
        planet.DamagePlanet(2, 0, 100.0f, 0.0f, 0.0f, 0x6);
        EXPECT_NEAR(before - planet.GetPopulation(), loss, 0.01f);
    }
    EXPECT_NEAR(planet.GetDamageMod(), 1.045f, 1e-5f);
    // Without 0x2 the modifier is not applied, without 0x4 it stays.
    const float before = planet.GetPopulation();
    planet.DamagePlanet(2, 0, 100.0f, 0.0f, 0.0f, 0);
    EXPECT_NEAR(before - planet.GetPopulation(), 100.0f, 0.01f);
    EXPECT_NEAR(planet.GetDamageMod(), 1.045f, 1e-5f);
    // The totals hold the damage after scaling: 100 + 101.5 + 103 + 100 = 404.5.
    EXPECT_NEAR(planet.GetDamageTotals()[0], 404.5f, 0.01f);
}

TEST_F(PlanetTest, TheOwnersSpeciesScalesPopulationAndInfrastructureButNotClimate)
{
    // Player 2 is Rededo (0.85).
    Reset(1, 1000.0f, 5.0f, 3.0f);
    Planet& planet = ThePlanet();
    // The three amounts are population, infrastructure and climate. The first two are scaled, 1000
    // - 100 * 0.85 = 915 and 10 - 1 * 0.85 = 9.15, while climate moves by the full 2, from 5 to 7.
    planet.DamagePlanet(2, 0, 100.0f, 1.0f, 2.0f, 0);
    EXPECT_NEAR(planet.GetPopulation(), 915.0f, 0.01f);
    EXPECT_NEAR(planet.GetInfrastructure(), 9.15f, 1e-4f);
    EXPECT_NEAR(planet.GetSuitability(), 7.0f, 1e-5f);
}

TEST_F(PlanetTest, ClimateDamageMovesAwayFromTheIdealWithinZeroToTwenty)
{
    struct Case {
        float suit, ideal, damage, after;
    };
    // Above the ideal the value rises and below it the value falls; exactly at the ideal it falls
    // too, 5 to 3. The last two rows reach the clamps: 19.5 + 2 stops at 20 and 1 - 3 stops at 0.
    const Case cases[] = {{5.0f, 3.0f, 2.0f, 7.0f},
                          {5.0f, 8.0f, 2.0f, 3.0f},
                          {5.0f, 5.0f, 2.0f, 3.0f},
                          {19.5f, 0.0f, 2.0f, 20.0f},
                          {1.0f, 4.0f, 3.0f, 0.0f}};
    for (const Case& c : cases) {
        Reset(0, 1000.0f, c.suit, c.ideal);
        ThePlanet().DamagePlanet(2, 0, 0.0f, 0.0f, c.damage, 0);
        EXPECT_FLOAT_EQ(ThePlanet().GetSuitability(), c.after) << c.suit << " ideal " << c.ideal;
    }
}

TEST_F(PlanetTest, AFriendlyRamDamagesAndAFriendlyMissileOnlyRaisesTheModifier)
{
    Reset(0, 1000.0f);
    Planet& planet = ThePlanet();
    // Player 1 is the owner's ally. With the crash flag the hit counts in full in spite of that.
    planet.DamagePlanet(1, 0, 100.0f, 1.0f, 0.0f, Planet::kDamageCrash);
    EXPECT_FLOAT_EQ(planet.GetPopulation(), 900.0f);
    // The same amounts from the same ally without the crash flag leave population and
    // infrastructure alone.
    planet.DamagePlanet(1, 0, 100.0f, 1.0f, 0.0f, 0x6);
    EXPECT_FLOAT_EQ(planet.GetPopulation(), 900.0f);
    EXPECT_FLOAT_EQ(planet.GetInfrastructure(), 9.0f);
    // One step of 0.015 and not two: the ram came without 0x4 and left the modifier at 1.
    EXPECT_NEAR(planet.GetDamageMod(), 1.015f, 1e-6f);
    // The friendly hit booked nothing; the ram did, both ways.
    CombatPlayer& owner = *m_pBattle->GetPlayer(0);
    CombatPlayer& ally = *m_pBattle->GetPlayer(1);
    // The reports mirror each other: the owner's says what the ally did to it, the ally's what it
    // did to the owner. Had the second hit been booked, both would read 200.
    EXPECT_FLOAT_EQ(FindReport(owner.m_Result, ally)->m_ByThem.m_PopulationDamage, 100.0f);
    EXPECT_FLOAT_EQ(FindReport(ally.m_Result, owner)->m_ToThem.m_PopulationDamage, 100.0f);
}

TEST_F(PlanetTest, TheAttackerIsCreditedOnItsReportAboutTheOwner)
{
    Reset(0, 1000.0f);
    ThePlanet().DamagePlanet(2, 0, 40.0f, 2.0f, 1.5f, 0);
    CombatPlayer& owner = *m_pBattle->GetPlayer(0);
    CombatPlayer& attacker = *m_pBattle->GetPlayer(2);
    const TacticalReport* credited = FindReport(attacker.m_Result, owner);
    ASSERT_NE(credited, nullptr);
    EXPECT_FLOAT_EQ(credited->m_ToThem.m_PopulationDamage, 40.0f);
    EXPECT_FLOAT_EQ(credited->m_ToThem.m_InfrastructureDamage, 2.0f);
    EXPECT_FLOAT_EQ(credited->m_ToThem.m_TerraformDamage, 1.5f);
    EXPECT_FLOAT_EQ(FindReport(owner.m_Result, attacker)->m_ByThem.m_TerraformDamage, 1.5f);
    EXPECT_EQ(attacker.m_PopulationCaptured, 0) << "weapons kill, only landed troops capture";

    // An unowned planet books nothing.
    Reset(-1, 1000.0f);
    ThePlanet().DamagePlanet(2, 0, 40.0f, 2.0f, 0.0f, 0);
    // The pointer still refers to the attacker's report from the first half, which would read 80
    // if the second hit had been added to it.
    EXPECT_FLOAT_EQ(credited->m_ToThem.m_PopulationDamage, 40.0f);
}

TEST_F(PlanetTest, SpeechesPlayWhenTheHitDepopulatesAndPerHundredMillionLost)
{
    battletest::HeardSpeech heard;
    ASSERT_TRUE(heard.m_bReady);
    // Fewer than one person counts as depopulated, so this planet is dead before the hit and the
    // hit changes nothing worth announcing.
    Reset(0, 0.5f);
    ThePlanet().DamagePlanet(2, 0, 1.0f, 0.0f, 0.0f, 0);
    EXPECT_EQ(heard.Take(), "") << "already depopulated";

    Reset(0, 1.0f);
    // Moves the clock off its starting value, so the depopulation time compared below is one that
    // the hit must have recorded.
    m_pBattle->Update(kFrame, true);
    // Half a person left is below one, so this hit crosses the line.
    ThePlanet().DamagePlanet(2, 0, 0.5f, 0.0f, 0.0f, 0);
    EXPECT_NE(heard.Take().find("SPEECH_TAC_PLANET_DEAD"), std::string::npos);
    EXPECT_FALSE(ThePlanet().IsTargetable());
    EXPECT_FLOAT_EQ(m_pBattle->GetPlanetDamageTime(), m_pBattle->GetTime()) << "the depopulation time";

    Reset(0, 150000000.0f);
    // The loss adds up across hits. 60 million stays below the mark, the second hit makes 120
    // million, and after the speech the 20 million over the mark are kept towards the next one.
    ThePlanet().DamagePlanet(2, 0, 60000000.0f, 0.0f, 0.0f, 0);
    EXPECT_EQ(heard.Take(), "");
    EXPECT_FLOAT_EQ(ThePlanet().GetPopLost(), 60000000.0f);
    ThePlanet().DamagePlanet(2, 0, 60000000.0f, 0.0f, 0.0f, 0);
    EXPECT_NE(heard.Take().find("SPEECH_TAC_PLANET_LOSE_100M"), std::string::npos);
    EXPECT_FLOAT_EQ(ThePlanet().GetPopulation(), 30000000.0f);
    EXPECT_FLOAT_EQ(ThePlanet().GetPopLost(), 20000000.0f);

    // An unowned colony's end is an enemy colony destroyed.
    Reset(-1, 10.0f);
    ThePlanet().DamagePlanet(2, 0, 20.0f, 0.0f, 0.0f, 0);
    EXPECT_NE(heard.Take().find("SPEECH_TAC_ENEMY_COLONY_DESTROYED"), std::string::npos);
}

TEST_F(PlanetTest, PlagueHitsAreCountedAndReachTheStrategySide)
{
    battletest::HeardSpeech heard;
    ASSERT_TRUE(heard.m_bReady);
    // Bit 2 of the owner's mask stands for plague kind 2, which is why the hit of that kind below
    // is announced as a dud.
    m_pBattle->GetPlayer(0)->m_Options.m_PlagueMask = 1 << 2;
    Planet& planet = ThePlanet();
    planet.HitByPlague(2, 1, true);
    EXPECT_NE(heard.Take().find("SPEECH_TAC_INCOMING_BIO_HIT"), std::string::npos);
    planet.HitByPlague(2, 2, true);
    EXPECT_NE(heard.Take().find("SPEECH_TAC_INCOMING_BIO_DUD"), std::string::npos);
    // With the last argument false the hit is silent but still counted.
    planet.HitByPlague(2, 1, false);
    EXPECT_EQ(heard.Take(), "");
    // Hits of one kind from one player share a record: player 2 has two hits of kind 1 and one of
    // kind 2. The dud has its record as well.
    const std::vector<PlagueHit> expected = {{2, 1, 2}, {2, 2, 1}};
    ICombatPlanet* strategySide = GetCombatPlanet();
    ASSERT_EQ(strategySide, &planet);
    EXPECT_EQ(strategySide->GetPlagueHits().GetHits(), expected);
    int32_t state[4] = {};
    strategySide->GetState(state);
    // Three floats in their bits, then the resources.
    EXPECT_EQ(std::bit_cast<float>(state[0]), 12.0f);
    EXPECT_EQ(std::bit_cast<float>(state[1]), 30.0f);
    EXPECT_EQ(std::bit_cast<float>(state[2]), 8.0f);
    EXPECT_EQ(state[3], 3);
}

TEST_F(PlanetTest, ResourcesAreAddedWhenPositiveAndTakenAtMostAsThereAre)
{
    Reset(0, 1000.0f);
    Planet& planet = ThePlanet();
    // Both calls return the amount really moved, so asking for 50 of 30 yields 30 and a refused
    // amount yields 0.
    EXPECT_EQ(planet.TakeResources(50), 30);
    EXPECT_EQ(planet.GetResources(), 0);
    EXPECT_EQ(planet.TakeResources(5), 0);
    EXPECT_EQ(planet.AddResources(-5), 0);
    EXPECT_EQ(planet.GetResources(), 0);
    EXPECT_EQ(planet.AddResources(7), 7);
    EXPECT_EQ(planet.TakeResources(-1), 0);
    EXPECT_EQ(planet.GetResources(), 7);
}

TEST_F(PlanetTest, QueriesAnswerForTheRunningBattlesPlanet)
{
    Planet& planet = ThePlanet();
    float sphere[4] = {};
    // The array is filled with the centre in the first three values and the radius in the fourth.
    GetCombatPlanetSphere(sphere);
    EXPECT_NEAR(sphere[3], Planet::kModelRadius, 0.02f * Planet::kModelRadius) << "the sphere model's radius";
    EXPECT_FLOAT_EQ(sphere[3], planet.GetBoundingSphere().radius);
    // The sensor range is measured from the planet's surface, so the radius is added to the
    // constant.
    EXPECT_FLOAT_EQ(planet.GetTacSensorRange(), sphere[3] + PLANET_TAC_SENSOR_RANGE);
    // Null asks on behalf of no particular player, so the alliance with the owner does not rule
    // the planet out.
    EXPECT_EQ(GetAttackablePlanet(nullptr), &planet);
    EXPECT_EQ(GetAttackablePlanet(m_pBattle->GetPlayer(2)), &planet);
    EXPECT_EQ(GetAttackablePlanet(m_pBattle->GetPlayer(1)), nullptr) << "allied to the owner";
    EXPECT_EQ(GetAttackablePlanet(m_pBattle->GetPlayer(0)), nullptr) << "its own";
    Reset(0, 0.5f);
    EXPECT_EQ(GetAttackablePlanet(nullptr), nullptr);
    // A planet set up with too few people stays targetable, while a hit that depopulates it clears
    // that state. GetAttackablePlanet therefore cannot rest on IsTargetable alone.
    EXPECT_TRUE(planet.IsTargetable());

    // A second planet warns and stays out of the battle.
    battletest::LogCapture log(2);
    EntityBase* second = m_pBattle->CreateEntityByName("planet", CombatSim::CREATE_NO_SPAWN);
    EXPECT_NE(log.Text().find("Planet::Planet: secondary planets created, was this intentional?"),
              std::string::npos);
    EXPECT_EQ(Planet::GetCombatPlanet(), &planet);
    m_pBattle->DestroyEntity(second);
    // Ends the battle early to see the answers without one: the sphere then has radius 1 and there
    // is no planet.
    m_pBattle.reset();
    float none[4] = {};
    GetCombatPlanetSphere(none);
    EXPECT_FLOAT_EQ(none[3], 1.0f);
    EXPECT_EQ(Planet::GetCombatPlanet(), nullptr);
}

TEST_F(PlanetTest, TexturesFollowThePopulationAndHazeTheTextureIndex)
{
    struct Case {
        float population;
        int32_t layer;
    };
    // Population layers 1 to 4 of the set: none, low, moderate, high.
    const Case cases[] = {
        {99999.0f, 1}, {4999999.0f, 2}, {5000000.0f, 3}, {99999000.0f, 3}, {100000000.0f, 4}};
    for (const Case& c : cases) {
        Reset(0, c.population);
        EXPECT_EQ(ThePlanet().GetTextureName(2), PlanetTextureSets::GetTextureName(0, 0, 0, c.layer, 0))
            << c.population;
    }
    EXPECT_FALSE(ThePlanet().GetTextureName(1).empty());
    EXPECT_EQ(ThePlanet().GetTexture(1), nullptr) << "a battle nobody draws loads none";
    // Three haze entries: texture index 7 takes the second.
    qvtest::ScopedTempDir scratch;
    qvtest::WriteFile("haze.script",
                      "Human {\n  Ideal {\n    HazeColour \"0.1 0.1 0.1 0.1\"\n"
                      "    HazeColour \"0.2 0.3 0.4 0.5\"\n    HazeColour \"0.9 0.9 0.9 0.9\"\n"
                      "  }\n}\n");
    FileSystem::Shutdown();
    // The current directory becomes a search root, so the script just written there can be found
    // next to the test data.
    FileSystem::Initialise({".", qvtest::DataDir().string()});
    PlanetTextureSets::Reset();
    PlanetTextureSets::Load("haze.script");
    const PlanetTextureSet* set = PlanetTextureSets::GetSet(0, 0);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->m_HazeColours.size(), 3u);
    PlanetClientContext context;
    PlanetStats stats;
    stats.m_Population = 10.0f;
    {
        battletest::LogCapture quiet(0);
        // With three entries, index 7 wraps around: 7 modulo 3 is 1, the second colour.
        ThePlanet().Init(0, context, stats, "Hazy", 7);
    }
    const float expected[4] = {0.2f, 0.3f, 0.4f, 0.5f};
    // The haze values are kept as the raw bits of floats, so the expected numbers are converted to
    // bits before comparing.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ThePlanet().GetHazeValues()[i], std::bit_cast<uint32_t>(expected[i])) << i;
    // Removes the test's own set and loads the regular ones again, since the sets are shared
    // static state.
    PlanetTextureSets::Reset();
    LoadPlanetResources();
}

// The environment's planet block, read by the battle's environment loader.
class PlanetKeysTest : public PlanetTest {
protected:
    // Empty so that no battle exists before Build has written its block. TearDown is inherited and
    // still runs.
    void SetUp() override {}
    void Build(const std::string& block)
    {
        m_pDefinitions = LoadContent();
        ASSERT_TRUE(m_pDefinitions);
        qvtest::WriteFile("planetkeys.combat",
                          "CombatEnv\n{\n  local_star 0\n}\nPlanet\n{\n" + block + "}\n");
        CombatLaunchParams launch = battletest::MakeLaunchWithoutShips("planetkeys.combat");
        // Takes the planet out of the launch, so the values the tests see come from the block in
        // the file.
        launch.ClearPlanet();
        battletest::LogCapture quiet(0);
        EntityClassRegistry::RelinkHierarchy();
        m_pBattle = GameCombatSim::Create(launch, 0);
        ASSERT_TRUE(m_pBattle);
        ASSERT_NE(Planet::GetCombatPlanet(), nullptr);
    }
    // The atmosphere's phase change over that many frames, in -0.5 to 0.5.
    float PhaseAdvance(int frames)
    {
        const float before = ThePlanet().GetAtmoPhase();
        for (int i = 0; i < frames; ++i)
            m_pBattle->Update(kFrame, true);
        float change = ThePlanet().GetAtmoPhase() - before;
        // The phase wraps, so a raw difference can be off by a whole turn: from 0.9 to 0.1 gives
        // -0.8, which becomes 0.2. This holds while the real change stays within half a turn, so
        // callers must keep the number of frames small.
        while (change > 0.5f)
            change -= 1.0f;
        while (change < -0.5f)
            change += 1.0f;
        return change;
    }
    // A member and not a local of Build, so the directory lasts until the fixture is destroyed,
    // after TearDown.
    qvtest::ScopedTempDir m_Scratch;
};

TEST_F(PlanetKeysTest, SpinAtmosphereAndOwnerComeFromTheBlock)
{
    Build("  player 3\n  name \"Ormond\"\n  species Rededo\n  suit_type POOR\n  pop 250000000\n  infra 4\n"
          "  resources 12\n  rotspeed 90\n  atmo_speed 90\n  pos \"100 200 300\"\n  textureIndex 2\n"
          "  Nested\n  {\n    pop 1\n  }\n");
    Planet& planet = ThePlanet();
    // Players count from 1 in the block and from 0 in the battle, so player 3 becomes index 2.
    EXPECT_EQ(planet.GetPlayerIndex(), 2);
    EXPECT_TRUE(planet.IsTargetable());
    EXPECT_EQ(planet.GetName(), "Ormond");
    EXPECT_EQ(planet.GetContext().m_Species, 2);
    EXPECT_EQ(planet.GetContext().m_SuitType, 2);
    EXPECT_FLOAT_EQ(planet.GetPopulation(), 250000000.0f) << "the nested block is skipped";
    EXPECT_EQ(planet.GetResources(), 12);
    // The block gives 90 degrees a second for both speeds. The spin is stored in radians, pi / 2,
    // and the atmosphere in turns, 90 / 360 = 0.25.
    EXPECT_FLOAT_EQ(planet.GetRotSpeed(), 1.5707963f);
    EXPECT_FLOAT_EQ(planet.GetAtmoSpeed(), 0.25f);
    EXPECT_FLOAT_EQ(planet.GetBoundingSphere().center.y, 200.0f);
    // 250 million people have started their third hundred million.
    EXPECT_EQ(planet.GetLauncherCount(), 3);
    EXPECT_NE(planet.GetLauncherEdict(), nullptr);
    // A quarter turn of the atmosphere per second, backwards in phase.
    EXPECT_NEAR(PhaseAdvance(30), -0.25f, 1e-3f);
}

TEST_F(PlanetKeysTest, WithoutKeysThePlanetIsUnownedAndItsAtmosphereTurnsSlowlyForward)
{
    Build("  player none\n");
    Planet& planet = ThePlanet();
    EXPECT_EQ(planet.GetPlayerIndex(), -1);
    EXPECT_FALSE(planet.IsTargetable());
    EXPECT_EQ(planet.GetLauncherCount(), 0);
    EXPECT_EQ(planet.GetLauncherEdict(), nullptr);
    // Without the key the spin is one degree a second, in radians.
    EXPECT_FLOAT_EQ(planet.GetRotSpeed(), 0.017453292f);
    EXPECT_FLOAT_EQ(planet.GetAtmoSpeed(), -1.0f / 900.0f);
    // Thirty frames are one second, so the phase moves by a nine-hundredth of a turn, with the
    // sign opposite to the speed's.
    EXPECT_NEAR(PhaseAdvance(30), 1.0f / 900.0f, 1e-5f) << "the phase runs forward";
    // It still takes damage.
    planet.DamagePlanet(2, 0, 0.0f, 0.0f, 1.0f, 0);
    EXPECT_FLOAT_EQ(planet.GetDamageTotals()[2], 1.0f);
}

TEST_F(PlanetKeysTest, DeferredInitWaitsForTheBattle)
{
    Build("  player 1\n  pop 300\n  defer_init true\n");
    Planet& planet = ThePlanet();
    // The block's keys have been read, but Init has not run: there are no texture names and no
    // launcher edict until the call below.
    EXPECT_TRUE(planet.IsDeferInit());
    EXPECT_TRUE(planet.GetTextureName(1).empty()) << "not initialised";
    EXPECT_EQ(planet.GetLauncherEdict(), nullptr);
    PlanetStats stats;
    stats.m_Population = 300.0f;
    battletest::LogCapture quiet(0);
    planet.Init(0, planet.GetContext(), stats, "Late", 0);
    EXPECT_FALSE(planet.GetTextureName(1).empty());
    // 300 people are far below a hundred million, yet a started hundred million counts as one
    // launcher.
    EXPECT_EQ(planet.GetLauncherCount(), 1);
}

TEST_F(PlanetTest, LaunchersCountStartedHundredMillionsIn64Bits)
{
    // The count rounds up, so exactly a hundred million still makes one launcher and the next
    // larger float makes two.
    EXPECT_EQ(Planet::LauncherCountFor(100000000.0f), 1);
    // The next population a float holds after a hundred million.
    EXPECT_EQ(Planet::LauncherCountFor(100000008.0f), 2);
    // Less than one person is no population, so rounding up does not apply and there is no
    // launcher.
    EXPECT_EQ(Planet::LauncherCountFor(0.5f), 0);
    EXPECT_EQ(Planet::LauncherCountFor(3000000000.0f), 30) << "past 2^31";
    // Huge values stop at the maximum, and a value that is not a number gives none.
    EXPECT_EQ(Planet::LauncherCountFor(1.0e30f), Planet::kMaxLaunchers);
    EXPECT_EQ(Planet::LauncherCountFor(std::nanf("")), 0);
    Reset(0, 3000000000.0f);
    EXPECT_EQ(ThePlanet().GetLauncherCount(), 30);
    int32_t state[4] = {};
    ThePlanet().GetState(state);
    EXPECT_EQ(std::bit_cast<float>(state[0]), 3000000000.0f) << "the strategy side reads the float's bits";
    // A billion as a truncated integer read back as a float was less than
    // one person: the colony a battle left standing was destroyed.
    Reset(0, 1.0e9f);
    ThePlanet().GetState(state);
    EXPECT_EQ(std::bit_cast<float>(state[0]), 1.0e9f);

    Reset(0, 300000000.0f);
    ASSERT_EQ(ThePlanet().GetLauncherCount(), 3);
    // Launchers share launch frames in turn: the first and third use the same one, the second
    // another.
    EXPECT_EQ(ThePlanet().GetLauncher(0)->m_pLaunchFrame, ThePlanet().GetLauncher(2)->m_pLaunchFrame);
    EXPECT_NE(ThePlanet().GetLauncher(0)->m_pLaunchFrame, ThePlanet().GetLauncher(1)->m_pLaunchFrame);
    // Leaves 150 million people, enough for two launchers. The reduction is reported later, while
    // the battle runs past the initial delay, and not at the moment of the hit.
    ThePlanet().DamagePlanet(2, 0, 150000000.0f, 0.0f, 0.0f, 0);
    RunUntil(PLANET_INITIAL_HOLDFIRE_DELAY - 1.0f);
    std::string text;
    {
        battletest::LogCapture log(4);
        // The log is captured only from one second before the delay ends to one and a half seconds
        // after it.
        while (m_pBattle->GetTime() < PLANET_INITIAL_HOLDFIRE_DELAY + 1.5f)
            m_pBattle->Update(kFrame, true);
        text = log.Text();
    }
    EXPECT_NE(text.find("Planet: reduced to 2 missile launchers"), std::string::npos) << text.substr(0, 2000);
    EXPECT_EQ(ThePlanet().GetLauncherCount(), 2);
}

TEST_F(PlanetTest, TheDefencesWaitHoldFireAndChooseAnUnlockedEnemy)
{
    Planet& planet = ThePlanet();
    ASSERT_EQ(planet.GetLauncherCount(), 1);
    BoxShip* locked = Ship(2, Vec3(0.0f, 0.0f, 2000.0f));
    // Marks the ship as already targeted by somebody, which is what makes the planet pass it over.
    locked->IncTargetedBy();
    BoxShip* friendly = Ship(1, Vec3(0.0f, 0.0f, 2100.0f));
    ASSERT_TRUE(locked && friendly);
    RunUntil(PLANET_INITIAL_HOLDFIRE_DELAY - 0.2f);
    EXPECT_EQ(planet.GetLauncher(0)->m_ReadyTime, 0.0f) << "nothing before the initial delay";
    RunUntil(PLANET_INITIAL_HOLDFIRE_DELAY + 2.5f);
    EXPECT_EQ(planet.GetTargetActor(), nullptr) << "a locked enemy and a friend are no targets";
    EXPECT_EQ(planet.GetLauncher(0)->m_ReadyTime, 0.0f);

    // Stands farther away than the other two, so choosing it shows that they are excluded and not
    // merely less close.
    BoxShip* free = Ship(2, Vec3(0.0f, 0.0f, 2500.0f));
    planet.SetHoldFire(true);
    RunUntil(m_pBattle->GetTime() + 3.0f);
    EXPECT_EQ(planet.GetLauncher(0)->m_ReadyTime, 0.0f) << "hold fire";
    planet.SetHoldFire(false);
    const float released = m_pBattle->GetTime();
    // One think period after the release is enough to choose a target and fire; the tenth of a
    // second allows for whole frames.
    RunUntil(released + PLANET_THINK_PERIOD + 0.1f);
    EXPECT_EQ(planet.GetTargetActor(), free);
    EXPECT_GT(planet.GetLauncher(0)->m_ReadyTime, released);
    // A number of volleys between the minimum and the maximum is drawn for a new target, and the
    // first one has already been spent, hence the 1 taken off both bounds.
    EXPECT_GE(planet.GetVolleysLeft(), PLANET_TARGET_MIN_VOLLEYS - 1);
    EXPECT_LE(planet.GetVolleysLeft(), PLANET_TARGET_MAX_VOLLEYS - 1);
    Vec3 at;
    EXPECT_TRUE(planet.GetMissileTarget(&at));
    EXPECT_FLOAT_EQ(at.z, 2500.0f);
    m_pBattle->DestroyEntity(free);
    // The target is gone once its ship is destroyed. Null is accepted when the position is not
    // wanted.
    EXPECT_FALSE(planet.GetMissileTarget(nullptr));
}

TEST_F(PlanetTest, EliminationCountsEveryAsset)
{
    GameCombatSim& battle = *m_pBattle;
    // Sets the two ship figures that count as assets; the planet adds one more for its owner while
    // it is populated.
    auto set = [&](int32_t player, int32_t reserves, int32_t ships) {
        battle.GetPlayer(player)->m_NumReserves = reserves;
        battle.GetPlayer(player)->m_NumShipsFielded = ships;
    };
    EliminationCondition elimination(battle);
    // The planet keeps its owner in; reserves keep the attacker in.
    set(0, 0, 0);
    set(1, 0, 0);
    set(2, 2, 0);
    EXPECT_EQ(CountPlayerAssets(battle, 0), 1);
    EXPECT_EQ(CountPlayerAssets(battle, 2), 2);
    // 16 means not yet decided and 17 means met. Here the owner has its planet and the enemy two
    // reserves, so the fight goes on.
    EXPECT_EQ(elimination.Evaluate(), 16u);
    // The planet depopulated: the attacker alone wins.
    ThePlanet().DamagePlanet(2, 0, 100.0f, 0.0f, 0.0f, 0);
    EXPECT_EQ(CountPlayerAssets(battle, 0), 0);
    EXPECT_EQ(elimination.Evaluate(), 17u);
    EXPECT_TRUE(elimination.IsWinner(2));
    EXPECT_FALSE(elimination.IsWinner(0));
    // Allies left alone both win.
    set(0, 0, 1);
    set(1, 0, 3);
    set(2, 0, 0);
    // Players 0 and 1 are allied, so the condition is met although two players still have ships.
    EXPECT_EQ(elimination.Evaluate(), 17u);
    EXPECT_TRUE(elimination.IsWinner(0));
    EXPECT_TRUE(elimination.IsWinner(1));
    EXPECT_FALSE(elimination.IsWinner(2));
    // Nobody with assets: met, no winner.
    set(0, 0, 0);
    set(1, 0, 0);
    EXPECT_EQ(elimination.Evaluate(), 17u);
    for (int32_t i = 0; i < battle.GetPlayerCount(); ++i)
        EXPECT_FALSE(elimination.IsWinner(i)) << i;
    // An unowned populated planet counts for nobody.
    Reset(-1, 1000.0f);
    for (int32_t i = 0; i < battle.GetPlayerCount(); ++i)
        EXPECT_EQ(CountPlayerAssets(battle, i), 0) << i;
    EXPECT_EQ(CountPlayerAssets(battle, 9), 0) << "no such player";

    TimeLimitCondition limit(battle, battle.GetTime());
    EXPECT_EQ(limit.Evaluate(), 11u) << "reached when the time equals it";
    // The limit can be moved on the same condition. No frame has run in between, so the time now
    // lies 0.01 s short of it and the answer drops from 11 to 10.
    limit.SetLimit(battle.GetTime() + 0.01f);
    EXPECT_EQ(limit.Evaluate(), 10u);
}

} // namespace planettest
