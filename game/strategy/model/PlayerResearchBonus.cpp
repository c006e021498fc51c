// A player's temporary research bonuses: what special projects and events
// grant for a few turns. "TRM" holds their sum for the turn's budget; the
// research step clears it and rebuilds it from the list.
#include "game/strategy/model/StrategyPlayer.h"

namespace {

// Smaller amounts are float noise, not a bonus.
constexpr float kSmallestBonus = 1.1920929e-7f;

} // namespace

void StrategyPlayer::AddResearchBonus(float amount, int32_t turns)
{
    if (!(amount > kSmallestBonus) || turns <= 0)
        return;
    m_TempResearchModifier += amount;
    // This turn is counted above; the list covers the turns after it.
    if (turns >= 2)
        m_ResearchBonuses.push_back({amount, turns - 1});
}

void StrategyPlayer::AgeResearchBonuses()
{
    for (size_t i = m_ResearchBonuses.size(); i-- > 0;) {
        ResearchBonus& bonus = m_ResearchBonuses[i];
        m_TempResearchModifier += bonus.m_Amount;
        if (--bonus.m_TurnsLeft < 1)
            m_ResearchBonuses.erase(m_ResearchBonuses.begin() + static_cast<std::ptrdiff_t>(i));
    }
}
