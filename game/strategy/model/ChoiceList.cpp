/*
 * Fills a list of names from the badge or avatar dictionary and hands entries out by name or by
 * draw. m_Names and m_Available run in parallel, entry i of one belonging to entry i of the other,
 * so both are cleared and filled together.
 */
#include "game/strategy/model/ChoiceList.h"

#include "game/defs/AvatarTable.h"
#include "game/defs/BadgeTable.h"
#include "game/strategy/model/PlayerColorPool.h"

#include <algorithm>

void ChoiceList::BuildBadges(int32_t species)
{
    m_DefaultName.clear();
    m_Names.clear();
    m_Available.clear();
    for (const BadgeEntry& entry : BadgeDictionary::Get().GetEntries(species)) {
        if (entry.m_Flag)
            continue;
        m_Names.push_back(entry.m_Name);
        m_Available.push_back(true);
    }
}

void ChoiceList::BuildAvatars(int32_t species)
{
    m_DefaultName.clear();
    m_Names.clear();
    m_Available.clear();
    for (const AvatarEntry& entry : AvatarDictionary::Get().GetEntries(species)) {
        m_Names.push_back(entry.m_Name);
        m_Available.push_back(true);
    }
}

int32_t ChoiceList::GetFreeCount() const
{
    return static_cast<int32_t>(std::count(m_Available.begin(), m_Available.end(), true));
}

bool ChoiceList::Take(const std::string& name)
{
    for (size_t i = 0; i < m_Names.size() && i < m_Available.size(); ++i) {
        if (m_Names[i] != name)
            continue;
        // The first entry of that name settles the result; a later duplicate is not tried.
        if (!m_Available[i])
            return false;
        m_Available[i] = false;
        return true;
    }
    return false;
}

std::string ChoiceList::TakeRandom(RandomSource* random)
{
    // A negative index means nothing was drawn. Both Build methods clear the default name, so one
    // given to the constructor lasts only until then.
    const int32_t index = TakeRandomFreeEntry(m_Available, random);
    return index < 0 ? m_DefaultName : m_Names[static_cast<size_t>(index)];
}
