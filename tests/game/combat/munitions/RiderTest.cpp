// Riders in one battle of shipped definitions at a colony of the second
// player: docking on a runway's dock frame, the launch with the carrier's
// motion, runway claims, lost dock frames and destroyed carriers, the
// planet's ground units (effects, bursts, capture, departures), boarding
// targets, node missiles on their runway and shot-down biomissiles.
#include "game/combat/munitions/AssaultShuttle.h"
#include "game/combat/munitions/Biomissile.h"
#include "game/combat/munitions/BoardingPod.h"
#include "game/combat/munitions/NodeMissile.h"
#include "game/combat/munitions/RiderBase.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/FloatVec.h"
#include "engine/core/Frame.h"
#include "engine/core/MathOps.h"
#include "engine/net/BitStream.h"
#include "game/combat/entities/AssaultShuttleConstants.h"
#include "game/combat/entities/GroundUnit.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/PlanetConstants.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/Weapon.h"

#include "MunitionsLockstepRig.h"
#include "TestSupport.h"
#include "game/combat/session/BattleTestSupport.h"
#include "game/combat/session/ProofBattleScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace ridertest {

using fvec::Add;
using fvec::Cross;
using fvec::Length;
using fvec::Sub;

constexpr float kFrame = 1.0f / 30.0f;
const char* const kEnvironment = "ridertest.combat";
const char* const kCarrierSection = "RTCarrier.shipsection";
const char* const kNodeSection = "RTNode.shipsection";
const char* const kCruiserSection = "RTCruiser.shipsection";

// The matrices keep their translation in row 3, so this is the frame's origin in root space.
Vec3 Position(const Frame& frame)
{
    const Mat4& m = frame.GetToRootMatrix();
    return Vec3(m(3, 0), m(3, 1), m(3, 2));
}

// All ships of this file start with no rotation; the player number counts from 1, as the
// environment file wants it.
std::string ShipBlock(int32_t player, const char* section, float x, float y)
{
    return "Ship\n{\n  player " + std::to_string(player) + "\n  species Human\n  section_mission " + section +
           "\n  section_command " + proofbattle::kCommandSection + "\n  section_engine " +
           proofbattle::kEngineSection + "\n  pos \"" + std::to_string(x) + " " + std::to_string(y) +
           " 0\"\n  rot \"0 0 0\"\n}\n";
}

// Two shuttle carriers and a node rider carrier of the first player, a
// cruiser of the second, whose planet it is, at the point given.
bool WriteContent(float cruiserX, float cruiserY)
{
    // Each carrier mounts two different rider weapons, so a test can ask for either runway by its
    // weapon name.
    const proofbattle::ProofDesign carrier{"", {"brd_shuttle", "brd_pod"}};
    const proofbattle::ProofDesign node{"", {"rdr_node", "rdr_strike"}};
    const proofbattle::ProofDesign cruiser{"", {"las_red", "las_red"}};
    std::string cruiserText = proofbattle::ProofSectionText(cruiser);
    // The cruiser class matters to the pods, which may not board a destroyer at all. The 23
    // characters replaced are exactly the searched text, which has to be present or replace
    // throws.
    cruiserText.replace(cruiserText.find("section_class destroyer"), 23, "section_class cruiser");
    bool ok = proofbattle::WriteProofFile(kCarrierSection, proofbattle::ProofSectionText(carrier));
    ok = proofbattle::WriteProofFile(kNodeSection, proofbattle::ProofSectionText(node)) && ok;
    ok = proofbattle::WriteProofFile(kCruiserSection, cruiserText) && ok;
    // The order of the blocks sets the indexes of m_Carriers: 0 is the shuttle and pod carrier at
    // x -300, 1 the node and strike carrier at 300, 2 the second shuttle and pod carrier at -900.
    const std::string environment =
        "CombatEnv\n{\n  local_star 0\n}\n\n" + ShipBlock(1, kCarrierSection, -300, 3000) +
        ShipBlock(1, kNodeSection, 300, 3000) + ShipBlock(1, kCarrierSection, -900, 3000) +
        ShipBlock(2, kCruiserSection, cruiserX, cruiserY);
    return proofbattle::WriteProofFile(kEnvironment, environment) && ok;
}

// Builds a real battle for each test and offers the launch sequences that several tests share.
// Tests reach the riders through the guns of m_Carriers, whose weapons serve as runways. They hold
// a NetworkObjectRef to whatever may be destroyed, because a raw pointer says nothing about
// whether its entity still exists.
class RiderTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body, so the tests can use the battle, the
    // three carriers and the cruiser without checking them again.
    void SetUp() override
    {
        ASSERT_TRUE(m_World.Load());
        // Being virtual, this lets a derived fixture move the cruiser. It works because SetUp runs
        // on the finished object; a call from the constructor would reach the base version.
        const Vec3 cruiser = CruiserAt();
        ASSERT_TRUE(WriteContent(cruiser.x, cruiser.y));
        EntityClassRegistry::RelinkHierarchy();
        CombatLaunchParams launch = proofbattle::ProofLaunch();
        launch.m_EnvironmentName = kEnvironment;
        CombatPlanetFigures figures;
        figures.m_Population = 250000000.0f;
        figures.m_Infrastructure = 0.6f;
        figures.m_Suitability = 9.0f;
        launch.m_Players[1].m_bHasPlanet = true;
        launch.SetPlanet(1, "Anvil", figures, 0);
        {
            battletest::LogCapture quiet(0);
            m_pBattle = GameCombatSim::Create(launch, 0);
        }
        ASSERT_TRUE(m_pBattle);
        ASSERT_NE(m_pBattle->GetCombatPlanet(), nullptr);
        m_pBattle->GetCombatPlanet()->SetHoldFire(true);
        Step(1);
        const CombatPlayer* attackers = m_pBattle->GetPlayer(0);
        // Docked riders belong to the player's ships as well and would upset both the indexes and
        // the count of three.
        for (ShipBase* ship : attackers->m_Ships) {
            if (!ship->IsRider())
                m_Carriers.push_back(ship);
        }
        for (ShipBase* ship : m_pBattle->GetPlayer(1)->m_Ships) {
            if (!ship->IsRider())
                m_pCruiser = ship;
        }
        ASSERT_EQ(m_Carriers.size(), 3u);
        ASSERT_NE(m_pCruiser, nullptr);
    }
    // The battle goes first, while the file system it was loaded from is still up.
    void TearDown() override
    {
        battletest::LogCapture quiet(0);
        m_pBattle.reset();
        FileSystem::Shutdown();
    }
    // Tests that wait for an event call this with 1 in a loop, so that they stop in the very frame
    // it happens and see the state before later frames change it.
    void Step(int32_t frames)
    {
        battletest::LogCapture quiet(0);
        for (int32_t i = 0; i < frames; ++i)
            m_pBattle->Update(kFrame, true);
    }
    // The rider gun of the carrier whose weapon has the name, and its gun index.
    Gun* RunwayOf(ShipBase& carrier, const char* weapon, int32_t* index = nullptr)
    {
        ShipWeapons* weapons = carrier.GetWeapons();
        // The index counts every gun slot, including empty ones and those without a weapon, and is
        // the same number that RunwayReservation stores in m_Runway. It is written on success
        // only, so callers start it at -1.
        for (int32_t i = 0; weapons && i < weapons->GetGunCount(); ++i) {
            Gun* gun = weapons->GetGun(i);
            if (gun && gun->GetWeapon() && gun->GetWeapon()->m_Name == weapon) {
                if (index)
                    *index = i;
                return gun;
            }
        }
        return nullptr;
    }
    // Follows gun, launcher and rider reference in turn. The result is null when the carrier has
    // no such runway or the runway holds no rider, so callers check it before use.
    template <class T> T* RiderOf(ShipBase& carrier, const char* weapon)
    {
        Gun* gun = RunwayOf(carrier, weapon);
        return gun && gun->GetLauncher() ? gun->GetLauncher()->m_Rider.GetAs<T>() : nullptr;
    }

    // The first carrier's shuttle launched the real way and sent back to its
    // own runway, which then dies under it; the last carrier's runway is
    // opened first when asked. Steps until the shuttle claims a runway of
    // another carrier or is gone.
    AssaultShuttle* ReturnWhileTheRunwayDies(bool otherRunwayOpen, NetworkObjectRef& ref)
    {
        ShipBase& home = *m_Carriers[0];
        Gun* runway = RunwayOf(home, "brd_shuttle");
        auto* shuttle = RiderOf<AssaultShuttle>(home, "brd_shuttle");
        auto* parked = RiderOf<AssaultShuttle>(*m_Carriers[2], "brd_shuttle");
        if (!runway || !shuttle || !parked)
            return nullptr;
        // Taken before anything can destroy the shuttle; from here on the caller learns from ref
        // whether it still exists.
        ref.Assign(shuttle);
        if (otherRunwayOpen) {
            battletest::LogCapture quiet(0);
            // A runway with its rider in place is closed to others. Destroying the parked shuttle
            // empties this one and makes it a possible way home.
            m_pBattle->DestroyEntity(parked);
        }
        runway->GetLauncher()->LaunchRider();
        Step(1);
        if (!shuttle->IsLaunched()) {
            ADD_FAILURE() << "the shuttle did not launch";
            return nullptr;
        }
        RunwayReservation back;
        // The search must yield the home carrier even when the other runway is open too, or the
        // runway destroyed below would not be the one the shuttle is flying to.
        if (!FindCarrierRunway(&back, 0, runway->GetWeapon()) || back.GetCarrier() != &home) {
            ADD_FAILURE() << "no way back to its own runway";
            return nullptr;
        }
        shuttle->ReturnVia(back);
        if (shuttle->GetState() != AssaultShuttle::STATE_RETURNING) {
            ADD_FAILURE() << "the shuttle is not on its way home";
            return nullptr;
        }
        // The qualified call runs Actor's own Damage and passes by any override in the ship
        // classes.
        home.Actor::Damage(DamageInfo::kKill);
        const float start = m_pBattle->GetTime();
        // ref is tested first on purpose: once the shuttle is gone the && stops there, and the
        // pointer is not touched. The 30 s limit ends the wait if neither outcome comes.
        while (ref.Get() && shuttle->GetReservation().GetCarrier() != m_Carriers[2] &&
               m_pBattle->GetTime() < start + 30.0f)
            Step(1);
        // A non-null result only says that the scenario ran. The shuttle may be destroyed by now,
        // so callers must ask ref before they use the pointer.
        return shuttle;
    }

    // Where the cruiser starts: beyond the planet, far from the carriers.
    virtual Vec3 CruiserAt() const { return Vec3(0.0f, -3000.0f, 0.0f); }

    // The first carrier's pod launched the real way at the cruiser, and
    // three seconds on its way.
    BoardingPod* PodOnItsWay(NetworkObjectRef& ref)
    {
        ShipBase& carrier = *m_Carriers[0];
        Gun* runway = RunwayOf(carrier, "brd_pod");
        auto* pod = RiderOf<BoardingPod>(carrier, "brd_pod");
        if (!runway || !pod)
            return nullptr;
        ref.Assign(pod);
        // One second for the sensors, since a pod needs contact with its target before it may
        // launch.
        Step(30);
        pod->SetTarget(m_pCruiser);
        // PrepareFire reserves the pod's spot on the hull, so it has to come after SetTarget and
        // before the launch.
        if (!runway->GetLauncher()->PrepareFire()) {
            ADD_FAILURE() << "the pod finds no spot on the cruiser";
            return nullptr;
        }
        runway->GetLauncher()->LaunchRider();
        Step(90);
        // The callers need a pod in flight: one that is lost, still on its runway or already
        // latched on would test something else.
        if (!ref.Get() || !pod->IsLaunched() || pod->IsAttached()) {
            ADD_FAILURE() << "the pod is not on its way";
            return nullptr;
        }
        return pod;
    }

    // Members are destroyed in reverse order, so even without TearDown the battle would go before
    // the scratch directory and the loaded world.
    munitionsrig::LockstepWorld m_World;
    qvtest::ScopedTempDir m_Scratch;
    std::unique_ptr<GameCombatSim> m_pBattle;
    // Pointers into the battle, which owns the ships. An entry is no longer usable once a test has
    // destroyed that carrier.
    std::vector<ShipBase*> m_Carriers;
    ShipBase* m_pCruiser = nullptr;
};

// Calls Launch on the rider itself and steps no frame afterwards, so the velocities compared are
// those given at the launch, before any movement.
TEST_F(RiderTest, ARiderDocksByItsDockFrameAndLeavesWithItsCarriersPointVelocityAndSpin)
{
    ShipBase& carrier = *m_Carriers[0];
    Gun* runway = RunwayOf(carrier, "brd_shuttle");
    auto* shuttle = RiderOf<AssaultShuttle>(carrier, "brd_shuttle");
    ASSERT_NE(shuttle, nullptr);
    EXPECT_TRUE(shuttle->IsDocked());
    EXPECT_EQ(shuttle->GetCarrier(), &carrier);
    EXPECT_EQ(shuttle->GetMarkerKind(), -1) << "not on the map while docked";
    // The shipped rider model has its "dock" frame; it sits on the muzzle.
    Frame* dock = shuttle->GetDockNode();
    // If the dock frame were missing, the shuttle would dock by its root and the distance check
    // below would prove nothing about the dock frame.
    ASSERT_NE(dock, &shuttle->GetShipFrame());
    EXPECT_LT(Length(Sub(Position(*dock), Position(*runway->GetMuzzle(0)))), 1e-3f);

    // A spinning, moving carrier: the rider leaves with the velocity of its
    // point and the carrier's spin, and forgets its wish to stay cloaked.
    const Vec3 spin(0.0f, 0.0f, 0.5f);
    carrier.SetVelocity(Vec3(10.0f, 0.0f, 0.0f));
    carrier.SetAngularVelocity(spin);
    shuttle->m_DesiredCloakState = true;
    // Read before the launch, while the shuttle still sits on the carrier.
    const Vec3 at = Position(shuttle->GetShipFrame());
    // The velocity of a point on a turning body is v + w x r. A rider 100 units along +y from the
    // centroid would get (10, 0, 0) + (-50, 0, 0) = (-40, 0, 0) at this spin.
    const Vec3 expected =
        Add(carrier.GetVelocity(),
            Cross(carrier.GetAngularVelocity(), Sub(at, carrier.GetRigidBody().m_ActiveConfig.m_Centroid)));
    ASSERT_TRUE(shuttle->Launch());
    EXPECT_FALSE(shuttle->IsDocked());
    EXPECT_EQ(shuttle->GetCarrier(), nullptr);
    EXPECT_LT(Length(Sub(shuttle->GetVelocity(), expected)), 1e-3f);
    EXPECT_LT(Length(Sub(shuttle->GetAngularVelocity(), carrier.GetAngularVelocity())), 1e-3f);
    EXPECT_FALSE(shuttle->m_DesiredCloakState);
}

TEST_F(RiderTest, ARiderWithoutADockFrameDocksByItsRoot)
{
    ShipBase& carrier = *m_Carriers[0];
    Gun* runway = RunwayOf(carrier, "brd_shuttle");
    ASSERT_NE(runway, nullptr);
    battletest::LogCapture quiet(0);
    // Created unspawned, because InitFromEdict must first place it on the carrier.
    auto* rider = dynamic_cast<AssaultShuttle*>(
        m_pBattle->CreateEntityByName("AssaultShuttle", CombatSim::CREATE_NO_SPAWN));
    ASSERT_NE(rider, nullptr);
    RiderLaunchInfo info;
    // The launcher is handed over as a shared pointer, so the rider's launch info takes part in
    // its ownership.
    info.m_pEdict = runway->GetLauncher()->shared_from_this();
    info.m_pCarrier = &carrier;
    info.m_pDockFrame = runway->GetMuzzle(0);
    info.m_PlayerIndex = 0;
    // A hull of ours without a "dock" frame.
    info.m_SectionPath = kCruiserSection;
    ASSERT_TRUE(rider->InitFromEdict(info));
    EXPECT_EQ(rider->GetDockNode(), &rider->GetShipFrame());
    // No frame runs between docking and the check, so the matrices are brought up to date by hand.
    rider->GetShipFrame().UpdateWorld();
    EXPECT_LT(Length(Sub(Position(rider->GetShipFrame()), Position(*runway->GetMuzzle(0)))), 1e-3f);
    EXPECT_NE(runway->GetLauncher()->m_Rider.Get(), rider) << "the runway keeps the rider it has";
    m_pBattle->DestroyEntity(rider);
}

// Looking for a runway and claiming it are separate steps: FindCarrierRunway only fills in a
// reservation, and the runway stays open to others until the registry has accepted it with Add.
TEST_F(RiderTest, TwoReturningRidersNeverReserveTheSameRunway)
{
    ShipBase& carrier = *m_Carriers[0];
    int32_t index = -1;
    Gun* runway = RunwayOf(carrier, "brd_shuttle", &index);
    auto* shuttle = RiderOf<AssaultShuttle>(carrier, "brd_shuttle");
    ASSERT_NE(shuttle, nullptr);
    const Weapon* weapon = runway->GetWeapon();
    RunwayReservation first;
    // The third carrier has a runway for the same weapon, but its shuttle stays parked throughout,
    // so a single runway can ever open in this test.
    EXPECT_FALSE(FindCarrierRunway(&first, 0, weapon)) << "every runway holds its rider";
    // The shuttle leaves: its runway opens.
    shuttle->RequestLaunch();
    // No frame is stepped here, so the test clears the runway's hold on its rider itself.
    runway->GetLauncher()->m_Rider.Reset();
    ASSERT_TRUE(FindCarrierRunway(&first, 0, weapon));
    EXPECT_EQ(first.GetCarrier(), &carrier);
    EXPECT_EQ(first.m_Runway, index);
    RunwayRegistry& registry = m_pBattle->GetRunwayRegistry();
    ASSERT_TRUE(registry.Add(first));
    EXPECT_FALSE(registry.Add(first)) << "an equal claim is refused";
    RunwayReservation second;
    EXPECT_FALSE(FindCarrierRunway(&second, 0, weapon)) << "the one open runway is claimed";
    // A failed search leaves the reservation unset, which callers can test instead of the return
    // value.
    EXPECT_FALSE(second.IsSet());
    EXPECT_FALSE(FindCarrierRunway(&second, 1, weapon)) << "never another player's carrier";
    registry.Remove(first);
    EXPECT_TRUE(FindCarrierRunway(&second, 0, weapon));
    // A carrier leaving the battle's ships drops its claims.
    registry.Add(second);
    // Nobody calls Remove for this claim; dropping the carrier alone has to clear it.
    registry.RemoveCarrier(&carrier);
    EXPECT_TRUE(registry.GetReservations().empty());
}

TEST_F(RiderTest, ALostDockFrameLosesTheRiderOnceAndADestroyedCarrierTakesItsRiders)
{
    ShipBase& carrier = *m_Carriers[0];
    auto* shuttle = RiderOf<AssaultShuttle>(carrier, "brd_shuttle");
    auto* pod = RiderOf<BoardingPod>(carrier, "brd_pod");
    ASSERT_NE(shuttle, nullptr);
    ASSERT_NE(pod, nullptr);
    // References are taken while both riders exist, because the raw pointers mean nothing after
    // the destruction below.
    NetworkObjectRef shuttleRef(shuttle);
    NetworkObjectRef podRef(pod);
    // The carrier's frame under the rider goes away; the carrier lives.
    shuttle->GetShipFrame().SetParent(nullptr);
    Step(1);
    EXPECT_NE(shuttle->GetRiderFlags() & RiderBase::kCarrierLost, 0);
    // After one frame the shuttle may be queued for destruction or already dead; both are
    // accepted, and the reference must be empty three frames later.
    EXPECT_TRUE(shuttle->IsKillQueued() || shuttle->HasDied());
    Step(3);
    EXPECT_EQ(shuttleRef.Get(), nullptr) << "the lost shuttle destroyed itself";
    EXPECT_FALSE(carrier.HasDied());

    {
        battletest::LogCapture quiet(0);
        // The pod is still docked at this point. That is what ties its fate to the carrier's.
        m_pBattle->DestroyEntity(&carrier);
    }
    Step(2);
    EXPECT_EQ(podRef.Get(), nullptr) << "the carrier took its docked pod along";
}

TEST_F(RiderTest, ANodeMissileDestroyedOnItsRunwayTakesItsCarrierAStrikeRiderDoesNot)
{
    ShipBase& carrier = *m_Carriers[1];
    auto* node = RiderOf<NodeMissile>(carrier, "rdr_node");
    auto* strike = RiderOf<NodeMissile>(carrier, "rdr_strike");
    ASSERT_NE(node, nullptr);
    ASSERT_NE(strike, nullptr);
    EXPECT_FALSE(strike->CanLaunch()) << "no target, no launch";
    // The strike rider has to go first: both sit on the same carrier, and the node missile's end
    // destroys it.
    strike->Actor::Damage(DamageInfo::kKill);
    Step(2);
    EXPECT_FALSE(carrier.HasDied() || carrier.IsKillQueued());
    NetworkObjectRef carrierRef(&carrier);
    node->Actor::Damage(DamageInfo::kKill);
    Step(2);
    // By now the carrier may be deleted, dead or just queued, depending on how far its destruction
    // has come, so all three pass.
    const auto* left = carrierRef.GetAs<ShipBase>();
    EXPECT_TRUE(!left || left->HasDied() || left->IsKillQueued()) << "the node charge took its carrier";
}

TEST_F(RiderTest, AShotDownBiomissileExplodesTwoSecondsLater)
{
    Gun* runway = RunwayOf(*m_Carriers[1], "rdr_strike");
    ASSERT_NE(runway, nullptr);
    auto* missile =
        dynamic_cast<Biomissile*>(m_pBattle->CreateEntityByName("Biomissile", CombatSim::CREATE_NO_SPAWN));
    ASSERT_NE(missile, nullptr);
    // No carrier and no dock frame are given, which makes this a free launch: the missile counts
    // as launched straight after InitFromEdict.
    RiderLaunchInfo info;
    info.m_pEdict = runway->GetLauncher()->shared_from_this();
    info.m_PlayerIndex = 0;
    info.m_SectionPath = "Species/_NPC/sections/_StrikeRider.shipsection";
    ASSERT_TRUE(missile->InitFromEdict(info));
    EXPECT_TRUE(missile->IsLaunched()) << "a free launch flies at once";
    // Set before Spawn, this puts the missile 2000 units or more from every ship, so that nothing
    // but its own timer should end it.
    missile->GetRigidBody().m_ActiveConfig.m_Centroid = Vec3(0.0f, 5000.0f, 0.0f);
    missile->Spawn();
    NetworkObjectRef ref(missile);
    missile->Damage(DamageInfo::kKill);
    // The missile is marked as shot down at once but stays in the battle until its delay has run
    // out.
    EXPECT_TRUE(missile->IsShotDown());
    const float shot = m_pBattle->GetTime();
    // The two loops bracket the delay of 2.0 s: about three frames before it the missile must
    // still exist, and about six frames after it the missile must be gone.
    while (m_pBattle->GetTime() < shot + 1.9f)
        m_pBattle->Update(kFrame, true);
    EXPECT_NE(ref.Get(), nullptr) << "still flying 1.9 s after";
    while (m_pBattle->GetTime() < shot + 2.2f)
        m_pBattle->Update(kFrame, true);
    EXPECT_EQ(ref.Get(), nullptr) << "burst 2.0 s after";
}

TEST_F(RiderTest, BoardingTargetsFollowTheClassLimitsHealthContactAndRebels)
{
    EXPECT_EQ(BoardingPod::PodLimitOf(ShipBase::kClassDestroyer), 0);
    EXPECT_EQ(BoardingPod::PodLimitOf(ShipBase::kClassCruiser), 5);
    EXPECT_EQ(BoardingPod::PodLimitOf(ShipBase::kClassDreadnought), 10);
    EXPECT_EQ(BoardingPod::PodLimitOf(ShipBase::kClassNone), 1);
    CombatPlayer* boarders = m_pBattle->GetPlayer(0);
    ASSERT_EQ(m_pCruiser->GetShipClass(), ShipBase::kClassCruiser);
    EXPECT_FALSE(IsBoardableShip(boarders, nullptr));
    ShipSectionInstance* first = m_pCruiser->GetSection(0);
    const float health = first->GetHealth();
    // Whether the boarders have contact is read and not assumed, so the checks hold with or
    // without it. Despite its name, the query is true for an actor the player can see.
    const bool contact = boarders->IsIgnoredActor(m_pCruiser);
    // The limit is inclusive: exactly this health still allows boarding, half of it does not. Both
    // values are powers of two, so no rounding blurs the border.
    first->SetHealth(BoardingPod::kMinSectionHealth);
    EXPECT_EQ(IsBoardableShip(boarders, m_pCruiser), contact) << "2^-23 is still health";
    first->SetHealth(BoardingPod::kMinSectionHealth * 0.5f);
    EXPECT_FALSE(IsBoardableShip(boarders, m_pCruiser));
    // Restored before the rebel check; with the low health left in place that check would pass for
    // the wrong reason.
    first->SetHealth(health);
    boarders->m_bRebel = true;
    EXPECT_FALSE(IsBoardableShip(boarders, m_pCruiser)) << "a rebel's pods find no target";
    auto* pod = RiderOf<BoardingPod>(*m_Carriers[0], "brd_pod");
    ASSERT_NE(pod, nullptr);
    pod->SetTarget(m_pCruiser);
    EXPECT_FALSE(pod->CanLaunch()) << "so they never launch";
    boarders->m_bRebel = false;
    EXPECT_EQ(pod->CanLaunch(), contact);
}

// A record stores its spot relative to a frame of the ship. Turning it into root space lets spots
// on different frames be measured against each other.
Vec3 SpotOf(const BoardingRecord& record)
{
    Vec3 spot;
    Mat4TransformPointCopy(
        spot, record.m_pFrame->GetToRootMatrix(),
        Vec3(record.m_Transform(3, 0), record.m_Transform(3, 1), record.m_Transform(3, 2)));
    return spot;
}

TEST_F(RiderTest, TwoPodsAimedAtOneShipPickSpotsTheirClearanceApart)
{
    ShipBase& carrier = *m_Carriers[0];
    Gun* runway = RunwayOf(carrier, "brd_pod");
    auto* first = RiderOf<BoardingPod>(carrier, "brd_pod");
    ASSERT_NE(first, nullptr);
    BoardingRecord a;
    ASSERT_TRUE(first->ChooseBoardingPoint(*m_pCruiser, a));
    EXPECT_EQ(a.m_Pod.Get(), first);
    EXPECT_GT(a.m_ClearanceRadius, 0.0f);
    // ChooseBoardingPoint only fills the record. Until it is added to the battle, other pods
    // neither count it nor keep away from it.
    m_pBattle->AddBoardingPoint(m_pCruiser->GetID(), a);

    battletest::LogCapture quiet(0);
    auto* second =
        dynamic_cast<BoardingPod*>(m_pBattle->CreateEntityByName("BoardingPod", CombatSim::CREATE_NO_SPAWN));
    ASSERT_NE(second, nullptr);
    RiderLaunchInfo info;
    info.m_pEdict = runway->GetLauncher()->shared_from_this();
    info.m_pCarrier = &carrier;
    info.m_pDockFrame = runway->GetMuzzle(0);
    info.m_PlayerIndex = 0;
    info.m_SectionPath = "Species/_NPC/sections/_BoardingPod.shipsection";
    ASSERT_TRUE(second->InitFromEdict(info));
    // The new pod has not been through a frame, so its matrices are refreshed before it looks for
    // a spot.
    second->GetShipFrame().UpdateWorld();
    EXPECT_EQ(second->CountPodsOnShip(*m_pCruiser), 1);
    BoardingRecord b;
    ASSERT_TRUE(second->ChooseBoardingPoint(*m_pCruiser, b));
    // The two clearance spheres may touch but not overlap: with radii of 10 and 12 the spots must
    // be at least 22 units apart, less the rounding allowance.
    EXPECT_GE(Length(Sub(SpotOf(a), SpotOf(b))), a.m_ClearanceRadius + b.m_ClearanceRadius - 1e-3f);
    m_pBattle->RemoveBoardingPoints(first);
    EXPECT_EQ(second->CountPodsOnShip(*m_pCruiser), 0);
    m_pBattle->DestroyEntity(second);
}

// The strafing constants of a test, put back afterwards.
class StrafeValues {
public:
    // The old values are saved in the initializers, before the body overwrites them. The
    // destructor puts them back even when a failed ASSERT leaves the test early, so later tests in
    // the process are not affected.
    StrafeValues(int32_t fewest, int32_t most, float period)
        : m_Min(ASSAULTSHUTTLE_STRAFE_MIN_EXPLOSIONS), m_Max(ASSAULTSHUTTLE_STRAFE_MAX_EXPLOSIONS),
          m_Period(ASSAULTSHUTTLE_STRAFE_EXPLOSION_PERIOD)
    {
        Set(fewest, most, period);
    }
    ~StrafeValues() { Set(m_Min, m_Max, m_Period); }

private:
    static void Set(int32_t fewest, int32_t most, float period)
    {
        const_cast<int32_t&>(ASSAULTSHUTTLE_STRAFE_MIN_EXPLOSIONS) = fewest;
        const_cast<int32_t&>(ASSAULTSHUTTLE_STRAFE_MAX_EXPLOSIONS) = most;
        const_cast<float&>(ASSAULTSHUTTLE_STRAFE_EXPLOSION_PERIOD) = period;
    }
    int32_t m_Min;
    int32_t m_Max;
    float m_Period;
};

// Describes a landed craft at the point of the planet's bounding sphere that lies one radius along
// +y from its centre. leaveIn is relative, but the stored leave time is absolute battle time.
GroundUnitDesc Lander(const Planet& planet, int32_t player, float leaveIn, float now)
{
    GroundUnitDesc desc;
    desc.m_PlayerIndex = player;
    desc.m_Kind = GroundUnitDesc::kKindCraft;
    desc.m_LeaveTime = now + leaveIn;
    desc.m_LandingPoint =
        Add(planet.GetBoundingSphere().center, Vec3(0.0f, planet.GetBoundingSphere().radius, 0.0f));
    return desc;
}

TEST_F(RiderTest, TheTenthGroundUnitShowsItsExplosionsTheEleventhNever)
{
    Planet& planet = *m_pBattle->GetCombatPlanet();
    // A stay of 1000 s keeps the units from leaving, so all eleven are on the planet together.
    for (int32_t i = 0; i < 11; ++i)
        planet.AddGroundUnit(Lander(planet, 0, 1000.0f, m_pBattle->GetTime()));
    const auto& units = planet.GetGroundUnitList();
    ASSERT_EQ(units.size(), 11u);
    EXPECT_EQ(planet.GetGroundUnitCount(), 11);
    EXPECT_TRUE(units[9]->HasEffects());
    EXPECT_FALSE(units[10]->HasEffects());
}

// With fewest and most both 3 the length of the burst is no longer left to chance, and explosions
// can be told by the drop in GetExplosionsLeft.
TEST_F(RiderTest, ABurstOfThreeExplodesAtItsStartAndHalfASecondApartAndCaptures)
{
    StrafeValues values(3, 3, 0.5f);
    Planet& planet = *m_pBattle->GetCombatPlanet();
    GroundUnitDesc desc = Lander(planet, 0, 1000.0f, m_pBattle->GetTime());
    // 1000 a second over half a second would be 500 people, more than the hold of 200 takes, so
    // the room in the hold decides.
    desc.m_CaptureRate = 1000.0f;
    desc.m_Prisoners.SetCapacity(200);
    planet.AddGroundUnit(desc);
    GroundUnit& unit = *planet.GetGroundUnitList().back();
    EXPECT_EQ(unit.GetExplosionsLeft(), 3);
    const float start = unit.GetBurstStartTime();
    std::vector<float> times;
    int32_t left = unit.GetExplosionsLeft();
    std::vector<int32_t> carried;
    while (times.size() < 3 && m_pBattle->GetTime() < start + 5.0f) {
        m_pBattle->Update(kFrame, true);
        if (unit.GetExplosionsLeft() < left) {
            // The time is read after the update, so it can lie up to one frame after the moment
            // the explosion was due; the tolerances below allow for that.
            times.push_back(m_pBattle->GetTime());
            carried.push_back(unit.GetDesc().m_Prisoners.GetTotal());
            left = unit.GetExplosionsLeft();
        }
    }
    ASSERT_EQ(times.size(), 3u);
    EXPECT_GE(times[0], start);
    EXPECT_LT(times[0], start + kFrame + 1e-4f);
    EXPECT_NEAR(times[1] - times[0], 0.5f, kFrame + 1e-4f);
    EXPECT_NEAR(times[2] - times[0], 1.0f, 2.0f * kFrame + 1e-4f);
    EXPECT_EQ(carried[0], 200) << "the hold's room, whole prisoners";
    EXPECT_EQ(carried[2], 200) << "no room left";
    // The planet's total matches what was really taken aboard, not what the rate would have
    // allowed.
    EXPECT_EQ(m_pBattle->GetPlanetDamageTotal(), 200);
}

// One person a second over half a second is 0.5, which is cut to zero. The first explosion only
// sets the baseline, so what is tested is the capture of the second, a full period later.
TEST_F(RiderTest, ACaptureRateOfOneOverHalfASecondCapturesNothing)
{
    StrafeValues values(3, 3, 0.5f);
    Planet& planet = *m_pBattle->GetCombatPlanet();
    GroundUnitDesc desc = Lander(planet, 0, 1000.0f, m_pBattle->GetTime());
    desc.m_CaptureRate = 1.0f;
    desc.m_Prisoners.SetCapacity(200);
    planet.AddGroundUnit(desc);
    GroundUnit& unit = *planet.GetGroundUnitList().back();
    int32_t left = unit.GetExplosionsLeft();
    int32_t afterFirst = -1;
    while (left > 1 && m_pBattle->GetTime() < unit.GetBurstStartTime() + 5.0f) {
        m_pBattle->Update(kFrame, true);
        if (unit.GetExplosionsLeft() < left) {
            left = unit.GetExplosionsLeft();
            // -1 marks that no explosion has been seen, so the baseline is taken once.
            if (afterFirst < 0)
                afterFirst = unit.GetDesc().m_Prisoners.GetTotal();
        }
    }
    ASSERT_EQ(left, 1);
    EXPECT_EQ(unit.GetDesc().m_Prisoners.GetTotal(), afterFirst) << "half a person is nobody";
}

TEST_F(RiderTest, AShuttleWithNoRunwayHomeStaysDownAndTriesAgain)
{
    StrafeValues values(3, 3, 0.5f);
    Planet& planet = *m_pBattle->GetCombatPlanet();
    auto* shuttle = RiderOf<AssaultShuttle>(*m_Carriers[0], "brd_shuttle");
    ASSERT_NE(shuttle, nullptr);
    // Every runway of its player holds a rider: there is no way home.
    GroundUnitDesc desc = Lander(planet, 0, 0.5f, m_pBattle->GetTime());
    // The shuttle named as the unit's craft still sits on its own carrier, so even the runway it
    // would use stays occupied.
    desc.m_Craft.Assign(shuttle);
    planet.AddGroundUnit(desc);
    GroundUnit& unit = *planet.GetGroundUnitList().back();
    // The local desc keeps the first leave time, while the unit's own copy is moved on with each
    // failed attempt.
    while (m_pBattle->GetTime() < desc.m_LeaveTime + kFrame)
        m_pBattle->Update(kFrame, true);
    ASSERT_EQ(planet.GetGroundUnitCount(), 1);
    EXPECT_TRUE(unit.IsLeaving());
    // A failed departure sets the next attempt one leave delay from now.
    EXPECT_NEAR(unit.GetDesc().m_LeaveTime, m_pBattle->GetTime() + PLANET_GROUNDUNIT_LEAVE_DELAY,
                kFrame + 1e-4f);
    // The burst under way ends; no new one starts while it waits.
    for (int32_t i = 0; i < 300; ++i)
        m_pBattle->Update(kFrame, true);
    EXPECT_EQ(planet.GetGroundUnitCount(), 1);
    EXPECT_EQ(unit.GetExplosionsLeft(), 0);
}

// Follows a claim from start to end: it moves to another carrier when the first runway is lost, is
// held during the flight and is released on docking, when the runway takes the shuttle as its
// rider.
TEST_F(RiderTest, AShuttleWhoseRunwayDiesOnItsWayHomeDocksAtAnotherCarrierWithWhatFitsOfItsPrisoners)
{
    ShipBase& other = *m_Carriers[2];
    int32_t index = -1;
    Gun* runway = RunwayOf(other, "brd_shuttle", &index);
    ASSERT_NE(runway, nullptr);
    NetworkObjectRef ref;
    AssaultShuttle* shuttle = ReturnWhileTheRunwayDies(true, ref);
    ASSERT_NE(shuttle, nullptr);
    ASSERT_NE(ref.Get(), nullptr) << "the shuttle found a way home";
    // A reference to the shuttle's own reservation, so it shows later changes; the registry has to
    // hold the same claim, or another rider could take the runway.
    const RunwayReservation& claim = shuttle->GetReservation();
    EXPECT_EQ(claim.GetCarrier(), &other);
    EXPECT_EQ(claim.m_Runway, index);
    EXPECT_TRUE(m_pBattle->GetRunwayRegistry().Contains(other.GetID(), index)) << "the claim is held";
    EXPECT_FALSE(shuttle->HasDied());

    // It carries twelve prisoners home to a hold with room for five.
    shuttle->m_PrisonerHold.SetCapacity(20);
    // Of the twelve, five fit into the new carrier's hold and 12 - 5 = 7 stay aboard the shuttle:
    // nobody is lost or counted twice.
    shuttle->m_PrisonerHold.SetSpeciesCount(1, 12);
    other.m_PrisonerHold.SetCapacity(5);
    other.m_PrisonerHold.ClearCounts();
    const float start = m_pBattle->GetTime();
    // ref comes first again, so the pointer is not used after a loss.
    while (ref.Get() && !shuttle->IsDocked() && m_pBattle->GetTime() < start + 90.0f)
        Step(1);
    ASSERT_NE(ref.Get(), nullptr);
    EXPECT_TRUE(shuttle->IsDocked()) << "state " << shuttle->GetState();
    EXPECT_EQ(shuttle->GetCarrier(), &other);
    EXPECT_EQ(shuttle->GetState(), AssaultShuttle::STATE_IDLE);
    EXPECT_EQ(runway->GetLauncher()->m_Rider.Get(), shuttle) << "the runway's rider again";
    EXPECT_FALSE(shuttle->GetReservation().IsSet());
    EXPECT_TRUE(m_pBattle->GetRunwayRegistry().GetReservations().empty()) << "the claim is released";
    EXPECT_EQ(other.m_PrisonerHold.GetTotal(), 5);
    EXPECT_EQ(shuttle->m_PrisonerHold.GetTotal(), 7);
}

// A launched shuttle first flies straight off its carrier until it is the
// clear distance away, then turns for the planet with an order in the plane.
TEST_F(RiderTest, ALaunchedShuttleClearsItsCarrierThenHeadsForThePlanetInThePlane)
{
    ShipBase& carrier = *m_Carriers[0];
    Gun* runway = RunwayOf(carrier, "brd_shuttle");
    auto* shuttle = RiderOf<AssaultShuttle>(carrier, "brd_shuttle");
    ASSERT_NE(shuttle, nullptr);
    NetworkObjectRef ref(shuttle);
    runway->GetLauncher()->LaunchRider();
    Step(1);
    ASSERT_EQ(shuttle->GetState(), AssaultShuttle::STATE_CLEARING);
    // Sampled once, which is enough because the carrier has no order to move.
    const Vec3 home = carrier.GetRigidBody().m_ActiveConfig.m_Centroid;
    float distance = 0.0f;
    const float start = m_pBattle->GetTime();
    while (ref.Get() && shuttle->GetState() == AssaultShuttle::STATE_CLEARING &&
           m_pBattle->GetTime() < start + 30.0f) {
        // Measured before the step, so after the loop this is the last distance at which the
        // shuttle was still clearing, one frame short of the turn. The factor 0.9 below allows for
        // that.
        distance = Length(Sub(shuttle->GetRigidBody().m_ActiveConfig.m_Centroid, home));
        Step(1);
    }
    ASSERT_NE(ref.Get(), nullptr);
    ASSERT_EQ(shuttle->GetState(), AssaultShuttle::STATE_APPROACHING);
    EXPECT_GE(distance, ASSAULTSHUTTLE_HARDPOINT_CLEAR_DIST * 0.9f) << "it turned only once clear";
    EXPECT_EQ(shuttle->m_nav.m_Waypoint.Position.z, 0.0f) << "orders toward the planet keep z = 0";
}

// The third carrier keeps its parked shuttle this time, so its runway is closed although the
// carrier is alive and well.
TEST_F(RiderTest, AShuttleWhoseRunwayDiesWithNoOtherRunwayFreeIsLost)
{
    NetworkObjectRef ref;
    // The pointer is only compared with null here and must not be followed, since the shuttle is
    // expected to be gone.
    ASSERT_NE(ReturnWhileTheRunwayDies(false, ref), nullptr);
    EXPECT_EQ(ref.Get(), nullptr) << "a shuttle that cannot come home destroys itself";
    // The claim on the dead carrier must not outlive the shuttle that made it.
    EXPECT_TRUE(m_pBattle->GetRunwayRegistry().GetReservations().empty());
    EXPECT_FALSE(m_Carriers[2]->HasDied());
}

// The cruiser 2000 units off the first carrier, in sight of its pods.
class RiderPodTest : public RiderTest {
protected:
    // SetUp reads this before it writes the environment, so the cruiser starts here: the first
    // carrier stands at x -300 and the same y, which leaves 2000 units between them.
    Vec3 CruiserAt() const override { return Vec3(-2300.0f, 3000.0f, 0.0f); }
};

TEST_F(RiderPodTest, APodClosesOnTheCruiserFromAfarLatchesOnAndWinsItsFight)
{
    ShipBase& carrier = *m_Carriers[0];
    Gun* runway = RunwayOf(carrier, "brd_pod");
    auto* pod = RiderOf<BoardingPod>(carrier, "brd_pod");
    ASSERT_NE(pod, nullptr);
    NetworkObjectRef ref(pod);
    // A single defender makes the outcome certain, so the test can wait for the capture itself.
    m_pCruiser->SetCrew(1);
    Step(30);
    ASSERT_TRUE(m_pBattle->GetPlayer(0)->IsIgnoredActor(m_pCruiser)) << "the boarders see the cruiser";
    pod->SetTarget(m_pCruiser);
    ASSERT_TRUE(runway->GetLauncher()->PrepareFire());
    EXPECT_EQ(pod->GetRecord().m_Pod.Get(), pod) << "a spot is chosen before the launch";
    runway->GetLauncher()->LaunchRider();
    float start = m_pBattle->GetTime();
    while (ref.Get() && !pod->IsAttached() && m_pBattle->GetTime() < start + 60.0f)
        Step(1);
    ASSERT_NE(ref.Get(), nullptr);
    ASSERT_TRUE(pod->IsAttached()) << "still "
                                   << Length(Sub(pod->GetRigidBody().m_ActiveConfig.m_Centroid,
                                                 m_pCruiser->GetRigidBody().m_ActiveConfig.m_Centroid))
                                   << " from the cruiser";
    // A latched pod counts as docked too, so code that means a runway cannot rely on IsDocked
    // alone.
    EXPECT_TRUE(pod->IsDocked()) << "it hangs on the hull";
    EXPECT_EQ(m_pCruiser->GetBoardingPartyCount(), 1);
    Step(1);
    EXPECT_TRUE(m_pCruiser->IsEMPShutdown()) << "the boarded ship is held disabled";

    // Eight boarders against one defender: the ship changes hands.
    start = m_pBattle->GetTime();
    while (ref.Get() && m_pCruiser->GetPlayerIndex() != 0 && m_pBattle->GetTime() < start + 30.0f)
        Step(1);
    EXPECT_EQ(m_pCruiser->GetPlayerIndex(), 0) << "captured";
    // The limit lies 0.1 s, or three frames, under the five seconds, because start is read a frame
    // after the pod latched on.
    EXPECT_GE(m_pBattle->GetTime() - start, 4.9f) << "the defenders had their five seconds";
    Step(2);
    EXPECT_EQ(ref.Get(), nullptr) << "the pod's crew went aboard";
}

// A pod whose target dies on its way turns home, claims the runway it left
// and docks there again.
TEST_F(RiderPodTest, APodWhoseTargetDiesOnItsWayReturnsToAFreeRunway)
{
    NetworkObjectRef ref;
    BoardingPod* pod = PodOnItsWay(ref);
    ASSERT_NE(pod, nullptr);
    ShipBase& carrier = *m_Carriers[0];
    Gun* runway = RunwayOf(carrier, "brd_pod");
    m_pCruiser->Actor::Damage(DamageInfo::kKill);
    const float start = m_pBattle->GetTime();
    // The pod is in flight when the loop begins, so IsDocked can only turn true through a new
    // docking.
    while (ref.Get() && !pod->IsDocked() && m_pBattle->GetTime() < start + 90.0f)
        Step(1);
    ASSERT_NE(ref.Get(), nullptr);
    EXPECT_TRUE(pod->IsDocked());
    EXPECT_EQ(pod->GetCarrier(), &carrier);
    // The runway must point back at the pod, or it would look open to the next rider searching for
    // one.
    EXPECT_EQ(runway->GetLauncher()->m_Rider.Get(), pod);
    EXPECT_FALSE(pod->GetReservation().IsSet());
    EXPECT_TRUE(m_pBattle->GetRunwayRegistry().GetReservations().empty()) << "the claim is released";
}

// A pod whose target dies on its way, with every runway claimed, is lost.
TEST_F(RiderPodTest, APodWhoseTargetDiesOnItsWayWithEveryRunwayClaimedIsLost)
{
    NetworkObjectRef ref;
    BoardingPod* pod = PodOnItsWay(ref);
    ASSERT_NE(pod, nullptr);
    ShipBase& carrier = *m_Carriers[0];
    int32_t index = -1;
    ASSERT_NE(RunwayOf(carrier, "brd_pod", &index), nullptr);
    // Made by hand to stand for another rider's claim on the one pod runway that is open; the
    // third carrier's still holds its own pod.
    RunwayReservation taken;
    taken.m_Carrier.Assign(&carrier);
    // The ID is filled in next to the reference, because the registry is also asked by carrier ID
    // and runway index.
    taken.m_CarrierId = carrier.GetID();
    taken.m_Runway = index;
    ASSERT_TRUE(m_pBattle->GetRunwayRegistry().Add(taken));
    m_pCruiser->Actor::Damage(DamageInfo::kKill);
    // Ten frames, a third of a second, are enough: the pod does not wait for a runway to open but
    // is lost as soon as it finds none.
    Step(10);
    EXPECT_EQ(ref.Get(), nullptr) << "no way home";
}

} // namespace ridertest
