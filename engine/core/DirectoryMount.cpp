/*
 * Serves files from a directory on disk, with at most one open at a time. The constructor stores
 * the directory as a prefix; Open, Exists and ListFiles pass data paths through ResolveFullName,
 * which finds the real names on disk. Open leaves its handle in m_pFile, which GetSize and Read
 * share until Close. A mount whose directory was not found resolves nothing, so its files cannot
 * be opened or listed.
 */
#include "engine/core/DirectoryMount.h"

#include "engine/core/Log.h"
#include "engine/core/PathUtil.h"

#include <dirent.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>

#include <vector>

namespace {

// Longest name handed to the C library, as on the platforms the data was made for.
constexpr size_t kMaxFullName = 259;

bool IsDirectory(const std::string& path)
{
    struct stat st;
    return stat(path.empty() ? "." : path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Checked before fopen because on Linux fopen can open a directory for reading, and only the reads
// then fail.
bool IsRegularFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The entry of dir whose name equals part without regard to case; of several,
// the smallest name, so the choice does not depend on directory order.
bool FindEntryIgnoringCase(const std::string& dir, const std::string& part, std::string& found)
{
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return false;
    bool any = false;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, part.c_str()) != 0)
            continue;
        // Compares by bytes, where capitals come first: of "Data" and "DATA", "DATA" is kept.
        if (!any || found.compare(e->d_name) > 0)
            found = e->d_name;
        any = true;
    }
    closedir(d);
    return any;
}

} // namespace

DirectoryMount::DirectoryMount(const std::string& path)
{
    if (path.empty())
        LogPrint(1, "Mounting current directory...");
    else
        LogPrint(1, "Mounting subdirectory %s...", path.c_str());
    if (path.empty() || IsDirectory(path)) {
        m_Prefix = path;
        // Components are appended straight to the prefix, so "data" must become "data/".
        if (!m_Prefix.empty() && m_Prefix.back() != '/' && m_Prefix.back() != '\\')
            m_Prefix += '/';
        m_Valid = true;
        LogPrint(1, " OK\n");
    } else {
        LogPrint(1, " ERROR!\n");
    }
}

DirectoryMount::~DirectoryMount()
{
    Close();
}

bool DirectoryMount::ResolveFullName(const std::string& path, std::string& fullName, bool wantDirectory) const
{
    if (!m_Valid)
        return false;
    std::string relative;
    if (!SplitDataPath(path, relative)) {
        // The mount's own root, asked for when listing "*.ext".
        if (!(wantDirectory && (path.empty() || path == ".")))
            return false;
        fullName = m_Prefix;
        return true;
    }
    std::string current = m_Prefix;
    size_t start = 0;
    // With prefix "data/" and "ui/main.csv" on disk, "Ui/Main.csv" goes from "data/Ui", which is
    // missing, to "data/ui/" and then to "data/ui/main.csv".
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        std::string part = relative.substr(start, end - start);
        std::string candidate = current + part;
        struct stat st;
        // The exact name wins over other spellings. lstat does not follow links, so a link with a
        // missing target still counts as found here.
        if (lstat(candidate.c_str(), &st) != 0) {
            std::string found;
            if (!FindEntryIgnoringCase(current, part, found))
                return false;
            candidate = current + found;
        }
        current = candidate;
        // The slash goes only between components, so the finished name of a file has none at its
        // end.
        if (end < relative.size())
            current += '/';
        start = end + 1;
    }
    // The limit includes the prefix: 259 bytes pass, 260 are refused.
    if (current.size() > kMaxFullName)
        return false;
    fullName = current;
    return true;
}

bool DirectoryMount::Open(const std::string& path)
{
    // The previous file is closed even when the new path then fails, so a failed Open leaves
    // nothing open.
    Close();
    std::string fullName;
    if (!ResolveFullName(path, fullName, false) || !IsRegularFile(fullName))
        return false;
    m_pFile = fopen(fullName.c_str(), "rb");
    return m_pFile != nullptr;
}

void DirectoryMount::Close()
{
    if (m_pFile) {
        fclose(m_pFile);
        m_pFile = nullptr;
    }
}

uint64_t DirectoryMount::GetSize()
{
    if (!m_pFile)
        return 0;
    // Measures by seeking to the end and back, so the next Read goes on where the last one
    // stopped. An error gives 0, as an empty file does.
    long here = ftell(m_pFile);
    if (here < 0 || fseek(m_pFile, 0, SEEK_END) != 0)
        return 0;
    long size = ftell(m_pFile);
    fseek(m_pFile, here, SEEK_SET);
    return size < 0 ? 0 : static_cast<uint64_t>(size);
}

uint64_t DirectoryMount::Read(void* buffer, uint64_t count)
{
    if (!m_pFile || !buffer)
        return 0;
    return fread(buffer, 1, count, m_pFile);
}

bool DirectoryMount::Exists(const std::string& path)
{
    std::string fullName;
    if (!ResolveFullName(path, fullName, false) || !IsRegularFile(fullName))
        return false;
    // Being listed is not enough: the file must also open for reading. A separate handle leaves
    // m_pFile and its position alone.
    FILE* f = fopen(fullName.c_str(), "rb");
    if (!f)
        return false;
    fclose(f);
    return true;
}

void DirectoryMount::ListFiles(const std::string& pattern, PathNameSet& names)
{
    size_t cut = pattern.find_last_of("/\\");
    std::string dirPart = cut == std::string::npos ? std::string() : pattern.substr(0, cut);
    std::string namePart = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
    std::string dir;
    if (!ResolveFullName(dirPart, dir, true) || !IsDirectory(dir))
        return;
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return;
    while (dirent* e = readdir(d)) {
        if (fnmatch(namePart.c_str(), e->d_name, FNM_CASEFOLD | FNM_NOESCAPE) != 0)
            continue;
        if (IsDirectory(dir + e->d_name))
            continue;
        // Adds the bare name without its directory, and keeps what the set already holds.
        names.insert(e->d_name);
    }
    closedir(d);
}
