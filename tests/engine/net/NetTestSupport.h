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
class LogCapture {
public:
    explicit LogCapture(unsigned verbosity = 4) : m_Saved(GetConsoleVerbosity())
    {
        m_Out = std::make_unique<qvtest::CaptureFd>(1);
        m_Err = std::make_unique<qvtest::CaptureFd>(2);
        SetConsoleVerbosity(verbosity);
    }
    ~LogCapture()
    {
        SetConsoleVerbosity(m_Saved);
        m_Err.reset();
        m_Out.reset();
    }
    std::string Text() { return m_Out->Text() + m_Err->Text(); }

private:
    unsigned m_Saved;
    std::unique_ptr<qvtest::CaptureFd> m_Out;
    std::unique_ptr<qvtest::CaptureFd> m_Err;
};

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
