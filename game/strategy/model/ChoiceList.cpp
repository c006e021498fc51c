#include "game/strategy/model/ChoiceList.h"

#include "game/defs/AvatarTable.h"
#include "game/defs/BadgeTable.h"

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
