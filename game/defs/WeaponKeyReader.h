#pragma once
// One key line of a weapon or payload block, offered to the fields of a level:
// each helper assigns its field and returns true when the key (compared without
// regard to case) is the field's own. Numbers use the C library's conversions,
// so text that is no number reads as 0. Angles are written in degrees.
#include "engine/core/ScriptReader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <strings.h>

struct WeaponKeyReader {
    const char* m_Key;
    const char* m_Value;

    bool Is(const char* name) const { return strcasecmp(m_Key, name) == 0; }
    bool Text(const char* name, std::string& out) const
    {
        if (!Is(name))
            return false;
        out = m_Value;
        return true;
    }
    bool Float(const char* name, float& out) const
    {
        if (!Is(name))
            return false;
        out = static_cast<float>(atof(m_Value));
        return true;
    }
    bool Degrees(const char* name, float& out) const
    {
        if (!Is(name))
            return false;
        out = static_cast<float>(atof(m_Value) * 0.017453292519943295);
        return true;
    }
    // A value that is not positive is stored as 0.
    bool Clamped(const char* name, float& out) const
    {
        if (!Is(name))
            return false;
        float value = static_cast<float>(atof(m_Value));
        out = value > 0.0f ? value : 0.0f;
        return true;
    }
    bool Int(const char* name, int32_t& out) const
    {
        if (!Is(name))
            return false;
        out = static_cast<int32_t>(atoi(m_Value));
        return true;
    }
    bool Bool(const char* name, bool& out) const
    {
        if (!Is(name))
            return false;
        ParseBool(m_Value, out);
        return true;
    }
    // Two floats; one number fills both.
    bool Pair(const char* name, float out[2]) const
    {
        if (!Is(name))
            return false;
        ParseVec2(m_Value, out);
        return true;
    }
};
