// The end of a game: players left without colonies, money or fleets are
// eliminated after the turn's battles, and the game ends once every player
// still in it is allied with every other. Who is at war with whom is
// refreshed here too, after the battles and before the clients' update. Scenario scripts may end it at any
// time (sv_EndGame). Runs on every machine in player order and draws nothing.
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptState.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/EventText.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <string>
#include <vector>

extern "C" {
#include <lua.h>
}

namespace {

DECLARE_LOCALIZED_STRING(s_WinSummary, "EVENTSUM_GAMEOVER_WIN");
DECLARE_LOCALIZED_STRING(s_WinMessage, "EVENTMSG_GAMEOVER_WIN");
DECLARE_LOCALIZED_STRING(s_WinTeamMessage, "EVENTMSG_GAMEOVER_WIN_BYTEAM");
DECLARE_LOCALIZED_STRING(s_LossSummary, "EVENTSUM_GAMEOVER_LOSS");
DECLARE_LOCALIZED_STRING(s_LossMessage, "EVENTMSG_GAMEOVER_LOSS");
DECLARE_LOCALIZED_STRING(s_LossTeamMessage, "EVENTMSG_GAMEOVER_LOSS_TOTEAM");
DECLARE_LOCALIZED_STRING(s_DrawSummary, "EVENTSUM_GAMEOVER_DRAW");
DECLARE_LOCALIZED_STRING(s_DrawMessage, "EVENTMSG_GAMEOVER_DRAW");

// Allied, or the same player.
constexpr int32_t kRelationAllied = 2;

bool IsWinner(const std::vector<int32_t>& winners, const StrategyPlayer* player)
{
    return std::find(winners.begin(), winners.end(), static_cast<int32_t>(player->GetID())) != winners.end();
}

// sv_EndGame(): the scenario ends the game with the winners it named.
int ScriptEndGame(lua_State* state)
{
    auto* server = static_cast<StrategyServer*>(lua_touserdata(state, lua_upvalueindex(1)));
    if (server)
        server->EndGame();
    return 0;
}

} // namespace

void StrategyServer::InstallGameEndScriptFunctions(ScriptState* script)
{
    lua_State* state = script ? script->Get() : nullptr;
    if (!state)
        return;
    lua_pushlightuserdata(state, this);
    lua_pushcclosure(state, ScriptEndGame, 1);
    lua_setglobal(state, "sv_EndGame");
}

// Every player's war mask: the players still in the game it has discovered
// (or that discovered it) and has no treaty with.
void StrategyServer::UpdateWarMasks()
{
    // Relation 0 between players that know of each other is war (the
    // diplomacy screen's enemies); nobody is at war with the non-player
    // characters, an eliminated player or one it has never met.
    const int32_t count = GetPlayerCount();
    for (int32_t a = 0; a < count; ++a) {
        StrategyPlayer* first = GetPlayerAt(a);
        if (!first)
            continue;
        uint32_t mask = 0;
        for (int32_t b = 0; b < count; ++b) {
            const StrategyPlayer* second = GetPlayerAt(b);
            if (!second || second == first || first->IsNPC() || second->IsNPC() || first->IsEliminated() ||
                second->IsEliminated() || first->RelationTo(second) != 0)
                continue;
            if (first->HasDiscovered(second) || second->HasDiscovered(first))
                mask |= second->GetPlayerBit();
        }
        first->m_WarMask = mask;
    }
}

void StrategyServer::CheckDefeats()
{
    if (IsGameOver()) {
        UpdateWarMasks();
        UpdateCommunicationMasks();
        return;
    }
    for (int32_t p = 0; p < GetPlayerCount(); ++p) {
        StrategyPlayer* player = GetPlayerAt(p);
        if (!player || player->IsNPC() || player->IsEliminated() || !IsDefeated(player))
            continue;
        LogDebug("%s has been defeated.\n", player->m_Name.c_str());
        EliminatePlayer(player, false, nullptr);
    }
    UpdateWarMasks();
    UpdateCommunicationMasks();

    // A game set up for one side alone has no one to win against: it goes on
    // until the player or a script ends it. Rebels count as a side once they
    // hold something: every game starts with rebels that hold nothing.
    int32_t sides = 0;
    for (int32_t p = 0; p < GetPlayerCount(); ++p)
        if (const StrategyPlayer* player = GetPlayerAt(p);
            player && (!player->IsNPC() || (player->IsRebelAI() && IsStillPlaying(player))))
            ++sides;
    if (sides < 2)
        return;

    std::vector<const StrategyPlayer*> active;
    for (int32_t p = 0; p < GetPlayerCount(); ++p)
        if (const StrategyPlayer* player = GetPlayerAt(p); IsStillPlaying(player))
            active.push_back(player);
    for (const StrategyPlayer* first : active)
        for (const StrategyPlayer* second : active) {
            if (first->RelationTo(second) != kRelationAllied) {
                // Someone still stands against someone: the game goes on.
                m_Winners.clear();
                return;
            }
            AddWinningPlayer(first);
            AddWinningPlayer(second);
        }
    if (!m_Winners.empty())
        EndGame();
}

void StrategyServer::EndGame()
{
    if (IsGameOver()) {
        LogDebug("Ignoring repeated call to EndGame().\n");
        return;
    }
    m_GOTurn = m_Frame;

    std::vector<const StrategyPlayer*> winners;
    for (int32_t id : m_Winners)
        if (const StrategyPlayer* winner = FindPlayer(static_cast<uint32_t>(id)))
            winners.push_back(winner);
    std::string names;
    for (const StrategyPlayer* winner : winners) {
        if (!names.empty())
            names += ", ";
        names += winner->m_Name;
    }

    for (int32_t p = 0; p < GetPlayerCount(); ++p) {
        StrategyPlayer* player = GetPlayerAt(p);
        if (!player || player->IsNPC())
            continue;
        if (m_Winners.empty()) {
            PostEventToPlayer(player, "EVENT_GAMEOVER_DRAW", FormatEventText(s_DrawSummary),
                              FormatEventText(s_DrawMessage), nullptr);
        } else if (IsWinner(m_Winners, player)) {
            const bool byTeam =
                std::any_of(winners.begin(), winners.end(), [player](const StrategyPlayer* w) {
                    return w != player && player->RelationTo(w) == kRelationAllied;
                });
            const std::string key =
                std::string("EVENT_GAMEOVER_VICTORIOUS_") + SpeciesName(player->m_Species);
            PostEventToPlayer(player, key.c_str(), FormatEventText(s_WinSummary),
                              FormatEventText(byTeam ? s_WinTeamMessage : s_WinMessage), nullptr);
        } else {
            const StrategyPlayer* first = winners.empty() ? nullptr : winners.front();
            const std::string key =
                std::string("EVENT_GAMEOVER_VICTORIOUS_") + SpeciesName(first ? first->m_Species : -1);
            PostEventToPlayer(
                player, key.c_str(), FormatEventText(s_LossSummary),
                FormatEventText(m_Winners.size() > 1 ? s_LossTeamMessage : s_LossMessage, names.c_str()),
                nullptr);
        }
        if (TurnReportEventRecord* record = GetTurnRecord(p)) {
            record->m_bGameOver = true;
            record->m_Winners = m_Winners;
        }
    }
}

void RegisterServerGameEndLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}
