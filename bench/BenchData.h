#pragma once
// Where a benchmark finds the game's data tree: QV_DATA_DIR when set, else
// data/ beside the build folder (<build>/../data), else the packed archives
// (<build>/run/*.gob). The benchmark programs live in <build>/bench.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace benchdata {

inline std::vector<std::string> DataMounts()
{
    namespace fs = std::filesystem;
    if (const char* dir = std::getenv("QV_DATA_DIR"))
        return {dir};
    std::error_code ec;
    const fs::path build = fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path();
    if (fs::exists(build.parent_path() / "data" / "Weapons"))
        return {(build.parent_path() / "data").string()};
    return {(build / "run" / "qvne_local_en.gob").string(), (build / "run" / "qvne.gob").string()};
}

} // namespace benchdata
