#include "game/strategy/model/GameSetupParams.h"

#include "engine/core/IDataStream.h"
#include "engine/core/StreamHelpers.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/RecordFields.h"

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

void GameSetupParams::Save(IDataStream& stream)
{
    stream.WriteBool(nullptr, m_bFlag);
    stream.WriteBool(nullptr, m_bPasswordsEnabled);
    stream.WriteString(nullptr, m_Text.c_str());
    stream.WriteObject(nullptr, &m_Game);
    stream.WriteObject(nullptr, &m_Timers);
}

void GameSetupParams::Load(IDataStream& stream)
{
    StreamReadBool(stream, nullptr, &m_bFlag);
    StreamReadBool(stream, nullptr, &m_bPasswordsEnabled);
    StreamReadStdString(stream, nullptr, m_Text);
    stream.ReadObject(nullptr, &m_Game);
    stream.ReadObject(nullptr, &m_Timers);
}
