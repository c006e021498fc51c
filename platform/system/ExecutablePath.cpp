/*
 * Takes the folder from the /proc/self/exe link; the error_code overload turns a failed read into
 * an empty result, not an exception.
 */
#include "platform/system/ExecutablePath.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::string GetExecutableDirectory()
{
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !executable.has_parent_path())
        return std::string();
    return executable.parent_path().string();
}

} // namespace platform
