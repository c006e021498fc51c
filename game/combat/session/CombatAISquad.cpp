/*
 * Holds the ships of one AI squad in two lists, newcomers in m_Pending until TakeInPendingMembers
 * moves them to m_Members. Membership tests, class counts and the detection check cover both
 * lists, so a newcomer counts from the moment it is added. Update runs the detection check, which
 * marks the whole AI player, not just the squad, as detected. The free functions at the end
 * classify ships and pick gate ships and a target planet for a player.
 */
#include "game/combat/session/CombatAISquad.h"

#include "game/combat/entities/Planet.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/CombatPlayerAI.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponPayload.h"

#include <algorithm>

namespace combat_ai_squad {

// Colonizer, tanker, repair, refinery, mining, gate, node bore, freighter.
constexpr uint32_t kSupportAbilities = 0xa005f;

// Entries are compared as ShipBase pointers, so a caller holding only the base type can use this.
// The other ships keep their order, and a ship that is not listed changes nothing.
void EraseShip(std::vector<Ship*>& list, const ShipBase* ship)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                              [ship](Ship* entry) { return static_cast<const ShipBase*>(entry) == ship; }),
               list.end());
}

bool Holds(const std::vector<Ship*>& list, const ShipBase* ship)
{
    return std::any_of(list.begin(), list.end(),
                       [ship](Ship* entry) { return static_cast<const ShipBase*>(entry) == ship; });
}

} // namespace combat_ai_squad

CombatAISquad::CombatAISquad(CombatPlayerAI& ai, int32_t kind) : m_AI(ai), m_Kind(kind)
{
}

// Refuses a ship found in either list, which keeps each ship in one list at a time. The ship's own
// squad pointer is not set here.
void CombatAISquad::AddShip(Ship* ship)
{
    if (!ship || HasShip(ship))
        return;
    m_Pending.push_back(ship);
}

void CombatAISquad::RemoveShip(Ship* ship)
{
    if (!ship)
        return;
    combat_ai_squad::EraseShip(m_Pending, ship);
    combat_ai_squad::EraseShip(m_Members, ship);
    // The back pointer is cleared only while it still names this squad, so a ship that has already
    // been given to another squad keeps its new one.
    if (ship->GetSquad() == this)
        ship->SetSquad(nullptr);
}

bool CombatAISquad::HasShip(const ShipBase* ship) const
{
    return combat_ai_squad::Holds(m_Members, ship) || combat_ai_squad::Holds(m_Pending, ship);
}

void CombatAISquad::Update(std::vector<Ship*>& released)
{
    (void)released;
    CheckDetected();
    // The squads' own movement, target choice and abandon rules arrive with
    // the squad tactics; until then a squad keeps every ship it has.
}

// Ships outside this squad are turned away first. That test also makes the static cast to Ship
// below valid, since both lists hold nothing but Ship objects.
void CombatAISquad::OnShipEvent(ShipBase* ship, int32_t event)
{
    if (!ship || !HasShip(ship))
        return;
    switch (event) {
    case SHIP_EVENT_UNSPAWNED:
    case SHIP_EVENT_LOST_TO_OTHER:
        // The ship lives on: it may come back or fight for its new owner.
        RemoveShip(static_cast<Ship*>(ship));
        break;
    case SHIP_EVENT_REMOVED:
        // Reported while the ship is being destroyed: only the entries go.
        combat_ai_squad::EraseShip(m_Pending, ship);
        combat_ai_squad::EraseShip(m_Members, ship);
        break;
    default:
        break;
    }
}

// Counts members and pending ships together by class 0, 1 and 2; any other class is left out.
// Members of classes 0, 0 and 2 with a pending ship of class 1 give 2, 1, 1.
void CombatAISquad::GetClassCounts(int32_t (&out)[3]) const
{
    out[0] = out[1] = out[2] = 0;
    for (const std::vector<Ship*>* list : {&m_Members, &m_Pending}) {
        for (const Ship* ship : *list) {
            const int32_t shipClass = ship->GetShipClass();
            if (shipClass >= 0 && shipClass < 3)
                ++out[shipClass];
        }
    }
}

void CombatAISquad::TakeInPendingMembers()
{
    for (Ship* ship : m_Pending) {
        if (!combat_ai_squad::Holds(m_Members, ship))
            m_Members.push_back(ship);
    }
    m_Pending.clear();
}

// Looks for one spawned ship of the squad that another player can see or reach with its sensors;
// the first one found settles it and ends the search. Once the AI is marked, later calls return
// before scanning anything.
void CombatAISquad::CheckDetected()
{
    if (m_AI.IsDetected())
        return;
    GameCombatSim* battle = GameCombatSim::GetInstance();
    const CombatPlayer& owner = m_AI.GetPlayer();
    if (!battle)
        return;
    for (int32_t i = 0; i < battle->GetPlayerCount(); ++i) {
        const CombatPlayer* other = battle->GetPlayer(i);
        // The owner itself, players with a relation above zero and observers cannot give the squad
        // away. A relation of exactly zero still counts as a possible spotter.
        if (!other || i == owner.m_PlayerIndex || battle->GetRelation(owner.m_PlayerIndex, i) > 0 ||
            other->m_Options.m_Role == PlayerLaunchParams::kRoleObserver)
            continue;
        for (const std::vector<Ship*>* list : {&m_Members, &m_Pending}) {
            for (Ship* ship : *list) {
                if (!ship->IsSpawned())
                    continue;
                // A player without ships answers every visibility test with
                // yes; only its sensors' reach counts then.
                const bool seen = other->m_NumShipsFielded > 0 && other->IsIgnoredActor(ship);
                if (seen || other->IsExcludedTarget(ship, true)) {
                    m_AI.SetDetected();
                    return;
                }
            }
        }
    }
}

// An override on the ship decides in both directions: it can deny support status to a ship whose
// capability bits would grant it. Without one, a single matching bit is enough.
bool IsSupportShip(const ShipBase& ship)
{
    if (ship.GetUseSupportShipOverride())
        return ship.GetIsSupportShipOverride();
    return (ship.GetCapabilityBits() & combat_ai_squad::kSupportAbilities) != 0;
}

// One suitable bank is enough. The weapon must sit in one of the four rider turret classes and
// carry a rider payload that names an entity type; a missing payload or one of another kind fails
// the cast and the bank is passed over.
bool CanBombardPlanets(const ShipBase& ship)
{
    const ShipWeapons* weapons = ship.GetWeapons();
    if (!weapons)
        return false;
    for (const WeaponBank& bank : weapons->GetBanks()) {
        const Weapon* weapon = bank.GetWeapon();
        if (!weapon)
            continue;
        const int32_t turret = weapon->m_TurretClass;
        if (turret != TURRET_MISSILERIDER && turret != TURRET_ASSAULTSHUTTLERIDER &&
            turret != TURRET_PRISONERSHUTTLERIDER && turret != TURRET_BOARDINGPOD)
            continue;
        const auto* rider = dynamic_cast<const RiderPayload*>(weapon->m_pPayload.get());
        if (rider && !rider->m_EntityType.empty())
            return true;
    }
    return false;
}

// True as soon as one bank carries a weapon derived from the mine class; empty banks are skipped.
bool IsMineShip(const ShipBase& ship)
{
    const ShipWeapons* weapons = ship.GetWeapons();
    if (!weapons)
        return false;
    for (const WeaponBank& bank : weapons->GetBanks()) {
        const Weapon* weapon = bank.GetWeapon();
        if (weapon && weapon->IsDerivedFrom(WEAPONCLASS_MINE))
            return true;
    }
    return false;
}

// A player without an AI is never reported, since being undetected is tracked on the AI alone.
bool IsUndetectedAttacker(const CombatPlayer& player)
{
    return player.m_Options.m_Role == PlayerLaunchParams::kRoleAttacker && player.GetAI() &&
           !player.GetAI()->IsDetected();
}

// Returns the first ship in m_Ships order whose gate is already deployed. The dynamic cast turns
// null entries and other kinds of ship into null, so both are skipped.
Ship* FindRezidGateShip(const CombatPlayer& player)
{
    if (player.m_Options.m_Species != SPECIES_REZID)
        return nullptr;
    for (ShipBase* entry : player.m_Ships) {
        auto* ship = dynamic_cast<Ship*>(entry);
        if (ship && ship->m_bDeployedGate)
            return ship;
    }
    return nullptr;
}

// The counterpart of FindRezidGateShip: it wants the gate capability with the gate not yet
// deployed, so one ship cannot satisfy both at the same moment.
Ship* FindGateCapableShip(const CombatPlayer& player)
{
    if (player.m_Options.m_Species != SPECIES_REZID)
        return nullptr;
    for (ShipBase* entry : player.m_Ships) {
        auto* ship = dynamic_cast<Ship*>(entry);
        if (ship && !ship->m_bDeployedGate && (ship->GetCapabilityBits() & SECTIONFLAG_GATESHIP) != 0)
            return ship;
    }
    return nullptr;
}

Planet* GetAITargetPlanet(const CombatPlayer& player)
{
    GameCombatSim* battle = GameCombatSim::GetInstance();
    Planet* planet = battle ? battle->GetCombatPlanet() : nullptr;
    // A planet that was found implies a battle, so battle needs no further null test below. The
    // population limit lies just under one to tolerate float rounding: 1.0 passes, 0.5 does not.
    if (!planet || player.m_bAIIgnorePlanet || planet->GetPopulation() < 0.9999999f)
        return nullptr;
    const int32_t owner = planet->GetPlayerIndex();
    // The player's own planet and that of an owner with a relation above zero are no targets; a
    // relation of zero leaves the planet open to attack.
    if (owner == player.m_PlayerIndex || battle->GetRelation(owner, player.m_PlayerIndex) > 0)
        return nullptr;
    return planet;
}

// Narrows a list entry to a Ship the AI may command. It gives null for a null entry, for another
// type, for one that does not report itself as a ship, and for one flagged as disabled for the AI.
Ship* AsActiveShip(ShipBase* entry)
{
    auto* ship = dynamic_cast<Ship*>(entry);
    if (!ship || !ship->IsShip() || (ship->GetShipFlags() & ShipBase::SHIPFLAG_AI_DISABLED) != 0)
        return nullptr;
    return ship;
}
