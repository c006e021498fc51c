// The players' colours, badges and avatars at the start of a game. Presets
// (from the lobby or a scenario) are checked first, every one before any
// draw, so a later player's preset never goes to an earlier player at
// random; then the unset values are drawn from the server's random source,
// player by player, colour, badge and avatar, only for what is unset.
#include "engine/core/Log.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/ChoiceList.h"
#include "game/strategy/model/PlayerColorPool.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <array>

namespace {

bool IsColourSet(const PlayerColor& colour)
{
    return colour.m_Code[0] != 0 || colour.m_Code[1] != 0 || colour.m_Code[2] != 0 || colour.m_Code[3] != 0;
}

// The pools of one species; an index outside 0 to 5 has none.
template <class Pool> Pool* SpeciesPool(std::array<Pool, SPECIES_COUNT>& pools, int32_t species)
{
    return IsValidSpecies(species) ? &pools[static_cast<size_t>(species)] : nullptr;
}

} // namespace

void StrategyServer::AssignPlayerColours()
{
    PlayerColorPool colours;
    colours.BuildFromTable();
    std::array<ChoiceList, SPECIES_COUNT> badges;
    std::array<ChoiceList, SPECIES_COUNT> avatars;
    for (int32_t species = 0; species < SPECIES_COUNT; ++species) {
        badges[static_cast<size_t>(species)].BuildBadges(species);
        avatars[static_cast<size_t>(species)].BuildAvatars(species);
    }

    for (const auto& player : m_Players) {
        if (player->m_bNPC)
            continue;
        const char* name = player->m_Name.c_str();
        if (IsColourSet(player->m_Color) && !colours.Take(player->m_Color))
            LogWarningLevel(2, "PlayerColors: (%d, %d, %d) for %s is not valid.\n",
                            static_cast<int>(player->m_Color.m_Red * 255.0f),
                            static_cast<int>(player->m_Color.m_Green * 255.0f),
                            static_cast<int>(player->m_Color.m_Blue * 255.0f), name);
        ChoiceList* badgePool = SpeciesPool(badges, player->m_Species);
        if (!player->m_Badge.empty() && !(badgePool && badgePool->Take(player->m_Badge)))
            LogWarningLevel(2, "PlayerBadges: Badge %s for %s is not valid.\n", player->m_Badge.c_str(),
                            name);
        ChoiceList* avatarPool = SpeciesPool(avatars, player->m_Species);
        if (!player->m_Avatar.empty() && !(avatarPool && avatarPool->Take(player->m_Avatar)))
            LogWarningLevel(2, "PlayerAvatars: Avatar %s for %s is not valid.\n", player->m_Avatar.c_str(),
                            name);
    }

    // A pool with nothing left gives its default without a draw, so every
    // machine stays on the same numbers.
    RandomSource* random = m_pRNG.get();
    for (const auto& player : m_Players) {
        if (player->m_bNPC)
            continue;
        const char* name = player->m_Name.c_str();
        if (!IsColourSet(player->m_Color)) {
            if (colours.GetFreeCount() == 0)
                LogWarningLevel(2,
                                "StrategyServer::AssignPlayerColours: no colour left for %s; it takes the "
                                "default\n",
                                name);
            player->m_Color = colours.TakeRandom(random);
        }
        ChoiceList* badgePool = SpeciesPool(badges, player->m_Species);
        if (player->m_Badge.empty()) {
            if (!badgePool || badgePool->GetFreeCount() == 0)
                LogWarningLevel(2,
                                "StrategyServer::AssignPlayerColours: no badge left for %s; it takes the "
                                "default\n",
                                name);
            else
                player->m_Badge = badgePool->TakeRandom(random);
        }
        ChoiceList* avatarPool = SpeciesPool(avatars, player->m_Species);
        if (player->m_Avatar.empty()) {
            if (!avatarPool || avatarPool->GetFreeCount() == 0)
                LogWarningLevel(2,
                                "StrategyServer::AssignPlayerColours: no avatar left for %s; it takes the "
                                "default\n",
                                name);
            else
                player->m_Avatar = avatarPool->TakeRandom(random);
        }
    }

    for (int32_t index = 0; index < GetPlayerCount(); ++index) {
        const StrategyPlayer* player = GetPlayerAt(index);
        if (!player->m_bNPC)
            continue;
        const char* name = player->m_Name.c_str();
        if (!IsColourSet(player->m_Color))
            LogPrint(2, "PlayerColor: Not set for NPC %s(%d).\n", name, index);
        if (player->m_Badge.empty())
            LogPrint(2, "PlayerBadge: Not set for NPC %s(%d).\n", name, index);
        if (player->m_Avatar.empty())
            LogPrint(2, "PlayerAvatar: Not set for NPC %s(%d).\n", name, index);
    }
}
