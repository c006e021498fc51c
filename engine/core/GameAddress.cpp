/*
 * Saves and loads an address through one shared field list, and splits a dotted "a.b.c.d[:port]"
 * text into host and port.
 */
#include "engine/core/GameAddress.h"

#include "engine/core/FieldWalk.h"

#include <cstdio>
#include <cstring>

// Texts are read through a buffer of this size: longer ones arrive cut.
constexpr size_t kTextCapacity = 256;

template <class F> void GameAddress::Fields(F& f)
{
    // Without labels the order is the format: moving a line changes what the stored values mean.
    f.String(nullptr, m_Host, kTextCapacity);
    f.Int(nullptr, m_Port);
    f.String(nullptr, m_Extra1, kTextCapacity);
    f.String(nullptr, m_Extra2, kTextCapacity);
}

DEFINE_FIELD_SAVE_LOAD(GameAddress)

bool ParseHostPort(std::string* host, int* port, const char* text)
{
    if (host)
        host->clear();
    if (port)
        *port = -1;
    if (!text || !*text)
        return false;

    int part[4] = {};
    int portValue = -1;
    int used = 0;
    if (sscanf(text, "%d.%d.%d.%d%n", &part[0], &part[1], &part[2], &part[3], &used) != 4)
        return false;
    for (int value : part) {
        if (value < 0 || value > 255)
            return false;
    }
    const char* rest = text + used;
    if (*rest == ':') {
        int portUsed = 0;
        if (sscanf(rest + 1, "%d%n", &portValue, &portUsed) != 1 || rest[1 + portUsed] != '\0')
            return false;
    } else if (*rest != '\0') {
        return false;
    }
    if (host)
        host->assign(text, static_cast<size_t>(rest - text));
    if (port)
        *port = portValue;
    return true;
}
