/*
 * Serves files out of a zip archive through a single minizip handle. The constructor opens the
 * archive and walks it once into an index of normalised paths, and lookups and listings are then
 * answered from that index alone. Opening a path moves the handle to the stored position, and
 * reads and size queries work on that current entry. Because the handle has one position, one
 * entry can be open at a time, and opening another ends the first.
 */
#include "engine/core/ArchiveMount.h"

#include "engine/core/Log.h"
#include "engine/core/PathUtil.h"

#include <minizip/unzip.h>

#include <fnmatch.h>

#include <algorithm>
#include <climits>

namespace {

constexpr size_t kMaxEntryName = 260;

void SplitPattern(const std::string& path, std::string& dir, std::string& name)
{
    size_t cut = path.find_last_of("/\\");
    dir = cut == std::string::npos ? std::string() : path.substr(0, cut);
    name = cut == std::string::npos ? path : path.substr(cut + 1);
}

} // namespace

ArchiveMount::ArchiveMount(const std::string& path) : m_ArchivePath(path)
{
    LogPrint(1, "Mounting %s...", path.c_str());
    m_pZip = unzOpen64(path.c_str());
    if (m_pZip) {
        BuildIndex();
        LogPrint(1, " OK\n");
    } else {
        // The handle stays null after a failed open; IsValid then reports false, and the empty
        // index makes lookups and listings find nothing.
        LogPrint(1, " ERROR!\n");
    }
}

ArchiveMount::~ArchiveMount()
{
    Close();
    if (m_pZip)
        unzClose(m_pZip);
}

void ArchiveMount::BuildIndex()
{
    m_Index.clear();
    if (unzGoToFirstFile(m_pZip) != UNZ_OK)
        return;
    do {
        unz64_file_pos pos;
        unz_file_info64 info;
        char name[kMaxEntryName + 1] = {};
        // A directory record that cannot be read ends the walk, but the entries indexed so far
        // stay usable.
        if (unzGetFilePos64(m_pZip, &pos) != UNZ_OK ||
            unzGetCurrentFileInfo64(m_pZip, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        // minizip adds no terminator when a name fills the whole buffer, so the last byte is set
        // here before the string is built.
        name[kMaxEntryName] = '\0';
        std::string entry = name;
        LogPrint(4, "  %5lu [@ %10lu] %s\n", static_cast<unsigned long>(pos.num_of_file),
                 static_cast<unsigned long>(pos.pos_in_zip_directory), name);
        // Folder entries hold no data, and a name that would reach outside the
        // archive's tree ("..", absolute) is never looked up: neither is indexed.
        std::string relative;
        // In a do-while loop, continue jumps to the condition, so a skipped entry still advances
        // to the next one.
        if (entry.empty() || entry.back() == '/' || entry.back() == '\\' || !SplitDataPath(entry, relative))
            continue;
        // If two entries have paths that compare equal, the later position replaces the earlier
        // one, while the key keeps its first spelling.
        m_Index[relative] = EntryPosition{pos.pos_in_zip_directory, pos.num_of_file};
    } while (unzGoToNextFile(m_pZip) == UNZ_OK);
}

ArchiveMount::Index::const_iterator ArchiveMount::Find(const std::string& path) const
{
    std::string relative;
    if (!m_pZip || !SplitDataPath(path, relative))
        return m_Index.end();
    return m_Index.find(relative);
}

// The previous entry is closed even when the new path is not found. The name is set only on full
// success, so after a failed Open both GetSize and Read return 0.
bool ArchiveMount::Open(const std::string& path)
{
    Close();
    auto it = Find(path);
    if (it == m_Index.end())
        return false;
    unz64_file_pos pos;
    pos.pos_in_zip_directory = it->second.m_DirectoryOffset;
    pos.num_of_file = it->second.m_EntryNumber;
    if (unzGoToFilePos64(m_pZip, &pos) != UNZ_OK || unzOpenCurrentFile(m_pZip) != UNZ_OK)
        return false;
    m_EntryOpen = true;
    m_EntryName = it->first;
    return true;
}

void ArchiveMount::Close()
{
    if (m_EntryOpen) {
        unzCloseCurrentFile(m_pZip);
        m_EntryOpen = false;
    }
    m_EntryName.clear();
}

uint64_t ArchiveMount::GetSize()
{
    // The size stays known after a read to the end has closed the entry.
    if (m_EntryName.empty())
        return 0;
    // This asks about the entry the handle stands on, which need not be open for reading.
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(m_pZip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return 0;
    return info.uncompressed_size;
}

// Returns the bytes copied, fewer than count when the entry ends first. A failure returns 0 even
// if earlier pieces have already reached the buffer, so its contents count only up to the returned
// size.
uint64_t ArchiveMount::Read(void* buffer, uint64_t count)
{
    if (!m_EntryOpen || !buffer)
        return 0;
    uint64_t total = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    while (total < count) {
        // minizip reports the bytes read as an int, with negative values for errors, so no piece
        // may exceed INT_MAX. A request for 5,000,000,000 bytes takes at least three pieces.
        uint64_t piece = std::min<uint64_t>(count - total, INT_MAX);
        int got = unzReadCurrentFile(m_pZip, out + total, static_cast<unsigned>(piece));
        if (got < 0) {
            LogWarning("ArchiveMount::Read: %s in %s cannot be read (error %d)\n", m_EntryName.c_str(),
                       m_ArchivePath.c_str(), got);
            return 0;
        }
        if (got == 0)
            break;
        total += static_cast<uint64_t>(got);
    }
    // minizip checks the stored checksum when an entry read to its end is
    // closed; a stored entry with a changed byte fails nowhere else.
    if (unzeof(m_pZip) == 1) {
        const int closed = unzCloseCurrentFile(m_pZip);
        // Cleared whatever the close returned, so Close does not close the entry again; the name
        // stays for the warning and for GetSize.
        m_EntryOpen = false;
        if (closed != UNZ_OK) {
            LogWarning("ArchiveMount::Read: %s in %s is damaged (%s)\n", m_EntryName.c_str(),
                       m_ArchivePath.c_str(), closed == UNZ_CRCERROR ? "checksum mismatch" : "bad entry");
            return 0;
        }
    }
    return total;
}

bool ArchiveMount::Exists(const std::string& path)
{
    return Find(path) != m_Index.end();
}

void ArchiveMount::ListFiles(const std::string& pattern, PathNameSet& names)
{
    if (!m_pZip)
        return;
    std::string patternDir, patternName;
    SplitPattern(pattern, patternDir, patternName);
    std::string dir;
    if (!patternDir.empty() && !SplitDataPath(patternDir, dir))
        return;
    // Starting here relies on a folder name sorting before the paths below it. The range is not
    // cut off at the far end, so each entry's folder is compared: listing "a" passes over
    // "a/b/x.txt".
    for (auto it = m_Index.lower_bound(dir); it != m_Index.end(); ++it) {
        std::string entryDir, entryName;
        SplitPattern(it->first, entryDir, entryName);
        if (ComparePaths(entryDir, dir) != 0)
            continue;
        // Case is ignored and a backslash in the pattern is an ordinary character. Bare names
        // without their folder are added to whatever the set already holds.
        if (fnmatch(patternName.c_str(), entryName.c_str(), FNM_CASEFOLD | FNM_NOESCAPE) == 0)
            names.insert(entryName);
    }
}
