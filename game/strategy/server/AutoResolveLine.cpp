/*
 * Keeps a side's ships in a centre and two flanks, addressed by signed position, along with the
 * line's best range value and total command cost. Add fills the flanks evenly and raises the two
 * totals as it goes; Reorder and Compact change the lists and then rebuild the totals through
 * Recount. The lists hold plain pointers and own no ship.
 */
#include "engine/core/Log.h"
#include "game/strategy/model/CommandCost.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/server/AutoResolveRecords.h"

#include <algorithm>

int32_t ResolveLine::RangeValue(const ResolveShip* entry)
{
    return entry && entry->m_pShip ? entry->m_pShip->GetRank() : 12;
}

int32_t ResolveLine::LineCost(const ResolveShip* entry)
{
    if (!entry || !entry->m_pShip || !entry->m_pShip->m_pDesign)
        return 0;
    const StarShip* ship = entry->m_pShip;
    return CommandCost(ship->m_pDesign->GetShipClass(), CommandCategory(ship));
}

// Position 2 is m_Positive[1] and -2 is m_Negative[1]. The centre answers to 0 only when the
// caller allows it or both flanks are empty, so flank ships screen it. Null means nobody stands
// there.
ResolveShip* ResolveLine::At(int32_t position, bool allowCentre) const
{
    if (position > 0 && position <= PositiveSize())
        return m_Positive[static_cast<size_t>(position - 1)];
    if (position < 0 && -position <= NegativeSize())
        return m_Negative[static_cast<size_t>(-position - 1)];
    if (position == 0 && !m_Centre.empty() && (allowCentre || (m_Positive.empty() && m_Negative.empty())))
        return m_Centre.front();
    return nullptr;
}

ResolveShip* ResolveLine::Nearest(int32_t position, bool allowCentre) const
{
    if (!m_Centre.empty()) {
        if (allowCentre)
            return m_Centre.front();
        if (position == 0) {
            if (!m_Positive.empty())
                return m_Positive.front();
            if (!m_Negative.empty())
                return m_Negative.front();
            return m_Centre.front();
        }
        if (m_Positive.empty() && m_Negative.empty())
            return m_Centre.front();
    }
    // A position beyond a flank's end falls back to its outermost ship: 5 with two ships on the
    // positive flank becomes 2. An empty line clamps to 0 and yields null.
    return At(std::clamp(position, -NegativeSize(), PositiveSize()), false);
}

void ResolveLine::Add(ResolveShip* entry)
{
    if (!entry)
        return;
    m_BestRange = std::max(m_BestRange, RangeValue(entry));
    m_TotalCost += LineCost(entry);
    // Uneven flanks, as Compact can leave them, fill up on the shorter side first; a tie goes to
    // the negative flank.
    if (entry->m_Flags & ResolveShip::FLAG_CENTRE)
        m_Centre.push_back(entry);
    else if (!m_Negative.empty() && m_Positive.size() < m_Negative.size())
        m_Positive.push_back(entry);
    else
        m_Negative.push_back(entry);
}

void ResolveLine::Reorder()
{
    std::vector<ResolveShip*> flanks = m_Positive;
    flanks.insert(flanks.end(), m_Negative.begin(), m_Negative.end());
    if (!flanks.empty()) {
        // Lower classes end up nearest the centre: classes 2, 0, 1 sort to 0, 1, 2 and land at -1,
        // +1, -2. The stable sort keeps ships of equal class in their previous order.
        std::stable_sort(flanks.begin(), flanks.end(), [](const ResolveShip* a, const ResolveShip* b) {
            const bool centreA = (a->m_Flags & ResolveShip::FLAG_CENTRE) != 0;
            const bool centreB = (b->m_Flags & ResolveShip::FLAG_CENTRE) != 0;
            if (centreA != centreB)
                return centreA;
            return a->m_Class < b->m_Class;
        });
        m_Positive.clear();
        m_Negative.clear();
        for (ResolveShip* entry : flanks)
            Add(entry);
    }
    // Add has counted the flank ships a second time on top of the old totals, so these must be
    // rebuilt.
    Recount();
}

// Later ships on a flank move inward to close the gaps, so a position may name another ship
// afterwards.
void ResolveLine::Compact()
{
    auto out = [](const ResolveShip* entry) { return entry->IsOut(); };
    std::erase_if(m_Centre, out);
    std::erase_if(m_Positive, out);
    std::erase_if(m_Negative, out);
    Recount();
}

// Appends to the list without clearing it.
void ResolveLine::Collect(std::vector<ResolveShip*>& out) const
{
    out.insert(out.end(), m_Negative.begin(), m_Negative.end());
    out.insert(out.end(), m_Centre.begin(), m_Centre.end());
    out.insert(out.end(), m_Positive.begin(), m_Positive.end());
}

void ResolveLine::Clear()
{
    m_Centre.clear();
    m_Positive.clear();
    m_Negative.clear();
    m_BestRange = 0;
    m_TotalCost = 0;
}

void ResolveLine::Recount()
{
    m_BestRange = 0;
    m_TotalCost = 0;
    for (const std::vector<ResolveShip*>* list : {&m_Centre, &m_Positive, &m_Negative})
        for (const ResolveShip* entry : *list) {
            m_BestRange = std::max(m_BestRange, RangeValue(entry));
            m_TotalCost += LineCost(entry);
        }
}
