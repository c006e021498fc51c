#pragma once
// The sprites the strategy screens draw for a human player: one icon per
// encounter kind, one per player, the fleet actions' small and large icons and
// the ship health icons in two styles. Every sprite is found by name in the
// sprite table; a name the table lacks leaves that icon empty, silently.
#include "engine/render/Sprite.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IStrategySim;
class StrategyPlayer;

class ClientIconSet {
public:
    static constexpr int32_t kActionCount = 8;
    static constexpr int32_t kHealthIconCount = 3;

    // Builds every icon; the local player's technology tree then makes its
    // display anew. Either may be null (no players, no tree to refresh).
    ClientIconSet(const IStrategySim* game, StrategyPlayer* localPlayer);

    // The kind's icon, or null when the table has no picture for it.
    const Sprite* GetEncounterIcon(int32_t kind) const;
    // The player's icon by its place in the game's player list; null outside it.
    const Sprite* GetPlayerIcon(int32_t index) const;
    int32_t GetPlayerIconCount() const { return static_cast<int32_t>(m_PlayerIcons.size()); }
    // Small and large icons of a fleet action 0-7; null for another value.
    const Sprite* GetActionIcon(int32_t action) const;
    const Sprite* GetLargeActionIcon(int32_t action) const;
    int32_t GetActionIconMaxWidth() const { return m_ActionIconMaxWidth; }
    int32_t GetActionIconMaxHeight() const { return m_ActionIconMaxHeight; }
    // Danger, warning, good.
    const Sprite& GetHealthIcon(int32_t level) const { return m_HealthIcons[ClampLevel(level)]; }
    const Sprite& GetAttentionHealthIcon(int32_t level) const { return m_AttentionIcons[ClampLevel(level)]; }

private:
    static int32_t ClampLevel(int32_t level) { return level < 0 ? 0 : (level > 2 ? 2 : level); }

    std::vector<std::unique_ptr<Sprite>> m_EncounterIcons;
    std::vector<Sprite> m_PlayerIcons;
    std::array<Sprite, kActionCount> m_ActionIcons;
    int32_t m_ActionIconMaxWidth = 0;
    int32_t m_ActionIconMaxHeight = 0;
    std::array<Sprite, kActionCount> m_LargeActionIcons;
    std::array<Sprite, kHealthIconCount> m_HealthIcons;
    std::array<Sprite, kHealthIconCount> m_AttentionIcons;
};

// "ACTION_ICON_" and "ACTION_ICON_LG_" + the action's name ("Unknown" for a
// value outside 0-7).
std::string ActionIconName(int32_t action);
std::string ActionIconNameLarge(int32_t action);
// Loads the sprite from the table entry of that name whose file name is a
// format with one "%s", filled with the species' name (for pictures drawn
// once per species). False for a null sprite or name, or a failed load.
bool LoadSpeciesSprite(Sprite* sprite, const char* entryName, int32_t species);
