/*
 * Counts what the players still have in the battle and turns the counts into the state and text of
 * the elimination rule. Evaluate refreshes the strengths through CountPlayerAssets, then looks for
 * a hostile pair that both still have assets, and rewrites the winner flags only when it finds
 * none. Describe, GetStrength and IsWinner read what the last Evaluate stored, so before the first
 * one they see zero strengths and no winner.
 */
#include "game/combat/session/EliminationCondition.h"

#include "engine/core/LocalizedString.h"

#include "game/combat/entities/Planet.h"
#include "game/combat/session/CombatEncounterBase.h"
#include "game/combat/session/EndCondition.h"
#include "game/combat/session/GameCombatSim.h"
#include <algorithm>
#include <vector>

DECLARE_LOCALIZED_STRING(s_CombatVictory, "COMBAT_VICTORY");
DECLARE_LOCALIZED_STRING(s_CombatDefeat, "COMBAT_DEFEAT");

void RegisterEliminationLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

int32_t CountPlayerAssets(const GameCombatSim& battle, int32_t playerIndex)
{
    const CombatPlayer* player = battle.GetPlayer(playerIndex);
    if (!player)
        return 0;
    // 1. Reserves, ships, platforms and gates.
    int32_t n = player->GetTotalForces();
    // 2.
    const Planet* planet = battle.GetCombatPlanet();
    // An unpopulated planet adds nothing, even for its owner.
    if (planet && planet->GetPlayerIndex() == playerIndex && !planet->IsUnpopulated())
        ++n;
    // 3. Every encounter of the battle, in the battle's order.
    std::vector<CombatEncounterBase*> encounters;
    battle.GetEncounters(encounters);
    for (const CombatEncounterBase* encounter : encounters) {
        if (encounter)
            n += encounter->GetAssetAdjustment(playerIndex);
    }
    return n;
}

uint32_t EliminationCondition::Evaluate()
{
    const int32_t count = std::min(m_Battle.GetPlayerCount(), kMaxPlayers);
    for (int32_t i = 0; i < count; ++i)
        m_Strength[i] = CountPlayerAssets(m_Battle, i);
    // Assumed over until a hostile pair is found. With strengths 3, 0, 2 and relation 0 between
    // players 0 and 2, that pair clears the flag and the state is 16; with relation 1 the battle
    // ends.
    m_bEnded = true;
    for (int32_t i = 0; i < count && m_bEnded; ++i) {
        for (int32_t j = i + 1; j < count; ++j) {
            if (m_Strength[i] > 0 && m_Strength[j] > 0 && m_Battle.GetRelation(i, j) <= 0) {
                m_bEnded = false;
                break;
            }
        }
    }
    if (!m_bEnded)
        return STATE_SUFFICIENT;
    // No hostile pair is left at this point, so allies with assets win together. If nobody has
    // assets, the battle still ends, without a winner.
    for (int32_t i = 0; i < count; ++i) {
        bool winner = m_Strength[i] > 0;
        for (int32_t j = i + 1; j < count && winner; ++j) {
            if (m_Strength[j] > 0 && m_Battle.GetRelation(j, i) < 1)
                winner = false;
        }
        m_bWinner[i] = winner;
    }
    return STATE_MET | STATE_SUFFICIENT;
}

std::string EliminationCondition::Describe()
{
    if (m_Battle.IsLocalPlayerObserver())
        return EndCondition::GetObserverText();
    return IsWinner(m_Battle.GetLocalPlayerIndex()) ? std::string(s_CombatVictory)
                                                    : std::string(s_CombatDefeat);
}

int32_t EliminationCondition::GetStrength(int32_t player) const
{
    return player >= 0 && player < kMaxPlayers ? m_Strength[player] : 0;
}

bool EliminationCondition::IsWinner(int32_t player) const
{
    return player >= 0 && player < kMaxPlayers && m_bWinner[player];
}
