/*
 * Builds the player on its simulation link and turns a posted event's raw texts into a description
 * that PostPlayerEvent files in m_Events.
 */
#include "game/strategy/model/ServerPlayer.h"

#include "game/strategy/model/PlayerEvents.h"

ServerPlayer::ServerPlayer(IStrategySim* sim) : StrategyPlayer(sim)
{
}

ServerPlayer::~ServerPlayer() = default;

void ServerPlayer::PostEvent(const char* eventLabel, const char* summary, const char* message, int32_t turn)
{
    PlayerEventDescription description;
    // Null texts become empty ones before they reach the description.
    description.m_Summary = summary ? summary : "";
    description.m_Message = message ? message : "";
    description.m_Turn = turn;
    description.m_pLabel = eventLabel;
    // The tree's events are research events, which carry action 1.
    description.m_Action = 1;
    PostPlayerEvent(m_Events, std::move(description));
}
