#include "game/strategy/model/StrategyMessages.h"

#include "engine/net/MessageRegistration.h"
#include "game/strategy/model/DiplomacyMessages.h"
#include "game/strategy/model/SlotMessages.h"
#include "game/strategy/model/TurnControlMessages.h"

bool OfferStrategyMessages()
{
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
    };
    bool ok = true;
    for (NetMessageType* type : types)
        ok = OfferMessageType(*type) && ok;
    return ok;
}
