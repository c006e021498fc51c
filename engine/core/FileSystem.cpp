/*
 * Serves file reads by relative path from an ordered list of mounts kept in one process-wide
 * instance. At start-up MountDataSources gathers the mount paths, locates them and only then
 * builds the instance; before that, LoadDataFile and ResolveDataPath return false. The instance
 * has a single current file: Open records which mount accepted the path, and size, read and close
 * calls go to that mount. LoadFile runs that whole cycle itself, while the path helpers only work
 * on strings.
 */
#include "engine/core/FileSystem.h"

#include "engine/core/ArchiveMount.h"
#include "engine/core/DirectoryMount.h"
#include "engine/core/IniSettings.h"
#include "engine/core/Log.h"
#include "engine/core/PathUtil.h"
#include "platform/system/ExecutablePath.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>

namespace {

std::unique_ptr<FileSystem> g_pFileSystem;

// Folding to upper case affects order as well as equality: "_" (95) sorts after "B" (66), though
// it would come before "b" (98). Bytes above 127 pass through unchanged.
int NormaliseChar(unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 'A';
    if (c == '\\')
        return '/';
    return c;
}

// Matches just these three spellings; an empty path or "./data" is not one of them.
bool IsCurrentDirectory(const std::string& path)
{
    return path == "." || path == "./" || path == ".\\";
}

// stat follows symbolic links, so a link to a directory counts as a directory.
bool IsExistingDirectory(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

size_t LastSeparator(const std::string& path)
{
    return path.find_last_of("/\\");
}

} // namespace

// PathNameSet relies on this order, so "Data\A.txt" and "data/a.TXT" are one entry there. "ab"
// against "abc" agrees over two characters and gives -1 by length.
int ComparePaths(const std::string& a, const std::string& b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int ca = NormaliseChar(static_cast<unsigned char>(a[i]));
        int cb = NormaliseChar(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

// ---------------------------------------------------------------------------

MemoryFile::MemoryFile(uint32_t size) : m_pData(new (std::nothrow) uint8_t[size > 0 ? size : 1]), m_Size(size)
{
    // A failed allocation shows up as size 0, which LoadFile compares with the size it asked for.
    // An empty file still gets one byte, so its pointer is not null.
    if (!m_pData)
        m_Size = 0;
}

MemoryFile::~MemoryFile() = default;

// The buffer belongs to this object; the pointer is good only while a reference is held.
uint8_t* MemoryFile::GetData()
{
    return m_pData.get();
}

const uint8_t* MemoryFile::GetData() const
{
    return m_pData.get();
}

uint32_t MemoryFile::GetSize() const
{
    return m_Size;
}

// ---------------------------------------------------------------------------

void FileSystem::Initialise(const std::vector<std::string>& mountPaths)
{
    // A second list is ignored, even a different one, until Shutdown has dropped the instance.
    if (g_pFileSystem)
        return;
    std::unique_ptr<FileSystem> fs(new FileSystem());
    // Unless the list places the current directory itself, it goes in front: {"a.gob"} mounts the
    // directory and then a.gob, but {"a.gob", "."} searches a.gob first.
    bool hasCurrent = std::any_of(mountPaths.begin(), mountPaths.end(), IsCurrentDirectory);
    if (!hasCurrent)
        fs->m_Mounts.push_back(std::make_unique<DirectoryMount>(""));
    for (const std::string& path : mountPaths) {
        // An empty entry is skipped with a warning. Whatever is neither the current directory nor
        // an existing directory is taken to be an archive.
        if (path.empty())
            LogWarning("Invalid mount path: %s\n", path.c_str());
        else if (IsCurrentDirectory(path))
            fs->m_Mounts.push_back(std::make_unique<DirectoryMount>(""));
        else if (IsExistingDirectory(path))
            fs->m_Mounts.push_back(std::make_unique<DirectoryMount>(path));
        else
            fs->m_Mounts.push_back(std::make_unique<ArchiveMount>(path));
    }
    // Published only once the list is complete, so Get does not hand out a half-filled instance.
    g_pFileSystem = std::move(fs);
}

FileSystem* FileSystem::Get()
{
    return g_pFileSystem.get();
}

void FileSystem::Shutdown()
{
    g_pFileSystem.reset();
}

FileSystem::~FileSystem()
{
    // Must happen here, while m_Mounts still exists; members are destroyed after this body.
    CloseCurrent();
}

bool FileSystem::Open(const std::string& path)
{
    // The previous file is closed even when the new path is then found nowhere.
    CloseCurrent();
    for (size_t i = 0; i < m_Mounts.size(); ++i) {
        if (m_Mounts[i]->Open(path)) {
            m_CurrentMount = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

void FileSystem::CloseCurrent()
{
    if (m_CurrentMount >= 0)
        m_Mounts[m_CurrentMount]->Close();
    // -1 means no file is open, which makes a repeated close harmless.
    m_CurrentMount = -1;
}

// Returns 0 both for an empty file and when nothing is open; Open's result tells them apart.
uint64_t FileSystem::SizeCurrent()
{
    return m_CurrentMount >= 0 ? m_Mounts[m_CurrentMount]->GetSize() : 0;
}

uint64_t FileSystem::ReadCurrent(void* buffer, uint64_t count)
{
    return m_CurrentMount >= 0 ? m_Mounts[m_CurrentMount]->Read(buffer, count) : 0;
}

// Leaves m_CurrentMount untouched, unlike Open.
bool FileSystem::Exists(const std::string& path)
{
    for (auto& mount : m_Mounts)
        if (mount->Exists(path))
            return true;
    return false;
}

// Uses the shared current file, so a file the caller had opened through Open is closed, and none
// is open afterwards.
bool FileSystem::LoadFile(const std::string& path, MemoryFile*& out)
{
    out = nullptr;
    if (!Open(path))
        return false;
    uint64_t size = SizeCurrent();
    // MemoryFile counts in 32 bits; without this test a file of 4294967297 bytes would be cast to
    // a size of 1.
    if (size > UINT32_MAX) {
        LogWarning("FileSystem::LoadFile: %s is too large (%llu bytes)\n", path.c_str(),
                   static_cast<unsigned long long>(size));
        CloseCurrent();
        return false;
    }
    auto* file = new MemoryFile(static_cast<uint32_t>(size));
    bool ok = file->GetSize() == size;
    if (!ok)
        LogWarning("FileSystem::LoadFile: out of memory for %s (%llu bytes)\n", path.c_str(),
                   static_cast<unsigned long long>(size));
    else
        ok = size == 0 || ReadCurrent(file->GetData(), size) == size;
    // Closes on success and failure alike, before the result is judged.
    CloseCurrent();
    if (!ok) {
        // A short read also ends here: the buffer is dropped and out stays null.
        file->Release();
        return false;
    }
    out = file;
    return true;
}

void FileSystem::ListFiles(const std::string& pattern, std::vector<std::string>& out)
{
    out.clear();
    // The set is shared by the mounts, so a name present in several of them is listed once.
    PathNameSet names;
    for (auto& mount : m_Mounts)
        mount->ListFiles(pattern, names);
    out.assign(names.begin(), names.end());
}

bool LoadDataFile(const std::string& path, MemoryFile*& out)
{
    out = nullptr;
    FileSystem* fs = FileSystem::Get();
    return fs && fs->LoadFile(path, out);
}

// ---------------------------------------------------------------------------

std::string PathGetFileName(const std::string& path)
{
    size_t cut = LastSeparator(path);
    // "a/b.txt" gives "b.txt", and "a/" gives an empty name.
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string PathGetBaseName(const std::string& path)
{
    std::string name = PathGetFileName(path);
    // Searching the file name alone keeps dots in directories out of it. The last dot counts:
    // "b.tar.gz" becomes "b.tar".
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string PathGetExtension(const std::string& path)
{
    std::string name = PathGetFileName(path);
    size_t dot = name.rfind('.');
    // A name without a dot comes back whole: "readme" gives "readme".
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

std::string PathGetDirectory(const std::string& path)
{
    size_t cut = LastSeparator(path);
    // Returning "." for a bare name matters to ResolveDataPath: an empty string followed by "/../"
    // would start at the root.
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut);
}

bool ResolveDataPath(std::string& out, const std::string& path)
{
    FileSystem* fs = FileSystem::Get();
    if (!fs)
        return false;
    std::string dir = PathGetDirectory(path);
    std::string name = PathGetFileName(path);
    // For "maps/town/wall.bmp" this tries the path itself, then in effect "maps/wall.bmp",
    // "wall.bmp" and "Render/wall.bmp".
    const std::string candidates[] = {path, dir + "/../" + name, dir + "/../../" + name, "Render/" + name};
    for (const std::string& candidate : candidates) {
        std::string relative;
        if (!MakePathRelativeToCurrentDirectory(relative, candidate))
            continue;
        if (fs->Exists(relative)) {
            // The caller gets the relative form that the mounts were asked for; out is unchanged
            // on failure.
            out = relative;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------

int GetDefaultMounts(const char* const** paths)
{
    static const char* const kDefaultMounts[] = {".", "qvne_local_en.gob", "qvne.gob"};
    if (paths)
        *paths = kDefaultMounts;
    // Must match the length of kDefaultMounts, since callers index the array by it.
    return 3;
}

std::vector<std::string> GetConfiguredMounts()
{
    IniSection section;
    ReadIniSection(GetSettingsFileName(), "Modules", section);
    std::vector<std::pair<int, std::string>> numbered;
    // Numbers are compared as integers, so "Mount10" follows "Mount2". A plain "Mount" reads as 0
    // and ties with "Mount0".
    for (const auto& [key, value] : section)
        if (key.compare(0, 5, "Mount") == 0)
            numbered.emplace_back(atoi(key.c_str() + 5), value);
    // Equal numbers keep their order in the file.
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> paths;
    for (auto& entry : numbered)
        paths.push_back(entry.second);
    if (paths.empty()) {
        const char* const* defaults = nullptr;
        int count = GetDefaultMounts(&defaults);
        for (int i = 0; i < count; ++i)
            if (defaults[i])
                paths.emplace_back(defaults[i]);
    }
    return paths;
}

bool LocateMounts(std::vector<std::string>& paths, const std::string& fallbackDirectory,
                  std::vector<std::string>& missing)
{
    bool found = true;
    // Goes on after a miss, so that missing names every absent path and not just the first.
    for (std::string& path : paths) {
        // An empty path is the file system's to report.
        if (path.empty() || IsCurrentDirectory(path) || PathExists(path))
            continue;
        // A path starting with "/" already names one place, so it is not tried under the fallback
        // directory.
        if (path[0] != '/' && !fallbackDirectory.empty()) {
            std::string beside = fallbackDirectory + "/" + path;
            if (PathExists(beside)) {
                path = beside;
                continue;
            }
        }
        missing.push_back(path);
        found = false;
    }
    return found;
}

bool MountDataSources()
{
    std::vector<std::string> paths = GetConfiguredMounts();
    std::string executableDirectory = platform::GetExecutableDirectory();
    std::vector<std::string> missing;
    // All or nothing: one absent mount leaves the file system uninitialised.
    if (!LocateMounts(paths, executableDirectory, missing)) {
        std::string names;
        for (const std::string& name : missing)
            names += (names.empty() ? "" : ", ") + name;
        // With an error code, current_path does not throw; on failure the warning shows an empty
        // directory.
        std::error_code error;
        std::string current = std::filesystem::current_path(error).string();
        if (executableDirectory.empty() || executableDirectory == current)
            LogWarning("MountDataSources: cannot find %s in \"%s\"\n", names.c_str(), current.c_str());
        else
            LogWarning("MountDataSources: cannot find %s in \"%s\" nor beside the game in \"%s\"\n",
                       names.c_str(), current.c_str(), executableDirectory.c_str());
        return false;
    }
    FileSystem::Initialise(paths);
    return true;
}
