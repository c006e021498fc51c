/*
 * Turns lobby slots, game settings and ranks into dotted text and back. The encoders write fields
 * in a fixed order and the decoders take them by position through SplitFields, so both halves of a
 * pair must change together. Ranks travel in a text of their own, and DecodeSlotSummary resets the
 * whole slot, so DecodeRanks has to run after it for the ranks to stay.
 */
#include "game/strategy/model/MatchmakingSummary.h"

#include "engine/core/ScriptReader.h"
#include "game/defs/SpeciesInfo.h"
#include "platform/system/Matchmaking.h"

#include <cfloat>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

// The order follows the key ids from MMKEY_SLOT0 up: index 8 is 58 (numslots) and index 11 is 61
// (turn). A name moved here would be registered under another id.
const char* const kKeyNames[] = {"slot0", "slot1", "slot2",    "slot3",    "slot4",  "slot5",
                                 "slot6", "slot7", "numslots", "mapshape", "numsys", "turn"};

// The fields that have their '.' after them, in order.
std::vector<std::string> SplitFields(const std::string& text, size_t maxFields, size_t* restStart = nullptr)
{
    // Text after the last '.' is not taken as a field; restStart tells where it begins. "a.b.c"
    // with at most 2 fields gives "a" and "b" and a rest start of 4, the "c".
    std::vector<std::string> fields;
    size_t start = 0;
    while (fields.size() < maxFields) {
        const size_t dot = text.find('.', start);
        if (dot == std::string::npos)
            break;
        fields.push_back(text.substr(start, dot - start));
        start = dot + 1;
    }
    if (restStart)
        *restStart = start;
    return fields;
}

bool ReadBool(const std::string& text)
{
    // Starts at false, so text that leaves the value unset reads as false.
    bool value = false;
    ParseBool(text.c_str(), value);
    return value;
}

int32_t ReadInt(const std::string& text)
{
    // Text without leading digits reads as 0, which is why DecodeRanks asks IsNumber first.
    return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

// A number that reads as one: an optional sign, then a digit.
bool IsNumber(const std::string& text)
{
    size_t i = text.size() > 0 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

uint32_t ChannelByte(float value)
{
    if (value >= 1.0f)
        return 255;
    if (value <= 0.0f)
        return 0;
    // Adding 0.5 rounds to the nearest step: 0.5 gives 128. The two tests above keep the result
    // within one byte.
    return static_cast<uint32_t>(value * 255.0f + 0.5f);
}

std::string BoolText(bool value)
{
    return value ? "1" : "0";
}

} // namespace

void RegisterMatchmakingKeys(platform::MatchmakingKeyNames& names)
{
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kKeyNames)); ++i)
        names.RegisterKey(MMKEY_SLOT0 + i, kKeyNames[i]);
    names.RegisterKey(MMKEY_RANKS, "ranks");
    names.RegisterKey(MMKEY_SCENARIO, "scenario");
    names.RegisterKey(MMKEY_SETTINGS, "settings");
    names.RegisterKey(MMKEY_SLOT, "slot_");
}

std::string SpeciesNameOrEmpty(int32_t species)
{
    return IsValidSpecies(species) ? SpeciesName(species) : "";
}

void EncodeSlotSummary(std::string& out, const SlotSummary& slot)
{
    // Packs alpha in the top byte, then red, green and blue. Opaque white is 0xFFFFFFFF and is
    // written as the signed number -1; the decoder's cast back to unsigned restores the same bits.
    const uint32_t color = ChannelByte(slot.m_Color[3]) << 24 | ChannelByte(slot.m_Color[0]) << 16 |
                           ChannelByte(slot.m_Color[1]) << 8 | ChannelByte(slot.m_Color[2]);
    // The avatar and badge must hold no '.', since one would shift every field after it. Only the
    // name, written last, may contain them.
    out = SpeciesNameOrEmpty(slot.m_Species) + "." + std::to_string(static_cast<int32_t>(color)) + "." +
          slot.m_Avatar + "." + slot.m_Badge + "." + BoolText(slot.m_bReserved) + "." +
          BoolText(slot.m_bOpen) + "." + BoolText(slot.m_bDead) + "." + BoolText(slot.m_bClosed) + "." +
          slot.m_Name;
}

void DecodeSlotSummary(SlotSummary& slot, const std::string& text)
{
    // Starting from a fresh record means that fields the text lacks take their defaults and
    // nothing of the slot's former contents survives.
    slot = SlotSummary();
    size_t rest = 0;
    const std::vector<std::string> fields = SplitFields(text, 8, &rest);
    const size_t count = fields.size();
    if (count > 0) {
        int32_t species = -1;
        // An empty or unknown species name gives -1, which is written as an empty name in turn.
        slot.m_Species = !fields[0].empty() && SpeciesFromName(fields[0].c_str(), &species) ? species : -1;
    }
    if (count > 1) {
        const uint32_t color = static_cast<uint32_t>(ReadInt(fields[1]));
        // A packed value of 0 leaves the default white in place.
        if (color != 0) {
            slot.m_Color[0] = static_cast<float>((color >> 16) & 0xFF) / 255.0f;
            slot.m_Color[1] = static_cast<float>((color >> 8) & 0xFF) / 255.0f;
            slot.m_Color[2] = static_cast<float>(color & 0xFF) / 255.0f;
            slot.m_Color[3] = static_cast<float>((color >> 24) & 0xFF) / 255.0f;
        }
    }
    if (count > 2)
        slot.m_Avatar = fields[2];
    if (count > 3)
        slot.m_Badge = fields[3];
    if (count > 4)
        slot.m_bReserved = ReadBool(fields[4]);
    if (count > 5)
        slot.m_bOpen = ReadBool(fields[5]);
    if (count > 6)
        slot.m_bDead = ReadBool(fields[6]);
    // The name is taken only once all eight fields before it were found. It is the whole
    // remainder, so "A.B" comes back intact.
    if (count > 7) {
        slot.m_bClosed = ReadBool(fields[7]);
        slot.m_Name = text.substr(rest);
    }
}

void EncodeGameSettings(std::string& out, const GameSettingsSummary& settings)
{
    // The cast drops the fraction, so modifiers are sent as whole percents and times as whole
    // seconds.
    auto number = [](float value) { return std::to_string(static_cast<int32_t>(value)) + "."; };
    // FLT_MAX does not fit an int32_t, so "no limit" travels as 0 and DecodeGameSettings turns 0
    // back into FLT_MAX.
    const float turnLimit = settings.m_TurnTimeLimit == FLT_MAX ? 0.0f : settings.m_TurnTimeLimit;
    // Modifiers 1.5 and 1.0, no turn limit, 300 for battles, alliances and random encounters but
    // no teams give "1.150.100.0.300.1.0.1.". The decoder skips the leading "1" without checking
    // it.
    out = "1." + number(settings.m_IncomeModifier * 100.0f) + number(settings.m_ResearchModifier * 100.0f) +
          number(turnLimit) + number(settings.m_BattleTimeLimit) + BoolText(settings.m_bAlliances) + "." +
          BoolText(settings.m_bTeams) + "." + BoolText(settings.m_bRandomEncounters) + ".";
}

void DecodeGameSettings(GameSettingsSummary& out, const std::string& text)
{
    out.Clear();
    const std::vector<std::string> fields = SplitFields(text, 8);
    const size_t count = fields.size();
    if (count > 1)
        out.m_IncomeModifier = static_cast<float>(ReadInt(fields[1])) * 0.01f;
    if (count > 2)
        out.m_ResearchModifier = static_cast<float>(ReadInt(fields[2])) * 0.01f;
    if (count > 3) {
        const int32_t turn = ReadInt(fields[3]);
        out.m_TurnTimeLimit = turn == 0 ? FLT_MAX : static_cast<float>(turn);
    }
    if (count > 4)
        out.m_BattleTimeLimit = static_cast<float>(ReadInt(fields[4]));
    if (count > 5)
        out.m_bAlliances = ReadBool(fields[5]);
    if (count > 6)
        out.m_bTeams = ReadBool(fields[6]);
    if (count > 7)
        out.m_bRandomEncounters = ReadBool(fields[7]);
}

void EncodeRanks(std::string& out, const SlotSummary* slots, int32_t count)
{
    out.clear();
    for (int32_t i = 0; i < count; ++i)
        out += std::to_string(slots[i].m_Rank) + ".";
}

void DecodeRanks(SlotSummary* slots, int32_t count, const std::string& text)
{
    // A negative count must become 0 here, as a cast to size_t would make it huge. The limit also
    // keeps the loop below inside the caller's array.
    const std::vector<std::string> fields = SplitFields(text, count > 0 ? static_cast<size_t>(count) : 0);
    for (size_t i = 0; i < fields.size(); ++i)
        if (IsNumber(fields[i]))
            slots[i].m_Rank = ReadInt(fields[i]);
}
