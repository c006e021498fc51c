#pragma once
// A mount over a zip archive (.gob), read through minizip. The entry index is
// built once when the archive is mounted; lookups ignore case and separators.
// An entry read to its end is checked against its stored checksum: a damaged
// one makes that read return 0 with a warning naming the archive and entry.
#include "engine/core/FileSystem.h"

#include <map>
#include <string>

class ArchiveMount : public FileMount {
public:
    explicit ArchiveMount(const std::string& path);
    ~ArchiveMount() override;

    bool Open(const std::string& path) override;
    void Close() override;
    uint64_t GetSize() override;
    uint64_t Read(void* buffer, uint64_t count) override;
    void ListFiles(const std::string& pattern, PathNameSet& names) override;
    bool Exists(const std::string& path) override;

    bool IsValid() const { return m_pZip != nullptr; }

private:
    // Where an entry sits in the zip directory, so it can be reached again.
    struct EntryPosition {
        uint64_t m_DirectoryOffset = 0;
        uint64_t m_EntryNumber = 0;
    };
    using Index = std::map<std::string, EntryPosition, PathLess>;

    void BuildIndex();
    // The index entry of a data path, or end() when there is none.
    Index::const_iterator Find(const std::string& path) const;

    std::string m_ArchivePath;
    void* m_pZip = nullptr; // unzFile
    bool m_EntryOpen = false;
    std::string m_EntryName; // the entry opened last, until Close
    Index m_Index;
};
