#pragma once
// The process-wide virtual file system: a relative path is looked up in the
// mounted directories and zip archives (.gob) in mount order; the first mount
// that has the file wins. Lookups ignore case and accept "\" or "/".
// Files are read whole into reference-counted MemoryFile buffers. Writing goes
// straight to disk and does not use the file system.
#include "engine/core/RefCounted.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Orders paths character by character after upper-casing ASCII letters and
// turning "\" into "/"; a prefix sorts first. Returns <0, 0 or >0.
int ComparePaths(const std::string& a, const std::string& b);

struct PathLess {
    bool operator()(const std::string& a, const std::string& b) const { return ComparePaths(a, b) < 0; }
};
using PathNameSet = std::set<std::string, PathLess>;

class MemoryFile : public RefCounted {
public:
    explicit MemoryFile(uint32_t size);
    ~MemoryFile() override;
    virtual uint8_t* GetData();
    virtual const uint8_t* GetData() const;
    virtual uint32_t GetSize() const;

private:
    std::unique_ptr<uint8_t[]> m_pData;
    uint32_t m_Size = 0;
};

class FileMount {
public:
    virtual ~FileMount() = default;
    virtual bool Open(const std::string& path) = 0;
    virtual void Close() = 0;
    virtual uint64_t GetSize() = 0;
    virtual uint64_t Read(void* buffer, uint64_t count) = 0;
    virtual void ListFiles(const std::string& pattern, PathNameSet& names) = 0;
    virtual bool Exists(const std::string& path) = 0;
};

class FileSystem {
public:
    // Builds the process-wide file system the first time; later calls do nothing.
    static void Initialise(const std::vector<std::string>& mountPaths);
    // The process-wide instance, or null before Initialise.
    static FileSystem* Get();
    // Drops the process-wide instance (program exit; tests that mount anew).
    static void Shutdown();

    bool Open(const std::string& path);
    void CloseCurrent();
    uint64_t SizeCurrent();
    uint64_t ReadCurrent(void* buffer, uint64_t count);
    bool Exists(const std::string& path);
    // On success out holds a new MemoryFile with one reference for the caller.
    bool LoadFile(const std::string& path, MemoryFile*& out);
    // Matching names without directory, each once, ordered by ComparePaths.
    void ListFiles(const std::string& pattern, std::vector<std::string>& out);

    size_t GetMountCount() const { return m_Mounts.size(); }
    FileMount* GetMount(size_t index) const
    {
        return index < m_Mounts.size() ? m_Mounts[index].get() : nullptr;
    }

    ~FileSystem();

private:
    FileSystem() = default;
    std::vector<std::unique_ptr<FileMount>> m_Mounts;
    int m_CurrentMount = -1;
};

// Loads a file through the process-wide file system; false when there is none.
bool LoadDataFile(const std::string& path, MemoryFile*& out);

std::string PathGetFileName(const std::string& path);
std::string PathGetBaseName(const std::string& path);
std::string PathGetExtension(const std::string& path);
std::string PathGetDirectory(const std::string& path);

// Finds a file that another data file refers to, relative to that file's place.
bool ResolveDataPath(std::string& out, const std::string& path);

// The mount paths named by the Modules section of the settings file (keys
// "Mount", "Mount0", "Mount1", ... ordered by number), or the default mounts
// when it names none.
std::vector<std::string> GetConfiguredMounts();

// Finds the places of a mount list: the current directory (".") stays, a path
// that exists from the current directory stays, and a relative one that exists
// only in fallbackDirectory (the executable's folder) becomes the path there.
// Paths found nowhere are appended to missing; true when there are none.
bool LocateMounts(std::vector<std::string>& paths, const std::string& fallbackDirectory,
                  std::vector<std::string>& missing);

// Start-up step: reads the Modules section of the settings file (Mount0, Mount1,
// ...) or takes the default mounts, finds them in the current directory or
// beside the executable, and initialises the file system. False, with one
// warning that says where it looked, when a mount is in neither place.
bool MountDataSources();

// The default data sources in mount order: ".", "qvne_local_en.gob", "qvne.gob".
int GetDefaultMounts(const char* const** paths);
