#include "game/strategy/server/HostSettings.h"

#include "game/strategy/model/PlayerSlotList.h"

#include <cstdio>
#include <initializer_list>

namespace {

// Species 0-5 are the playable ones; 6 stands for a random pick.
constexpr int32_t kSpeciesCount = 6;

std::string FloatText(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.3g", static_cast<double>(value));
    return text;
}

} // namespace

std::string EscapeTextField(const std::string& value)
{
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        if (c == '\\' || c == '|' || c == ';')
            out += '\\';
        out += c;
    }
    return out;
}

namespace {

std::string JoinFields(std::initializer_list<std::string> fields)
{
    std::string text;
    bool first = true;
    for (const std::string& field : fields) {
        if (!first)
            text += '|';
        first = false;
        text += EscapeTextField(field);
    }
    return text;
}

} // namespace

std::string HostSettings::ToText() const
{
    const bool saved = m_Setup.m_Kind == GameSetupVariant::KIND_SAVED_GAME;
    return JoinFields({m_GameName, RequiresPassword() ? "1" : "0", std::to_string(m_MapShape),
                       std::to_string(m_SystemCount), std::to_string(m_Turn), m_ScenarioName,
                       std::to_string(m_Setup.m_Kind), saved ? m_Setup.m_SavedGame.m_Text : std::string(),
                       m_SettingsText});
}

void PublishedHostSettings::Assign(const HostSettings& settings)
{
    m_Id = settings.m_Id;
    m_GameName = settings.m_GameName;
    m_Flags = settings.RequiresPassword() ? kFlagPassword : 0;
    m_Setup = settings.m_Setup;
    m_SettingsText = settings.m_SettingsText;
    m_MapShape = settings.m_MapShape;
    m_SystemCount = settings.m_SystemCount;
    m_Turn = settings.m_Turn;
    m_MaxPlayers = settings.m_MaxPlayers;
}

void HostSlotInfo::Build(const PlayerSlotList& slots, int32_t index)
{
    const PlayerSlotInfo* slot = slots.GetSlot(index);
    if (!slot)
        return;
    int32_t species = slot->GetSpecies();
    m_Species = species >= 0 && species < kSpeciesCount ? species : -1;
    m_Avatar = slot->GetAvatar();
    m_Badge = slot->GetBadge();
    PlayerColor color;
    slot->GetColor(color);
    m_Color[0] = color.m_Red;
    m_Color[1] = color.m_Green;
    m_Color[2] = color.m_Blue;
    m_Color[3] = color.m_Alpha;
    m_Name = slot->GetName();
    m_Rank = slot->m_FurtherSetting;
    m_bOpen = slot->GetOccupant() == PlayerSlotInfo::OCCUPANT_NONE;
    m_bDead = slot->IsDead();
    m_bComputer = slot->GetOccupant() == PlayerSlotInfo::OCCUPANT_COMPUTER;
}

std::string HostSlotInfo::ToText() const
{
    const std::string color = FloatText(m_Color[0]) + "," + FloatText(m_Color[1]) + "," +
                              FloatText(m_Color[2]) + "," + FloatText(m_Color[3]);
    return JoinFields({std::to_string(m_Species), m_Avatar, m_Badge, color, m_Name, std::to_string(m_Rank),
                       m_bOpen ? "1" : "0", m_bDead ? "1" : "0", m_bComputer ? "1" : "0"});
}

std::string HostSlotInfo::ListToText(const PlayerSlotList& slots)
{
    std::string text;
    for (int32_t i = 0; i < slots.GetSlotCount(); ++i) {
        HostSlotInfo info;
        info.Build(slots, i);
        if (i > 0)
            text += ';';
        text += info.ToText();
    }
    return text;
}
