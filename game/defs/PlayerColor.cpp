/*
 * Converts player colours between a four-byte code and float components, and holds the shared
 * colour table and default colour. Only the code is saved; after a load ResolveComponents rebuilds
 * the floats, looking ordinary ids up in the table. The table therefore has to be filled before
 * colours are loaded, or such ids take on the default colour's components.
 */
#include "game/defs/PlayerColor.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/Log.h"

#include <cstring>

namespace {

// Truncates toward zero; components outside 0-1 saturate rather than wrap.
uint8_t ComponentToByte(float value)
{
    double scaled = static_cast<double>(value) * 255.0;
    // Written as a negated test so that NaN also gives 0; converting NaN to an integer is
    // undefined. An input of 0.5 scales to 127.5 and gives 127.
    if (!(scaled > 0.0))
        return 0;
    if (scaled >= 255.0)
        return 255;
    return static_cast<uint8_t>(scaled);
}

} // namespace

template <class F> bool PlayerColor::CodeFields(F& f)
{
    // The code bytes travel as signed 8-bit values, the three components only
    // for a custom colour; a read code is kept only whole.
    int8_t code[4] = {0, 0, 0, 0};
    f.SaveOnly([&] {
        for (int i = 0; i < 4; ++i)
            code[i] = static_cast<int8_t>(m_Code[i]);
    });
    if (!f.Int(nullptr, code[0]))
        return false;
    // 255 travels as -1 in a signed byte, so it must be cast back before the comparison.
    if (static_cast<uint8_t>(code[0]) == kCustomCode) {
        for (int i = 1; i < 4; ++i) {
            if (!f.Int(nullptr, code[i])) {
                f.LoadOnly([&] {
                    LogWarning("PlayerColor::LoadCode: custom colour ends after %d of 4 bytes.\n", i);
                });
                return false;
            }
        }
    }
    f.LoadOnly([&] {
        // For an ordinary id bytes 1 to 3 become 0. FindPlayerColor compares all four bytes, so
        // this matters for a match.
        for (int i = 0; i < 4; ++i)
            m_Code[i] = static_cast<uint8_t>(code[i]);
        ResolveComponents();
    });
    return true;
}

bool PlayerColor::SaveCode(IDataStream& stream) const
{
    FieldWriter writer(stream);
    // The cast is needed because CodeFields serves both directions; its writes to the colour sit
    // in the LoadOnly block.
    return const_cast<PlayerColor*>(this)->CodeFields(writer);
}

bool PlayerColor::LoadCode(IDataStream& stream)
{
    FieldReader reader(stream, {"PlayerColor::LoadCode", false});
    return CodeFields(reader);
}

void PlayerColor::ResolveComponents()
{
    if (IsCustom()) {
        m_Red = static_cast<float>(m_Code[1]) / 255.0f;
        m_Green = static_cast<float>(m_Code[2]) / 255.0f;
        m_Blue = static_cast<float>(m_Code[3]) / 255.0f;
        m_Alpha = 1.0f;
        return;
    }
    // Decided before the table is searched, so an entry with id 0 would not be used here.
    if (m_Code[0] == 0) {
        m_Red = m_Green = m_Blue = m_Alpha = 1.0f;
        return;
    }
    for (const PlayerColorEntry& entry : GetPlayerColorTable()) {
        if (entry.m_Color.m_Code[0] == m_Code[0]) {
            m_Red = entry.m_Values[0];
            m_Green = entry.m_Values[1];
            m_Blue = entry.m_Values[2];
            m_Alpha = entry.m_Values[3];
            return;
        }
    }
    // Only the components are borrowed; m_Code keeps the unknown id, and a later save writes it
    // unchanged.
    const PlayerColor& fallback = GetDefaultPlayerColor();
    m_Red = fallback.m_Red;
    m_Green = fallback.m_Green;
    m_Blue = fallback.m_Blue;
    m_Alpha = fallback.m_Alpha;
}

void PlayerColorObject::Load(IDataStream& stream)
{
    // Load returns nothing, so the stream carries the failure to the caller.
    if (!m_Color.LoadCode(stream))
        stream.MarkFailed();
}

PlayerColorEntry::PlayerColorEntry() : m_Color(GetDefaultPlayerColor())
{
}

// The bytes saturate but the floats do not: a red of 1.5 stores byte 255 and stays 1.5, and
// returns as 1.0 after a save and load. Alpha is not in the code and returns as 1.
void ColorFromFloats(PlayerColor& out, const PlayerColor& in)
{
    out.m_Code[0] = PlayerColor::kCustomCode;
    out.m_Code[1] = ComponentToByte(in.m_Red);
    out.m_Code[2] = ComponentToByte(in.m_Green);
    out.m_Code[3] = ComponentToByte(in.m_Blue);
    out.m_Red = in.m_Red;
    out.m_Green = in.m_Green;
    out.m_Blue = in.m_Blue;
    out.m_Alpha = in.m_Alpha;
    out.m_pOwner = in.m_pOwner;
}

PlayerColor ColorFromFloats(float red, float green, float blue, const void* owner)
{
    PlayerColor in;
    in.m_Red = red;
    in.m_Green = green;
    in.m_Blue = blue;
    in.m_pOwner = owner;
    PlayerColor out;
    ColorFromFloats(out, in);
    return out;
}

PlayerColor& GetDefaultPlayerColor()
{
    static PlayerColor s_Default;
    return s_Default;
}

// GetPlayerColor and FindPlayerColor return pointers into this vector, which adding entries can
// invalidate.
std::vector<PlayerColorEntry>& GetPlayerColorTable()
{
    static std::vector<PlayerColorEntry> s_Table;
    return s_Table;
}

int PlayerColorCount()
{
    return static_cast<int>(GetPlayerColorTable().size());
}

const PlayerColorEntry* GetPlayerColor(int index)
{
    const std::vector<PlayerColorEntry>& table = GetPlayerColorTable();
    if (index < 0 || static_cast<size_t>(index) >= table.size())
        return nullptr;
    return &table[static_cast<size_t>(index)];
}

const PlayerColorEntry* FindPlayerColor(const PlayerColor& color)
{
    for (const PlayerColorEntry& entry : GetPlayerColorTable())
        if (std::memcmp(entry.m_Color.m_Code, color.m_Code, sizeof(color.m_Code)) == 0)
            return &entry;
    return nullptr;
}
