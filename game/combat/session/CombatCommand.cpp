/*
 * Puts the parts of combat commands on the wire and back, tells battle commands from other
 * messages, and checks whose ships a command names. Each Save and Load pair handles the same
 * fields in the same order, because nothing in the stream is labelled. One table of message types
 * drives both the start-up offer and the later type test, and AsCombatCommand relies on that test
 * before it casts. CopyCommand passes a command through a bit stream, so the copy holds just what
 * the serializers carry.
 */
#include "game/combat/session/CombatCommand.h"

#include "engine/core/Log.h"
#include "engine/net/BitStream.h"
#include "engine/net/MessageRegistration.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/session/CombatPlayerCommands.h"
#include "game/combat/session/CombatShipCommands.h"
#include "game/combat/session/GameCombatSim.h"

#include <algorithm>

void WeaponBankMaskIo::Save(IDataStream& s, const WeaponBankMask& v)
{
    // Masks travel as signed ints with their bits unchanged: 0xFFFFFFFF goes out as -1 and Load
    // casts it back to 0xFFFFFFFF.
    for (uint32_t mask : v.m_Masks)
        s.WriteInt(nullptr, static_cast<int32_t>(mask));
}

void WeaponBankMaskIo::Load(IDataStream& s, WeaponBankMask& v)
{
    for (uint32_t& mask : v.m_Masks) {
        int32_t read = static_cast<int32_t>(mask);
        // A mask is replaced only when its own read succeeds; otherwise it keeps the value it had
        // before the load.
        if (s.ReadInt(nullptr, read))
            mask = static_cast<uint32_t>(read);
    }
}

void WaypointSlotIo::Save(IDataStream& s, const WaypointSlot& v)
{
    s.WriteInt(nullptr, v.m_ShipId);
    s.WriteFloat(nullptr, v.m_X);
    s.WriteFloat(nullptr, v.m_Y);
}

void WaypointSlotIo::Load(IDataStream& s, WaypointSlot& v)
{
    s.ReadInt(nullptr, v.m_ShipId);
    s.ReadFloat(nullptr, v.m_X);
    s.ReadFloat(nullptr, v.m_Y);
}

void OffsetPairIo::Save(IDataStream& s, const OffsetPair& v)
{
    s.WriteFloat(nullptr, v.m_X);
    s.WriteFloat(nullptr, v.m_Y);
}

void OffsetPairIo::Load(IDataStream& s, OffsetPair& v)
{
    s.ReadFloat(nullptr, v.m_X);
    s.ReadFloat(nullptr, v.m_Y);
}

void BankTargetedIdIo::Save(IDataStream& s, const BankTargetedId& v)
{
    s.WriteInt(nullptr, v.m_ShipId);
    // The wrapper field is built on a mutable reference, so saving a const value needs this local
    // copy; Load can wrap the member itself.
    WeaponBankMask banks = v.m_Banks;
    WeaponBankMaskField field(banks);
    s.WriteObject(nullptr, &field);
}

void BankTargetedIdIo::Load(IDataStream& s, BankTargetedId& v)
{
    s.ReadInt(nullptr, v.m_ShipId);
    WeaponBankMaskField field(v.m_Banks);
    s.ReadObject(nullptr, &field);
}

void QuatField::Save(IDataStream& s)
{
    m_Value.Write(s);
}

void QuatField::Load(IDataStream& s)
{
    m_Value.Read(s);
}

namespace {

// In wire order: the ids 0 to 21, then the later commands.
NetMessageType* const kCommandTypes[] = {
    &CombatCommandSetPlayerAI::s_Type,
    &CombatCommandNull::s_Type,
    &CombatCommandFleetSetStance::s_Type,
    &CombatCommandShipSetStance::s_Type,
    &CombatCommandShipSetWaypoint::s_Type,
    &CombatCommandShipAttack::s_Type,
    &CombatCommandShipAllStop::s_Type,
    &CombatCommandShipToggleBank::s_Type,
    &CombatCommandShipFireOnce::s_Type,
    &CombatCommandFleetSetHoldFire::s_Type,
    &CombatCommandShipSetHoldFire::s_Type,
    &CombatCommandShipSetOnlyMyTarget::s_Type,
    &CombatCommandShipClearTargets::s_Type,
    &CombatCommandShipReleaseGrapple::s_Type,
    &CombatCommandCloak::s_Type,
    &CombatCommandDecloak::s_Type,
    &CombatCommandIntangOn::s_Type,
    &CombatCommandIntangOff::s_Type,
    &CombatCommandShipManeuver::s_Type,
    &CombatCommandMoveReserves::s_Type,
    &CombatCommandPickReserve::s_Type,
    &CombatCommandSetAEAutoFire::s_Type,
    // Appended after the engine's families: id 104.
    &CombatCommandFleetRally::s_Type,
};

} // namespace

void OfferCombatCommands()
{
    // Types are offered from the top of the table, so its order is part of the wire format and
    // must match on all machines.
    for (NetMessageType* type : kCommandTypes)
        OfferMessageType(*type);
}

bool IsCombatCommandType(int32_t typeID)
{
    for (const NetMessageType* type : kCommandTypes) {
        // A type whose id is still negative matches nothing, so asking for -1 cannot hit an entry
        // that has no id yet.
        if (type->m_TypeID >= 0 && type->m_TypeID == typeID)
            return true;
    }
    return false;
}

std::unique_ptr<NetMessage> CopyCommand(NetMessage& command, int32_t bufferBytes, bool& outRead)
{
    outRead = false;
    // At least one byte is allocated, and a negative size never reaches the cast to size_t, where
    // it would become a huge request.
    std::vector<uint8_t> buffer(static_cast<size_t>(std::max(bufferBytes, 1)));
    BitStream out(buffer.data(), static_cast<int32_t>(buffer.size()));
    if (!out.WriteObject(nullptr, &command))
        return nullptr;
    // Set before the copy is created, so any null returned from here on means the written command
    // could not be rebuilt, not that it failed to fit.
    outRead = true;
    std::unique_ptr<NetMessage> copy(NetMessageRegistry::Create(command.GetType().m_TypeID));
    BitStream in(static_cast<const void*>(out.GetData()), out.GetSize());
    if (!copy || !in.ReadObject(nullptr, copy.get()) || in.HasFailed())
        return nullptr;
    return copy;
}

CombatCommand* AsCombatCommand(NetMessage* message)
{
    // The static cast holds only while each type in kCommandTypes belongs to a class derived from
    // CombatCommand.
    return message && IsCombatCommandType(message->GetType().m_TypeID) ? static_cast<CombatCommand*>(message)
                                                                       : nullptr;
}

bool MayOrderShips(const CombatCommand& command, GameCombatSim& battle, int32_t senderPlayer)
{
    const std::vector<int32_t>* ships = command.GetNamedShips();
    if (!ships)
        return true;
    // One ship of another player rejects the whole command: from player 1, a list of a ship of his
    // and one of player 2 gives false. An empty list passes.
    for (int32_t id : *ships) {
        const Actor* actor = battle.FindActor(static_cast<uint32_t>(id));
        if (actor && actor->GetPlayerIndex() != senderPlayer) {
            LogWarningLevel(2, "MayOrderShips: %s from player %d names ship %d of player %d, dropped.\n",
                            command.GetType().m_pName, senderPlayer, id, actor->GetPlayerIndex());
            return false;
        }
    }
    return true;
}
