/*
 * Tracks which design names are free, used or bound to a design key; SetNames and Reconcile
 * together take names already bound out of the free list.
 */
#include "game/ai/AIDesignNameGen.h"

#include <algorithm>

void AIDesignNameGen::SetNames(const std::vector<std::string>& names)
{
    m_Available = names;
    m_Used.clear();
    // m_Assigned survives the new list, so its names must leave m_Available again.
    Reconcile();
}

void AIDesignNameGen::Reconcile()
{
    for (const auto& [design, name] : m_Assigned) {
        auto it = std::find(m_Available.begin(), m_Available.end(), name);
        if (it == m_Available.end())
            continue;
        m_Available.erase(it);
        if (std::find(m_Used.begin(), m_Used.end(), name) == m_Used.end())
            m_Used.push_back(name);
    }
}

void AIDesignNameGen::Assign(const DesignKey& design, const std::string& name)
{
    for (auto& entry : m_Assigned)
        if (entry.first == design) {
            entry.second = name;
            return;
        }
    m_Assigned.emplace_back(design, name);
}
