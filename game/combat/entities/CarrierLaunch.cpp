// A carrier's launches: fighters placed on runways ride with the carrier,
// slide along the runway once launched and are set free at its end; a lost
// section takes the fighters on its runways with it.
#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/session/GameCombatSim.h"

#include <algorithm>
#include <cstdint>

namespace carrierlaunch {

// The unit forward axis (second row) of a matrix; none for a degenerate one.
Vec3 ForwardAxis(const Mat4& m)
{
    Vec3 axis;
    if (Vec3Normalize(axis, Vec3(m(1, 0), m(1, 1), m(1, 2))) <= 0.0f)
        return Vec3();
    return axis;
}

unsigned Address(const void* p)
{
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p));
}

} // namespace carrierlaunch

Carrier::WaitingFighter::WaitingFighter(int32_t kind, Ship* fighter, const Mat4* placement)
    : m_Kind(kind), m_Fighter(fighter)
{
    if (placement)
        m_Placement = *placement;
}

Carrier::LaunchRecord::LaunchRecord(Runway* runway, const NetworkObjectRef& fighter, const Mat4& placement)
    : m_pRunway(runway), m_Placement(placement), m_Fighter(fighter)
{
}

void Carrier::PrepareFighter(LaunchRecord& launch)
{
    Ship* fighter = launch.m_Fighter.GetAs<Ship>();
    if (!fighter) {
        LogPrint(2, "Carrier::PrepareFighter: the fighter is gone\n");
        return;
    }
    // Sharing the carrier's amalgam keeps the two from colliding on the runway.
    fighter->GetRigidBody().SetAmalgamID(GetAmalgamID());
    if (!fighter->IsImmobilized()) {
        fighter->GetRigidBody().m_ActiveConfig.m_Momentum = Vec3();
        fighter->GetRigidBody().m_ActiveConfig.m_RotMomentum = Vec3();
    }
    fighter->SetImmobilized(true);
    fighter->SetAcceptsMoveOrders(false);
    fighter->m_bDeathByPlanetProximity = false;
    PositionFighter(launch);
    if (!fighter->IsSpawned())
        fighter->Spawn();
}

void Carrier::PositionFighter(LaunchRecord& launch)
{
    const Runway* runway = launch.m_pRunway;
    if (!runway || !runway->m_pOrigin)
        return;
    launch.m_Current = runway->m_pOrigin->GetToRootMatrix();
    const Vec3 axis = carrierlaunch::ForwardAxis(
        runway->m_pDirection ? runway->m_pDirection->GetToRootMatrix() : launch.m_Current);
    launch.m_Current(3, 0) += axis.x * launch.m_Travelled;
    launch.m_Current(3, 1) += axis.y * launch.m_Travelled;
    launch.m_Current(3, 2) += axis.z * launch.m_Travelled;
    Ship* fighter = launch.m_Fighter.GetAs<Ship>();
    if (!fighter)
        return;
    Mat4 placed;
    Mat4Multiply(placed, launch.m_Current, launch.m_Placement);
    // Through the body, so the fighter's own update keeps the place.
    RigidBody::Config& config = fighter->GetRigidBody().m_ActiveConfig;
    config.m_Centroid = Vec3(placed(3, 0), placed(3, 1), placed(3, 2));
    QuatFromMat4(config.m_Orientation, placed);
    fighter->RefreshRootFrame();
}

void Carrier::StartLaunch(Runway& runway)
{
    LaunchRecord* launch = runway.m_pOccupant;
    if (!launch) {
        LogPrint(2, "Carrier::StartLaunch: runway 0x%08x holds no fighter\n",
                 carrierlaunch::Address(&runway));
        return;
    }
    launch->m_bLaunching = true;
    OnFighterLaunched(launch->m_Fighter.GetAs<EntityBase>());
}

void Carrier::UpdateLaunches()
{
    // 1. Records of fighters that are gone or going free their runways.
    std::erase_if(m_LaunchingFighters, [](const std::unique_ptr<LaunchRecord>& launch) {
        const EntityBase* fighter = launch->m_Fighter.GetAs<EntityBase>();
        if (fighter && !fighter->IsKilled())
            return false;
        if (launch->m_pRunway && launch->m_pRunway->m_pOccupant == launch.get())
            launch->m_pRunway->m_pOccupant = nullptr;
        return true;
    });
    // 2.
    GameCombatSim* battle = GetBattle();
    const float step = battle ? battle->GetLastStep() : 0.0f;
    for (const std::unique_ptr<LaunchRecord>& launch : m_LaunchingFighters) {
        if (launch->m_bLaunching)
            launch->m_Travelled += kLaunchSpeed * step;
        PositionFighter(*launch);
    }
    // 3.
    std::erase_if(m_LaunchingFighters, [this](const std::unique_ptr<LaunchRecord>& launch) {
        Runway* runway = launch->m_pRunway;
        if (!launch->m_bLaunching || (runway && launch->m_Travelled < runway->m_Length))
            return false;
        LogDebug("Carrier: Fighter 0x%08x cleared runway 0x%08x...\n",
                 carrierlaunch::Address(launch->m_Fighter.Get()), carrierlaunch::Address(runway));
        ReleaseFighter(*launch);
        if (runway && runway->m_pOccupant == launch.get())
            runway->m_pOccupant = nullptr;
        return true;
    });
}

void Carrier::ReleaseFighter(LaunchRecord& launch)
{
    Ship* fighter = launch.m_Fighter.GetAs<Ship>();
    if (!fighter) {
        LogPrint(2, "Carrier::ReleaseFighter: the fighter is gone\n");
        return;
    }
    RigidBody& body = fighter->GetRigidBody();
    Vec3Scale(body.m_ActiveConfig.m_Momentum, carrierlaunch::ForwardAxis(launch.m_Current),
              body.m_Mass * kLaunchSpeed);
    body.m_ActiveConfig.m_Centroid =
        Vec3(launch.m_Current(3, 0), launch.m_Current(3, 1), launch.m_Current(3, 2));
    QuatFromMat4(body.m_ActiveConfig.m_Orientation, launch.m_Current);
    fighter->m_bDeathByPlanetProximity = true;
    fighter->SetAcceptsMoveOrders(true);
    fighter->SetImmobilized(false);
    if (GameCombatSim* battle = GetBattle())
        body.SetAmalgamID(battle->AllocateAmalgamID());
    fighter->RefreshRootFrame();
    OnFighterReleased(fighter);
}

void Carrier::OnSectionDestroyed(int32_t section)
{
    for (auto it = m_Runways.begin(); it != m_Runways.end();) {
        if ((*it)->m_Section != section) {
            ++it;
            continue;
        }
        // The record goes with its runway: nothing may point at a freed runway.
        if (LaunchRecord* occupant = (*it)->m_pOccupant) {
            DestroyFighter(occupant->m_Fighter);
            std::erase_if(m_LaunchingFighters, [occupant](const std::unique_ptr<LaunchRecord>& launch) {
                return launch.get() == occupant;
            });
        }
        it = m_Runways.erase(it);
    }
}

int32_t Carrier::LaunchFightersNearest(int32_t kind, int32_t count, const Vec3& point)
{
    // The runways' order decides which fighter goes first, so launching from
    // a sorted copy of the list and putting it back keeps the rest as it was.
    std::vector<std::unique_ptr<Runway>> saved;
    saved.swap(m_Runways);
    std::vector<std::pair<float, size_t>> order;
    for (size_t i = 0; i < saved.size(); ++i) {
        const Frame* origin = saved[i]->m_pOrigin;
        float distance = 0.0f;
        if (origin) {
            const Mat4& m = origin->GetToRootMatrix();
            const float dx = m(3, 0) - point.x;
            const float dy = m(3, 1) - point.y;
            const float dz = m(3, 2) - point.z;
            distance = dx * dx + dy * dy + dz * dz;
        }
        order.emplace_back(distance, i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : order)
        m_Runways.push_back(std::move(saved[entry.second]));
    const int32_t launched = LaunchFighters(kind, count);
    // Back in their own order: the records point at the runways, not at slots.
    std::vector<std::unique_ptr<Runway>> restored(saved.size());
    for (size_t i = 0; i < order.size(); ++i)
        restored[order[i].second] = std::move(m_Runways[i]);
    m_Runways.swap(restored);
    return launched;
}
