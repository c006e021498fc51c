/*
 * Ties each name of a fixed list to the record describing its message class, and registers the
 * records so that list position and type id agree. An offer only stores the record's address in
 * the name's slot; RegisterAllMessages then walks the slots in order and fills the gaps with
 * placeholders. Offered records must outlive the table, which holds plain pointers to them.
 * Position, slot index and intended type id are one number: NMLoad is 88 in all three.
 */
#include "engine/net/MessageRegistration.h"

#include "engine/core/Log.h"
#include "engine/net/FileTransferMessages.h"
#include "engine/net/NetMessage.h"
#include "engine/net/SyncMessages.h"
#include "engine/net/TransportMessages.h"

#include <cstring>
#include <memory>

namespace {

// Wire order. Append only: inserting shifts every id after it.
constexpr const char* kWireOrder[kWireMessageCount] = {
    // Combat commands (0-21).
    "CombatCommandSetPlayerAI",
    "CombatCommandNull",
    "CombatCommandFleetSetStance",
    "CombatCommandShipSetStance",
    "CombatCommandShipSetWaypoint",
    "CombatCommandShipAttack",
    "CombatCommandShipAllStop",
    "CombatCommandShipToggleBank",
    "CombatCommandShipFireOnce",
    "CombatCommandFleetSetHoldFire",
    "CombatCommandShipSetHoldFire",
    "CombatCommandShipSetOnlyMyTarget",
    "CombatCommandShipClearTargets",
    "CombatCommandShipReleaseGrapple",
    "CombatCommandCloak",
    "CombatCommandDecloak",
    "CombatCommandIntangOn",
    "CombatCommandIntangOff",
    "CombatCommandShipManeuver",
    "CombatCommandMoveReserves",
    "CombatCommandPickReserve",
    "CombatCommandSetAEAutoFire",
    // Battle network messages (22-29).
    "CNMUpdate",
    "CNMUpdateComplete",
    "CNMLaunchAck",
    "CNMUserSelectsShips",
    "CNMUserShips",
    "CNMPlayerJoined",
    "CNMPlayerLeft",
    "CNMClientNotResponding",
    // Strategy network messages (30-87).
    "SNMSlotInit",
    "SNMSlotSetForcedSpecies",
    "SNMSlotSetData",
    "SNMSlotSetState",
    "SNMSlotInsertClient",
    "SNMSlotRemoveClient",
    "SNMSlotMoveClient",
    "SNMSlotSetPW",
    "SNMSlotReqPW",
    "SNMSlotCancelPWReq",
    "SNMSlotPWAccepted",
    "SNMSlotPWRejected",
    "SNMSlotPWAttempt",
    "SNMRefreshSlots",
    "SNMJoin",
    "SNMJoinReply",
    "SNMUpdate",
    "SNMHostCombat",
    "SNMHostCombatReply",
    "SNMLaunchCombat",
    "SNMJoinCombat",
    "SNMJoinCombatReply",
    "SNMAllCombatDone",
    "SNMEncounterQueryResults",
    "SNMEncounterResults",
    "SNMSetPlayerStatus",
    "SNMMakePlayerAI",
    "SNMCommMessage",
    "SNMRemoveCommMessage",
    "SNMAIRelationValues",
    "SNMAllianceInviteChat",
    "SNMChat",
    "SNMLobbyChat",
    "SNMCombatTimeRemaining",
    "SNMEncounterProgress",
    "SNMDoEncounterQuery",
    "SNMRunAI",
    "SNMKillAI",
    "SNMEndTurn",
    "SNMUpdateComplete",
    "SNMUserNames",
    "SNMTransferProgress",
    "SNMResumePlaying",
    "SNMResumePlayingReceived",
    "SNMAllianceInvite",
    "SNMAllianceInviteProgress",
    "SNMAllianceReply",
    "SNMAllianceNotify",
    "SNMLeaveAlliance",
    "SNMLeaveNonAggression",
    "SNMCancelAllianceInvite",
    "SNMUpdateAlliances",
    "SNMRequestRandomEncounter",
    "SNMSetAIPolicy",
    "SNMSetSlotPassword",
    "SNMSetTimers",
    "SNMTurnInfo",
    "SNMGenericEvent",
    // Lockstep synchronisation (88-92).
    "NMLoad",
    "NMLoadComplete",
    "NMCommand",
    "NMSyncCheck",
    "NMSyncError",
    // File transfer (93-99).
    "FNMSendNotify",
    "FNMSendReply",
    "FNMChunk",
    "FNMChunkReply",
    "FNMDone",
    "FNMDoneReply",
    "FNMError",
    // Network layer (100-103).
    "TNMHost",
    "TNMConnect",
    "TNMDisconnect",
    "TNMMessage",
    // Combat commands added later (104-).
    "CombatCommandFleetRally",
};

// One position of the wire order. It is served by the offered record or, failing that, by the
// placeholder, which the slot owns.
struct WireSlot {
    NetMessageType* m_pOffered = nullptr;
    // Made on first registration when nobody offered the name. A client that
    // sends one is refused like any host-only message; none can be created.
    std::unique_ptr<NetMessageType> m_pPlaceholder;
    // Closes an empty slot to late offers, since the id has been given out by then.
    bool m_bRegistered = false;
};

WireSlot* Slots()
{
    // Local to the function, so the slots exist as soon as anyone offers a record, even during
    // static initialisation.
    static WireSlot s_Slots[kWireMessageCount];
    return s_Slots;
}

// Exact, case-sensitive match. The result is the id the name is meant to get: CombatCommandNull
// gives 1, and null or an unknown name gives -1.
int32_t FindWireName(const char* name)
{
    if (!name)
        return -1;
    for (int32_t i = 0; i < kWireMessageCount; ++i) {
        if (std::strcmp(kWireOrder[i], name) == 0)
            return i;
    }
    return -1;
}

} // namespace

const char* GetWireMessageName(int32_t typeID)
{
    if (typeID < 0 || typeID >= kWireMessageCount)
        return nullptr;
    return kWireOrder[typeID];
}

bool OfferMessageType(NetMessageType& type)
{
    int32_t index = FindWireName(type.m_pName);
    if (index < 0) {
        LogWarning("OfferMessageType: %s is not in the wire order.\n",
                   type.m_pName ? type.m_pName : "(null)");
        return false;
    }
    WireSlot& slot = Slots()[index];
    // Tested before the registered flag, so repeating an offer succeeds even after registration. A
    // second RegisterAllMessages can therefore offer the same records again without a warning.
    if (slot.m_pOffered == &type)
        return true;
    if (slot.m_pOffered) {
        LogWarning("OfferMessageType: %s was offered twice with different records.\n", type.m_pName);
        return false;
    }
    if (slot.m_bRegistered) {
        LogWarning("OfferMessageType: %s offered after registration; it stays a placeholder.\n",
                   type.m_pName);
        return false;
    }
    slot.m_pOffered = &type;
    return true;
}

// Ids follow the order of registration, so walking the slots from 0 gives each name its index,
// provided nothing was registered earlier. Had one other class come first, the first name would
// get 1 instead of 0, the names after it would be off by one too, and each would be logged.
void RegisterAllMessages()
{
    OfferSyncMessages();
    OfferFileTransferMessages();
    OfferTransportMessages();

    WireSlot* slots = Slots();
    for (int32_t i = 0; i < kWireMessageCount; ++i) {
        WireSlot& slot = slots[i];
        NetMessageType* type = slot.m_pOffered;
        if (!type) {
            // A placeholder from an earlier call is reused, so the second pass finds it with its
            // id and does not register the name twice.
            if (!slot.m_pPlaceholder)
                slot.m_pPlaceholder = std::make_unique<NetMessageType>(kWireOrder[i], nullptr, SENDER_HOST);
            type = slot.m_pPlaceholder.get();
        }
        if (type->m_TypeID < 0)
            NetMessageRegistry::Register(*type);
        slot.m_bRegistered = true;
        // A mismatch is only reported: the record keeps the id it has and the loop goes on.
        if (type->m_TypeID != i)
            LogWarning(
                "RegisterAllMessages: %s has id %d instead of %d; other machines will not understand it.\n",
                type->m_pName, type->m_TypeID, i);
    }
}

// Also false before registration, when an empty slot may still receive an offer.
bool IsPlaceholderMessage(int32_t typeID)
{
    if (typeID < 0 || typeID >= kWireMessageCount)
        return false;
    const WireSlot& slot = Slots()[typeID];
    return slot.m_bRegistered && !slot.m_pOffered;
}
