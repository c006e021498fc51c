#pragma once
// Writes small zip archives for tests, in-process through minizip's zip.h.
#include <minizip/zip.h>

#include <string>
#include <utility>
#include <vector>

namespace qvtest {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;

// Writes name -> contents entries into a new archive at path, deflated or, with
// method 0, stored as they are.
inline bool WriteZip(const std::string& path, const ZipEntries& entries, int method = Z_DEFLATED)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const auto& [name, contents] : entries) {
        zip_fileinfo info = {};
        ok = ok && zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                         Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
        ok =
            ok && zipWriteInFileInZip(zip, contents.data(), static_cast<unsigned>(contents.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

} // namespace qvtest
