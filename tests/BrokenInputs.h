#pragma once
// The folders of broken inputs kept beside the tests (tests/<library
// folder>/broken_<kind>/): damaged files that a reader must refuse, read whole
// so that each test feeds them to the production reader.
#include "TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace qvtest {

// The files of the folder under tests/, as (file name, bytes) in name order.
inline std::vector<std::pair<std::string, std::string>> ReadCorpus(const std::string& folder)
{
    std::vector<std::pair<std::string, std::string>> files;
    const std::filesystem::path path = std::filesystem::path(QV_SOURCE_DIR) / "tests" / folder;
    for (const auto& entry : std::filesystem::directory_iterator(path))
        if (entry.is_regular_file())
            files.emplace_back(entry.path().filename().string(), ReadFile(entry.path()));
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace qvtest
