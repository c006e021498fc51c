#include "game/strategy/model/PlayerSlotInfo.h"

#include "engine/core/IDataStream.h"
#include "engine/core/StreamHelpers.h"
#include "engine/core/StringTable.h"
#include "game/strategy/model/SlotPassword.h"

#include <cstring>

namespace {

// The colour as its own object: the code byte, and the three components only
// for code 255.
class ColorCodeObject : public ISerializable {
public:
    explicit ColorCodeObject(PlayerColor& color) : m_Color(color) {}
    void Load(IDataStream& stream) override { m_Color.LoadCode(stream); }
    void Save(IDataStream& stream) override { m_Color.SaveCode(stream); }

private:
    PlayerColor& m_Color;
};

// What a positional stream carries in place of a stored password.
const char* PasswordForTheWire(const std::string& stored)
{
    return stored.empty() ? "" : kSlotPasswordPlaceholder;
}

} // namespace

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
    ColorCodeObject color(m_FixedColor);
    stream.WriteObject("FxCrID", &color);
    StreamWriteBool(stream, "IsFxBd", &m_bFixedBadge);
    StreamWriteStdString(stream, "FxBd", m_FixedBadge);
    StreamWriteBool(stream, "IsFxAv", &m_bFixedAvatar);
    StreamWriteStdString(stream, "FxAv", m_FixedAvatar);
    StreamWriteInt32(stream, "Tag", m_Tag);
    // Saved games keep the hash (a new host needs it); a positional stream is
    // what travels to other machines, and they learn only that there is one.
    StreamWriteStdString(stream, "Pwd", stream.UsesLabels() ? m_Password : PasswordForTheWire(m_Password));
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
    ColorCodeObject color(m_FixedColor);
    if (stream.UsesLabels())
        stream.SuppressMissingLabelWarning();
    if (!stream.ReadObject("FxCrID", &color) && stream.UsesLabels() && !stream.HasFailed()) {
        // Older files hold the fixed colour as one packed 0xAARRGGBB value.
        float rgba[4];
        stream.SuppressMissingLabelWarning();
        if (StreamReadColor(stream, "FxCr", rgba))
            m_FixedColor = ColorFromFloats(rgba[0], rgba[1], rgba[2]);
    }
    StreamReadBool(stream, "IsFxBd", &m_bFixedBadge);
    StreamReadStdString(stream, "FxBd", m_FixedBadge);
    StreamReadBool(stream, "IsFxAv", &m_bFixedAvatar);
    StreamReadStdString(stream, "FxAv", m_FixedAvatar);
    StreamReadInt32(stream, "Tag", &m_Tag);
    std::string password = m_Password;
    if (StreamReadStdString(stream, "Pwd", password)) {
        if (!stream.UsesLabels()) {
            // Whatever another machine sends, this copy only needs to know
            // that the slot has a password.
            m_Password = PasswordForTheWire(password);
        } else if (password.empty() || password == kSlotPasswordPlaceholder || IsSlotPasswordHash(password)) {
            m_Password = password;
        } else {
            // A clear text written by hand into a scenario or saved game.
            SetPassword(password);
        }
    }
    StreamReadInt32(stream, "Team", &m_Team);
}

bool PlayerSlotSettings::SetPassword(const std::string& clearText)
{
    if (clearText.empty()) {
        m_Password.clear();
        return true;
    }
    std::string hash;
    if (!HashSlotPassword(clearText, hash)) {
        // Never fall back to no password: the slot stays closed to joins until
        // the host sets one again.
        m_Password = kSlotPasswordPlaceholder;
        return false;
    }
    m_Password = hash;
    return true;
}

void PlayerSlotSettings::MarkPasswordSet()
{
    m_Password = kSlotPasswordPlaceholder;
}

bool PlayerSlotSettings::CheckPassword(const std::string& attempt) const
{
    if (m_Password.empty())
        return true;
    return VerifySlotPassword(m_Password, attempt);
}

// ---------------------------------------------------------------- runtime

void PlayerSlotRuntime::Save(IDataStream& stream)
{
    StreamWriteInt32(stream, nullptr, m_Occupant);
    StreamWriteInt32(stream, nullptr, m_State);
    StreamWriteInt32(stream, nullptr, m_Owner);
    StreamWriteInt32(stream, nullptr, m_Fourth);
    StreamWriteStdString(stream, nullptr, m_Text);
    StreamWriteInt32(stream, nullptr, m_Team);
    StreamWriteInt32(stream, nullptr, m_Species);
    ColorCodeObject color(m_Color);
    stream.WriteObject(nullptr, &color);
    StreamWriteStdString(stream, nullptr, m_Badge);
    StreamWriteStdString(stream, nullptr, m_Avatar);
    StreamWriteBool(stream, nullptr, &m_bPasswordWaived);
    StreamWriteStdString(stream, nullptr, m_Name);
}

void PlayerSlotRuntime::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_Occupant);
    StreamReadInt32(stream, nullptr, &m_State);
    StreamReadInt32(stream, nullptr, &m_Owner);
    StreamReadInt32(stream, nullptr, &m_Fourth);
    StreamReadStdString(stream, nullptr, m_Text);
    StreamReadInt32(stream, nullptr, &m_Team);
    StreamReadInt32(stream, nullptr, &m_Species);
    ColorCodeObject color(m_Color);
    stream.ReadObject(nullptr, &color);
    StreamReadStdString(stream, nullptr, m_Badge);
    StreamReadStdString(stream, nullptr, m_Avatar);
    StreamReadBool(stream, nullptr, &m_bPasswordWaived);
    StreamReadStdString(stream, nullptr, m_Name);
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
    return !m_Settings.HasPassword() || m_Runtime.m_bPasswordWaived;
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
