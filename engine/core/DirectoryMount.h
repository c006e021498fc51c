#pragma once
// A mount over a directory on disk. Data paths may differ in case from the names
// on disk and may use "\": each component is matched without regard to case when
// the exact name is missing. Paths never leave the mounted directory.
#include "engine/core/FileSystem.h"

#include <cstdio>
#include <string>

class DirectoryMount : public FileMount {
public:
    // An empty path mounts the current directory.
    explicit DirectoryMount(const std::string& path);
    ~DirectoryMount() override;

    bool Open(const std::string& path) override;
    void Close() override;
    uint64_t GetSize() override;
    uint64_t Read(void* buffer, uint64_t count) override;
    void ListFiles(const std::string& pattern, PathNameSet& names) override;
    bool Exists(const std::string& path) override;

    bool IsValid() const { return m_Valid; }

private:
    // The name on disk (prefix included) of a data path, or false when it cannot
    // be resolved inside the mount.
    bool ResolveFullName(const std::string& path, std::string& fullName, bool wantDirectory) const;

    bool m_Valid = false;
    std::string m_Prefix;
    FILE* m_pFile = nullptr;
};
