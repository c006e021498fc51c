#include "game/combat/session/CombatShipCommands.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/Log.h"
#include "game/combat/entities/ShipBase.h"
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

void SpeakForLocalShip(GameCombatSim& battle, const ShipBase& ship, int32_t speech)
{
    if (ship.GetPlayerIndex() == battle.GetLocalPlayerIndex())
        battle.PlayCombatSpeech(speech);
}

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

// Bank by bank of a ShipBase the mask selects.
template <class Fn> void ForEachSelectedBank(ShipBase& ship, const WeaponBankMask& mask, Fn&& fn)
{
    for (int group = 0; group < ShipBase::kSectionCount; ++group) {
        for (int bank = 0; bank < ship.GetBankCount(group); ++bank) {
            if (mask.Selects(group, bank))
                fn(group, bank);
        }
    }
}

} // namespace

void CombatShipCommand::ForEachShip(GameCombatSim& battle, const std::vector<int32_t>& ids, bool shipsOnly,
                                    const std::function<void(ShipBase&)>& fn)
{
    for (int32_t id : ids) {
        auto* ship = dynamic_cast<ShipBase*>(battle.FindActor(static_cast<uint32_t>(id)));
        if (ship && (!shipsOnly || ship->IsShip()))
            fn(*ship);
    }
}

void CombatShipCommand::ForEachLocalShip(const std::vector<int32_t>& ids, bool shipsOnly,
                                         const std::function<void(ShipBase&)>& fn)
{
    if (GameCombatSim* battle = GameCombatSim::GetInstance())
        ForEachShip(*battle, ids, shipsOnly, fn);
}

// Stance.

template <class F> void CombatCommandShipSetStance::Fields(F& f)
{
    ShipList(f, m_Ships);
    f.Int(nullptr, m_Stance);
}
DEFINE_FIELD_SAVE_LOAD(CombatCommandShipSetStance)

void CombatCommandShipSetStance::OnIssued()
{
    ForEachLocalShip(m_Ships, true, [&](ShipBase& ship) { ship.SetPendingStance(m_Stance); });
    GameCombatSim* battle = GameCombatSim::GetInstance();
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

void CombatCommandShipSetWaypoint::Apply(GameCombatSim& battle, bool pending)
{
    struct Slot {
        ShipBase* m_pShip;
        OffsetPair m_Offset;
        CombatWaypoint m_Waypoint;
    };
    std::vector<Slot> slots;
    for (size_t i = 0; i < m_Slots.size() && slots.size() < static_cast<size_t>(kMaxCommandList); ++i) {
        auto* ship = dynamic_cast<ShipBase*>(battle.FindActor(static_cast<uint32_t>(m_Slots[i].m_ShipId)));
        if (!ship || !ship->IsShip())
            continue;
        Slot slot{ship, i < m_Offsets.size() ? m_Offsets[i] : OffsetPair{}, {}};
        slot.m_Waypoint.Position = Vec3{m_Slots[i].m_X, m_Slots[i].m_Y, 0.0f};
        slot.m_Waypoint.Orientation = m_Facing;
        slot.m_Waypoint.Flags = m_bFlag ? 1 : 0;
        slots.push_back(slot);
    }
    if (slots.empty())
        return;
    CombatPlayer* owner = nullptr;
    for (const Slot& slot : slots) {
        if ((owner = battle.GetPlayer(slot.m_pShip->GetPlayerIndex())) != nullptr)
            break;
    }
    if (pending && owner && owner->m_PlayerIndex == battle.GetLocalPlayerIndex())
        battle.PlayCombatSpeech(kSpeechMove);
    for (Slot& slot : slots) {
        if (pending)
            slot.m_pShip->SetPendingWaypoint(slot.m_Waypoint);
        else {
            slot.m_pShip->SetWaypoint(slot.m_Waypoint);
            slot.m_pShip->SetShipFlag(ShipBase::SHIPFLAG_DEFAULT_ORDERS, false);
        }
    }
    if (m_Offsets.empty() || !owner)
        return;
    // Largest class first; ships of one class keep their slot order.
    std::stable_sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) {
        return a.m_pShip->GetShipClass() > b.m_pShip->GetShipClass();
    });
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

void CombatCommandShipAttack::Apply(GameCombatSim& battle, bool pending)
{
    for (const BankTargetedId& attacker : m_Attackers) {
        auto* ship = dynamic_cast<ShipBase*>(battle.FindActor(static_cast<uint32_t>(attacker.m_ShipId)));
        if (!ship)
            continue;
        ShipTargetOrder order;
        for (int group = 0; group < 3; ++group)
            order.m_BankMask[group] = attacker.m_Banks.m_Masks[group];
        // A target that went meanwhile leaves the plain point of the offset.
        const bool linked = battle.FindActor(static_cast<uint32_t>(m_TargetId)) != nullptr;
        order.m_TargetId = linked ? static_cast<uint32_t>(m_TargetId) : 0;
        order.m_Offset = m_Offset;
        order.m_Value = m_Value;
        order.m_Flags = (linked && (m_TargetFlags & 1) ? 1u : 0u) | ((m_TargetFlags & 2) ? 4u : 0u);
        if (pending) {
            ship->m_PendingTarget = order;
            SpeakForLocalShip(battle, *ship, kSpeechTargetAcquire);
        } else {
            ship->m_Target = order;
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
        ship.m_nav.SetFlag(ShipMovement::FLAG_PENDING_TRACKS_SHIP, true);
        SpeakForLocalShip(*battle, ship, kSpeechStop);
    });
}

void CombatCommandShipAllStop::Execute(GameCombatSim& battle)
{
    ForEachShip(battle, m_Ships, true, [](ShipBase& ship) {
        ship.SetStance(STANCE_NORMAL);
        ship.m_nav.SetTrackAllStop();
    });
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
        ForEachSelectedBank(ship, m_Banks, [&](int group, int bank) {
            const uint32_t bit = 1u << bank;
            ship.m_BankPendingEnabled[group] =
                m_bOn ? ship.m_BankPendingEnabled[group] | bit : ship.m_BankPendingEnabled[group] & ~bit;
        });
    });
}

void CombatCommandShipToggleBank::Execute(GameCombatSim& battle)
{
    ForEachShip(battle, m_Ships, false, [&](ShipBase& ship) {
        bool spoken = false;
        for (int group = 0; group < ShipBase::kSectionCount && !spoken; ++group) {
            for (int bank = 0; bank < ship.GetBankCount(group) && !spoken; ++bank) {
                const bool off = (ship.m_BankEnabled[group] & (1u << bank)) == 0;
                if (off && ship.GetBankWeaponKind(group, bank) == kMineWeaponKind) {
                    SpeakForLocalShip(battle, ship, kSpeechMineStart);
                    spoken = true;
                }
            }
        }
        ForEachSelectedBank(ship, m_Banks, [&](int group, int bank) {
            const uint32_t bit = 1u << bank;
            ship.m_BankEnabled[group] =
                m_bOn ? ship.m_BankEnabled[group] | bit : ship.m_BankEnabled[group] & ~bit;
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
        ForEachSelectedBank(ship, m_Banks,
                            [&](int group, int bank) { ship.m_BankFireOnce[group] |= 1u << bank; });
    });
}

template <class F> void CombatCommandShipSetHoldFire::Fields(F& f)
{
    ShipList(f, m_Ships);
    Banks(f, m_Banks);
    f.Bool(nullptr, m_bHold);
}
DEFINE_FIELD_SAVE_LOAD(CombatCommandShipSetHoldFire)

void CombatCommandShipSetHoldFire::OnIssued()
{
    if (m_Group < 0 || m_Group > 2)
        return;
    ForEachLocalShip(m_Ships, false, [&](ShipBase& ship) { ship.SetGroupHoldFire(m_Group, m_bHold); });
}

void CombatCommandShipSetHoldFire::Execute(GameCombatSim& battle)
{
    ForEachShip(battle, m_Ships, false, [&](ShipBase& ship) {
        ForEachSelectedBank(ship, m_Banks,
                            [&](int group, int bank) { ship.SetBankHoldFire(group, bank, m_bHold); });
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
    if (m_Group < 0 || m_Group > 2)
        return;
    ForEachLocalShip(m_Ships, false, [&](ShipBase& ship) { ship.SetGroupOnlyMyTarget(m_Group, m_bOnly); });
}

void CombatCommandShipSetOnlyMyTarget::Execute(GameCombatSim& battle)
{
    ForEachShip(battle, m_Ships, false, [&](ShipBase& ship) {
        ForEachSelectedBank(ship, m_Banks, [&](int group, int bank) {
            const uint32_t bit = 1u << bank;
            ship.m_BankOnlyMyTarget[group] =
                m_bOnly ? ship.m_BankOnlyMyTarget[group] | bit : ship.m_BankOnlyMyTarget[group] & ~bit;
        });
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
        ship.m_PendingTarget = ShipTargetOrder{};
        for (uint32_t& mask : ship.m_PendingTarget.m_BankMask)
            mask = 0xFFFFFFFFu;
    });
}

void CombatCommandShipClearTargets::Execute(GameCombatSim& battle)
{
    ForEachShip(battle, m_Ships, false, [](ShipBase& ship) {
        ship.m_Target = ShipTargetOrder{};
        for (uint32_t& mask : ship.m_Target.m_BankMask)
            mask = 0xFFFFFFFFu;
    });
}

template <class F> void CombatCommandShipReleaseGrapple::Fields(F& f)
{
    ShipList(f, m_Ships);
}
DEFINE_FIELD_SAVE_LOAD(CombatCommandShipReleaseGrapple)

void CombatCommandShipReleaseGrapple::Execute(GameCombatSim& battle)
{
    ForEachShip(battle, m_Ships, false, [](ShipBase& ship) { ++ship.m_GrappleReleases; });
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
    ForEachShip(battle, m_Ships, false, [](ShipBase& ship) {
        ship.m_bCloaked = true;
        ship.SetCloaked(true);
    });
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
    ForEachShip(battle, m_Ships, false, [](ShipBase& ship) {
        ship.m_bCloaked = false;
        ship.SetCloaked(false);
    });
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
    ForEachShip(battle, m_Ships, false, [](ShipBase& ship) {
        ship.m_bIntangible = true;
        ship.SetIntangible(true);
    });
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
    ForEachShip(battle, m_Ships, false, [](ShipBase& ship) {
        ship.m_bIntangible = false;
        ship.SetIntangible(false);
    });
}

// Rolls.

template <class F> void CombatCommandShipManeuver::Fields(F& f)
{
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
    ForEachShip(battle, m_Ships, true, [&](ShipBase& ship) { ship.m_Maneuver = m_Maneuver; });
}
