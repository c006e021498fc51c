/*
 * Turns the state of a running game into one line of text per turn, built so that runs can be
 * compared. SummariseGame walks the game's players, then its fleets, then every pair of players,
 * and gathers plain counts in a GameSummary. FormatSummaryLine prints those counts first and the
 * measured times last, and ComparedPart cuts the times off again. FormatWinnersLine reads the game
 * directly and doesn't need a summary.
 */
#include "tools/wholegame/GameSummary.h"

#include "game/defs/TechTree.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <cstdio>

namespace {

// Written by FormatSummaryLine and searched for by ComparedPart. The leading space belongs to the
// mark, so the compared part ends right after the checksum's last digit.
constexpr const char* kTimingMark = " | timing";

} // namespace

// The players vector and summary.m_Players grow together, so one index serves both in the fleet
// loop.
GameSummary SummariseGame(const StrategyServer& game, uint32_t checksum)
{
    GameSummary summary;
    summary.m_Turn = game.GetCurrentTurn();
    summary.m_Checksum = checksum;
    std::vector<const StrategyPlayer*> players;
    for (int32_t p = 0; p < game.GetPlayerCount(); ++p) {
        const StrategyPlayer* player = game.GetPlayerAt(p);
        // Counted before the NPC test below, which would otherwise skip a rebel that is an NPC and
        // lose its colonies.
        if (player && player->m_bRebelAI)
            summary.m_RebelColonies += static_cast<int32_t>(player->m_OwnedSystems.size());
        if (!player || player->IsNPC())
            continue;
        if (player->GetAIRecord())
            ++summary.m_Rebellions;
        players.push_back(player);
        PlayerSummary column;
        column.m_Index = player->GetPlayerIndex();
        // Elimination wins over the other kinds: an eliminated computer player shows 'x', not 'a'.
        // It keeps its column but isn't counted in m_Alive.
        column.m_Kind = player->IsEliminated() ? 'x' : player->IsComputerControlled() ? 'a' : 'p';
        column.m_Colonies = static_cast<int32_t>(player->m_OwnedSystems.size());
        column.m_Techs = player->m_pTechTree ? player->m_pTechTree->CountResearched() : 0;
        summary.m_Players.push_back(column);
        if (!player->IsEliminated())
            ++summary.m_Alive;
    }
    // Fleets in the game's order; a fleet of a non-player character counts nowhere.
    for (int32_t f = 0; f < game.GetFleetCount(); ++f) {
        const StarFleet* fleet = game.GetStarFleet(f);
        if (!fleet)
            continue;
        for (size_t i = 0; i < players.size(); ++i)
            if (fleet->m_pOwner == players[i]) {
                ++summary.m_Players[i].m_Fleets;
                summary.m_Players[i].m_Ships += static_cast<int32_t>(fleet->m_Ships.size());
            }
    }
    // Starting j at i + 1 visits each pair once: three players give (0,1), (0,2) and (1,2). A
    // relation held by either side is enough, and it still counts once.
    for (size_t i = 0; i < players.size(); ++i)
        for (size_t j = i + 1; j < players.size(); ++j) {
            if (players[i]->RelationTo(players[j]) > 0 || players[j]->RelationTo(players[i]) > 0)
                ++summary.m_Treaties;
            if (players[i]->IsAtWarWith(players[j]) || players[j]->IsAtWarWith(players[i]))
                ++summary.m_Wars;
        }
    return summary;
}

// Ids that find no player are skipped, so a list made up only of such ids also ends in "none".
std::string FormatWinnersLine(const StrategyServer& game)
{
    std::string line = "winners:";
    bool any = false;
    for (int32_t id : game.m_Winners) {
        const StrategyPlayer* winner = game.FindPlayer(static_cast<uint32_t>(id));
        if (!winner)
            continue;
        line += any ? ", " : " ";
        line += winner->m_Name + " (" + std::to_string(winner->GetPlayerIndex()) + ")";
        any = true;
    }
    if (!any)
        line += " none";
    return line;
}

std::string FormatSummaryLine(const GameSummary& summary, const std::vector<TurnTiming>& turns)
{
    char text[128];
    snprintf(text, sizeof(text), "turn %4d | alive %2d |", summary.m_Turn, summary.m_Alive);
    std::string line = text;
    for (const PlayerSummary& player : summary.m_Players) {
        // Player 2, a computer with 5 colonies, 3 fleets, 12 ships and 40 techs, gives "
        // 2a:5/3/12/40".
        snprintf(text, sizeof(text), " %d%c:%d/%d/%d/%d", player.m_Index, player.m_Kind, player.m_Colonies,
                 player.m_Fleets, player.m_Ships, player.m_Techs);
        line += text;
    }
    snprintf(text, sizeof(text), " | treaties %d wars %d | rebellions %d/%d | checksum %08x",
             summary.m_Treaties, summary.m_Wars, summary.m_Rebellions, summary.m_RebelColonies,
             summary.m_Checksum);
    line += text;

    double aiMax = 0.0;
    double aiSum = 0.0;
    double serverSum = 0.0;
    for (const TurnTiming& turn : turns) {
        aiMax = std::max(aiMax, turn.m_AISeconds);
        aiSum += turn.m_AISeconds;
        serverSum += turn.m_ServerSeconds;
    }
    // With no turns the divisor is 1, so the means print as 0.0 instead of dividing zero by zero.
    // AI times of 0.2 s and 0.4 s give max 400.0 and mean 300.0.
    const double count = turns.empty() ? 1.0 : static_cast<double>(turns.size());
    snprintf(text, sizeof(text), "%s ai max %.1f ms mean %.1f ms, server %.1f ms", kTimingMark,
             aiMax * 1000.0, aiSum * 1000.0 / count, serverSum * 1000.0 / count);
    line += text;
    return line;
}

// A line without the mark comes back whole.
std::string ComparedPart(const std::string& line)
{
    const size_t at = line.find(kTimingMark);
    return at == std::string::npos ? line : line.substr(0, at);
}
