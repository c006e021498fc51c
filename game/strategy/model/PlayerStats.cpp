#include "game/strategy/model/PlayerStats.h"

int64_t PlayerStats::GetStat(int32_t kind) const
{
    switch (kind) {
    case 0:
        return m_AllianceMembers;
    case 1:
        return m_Income;
    case 2:
        return m_TradeIncome;
    case 3:
        return m_Savings;
    case 4:
        return m_Colonies;
    case 5:
        return m_Battles;
    case 6:
        return m_Population;
    case 7:
        return m_Techs;
    default:
        if (kind >= 8 && kind < kStatCount)
            return m_ClassCounters[kind - 8];
        return 0;
    }
}

int64_t PlayerStats::GetGains() const
{
    int64_t gains = 0;
    for (int32_t kind = 1; kind <= 4; ++kind)
        gains += GetStat(kind);
    return gains;
}

int64_t PlayerStats::GetNet() const
{
    int64_t net = GetGains();
    for (int32_t kind = 5; kind <= 10; ++kind)
        net -= GetStat(kind);
    return net;
}

void PlayerStats::AddToClassCount(int32_t index, int32_t amount)
{
    if (index < 0 || index >= kClassCounterCount)
        return;
    m_ClassCounters[index] = static_cast<uint16_t>(m_ClassCounters[index] + amount);
}
