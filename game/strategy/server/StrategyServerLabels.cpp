// The string-table labels of the strategy server's events, chat notices and
// battle launch notes that no rule step registers yet. Registering them here
// puts them under the start-up check for texts the table lacks; the rule steps
// read them with Localize("@LABEL") until they declare their own.
#include "game/strategy/server/StrategyServerLabels.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/StringTable.h"

#include <array>
#include <memory>

namespace {

constexpr const char* kLabels[] = {
    // Event summaries.
    "EVENTSUM_FLEET_FARCAST_SUCCESS",
    "EVENTSUM_FLEET_FARCAST_FAILED",
    "EVENTSUM_PLAGUE_SPREAD",
    "EVENTSUM_VARUINFEST_SPREAD",
    "EVENTSUM_ALIEN_INCOMING",
    "EVENTSUM_NEW_NODEPATH_UNSTABLE",
    "EVENTSUM_LOSTINNODESPACE_ENGINES_NFLEETS",
    "EVENTSUM_LOSTINNODESPACE_NOBORE_NFLEETS",
    // Event messages.
    "EVENTMSG_COMBAT_PLAYER_LOST_1FLEET",
    "EVENTMSG_COMBAT_PLAYER_LOST_NFLEETS",
    "EVENTMSG_FLEET_FARCAST_SUCCESS_GENERIC",
    "EVENTMSG_FLEET_FARCAST_SUCCESS_SYSTEM",
    "EVENTMSG_FLEET_FARCAST_FAILED_GENERIC",
    "EVENTMSG_FLEET_FARCAST_FAILED_SYSTEM",
    "EVENTMSG_PLAGUE_SPREAD",
    "EVENTMSG_VARUINFEST_SPREAD",
    "EVENTMSG_NEW_NODEPATH_UNSTABLE",
    // System messages.
    "SYSTEMMSG_ALL_PLAYERS_LOADED",
    // Autosave names.
    "QVNE_GAME_AUTOSAVE",
    "QVNE_GAME_AUTOSAVEBACKUP",
    "QVNE_GAME_ENDTURN_AUTOSAVE",
    "QVNE_GAME_ENDTURN_AUTOSAVEBACKUP",
    // Encounters.
    "COMMON_ENCOUNTER",
    // Game set-up.
    // Combat launch notes.
    "COMBATLAUNCH_AISLAVE_SUBVERTED_1SHIP",
    "COMBATLAUNCH_AISLAVE_SUBVERTED_NSHIPS",
};

constexpr int32_t kLabelCount = static_cast<int32_t>(sizeof(kLabels) / sizeof(kLabels[0]));

struct LabelEntries {
    std::array<const char*, kLabelCount> m_Texts{};
    std::array<std::unique_ptr<LocalizedString>, kLabelCount> m_Entries;

    LabelEntries()
    {
        for (int32_t i = 0; i < kLabelCount; ++i) {
            m_Texts[i] = "";
            m_Entries[i] = std::make_unique<LocalizedString>(&m_Texts[i], kLabels[i]);
        }
    }
};

LabelEntries s_Entries;

} // namespace

int32_t RegisterStrategyServerLabels()
{
    // Made at run time from the list, so registered one by one.
    for (const std::unique_ptr<LocalizedString>& entry : s_Entries.m_Entries)
        StringTable::Register(entry.get());
    return kLabelCount;
}

const char* GetStrategyServerLabel(int32_t index)
{
    return index >= 0 && index < kLabelCount ? kLabels[index] : "";
}
