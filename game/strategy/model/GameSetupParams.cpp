/*
 * Streams the description of a game about to start and turns the lobby's slots into player setup
 * records. GameSetupParams nests the variant, which in turn nests either new-game settings or a
 * saved game's name, and each class lists its fields once for both saving and loading.
 * FillPlayerSetups rebuilds the records from the slot list, using the file's two helpers to settle
 * missing species and computer players' names. It reads the variant's kind, so that must be set
 * before the call.
 */
#include "game/strategy/model/GameSetupParams.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/Log.h"
#include "engine/core/RandomSource.h"
#include "engine/core/Serializers.h"
#include "game/defs/SpeciesAINames.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/GameInfo.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/SaveGame.h"

#include <algorithm>

namespace {

// A species 0-5 drawn uniformly among those the mask allows (all six when it
// allows none of them).
int32_t DrawSpecies(uint32_t allowed, RandomSource& random)
{
    // With mask 0b100100 the choices are species 2 and 5, and the draw picks index 0 or 1. Drawing
    // from this list rather than from all species gives an answer in one draw, without retries.
    std::vector<int32_t> choices;
    for (int32_t species = 0; species < SPECIES_COUNT; ++species)
        if (allowed & (1u << species))
            choices.push_back(species);
    // Without an allowed species any playable one will do; never the
    // non-player actors' species, whose designs no player can fly.
    if (choices.empty())
        for (int32_t species = 0; species < SPECIES_COUNT; ++species)
            if (IsPlayableSpecies(species))
                choices.push_back(species);
    return choices[random.IntInRange(0, static_cast<int32_t>(choices.size()) - 1)];
}

// A computer player's name of its species: from a drawn place in the list
// on, the first name no earlier record has taken; when all are taken, the
// drawn one. Without names for the species the record keeps its name.
void TakeAIName(PlayerSetupRecord& record, const std::vector<PlayerSetupRecord>& earlier,
                const SpeciesAINames& aiNames, RandomSource& random)
{
    // The list is chosen by the record's species, so the species must be settled before this call.
    const std::vector<std::string>& names = aiNames.GetNames(record.m_Species);
    if (names.empty())
        return;
    const int32_t count = static_cast<int32_t>(names.size());
    const int32_t start = random.IntInRange(0, count - 1);
    for (int32_t step = 0; step < count; ++step) {
        // The modulo wraps the search round the list: with 5 names and start 3 it tries 3, 4, 0,
        // 1, 2, each once.
        const std::string& name = names[static_cast<size_t>((start + step) % count)];
        const bool taken =
            std::any_of(earlier.begin(), earlier.end(),
                        [&name](const PlayerSetupRecord& other) { return other.m_Name == name; });
        if (!taken) {
            record.m_Name = name;
            return;
        }
    }
    record.m_Name = names[static_cast<size_t>(start)];
}

} // namespace

GameSettings::GameSettings()
{
    // The mask starts at 0 and gains one bit per playable species, so default settings allow them
    // all. The unsigned 1u keeps the shift valid up to bit 31.
    for (int32_t species = 0; species < 32; ++species)
        if (IsPlayableSpecies(species))
            m_SpeciesMask |= 1u << species;
}

template <class F> void GameSettings::Fields(F& f)
{
    // With null labels a value is known only by its place, so inserting, removing or reordering a
    // line changes the layout that both writer and reader must share.
    f.String(nullptr, m_GameName);
    f.Int(nullptr, m_Setting2);
    f.Int(nullptr, m_Setting3);
    f.Int(nullptr, m_Setting4);
    f.String(nullptr, m_ScenarioName);
    f.Int(nullptr, m_Setting6);
    f.String(nullptr, m_SettingText);
    f.Int(nullptr, m_SystemCount);
    f.Float(nullptr, m_EncounterRate);
    for (float& value : m_SystemSettings)
        f.Float(nullptr, value);
    f.Int(nullptr, m_MaxPlayers);
    f.Int(nullptr, m_SpeciesMask);
    f.Bool(nullptr, m_bAlliances);
    f.Int(nullptr, m_TeamCount);
    f.Int(nullptr, m_InitialSavings);
    f.Int(nullptr, m_InitialColonies);
    f.Int(nullptr, m_InitialTechs);
    f.Float(nullptr, m_IncomeModifier);
    f.Float(nullptr, m_ResearchModifier);
}

DEFINE_FIELD_SAVE_LOAD(GameSettings)

template <class F> void GameSetupVariant::Fields(F& f)
{
    // The kind comes first because, on loading, the value just read decides which child follows.
    f.Int(nullptr, m_Kind);
    if (m_Kind == KIND_NEW_GAME)
        f.Object(nullptr, m_Settings);
    else if (m_Kind == KIND_SAVED_GAME)
        f.Object(nullptr, m_SavedGame);
}

DEFINE_FIELD_SAVE_LOAD(GameSetupVariant)

std::string GameSetupVariant::GetDisplayName() const
{
    std::string path;
    if (m_Kind == KIND_NEW_GAME)
        return SaveGame::MakeFileName(path, m_Settings.m_GameName.c_str(), false) ? path : std::string();
    // The condition also fills path, which the summary read below relies on; a saved name that
    // makes no file name ends here with an empty result.
    if (m_Kind != KIND_SAVED_GAME || !SaveGame::MakeFileName(path, m_SavedGame.m_Text.c_str(), false))
        return std::string();
    // The name is taken from the file on every call and not cached, so asking for a saved game's
    // name costs a file read each time.
    GameInfo summary;
    if (!SaveGame::ReadSummary(&summary, path.c_str())) {
        LogWarning("GameSetupVariant::GetDisplayName: %s has no readable summary\n", path.c_str());
        return std::string();
    }
    return summary.m_GameName;
}

template <class F> void PlayerSetupRecord::Fields(F& f)
{
    f.Int(nullptr, m_ProfileId);
    // The password keeps its own form (the placeholder on positional streams).
    f.SaveOnly([&](IDataStream& stream) { m_Password.Write(stream, nullptr); });
    // Only one of this pair runs in a given direction, so the password sits between the profile id
    // and the playable flag both ways.
    f.LoadOnly([&](IDataStream& stream) { m_Password.Read(stream, nullptr); });
    f.Bool(nullptr, m_bPlayable);
    f.String(nullptr, m_Name);
    f.Int(nullptr, m_Team);
    f.Int(nullptr, m_Species);
    PlayerColorObject color(m_Color);
    f.Object(nullptr, color);
    f.String(nullptr, m_Badge);
    f.String(nullptr, m_Avatar);
    f.Bool(nullptr, m_bLaunch);
    f.Bool(nullptr, m_bAI);
    f.Int(nullptr, m_PlayerId);
    f.Int(nullptr, m_SlotIndex);
}

DEFINE_FIELD_SAVE_LOAD(PlayerSetupRecord)

void GameSetupParams::FillPlayerSetups(const PlayerSlotList& slots, const std::vector<bool>& launchFlags,
                                       RandomSource& random, const SpeciesAINames& aiNames)
{
    const bool newGame = m_Game.m_Kind == GameSetupVariant::KIND_NEW_GAME;
    const uint32_t allowed = slots.GetAllowedSpecies();
    // After the possible draw below, a value outside 0 to 5 means no species is forced. Drawing
    // before the loop gives every slot the same species; inside it, each slot would get its own.
    int32_t forced = slots.GetForcedSpecies();
    if (forced == PlayerSlotRuntime::kRandomSpecies)
        forced = DrawSpecies(allowed, random);
    // Earlier records are dropped first, so a repeated call replaces the list instead of adding to
    // it.
    m_PlayerSetups.clear();
    for (int32_t index = 0; index < slots.GetSlotCount(); ++index) {
        const PlayerSlotInfo& slot = *slots.GetSlot(index);
        if (!slot.IsInUse())
            continue;
        PlayerSetupRecord record;
        record.m_ProfileId = slot.GetFourth();
        record.m_Password = slot.m_Runtime.m_Password;
        record.m_bPlayable = slot.m_Settings.m_bPlay;
        record.m_Name = slot.GetName();
        record.m_Team = slot.GetTeam();
        record.m_Species = forced >= 0 && forced < SPECIES_COUNT ? forced : slot.GetSpecies();
        // This catches slots whose own choice is not a concrete species, so no record leaves the
        // loop without one from 0 to 5.
        if (record.m_Species < 0 || record.m_Species >= SPECIES_COUNT)
            record.m_Species = DrawSpecies(allowed, random);
        slot.GetColor(record.m_Color);
        record.m_Badge = slot.GetBadge();
        record.m_Avatar = slot.GetAvatar();
        // The flags go by slot index, not record index: with slots 0 and 2 in use, the second
        // record reads flag 2. The size test comes first because the list may be shorter than the
        // slots.
        record.m_bLaunch = static_cast<size_t>(index) < launchFlags.size() && launchFlags[index];
        record.m_bAI = !record.m_bLaunch;
        // The current record is not yet in m_PlayerSetups, so its name is compared only with those
        // before it, people's names included. A loaded game skips this and keeps the slot's name.
        if (newGame && record.m_bAI && !slot.m_Settings.m_bFixedName)
            TakeAIName(record, m_PlayerSetups, aiNames, random);
        m_PlayerSetups.push_back(std::move(record));
    }
}

template <class F> void GameSetupParams::Fields(F& f)
{
    f.Bool(nullptr, m_bFlag);
    f.Bool(nullptr, m_bPasswordsEnabled);
    f.String(nullptr, m_Text);
    f.Object(nullptr, m_Game);
    f.Object(nullptr, m_Timers);
    // The setup records travel inline (no child object of their own), and a
    // damaged run leaves the records as they were.
    f.SaveOnly([&](IDataStream& stream) {
        RecordVectorSerializer<PlayerSetupRecord> setups(m_PlayerSetups, kMaxPlayerSetups);
        setups.Save(stream);
    });
    f.LoadOnly([&](IDataStream& stream) {
        // Reading into a local list is what protects the current records; they are replaced only
        // after the failure check has passed.
        std::vector<PlayerSetupRecord> setups;
        RecordVectorSerializer<PlayerSetupRecord> reader(setups, kMaxPlayerSetups);
        reader.Load(stream);
        if (stream.HasFailed()) {
            LogWarning("GameSetupParams::Load: the player setup records are damaged\n");
            return;
        }
        m_PlayerSetups = std::move(setups);
    });
    f.Int(nullptr, m_Seed);
}

DEFINE_FIELD_SAVE_LOAD(GameSetupParams)
