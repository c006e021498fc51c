#include "engine/net/NetAddress.h"

#include <cstdio>

std::string NetAddress::ToString() const
{
    char text[32];
    snprintf(text, sizeof(text), "%X:%d", node, static_cast<int32_t>(proxy));
    return text;
}
