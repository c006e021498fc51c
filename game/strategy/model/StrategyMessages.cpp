/*
 * Offers the strategy message types to the shared message registration, walking one table from top
 * to bottom. The table's order is the order of the offers, so a row that is moved, added or
 * removed shifts the ones after it, and peers with different tables would no longer agree.
 * Refusals are gathered into a single result for the caller.
 */
#include "game/strategy/model/StrategyMessages.h"

#include "engine/net/MessageRegistration.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/CombatHostMessages.h"
#include "game/strategy/model/DiplomacyMessages.h"
#include "game/strategy/model/JoinMessages.h"
#include "game/strategy/model/SlotDataMessages.h"
#include "game/strategy/model/SlotMessages.h"
#include "game/strategy/model/TurnControlMessages.h"
#include "game/strategy/model/TurnMessages.h"

bool OfferStrategyMessages()
{
    // The array is only walked during this call. What OfferMessageType receives is the static
    // s_Type object itself, not a slot of the array.
    NetMessageType* types[] = {
        &SNMSlotSetForcedSpecies::s_Type,
        &SNMSlotSetState::s_Type,
        &SNMSlotRemoveClient::s_Type,
        &SNMSlotMoveClient::s_Type,
        &SNMSlotReqPW::s_Type,
        &SNMSlotCancelPWReq::s_Type,
        &SNMSlotPWAccepted::s_Type,
        &SNMSlotPWRejected::s_Type,
        &SNMJoinReply::s_Type,
        &SNMSetPlayerStatus::s_Type,
        &SNMMakePlayerAI::s_Type,
        &SNMCommMessage::s_Type,
        &SNMRemoveCommMessage::s_Type,
        &SNMCombatTimeRemaining::s_Type,
        &SNMDoEncounterQuery::s_Type,
        &SNMKillAI::s_Type,
        &SNMResumePlaying::s_Type,
        &SNMResumePlayingReceived::s_Type,
        &SNMAllianceInvite::s_Type,
        &SNMAllianceReply::s_Type,
        &SNMAllianceNotify::s_Type,
        &SNMLeaveAlliance::s_Type,
        &SNMLeaveNonAggression::s_Type,
        &SNMCancelAllianceInvite::s_Type,
        &SNMUpdateAlliances::s_Type,
        &SNMRequestRandomEncounter::s_Type,
        &SNMSetAIPolicy::s_Type,
        &SNMSetTimers::s_Type,
        &SNMTurnInfo::s_Type,
        // Joining, slot data, the turn update, combat hosting, chat and events.
        &SNMSlotInit::s_Type,
        &SNMSlotSetData::s_Type,
        &SNMSlotInsertClient::s_Type,
        &SNMSlotSetPW::s_Type,
        &SNMSlotPWAttempt::s_Type,
        &SNMRefreshSlots::s_Type,
        &SNMJoin::s_Type,
        &SNMUpdate::s_Type,
        &SNMHostCombat::s_Type,
        &SNMHostCombatReply::s_Type,
        &SNMLaunchCombat::s_Type,
        &SNMJoinCombat::s_Type,
        &SNMJoinCombatReply::s_Type,
        &SNMAllCombatDone::s_Type,
        &SNMEncounterQueryResults::s_Type,
        &SNMEncounterResults::s_Type,
        &SNMAIRelationValues::s_Type,
        &SNMAllianceInviteChat::s_Type,
        &SNMChat::s_Type,
        &SNMLobbyChat::s_Type,
        &SNMEncounterProgress::s_Type,
        &SNMRunAI::s_Type,
        &SNMEndTurn::s_Type,
        &SNMUpdateComplete::s_Type,
        &SNMUserNames::s_Type,
        &SNMTransferProgress::s_Type,
        &SNMAllianceInviteProgress::s_Type,
        &SNMSetSlotPassword::s_Type,
        &SNMGenericEvent::s_Type,
    };
    bool ok = true;
    // The call stands to the left of && so that it runs for each type even after a refusal. With
    // ok first, short-circuiting would end the offers at the first failure: if the third type were
    // refused, the fourth and later ones would never be offered. As written they are, and the
    // result is still false.
    for (NetMessageType* type : types)
        ok = OfferMessageType(*type) && ok;
    return ok;
}
