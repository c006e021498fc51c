#include "game/strategy/model/PlayerSlotInfo.h"

#include "engine/core/IDataStream.h"
#include "engine/core/StreamHelpers.h"
#include "engine/core/StringTable.h"

#include <cstring>

bool SameColor(const PlayerColor& a, const PlayerColor& b)
{
    return std::memcmp(a.m_Code, b.m_Code, sizeof(a.m_Code)) == 0;
}

// ---------------------------------------------------------------- settings

void PlayerSlotSettings::Save(IDataStream& stream)
{
    StreamWriteBool(stream, "IsPlay", &m_bPlay);
    StreamWriteBool(stream, "IsDead", &m_bDead);
    StreamWriteBool(stream, "IsReq", &m_bRequired);
    StreamWriteBool(stream, "IsFxNm", &m_bFixedName);
    StreamWriteStdString(stream, "FxNm", m_FixedName);
    StreamWriteBool(stream, "IsFxSp", &m_bFixedSpecies);
    StreamWriteInt32(stream, "FxSp", m_FixedSpecies);
    StreamWriteBool(stream, "IsFxCr", &m_bFixedColor);
    PlayerColorObject color(m_FixedColor);
    stream.WriteObject("FxCrID", &color);
    StreamWriteBool(stream, "IsFxBd", &m_bFixedBadge);
    StreamWriteStdString(stream, "FxBd", m_FixedBadge);
    StreamWriteBool(stream, "IsFxAv", &m_bFixedAvatar);
    StreamWriteStdString(stream, "FxAv", m_FixedAvatar);
    StreamWriteInt32(stream, "Tag", m_Tag);
    // Saved games keep the hash (a new host needs it); a positional stream is
    // what travels to other machines, and they learn only that there is one.
    m_Password.Write(stream, "Pwd");
    StreamWriteInt32(stream, "Team", m_Team);
}

void PlayerSlotSettings::Load(IDataStream& stream)
{
    StreamReadBool(stream, "IsPlay", &m_bPlay);
    StreamReadBool(stream, "IsDead", &m_bDead);
    StreamReadBool(stream, "IsReq", &m_bRequired);
    StreamReadBool(stream, "IsFxNm", &m_bFixedName);
    StreamReadStdString(stream, "FxNm", m_FixedName);
    StreamReadBool(stream, "IsFxSp", &m_bFixedSpecies);
    StreamReadInt32(stream, "FxSp", &m_FixedSpecies);
    StreamReadBool(stream, "IsFxCr", &m_bFixedColor);
    PlayerColorObject color(m_FixedColor);
    if (stream.UsesLabels())
        stream.SuppressMissingLabelWarning();
    if (!stream.ReadObject("FxCrID", &color) && stream.UsesLabels() && !stream.HasFailed()) {
        // Older files hold the fixed colour as one packed 0xAARRGGBB value;
        // its bytes become a custom colour as they stand.
        int32_t packed = 0;
        stream.SuppressMissingLabelWarning();
        if (stream.ReadInt("FxCr", packed, -1)) {
            const uint32_t bits = static_cast<uint32_t>(packed);
            m_FixedColor.m_Code[0] = PlayerColor::kCustomCode;
            m_FixedColor.m_Code[1] = static_cast<uint8_t>(bits >> 16);
            m_FixedColor.m_Code[2] = static_cast<uint8_t>(bits >> 8);
            m_FixedColor.m_Code[3] = static_cast<uint8_t>(bits);
            m_FixedColor.ResolveComponents();
        }
    }
    StreamReadBool(stream, "IsFxBd", &m_bFixedBadge);
    StreamReadStdString(stream, "FxBd", m_FixedBadge);
    StreamReadBool(stream, "IsFxAv", &m_bFixedAvatar);
    StreamReadStdString(stream, "FxAv", m_FixedAvatar);
    StreamReadInt32(stream, "Tag", &m_Tag);
    m_Password.Read(stream, "Pwd");
    StreamReadInt32(stream, "Team", &m_Team);
}

// ---------------------------------------------------------------- runtime

void PlayerSlotRuntime::Save(IDataStream& stream)
{
    StreamWriteInt32(stream, nullptr, m_Occupant);
    StreamWriteInt32(stream, nullptr, m_State);
    StreamWriteInt32(stream, nullptr, m_Owner);
    StreamWriteInt32(stream, nullptr, m_ProfileId);
    StreamWriteStdString(stream, nullptr, m_Name);
    StreamWriteInt32(stream, nullptr, m_Team);
    StreamWriteInt32(stream, nullptr, m_Species);
    PlayerColorObject color(m_Color);
    stream.WriteObject(nullptr, &color);
    StreamWriteStdString(stream, nullptr, m_Badge);
    StreamWriteStdString(stream, nullptr, m_Avatar);
    StreamWriteBool(stream, nullptr, &m_bPasswordKnown);
    m_Password.Write(stream, nullptr);
}

void PlayerSlotRuntime::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_Occupant);
    StreamReadInt32(stream, nullptr, &m_State);
    StreamReadInt32(stream, nullptr, &m_Owner);
    StreamReadInt32(stream, nullptr, &m_ProfileId);
    StreamReadStdString(stream, nullptr, m_Name);
    StreamReadInt32(stream, nullptr, &m_Team);
    StreamReadInt32(stream, nullptr, &m_Species);
    PlayerColorObject color(m_Color);
    stream.ReadObject(nullptr, &color);
    StreamReadStdString(stream, nullptr, m_Badge);
    StreamReadStdString(stream, nullptr, m_Avatar);
    StreamReadBool(stream, nullptr, &m_bPasswordKnown);
    m_Password.Read(stream, nullptr);
}

// ---------------------------------------------------------------- whole slot

void PlayerSlotInfo::Save(IDataStream& stream)
{
    stream.WriteObject(nullptr, &m_Settings);
    stream.WriteObject(nullptr, &m_Runtime);
    StreamWriteInt32(stream, nullptr, m_FurtherSetting);
}

void PlayerSlotInfo::Load(IDataStream& stream)
{
    stream.ReadObject(nullptr, &m_Settings);
    stream.ReadObject(nullptr, &m_Runtime);
    StreamReadInt32(stream, nullptr, &m_FurtherSetting);
}

int32_t PlayerSlotInfo::GetTeam() const
{
    return m_Settings.m_Team != -1 ? m_Settings.m_Team : m_Runtime.m_Team;
}

int32_t PlayerSlotInfo::GetSpecies() const
{
    return m_Settings.m_bFixedSpecies ? m_Settings.m_FixedSpecies : m_Runtime.m_Species;
}

void PlayerSlotInfo::GetColor(PlayerColor& out) const
{
    out = m_Settings.m_bFixedColor ? m_Settings.m_FixedColor : m_Runtime.m_Color;
}

std::string PlayerSlotInfo::GetBadge() const
{
    return m_Settings.m_bFixedBadge ? m_Settings.m_FixedBadge : m_Runtime.m_Badge;
}

std::string PlayerSlotInfo::GetAvatar() const
{
    return m_Settings.m_bFixedAvatar ? m_Settings.m_FixedAvatar : m_Runtime.m_Avatar;
}

std::string PlayerSlotInfo::GetName() const
{
    if (m_Settings.m_bFixedName)
        return Localize(m_Settings.m_FixedName.c_str());
    return m_Runtime.m_Name;
}

bool PlayerSlotInfo::IsInUse() const
{
    return m_Runtime.m_Occupant == OCCUPANT_COMPUTER || m_Runtime.m_Occupant == OCCUPANT_HUMAN;
}

bool PlayerSlotInfo::AllowsChoice(int32_t state) const
{
    if (state < 0 || state > 31)
        return false;
    uint32_t mask = 0x7;
    if (IsHuman())
        mask = 0x38;
    else if (m_Settings.m_bRequired)
        mask = 0x4;
    return (mask >> state) & 1u;
}

bool PlayerSlotInfo::IsPasswordFree() const
{
    return !m_Settings.HasPassword() || m_Runtime.m_bPasswordKnown;
}

// ---------------------------------------------------------------- ranked slot

void RankedSlot::Save(IDataStream& stream)
{
    stream.WriteObject("Slot", &m_Slot);
    StreamWriteInt32(stream, "Rank", m_Rank);
}

void RankedSlot::Load(IDataStream& stream)
{
    stream.ReadObject("Slot", &m_Slot);
    StreamReadInt32(stream, "Rank", &m_Rank);
}
