/*
 * Describes the stored form of a slot and works out the values it effectively shows. Each Fields
 * template serves loading and saving alike, so the order of its calls is the order in the stream,
 * and steps for one direction sit inside SaveOnly or LoadOnly. The getters keep no merged copy:
 * they choose between the two halves on each call, so changing a fixed flag takes effect at once.
 */
#include "game/strategy/model/PlayerSlotInfo.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/StringTable.h"

#include <cstring>

bool SameColor(const PlayerColor& a, const PlayerColor& b)
{
    // All bytes of the code count, and whatever else PlayerColor holds is ignored.
    return std::memcmp(a.m_Code, b.m_Code, sizeof(a.m_Code)) == 0;
}

// ---------------------------------------------------------------- settings

template <class F> void PlayerSlotSettings::Fields(F& f)
{
    f.Bool("IsPlay", m_bPlay);
    f.Bool("IsDead", m_bDead);
    f.Bool("IsReq", m_bRequired);
    f.Bool("IsFxNm", m_bFixedName);
    f.String("FxNm", m_FixedName);
    f.Bool("IsFxSp", m_bFixedSpecies);
    f.Int("FxSp", m_FixedSpecies);
    f.Bool("IsFxCr", m_bFixedColor);
    PlayerColorObject color(m_FixedColor);
    int32_t packed = 0;
    // Older files hold the fixed colour as one packed 0xAARRGGBB value; its
    // bytes become a custom colour as they stand.
    if (!f.Optional().Object("FxCrID", color) && f.Legacy().Int("FxCr", packed)) {
        // Loading only, because on a save packed is still 0 and would overwrite the real colour.
        f.LoadOnly([&] {
            const uint32_t bits = static_cast<uint32_t>(packed);
            m_FixedColor.m_Code[0] = PlayerColor::kCustomCode;
            // 0xFF336699 becomes the custom code followed by 0x33, 0x66, 0x99; the top byte, the
            // alpha, is dropped.
            m_FixedColor.m_Code[1] = static_cast<uint8_t>(bits >> 16);
            m_FixedColor.m_Code[2] = static_cast<uint8_t>(bits >> 8);
            m_FixedColor.m_Code[3] = static_cast<uint8_t>(bits);
            m_FixedColor.ResolveComponents();
        });
    }
    f.Bool("IsFxBd", m_bFixedBadge);
    f.String("FxBd", m_FixedBadge);
    f.Bool("IsFxAv", m_bFixedAvatar);
    f.String("FxAv", m_FixedAvatar);
    f.Int("Tag", m_Tag);
    // The password keeps its own form: saved games keep the hash (a new host
    // needs it); a positional stream is what travels to other machines, and
    // they learn only that there is one.
    f.SaveOnly([&](IDataStream& stream) { m_Password.Write(stream, "Pwd"); });
    f.LoadOnly([&](IDataStream& stream) { m_Password.Read(stream, "Pwd"); });
    f.Int("Team", m_Team);
}

DEFINE_FIELD_SAVE_LOAD(PlayerSlotSettings)

// ---------------------------------------------------------------- runtime

template <class F> void PlayerSlotRuntime::Fields(F& f)
{
    // Without labels a value is known by its position alone, so adding, removing or swapping a
    // line here shifts what the reader gets for all later fields.
    f.Int(nullptr, m_Occupant);
    f.Int(nullptr, m_State);
    f.Int(nullptr, m_Owner);
    f.Int(nullptr, m_ProfileId);
    f.String(nullptr, m_Name);
    f.Int(nullptr, m_Team);
    f.Int(nullptr, m_Species);
    PlayerColorObject color(m_Color);
    f.Object(nullptr, color);
    f.String(nullptr, m_Badge);
    f.String(nullptr, m_Avatar);
    f.Bool(nullptr, m_bPasswordKnown);
    // The password keeps its own form (the placeholder on positional streams).
    f.SaveOnly([&](IDataStream& stream) { m_Password.Write(stream, nullptr); });
    f.LoadOnly([&](IDataStream& stream) { m_Password.Read(stream, nullptr); });
}

DEFINE_FIELD_SAVE_LOAD(PlayerSlotRuntime)

// ---------------------------------------------------------------- whole slot

template <class F> void PlayerSlotInfo::Fields(F& f)
{
    f.Object(nullptr, m_Settings);
    f.Object(nullptr, m_Runtime);
    f.Int(nullptr, m_FurtherSetting);
}

DEFINE_FIELD_SAVE_LOAD(PlayerSlotInfo)

int32_t PlayerSlotInfo::GetTeam() const
{
    // The team has no separate flag, so the test is against -1 and a fixed team 0 still beats a
    // chosen team 2.
    return m_Settings.m_Team != -1 ? m_Settings.m_Team : m_Runtime.m_Team;
}

int32_t PlayerSlotInfo::GetSpecies() const
{
    // The flag alone decides: a fixed species of -1 is returned as it stands.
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
    // Shifting a 32-bit value by a negative count or by 32 and more is undefined, hence the range
    // test first.
    if (state < 0 || state > 31)
        return false;
    // Bit n allows state n. State 4 on a held slot gives 0x38 >> 4 = 3, whose low bit is set; on
    // an open slot 0x7 >> 4 = 0 refuses it. The human test comes first, so a required slot that a
    // human holds still takes 3-5.
    uint32_t mask = 0x7;
    if (IsHuman())
        mask = 0x38;
    else if (m_Settings.m_bRequired)
        mask = 0x4;
    return (mask >> state) & 1u;
}

bool PlayerSlotInfo::IsPasswordFree() const
{
    // The password the holder set, in the runtime half, plays no part here.
    return !m_Settings.HasPassword() || m_Runtime.m_bPasswordKnown;
}

// ---------------------------------------------------------------- ranked slot

template <class F> void RankedSlot::Fields(F& f)
{
    // Occupant, owner and chosen values are left out, as they live in the runtime half.
    f.Object("Slot", m_Slot);
    f.Int("Rank", m_Rank);
}

DEFINE_FIELD_SAVE_LOAD(RankedSlot)
