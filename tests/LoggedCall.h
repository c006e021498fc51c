#pragma once
// What a call writes to the log at verbosity 2, stdout and stderr together.
#include "TestSupport.h"
#include "engine/core/Log.h"

#include <functional>
#include <string>

namespace qvtest {

inline std::string Logged(const std::function<void()>& call)
{
    const unsigned verbosity = GetConsoleVerbosity();
    SetConsoleVerbosity(2);
    std::string text;
    {
        qvtest::CaptureFd err(2);
        qvtest::CaptureFd out(1);
        call();
        text = err.Text() + out.Text();
    }
    SetConsoleVerbosity(verbosity);
    return text;
}

} // namespace qvtest
