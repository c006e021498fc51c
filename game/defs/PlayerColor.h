#pragma once
// The colour record of players, profiles and the strategy UI, and the entries of
// the player colour table. The table itself is filled by the game application
// from "Data/Strategy/playercolors.txt".
#include "engine/core/ISerializable.h"

#include <cstdint>
#include <vector>

class IDataStream;

struct PlayerColor {
    // Code byte 0 that marks a custom colour; bytes 1 to 3 then hold red, green
    // and blue as 0-255. Any other value indexes the player colour table.
    static constexpr uint8_t kCustomCode = 255;

    uint8_t m_Code[4] = {0, 0, 0, 0};
    // What the code stands for; a new colour (code 0) is white.
    float m_Red = 1.0f;
    float m_Green = 1.0f;
    float m_Blue = 1.0f;
    float m_Alpha = 1.0f;
    // The table or object the colour belongs to; copied along, never owned.
    const void* m_pOwner = nullptr;

    bool IsCustom() const { return m_Code[0] == kCustomCode; }

    // Code byte 0 as an unlabelled 8-bit integer, and bytes 1 to 3 after it when
    // the colour is custom.
    bool SaveCode(IDataStream& stream) const;
    // Reads what SaveCode wrote and fills the components from the new code
    // (ResolveComponents). False, leaving the colour as it was, when the stream
    // ends early.
    bool LoadCode(IDataStream& stream);
    // The code as both directions walk it; false when a read code is incomplete.
    template <class F> bool CodeFields(F& f);
    // The components the code stands for: code 255 its three bytes / 255 with
    // alpha 1; code 0 white; any other code the table entry with that id, or
    // the default colour's components when the table holds none.
    void ResolveComponents();
};

// The colour as a child object of a record: the code and, for a custom colour,
// its three bytes. A colour cut short fails the stream.
class PlayerColorObject : public ISerializable {
public:
    explicit PlayerColorObject(PlayerColor& color) : m_Color(color) {}
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override { m_Color.SaveCode(stream); }

private:
    PlayerColor& m_Color;
};

struct PlayerColorEntry {
    // A copy of the application's default colour, the four values at 1.0 and the
    // flag clear.
    PlayerColorEntry();

    PlayerColor m_Color;
    float m_Values[4] = {1.0f, 1.0f, 1.0f, 1.0f}; // red, green, blue, alpha
    // Excluded: left out of the colours offered for assignment. Every colour
    // read from the colour file has it clear.
    bool m_bExcluded = false;
};

// Code = {255, red, green, blue} with each component times 255 truncated to a
// byte; the floats and the owner are copied from the input.
void ColorFromFloats(PlayerColor& out, const PlayerColor& in);
PlayerColor ColorFromFloats(float red, float green, float blue, const void* owner = nullptr);

// The application's default colour, copied into every new table entry.
PlayerColor& GetDefaultPlayerColor();
// The player colour table, empty until the application fills it.
std::vector<PlayerColorEntry>& GetPlayerColorTable();
int PlayerColorCount();
// The index-th entry of the table; null for a negative or too large index.
const PlayerColorEntry* GetPlayerColor(int index);
// The first entry whose code (id, red, green, blue) equals the colour's; null
// when none has it.
const PlayerColorEntry* FindPlayerColor(const PlayerColor& color);

// True for 0 or more: saved forms write an optional id as -1 when it is absent.
inline bool IsSet(int32_t value)
{
    return value >= 0;
}
