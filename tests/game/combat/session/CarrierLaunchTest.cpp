// A carrier read from its script block with runways and fighters, in a
// battle stepping frames: a fighter placed at its runway's start rides with
// the carrier, slides at 100 a second once launched and goes free at the
// runway's end; a runway of length 0 lets it go at once; a lost section takes
// the fighters on its runways.
#include "engine/core/FileSystem.h"
#include "engine/core/Frame.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/MathOps.h"
#include "engine/core/ScriptReader.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"

#include "BattleTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace carrierlaunchtest {

using battletest::LogCapture;

constexpr float kFrame = 1.0f / 30.0f;

// Fighters of a destroyer's three sections.
const char* const kFighter = "fighter {\n species Human\n"
                             " section_mission Species/Human/sections/DEScout.shipsection\n"
                             " section_command Species/Human/sections/DECommand.shipsection\n"
                             " section_engine Species/Human/sections/DEFusion.shipsection\n}\n";

// A Human carrier clear of the planet with runways on its mission section
// and a number of fighters waiting.
std::string CarrierBlock(float length01, float length02, int fighters)
{
    std::string block = "carrier {\n player 1\n species Human\n pos \"6000 0 0\"\n"
                        " section_mission Species/Human/sections/CRCarrier.shipsection\n"
                        " section_command Species/Human/sections/CRCommand.shipsection\n"
                        " runway {\n origin Runway01\n length " +
                        std::to_string(length01) +
                        "\n section mission\n }\n"
                        " runway {\n origin Runway02\n length " +
                        std::to_string(length02) + "\n section mission\n }\n";
    for (int i = 0; i < fighters; ++i)
        block += kFighter;
    return block + "}\n";
}

Vec3 Translation(const Mat4& m)
{
    return Vec3(m(3, 0), m(3, 1), m(3, 2));
}

Vec3 Forward(const Mat4& m)
{
    Vec3 axis;
    Vec3Normalize(axis, Vec3(m(1, 0), m(1, 1), m(1, 2)));
    return axis;
}

float DotOf(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float Distance(const Vec3& a, const Vec3& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

Vec3 Velocity(const Ship& ship)
{
    const RigidBody& body = ship.GetRigidBody();
    Vec3 velocity;
    Vec3Scale(velocity, body.m_ActiveConfig.m_Momentum, body.m_InvMass);
    return velocity;
}

class CarrierLaunchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        SpeciesInfo::Init();
        {
            LogCapture quiet(0);
            GlobalConsts::LoadAll();
        }
        s_pDefinitions = std::make_unique<GameDefinitions>();
        LogCapture quiet(0);
        s_bLoaded = s_pDefinitions->LoadGameDefinitions();
    }
    static void TearDownTestSuite() { s_pDefinitions.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_bLoaded);
        battletest::RegisterCommandsOnce();
        m_pBattle = GameCombatSim::Create(battletest::MakeLaunch(), 0);
        ASSERT_NE(m_pBattle, nullptr);
    }
    void TearDown() override { m_pBattle.reset(); }

    Carrier* MakeCarrier(const std::string& block)
    {
        auto* carrier =
            static_cast<Carrier*>(m_pBattle->CreateEntity(&Carrier::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
        auto* file = new MemoryFile(static_cast<uint32_t>(block.size()));
        std::memcpy(file->GetData(), block.data(), block.size());
        ScriptReader reader;
        reader.OpenMemory("carrier block", file);
        file->Release();
        ScriptEntry entry;
        reader.ReadEntry(entry); // the block's opening line
        EXPECT_EQ(carrier->ParseKeys(reader), SCRIPT_OK);
        carrier->Spawn();
        return carrier;
    }

    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            m_pBattle->Update(kFrame, true);
    }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
    std::unique_ptr<GameCombatSim> m_pBattle;
};

std::unique_ptr<GameDefinitions> CarrierLaunchTest::s_pDefinitions;
bool CarrierLaunchTest::s_bLoaded = false;

TEST_F(CarrierLaunchTest, AFighterSitsAtItsRunwaysStartSlidesAtAHundredAndGoesFreeAtItsEnd)
{
    Carrier* carrier = MakeCarrier(CarrierBlock(40.0f, 40.0f, 1));
    ASSERT_EQ(carrier->GetRunways().size(), 2u);
    ASSERT_EQ(carrier->GetWaitingFighters().size(), 1u);
    auto* fighter = carrier->GetWaitingFighters()[0]->m_Fighter.GetAs<Ship>();
    ASSERT_NE(fighter, nullptr);
    EXPECT_EQ(fighter->GetPlayerIndex(), carrier->GetPlayerIndex());
    Runway& runway = *carrier->GetRunways()[0];
    Step();

    // A ready runway takes the waiting fighter at its start.
    runway.m_bReady = true;
    Step();
    ASSERT_TRUE(carrier->GetWaitingFighters().empty());
    ASSERT_EQ(carrier->GetLaunchingFighters().size(), 1u);
    const Carrier::LaunchRecord* launch = carrier->GetLaunchingFighters()[0].get();
    EXPECT_EQ(runway.m_pOccupant, launch);
    EXPECT_EQ(carrier->GetRunways()[1]->m_pOccupant, nullptr) << "one fighter, one runway";
    EXPECT_FALSE(launch->m_bLaunching);
    EXPECT_TRUE(fighter->IsSpawned());
    EXPECT_TRUE(fighter->IsImmobilized());
    EXPECT_FALSE(fighter->AcceptsMoveOrders());
    EXPECT_FALSE(fighter->m_bDeathByPlanetProximity);
    EXPECT_EQ(fighter->GetAmalgamID(), carrier->GetAmalgamID()) << "no collisions with its carrier";
    EXPECT_LT(Distance(fighter->GetRigidBody().m_ActiveConfig.m_Centroid,
                       Translation(runway.m_pOrigin->GetToRootMatrix())),
              1e-3f);
    Step(5);
    EXPECT_EQ(launch->m_Travelled, 0.0f) << "a placed fighter waits for its launch";
    EXPECT_LT(Distance(fighter->GetRigidBody().m_ActiveConfig.m_Centroid,
                       Translation(runway.m_pOrigin->GetToRootMatrix())),
              1e-3f);

    // Launched: 100 a second along the runway.
    EXPECT_EQ(carrier->LaunchFighters(0, 3), 1) << "only the placed fighter can go";
    EXPECT_TRUE(launch->m_bLaunching);
    Step(6);
    ASSERT_EQ(carrier->GetLaunchingFighters().size(), 1u);
    EXPECT_NEAR(launch->m_Travelled, 6 * kFrame * 100.0f, 1e-3f);
    const Mat4& origin = runway.m_pOrigin->GetToRootMatrix();
    Vec3 expected;
    Vec3Scale(expected, Forward(origin), launch->m_Travelled);
    Vec3AddInPlace(expected, Translation(origin));
    EXPECT_LT(Distance(fighter->GetRigidBody().m_ActiveConfig.m_Centroid, expected), 1e-2f);
    EXPECT_LT(Distance(Translation(fighter->GetShipFrame().GetToRootMatrix()), expected), 1e-2f);

    // 40 at 100 a second: free on the twelfth frame of the slide.
    std::string text;
    {
        LogCapture log(2);
        Step(5);
        EXPECT_EQ(carrier->GetLaunchingFighters().size(), 1u) << "at 36.7 of 40";
        Step();
        text = log.Text();
    }
    EXPECT_TRUE(carrier->GetLaunchingFighters().empty());
    EXPECT_EQ(runway.m_pOccupant, nullptr);
    EXPECT_NE(text.find("Carrier: Fighter 0x"), std::string::npos) << text;
    EXPECT_NE(text.find("cleared runway 0x"), std::string::npos) << text;
    EXPECT_FALSE(fighter->IsImmobilized());
    EXPECT_TRUE(fighter->AcceptsMoveOrders());
    EXPECT_TRUE(fighter->m_bDeathByPlanetProximity);
    EXPECT_NE(fighter->GetAmalgamID(), carrier->GetAmalgamID());
    Vec3 end;
    Vec3Scale(end, Forward(origin), 40.0f);
    Vec3AddInPlace(end, Translation(origin));
    // It leaves where the runway ends; the frame's own motion may have
    // carried it one frame on.
    EXPECT_LT(Distance(fighter->GetRigidBody().m_ActiveConfig.m_Centroid, end), 100.0f * kFrame + 0.5f);
    // Along the runway at 100, the carrier's heading kept.
    const Vec3 velocity = Velocity(*fighter);
    EXPECT_NEAR(Vec3Length(velocity), 100.0f, 2.0f);
    EXPECT_GT(DotOf(velocity, Forward(origin)), 98.0f);
    Mat4 fighterMatrix;
    Mat4FromQuat(fighterMatrix, fighter->GetRigidBody().m_ActiveConfig.m_Orientation);
    EXPECT_GT(DotOf(Forward(fighterMatrix), Forward(origin)), 0.999f);

    // A free fighter is a ship of its own: it no longer rides the runway.
    const Vec3 before = fighter->GetRigidBody().m_ActiveConfig.m_Centroid;
    Step(3);
    EXPECT_GT(Distance(fighter->GetRigidBody().m_ActiveConfig.m_Centroid, before), 5.0f);
}

TEST_F(CarrierLaunchTest, ARunwayOfLengthZeroLetsItsFighterGoOnTheFirstUpdate)
{
    Carrier* carrier = MakeCarrier(CarrierBlock(0.0f, 40.0f, 2));
    ASSERT_EQ(carrier->GetWaitingFighters().size(), 2u);
    Step();
    // Launching takes waiting fighters straight onto free runways.
    EXPECT_EQ(carrier->LaunchFighters(0, 2), 2);
    EXPECT_TRUE(carrier->GetWaitingFighters().empty());
    ASSERT_EQ(carrier->GetLaunchingFighters().size(), 2u);
    auto* first = carrier->GetLaunchingFighters()[0]->m_Fighter.GetAs<Ship>();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsSpawned());
    Step();
    ASSERT_EQ(carrier->GetLaunchingFighters().size(), 1u) << "the zero-length runway is clear";
    EXPECT_EQ(carrier->GetRunways()[0]->m_pOccupant, nullptr);
    EXPECT_NE(carrier->GetRunways()[1]->m_pOccupant, nullptr);
    EXPECT_FALSE(first->IsImmobilized());
    EXPECT_NEAR(Vec3Length(Velocity(*first)), 100.0f, 2.0f);
}

TEST_F(CarrierLaunchTest, AFighterLostOnItsRunwayFreesItAndALostSectionTakesItsRunwaysFighters)
{
    Carrier* carrier = MakeCarrier(CarrierBlock(40.0f, 40.0f, 4));
    Step();
    for (const std::unique_ptr<Runway>& runway : carrier->GetRunways())
        runway->m_bReady = true;
    Step();
    ASSERT_EQ(carrier->GetLaunchingFighters().size(), 2u);
    ASSERT_EQ(carrier->GetWaitingFighters().size(), 2u);

    // A fighter destroyed on its runway frees it at the next update, and
    // the ready runway takes the next waiting fighter.
    auto* lost = carrier->GetLaunchingFighters()[1]->m_Fighter.GetAs<Ship>();
    ASSERT_NE(lost, nullptr);
    lost->Destroy();
    Step();
    ASSERT_EQ(carrier->GetLaunchingFighters().size(), 2u);
    EXPECT_EQ(carrier->GetWaitingFighters().size(), 1u);
    EXPECT_NE(carrier->GetLaunchingFighters()[1]->m_Fighter.Get(), nullptr);
    EXPECT_NE(carrier->GetLaunchingFighters()[1]->m_Fighter.Get(), lost);

    // One sliding, one placed: the section's loss destroys both and frees
    // its runways; the fighter still waiting stays for another runway.
    EXPECT_EQ(carrier->LaunchFighters(0, 1), 1);
    Step(3);
    ASSERT_EQ(carrier->GetLaunchingFighters().size(), 2u);
    EXPECT_GT(carrier->GetLaunchingFighters()[0]->m_Travelled, 0.0f);
    std::vector<Ship*> onRunways;
    for (const std::unique_ptr<Carrier::LaunchRecord>& launch : carrier->GetLaunchingFighters())
        onRunways.push_back(launch->m_Fighter.GetAs<Ship>());
    {
        LogCapture quiet(0);
        carrier->GetSection(0)->SetHealth(0.0f);
        carrier->OnSectionLost(0);
    }
    EXPECT_TRUE(carrier->GetRunways().empty());
    EXPECT_TRUE(carrier->GetLaunchingFighters().empty());
    EXPECT_EQ(carrier->GetWaitingFighters().size(), 1u);
    for (Ship* fighter : onRunways) {
        ASSERT_NE(fighter, nullptr);
        EXPECT_TRUE(fighter->IsKilled());
    }
    Step(2);
    EXPECT_EQ(carrier->GetWaitingFighters().size(), 1u);
}

TEST_F(CarrierLaunchTest, APlacedFighterRidesWithItsDriftingCarrier)
{
    Carrier* carrier = MakeCarrier(CarrierBlock(40.0f, 40.0f, 1));
    Step();
    Runway& runway = *carrier->GetRunways()[1];
    runway.m_bReady = true;
    Step();
    ASSERT_NE(runway.m_pOccupant, nullptr);
    auto* fighter = runway.m_pOccupant->m_Fighter.GetAs<Ship>();
    ASSERT_NE(fighter, nullptr);
    RigidBody& body = carrier->GetRigidBody();
    const Vec3 start = body.m_ActiveConfig.m_Centroid;
    body.m_ActiveConfig.m_Momentum = Vec3(0.0f, 50.0f * body.m_Mass, 0.0f);
    Step(15);
    ASSERT_GT(Distance(body.m_ActiveConfig.m_Centroid, start), 10.0f) << "the carrier drifts";
    // The fighter is put back on the runway every update; the world may have
    // moved the carrier on by one frame since.
    EXPECT_LT(Distance(fighter->GetRigidBody().m_ActiveConfig.m_Centroid,
                       Translation(runway.m_pOrigin->GetToRootMatrix())),
              50.0f * kFrame + 0.1f);
}

} // namespace carrierlaunchtest
