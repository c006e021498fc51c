/*
 * Puts whole-player orders on the wire and carries them out against the battle. A command's Fields
 * walk lists its data once, and the save/load macro beneath it serves both directions from that
 * list, so writer and reader agree on order and type. Execute then finds the player or the
 * reserves through the battle it is handed and changes that state. The stance and hold-fire orders
 * also have an OnIssued step, which looks the battle up itself and marks the ships, while the
 * player's own setting waits for Execute.
 */
#include "game/combat/session/CombatPlayerCommands.h"

#include "engine/core/FieldWalk.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/CombatSessionLinks.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/Reserves.h"

#include <cmath>

// A command type needs its line here as well as NET_MESSAGE_TYPE in its class; the second argument
// sets who may send it.
DEFINE_NET_MESSAGE_TYPE(CombatCommandNull, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(CombatCommandSetPlayerAI, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(CombatCommandFleetSetStance, SENDER_PLAYER_OWNER)
DEFINE_NET_MESSAGE_TYPE(CombatCommandFleetSetHoldFire, SENDER_PLAYER_OWNER)
DEFINE_NET_MESSAGE_TYPE(CombatCommandSetAEAutoFire, SENDER_PLAYER_OWNER)
DEFINE_NET_MESSAGE_TYPE(CombatCommandPickReserve, SENDER_PLAYER_OWNER)
DEFINE_NET_MESSAGE_TYPE(CombatCommandMoveReserves, SENDER_PLAYER_OWNER)
DEFINE_NET_MESSAGE_TYPE(CombatCommandFleetRally, SENDER_PLAYER_OWNER)

template <class F> void CombatCommandSetPlayerAI::Fields(F& f)
{
    // The order of these calls is the wire layout, so machines that disagree on it would misread
    // each other's commands.
    f.Int(nullptr, m_Player);
    f.Bool(nullptr, m_bOn);
}
DEFINE_FIELD_SAVE_LOAD(CombatCommandSetPlayerAI)

void CombatCommandSetPlayerAI::Execute(GameCombatSim& battle)
{
    if (CombatPlayer* player = battle.GetPlayer(m_Player)) {
        // An order that matches the current state is dropped: a second "on" does not run SetAI
        // again on a player already under computer control.
        if (player->IsAI() != m_bOn)
            player->SetAI(m_bOn);
    }
}

template <class F> void CombatCommandFleetSetStance::Fields(F& f)
{
    f.Int(nullptr, m_Player);
    f.Int(nullptr, m_Stance);
}
DEFINE_FIELD_SAVE_LOAD(CombatCommandFleetSetStance)

void CombatCommandFleetSetStance::OnIssued()
{
    GameCombatSim* battle = GameCombatSim::GetInstance();
    if (!battle)
        return;
    // The screen comes before the player lookup, so it shows the stance even when the index names
    // no player.
    if (ICombatScreen* screen = battle->GetCombatScreen())
        screen->ShowFleetStance(m_Stance);
    if (!battle->GetPlayer(m_Player))
        return;
    // Waiting ships are marked along with fielded ones, so a ship that has yet to enter also
    // carries the pending stance.
    for (const std::vector<ShipBase*>* list : {&battle->GetFieldShips(), &battle->GetWaitingShips()}) {
        for (ShipBase* ship : *list) {
            if (ship->IsShip() && ship->GetPlayerIndex() == m_Player)
                ship->SetPendingStance(m_Stance);
        }
    }
}

void CombatCommandFleetSetStance::Execute(GameCombatSim& battle)
{
    if (CombatPlayer* player = battle.GetPlayer(m_Player))
        player->SetFleetStance(m_Stance);
}

template <class F> void CombatCommandFleetSetHoldFire::Fields(F& f)
{
    f.Int(nullptr, m_Player);
    f.Bool(nullptr, m_bHold);
}
DEFINE_FIELD_SAVE_LOAD(CombatCommandFleetSetHoldFire)

void CombatCommandFleetSetHoldFire::OnIssued()
{
    GameCombatSim* battle = GameCombatSim::GetInstance();
    CombatPlayer* player = battle ? battle->GetPlayer(m_Player) : nullptr;
    if (!player)
        return;
    // Goes through the player's own ship list, not the battle's, and leaves monitors with the
    // hold-fire setting they had.
    for (ShipBase* ship : player->m_Ships) {
        if (ship->IsMonitor())
            continue;
        for (int group = 0; group < ShipBase::kSectionCount; ++group)
            ship->SetGroupHoldFire(group, m_bHold);
    }
}

void CombatCommandFleetSetHoldFire::Execute(GameCombatSim& battle)
{
    if (CombatPlayer* player = battle.GetPlayer(m_Player))
        player->SetHoldFire(m_bHold);
}

template <class F> void CombatCommandSetAEAutoFire::Fields(F& f)
{
    f.Int(nullptr, m_Player);
    f.Bool(nullptr, m_bOn);
}
DEFINE_FIELD_SAVE_LOAD(CombatCommandSetAEAutoFire)

void CombatCommandSetAEAutoFire::Execute(GameCombatSim& battle)
{
    if (CombatPlayer* player = battle.GetPlayer(m_Player))
        player->m_bAEAutoFire = m_bOn;
}

template <class F> void CombatCommandPickReserve::Fields(F& f)
{
    f.Int(nullptr, m_Player);
    f.Int(nullptr, m_ReserveId);
}
DEFINE_FIELD_SAVE_LOAD(CombatCommandPickReserve)

void CombatCommandPickReserve::Execute(GameCombatSim& battle)
{
    // A battle without its reserves object leaves the order unserved.
    if (Reserves* reserves = battle.GetReserves())
        reserves->PickReserves(m_Player, m_ReserveId);
}

template <class F> void CombatCommandMoveReserves::Fields(F& f)
{
    f.Int(nullptr, m_Player);
    f.Int(nullptr, m_AnchorId);
    // The wrapper works on m_ReserveIds itself, so loading fills the command's list directly.
    PlainListField ids(m_ReserveIds);
    f.Object(nullptr, ids);
}
DEFINE_FIELD_SAVE_LOAD(CombatCommandMoveReserves)

void CombatCommandMoveReserves::Execute(GameCombatSim& battle)
{
    // As PickReserve: nothing without the battle's reserves object.
    if (Reserves* reserves = battle.GetReserves())
        reserves->MoveReserves(m_Player, m_AnchorId, m_ReserveIds);
}

template <class F> void CombatCommandFleetRally::Fields(F& f)
{
    f.Int(nullptr, m_Player);
    f.Bool(nullptr, m_bHasPoint);
    f.Float(nullptr, m_Point.x);
    f.Float(nullptr, m_Point.y);
    f.Float(nullptr, m_Point.z);
    f.Bool(nullptr, m_bEngage);
}
DEFINE_FIELD_SAVE_LOAD(CombatCommandFleetRally)

void CombatCommandFleetRally::Execute(GameCombatSim& battle)
{
    CombatPlayer* player = battle.GetPlayer(m_Player);
    if (!player)
        return;
    // A point from the wire that is no place in the battle would send every
    // squad after it; the order is dropped instead, on every machine alike.
    if (m_bHasPoint && !(std::isfinite(m_Point.x) && std::isfinite(m_Point.y) && std::isfinite(m_Point.z))) {
        LogWarning("CombatCommandFleetRally: player %d's rally point is not a number; ignored.\n", m_Player);
        // Returning before any field is written keeps the player's earlier rally point in force.
        return;
    }
    // The three fields change together: an order without a point stores a zero point and no
    // engagement, even if it arrived with m_bEngage set, so nothing of the old rally remains.
    player->m_bHasAttackPoint = m_bHasPoint;
    player->m_AttackPoint = m_bHasPoint ? m_Point : Vec3(0.0f, 0.0f, 0.0f);
    player->m_bEngageAttackPoint = m_bHasPoint && m_bEngage;
}
