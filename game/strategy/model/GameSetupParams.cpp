#include "game/strategy/model/GameSetupParams.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/RandomSource.h"
#include "engine/core/Serializers.h"
#include "engine/core/StreamHelpers.h"
#include "game/defs/SpeciesAINames.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/GameInfo.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/RecordFields.h"
#include "game/strategy/model/SaveGame.h"

#include <algorithm>

namespace {

using S = GameSettings;
constexpr RecordField<GameSettings> kHeadFields[] = {
    {nullptr, &S::m_GameName},    {nullptr, &S::m_Setting2},     {nullptr, &S::m_Setting3},
    {nullptr, &S::m_Setting4},    {nullptr, &S::m_ScenarioName}, {nullptr, &S::m_Setting6},
    {nullptr, &S::m_SettingText}, {nullptr, &S::m_SystemCount},  {nullptr, &S::m_EncounterRate},
};
constexpr RecordField<GameSettings> kTailFields[] = {
    {nullptr, &S::m_MaxPlayers},   {nullptr, &S::m_SpeciesMask},    {nullptr, &S::m_bAlliances},
    {nullptr, &S::m_TeamCount},    {nullptr, &S::m_InitialSavings}, {nullptr, &S::m_InitialColonies},
    {nullptr, &S::m_InitialTechs}, {nullptr, &S::m_IncomeModifier}, {nullptr, &S::m_ResearchModifier},
};

// A species 0-5 drawn uniformly among those the mask allows (all six when it
// allows none of them).
int32_t DrawSpecies(uint32_t allowed, RandomSource& random)
{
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
    const std::vector<std::string>& names = aiNames.GetNames(record.m_Species);
    if (names.empty())
        return;
    const int32_t count = static_cast<int32_t>(names.size());
    const int32_t start = random.IntInRange(0, count - 1);
    for (int32_t step = 0; step < count; ++step) {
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
    for (int32_t species = 0; species < 32; ++species)
        if (IsPlayableSpecies(species))
            m_SpeciesMask |= 1u << species;
}

void GameSettings::Save(IDataStream& stream)
{
    WriteFields(stream, *this, kHeadFields);
    for (float value : m_SystemSettings)
        stream.WriteFloat(nullptr, value);
    WriteFields(stream, *this, kTailFields);
}

void GameSettings::Load(IDataStream& stream)
{
    ReadFields(stream, *this, kHeadFields);
    for (float& value : m_SystemSettings)
        StreamReadFloat(stream, nullptr, &value);
    ReadFields(stream, *this, kTailFields);
}

void GameSetupVariant::Save(IDataStream& stream)
{
    stream.WriteInt(nullptr, m_Kind);
    if (m_Kind == KIND_NEW_GAME)
        stream.WriteObject(nullptr, &m_Settings);
    else if (m_Kind == KIND_SAVED_GAME)
        stream.WriteObject(nullptr, &m_SavedGame);
}

void GameSetupVariant::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_Kind);
    if (m_Kind == KIND_NEW_GAME)
        stream.ReadObject(nullptr, &m_Settings);
    else if (m_Kind == KIND_SAVED_GAME)
        stream.ReadObject(nullptr, &m_SavedGame);
}

std::string GameSetupVariant::GetDisplayName() const
{
    std::string path;
    if (m_Kind == KIND_NEW_GAME)
        return SaveGame::MakeFileName(path, m_Settings.m_GameName.c_str(), false) ? path : std::string();
    if (m_Kind != KIND_SAVED_GAME || !SaveGame::MakeFileName(path, m_SavedGame.m_Text.c_str(), false))
        return std::string();
    GameInfo summary;
    if (!SaveGame::ReadSummary(&summary, path.c_str())) {
        LogWarning("GameSetupVariant::GetDisplayName: %s has no readable summary\n", path.c_str());
        return std::string();
    }
    return summary.m_GameName;
}

void PlayerSetupRecord::Save(IDataStream& stream)
{
    StreamWriteInt32(stream, nullptr, m_ProfileId);
    m_Password.Write(stream, nullptr);
    StreamWriteBool(stream, nullptr, &m_bPlayable);
    StreamWriteStdString(stream, nullptr, m_Name);
    StreamWriteInt32(stream, nullptr, m_Team);
    StreamWriteInt32(stream, nullptr, m_Species);
    PlayerColorObject color(m_Color);
    stream.WriteObject(nullptr, &color);
    StreamWriteStdString(stream, nullptr, m_Badge);
    StreamWriteStdString(stream, nullptr, m_Avatar);
    StreamWriteBool(stream, nullptr, &m_bLaunch);
    StreamWriteBool(stream, nullptr, &m_bAI);
    StreamWriteInt32(stream, nullptr, m_PlayerId);
    StreamWriteInt32(stream, nullptr, m_SlotIndex);
}

void PlayerSetupRecord::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_ProfileId);
    m_Password.Read(stream, nullptr);
    StreamReadBool(stream, nullptr, &m_bPlayable);
    StreamReadStdString(stream, nullptr, m_Name);
    StreamReadInt32(stream, nullptr, &m_Team);
    StreamReadInt32(stream, nullptr, &m_Species);
    PlayerColorObject color(m_Color);
    stream.ReadObject(nullptr, &color);
    StreamReadStdString(stream, nullptr, m_Badge);
    StreamReadStdString(stream, nullptr, m_Avatar);
    StreamReadBool(stream, nullptr, &m_bLaunch);
    StreamReadBool(stream, nullptr, &m_bAI);
    StreamReadInt32(stream, nullptr, &m_PlayerId);
    StreamReadInt32(stream, nullptr, &m_SlotIndex);
}

void GameSetupParams::FillPlayerSetups(const PlayerSlotList& slots, const std::vector<bool>& launchFlags,
                                       RandomSource& random, const SpeciesAINames& aiNames)
{
    const bool newGame = m_Game.m_Kind == GameSetupVariant::KIND_NEW_GAME;
    const uint32_t allowed = slots.GetAllowedSpecies();
    int32_t forced = slots.GetForcedSpecies();
    if (forced == PlayerSlotRuntime::kRandomSpecies)
        forced = DrawSpecies(allowed, random);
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
        if (record.m_Species < 0 || record.m_Species >= SPECIES_COUNT)
            record.m_Species = DrawSpecies(allowed, random);
        slot.GetColor(record.m_Color);
        record.m_Badge = slot.GetBadge();
        record.m_Avatar = slot.GetAvatar();
        record.m_bLaunch = static_cast<size_t>(index) < launchFlags.size() && launchFlags[index];
        record.m_bAI = !record.m_bLaunch;
        if (newGame && record.m_bAI && !slot.m_Settings.m_bFixedName)
            TakeAIName(record, m_PlayerSetups, aiNames, random);
        m_PlayerSetups.push_back(std::move(record));
    }
}

void GameSetupParams::Save(IDataStream& stream)
{
    stream.WriteBool(nullptr, m_bFlag);
    stream.WriteBool(nullptr, m_bPasswordsEnabled);
    stream.WriteString(nullptr, m_Text.c_str());
    stream.WriteObject(nullptr, &m_Game);
    stream.WriteObject(nullptr, &m_Timers);
    RecordVectorSerializer<PlayerSetupRecord> setups(m_PlayerSetups, kMaxPlayerSetups);
    setups.Save(stream);
    StreamWriteInt32(stream, nullptr, static_cast<int32_t>(m_Seed));
}

void GameSetupParams::Load(IDataStream& stream)
{
    StreamReadBool(stream, nullptr, &m_bFlag);
    StreamReadBool(stream, nullptr, &m_bPasswordsEnabled);
    StreamReadStdString(stream, nullptr, m_Text);
    stream.ReadObject(nullptr, &m_Game);
    stream.ReadObject(nullptr, &m_Timers);
    std::vector<PlayerSetupRecord> setups;
    RecordVectorSerializer<PlayerSetupRecord> reader(setups, kMaxPlayerSetups);
    reader.Load(stream);
    if (stream.HasFailed()) {
        LogWarning("GameSetupParams::Load: the player setup records are damaged\n");
        return;
    }
    m_PlayerSetups = std::move(setups);
    int32_t seed = 0;
    StreamReadInt32(stream, nullptr, &seed);
    m_Seed = static_cast<uint32_t>(seed);
}
