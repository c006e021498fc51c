// The selection's orders: every order the player gives to the selected ships
// becomes exactly one combat command (the cloak order up to four), handed to
// the application's combat command path through the session's links, which
// throttles it, shows it at once and sends it as a lockstep command.
#include "game/combat/view/CombatSelection.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/session/CombatSessionLinks.h"
#include "game/combat/session/CombatShipCommands.h"
#include "game/combat/session/Formation.h"

#include <cmath>
#include <string>

namespace {

// Passes the flag on unchanged. SetHoldFire and SetOnlyMyTarget hand in their caller's value; the
// other orders leave it false. The result is the command path's own answer, which the order
// methods return to their callers.
bool Submit(NetMessage& command, bool flag = false)
{
    return GetCombatSessionLinks().SubmitCombatCommand(command, flag);
}

// A ship's own banks of the weapon group.
WeaponBankMask GroupBanksOf(const ShipBase& ship, int32_t group)
{
    // GetGroupBanks fills two masks, but only the second goes into the result. The first is there
    // because the call needs somewhere to write it.
    BankMask held;
    BankMask all;
    ship.GetGroupBanks(group, held, all);
    WeaponBankMask mask;
    for (int i = 0; i < 3; ++i)
        mask.m_Masks[i] = all.m_Words[i];
    return mask;
}

bool s_bHoldFireMismatchLogged = false;

// Maps a null actor to id 0 and narrows the actor's id to the signed type that the commands carry.
int32_t IdOf(const Actor* actor)
{
    return actor ? static_cast<int32_t>(actor->GetID()) : 0;
}

} // namespace

// Builds one attack command that lists each collected ship as an attacker with its own bank mask.
// An untargetable entity is only logged and the order still goes on. Returns false for a null
// entity, for no collected ships, when the entity is the only ship collected, or when the command
// path refuses.
bool CombatSelection::AttackEntity(Actor* entity, const Vec3* aimPoint, const WeaponBankMask* mask,
                                   int32_t design, bool explicitTarget)
{
    if (!entity)
        return false;
    if (!entity->IsTargetable())
        LogPrint(4, "CombatSelection: Targeting an untargetable actor\n");
    ShipBase* ships[MAX_SELECTION_SIZE];
    const int32_t count = SelectionCollectShips(ships, MAX_SELECTION_SIZE, false);
    if (count == 0)
        return false;
    NotifyTargetOrdered(entity, count);
    CombatCommandShipAttack command;
    command.m_TargetId = IdOf(entity);
    // The aim point lies in the entity's own frame; none aims at its middle.
    command.m_Offset = aimPoint ? *aimPoint : Vec3(0.0f, 0.0f, 0.0f);
    // Lets the receiver of the command tell a target the caller marked as explicit from one that
    // was not.
    command.m_TargetFlags = explicitTarget ? 1 : 0;
    for (int32_t i = 0; i < count; ++i) {
        // A ship never takes itself as its target.
        if (ships[i] == entity)
            continue;
        BankTargetedId entry;
        entry.m_ShipId = IdOf(ships[i]);
        // The bank mask belongs to one design, so only ships of that design get it; the others
        // keep the entry's default banks. Design 0 means that no design was chosen, and then the
        // mask is ignored even if one is given.
        if (mask && design != 0 && ships[i]->GetDesignIndex() == design)
            entry.m_Banks = *mask;
        command.m_Attackers.push_back(entry);
    }
    // The list can be empty although ships were collected, because the target itself is skipped
    // above.
    return !command.m_Attackers.empty() && Submit(command);
}

// Same command as AttackEntity, but no target id is set, so m_Offset carries the given point
// itself instead of an offset in an entity's frame. No ship is skipped here, so with a non-zero
// count the attacker list cannot be empty and needs no test before the submit.
bool CombatSelection::AttackPoint(const Vec3& point, const WeaponBankMask* mask, int32_t design)
{
    ShipBase* ships[MAX_SELECTION_SIZE];
    const int32_t count = SelectionCollectShips(ships, MAX_SELECTION_SIZE, false);
    if (count == 0)
        return false;
    CombatCommandShipAttack command;
    command.m_Offset = point;
    for (int32_t i = 0; i < count; ++i) {
        BankTargetedId entry;
        entry.m_ShipId = IdOf(ships[i]);
        if (mask && design != 0 && ships[i]->GetDesignIndex() == design)
            entry.m_Banks = *mask;
        command.m_Attackers.push_back(entry);
    }
    return Submit(command);
}

// Gives each ship a destination around the clicked point so that the ships' layout is kept and its
// mean lies on the click. Ships at (0,0) and (10,0) sent to (100,50) as a loose selection have
// offsets 0 and 10 on x, mean 5, and so go to (95,50) and (105,50). The ships, offsets and
// destinations in the result share one index.
void CombatSelection::ComputeFormationWaypoints(ShipBase* const* ships, int32_t count,
                                                const Vec3& destination, FormationWaypoints& out)
{
    // Clears what an earlier call may have left, since the lists below are only appended to. With
    // no ships the caller gets this empty result.
    out = FormationWaypoints();
    if (!ships || count <= 0)
        return;
    Vec3 centre(0.0f, 0.0f, 0.0f);
    for (int32_t i = 0; i < count; ++i) {
        const Vec3& at = ships[i]->GetPosition();
        centre = Vec3(centre.x + at.x, centre.y + at.y, centre.z + at.z);
    }
    const float n = static_cast<float>(count);
    centre = Vec3(centre.x / n, centre.y / n, centre.z / n);
    // Facing along the travel on the plane; a click on the centre faces +y.
    Vec3 forward(destination.x - centre.x, destination.y - centre.y, 0.0f);
    const float length = forward.Length();
    // Dividing by a length this close to zero would give a meaningless or infinite direction, so a
    // fixed one is used instead.
    if (length < 1.1920929e-7f)
        forward = Vec3(0.0f, 1.0f, 0.0f);
    else
        forward = Vec3(forward.x / length, forward.y / length, 0.0f);
    Mat3 rotation;
    Mat3FromDirUp(rotation, forward, Vec3(0.0f, 0.0f, 1.0f));
    QuatFromMat3(out.m_Facing, rotation);

    // One complete ship group keeps its formation slots.
    Formation* group = ships[0]->GetFormation();
    // The group counts as complete when the first ship has a formation, the others share that same
    // one, and at least as many ships are given as it has members. Two ships out of a formation of
    // three fail the last test and are placed by their current positions.
    bool complete = group != nullptr;
    for (int32_t i = 1; i < count && complete; ++i)
        complete = ships[i]->GetFormation() == group;
    // The check on complete must come first: it keeps a null group from being dereferenced.
    complete = complete && count >= static_cast<int32_t>(group->m_Members.size());
    out.m_bCompleteGroup = complete;

    Vec3 mean(0.0f, 0.0f, 0.0f);
    for (int32_t i = 0; i < count; ++i) {
        Vec3 offset;
        if (complete) {
            for (const FormationMember& member : group->m_Members) {
                if (member.m_pShip == ships[i])
                    offset = Vec3(member.m_SlotOffset[0], member.m_SlotOffset[1], member.m_SlotOffset[2]);
            }
        } else {
            // A loose selection is measured from its first ship, whose own offset is therefore
            // zero. Height is dropped, as the destinations lie on the plane.
            const Vec3& at = ships[i]->GetPosition();
            const Vec3& first = ships[0]->GetPosition();
            offset = Vec3(at.x - first.x, at.y - first.y, 0.0f);
        }
        out.m_Offsets.push_back(offset);
        mean = Vec3(mean.x + offset.x, mean.y + offset.y, mean.z + offset.z);
    }
    // Taking the mean off each offset centres the layout on the destination. Without it the loose
    // selection would be centred away from the click, with its first ship standing on it. This
    // needs a second loop, because the mean is known only after the offsets have been gathered.
    mean = Vec3(mean.x / n, mean.y / n, mean.z / n);
    for (int32_t i = 0; i < count; ++i) {
        const Vec3& offset = out.m_Offsets[static_cast<size_t>(i)];
        out.m_Ships.push_back(ships[i]);
        out.m_Destinations.push_back(
            Vec3(destination.x + offset.x - mean.x, destination.y + offset.y - mean.y, 0.0f));
    }
}

// Turns the computed waypoints into one command with a slot for each ship and a single facing
// shared by them. Sprint travels as the command's plain flag.
bool CombatSelection::MoveTo(const Vec3& point, bool sprint)
{
    ShipBase* ships[MAX_SELECTION_SIZE];
    const int32_t count = SelectionCollectShips(ships, MAX_SELECTION_SIZE, true);
    if (count == 0)
        return false;
    FormationWaypoints waypoints;
    ComputeFormationWaypoints(ships, count, point, waypoints);
    CombatCommandShipSetWaypoint command;
    command.m_Facing = waypoints.m_Facing;
    command.m_bFlag = sprint;
    for (size_t i = 0; i < waypoints.m_Ships.size(); ++i) {
        WaypointSlot slot;
        slot.m_ShipId = IdOf(waypoints.m_Ships[i]);
        slot.m_X = waypoints.m_Destinations[i].x;
        slot.m_Y = waypoints.m_Destinations[i].y;
        command.m_Slots.push_back(slot);
        // Offsets are sent only for a loose selection, and then they run in step with m_Slots. For
        // a complete group the list stays empty.
        if (!waypoints.m_bCompleteGroup)
            command.m_Offsets.push_back(OffsetPair{waypoints.m_Offsets[i].x, waypoints.m_Offsets[i].y});
    }
    return !command.m_Slots.empty() && Submit(command);
}

// Accepts stances 0 to 5 and refuses others before the selection is looked at. It walks the
// selection itself and takes only actors that are a Ship, so other kinds of ShipBase are passed
// over.
bool CombatSelection::SetStance(int32_t stance)
{
    if (stance < 0 || stance > 5)
        return false;
    CombatCommandShipSetStance command;
    command.m_Stance = stance;
    for (Actor* actor : GetSelection()) {
        if (dynamic_cast<Ship*>(actor))
            command.m_Ships.push_back(IdOf(actor));
    }
    // The stance buttons mark the accepted stance once the HUD bar has them.
    return !command.m_Ships.empty() && Submit(command);
}

bool CombatSelection::AllStop()
{
    ShipBase* ships[MAX_SELECTION_SIZE];
    const int32_t count = SelectionCollectShips(ships, MAX_SELECTION_SIZE, true);
    if (count == 0)
        return false;
    LogDebug("All stop.\n");
    CombatCommandShipAllStop command;
    for (int32_t i = 0; i < count; ++i)
        command.m_Ships.push_back(IdOf(ships[i]));
    return Submit(command);
}

// Kind 0, "none", is sent as a command like the two rolls. The range check also guards the kNames
// lookup in the log line, so a new kind needs both a name and a wider range.
bool CombatSelection::Maneuver(int32_t kind)
{
    static const char* const kNames[] = {"none", "roll_right", "roll_left"};
    if (kind < 0 || kind > 2)
        return false;
    ShipBase* ships[MAX_SELECTION_SIZE];
    const int32_t count = SelectionCollectShips(ships, MAX_SELECTION_SIZE, true);
    if (count == 0)
        return false;
    LogDebug("Begin ship maneuver: %s\n", kNames[kind]);
    CombatCommandShipManeuver command;
    command.m_Maneuver = kind;
    for (int32_t i = 0; i < count; ++i)
        command.m_Ships.push_back(IdOf(ships[i]));
    return Submit(command);
}

// Takes selected actors of the wider ShipBase type, not just Ship as SetStance does. An empty list
// returns before the log line, so the log shows only orders that were really handed on.
bool CombatSelection::ClearTargets()
{
    CombatCommandShipClearTargets command;
    for (Actor* actor : GetSelection()) {
        if (dynamic_cast<ShipBase*>(actor))
            command.m_Ships.push_back(IdOf(actor));
    }
    if (command.m_Ships.empty())
        return false;
    LogDebug("Clear targets.\n");
    return Submit(command);
}

// Gathers its ships as ClearTargets does, and leaves it to the receiver to deal with ships that
// hold no grapple.
bool CombatSelection::ReleaseGrapple()
{
    CombatCommandShipReleaseGrapple command;
    for (Actor* actor : GetSelection()) {
        if (dynamic_cast<ShipBase*>(actor))
            command.m_Ships.push_back(IdOf(actor));
    }
    if (command.m_Ships.empty())
        return false;
    LogDebug("Release grapple.\n");
    return Submit(command);
}

// Sorts the selected ships into four lists by technology and present state, then submits the lists
// that are not empty. Since the wanted state is the same for the whole call, at most two of the
// four can fill. Switching on with one solid intangibility ship and one uncloaked cloak ship sends
// two commands. Returns how many were accepted, so 0 means that nothing changed hands.
int32_t CombatSelection::SetCloak(bool on)
{
    CombatCommandIntangOn intangOn;
    CombatCommandIntangOff intangOff;
    CombatCommandCloak cloak;
    CombatCommandDecloak decloak;
    for (Actor* actor : GetSelection()) {
        auto* ship = dynamic_cast<Ship*>(actor);
        if (!ship)
            continue;
        // Intangibility is tested first, so a ship with both technologies gets only that order and
        // lands in one list at most. Ships already in the wanted state are left out.
        if (ship->HasIntangTech()) {
            if (on && !ship->IsIntangible())
                intangOn.m_Ships.push_back(IdOf(ship));
            else if (!on && ship->IsIntangible())
                intangOff.m_Ships.push_back(IdOf(ship));
        } else if (ship->HasCloakTech()) {
            if (on && !ship->IsCloaked())
                cloak.m_Ships.push_back(IdOf(ship));
            else if (!on && ship->IsCloaked())
                decloak.m_Ships.push_back(IdOf(ship));
        }
    }
    int32_t submitted = 0;
    CombatShipCommand* const commands[] = {&intangOn, &intangOff, &cloak, &decloak};
    for (CombatShipCommand* command : commands) {
        if (!command->m_Ships.empty() && Submit(*command))
            ++submitted;
    }
    return submitted;
}

// Sends one hold-fire command for the selected ships of one design, with the banks read from the
// first match. Later ships are compared with those banks but still join the command when they
// differ. Groups outside 0 to 2 are refused.
bool CombatSelection::SetHoldFire(int32_t design, int32_t group, bool value, bool submitFlag)
{
    if (group < 0 || group > 2)
        return false;
    ShipBase* ships[MAX_SELECTION_SIZE];
    const int32_t count = SelectionCollectShips(ships, MAX_SELECTION_SIZE, false);
    CombatCommandShipSetHoldFire command;
    std::string primary;
    for (int32_t i = 0; i < count; ++i) {
        const ShipBase* ship = ships[i];
        if (ship->GetDesignIndex() != design)
            continue;
        const WeaponBankMask banks = GroupBanksOf(*ship, group);
        // An empty ship list marks the first match, which fills in the command's shared fields.
        // That is why the ship's id is added only at the end of the loop body.
        if (command.m_Ships.empty()) {
            primary = ship->GetDesignName();
            command.m_Banks = banks;
            command.m_bHold = value;
            command.m_Group = static_cast<int8_t>(group);
        } else if (!(banks == command.m_Banks) && !s_bHoldFireMismatchLogged) {
            // Once in a run: the same design should bring the same banks.
            s_bHoldFireMismatchLogged = true;
            LogWarningLevel(
                2, "SetHoldFire: Gun banks for %s(%d) do not match those of primary design %s(%d).\n",
                ship->GetDesignName().c_str(), ship->GetDesignIndex(), primary.c_str(), design);
        }
        command.m_Ships.push_back(IdOf(ship));
    }
    return !command.m_Ships.empty() && Submit(command, submitFlag);
}

// Unlike SetHoldFire, the banks come from the caller, so the command's shared fields can be set
// before the loop. If no selected ship has the design, nothing is sent.
bool CombatSelection::SetOnlyMyTarget(int32_t design, int32_t group, const WeaponBankMask& mask, bool value,
                                      bool submitFlag)
{
    if (group < 0 || group > 2)
        return false;
    ShipBase* ships[MAX_SELECTION_SIZE];
    const int32_t count = SelectionCollectShips(ships, MAX_SELECTION_SIZE, false);
    CombatCommandShipSetOnlyMyTarget command;
    command.m_Banks = mask;
    command.m_bOnly = value;
    command.m_Group = static_cast<int8_t>(group);
    for (int32_t i = 0; i < count; ++i) {
        if (ships[i]->GetDesignIndex() == design)
            command.m_Ships.push_back(IdOf(ships[i]));
    }
    return !command.m_Ships.empty() && Submit(command, submitFlag);
}

// One mask serves the whole command, so ships of other designs are left out. The value is the
// state to set, not a request to flip the present one.
bool CombatSelection::ToggleBank(int32_t design, const WeaponBankMask& mask, bool value)
{
    ShipBase* ships[MAX_SELECTION_SIZE];
    const int32_t count = SelectionCollectShips(ships, MAX_SELECTION_SIZE, false);
    CombatCommandShipToggleBank command;
    command.m_Banks = mask;
    command.m_bOn = value;
    for (int32_t i = 0; i < count; ++i) {
        if (ships[i]->GetDesignIndex() == design)
            command.m_Ships.push_back(IdOf(ships[i]));
    }
    return !command.m_Ships.empty() && Submit(command);
}

// Carries no on or off value, only the banks and the ships of the design. A selection without that
// design sends nothing and returns false.
bool CombatSelection::FireOnce(int32_t design, const WeaponBankMask& mask)
{
    ShipBase* ships[MAX_SELECTION_SIZE];
    const int32_t count = SelectionCollectShips(ships, MAX_SELECTION_SIZE, false);
    CombatCommandShipFireOnce command;
    command.m_Banks = mask;
    for (int32_t i = 0; i < count; ++i) {
        if (ships[i]->GetDesignIndex() == design)
            command.m_Ships.push_back(IdOf(ships[i]));
    }
    return !command.m_Ships.empty() && Submit(command);
}
