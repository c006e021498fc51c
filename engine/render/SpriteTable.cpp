#include "engine/render/SpriteTable.h"

#include <strings.h>

std::vector<std::unique_ptr<SpriteEntry>>& SpriteTable::Entries()
{
    static std::vector<std::unique_ptr<SpriteEntry>> entries;
    return entries;
}

void SpriteTable::AddSprite(const SpriteEntry& entry)
{
    for (auto& existing : Entries()) {
        if (strcasecmp(existing->m_Name.c_str(), entry.m_Name.c_str()) == 0) {
            *existing = entry;
            return;
        }
    }
    Entries().push_back(std::make_unique<SpriteEntry>(entry));
}

const SpriteEntry* SpriteTable::FindSprite(const std::string& name)
{
    for (const auto& entry : Entries()) {
        if (strcasecmp(entry->m_Name.c_str(), name.c_str()) == 0)
            return entry.get();
    }
    return nullptr;
}

void SpriteTable::Clear()
{
    Entries().clear();
}
