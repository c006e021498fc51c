// The slot list built whole: from the game setup (a new game, maybe a
// scenario's, or a saved game) and from the running game.
#include "engine/core/Log.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/GameInfo.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/SaveGame.h"
#include "game/strategy/model/ScenarioKeyFile.h"
#include "game/strategy/model/StrategySimLink.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The species a new game's slots may choose: the playable ones the settings
// selected; the bits past the species stay set.
uint32_t AllowedSpeciesMask(uint32_t selected)
{
    // The result keeps a bit only for a species that is both playable and selected. Supposing six
    // species, all playable, a selection of 0b101 starts from 0xFFFFFFC0 and ends as 0xFFFFFFC5.
    // The shift needs SPECIES_COUNT to stay below 32.
    uint32_t mask = 0xFFFFFFFFu << SPECIES_COUNT;
    for (int32_t species = 0; species < SPECIES_COUNT; ++species) {
        if (IsPlayableSpecies(species) && ((selected >> species) & 1u))
            mask |= 1u << species;
    }
    return mask;
}

// What either source yields for one slot, so the code that builds the list is shared. A new game
// leaves the rank at -1.
struct SourceSlot {
    PlayerSlotSettings m_Settings;
    int32_t m_Rank = -1;
};

} // namespace

// The list-wide values are set before any slot is filled, because MakeComputer reads the forced
// species and the team count.
void PlayerSlotList::Setup(const GameSetupParams& params)
{
    const GameSetupVariant& game = params.m_Game;
    const bool newGame = game.m_Kind == GameSetupVariant::KIND_NEW_GAME;

    ScenarioKeyFile scenario;
    bool scenarioParsed = false;
    if (newGame && !game.m_Settings.m_ScenarioName.empty()) {
        std::string keyFile;
        if (ScenarioKeyFile::FindKeyFile(game.m_Settings.m_ScenarioName, keyFile)) {
            scenario.Parse(keyFile.c_str());
            scenarioParsed = true;
        } else {
            LogWarningLevel(2, "PlayerSlotList::Setup: No key file for scenario \"%s\"\n",
                            game.m_Settings.m_ScenarioName.c_str());
        }
    }

    m_bPasswordsEnabled = params.m_bPasswordsEnabled;
    if (newGame)
        m_TeamCount = game.m_Settings.m_TeamCount;
    // Any value but -1 switches the forced species on. SetForcedSpecies refuses while it is -1, so
    // the random species stands in until one is chosen.
    if (scenarioParsed && scenario.m_bHostSpecies)
        m_ForcedSpecies = PlayerSlotRuntime::kRandomSpecies;
    m_AllowedSpecies = newGame ? AllowedSpeciesMask(game.m_Settings.m_SpeciesMask) : 0xFFFFFFFFu;

    std::vector<SourceSlot> sources;
    if (newGame) {
        // The player count comes from the settings another machine may have
        // sent: a list never holds more slots than a game can have.
        const int32_t count = std::clamp(game.m_Settings.m_MaxPlayers, 0, kMaxSlots);
        if (count != game.m_Settings.m_MaxPlayers)
            LogWarningLevel(2, "PlayerSlotList::Setup: %d players is not a game; using %d slots\n",
                            game.m_Settings.m_MaxPlayers, count);
        sources.resize(static_cast<size_t>(count));
        const int32_t described = static_cast<int32_t>(scenario.m_Slots.size());
        if (scenarioParsed && described > game.m_Settings.m_MaxPlayers)
            LogWarningLevel(2, "Script described %d slots, but max players is %d.\n", described,
                            game.m_Settings.m_MaxPlayers);
        // With four players and six described slots the last two descriptions are dropped; with
        // two described, slots 2 and 3 keep default settings.
        const int32_t taken = std::min(count, described);
        for (int32_t i = 0; i < taken; ++i)
            sources[static_cast<size_t>(i)].m_Settings = scenario.m_Slots[static_cast<size_t>(i)];
    } else {
        std::string path;
        GameInfo summary;
        // A failed read is only logged; the list is then built from whatever players the summary
        // holds.
        if (!SaveGame::MakeLoadPath(path, game.m_SavedGame.m_Text.c_str()) ||
            !SaveGame::ReadSummary(&summary, path.c_str())) {
            LogWarningLevel(2, "PlayerSlotList::Setup: No summary in the saved game \"%s\"\n",
                            game.m_SavedGame.m_Text.c_str());
        }
        for (const RankedSlot& player : summary.m_Players)
            sources.push_back({player.m_Slot, player.m_Rank});
    }

    // Clearing first gives each slot fresh contents; resize alone would keep the occupants of an
    // earlier list.
    m_Slots.clear();
    m_Slots.resize(sources.size());
    for (size_t i = 0; i < sources.size(); ++i) {
        PlayerSlotInfo& slot = m_Slots[i];
        slot.m_Settings = sources[i].m_Settings;
        // Replaces a password that came with the scenario or the saved game, so that none is
        // carried over while passwords are off.
        if (!m_bPasswordsEnabled)
            slot.m_Settings.CopyPassword(SlotPasswordText());
        if (!newGame)
            slot.m_FurtherSetting = sources[i].m_Rank;
    }
    // With two teams, a required slot 3 without a fixed team gets team 3 % 2 = 1.
    for (int32_t i = 0; i < GetSlotCount(); ++i)
        FillRequiredSlot(i);
    // Runs after the required slots are filled, so a computer player already in slot 1 is left
    // alone.
    FinishSetup(params);
}

// Joins the running game's settings to the occupants the list has now. They are matched by
// position among the slots in use, not by any id: with slots 0 and 2 in use and two players in the
// game, the occupant of slot 2 ends up in slot 1.
void PlayerSlotList::RefreshFromGame(const IStrategySim& game)
{
    GameInfo summary;
    summary.InitFromGame(game, false);

    // The current halves of the slots in use, in slot order.
    std::vector<PlayerSlotRuntime> inUse;
    for (const PlayerSlotInfo& slot : m_Slots) {
        if (slot.m_Runtime.m_Occupant != PlayerSlotInfo::OCCUPANT_NONE)
            inUse.push_back(slot.m_Runtime);
    }

    std::vector<PlayerSlotInfo> slots(summary.m_Players.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        slots[i].m_Settings = summary.m_Players[i].m_Slot;
        // Occupants beyond the game's player count are dropped, and slots beyond the occupants
        // keep an empty runtime half.
        if (i < inUse.size())
            slots[i].m_Runtime = inUse[i];
    }
    m_Slots = std::move(slots);
}
