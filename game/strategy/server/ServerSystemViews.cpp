// The views players keep of the systems they leave: what a player knows of a
// system after the battles is what it saw while it was there.
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/server/StrategyServer.h"

// Carries what players saw at the start of a turn past its movement and battles. SaveSystemViews
// copies one view per system and aware player into m_SavedSystemViews, keyed by system node index
// and then player index. RevealSystemTo and RefreshSystemViewResources amend those copies in
// between, and RestoreSystemViews gives them to players who are no longer aware of the system,
// then empties the map. Saving must come before the fleets move, and restoring after the battles.
void StrategyServer::SaveSystemViews()
{
    m_SavedSystemViews.clear();
    for (const auto& player : m_Players) {
        for (const auto& system : m_Systems) {
            if (!system->IsAware(player.get()))
                continue;
            SystemPlayerView& kept = m_SavedSystemViews[system->GetNodeIndex()][player->GetPlayerIndex()];
            system->GetPlayerView(player.get(), kept);
        }
    }
}

void StrategyServer::RevealSystemTo(StarSystem* system, StrategyPlayer* player)
{
    if (!system || !player)
        return;
    system->SetExplored(player, true);
    if (m_pNodeGraph)
        m_pNodeGraph->UpdateKnownPaths(system, player, true);
    SystemPlayerView& kept = m_SavedSystemViews[system->GetNodeIndex()][player->GetPlayerIndex()];
    // The entry may still hold the view saved at the turn's start, so it is emptied before being
    // filled again.
    kept = SystemPlayerView();
    system->GetPlayerView(player, kept);
}

void StrategyServer::RefreshSystemViewResources(StarSystem* system)
{
    if (!system)
        return;
    // A lookup with find, because operator[] would add an empty entry for a system nobody has a
    // view of.
    const auto kept = m_SavedSystemViews.find(system->GetNodeIndex());
    if (kept == m_SavedSystemViews.end())
        return;
    for (auto& [playerIndex, view] : kept->second)
        view.m_Resources = system->m_Resources;
}

void StrategyServer::RestoreSystemViews()
{
    for (auto& [systemIndex, views] : m_SavedSystemViews) {
        StarSystem* found = GetStarSystem(systemIndex);
        auto* system = found ? found->AsServerSystem() : nullptr;
        if (!system)
            continue;
        for (auto& [playerIndex, view] : views) {
            StrategyPlayer* player = GetPlayerAt(playerIndex);
            // A player that is still aware needs no kept view; the loop further down gives it a
            // null one.
            if (!player || system->IsAware(player))
                continue;
            // The view was taken this turn, after BeginTurn raised m_Frame, so it carries the
            // current turn's number.
            view.m_ViewTurn = m_Frame;
            system->SetPlayerView(player, &view);
        }
    }
    m_SavedSystemViews.clear();
    for (const auto& player : m_Players) {
        for (const auto& starSystem : m_Systems) {
            auto* system = starSystem ? starSystem->AsServerSystem() : nullptr;
            if (!system || !system->IsAware(player.get()))
                continue;
            system->SetPlayerView(player.get(), nullptr);
        }
    }
    // The player's dated easter-egg record: what it saw here this turn.
    for (const auto& player : m_Players) {
        for (const auto& starSystem : m_Systems) {
            auto* system = starSystem ? starSystem->AsServerSystem() : nullptr;
            if (system && system->IsAware(player.get()))
                system->SetKnownEncounter(player.get(), system->m_EasterEggID);
        }
    }
}
