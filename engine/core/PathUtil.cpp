/*
 * Works on paths as text. The relative-path functions normalise against the current directory
 * without following symbolic links or needing the target to exist, while SplitDataPath consults no
 * directory and only checks and rejoins components.
 */
#include "engine/core/PathUtil.h"

#include <unistd.h>

#include <filesystem>
#include <vector>

namespace {

constexpr size_t kMaxFullPath = 260;

std::string ToSlashes(const std::string& path)
{
    std::string result = path;
    for (char& c : result)
        if (c == '\\')
            c = '/';
    return result;
}

} // namespace

bool MakePathRelativeToCurrentDirectory(std::string& out, const std::string& path)
{
    char cwdBuffer[4096];
    if (!getcwd(cwdBuffer, sizeof(cwdBuffer)))
        return false;
    std::filesystem::path cwd = std::filesystem::path(cwdBuffer).lexically_normal();
    // Backslashes are converted first because a POSIX path treats them as ordinary characters.
    // With /game current, "data\..\maps\a" becomes /game/maps/a and yields "maps/a".
    std::filesystem::path full(ToSlashes(path));
    if (!full.is_absolute())
        full = cwd / full;
    full = full.lexically_normal();
    std::string fullText = full.generic_string();
    // "dir/." normalises to "dir/": compare without a trailing separator.
    while (fullText.size() > 1 && fullText.back() == '/')
        fullText.pop_back();
    if (fullText.size() > kMaxFullPath)
        return false;
    std::string cwdText = cwd.generic_string();
    while (cwdText.size() > 1 && cwdText.back() == '/')
        cwdText.pop_back();
    if (fullText == cwdText) {
        out.assign(1, '.');
        return true;
    }
    // The trailing slash stops /game from matching /gamedata/x. The root already ends in one, and
    // a second would match nothing.
    std::string prefix = cwdText == "/" ? cwdText : cwdText + "/";
    if (fullText.compare(0, prefix.size(), prefix) != 0)
        return false;
    out = fullText.substr(prefix.size());
    return true;
}

bool SplitDataPath(const std::string& path, std::string& joined)
{
    // On a refusal joined may hold the components before the bad one ("a/../b" leaves "a"), so
    // callers must go by the return value.
    joined.clear();
    if (path.empty())
        return false;
    if (path[0] == '/' || path[0] == '\\')
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = path.size();
        std::string part = path.substr(start, end - start);
        // Only a whole component counts: "a..b" is an ordinary name.
        if (part == "..")
            return false;
        if (part.find(':') != std::string::npos)
            return false;
        if (!part.empty() && part != ".") {
            if (!joined.empty())
                joined += '/';
            joined += part;
        }
        start = end + 1;
    }
    return !joined.empty();
}

bool MakeRelativePath(std::string& out, const std::string& path)
{
    // This happens before path is read, so out and path must be different strings.
    out.clear();
    return MakePathRelativeToCurrentDirectory(out, path);
}
