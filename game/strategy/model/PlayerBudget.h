#pragma once
// A player's money for one turn, split between upkeep, debt, expenditures,
// special projects and research. StrategyPlayer::ComputeBudget fills it
// without changing the player; the turn's research step applies it and the
// screens, the AI and the scripts read it to show or plan.
#include "game/defs/TechTree.h"

#include <cstdint>

struct PlayerBudget {
    // All values 0 and no research allocation.
    void Clear() { *this = PlayerBudget(); }
    // What is left of the turn's money: the incomes, interest and performance
    // bonus less every charge and funding, within the savings limits.
    int32_t GetBalance() const;

    int32_t m_Savings = 0;
    // Sum of the colonies' positive net incomes.
    int32_t m_ColonyIncome = 0;
    // Sum of the colonies' trade incomes.
    int32_t m_TradeIncome = 0;
    // 1 % of non-negative savings, only for a player with a colony.
    int32_t m_Interest = 0;
    int32_t m_PerformanceBonus = 0;
    // Sum of the colonies' negative net incomes, negated.
    int32_t m_ColonyCosts = 0;
    int32_t m_ShipMaintenance = 0;
    // The research spending while a tech is being researched.
    int32_t m_ResearchCharge = 0;
    // 15 % of negative savings.
    int32_t m_DebtCharge = 0;
    int32_t m_SpecialProjectFunding = 0;
    int32_t m_ExpenditureFunding = 0;
    // The balance before special projects and research, at least 0.
    int32_t m_Surplus = 0;
    int32_t m_ResearchSpending = 0;
    int32_t m_ResearchPointsFromSpending = 0;
    // The turn's research adjustment ("TRA"), at most the points from spending
    // when negative, and its research bonus ("TRP").
    int32_t m_ResearchAdjustment = 0;
    int32_t m_ResearchBonus = 0;
    // All research points of the turn, at least 0.
    int32_t m_ResearchPoints = 0;
    // The tech being researched with the research points; empty otherwise.
    TechTree::ResearchList m_ResearchAllocation;
};
