/*
 * Runs the battle side of a monster that takes over ships. Setup sends the master in through the
 * reserves; a beam hit freezes the struck ship and queues it; the periodic think turns queued
 * ships whose time has come, decides on withdrawal and aims the beam. Master, queue, puppets and
 * beam target are held as object references and checked for life when used, because any of them
 * may die between two thinks. The result is read from the master's state, and the puppets'
 * strategy ids are handed out separately.
 */
#include "game/encounters/combat/PuppetMasterEncounter.h"

#include "engine/core/Log.h"
#include "engine/core/sim/CombatSim.h"
#include "game/combat/entities/PayloadEdict.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/entities/TargetRef.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/Reserves.h"
#include "game/defs/Weapon.h"
#include "game/encounters/combat/PuppetMaster.h"
#include "game/encounters/combat/SwarmPlacement.h"
#include "game/strategy/client/BattleResultSource.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <strings.h>

namespace {

const EntityFactoryOf<PuppetMasterEncounter> s_PuppetMasterEncounterFactory;

// The kind's result record as the battle makes it: the end of combat lists
// the held ships in it.
class PuppetMasterResult final : public EncounterResult, public IPuppetMasterReport {
public:
    PuppetMasterResult() : EncounterResult(ENCOUNTER_PUPPETMASTER) {}
    void AddControlledShip(int32_t shipId) override { m_Controlled.push_back(shipId); }
};

bool IsBeamWeapon(const Weapon* weapon)
{
    // The name is compared without regard to case, and a null weapon counts as no beam.
    return weapon && strcasecmp(weapon->m_Name.c_str(), PuppetMasterEncounter::kBeamWeapon) == 0;
}

Vec3 PositionOf(Actor& actor)
{
    return actor.GetRigidBody().m_ActiveConfig.m_Centroid;
}

ShipBase* LiveShip(const NetworkObjectRef& ref)
{
    auto* ship = dynamic_cast<ShipBase*>(ref.Get());
    return IsLiveActor(ship) ? ship : nullptr;
}

} // namespace

ClassDesc PuppetMasterEncounter::s_ClassDesc("PuppetMasterEncounter", "CombatEncounterBase",
                                             &s_PuppetMasterEncounterFactory);

PuppetMasterEncounter* GetPuppetMasterEncounter(const GameCombatSim* battle)
{
    return battle ? dynamic_cast<PuppetMasterEncounter*>(battle->GetEncounterEntity(ENCOUNTER_PUPPETMASTER))
                  : nullptr;
}

PuppetMasterEncounter::PuppetMasterEncounter() : CombatEncounterBase(ENCOUNTER_PUPPETMASTER)
{
}

PuppetMaster* PuppetMasterEncounter::GetMaster() const
{
    auto* master = dynamic_cast<PuppetMaster*>(m_Master.Get());
    return IsLiveActor(master) ? master : nullptr;
}

std::vector<ShipBase*> PuppetMasterEncounter::GetPuppets() const
{
    // The stored list can still hold ships that died since the last think, so the dead are
    // filtered out here as well.
    std::vector<ShipBase*> out;
    for (const NetworkObjectRef& ref : m_Puppets)
        if (ShipBase* ship = LiveShip(ref))
            out.push_back(ship);
    return out;
}

Actor* PuppetMasterEncounter::GetBeamTarget() const
{
    auto* target = dynamic_cast<Actor*>(m_BeamTarget.Get());
    return IsLiveActor(target) ? target : nullptr;
}

int32_t PuppetMasterEncounter::PendingConversionCost() const
{
    // Uses the costs noted when the beam struck, so no ship is looked up. A queued ship that has
    // died keeps its share reserved until the next think removes it.
    int32_t total = 0;
    for (const Conversion& entry : m_Pending)
        total += entry.m_Cost;
    return total;
}

int32_t PuppetMasterEncounter::FreeCommandCapacity() const
{
    const CombatPlayer* npc = GetPlayer();
    // Can be negative when more is fielded than the quota allows. Without a player it is 0.
    return npc ? npc->m_CommandQuota - npc->m_CommandFielded : 0;
}

bool PuppetMasterEncounter::CanControlShip(const ShipBase& ship) const
{
    const CombatPlayer* npc = GetPlayer();
    if (!npc || ship.GetPlayerIndex() == npc->m_PlayerIndex)
        return false;
    // Pending costs are set aside so that several hits within the delay cannot claim the same
    // room. With a quota of 20, 12 fielded and 6 pending, 2 is left: a ship of cost 2 can be
    // taken, one of cost 6 cannot.
    return FreeCommandCapacity() - PendingConversionCost() >= ship.GetCommandCost() && !ship.m_bDeployedGate;
}

bool PuppetMasterEncounter::IsPending(const ShipBase& ship) const
{
    // Compares object identity and does not ask whether the queued ship still lives.
    return std::any_of(m_Pending.begin(), m_Pending.end(),
                       [&](const Conversion& entry) { return entry.m_Ship.Get() == &ship; });
}

float PuppetMasterEncounter::BeamTargetScore(const Vec3& position, Actor* entity)
{
    if (!entity)
        return -FLT_MAX;
    // The planet's score lies above the best a ship can reach, -0.01, so scores alone would always
    // favour it. The population test stands for "at least one" with room for float rounding.
    if (const auto* planet = dynamic_cast<const Planet*>(entity))
        return planet->GetPopulation() >= 0.9999999f ? -0.000001f : -FLT_MAX;
    const Vec3 at = PositionOf(*entity);
    const float dx = at.x - position.x;
    const float dy = at.y - position.y;
    const float dz = at.z - position.z;
    // Negating the distance makes nearer ships score higher: one 500 units away gets -500, one 80
    // away gets -80.
    return -std::max(std::sqrt(dx * dx + dy * dy + dz * dz), 0.01f);
}

Actor* PuppetMasterEncounter::PickBeamTarget(const Vec3& position) const
{
    const GameCombatSim* battle = GameCombatSim::Of(GetWorld());
    const CombatPlayer* npc = GetPlayer();
    if (!battle || !npc)
        return nullptr;
    Actor* best = nullptr;
    float bestScore = -FLT_MAX;
    for (ShipBase* ship : battle->GetFieldShips()) {
        if (!IsLiveActor(ship) || battle->GetRelation(npc->m_PlayerIndex, ship->GetPlayerIndex()) > 0)
            continue;
        const float score = BeamTargetScore(position, ship);
        // The test for no best yet lets the first candidate in whatever its score.
        if (!best || score >= bestScore) {
            best = ship;
            bestScore = score;
        }
    }
    // Any eligible ship ends the search here, so the planet is considered only when there is none
    // and its higher score never competes in this method.
    if (best)
        return best;
    Planet* planet = battle->GetCombatPlanet();
    if (planet && planet->GetPopulation() >= 0.9999999f &&
        battle->GetRelation(npc->m_PlayerIndex, planet->GetPlayerIndex()) <= 0)
        return planet;
    return nullptr;
}

void PuppetMasterEncounter::HandlePostInit()
{
    GameCombatSim* battle = GameCombatSim::Of(GetWorld());
    if (!battle)
        return;
    // 1. The first entry; further ones are passed over.
    ShipLaunchParams entry =
        GetShips().empty() ? MonsterSpawnRecord(GetPlayer(), PuppetMaster::kSectionPath) : GetShips().front();
    // Arrival flag and transport are set whatever the entry says, so an entry from the strategy
    // layer and the default one come in the same way.
    entry.m_bArriving = true;
    entry.m_Transport = 0;
    // 2.
    auto* master = dynamic_cast<PuppetMaster*>(
        battle->CreateEntity(&PuppetMaster::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
    // The entity was created unspawned so that the entry can build it. If that fails it is
    // destroyed and the master reference stays empty, which FillResult later reports as the
    // entity's defeat.
    if (master && !master->Spawn(entry)) {
        LogWarning("PuppetMasterEncounter: the puppet master did not build\n");
        battle->DestroyEntity(master);
        master = nullptr;
    }
    if (master) {
        master->SetStance(STANCE_AGGRESSIVE);
        if (Reserves* reserves = battle->GetReserves())
            reserves->AddReserveShip(master);
        m_Master.Assign(master);
        // 3. The beam seizes ships; a planet it cannot take.
        if (ShipWeapons* weapons = master->GetWeapons())
            for (WeaponBank& bank : weapons->GetBanks())
                if (IsBeamWeapon(bank.GetWeapon()))
                    bank.SetPlanetsExcluded(true);
    }
    // 4.
    SetNextThink(kThinkPeriod);
}

void PuppetMasterEncounter::OnWeaponHit(EntityBase* target, PayloadEdict* edict, const DamageInfo&)
{
    const CombatPlayer* npc = GetPlayer();
    auto* ship = dynamic_cast<Ship*>(target);
    // Only a hit by this side's own beam counts. The pending test keeps a ship that is struck
    // again during its delay from being queued twice and having its cost reserved twice.
    if (!npc || !edict || !ship || edict->GetPlayerIndex() != npc->m_PlayerIndex ||
        !IsBeamWeapon(edict->GetWeapon()) || IsPending(*ship) || !CanControlShip(*ship))
        return;
    const float now = GetWorld() ? GetWorld()->GetTime() : 0.0f;
    // 1.
    Conversion entry;
    entry.m_Ship.Assign(ship);
    entry.m_Cost = ship->GetCommandCost();
    // The ship turns at the first think at or after this time, not exactly on it: struck at 10.3
    // it is due at 14.3, and with thinks on whole seconds it turns at 15.
    entry.m_Time = now + kConversionDelay;
    m_Pending.push_back(entry);
    // 2. Out of its owner's hands and held still until it turns.
    ship->SetActive(false);
    // Drops the force and torque already set on the body, so that nothing applied before the hit
    // goes on pushing the held ship.
    ship->GetRigidBody().m_NetForce = Vec3();
    ship->GetRigidBody().m_NetTorque = Vec3();
    ship->SetImmobilized(true);
    // The pause is a second longer than the conversion delay, so it covers the whole wait.
    ship->m_nav.SuspendFor(kPauseSeconds);
}

void PuppetMasterEncounter::DropDeadPuppets()
{
    // Erasing keeps the order of the rest, on which the order of the reported strategy ids
    // depends.
    std::erase_if(m_Puppets, [](const NetworkObjectRef& ref) { return LiveShip(ref) == nullptr; });
}

void PuppetMasterEncounter::Think()
{
    GameCombatSim* battle = GameCombatSim::Of(GetWorld());
    const CombatPlayer* npc = GetPlayer();
    // Without a battle or player nothing can be decided, but the think is still rearmed so that
    // the encounter goes on once both are there.
    if (!battle || !npc) {
        SetNextThink(kThinkPeriod);
        return;
    }
    const float now = battle->GetTime();
    // 1.
    PuppetMaster* master = GetMaster();
    if (!master)
        m_Master.Reset();
    // A dead target must be cleared before aiming: with no current target the next pick is taken
    // at once, without having to beat the retarget gain.
    if (!GetBeamTarget())
        m_BeamTarget.Reset();
    // 2. Conversions, in the order the beam took them.
    for (size_t i = 0; i < m_Pending.size();) {
        ShipBase* ship = LiveShip(m_Pending[i].m_Ship);
        if (!ship) {
            // Erasing moves the next entry into this index, so the index does not advance.
            m_Pending.erase(m_Pending.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (now < m_Pending[i].m_Time) {
            ++i;
            continue;
        }
        // The hold is lifted as the ship changes sides. Its banks then lose their targets, which
        // were chosen while it fought for its former owner and may now be on its own side.
        ship->SetImmobilized(false);
        ship->SetPlayer(npc->m_PlayerIndex);
        if (ShipWeapons* weapons = ship->GetWeapons())
            for (WeaponBank& bank : weapons->GetBanks())
                bank.ClearTargets();
        // The entry goes first and the puppet is added from the pointer fetched above, since the
        // entry's reference no longer exists by then.
        m_Pending.erase(m_Pending.begin() + static_cast<std::ptrdiff_t>(i));
        m_Puppets.emplace_back(ship);
    }
    // 3.
    DropDeadPuppets();
    // 4. Withdrawal, checked on every think once the first minute is over.
    if (now >= kWithdrawalTime && FreeCommandCapacity() < kWithdrawalCapacity) {
        // Runs after the conversions, so a ship turned in this think leaves with the others. With
        // a quota of 10 and 9 fielded, 1 is free, which is below 2, and all are sent off. Later
        // thinks repeat the order while capacity stays low, which catches ships that turn
        // afterwards.
        std::vector<ShipBase*> leaving = GetPuppets();
        if (master)
            leaving.insert(leaving.begin(), master);
        for (ShipBase* ship : leaving) {
            if (auto* fighting = dynamic_cast<Ship*>(ship))
                fighting->SetAIDisabled(true);
            ship->SetStance(STANCE_RETREAT);
        }
        // Never set back: even if dying puppets free capacity again, the beam gets no new target
        // orders.
        m_bWithdrawn = true;
    }
    // 5. The beam keeps its target unless another is 20 units better.
    if (!m_bWithdrawn && master) {
        master->SetAIDisabled(true);
        master->SetStance(STANCE_AGGRESSIVE);
        const Vec3 at = PositionOf(*master);
        Actor* next = PickBeamTarget(at);
        Actor* current = GetBeamTarget();
        // A planet scores above every ship, so a master that aimed at it while
        // no ship was in the field would never look at the ships that come:
        // any ship takes the beam from the planet.
        const bool fromPlanet = dynamic_cast<Planet*>(current) && next && !dynamic_cast<Planet*>(next);
        // The gain is measured between ship scores. With the current target 120 away, a ship at
        // 105 gains 15 and is ignored, one at 95 gains 25 and takes the beam.
        const bool change =
            next &&
            (!current || fromPlanet ||
             (next != current && BeamTargetScore(at, next) - BeamTargetScore(at, current) >= kRetargetGain));
        if (change) {
            m_BeamTarget.Assign(next);
            TargetRef target;
            // The order is given only on a change, so an unchanged target keeps the aim point
            // drawn for it earlier.
            target.Set(next, npc->PickAimPoint(next, battle->GetSeedState()), 0.0f, false);
            if (ShipWeapons* weapons = master->GetWeapons())
                weapons->OrderTarget(weapons->GetBankSet(), target);
        }
    }
    // 6.
    SetNextThink(kThinkPeriod);
}

void PuppetMasterEncounter::FillResult(EncounterResult& result)
{
    DropDeadPuppets();
    // A living master counts as the winner only if it is already leaving; if it is still fighting
    // when combat ends the encounter stays unresolved.
    if (const PuppetMaster* master = GetMaster())
        result.m_Outcome = (master->GetShipFlags() & ShipBase::SHIPFLAG_LEAVING) != 0
                               ? ENCOUNTER_OUTCOME_ENTITYVICTORY
                               : ENCOUNTER_OUTCOME_UNRESOLVED;
    else
        result.m_Outcome = ENCOUNTER_OUTCOME_ENTITYDEFEAT;
}

bool PuppetMasterEncounter::GetControlledShips(std::vector<int32_t>& out) const
{
    // Ids are appended, so whatever the caller's list already holds is kept. The answer is true
    // even when no puppet lives.
    for (const ShipBase* ship : GetPuppets())
        out.push_back(ship->m_StrategyId);
    return true;
}

std::unique_ptr<EncounterResult> PuppetMasterEncounter::MakeResultRecord() const
{
    return std::make_unique<PuppetMasterResult>();
}

// The empty body is enough: calling it from elsewhere makes the linker take in this object file,
// and with it the static factory at the top.
void LinkPuppetMasterEncounter()
{
}
