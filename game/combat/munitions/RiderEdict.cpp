/*
 * Builds and drives the single rider that sits on a gun's runway. PrepareRider creates an
 * unspawned entity, fills a RiderLaunchInfo and hands it to InitFromEdict, which docks it; Fire
 * then spawns it and LaunchRider asks it to leave. Each call looks the rider up again through
 * m_Rider, so once that reference is empty they do nothing or answer false.
 */
#include "engine/core/ClassRegistry.h"
#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/core/sim/CombatSim.h"
#include "game/combat/munitions/PayloadEdicts.h"
#include "game/combat/munitions/RiderBase.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponPayload.h"

RiderEdict::RiderEdict(const Weapon* weapon, int32_t species, Actor* owner, int32_t playerIndex)
    : PayloadEdict(weapon, species, owner, playerIndex)
{
}

RiderBase* RiderEdict::GetRider() const
{
    return m_Rider.GetAs<RiderBase>();
}

void RiderEdict::PrepareRider(Frame* muzzle)
{
    const RiderPayload* payload = m_pPayload && m_pPayload->GetKind() == PAYLOAD_RIDER
                                      ? static_cast<const RiderPayload*>(m_pPayload)
                                      : nullptr;
    // 1. One rider per runway: the gun's later muzzles carry none.
    if (!payload || payload->m_EntityType.empty() || HasLiveRider())
        return;
    GameCombatSim* battle = GetEdictBattle(*this);
    if (!battle)
        return;
    // 2.
    EntityBase* entity =
        battle->CreateEntityByName(payload->m_EntityType.c_str(), CombatSim::CREATE_NO_SPAWN);
    if (!entity)
        return;
    // 3.
    auto* rider = dynamic_cast<RiderBase*>(entity);
    // The entity exists but was never spawned, so one of the wrong class is destroyed here instead
    // of being left behind in the battle.
    if (!rider) {
        battle->DestroyEntity(entity);
        LogPrint(2, "RiderEdict: \"%s\" is not a Rider\n", payload->m_EntityType.c_str());
        return;
    }
    // 4. A section file given with its folder is taken as it stands.
    std::string path = payload->m_SectionFile;
    if (path.find('/') == std::string::npos && path.find('\\') == std::string::npos) {
        std::string folded;
        SpeciesSectionPath(folded, path.c_str(), m_Species);
        path = folded;
    }
    // 5.
    RiderLaunchInfo info;
    // Needs an edict already owned by a shared_ptr: shared_from_this throws std::bad_weak_ptr
    // otherwise.
    info.m_pEdict = shared_from_this();
    // Null when the owner is missing or is no ship, which makes this a free launch.
    info.m_pCarrier = dynamic_cast<ShipBase*>(GetOwner());
    info.m_pDockFrame = muzzle;
    info.m_PlayerIndex = m_PlayerIndex;
    info.m_Species = m_Species;
    info.m_SectionPath = path;
    rider->InitFromEdict(info);
    // 6.
    if (const Actor* owner = GetOwner())
        rider->GetRigidBody().SetAmalgamID(owner->GetAmalgamID());
    rider->GetShipFrame().UpdateWorld();
}

// Only spawns the rider; a repeated call finds it spawned and changes nothing.
void RiderEdict::Fire(const FireRecord& record)
{
    RiderBase* rider = GetRider();
    if (rider && !rider->IsSpawned())
        rider->Spawn();
}

void RiderEdict::LaunchRider()
{
    RiderBase* rider = GetRider();
    if (!rider || !rider->CanLaunch())
        return;
    rider->RequestLaunch();
    // The request is just a flag that the rider acts on later. Dropping the reference makes
    // IsReady and PrepareFire false until another rider takes the slot, so the same one can't be
    // launched twice from here.
    m_Rider.Reset();
}

bool RiderEdict::IsReady() const
{
    const RiderBase* rider = GetRider();
    return rider && rider->IsSpawned() && rider->CanLaunch();
}

bool RiderEdict::PrepareFire()
{
    RiderBase* rider = GetRider();
    return rider && rider->CanLaunch() && rider->PrepareFire();
}

void RiderEdict::SetRiderTarget(const TargetRef& target)
{
    if (RiderBase* rider = GetRider())
        rider->SetTarget(target.GetActor());
}

void RiderEdict::UnspawnRider()
{
    RiderBase* rider = GetRider();
    if (rider && rider->IsSpawned())
        rider->Unspawn();
}
