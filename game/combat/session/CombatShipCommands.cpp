/*
 * Turns ship orders into changes on the battle's ships. Most commands act in two steps: OnIssued
 * marks the order as pending on the issuing machine's battle, with its speech and screen feedback,
 * and Execute later applies the real order to the battle it is given. Both steps look the ships up
 * again by id, so a ship that went in between is passed over. Waypoints and attacks share one
 * Apply for both steps, told apart by its pending argument. The Fields templates list the members
 * a command streams.
 */
#include "game/combat/session/CombatShipCommands.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/Log.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/CombatSessionLinks.h"
#include "game/combat/session/Formation.h"
#include "game/combat/session/GameCombatSim.h"

#include <algorithm>

DEFINE_NET_MESSAGE_TYPE(CombatCommandShipSetStance, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(CombatCommandShipSetWaypoint, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(CombatCommandShipAttack, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(CombatCommandShipAllStop, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(CombatCommandShipToggleBank, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(CombatCommandShipFireOnce, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(CombatCommandShipSetHoldFire, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(CombatCommandShipSetOnlyMyTarget, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(CombatCommandShipClearTargets, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(CombatCommandShipReleaseGrapple, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(CombatCommandCloak, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(CombatCommandDecloak, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(CombatCommandIntangOn, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(CombatCommandIntangOff, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(CombatCommandShipManeuver, SENDER_ANY_CLIENT)

namespace {

// Speech events of the orders.
constexpr int32_t kSpeechMove = 60;
constexpr int32_t kSpeechStop = 61;
constexpr int32_t kSpeechTargetAcquire = 65;
constexpr int32_t kSpeechMineStart = 79;
// The weapon kind of a mine layer.
constexpr int32_t kMineWeaponKind = 6;

// Plays the line only for a ship of the local player, so orders to other players' ships stay
// silent on this machine.
void SpeakForLocalShip(GameCombatSim& battle, const ShipBase& ship, int32_t speech)
{
    if (ship.GetPlayerIndex() == battle.GetLocalPlayerIndex())
        battle.PlayCombatSpeech(speech);
}

// Wraps the id list in a field adapter that refers to the vector, so the visitor works on the
// command's own member. The adapter lives only for this call.
template <class F> void ShipList(F& f, std::vector<int32_t>& ships)
{
    IdListField field(ships);
    f.Object(nullptr, field);
}

template <class F> void Banks(F& f, WeaponBankMask& banks)
{
    WeaponBankMaskField field(banks);
    f.Object(nullptr, field);
}

// The ship's weapon banks the mask selects, in bank order.
template <class Fn> void ForEachSelectedBank(ShipBase& ship, const WeaponBankMask& mask, Fn&& fn)
{
    ShipWeapons* weapons = ship.GetWeapons();
    if (!weapons)
        return;
    for (WeaponBank& bank : weapons->GetBanks()) {
        if (mask.Selects(bank.m_SectionIndex, bank.m_BankIndex))
            fn(bank);
    }
}

// Copies the selection word by word, one word per bank group, into the mask type that the ship's
// target orders take.
BankMask ToBankMask(const WeaponBankMask& mask)
{
    BankMask banks;
    for (int group = 0; group < 3; ++group)
        banks.m_Words[group] = mask.m_Masks[group];
    return banks;
}

} // namespace

// The cast gives null both for an id that finds no actor and for an actor that is no ShipBase, so
// one test covers both. An id listed twice runs the callback twice. The callback finishes before
// this returns, so callers may capture locals by reference.
void CombatShipCommand::ForEachShip(GameCombatSim& battle, const std::vector<int32_t>& ids, bool shipsOnly,
                                    const std::function<void(ShipBase&)>& fn)
{
    for (int32_t id : ids) {
        auto* ship = dynamic_cast<ShipBase*>(battle.FindActor(static_cast<uint32_t>(id)));
        if (ship && (!shipsOnly || ship->IsShip()))
            fn(*ship);
    }
}

// Does nothing when no battle runs on this machine, which lets OnIssued be called without a check
// of its own.
void CombatShipCommand::ForEachLocalShip(const std::vector<int32_t>& ids, bool shipsOnly,
                                         const std::function<void(ShipBase&)>& fn)
{
    if (GameCombatSim* battle = GameCombatSim::GetInstance())
        ForEachShip(*battle, ids, shipsOnly, fn);
}

// Stance.

template <class F> void CombatCommandShipSetStance::Fields(F& f)
{
    // The order of these calls is the order in the stream, so sender and receiver must agree on
    // it; a new member has to be added here to travel.
    ShipList(f, m_Ships);
    f.Int(nullptr, m_Stance);
}
DEFINE_FIELD_SAVE_LOAD(CombatCommandShipSetStance)

void CombatCommandShipSetStance::OnIssued()
{
    // Only the pending stance changes here; the movement order itself waits for Execute.
    ForEachLocalShip(m_Ships, true, [&](ShipBase& ship) { ship.SetPendingStance(m_Stance); });
    GameCombatSim* battle = GameCombatSim::GetInstance();
    // The button is lit even when none of the listed ids resolved, and skipped when the battle has
    // no screen.
    if (ICombatScreen* screen = battle ? battle->GetCombatScreen() : nullptr)
        screen->ShowShipStance(m_Stance);
}

void CombatCommandShipSetStance::Execute(GameCombatSim& battle)
{
    ForEachShip(battle, m_Ships, true, [&](ShipBase& ship) { ship.SetMovementOrder(m_Stance); });
}

// Waypoints and formations.

template <class F> void CombatCommandShipSetWaypoint::Fields(F& f)
{
    // Ids and positions travel together in the slots; m_Ships is not streamed by this command.
    WaypointSlotListField slots(m_Slots);
    f.Object(nullptr, slots);
    QuatField facing(m_Facing);
    f.Object(nullptr, facing);
    OffsetPairListField offsets(m_Offsets);
    f.Object(nullptr, offsets);
    f.Bool(nullptr, m_bFlag);
}
DEFINE_FIELD_SAVE_LOAD(CombatCommandShipSetWaypoint)

const std::vector<int32_t>* CombatCommandShipSetWaypoint::GetNamedShips() const
{
    m_NamedShips.clear();
    for (const WaypointSlot& slot : m_Slots)
        m_NamedShips.push_back(slot.m_ShipId);
    return &m_NamedShips;
}

// Works in three stages: resolve the slots, give each ship its waypoint, then build a formation
// when offsets came with the order. With pending set it writes the ships' pending waypoints and a
// local formation; otherwise it writes the real ones.
void CombatCommandShipSetWaypoint::Apply(GameCombatSim& battle, bool pending)
{
    struct Slot {
        ShipBase* m_pShip;
        OffsetPair m_Offset;
        CombatWaypoint m_Waypoint;
    };
    std::vector<Slot> slots;
    // The limit counts resolved ships, not slots read, so a slot that is skipped does not use up a
    // place.
    for (size_t i = 0; i < m_Slots.size() && slots.size() < static_cast<size_t>(kMaxCommandList); ++i) {
        auto* ship = dynamic_cast<ShipBase*>(battle.FindActor(static_cast<uint32_t>(m_Slots[i].m_ShipId)));
        if (!ship || !ship->IsShip())
            continue;
        // The offset is picked by the slot's index in the command, not by its place in the
        // resolved list. If slot 1 of 0, 1, 2 is gone, the ship of slot 2 still gets offset 2.
        // Slots past the end of the offsets get a default one.
        Slot slot{ship, i < m_Offsets.size() ? m_Offsets[i] : OffsetPair{}, {}};
        // Waypoints lie in the plane z = 0, and all ships of the order share one facing.
        slot.m_Waypoint.Position = Vec3{m_Slots[i].m_X, m_Slots[i].m_Y, 0.0f};
        slot.m_Waypoint.Orientation = m_Facing;
        slot.m_Waypoint.Flags = m_bFlag ? 1 : 0;
        slots.push_back(slot);
    }
    if (slots.empty())
        return;
    // The owner is the first player found going through the slots in order; it stays null if no
    // ship has one, and then neither speech nor formation follows.
    CombatPlayer* owner = nullptr;
    for (const Slot& slot : slots) {
        if ((owner = battle.GetPlayer(slot.m_pShip->GetPlayerIndex())) != nullptr)
            break;
    }
    // Spoken once for the whole order, and only in the pending step, so execution does not repeat
    // it.
    if (pending && owner && owner->m_PlayerIndex == battle.GetLocalPlayerIndex())
        battle.PlayCombatSpeech(kSpeechMove);
    for (Slot& slot : slots) {
        if (pending)
            slot.m_pShip->SetPendingWaypoint(slot.m_Waypoint);
        else {
            slot.m_pShip->SetWaypoint(slot.m_Waypoint);
            // A ship under a real order no longer runs on default orders. The pending step leaves
            // the flag alone because nothing has been executed yet.
            slot.m_pShip->SetShipFlag(ShipBase::SHIPFLAG_DEFAULT_ORDERS, false);
        }
    }
    // Without offsets the ships simply go to their own waypoints. These are already set, so the
    // sort below changes only the order of the formation's members.
    if (m_Offsets.empty() || !owner)
        return;
    // Largest class first; ships of one class keep their slot order.
    std::stable_sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) {
        return a.m_pShip->GetShipClass() > b.m_pShip->GetShipClass();
    });
    // Ships of class 0, 2, 1, 2 join as 2, 2, 1, 0, each still carrying the offset of its own
    // slot.
    std::vector<FormationMember> members;
    for (const Slot& slot : slots) {
        FormationMember member;
        member.m_SlotOffset[0] = slot.m_Offset.m_X;
        member.m_SlotOffset[1] = slot.m_Offset.m_Y;
        member.m_pShip = slot.m_pShip;
        members.push_back(member);
    }
    if (pending)
        owner->CreateLocalFormation(members, -1);
    else
        owner->CreateFormation(members, -1);
}

void CombatCommandShipSetWaypoint::OnIssued()
{
    if (GameCombatSim* battle = GameCombatSim::GetInstance())
        Apply(*battle, true);
}

void CombatCommandShipSetWaypoint::Execute(GameCombatSim& battle)
{
    Apply(battle, false);
}

// Attack.

template <class F> void CombatCommandShipAttack::Fields(F& f)
{
    // Each attacker brings its own bank mask, so one command can order different banks on
    // different ships at the same target.
    BankTargetedListField attackers(m_Attackers);
    f.Object(nullptr, attackers);
    f.Int(nullptr, m_TargetId);
    f.Object(nullptr, m_Offset);
    f.Float(nullptr, m_Value);
    f.Int(nullptr, m_TargetFlags);
}
DEFINE_FIELD_SAVE_LOAD(CombatCommandShipAttack)

const std::vector<int32_t>* CombatCommandShipAttack::GetNamedShips() const
{
    m_NamedShips.clear();
    for (const BankTargetedId& attacker : m_Attackers)
        m_NamedShips.push_back(attacker.m_ShipId);
    return &m_NamedShips;
}

// Builds one target and hands it to the selected banks of each attacker, as a pending target or as
// the real one. The target id is looked up in each step, so the pending step may aim at an actor
// and the execution at a point if the actor went in between.
void CombatCommandShipAttack::Apply(GameCombatSim& battle, bool pending)
{
    // A target that went meanwhile leaves the plain point of the offset.
    Actor* actor = battle.FindActor(static_cast<uint32_t>(m_TargetId));
    TargetRef target;
    // Bit 1 of the flags matters only while the actor exists; the point form has no use for it.
    if (actor)
        target.Set(actor, m_Offset, m_Value, (m_TargetFlags & 1) != 0);
    else
        target.SetPoint(m_Offset, m_Value);
    // Bit 2 applies to both forms. Flags 3 on a live actor pass true to Set and force fire; flags
    // 2 with the actor gone give a force-fired point.
    target.m_bForceFire = (m_TargetFlags & 2) ? 1 : 0;
    for (const BankTargetedId& attacker : m_Attackers) {
        auto* ship = dynamic_cast<ShipBase*>(battle.FindActor(static_cast<uint32_t>(attacker.m_ShipId)));
        // An attacker that is gone, is no ShipBase or has no weapons is skipped, and the others
        // still get the order.
        ShipWeapons* weapons = ship ? ship->GetWeapons() : nullptr;
        if (!weapons)
            continue;
        if (pending) {
            weapons->OrderPendingTarget(ToBankMask(attacker.m_Banks), target);
            // Asked for once per attacker that takes the order, unlike the move line, which is
            // asked for once per command.
            SpeakForLocalShip(battle, *ship, kSpeechTargetAcquire);
        } else {
            weapons->OrderTarget(ToBankMask(attacker.m_Banks), target);
        }
    }
}

void CombatCommandShipAttack::OnIssued()
{
    if (GameCombatSim* battle = GameCombatSim::GetInstance())
        Apply(*battle, true);
}

void CombatCommandShipAttack::Execute(GameCombatSim& battle)
{
    Apply(battle, false);
}

// All stop.

template <class F> void CombatCommandShipAllStop::Fields(F& f)
{
    ShipList(f, m_Ships);
}
DEFINE_FIELD_SAVE_LOAD(CombatCommandShipAllStop)

void CombatCommandShipAllStop::OnIssued()
{
    GameCombatSim* battle = GameCombatSim::GetInstance();
    if (!battle)
        return;
    ForEachShip(*battle, m_Ships, true, [](ShipBase& ship) { ship.SetPendingStance(STANCE_NORMAL); });
    if (ICombatScreen* screen = battle->GetCombatScreen())
        screen->ShowShipStance(STANCE_NORMAL);
    ForEachShip(*battle, m_Ships, false, [&](ShipBase& ship) {
        ship.m_bAllStopRequested = true;
        // Set together with the request flag, for each listed body whether or not it is a ship.
        ship.m_nav.SetFlag(ShipMovement::FLAG_PENDING_TRACKS_SHIP, true);
        SpeakForLocalShip(*battle, ship, kSpeechStop);
    });
}

// The ships' movement order goes back to the normal stance first, then the stop is set on their
// steering.
void CombatCommandShipAllStop::Execute(GameCombatSim& battle)
{
    ForEachShip(battle, m_Ships, true, [](ShipBase& ship) { ship.SetMovementOrder(STANCE_NORMAL); });
    // Every listed body holds where it is; a platform's steering still
    // follows its orbit.
    ForEachShip(battle, m_Ships, false, [](ShipBase& ship) { ship.m_nav.SetTrackAllStop(); });
}

// Banks.

template <class F> void CombatCommandShipToggleBank::Fields(F& f)
{
    ShipList(f, m_Ships);
    Banks(f, m_Banks);
    f.Bool(nullptr, m_bOn);
}
DEFINE_FIELD_SAVE_LOAD(CombatCommandShipToggleBank)

void CombatCommandShipToggleBank::OnIssued()
{
    ForEachLocalShip(m_Ships, false, [&](ShipBase& ship) {
        ForEachSelectedBank(ship, m_Banks, [&](WeaponBank& bank) {
            // Banks without a manual switch are left as they are, even when the mask selects them.
            if (!bank.IsManualToggle())
                return;
            const uint8_t bit = WeaponBank::FLAG2_TOGGLE_PENDING;
            // Sets or clears this one bit and keeps the other flags of the bank.
            bank.m_Flags2 = m_bOn ? (bank.m_Flags2 | bit) : (bank.m_Flags2 & ~bit);
        });
    });
}

// Speech comes before the switch: it looks for banks that are still off, and after the loop below
// has set the bits none would be found.
void CombatCommandShipToggleBank::Execute(GameCombatSim& battle)
{
    ForEachShip(battle, m_Ships, false, [&](ShipBase& ship) {
        ShipWeapons* weapons = ship.GetWeapons();
        if (m_bOn && weapons) {
            // A mine layer being switched on says so once (only a selected
            // mine bank that goes on starts laying mines).
            for (WeaponBank& bank : weapons->GetBanks()) {
                // Four conditions must hold: selected, manually switched, not yet on, and of the
                // mine kind. A repeated "on" for a running mine layer therefore stays silent.
                if (m_Banks.Selects(bank.m_SectionIndex, bank.m_BankIndex) && bank.IsManualToggle() &&
                    !(bank.m_Flags2 & WeaponBank::FLAG2_TOGGLED_ON) &&
                    ship.GetBankWeaponKind(bank.m_SectionIndex, bank.m_BankIndex) == kMineWeaponKind) {
                    SpeakForLocalShip(battle, ship, kSpeechMineStart);
                    // One line per ship is enough, so a ship with three such banks speaks once.
                    break;
                }
            }
        }
        ForEachSelectedBank(ship, m_Banks, [&](WeaponBank& bank) {
            // The same test as in OnIssued, so the pending and the real bit change on the same
            // kind of bank.
            if (!bank.IsManualToggle())
                return;
            const uint8_t bit = WeaponBank::FLAG2_TOGGLED_ON;
            bank.m_Flags2 = m_bOn ? (bank.m_Flags2 | bit) : (bank.m_Flags2 & ~bit);
        });
    });
}

template <class F> void CombatCommandShipFireOnce::Fields(F& f)
{
    ShipList(f, m_Ships);
    Banks(f, m_Banks);
}
DEFINE_FIELD_SAVE_LOAD(CombatCommandShipFireOnce)

void CombatCommandShipFireOnce::Execute(GameCombatSim& battle)
{
    ForEachShip(battle, m_Ships, false, [&](ShipBase& ship) {
        ForEachSelectedBank(ship, m_Banks, [](WeaponBank& bank) { bank.FireOnce(true); });
    });
}

template <class F> void CombatCommandShipSetHoldFire::Fields(F& f)
{
    // The HUD group is left out, so a received command keeps m_Group at -1; Execute goes by the
    // bank mask alone.
    ShipList(f, m_Ships);
    Banks(f, m_Banks);
    f.Bool(nullptr, m_bHold);
}
DEFINE_FIELD_SAVE_LOAD(CombatCommandShipSetHoldFire)

void CombatCommandShipSetHoldFire::OnIssued()
{
    // The group must be 0, 1 or 2 to show anything early. The default of -1 means no group button
    // was pressed, and the order then shows its effect only through Execute.
    if (m_Group < 0 || m_Group > 2)
        return;
    ForEachLocalShip(m_Ships, false, [&](ShipBase& ship) { ship.SetGroupHoldFire(m_Group, m_bHold); });
}

void CombatCommandShipSetHoldFire::Execute(GameCombatSim& battle)
{
    ForEachShip(battle, m_Ships, false, [&](ShipBase& ship) {
        ForEachSelectedBank(ship, m_Banks, [&](WeaponBank& bank) {
            bank.SetHoldFire(m_bHold);
            // The ship is told what the bank reports after the change, not the value asked for, so
            // its record follows the bank. This must come after SetHoldFire.
            ship.SetBankHoldFire(bank.m_SectionIndex, bank.m_BankIndex, bank.IsHoldFire());
        });
    });
}

template <class F> void CombatCommandShipSetOnlyMyTarget::Fields(F& f)
{
    ShipList(f, m_Ships);
    Banks(f, m_Banks);
    f.Bool(nullptr, m_bOnly);
}
DEFINE_FIELD_SAVE_LOAD(CombatCommandShipSetOnlyMyTarget)

void CombatCommandShipSetOnlyMyTarget::OnIssued()
{
    // As with hold fire, only groups 0 to 2 change the ship's group state ahead of execution.
    if (m_Group < 0 || m_Group > 2)
        return;
    ForEachLocalShip(m_Ships, false, [&](ShipBase& ship) { ship.SetGroupOnlyMyTarget(m_Group, m_bOnly); });
}

// Works bank by bank from the mask and, unlike hold fire, writes nothing back to the ship.
void CombatCommandShipSetOnlyMyTarget::Execute(GameCombatSim& battle)
{
    ForEachShip(battle, m_Ships, false, [&](ShipBase& ship) {
        ForEachSelectedBank(ship, m_Banks, [&](WeaponBank& bank) { bank.SetOnlyMyTarget(m_bOnly); });
    });
}

template <class F> void CombatCommandShipClearTargets::Fields(F& f)
{
    ShipList(f, m_Ships);
}
DEFINE_FIELD_SAVE_LOAD(CombatCommandShipClearTargets)

void CombatCommandShipClearTargets::OnIssued()
{
    ForEachLocalShip(m_Ships, false, [](ShipBase& ship) {
        if (ShipWeapons* weapons = ship.GetWeapons())
            weapons->OrderPendingTarget(weapons->GetBankSet(), TargetRef());
    });
}

void CombatCommandShipClearTargets::Execute(GameCombatSim& battle)
{
    ForEachShip(battle, m_Ships, false, [](ShipBase& ship) {
        if (ShipWeapons* weapons = ship.GetWeapons())
            weapons->OrderTarget(weapons->GetBankSet(), TargetRef());
    });
}

template <class F> void CombatCommandShipReleaseGrapple::Fields(F& f)
{
    ShipList(f, m_Ships);
}
DEFINE_FIELD_SAVE_LOAD(CombatCommandShipReleaseGrapple)

void CombatCommandShipReleaseGrapple::Execute(GameCombatSim& battle)
{
    ForEachShip(battle, m_Ships, false, [](ShipBase& ship) {
        if (ShipWeapons* weapons = ship.GetWeapons())
            weapons->ReleaseGrapples();
    });
}

// Cloak and intangibility.

template <class F> void CombatCommandCloak::Fields(F& f)
{
    ShipList(f, m_Ships);
}
DEFINE_FIELD_SAVE_LOAD(CombatCommandCloak)

void CombatCommandCloak::OnIssued()
{
    ForEachLocalShip(m_Ships, true, [](ShipBase& ship) { ship.m_bPendingCloak = true; });
}

void CombatCommandCloak::Execute(GameCombatSim& battle)
{
    ForEachShip(battle, m_Ships, false, [](ShipBase& ship) { ship.SetCloakOrder(true); });
}

template <class F> void CombatCommandDecloak::Fields(F& f)
{
    ShipList(f, m_Ships);
}
DEFINE_FIELD_SAVE_LOAD(CombatCommandDecloak)

void CombatCommandDecloak::OnIssued()
{
    ForEachLocalShip(m_Ships, true, [](ShipBase& ship) { ship.m_bPendingCloak = false; });
}

void CombatCommandDecloak::Execute(GameCombatSim& battle)
{
    ForEachShip(battle, m_Ships, false, [](ShipBase& ship) { ship.SetCloakOrder(false); });
}

template <class F> void CombatCommandIntangOn::Fields(F& f)
{
    ShipList(f, m_Ships);
}
DEFINE_FIELD_SAVE_LOAD(CombatCommandIntangOn)

void CombatCommandIntangOn::OnIssued()
{
    ForEachLocalShip(m_Ships, true, [](ShipBase& ship) { ship.m_bPendingIntang = true; });
}

void CombatCommandIntangOn::Execute(GameCombatSim& battle)
{
    ForEachShip(battle, m_Ships, false, [](ShipBase& ship) { ship.SetIntangOrder(true); });
}

template <class F> void CombatCommandIntangOff::Fields(F& f)
{
    ShipList(f, m_Ships);
}
DEFINE_FIELD_SAVE_LOAD(CombatCommandIntangOff)

void CombatCommandIntangOff::OnIssued()
{
    ForEachLocalShip(m_Ships, true, [](ShipBase& ship) { ship.m_bPendingIntang = false; });
}

void CombatCommandIntangOff::Execute(GameCombatSim& battle)
{
    ForEachShip(battle, m_Ships, false, [](ShipBase& ship) { ship.SetIntangOrder(false); });
}

// Rolls.

template <class F> void CombatCommandShipManeuver::Fields(F& f)
{
    // Here the value comes before the ship list, the reverse of the stance command, so the two
    // layouts cannot be swapped.
    f.Int(nullptr, m_Maneuver);
    ShipList(f, m_Ships);
}
DEFINE_FIELD_SAVE_LOAD(CombatCommandShipManeuver)

void CombatCommandShipManeuver::OnIssued()
{
    LogDebug("Begin ship maneuver: %s\n", ManeuverName(m_Maneuver));
}

void CombatCommandShipManeuver::Execute(GameCombatSim& battle)
{
    // Stores the value as received, without a range check here, and on ordinary ships only. A
    // later command replaces the value of an earlier one.
    ForEachShip(battle, m_Ships, true, [&](ShipBase& ship) { ship.m_Maneuver = m_Maneuver; });
}
