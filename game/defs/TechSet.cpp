/*
 * Keeps all techs in one flat list, where each group is a run given by its first position and
 * count. AddTech appends only to the last group, which keeps the runs unbroken, and RemoveEntry
 * repairs both lists.
 */
#include "game/defs/TechSet.h"

#include "engine/core/Log.h"

void TechSet::NewGroup()
{
    Group group;
    group.m_First = static_cast<int>(m_Entries.size());
    group.m_Count = 0;
    m_Groups.push_back(group);
}

void TechSet::AddTech(Tech* tech)
{
    if (m_Groups.empty()) {
        LogWarning("TechSet::AddTech: no groups\n");
        return;
    }
    Entry entry;
    entry.m_pTech = tech;
    entry.m_Group = static_cast<int>(m_Groups.size()) - 1;
    m_Entries.push_back(entry);
    ++m_Groups.back().m_Count;
}

bool TechSet::Contains(const Tech* tech) const
{
    for (const Entry& entry : m_Entries)
        if (entry.m_pTech == tech)
            return true;
    return false;
}

void TechSet::RemoveEntry(size_t position)
{
    if (position >= m_Entries.size())
        return;
    const int group = m_Entries[position].m_Group;
    m_Entries.erase(m_Entries.begin() + static_cast<std::ptrdiff_t>(position));
    const bool groupGone = --m_Groups[group].m_Count == 0;
    // With groups of one and two techs, removing position 0 erases group 0; the other group slides
    // into its index, its first position drops from 1 to 0, and its entries' group number does
    // too. If the group survives, only the groups after it shift.
    if (groupGone)
        m_Groups.erase(m_Groups.begin() + group);
    for (size_t g = static_cast<size_t>(group) + (groupGone ? 0 : 1); g < m_Groups.size(); ++g)
        --m_Groups[g].m_First;
    if (groupGone)
        for (Entry& entry : m_Entries)
            if (entry.m_Group > group)
                --entry.m_Group;
}

void TechSet::Clear()
{
    m_Entries.clear();
    m_Groups.clear();
}

Tech* TechSet::GetGroupTech(size_t group, int index) const
{
    if (group >= m_Groups.size() || index < 0 || index >= m_Groups[group].m_Count)
        return nullptr;
    return m_Entries[static_cast<size_t>(m_Groups[group].m_First + index)].m_pTech;
}
