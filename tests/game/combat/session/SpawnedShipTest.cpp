// Arrival sequences of the species: which sequence each factory makes, the
// staggered starts of an opening wave, the Roru flicker, the Rezid gate
// passage, the node-drive stages and their tube, the Rededo sweep of a
// leaving ship, and ships placed at once. Real ships in a real headless
// battle, driven on the battle's clock.
#include "game/combat/session/SpawnedShip.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/MathOps.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Model.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/session/CombatSessionLinks.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/NodeDriveTube.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include "BattleTestSupport.h"
#include "HiddenWindow.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using battletest::LogCapture;
using battletest::MakeLaunch;

// A step the battle clock adds without rounding.
constexpr float kArrivalStep = 1.0f / 32.0f;

// Builds a three-section launch record with species 0 whatever the player is. The tests hand this
// same hull to the sequences of all the species, because the slot given to MakeSpawnedShipFactory
// picks the sequence family, not the species of the ship.
ShipLaunchParams ArrivalDestroyer(int32_t player)
{
    ShipLaunchParams record;
    record.m_DesignName = "Picket";
    record.m_CombatPlayerIndex = player;
    record.m_Species = 0;
    for (const char* path :
         {"Species/Human/sections/DEScout.shipsection", "Species/Human/sections/DECommand.shipsection",
          "Species/Human/sections/DEFusion.shipsection"}) {
        ShipSectionEntry entry;
        entry.m_SectionPath = path;
        record.m_Sections.push_back(entry);
    }
    return record;
}

// A tunable set for one test and put back after it.
class ConstantOverride {
public:
    // Both members are set in the initialiser list, so the old value is stored before the body
    // overwrites it. Declare the override before the sequence that should read it. It ends with
    // the test body, which is before TearDown, so a sequence still in m_Sequences by then is
    // destroyed with the original value back in place.
    ConstantOverride(const float& constant, float value)
        : m_Value(const_cast<float&>(constant)), m_Saved(constant)
    {
        m_Value = value;
    }
    ~ConstantOverride() { m_Value = m_Saved; }

private:
    float& m_Value;
    float m_Saved;
};

// Takes the second row of the rotation matrix as the forward axis. For the identity rotation that
// row is (0, 1, 0), so a ship placed with Quat() faces +y, and "behind" means smaller y in the
// tests below.
Vec3 ArrivalForward(const Quat& q)
{
    Mat3 m;
    Mat3FromQuat(m, q);
    return Vec3(m(1, 0), m(1, 1), m(1, 2));
}

float ArrivalDistance(const Vec3& a, const Vec3& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// Reads the centroid of the active rigid body configuration. Every position check in these tests
// goes through it, so they measure where the simulation has the hull and not what the sequence
// intended.
Vec3 ShipPosition(const ShipBase& ship)
{
    return ship.GetRigidBody().m_ActiveConfig.m_Centroid;
}

// The combat screen as the sequences announce ships to it.
class ArrivalScreen : public ICombatScreen {
public:
    // The two lists keep call order and duplicates. Comparing one with a single-element vector
    // therefore proves that the ship was announced exactly once.
    void OnShipArriving(ShipBase* ship) override { m_Arriving.push_back(ship); }
    void OnShipArrived(ShipBase* ship) override { m_Arrived.push_back(ship); }
    std::vector<ShipBase*> m_Arriving;
    std::vector<ShipBase*> m_Arrived;
};

// Hands the battle a recording screen instead of a real one and keeps a way to look at it
// afterwards.
class ArrivalLinks : public ICombatSessionLinks {
public:
    // Ownership goes to the caller and a plain pointer stays here. That pointer is good only while
    // the caller keeps the screen, and another call replaces it, so after a new battle is created
    // it refers to the newer screen.
    std::unique_ptr<ICombatScreen> CreateCombatScreen(const std::string&) override
    {
        auto screen = std::make_unique<ArrivalScreen>();
        m_pScreen = screen.get();
        return screen;
    }
    ArrivalScreen* m_pScreen = nullptr;
};

// Shared fixture: one set of definitions for the whole suite, and a fresh battle with its own
// sequence list for each test. The helpers stand in for the arrival manager. Add creates
// sequences, Step advances the battle and then the sequences, and RunToEnd finishes one.
class SpawnedShipTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Any file system left over from an earlier suite is closed first, so that the loads below
        // find the test data directory.
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        SpeciesInfo::Init();
        {
            // The inner braces end this capture before the next one starts, so two captures are
            // never alive together here.
            LogCapture quiet(0);
            GlobalConsts::LoadAll();
        }
        s_pDefinitions = std::make_unique<GameDefinitions>();
        LogCapture quiet(0);
        // The result is stored, not asserted, and SetUp asserts it. A failed load then shows up as
        // a failure of each test instead of tests running on half-loaded definitions.
        s_bLoaded = s_pDefinitions->LoadGameDefinitions();
    }
    static void TearDownTestSuite() { s_pDefinitions.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_bLoaded);
        battletest::RegisterCommandsOnce();
        // The links have to be installed before the battle is created, because Create is what asks
        // them for the combat screen. The assertion on m_pScreen below confirms that it did.
        SetCombatSessionLinks(&m_Links);
        m_pBattle = GameCombatSim::Create(MakeLaunch(), 0);
        ASSERT_NE(m_pBattle, nullptr);
        ASSERT_NE(m_Links.m_pScreen, nullptr);
    }
    void TearDown() override
    {
        // The order matters. Ending a sequence still changes its ship, for example clearing its
        // arriving mark, so sequences go while the battle that holds the ships exists. The links
        // go last, since the battle was created with them in place.
        m_Sequences.clear();
        m_pBattle.reset();
        SetCombatSessionLinks(nullptr);
    }

    // Puts a ship into the world at once, facing +y. Use MakeReserve instead when a test has to
    // show that the sequence itself brings the ship into the world.
    ShipBase* MakeShip(int32_t player, const Vec3& at = Vec3())
    {
        ShipBase* ship = m_pBattle->SpawnShip(ArrivalDestroyer(player), at, Quat());
        EXPECT_NE(ship, nullptr);
        return ship;
    }

    // Built but not in the world, as a reserve waits.
    ShipBase* MakeReserve(int32_t player)
    {
        // CREATE_NO_SPAWN keeps the new entity out of the world. The Spawn overload that takes a
        // record builds the hull from its sections without changing that, as the two expectations
        // confirm, whereas Spawn() without arguments is what brings a ship back in the factory
        // test.
        auto* ship =
            static_cast<Ship*>(m_pBattle->CreateEntity(&Ship::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
        EXPECT_TRUE(ship->Spawn(ArrivalDestroyer(player)));
        EXPECT_FALSE(ship->IsSpawned());
        return ship;
    }

    // Species stays 0 and the arriving flag stays true even for a leaving ship, where m_Direction
    // carries the difference. The factory test overwrites m_bArriving afterwards to cover the
    // other combinations. The ship is held through an entity link, which lets a test destroy it
    // while its sequence is running.
    static SpawnInfo Info(ShipBase* ship, const Vec3& position, bool firstWave = false, bool leaving = false,
                          int32_t transport = 3)
    {
        SpawnInfo info;
        info.m_Species = 0;
        info.m_Transport = transport;
        info.m_bArriving = true;
        info.m_bFirstWave = firstWave;
        info.m_Position = position;
        info.m_Orientation = Quat();
        info.m_pShip = MakeEntityLink(ship);
        info.m_Direction = leaving ? SpawnInfo::kLeaving : SpawnInfo::kEntering;
        return info;
    }

    // Adds the sequence as the arrival manager does: index = sequences running.
    template <class T> T* Add(SpawnedShipFactory& factory, const SpawnInfo& info)
    {
        // The size is read before the new element goes in, so the first sequence gets index 0.
        // Slots emptied by RunToEnd or reset stay in the vector and still count, which keeps
        // earlier indices valid: a third Add gets index 2 even when slot 0 is already empty.
        m_Sequences.push_back(factory.Create(info, static_cast<int32_t>(m_Sequences.size())));
        auto* sequence = dynamic_cast<T*>(m_Sequences.back().get());
        EXPECT_NE(sequence, nullptr);
        return sequence;
    }

    // One battle step, then every running sequence's update.
    void Step()
    {
        // The battle goes first, so that the sequences read a clock that has already moved on by
        // this step. Swapping the two would make each sequence lag by 1/32 s and shift the fades
        // and positions the tests expect at a given step.
        m_pBattle->Update(kArrivalStep, true);
        for (auto& sequence : m_Sequences)
            if (sequence)
                sequence->Update();
    }
    void StepFor(float seconds)
    {
        // Rounds to whole steps, so a time that is not a multiple of 1/32 s is only approximated.
        // For example 0.375 s is exactly 12 steps and 1.5 s is 48.
        const int steps = static_cast<int>(std::lround(seconds / kArrivalStep));
        for (int i = 0; i < steps; ++i)
            Step();
    }
    // Steps until the sequence is done (as the manager asks), then ends it.
    void RunToEnd(size_t index, float limit = 60.0f)
    {
        // The limit is counted in battle time from this call, so a sequence that never finishes
        // fails the test instead of hanging it. The other sequences advance as well while this one
        // is being driven.
        const float end = m_pBattle->GetTime() + limit;
        while (!m_Sequences[index]->IsDone() && m_pBattle->GetTime() < end)
            Step();
        // Running into the limit is reported here, and the sequence is destroyed all the same.
        // Callers check the final state of the ship after this call, when the end-of-sequence work
        // has been done.
        EXPECT_TRUE(m_Sequences[index]->IsDone());
        m_Sequences[index].reset();
    }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
    ArrivalLinks m_Links;
    std::unique_ptr<GameCombatSim> m_pBattle;
    std::vector<std::unique_ptr<SpawnedShip>> m_Sequences;
};

std::unique_ptr<GameDefinitions> SpawnedShipTest::s_pDefinitions;
bool SpawnedShipTest::s_bLoaded = false;

TEST_F(SpawnedShipTest, EachFactoryPicksTheSequenceOfItsArrivalStyle)
{
    // Two ships are shared by all cases. The gate ship stands far off along -y and is marked as a
    // deployed gate, so gate arrivals have something to come through. It also serves as the
    // arriving ship in the one case that sets gate.
    ShipBase* ship = MakeShip(0);
    ShipBase* gateShip = MakeShip(0, Vec3(0.0f, -3000.0f, 0.0f));
    gateShip->m_bDeployedGate = true;
    enum Kind { DIRECT, GATE, FARCAST, RORU, REDEDO, NODE };
    struct Case {
        int32_t slot;
        bool arriving;
        bool leaving;
        int32_t transport;
        bool gate;
        Kind expected;
    };
    // Slots 0 and 4 give the node drive, slot 2 Rededo, slot 3 Roru and slot 5 direct placement.
    // Slot 1 depends on the transport: 4 is the gate, 5 the farcast and 0 direct. A ship that
    // neither arrives nor leaves is placed directly, and so is a deployed gate arriving with
    // transport 4. Slot 0 with transport 0 is direct on arrival but a node drive on leaving.
    const Case cases[] = {
        {0, true, false, 3, false, NODE},    {0, true, false, 0, false, DIRECT},
        {0, false, false, 3, false, DIRECT}, {0, false, true, 0, false, NODE},
        {4, true, false, 3, false, NODE},    {1, true, false, 4, false, GATE},
        {1, true, false, 4, true, DIRECT},   {1, true, false, 5, false, FARCAST},
        {1, true, false, 0, false, DIRECT},  {1, false, false, 5, false, DIRECT},
        {1, false, true, 0, false, DIRECT},  {1, false, true, 4, false, GATE},
        {2, true, false, 1, false, REDEDO},  {2, false, true, 1, false, REDEDO},
        {2, false, false, 1, false, DIRECT}, {3, true, false, 2, false, RORU},
        {3, false, true, 2, false, RORU},    {3, false, false, 2, false, DIRECT},
        {5, true, false, 3, false, DIRECT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " transport " << c.transport << " arriving "
                                        << c.arriving << " leaving " << c.leaving << " gate " << c.gate);
        std::unique_ptr<SpawnedShipFactory> factory = MakeSpawnedShipFactory(c.slot);
        ASSERT_NE(factory, nullptr);
        SpawnInfo info =
            Info(c.gate ? gateShip : ship, Vec3(100.0f, 0.0f, 0.0f), false, c.leaving, c.transport);
        info.m_bArriving = c.arriving;
        std::unique_ptr<SpawnedShip> sequence;
        {
            LogCapture quiet(0);
            sequence = factory->Create(info, 0);
            ASSERT_NE(sequence, nullptr);
            // DIRECT is the starting value, and the last branch asserts that the object really is
            // a direct sequence. An unexpected type therefore fails the test instead of passing as
            // DIRECT.
            Kind kind = DIRECT;
            if (dynamic_cast<SpawnedShipRezidGate*>(sequence.get()))
                kind = GATE;
            else if (dynamic_cast<SpawnedShipFarcast*>(sequence.get()))
                kind = FARCAST;
            else if (dynamic_cast<SpawnedShipRoru*>(sequence.get()))
                kind = RORU;
            else if (dynamic_cast<SpawnedShipRededo*>(sequence.get()))
                kind = REDEDO;
            else if (dynamic_cast<SpawnedShipNodeDrive*>(sequence.get()))
                kind = NODE;
            else
                ASSERT_NE(dynamic_cast<SpawnedShipDirect*>(sequence.get()), nullptr);
            sequence->SyncLogState(); // with no log running it only sums
            // The sequence is destroyed inside the capture and before the ships are looked at.
            // What it does to the ship at its end is then complete when the loop below decides
            // whether to spawn it again.
            sequence.reset();
            EXPECT_EQ(kind, c.expected);
        }
        // Leaving sequences unspawn the ship: bring it back for the next case.
        for (ShipBase* s : {ship, gateShip})
            if (!s->IsSpawned())
                s->Spawn();
    }
    LogCapture quiet(0);
    // Valid slots run from 0 to 5. One past the end and a negative slot both give a null factory,
    // so callers have to check the result.
    EXPECT_EQ(MakeSpawnedShipFactory(6), nullptr);
    EXPECT_EQ(MakeSpawnedShipFactory(-1), nullptr);
}

TEST_F(SpawnedShipTest, OpeningWaveShipsStartOneAfterAnotherAndOthersAtOnce)
{
    ConstantOverride roruOffset(RORU_SPAWN_OFFSET_TIME, 2.0f);
    ConstantOverride rededoOffset(REDEDO_SPAWN_OFFSET_TIME, 0.5f);
    std::unique_ptr<SpawnedShipFactory> roru = MakeSpawnedShipFactory(3);
    const float now = m_pBattle->GetTime();
    for (int i = 0; i < 3; ++i) {
        auto* sequence = Add<SpawnedShipRoru>(*roru, Info(MakeShip(3), Vec3(i * 300.0f, 0.0f, 0.0f), true));
        ASSERT_NE(sequence, nullptr);
        // The start is 1 s plus the index times the offset. With an offset of 2 s the three ships
        // start 1, 3 and 5 s after now.
        EXPECT_FLOAT_EQ(sequence->GetStartTime() - now, 1.0f + 2.0f * i) << "index " << i;
    }
    // Index 3 outside the opening wave starts at once; a Rededo ship at index
    // 4 of the wave waits 4 x 0.5 + 1 s.
    auto* late = Add<SpawnedShipRoru>(*roru, Info(MakeShip(3), Vec3(0.0f, 900.0f, 0.0f)));
    EXPECT_FLOAT_EQ(late->GetStartTime(), now);
    std::unique_ptr<SpawnedShipFactory> rededo = MakeSpawnedShipFactory(2);
    auto* rededoShip = Add<SpawnedShipRededo>(*rededo, Info(MakeShip(1), Vec3(0.0f, 1200.0f, 0.0f), true));
    EXPECT_FLOAT_EQ(rededoShip->GetStartTime() - now, 3.0f);

    // Before its start a waiting ship stays hidden behind its destination.
    ShipBase* first = m_Sequences[0]->GetInfo().GetShip();
    // Half a second is still short of the 1 s at which even the first ship starts, so this looks
    // at the waiting state.
    StepFor(0.5f);
    EXPECT_FALSE(first->IsTargetable());
    EXPECT_FLOAT_EQ(static_cast<SpawnedShipRoru*>(m_Sequences[0].get())->GetFade(), 0.0f);
    EXPECT_TRUE(first->IsArriving());
}

TEST_F(SpawnedShipTest, ARoruShipFlickersIntoViewWhileItSlidesIn)
{
    ConstantOverride time(RORU_SPAWN_TIME, 2.5f); // 0.1 x time is 8 clock steps
    ConstantOverride distance(RORU_SPAWN_DEST_DISTANCEMOD, 50.0f);
    std::unique_ptr<SpawnedShipFactory> roru = MakeSpawnedShipFactory(3);
    ShipBase* ship = MakeReserve(3);
    const Vec3 destination(200.0f, 100.0f, 0.0f);
    // Creating the sequence is enough to bring the reserve into the world, hide it from targeting
    // and announce it as arriving. The checks below run before the first step.
    auto* sequence = Add<SpawnedShipRoru>(*roru, Info(ship, destination));
    ASSERT_NE(sequence, nullptr);
    EXPECT_TRUE(ship->IsSpawned());
    EXPECT_TRUE(ship->IsArriving());
    EXPECT_FALSE(ship->IsTargetable());
    EXPECT_FALSE(ship->GetArrivalFlag());
    // The ship begins the full 50 units away from its destination, which is the distance set by
    // the override above.
    EXPECT_NEAR(ArrivalDistance(ShipPosition(*ship), destination), 50.0f, 1e-3f);
    EXPECT_EQ(m_Links.m_pScreen->m_Arriving, std::vector<ShipBase*>{ship});
    EXPECT_TRUE(m_Links.m_pScreen->m_Arrived.empty());

    // (seconds after the start, the sequence's fade, the fade the ship shows)
    struct Point {
        int steps;
        float fade;
        float shown;
    };
    // Steps are counted from the start, not from the previous point. The fade of the sequence
    // jumps between 0 and higher peaks, and at 16 steps it reaches 2, while the ship shows at most
    // 1. That is why the two values are listed separately.
    const Point points[] = {{3, 0.0f, 0.0f}, {8, 1.0f, 1.0f}, {12, 0.0f, 0.0f}, {16, 2.0f, 1.0f}};
    int done = 0;
    for (const Point& point : points) {
        for (; done < point.steps; ++done)
            Step();
        SCOPED_TRACE(testing::Message() << point.steps << " steps");
        EXPECT_NEAR(sequence->GetFade(), point.fade, 1e-4f);
        EXPECT_NEAR(ship->GetFadeAlpha(), point.shown, 1e-4f);
    }
    // Half way along the slide it is half way in.
    StepFor(1.25f - 16 * kArrivalStep);
    // 1.25 s of the 2.5 s slide have passed, so 25 of the 50 units are left.
    EXPECT_NEAR(ArrivalDistance(ShipPosition(*ship), destination), 25.0f, 0.05f);

    // The arrival is announced and the flags are restored at the end of the sequence, so the
    // following checks have to come after this call. The position is then exact to 1e-3, where
    // half way it was allowed 0.05.
    RunToEnd(0);
    EXPECT_EQ(m_Links.m_pScreen->m_Arrived, std::vector<ShipBase*>{ship});
    EXPECT_NEAR(ArrivalDistance(ShipPosition(*ship), destination), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(ship->GetFadeAlpha(), 1.0f);
    EXPECT_TRUE(ship->IsTargetable());
    EXPECT_TRUE(ship->GetArrivalFlag());
    EXPECT_TRUE(ship->m_bSectionEffects);
    EXPECT_FALSE(ship->IsImmobilized());
    EXPECT_FALSE(ship->IsArriving());
}

TEST_F(SpawnedShipTest, RezidGateShipsOfAnOpeningWaveFollowHalfAPassageApart)
{
    ShipBase* gate = MakeShip(2, Vec3(0.0f, -2000.0f, 0.0f));
    gate->m_bDeployedGate = true;
    std::unique_ptr<SpawnedShipFactory> rezid = MakeSpawnedShipFactory(1);
    // The point where ships come out of the gate: the centre of the gate plus the gate height
    // offset plus the ship offset. The test works it out on its own, so that the placement by the
    // sequence is checked against separate arithmetic.
    const Vec3 entry(gate->GetRigidBody().m_ActiveConfig.m_Centroid.x + REZID_SPAWN_DEST_GATE_HEIGHT[0] +
                         REZID_SPAWN_DEST_SHIP_OFFSET[0],
                     -2000.0f + REZID_SPAWN_DEST_GATE_HEIGHT[1] + REZID_SPAWN_DEST_SHIP_OFFSET[1],
                     REZID_SPAWN_DEST_GATE_HEIGHT[2] + REZID_SPAWN_DEST_SHIP_OFFSET[2]);
    const float now = m_pBattle->GetTime();
    const float travel[] = {10.0f, 6.0f, 4.0f};
    // Each ship waits for half the passage of the one before it. The first starts at 1 s, the
    // second at 1 + 10/2 = 6 s and the third at 6 + 6/2 = 9 s. The travel times all differ, so
    // using the wrong ship's passage would show.
    const float expectedStart[] = {1.0f, 6.0f, 9.0f};
    std::vector<ShipBase*> ships;
    for (int i = 0; i < 3; ++i) {
        ShipBase* ship = MakeReserve(2);
        const Vec3& radii = ship->GetLocalBounds().m_Radii;
        // The ship starts twice its largest radius behind the entry point, which adds that length
        // to its path. The reach beyond the entry is shortened by the same amount, so the whole
        // path is travel time times speed.
        const float back = 2.0f * std::max({radii.x, radii.y, radii.z});
        // Out along +x from the entry point, so the passage takes the travel time.
        const float reach = travel[i] * REZID_SPAWN_SPEED - back;
        // A reach of zero or less would put the destination at or behind the entry point and turn
        // the direction of travel around, which would make the checks on facing meaningless.
        ASSERT_GT(reach, 0.0f);
        const Vec3 destination(entry.x + reach, entry.y, entry.z);
        auto* sequence = Add<SpawnedShipRezidGate>(*rezid, Info(ship, destination, true, false, 4));
        ASSERT_NE(sequence, nullptr);
        SCOPED_TRACE(testing::Message() << "ship " << i);
        EXPECT_NEAR(sequence->GetStartTime() - now, expectedStart[i], 1e-3f);
        EXPECT_NEAR(sequence->GetEndTime() - sequence->GetStartTime(), travel[i], 1e-3f);
        // It waits behind the gate, facing its way out, cut by the gate's plane.
        EXPECT_TRUE(ship->IsSpawned());
        EXPECT_FALSE(ship->IsTargetable());
        EXPECT_TRUE(ship->AreClipPlanesActive());
        EXPECT_FALSE(ship->m_bEngineGlowOn);
        // The requested orientation was Quat(), which faces +y. The ship nevertheless faces +x
        // here, because the sequence turns it along the line from the gate to its destination.
        EXPECT_NEAR(ArrivalForward(ship->GetRigidBody().m_ActiveConfig.m_Orientation).x, 1.0f, 1e-4f);
        EXPECT_NEAR(ArrivalDistance(ShipPosition(*ship), entry), back, 1e-2f);
        ships.push_back(ship);
    }

    // Half way through its passage the first ship has covered half the way
    // (the curve is symmetric), still cut by the plane.
    StepFor(1.0f + 5.0f);
    const Vec3 destination = m_Sequences[0]->GetInfo().m_Position;
    // The first ship starts at 1 s and travels for 10 s, so 6 s after creation it is half way. The
    // remaining distance is then 0.5 x 10 times the speed.
    EXPECT_NEAR(ArrivalDistance(ShipPosition(*ships[0]), destination), 0.5f * travel[0] * REZID_SPAWN_SPEED,
                0.5f);

    // Only the first passage is run to its end. The other two sequences are left unfinished for
    // TearDown to destroy.
    RunToEnd(0);
    EXPECT_NEAR(ArrivalDistance(ShipPosition(*ships[0]), destination), 0.0f, 1e-3f);
    EXPECT_TRUE(ships[0]->IsTargetable());
    EXPECT_TRUE(ships[0]->GetArrivalFlag());
    EXPECT_FALSE(ships[0]->AreClipPlanesActive());
    // Besides clipping being switched off, the mask itself has to be zero, so that no plane from
    // the gate stays behind on the ship.
    EXPECT_EQ(ships[0]->GetClipPlanes().m_Mask, 0);
    EXPECT_TRUE(ships[0]->m_bEngineGlowOn);
    EXPECT_FALSE(ships[0]->IsArriving());
}

TEST_F(SpawnedShipTest, AFarcastShipComesInFromBehindItsDestination)
{
    ConstantOverride time(REZID_FARCAST_SPAWN_TIME, 2.0f);
    std::unique_ptr<SpawnedShipFactory> rezid = MakeSpawnedShipFactory(1);
    ShipBase* ship = MakeReserve(2);
    const Vec3 destination(0.0f, 500.0f, 0.0f);
    // The ship is not part of the opening wave, so it starts at once. One second is then half of
    // the 2 s passage, which is where the second position check expects half the distance.
    auto* sequence = Add<SpawnedShipFarcast>(*rezid, Info(ship, destination, false, false, 5));
    ASSERT_NE(sequence, nullptr);
    EXPECT_TRUE(ship->IsSpawned());
    EXPECT_FALSE(ship->IsTargetable());
    EXPECT_TRUE(ship->AreClipPlanesActive());
    // Quat() faces +y: behind the destination lies -y.
    EXPECT_NEAR(ShipPosition(*ship).y, 500.0f - REZID_FARCAST_SPAWN_DEST_DISTANCE, 1e-2f);
    StepFor(1.0f);
    EXPECT_NEAR(ShipPosition(*ship).y, 500.0f - 0.5f * REZID_FARCAST_SPAWN_DEST_DISTANCE, 1e-2f);
    RunToEnd(0);
    EXPECT_NEAR(ArrivalDistance(ShipPosition(*ship), destination), 0.0f, 1e-3f);
    EXPECT_TRUE(ship->IsTargetable());
    EXPECT_TRUE(ship->GetArrivalFlag());
    EXPECT_FALSE(ship->AreClipPlanesActive());
}

// Here no ship is marked as a deployed gate. The factory still returns a gate sequence. The
// missing gate is logged during creation, and the ship ends up at its destination instead of being
// lost.
TEST_F(SpawnedShipTest, AGateArrivalWithoutADeployedGateEndsAtItsFirstUpdate)
{
    std::unique_ptr<SpawnedShipFactory> rezid = MakeSpawnedShipFactory(1);
    ShipBase* ship = MakeReserve(2);
    const Vec3 destination(500.0f, 0.0f, 0.0f);
    std::string log;
    {
        LogCapture capture(2);
        Add<SpawnedShipRezidGate>(*rezid, Info(ship, destination, true, false, 4));
        // The text is copied out before the capture ends, so that it can still be searched and
        // printed afterwards.
        log = capture.Text();
    }
    EXPECT_NE(log.find("No deployed gate ship found"), std::string::npos) << log;
    // A single step is enough although the ship belongs to the opening wave, so the usual 1 s wait
    // does not apply when there is no gate.
    Step();
    EXPECT_TRUE(m_Sequences[0]->IsDone());
    m_Sequences[0].reset();
    EXPECT_TRUE(ship->IsSpawned());
    EXPECT_NEAR(ArrivalDistance(ShipPosition(*ship), destination), 0.0f, 1e-3f);
    EXPECT_TRUE(ship->IsTargetable());
}

TEST_F(SpawnedShipTest, ANodeDriveShipSlidesOutOfItsTubeWhichClosesBehindIt)
{
    // The three stage times are all 2 s, so the ratios below divide by 2 in each stage. The offset
    // has no effect at index 0: 0 x 0.5 + 1 gives the 1 s wait.
    ConstantOverride two(HUMAN_SPAWN_STAGE_TWO_TIME, 2.0f);
    ConstantOverride three(HUMAN_SPAWN_STAGE_THREE_TIME, 2.0f);
    ConstantOverride four(HUMAN_SPAWN_STAGE_FOUR_TIME, 2.0f);
    ConstantOverride offset(HUMAN_SPAWN_OFFSET_TIME, 0.5f);
    std::unique_ptr<SpawnedShipFactory> node = MakeSpawnedShipFactory(0);
    ShipBase* ship = MakeReserve(0);
    const Vec3 destination(0.0f, 400.0f, 0.0f);
    const float now = m_pBattle->GetTime();
    // Index 0 of the opening wave: 1 s in the tube before it moves.
    auto* sequence = Add<SpawnedShipNodeDrive>(*node, Info(ship, destination, true));
    ASSERT_NE(sequence, nullptr);
    EXPECT_FLOAT_EQ(sequence->GetStageEndTime() - now, 1.0f);
    EXPECT_FALSE(ship->m_bEngineGlowOn);
    EXPECT_FALSE(ship->m_bAttachmentModels);
    // This pointer comes from the sequence, so it is used only up to the RunToEnd call that
    // destroys the sequence.
    const NodeDriveTube* tube = sequence->GetTube();
    ASSERT_NE(tube, nullptr);
    EXPECT_TRUE(tube->HasModel());
    EXPECT_FALSE(tube->HasEffect()); // headless: nothing to draw with
    EXPECT_GT(tube->GetModelRadius(), 0.0f);

    // Waiting: invisible at the offset point.
    Step();
    EXPECT_EQ(sequence->GetStage(), SpawnedShipNodeDrive::kStageWaiting);
    EXPECT_FLOAT_EQ(sequence->GetFade(), 0.0f);
    EXPECT_NEAR(ShipPosition(*ship).y, 400.0f - HUMAN_SPAWN_OFFSET_DISTANCE, 1e-2f);
    // Together with the step above this makes 32 steps, exactly 1 s. The stage changes on that
    // very step, so even slight rounding in the clock could leave the ship still waiting.
    StepFor(1.0f - kArrivalStep);
    ASSERT_EQ(sequence->GetStage(), SpawnedShipNodeDrive::kStageSliding);
    // Later times are measured from here, the step on which the slide was first seen, and not from
    // the creation of the sequence.
    const float slideStart = m_pBattle->GetTime();

    // Sliding out: r = 0.85 after 0.3 s gives fade 0.75, full from 0.4 s.
    while (m_pBattle->GetTime() - slideStart < 0.3f - 1e-4f)
        Step();
    // r is the share of the slide still to come. The loop overshoots to 10 steps, or 0.3125 s, so
    // r is about 0.844 and the fade about 0.78. That is why the check against 0.75 is given a
    // tolerance of 0.05.
    const float r = (sequence->GetStageEndTime() - m_pBattle->GetTime()) / 2.0f;
    EXPECT_NEAR(sequence->GetFade(), 1.0f - (r - 0.8f) * 5.0f, 1e-4f);
    EXPECT_NEAR(sequence->GetFade(), 0.75f, 0.05f);
    EXPECT_NEAR(ShipPosition(*ship).y, 400.0f - r * HUMAN_SPAWN_OFFSET_DISTANCE, 0.05f);
    // The head of the tube moves with the ship during the slide, so the tube grows out from its
    // start as the ship leaves it.
    EXPECT_NEAR(tube->GetHead().y, ShipPosition(*ship).y, 1e-3f);
    while (m_pBattle->GetTime() - slideStart < 0.4f + 1e-4f)
        Step();
    // 13 steps make about 0.406 s, so r has fallen below 0.8. The formula above would now give
    // more than 1, and the fade is held at 1 instead.
    EXPECT_NEAR(sequence->GetFade(), 1.0f, 1e-5f);
    EXPECT_NEAR(ship->GetFadeAlpha(), 1.0f, 1e-5f);

    // The tube stretches along the ship's forward axis (the matrix's second row).
    const Mat4& world = tube->GetWorld();
    // The ship faces +y, so the whole stretch shows in the y entry of the second row. With another
    // heading it would be spread over the three entries of that row.
    EXPECT_NEAR(world(1, 1), tube->GetFullStretch(), 1e-4f);
    EXPECT_LE(tube->GetFullStretch(), NodeDriveTube::kMaxStretch);

    // Closing: the tube starts fading at half the stage.
    while (sequence->GetStage() == SpawnedShipNodeDrive::kStageSliding)
        Step();
    EXPECT_EQ(sequence->GetStage(), SpawnedShipNodeDrive::kStageClosing);
    EXPECT_NEAR(ShipPosition(*ship).y, 400.0f, 0.05f);
    EXPECT_FLOAT_EQ(tube->GetFade(), 0.0f); // still the fade it was created with
    StepFor(1.5f);
    // r = 0.25: (0.25 x 2 + 2) / (0.5 x 2 + 2)
    EXPECT_NEAR(tube->GetFade(), 2.5f / 3.0f, 0.02f);

    // Vanishing: the tube shrinks at its tail to nothing.
    while (sequence->GetStage() == SpawnedShipNodeDrive::kStageClosing)
        Step();
    EXPECT_EQ(sequence->GetStage(), SpawnedShipNodeDrive::kStageVanishing);
    StepFor(1.0f);
    // One of the two seconds has gone, so the scale along the axis is at one half.
    EXPECT_NEAR(tube->GetWorld()(1, 1), 0.5f, 0.02f);
    // The fourth row holds the position. It stays at the destination while the tube shrinks, so
    // the tube closes up at that end.
    EXPECT_NEAR(tube->GetWorld()(3, 1), 400.0f, 1e-3f);
    RunToEnd(0, 5.0f);
    EXPECT_NEAR(ArrivalDistance(ShipPosition(*ship), destination), 0.0f, 1e-3f);
    EXPECT_TRUE(ship->m_bEngineGlowOn);
    EXPECT_TRUE(ship->m_bAttachmentModels);
    EXPECT_TRUE(ship->IsTargetable());
    EXPECT_TRUE(ship->GetArrivalFlag());
    EXPECT_FALSE(ship->IsImmobilized());
}

TEST_F(SpawnedShipTest, LeavingShipsFadeOrSweepAwayAndEndUnspawned)
{
    // Both departures last 2 s. The 1.5 s measured below then end while both sequences are still
    // running.
    ConstantOverride duration(REDEDO_SPAWN_DURATION, 2.0f);
    ConstantOverride three(HUMAN_SPAWN_STAGE_THREE_TIME, 2.0f);
    ShipBase* rededoShip = MakeShip(1, Vec3(0.0f, 0.0f, 0.0f));
    ShipBase* humanShip = MakeShip(0, Vec3(800.0f, 0.0f, 0.0f));
    std::unique_ptr<SpawnedShipFactory> rededo = MakeSpawnedShipFactory(2);
    std::unique_ptr<SpawnedShipFactory> node = MakeSpawnedShipFactory(0);
    auto* sweep = Add<SpawnedShipRededo>(*rededo, Info(rededoShip, Vec3(), false, true, 1));
    auto* fade = Add<SpawnedShipNodeDrive>(*node, Info(humanShip, Vec3(800.0f, 0.0f, 0.0f), false, true, 3));
    ASSERT_NE(sweep, nullptr);
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->GetTube(), nullptr); // no tube for a ship going away
    EXPECT_TRUE(rededoShip->AreClipPlanesActive());
    EXPECT_FALSE(rededoShip->IsTargetable());

    // The Rededo plane runs from the front of the hull to its rear.
    const Vec3 axis = ArrivalForward(rededoShip->GetRigidBody().m_ActiveConfig.m_Orientation);
    // The starting values lie above anything the first pass can give, so the first comparison
    // passes and the later ones demand a strict fall.
    float lastDistance = 1e30f;
    float lastProgress = 2.0f;
    for (int i = 0; i < 4; ++i) {
        StepFor(0.375f);
        const float* plane = rededoShip->GetClipPlanes().m_Planes[0];
        // A dot product of 1 with the forward axis shows that the normal has unit length and
        // points towards the bow. The distance below can then be read as a length along the hull.
        EXPECT_NEAR(plane[0] * axis.x + plane[1] * axis.y + plane[2] * axis.z, 1.0f, 1e-4f);
        // For a plane n.p + d = 0 with a unit normal, -d is the distance from the origin along the
        // normal. It has to shrink on each pass as the cut moves from bow to stern.
        const float along = -plane[3];
        EXPECT_LT(along, lastDistance);
        EXPECT_LT(sweep->GetProgress(), lastProgress);
        lastDistance = along;
        lastProgress = sweep->GetProgress();
    }
    // The node-drive ship fades out over the closing time.
    EXPECT_NEAR(fade->GetFade(), 1.0f - 1.5f / 2.0f, 1e-5f);
    EXPECT_NEAR(humanShip->GetFadeAlpha(), fade->GetFade(), 1e-6f);

    RunToEnd(0);
    // Sequence 1 was being updated during the call above as well, so this may need few steps or
    // none before it ends it.
    RunToEnd(1);
    for (ShipBase* ship : {rededoShip, humanShip}) {
        EXPECT_FALSE(ship->IsSpawned());
        EXPECT_FALSE(ship->IsArriving());
        EXPECT_FALSE(ship->AreClipPlanesActive());
    }
}

TEST_F(SpawnedShipTest, ShipsPlacedAtOnceAndShipsThatGoAway)
{
    std::unique_ptr<SpawnedShipFactory> direct = MakeSpawnedShipFactory(5);
    ShipBase* reserve = MakeReserve(0);
    const Vec3 destination(-300.0f, 50.0f, 10.0f);
    auto* placed = Add<SpawnedShipDirect>(*direct, Info(reserve, destination));
    ASSERT_NE(placed, nullptr);
    // No step has been run yet. Direct placement finishes while it is being created, and the
    // position and targeting checks below rely on that.
    EXPECT_TRUE(placed->IsDone());
    // Info does not fill in m_NetworkID, so the value checked here was set by the sequence from
    // the ship.
    EXPECT_EQ(placed->GetInfo().m_NetworkID, reserve->GetID());
    EXPECT_TRUE(reserve->IsSpawned());
    EXPECT_TRUE(reserve->IsTargetable());
    EXPECT_NEAR(ArrivalDistance(ShipPosition(*reserve), destination), 0.0f, 1e-4f);
    // The waypoint has to move along with the ship. A waypoint left at another place would
    // disagree with where the ship was just put.
    EXPECT_NEAR(ArrivalDistance(reserve->m_Waypoint.Position, destination), 0.0f, 1e-4f);
    Step(); // placing again changes nothing
    EXPECT_TRUE(reserve->IsSpawned());
    m_Sequences[0].reset();
    EXPECT_FALSE(reserve->IsArriving());

    ShipBase* leaving = MakeShip(0, Vec3(900.0f, 0.0f, 0.0f));
    Add<SpawnedShipDirect>(*direct, Info(leaving, Vec3(), false, true));
    // A direct departure also takes effect during creation, so the ship is out of the world before
    // any step.
    EXPECT_FALSE(leaving->IsSpawned());

    // A ship that goes while its sequence runs: the sequence runs out quietly.
    ConstantOverride time(RORU_SPAWN_TIME, 1.0f);
    std::unique_ptr<SpawnedShipFactory> roru = MakeSpawnedShipFactory(3);
    ShipBase* doomed = MakeShip(3, Vec3(0.0f, 900.0f, 0.0f));
    Add<SpawnedShipRoru>(*roru, Info(doomed, Vec3(0.0f, 900.0f, 0.0f)));
    // The ship goes before the first update of its sequence, so all updates and the ending have to
    // cope with a link whose ship is gone. The sequence still has to finish on time: 1 s of
    // running, with a limit of 3 s.
    ASSERT_TRUE(m_pBattle->DestroyEntity(doomed));
    RunToEnd(2, 3.0f);
}

TEST_F(SpawnedShipTest, TheTubeModelsByClassAndTheMoonLoadAndAMissingTubeFallsBackToTheDestroyers)
{
    float lastRadius = 0.0f;
    for (const std::string* name : {&HUMAN_SPAWN_DEST_TUBEMODELNAME, &HUMAN_SPAWN_CRUS_TUBEMODELNAME,
                                    &HUMAN_SPAWN_DRED_TUBEMODELNAME}) {
        NodeDriveTube tube;
        EXPECT_TRUE(tube.Create(nullptr, *name, HUMAN_SPAWN_DEST_TUBEMODELNAME, HUMAN_SPAWN_DRIVEFILENAME))
            << *name;
        // The names are listed from the smallest class to the largest, and each radius has to
        // exceed the one before. The starting value 0 makes the first pass check that the radius
        // is positive.
        EXPECT_GT(tube.GetModelRadius(), lastRadius) << *name << ": larger ships, wider tubes";
        lastRadius = tube.GetModelRadius();
        // Head and tail one model length apart stretch the tube just over once.
        tube.SetTail(Vec3(0.0f, 1.4f * tube.GetModelRadius(), 0.0f));
        // With a gap of 1.4 radii, the expected value equals (1.4 + 1) / 1.4 = 12/7, about 1.71.
        // The extra radius makes the tube reach past the gap it spans.
        EXPECT_NEAR(tube.GetFullStretch(), 2.4f * 5.0f / 7.0f, 1e-4f);
        tube.SetTail(Vec3(0.0f, 100.0f * tube.GetModelRadius(), 0.0f));
        // By the same ratio a gap of 100 radii would give about 72, so this shows the upper limit
        // taking effect.
        EXPECT_FLOAT_EQ(tube.GetFullStretch(), NodeDriveTube::kMaxStretch);
    }
    NodeDriveTube fallback;
    std::string log;
    {
        LogCapture capture(2);
        // The second name is the fallback model. Creation still succeeds, but the missing file has
        // to be logged, and the radius compared below shows that the destroyer tube was the one
        // loaded.
        EXPECT_TRUE(fallback.Create(nullptr, "Models/Combat/NoSuchTube.X", HUMAN_SPAWN_DEST_TUBEMODELNAME,
                                    HUMAN_SPAWN_DRIVEFILENAME));
        log = capture.Text();
    }
    EXPECT_NE(log.find("NodeDriveTube::Create"), std::string::npos) << log;
    NodeDriveTube destroyer;
    ASSERT_TRUE(destroyer.Create(nullptr, HUMAN_SPAWN_DEST_TUBEMODELNAME, HUMAN_SPAWN_DEST_TUBEMODELNAME,
                                 HUMAN_SPAWN_DRIVEFILENAME));
    EXPECT_FLOAT_EQ(fallback.GetModelRadius(), destroyer.GetModelRadius());
    NodeDriveTube none;
    {
        LogCapture quiet(0);
        // With the fallback missing as well, creation fails and the tube is left without a model.
        EXPECT_FALSE(none.Create(nullptr, "Models/Combat/NoSuchTube.X", "Models/Combat/NoSuchTube.X", ""));
    }
    EXPECT_FALSE(none.HasModel());
    none.PlaceFull(); // draws nothing, breaks nothing

    Model moon;
    ASSERT_TRUE(moon.Load("models/planets/spacepotato.X"));
    Sphere sphere;
    moon.ComputeBoundingSphere(sphere);
    // Loose limits on the size of the model: they catch a model that loads empty or at the wrong
    // scale without tying the test to an exact radius.
    EXPECT_GT(sphere.radius, 300.0f);
    EXPECT_LT(sphere.radius, 600.0f);
}

// A node-drive arrival's ship path, step by step.
std::vector<Vec3> NodeDrivePath(GameCombatSim& battle)
{
    // Uses a ship already in the world and the stage times as loaded, without overrides. The local
    // sequence is destroyed on return, so the caller can drop the battle afterwards.
    ShipBase* ship = battle.SpawnShip(ArrivalDestroyer(0), Vec3(), Quat());
    EXPECT_NE(ship, nullptr);
    // An empty path makes the caller fail at its check that the headless path is not empty, so a
    // failed spawn cannot pass as two equal paths.
    if (!ship)
        return {};
    SpawnInfo info;
    info.m_Species = 0;
    info.m_Transport = 3;
    info.m_bArriving = true;
    info.m_Position = Vec3(100.0f, 200.0f, 0.0f);
    info.m_pShip = MakeEntityLink(ship);
    std::unique_ptr<SpawnedShipFactory> factory = MakeSpawnedShipFactory(0);
    std::unique_ptr<SpawnedShip> sequence = factory->Create(info, 0);
    std::vector<Vec3> path;
    // At most 300 steps, or 9.375 s of battle time. The expectation after the loop tells a
    // finished sequence from one that was cut off by this limit.
    for (int i = 0; i < 300 && !sequence->IsDone(); ++i) {
        battle.Update(kArrivalStep, true);
        sequence->Update();
        path.push_back(ShipPosition(*ship));
    }
    EXPECT_TRUE(sequence->IsDone());
    return path;
}

TEST_F(SpawnedShipTest, WithADisplayTheTubeDrawsWithItsEffectAndTheShipTakesTheSamePath)
{
    // The first run gets a new battle, created with the same arguments as the second one below.
    // Both start from the same state, so any difference in the paths has to come from drawing.
    m_pBattle.reset();
    m_pBattle = GameCombatSim::Create(MakeLaunch(), 0);
    const std::vector<Vec3> headless = NodeDrivePath(*m_pBattle);
    m_pBattle.reset();

    std::unique_ptr<platform::Window> window = qvtest::CreateHiddenWindow("node drive", 64, 64);
    ASSERT_NE(window, nullptr);
    DrawDevice* device = DrawDevice::Create(window.get(), 64, 64, 0, 0, true, true);
    ASSERT_NE(device, nullptr);
    // The effect library has to be ready before the tube is created. The tube is given a null
    // device and still gets its effect, where the headless tube in the node-drive test had none.
    ASSERT_TRUE(InitEffectLibrary(device));
    std::vector<Vec3> drawn;
    std::string log;
    {
        LogCapture capture(2);
        std::unique_ptr<GameCombatSim> battle = GameCombatSim::Create(MakeLaunch(), 0);
        {
            // The inner braces destroy this tube before the effect library and the device are
            // closed further down.
            NodeDriveTube tube;
            EXPECT_TRUE(tube.Create(nullptr, HUMAN_SPAWN_DEST_TUBEMODELNAME, HUMAN_SPAWN_DEST_TUBEMODELNAME,
                                    HUMAN_SPAWN_DRIVEFILENAME));
            EXPECT_TRUE(tube.HasEffect());
            tube.PlaceFull();
            tube.Render();
        }
        drawn = NodeDrivePath(*battle);
        // The battle is ended inside the capture, so messages from its shutdown are searched too,
        // and before the device it may have drawn with is released.
        battle.reset();
        log = capture.Text();
    }
    // Effects go before the device, since the library was set up on that device.
    ShutdownEffectLibrary();
    SafeRelease(device);
    EXPECT_EQ(log.find("NodeDriveTube"), std::string::npos) << log;
    EXPECT_EQ(log.find("NodeDrive.fx"), std::string::npos) << log;

    // Two empty paths would compare equal, so the first one has to contain steps for the
    // comparison to mean anything.
    ASSERT_FALSE(headless.empty());
    ASSERT_EQ(drawn.size(), headless.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
        // Compared for exact equality on purpose. The battle has to give the same numbers with and
        // without a display, and a tolerance would hide a small drift.
        ASSERT_EQ(drawn[i].x, headless[i].x) << "step " << i;
        ASSERT_EQ(drawn[i].y, headless[i].y) << "step " << i;
        ASSERT_EQ(drawn[i].z, headless[i].z) << "step " << i;
    }
}

} // namespace
