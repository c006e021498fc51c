/*
 * Converts addresses to text and back, treating the proxy as signed both ways, so broadcast prints
 * as 0:-1 and reads back unchanged.
 */
#include "engine/net/NetAddress.h"

#include <cstdio>

std::string NetAddress::ToString() const
{
    char text[32];
    snprintf(text, sizeof(text), "%X:%d", node, static_cast<int32_t>(proxy));
    return text;
}

NetAddress NetAddress::FromString(const char* text)
{
    if (!text)
        return Invalid();
    unsigned node = 0;
    int proxy = 0;
    int used = 0;
    if (sscanf(text, "%X:%d%n", &node, &proxy, &used) != 2 || text[used] != '\0')
        return Invalid();
    return NetAddress(node, static_cast<uint32_t>(proxy));
}
