/*
 * Small file helpers that reach files by two routes. Size, existence and directory creation ask
 * the operating system directly, while the checksum and the random pick go through FileSystem, so
 * they also see files inside mounted archives and fail until it is initialised.
 */
#include "engine/core/FileUtil.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"

#include <sys/stat.h>
#include <zlib.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

// Returns 0 for a missing path, a directory and an empty file alike.
uint64_t GetFileSize(const char* path)
{
    struct stat info;
    if (!path || stat(path, &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    return static_cast<uint64_t>(info.st_size);
}

// Tests by opening for reading, so a file the process may not read counts as absent.
bool FileExists(const char* path)
{
    if (!path || !*path)
        return false;
    FILE* file = fopen(path, "rb");
    if (!file)
        return false;
    fclose(file);
    return true;
}

// A failed load returns 0, which is also the CRC of an empty file; only the warning tells them
// apart.
uint32_t ComputeFileCrc(const char* path)
{
    MemoryFile* file = nullptr;
    if (!path || !LoadDataFile(path, file) || !file) {
        LogWarning("crc file load failed (%s)\n", path ? path : "(null)");
        return 0;
    }
    // zlib takes the length as a 32-bit count: feed larger files in pieces.
    uLong crc = crc32(0L, Z_NULL, 0);
    const uint8_t* data = file->GetData();
    uint64_t left = file->GetSize();
    while (left > 0) {
        // A length of 0x50000000 is fed as 0x40000000 and then 0x10000000, with crc carried from
        // one call to the next.
        uInt piece = static_cast<uInt>(left > 0x40000000u ? 0x40000000u : left);
        crc = crc32(crc, data, piece);
        data += piece;
        left -= piece;
    }
    file->Release();
    return static_cast<uint32_t>(crc);
}

std::string FormatTimestamp()
{
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char text[32];
    // tm_year counts from 1900 and tm_mon from 0. Padded fields, largest unit first, make the
    // texts sort by local clock time, and they hold no character that IsValidFileName rejects.
    // Calls within one minute give the same text.
    snprintf(text, sizeof(text), "%04u-%02u-%02u-%02u-%02u", static_cast<unsigned>(local.tm_year + 1900),
             static_cast<unsigned>(local.tm_mon + 1), static_cast<unsigned>(local.tm_mday),
             static_cast<unsigned>(local.tm_hour), static_cast<unsigned>(local.tm_min));
    return text;
}

bool PickRandomFile(std::string* name, const char* pattern, int32_t& seed)
{
    FileSystem* fileSystem = FileSystem::Get();
    if (!fileSystem || !pattern)
        return false;
    std::vector<std::string> files;
    fileSystem->ListFiles(pattern, files);
    if (files.empty())
        return false;
    // With a null name the call only reports whether anything matches, and seed does not advance.
    if (name) {
        // Unsigned arithmetic wraps where signed would be undefined. Seed 0 becomes 1013904223,
        // which picks index 3 of 10 files. ListFiles sorts its result, so equal seeds and equal
        // file sets give equal picks.
        uint32_t next = static_cast<uint32_t>(seed) * 1664525u + 1013904223u;
        seed = static_cast<int32_t>(next);
        // |seed| without the overflow of abs(INT32_MIN).
        uint32_t magnitude = seed < 0 ? 0u - next : next;
        *name = PathGetFileName(files[magnitude % files.size()]);
    }
    return true;
}

const char* InvalidFileNameChars()
{
    // Both separators are listed, so IsValidFileName accepts a single name and not a path.
    return "\\/:*?\"<>|";
}

bool IsValidFileName(const char* name)
{
    return name && std::strpbrk(name, InvalidFileNameChars()) == nullptr;
}

bool CreateDirectories(const char* path, bool hasFileName)
{
    if (!path)
        return false;
    std::string text(path);
    // Folders are made below the working folder only: a path that starts at a
    // root (either slash, or a drive letter) or climbs out with ".." is refused.
    const bool absolute =
        (!text.empty() && (text[0] == '/' || text[0] == '\\')) ||
        (text.size() >= 2 && text[1] == ':' && std::isalpha(static_cast<unsigned char>(text[0])));
    bool climbs = false;
    for (size_t start = 0; start <= text.size() && !climbs;) {
        size_t end = text.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = text.size();
        // Compares whole components: "a/../b" is refused, while "a..b" passes.
        climbs = text.compare(start, end - start, "..") == 0;
        start = end + 1;
    }
    if (absolute || climbs) {
        LogWarning("CreateDirectories: refused %s: it leaves the working folder\n", path);
        return false;
    }
    if (hasFileName) {
        const size_t last = text.find_last_of("\\/");
        // A bare file name leaves empty text, so nothing is created and the call succeeds.
        text.resize(last == std::string::npos ? 0 : last);
    }
    // Each prefix ending at a separator, then the whole path; empty components
    // (a doubled or trailing separator) make nothing new.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\\' && text[i] != '/')
            continue;
        if (i == 0 || text[i - 1] == '\\' || text[i - 1] == '/')
            continue;
        // "a\b/c" yields "a", "a/b" and "a/b/c" in turn, because mkdir needs the parent to exist.
        // Backslashes are converted since mkdir would take them as part of a name.
        std::string prefix = text.substr(0, i);
        for (char& c : prefix)
            if (c == '\\')
                c = '/';
        // EEXIST is accepted so that paths already partly or wholly present succeed.
        if (mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) {
            LogWarning("CreateDirectories: cannot create %s: %s\n", prefix.c_str(), strerror(errno));
            return false;
        }
    }
    return true;
}
