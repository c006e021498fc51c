#pragma once
// Loading the shipped constants in the test program of a library below the
// game: a shared data file (Data/globals.txt) also holds keys that only the
// libraries above register, and the loader warns about each of them. Those
// programs check the keys they register; the game's own tests check that the
// game knows every key of the files it loads.
#include "engine/core/GlobalConsts.h"

#include <string>

namespace qvtest {

// The log without the loader's warnings about keys that no entry of this
// program registers. Warnings about registered keys (given twice) stay.
inline std::string WithoutUnregisteredKeyWarnings(const std::string& log)
{
    static const std::string kPrefix = "Warning: [";
    static const std::string kSuffix = " not recognized or is multiply defined.\n";
    std::string kept;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        end = end == std::string::npos ? log.size() : end + 1;
        const std::string line = log.substr(start, end - start);
        start = end;
        const size_t keyStart = line.find("] ");
        const bool unknownKeyLine =
            line.compare(0, kPrefix.size(), kPrefix) == 0 && line.size() > kSuffix.size() &&
            line.compare(line.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0 &&
            keyStart != std::string::npos && keyStart + 2 < line.size() - kSuffix.size();
        if (unknownKeyLine) {
            const std::string key = line.substr(keyStart + 2, line.size() - kSuffix.size() - keyStart - 2);
            if (GlobalConsts::GetEntries().count(key) == 0)
                continue;
        }
        kept += line;
    }
    return kept;
}

} // namespace qvtest
