#pragma once
// Shared by the network tests: a log capture at full verbosity, and a hex form of
// byte buffers for exact comparisons.
#include "engine/core/Log.h"

#include "TestSupport.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace nettest {

// Raises the verbosity and captures stdout and stderr while alive.
using LogCapture = qvtest::LogCapture;

inline std::string Hex(const void* data, size_t length)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    std::string text;
    char part[4];
    for (size_t i = 0; i < length; ++i) {
        snprintf(part, sizeof(part), i ? " %02X" : "%02X", bytes[i]);
        text += part;
    }
    return text;
}

inline std::string Hex(const std::string& data)
{
    return Hex(data.data(), data.size());
}

} // namespace nettest
