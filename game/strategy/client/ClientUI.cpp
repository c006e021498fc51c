/*
 * Holds a client's icons, chat log and screens, and passes the client's events on to the screens.
 * Icons and chat log exist from construction; the screens come later through AttachScreens, and
 * until then the forwarding methods do nothing. The relation colours are shared by all instances,
 * as file-level arrays registered under names for the globals file. The colour getters return
 * pointers into these arrays, which callers must not free.
 */
#include "game/strategy/client/ClientUI.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/StringUtil.h"
#include "game/defs/SharedLabels.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <cmath>

namespace {

const char kGlobalsFile[] = "Data/globals.txt";

// Not const, because the entries below take these arrays as the targets of their named constants.
// The values here are the starting colours.
float s_RelationColorOwn[4] = {1.0f, 1.0f, 1.0f, 1.0f};
float s_RelationColorEnemy[4] = {1.0f, 0.0f, 0.0f, 1.0f};
float s_RelationColorNonAggression[4] = {1.0f, 1.0f, 0.0f, 1.0f};
float s_RelationColorAlliance[4] = {0.0f, 1.0f, 0.0f, 1.0f};
GlobalConstEntry s_RelationColorOwnEntry(s_RelationColorOwn, "RELATIONCOLOR_OWN", ParseConstColor,
                                         kGlobalsFile);
GlobalConstEntry s_RelationColorEnemyEntry(s_RelationColorEnemy, "RELATIONCOLOR_ENEMY", ParseConstColor,
                                           kGlobalsFile);
GlobalConstEntry s_RelationColorNonAggressionEntry(s_RelationColorNonAggression,
                                                   "RELATIONCOLOR_NONAGGRESSION", ParseConstColor,
                                                   kGlobalsFile);
GlobalConstEntry s_RelationColorAllianceEntry(s_RelationColorAlliance, "RELATIONCOLOR_ALLIANCE",
                                              ParseConstColor, kGlobalsFile);

} // namespace

// Written by hand to match the four colour arrays above; adding a colour means raising it.
int32_t ClientRelationColorCount()
{
    return 4;
}

// The icon set reads the client's players and local player right here, so both should be in place
// before this object is made. The chat log keeps a reference to the client, which therefore has to
// outlive it.
ClientUI::ClientUI(StrategyClient& client)
    : m_Client(client), m_pIcons(std::make_unique<ClientIconSet>(&client, client.GetLocalPlayer())),
      m_pChatLog(std::make_unique<ChatLog>(client))
{
}

ClientUI::~ClientUI()
{
    // The screens go before the icons they draw with and the chat log they show.
    m_pScreens.reset();
    m_pIcons.reset();
    m_pChatLog.reset();
}

// Takes ownership; a set attached earlier is destroyed.
void ClientUI::AttachScreens(std::unique_ptr<IClientScreens> screens)
{
    m_pScreens = std::move(screens);
}

const float* ClientUI::GetRelationColorOfKind(int32_t kind)
{
    switch (kind) {
    case RELATION_ENEMY:
        return s_RelationColorEnemy;
    case RELATION_NONAGGRESSION:
        return s_RelationColorNonAggression;
    case RELATION_ALLIANCE:
        return s_RelationColorAlliance;
    default:
        return s_RelationColorOwn;
    }
}

const float* ClientUI::GetRelationColor(const StrategyPlayer* player) const
{
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    // Also true when both are null, so a missing player without a local player gets the own
    // colour.
    if (player == local)
        return s_RelationColorOwn;
    // The local player is tested before RelationTo is called on it; without one, -1 leads to the
    // default, as does any relation other than 0 to 2.
    switch (local ? local->RelationTo(player) : -1) {
    case 0:
        return s_RelationColorEnemy;
    case 1:
        return s_RelationColorNonAggression;
    case 2:
        return s_RelationColorAlliance;
    default:
        return s_RelationColorOwn;
    }
}

// Taking the remainder, rather than going back to zero, keeps the motion even across the wrap: a
// pulse of 0.9 that advances by 0.3 goes on at 0.2. It also keeps both values small, so float
// precision does not fade over a long game.
void ClientUI::AdvanceAnimation(float seconds)
{
    m_AnimationAngle = std::fmod(m_AnimationAngle + seconds * kAngleRate, kFullTurn);
    m_AnimationPulse = std::fmod(m_AnimationPulse + seconds * kPulseRate, 1.0f);
}

// A call made before the screens are attached is dropped, not kept for later; the same holds for
// the forwarding methods below.
void ClientUI::RefreshScreen()
{
    if (m_pScreens)
        m_pScreens->RefreshTurnStart();
}

void ClientUI::OnClientEvent(int32_t eventId, const StrategyEvent* record)
{
    if (m_pScreens)
        m_pScreens->OnClientEvent(eventId, record);
}

void ClientUI::RefreshSystem(StarSystem* system)
{
    if (m_pScreens)
        m_pScreens->RefreshSystem(system);
}

void ClientUI::RefreshFleet(StarFleet* fleet)
{
    if (m_pScreens)
        m_pScreens->RefreshFleet(fleet);
}

void ClientUI::RefreshCommMarkers()
{
    if (m_pScreens)
        m_pScreens->RefreshCommMarkers();
}

void ClientUI::CommitFleetLayout()
{
    if (m_pScreens)
        m_pScreens->CommitFleetLayout();
}

void ClientUI::OnCommMessageAdded(const CommMessage& message)
{
    if (m_pScreens)
        m_pScreens->OnCommMessageAdded(message);
}

void ClientUI::OnCommMessageRemoved(int32_t commId)
{
    if (m_pScreens)
        m_pScreens->OnCommMessageRemoved(commId);
}

// Registers the constants of this file, the relation colours, and so has to stay in the file that
// declares them.
void RegisterClientUILabels()
{
    RegisterConstantsDeclaredIn(__FILE__);
}

// Gives a text of the form "Destination: name, ETA turns" in the localized words, or an empty
// string for a null fleet or one without waypoints.
std::string ClientUI::GetMovementDescription(const StarFleet* fleet)
{
    const std::vector<Waypoint>* waypoints = fleet ? fleet->GetWaypoints() : nullptr;
    if (!waypoints || waypoints->empty())
        return std::string();
    // Only the last waypoint counts as the destination; stops on the way are not mentioned.
    const StarMapNode* destination = fleet->FindNode(waypoints->back().GetDestID());
    const int32_t turns = fleet->m_FlightPlan.m_ETA;
    // Only exactly 1 takes the singular text; 0 goes through the plural format like 2 or more.
    const std::string eta = turns == 1 ? std::string(g_strCommonEtaOneTurn)
                                       : FormatToString(g_strCommonEtaNTurns, std::to_string(turns).c_str());
    return std::string(g_strCommonDestination) + ": " + StarSystem::GetDisplayName(destination) + ", " +
           g_strCommonEta + " " + eta;
}
