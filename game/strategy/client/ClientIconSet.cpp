/*
 * Fills all icons once, in the constructor, by looking up names built from a prefix and a kind,
 * action or health name, or a player's badge. The getters then only check or clamp an index and
 * hand out the stored sprites, which the set keeps owning. The containers are not resized after
 * construction, so those pointers hold as long as the set lives. LoadSpeciesSprite stands apart
 * and fills a sprite the caller owns.
 */
#include "game/strategy/client/ClientIconSet.h"

#include "engine/core/StringUtil.h"
#include "engine/render/SpriteTable.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/TechTree.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"

namespace {

// The order is the health level: index 0 is danger, 2 is good.
const char* const kHealthNames[ClientIconSet::kHealthIconCount] = {"DANGER", "WARNING", "GOOD"};

// Loads the sprite when the table has the name; an absent name leaves it
// empty without a line in the log.
void LoadIfListed(Sprite& sprite, const std::string& name)
{
    if (const SpriteEntry* entry = SpriteTable::Find(name))
        sprite.LoadFromTable(*entry);
}

} // namespace

ClientIconSet::ClientIconSet(const IStrategySim* game, StrategyPlayer* localPlayer)
{
    m_EncounterIcons.resize(kEncounterKindCount);
    for (int32_t kind = 0; kind < kEncounterKindCount; ++kind) {
        const SpriteEntry* entry = SpriteTable::Find(std::string("ICON_") + EncounterKindName(kind));
        // The slot stays a null pointer, which is what GetEncounterIcon returns for a kind without
        // a picture.
        if (!entry)
            continue;
        m_EncounterIcons[kind] = std::make_unique<Sprite>();
        m_EncounterIcons[kind]->LoadFromTable(*entry);
    }

    const int32_t players = game ? game->GetPlayerCount() : 0;
    // One slot per player, even for a null player or an empty badge, so an icon's index stays the
    // player's place in the game's list. A negative count gives an empty list.
    m_PlayerIcons.resize(static_cast<size_t>(players > 0 ? players : 0));
    for (int32_t i = 0; i < players; ++i) {
        const StrategyPlayer* player = game->GetPlayerAt(i);
        if (player && !player->m_Badge.empty())
            LoadIfListed(m_PlayerIcons[i], player->m_Badge);
    }

    for (int32_t action = 0; action < kActionCount; ++action) {
        LoadIfListed(m_ActionIcons[action], ActionIconName(action));
        // Elements 2 and 3 of the rectangle serve as width and height; only the small icons count
        // towards the maxima.
        const int32_t* rect = m_ActionIcons[action].GetRect();
        m_ActionIconMaxWidth = std::max(m_ActionIconMaxWidth, rect[2]);
        m_ActionIconMaxHeight = std::max(m_ActionIconMaxHeight, rect[3]);
    }
    for (int32_t action = 0; action < kActionCount; ++action)
        LoadIfListed(m_LargeActionIcons[action], ActionIconNameLarge(action));
    for (int32_t level = 0; level < kHealthIconCount; ++level) {
        LoadIfListed(m_HealthIcons[level], std::string("HEALTH_ICON_") + kHealthNames[level]);
        LoadIfListed(m_AttentionIcons[level], std::string("HEALTHATTN_ICON_") + kHealthNames[level]);
    }

    if (localPlayer && localPlayer->GetTechTree())
        localPlayer->GetTechTree()->CreateDisplay();
}

const Sprite* ClientIconSet::GetEncounterIcon(int32_t kind) const
{
    if (kind < 0 || kind >= static_cast<int32_t>(m_EncounterIcons.size()))
        return nullptr;
    return m_EncounterIcons[kind].get();
}

const Sprite* ClientIconSet::GetPlayerIcon(int32_t index) const
{
    if (index < 0 || index >= GetPlayerIconCount())
        return nullptr;
    return &m_PlayerIcons[index];
}

// Unlike an encounter icon, an action without a picture still yields a pointer, to an empty
// sprite.
const Sprite* ClientIconSet::GetActionIcon(int32_t action) const
{
    return action >= 0 && action < kActionCount ? &m_ActionIcons[action] : nullptr;
}

const Sprite* ClientIconSet::GetLargeActionIcon(int32_t action) const
{
    return action >= 0 && action < kActionCount ? &m_LargeActionIcons[action] : nullptr;
}

std::string ActionIconName(int32_t action)
{
    return std::string("ACTION_ICON_") + ActionName(action);
}

std::string ActionIconNameLarge(int32_t action)
{
    return std::string("ACTION_ICON_LG_") + ActionName(action);
}

bool LoadSpeciesSprite(Sprite* sprite, const char* entryName, int32_t species)
{
    if (!sprite || !entryName)
        return false;
    // A local copy, because the file name is replaced below and the table's entry must keep its
    // format for the next species. A format "pic_%s.tga" and a species name "Abc" give
    // "pic_Abc.tga".
    SpriteEntry entry = SpriteTable::Get(entryName);
    char file[256];
    FormatStringArgs(file, sizeof(file), entry.m_File.c_str(), SpeciesName(species));
    entry.m_File = file;
    return sprite->LoadFromTable(entry);
}
