/*
 * Reads a section's animation entries from a script and manages the list that holds them.
 * ParseSectionAnim fills one record key by key, using the range and event parsers; AddSectionAnim
 * then appends it if its name is new, and FindAnimSequence looks it up by name. Names, keys and
 * events are compared without regard to case.
 */
#include "game/defs/SectionAnim.h"

#include "engine/core/Log.h"
#include "engine/core/ScriptReader.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

namespace {

// A name's position is the event number AnimEventFromName returns, so the order matters.
const char* const kAnimEventNames[] = {"DeployGate", "DeployMine", "DeployRider", "StartIdle",
                                       "DeployWeapon"};

// The first two blank-separated words of text; returns how many there were.
int SectionAnimWords(const char* text, std::string words[2])
{
    int count = 0;
    const char* const blanks = " \t\r\n";
    const char* at = text ? text : "";
    while (count < 2) {
        at += strspn(at, blanks);
        if (*at == '\0')
            break;
        const size_t length = strcspn(at, blanks);
        words[count++].assign(at, length);
        at += length;
    }
    return count;
}

// Blank or null text leaves out untouched, so earlier values survive. "5" gives 5 and 5; "0 end"
// gives 0 and kLastFrame when frames is set, while otherwise "end" is read by strtod and gives 0.
void SectionAnimReadRange(const char* text, double out[2], bool frames)
{
    std::string words[2];
    const int count = SectionAnimWords(text, words);
    if (count == 0)
        return;
    double values[2] = {0.0, 0.0};
    for (int i = 0; i < count; ++i) {
        if (frames && strcasecmp(words[i].c_str(), "end") == 0)
            values[i] = SectionAnim::kLastFrame;
        else
            values[i] = strtod(words[i].c_str(), nullptr);
    }
    out[0] = values[0];
    out[1] = count == 2 ? values[1] : values[0];
}

} // namespace

int32_t AnimEventFromName(const char* text)
{
    for (int32_t i = 0; text && i < static_cast<int32_t>(std::size(kAnimEventNames)); ++i) {
        if (strcasecmp(text, kAnimEventNames[i]) == 0)
            return i;
    }
    return ANIMEVENT_NONE;
}

void ParseRange(const char* text, double out[2])
{
    SectionAnimReadRange(text, out, false);
}

void ParseFrameRange(const char* text, double out[2])
{
    SectionAnimReadRange(text, out, true);
}

int ParseSectionAnim(SectionAnim& anim, ScriptReader& reader)
{
    return ForEachScriptValue(reader, [&](const ScriptEntry& entry) {
        const char* key = entry.m_Key;
        const char* value = entry.m_Value;
        if (strcasecmp(key, "name") == 0) {
            anim.m_Name = value;
        } else if (strcasecmp(key, "speed_scale") == 0) {
            ParseRange(value, anim.m_SpeedScale);
        } else if (strcasecmp(key, "start_frame") == 0) {
            ParseFrameRange(value, anim.m_StartFrame);
        } else if (strcasecmp(key, "event") == 0) {
            const int32_t event = AnimEventFromName(value);
            // An unknown event only logs, and the record keeps the event it had.
            if (event == ANIMEVENT_NONE)
                LogWarning("  [%s] unrecognized anim event\n", value);
            else
                anim.m_Event = event;
        } else if (strcasecmp(key, "loop") == 0) {
            // Any value other than "forever" clears the flag, so "3" logs a warning and is then
            // treated like "1".
            anim.m_bForever = strcasecmp(value, "forever") == 0;
            if (!anim.m_bForever && strcmp(value, "1") != 0)
                LogWarning("ShipSection anim.loop=%s: Only '1' and 'forever' are permitted at this time.\n",
                           value);
        }
    });
}

// The count becomes the new entry's track number and must lie from 0 to kMaxAnims - 1. "Walk" is
// refused when "walk" is already listed; a refusal leaves the list unchanged.
bool AddSectionAnim(std::vector<SectionAnim>& list, const SectionAnim& anim, int count)
{
    if (anim.m_Name.empty() || count < 0 || count >= SectionAnim::kMaxAnims ||
        FindAnimSequence(list, anim.m_Name.c_str()))
        return false;
    list.push_back(anim);
    // Set on the stored copy, overriding any track number in the record passed in.
    list.back().m_Track = count;
    return true;
}

// The result points into the list, so a later AddSectionAnim can invalidate it. A null name finds
// nothing.
const SectionAnim* FindAnimSequence(const std::vector<SectionAnim>& list, const char* name)
{
    for (const SectionAnim& anim : list) {
        if (name && strcasecmp(anim.m_Name.c_str(), name) == 0)
            return &anim;
    }
    return nullptr;
}
