#pragma once
// The labels (LocalizedString) and constant keys (GlobalConstEntry) that source
// text declares, read from the sources themselves: what the tests hold the
// registered tables to. Lines that are comments are skipped.
#include "TestSupport.h"

#include <filesystem>
#include <initializer_list>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace qvtest {

struct DeclaredEntries {
    std::set<std::string> m_Labels;
    std::set<std::string> m_Constants;
};

inline std::string WithoutCommentLines(const std::string& source)
{
    std::istringstream lines(source);
    std::string line, code;
    while (std::getline(lines, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start != std::string::npos && line.compare(start, 2, "//") == 0)
            continue;
        code += line + "\n";
    }
    return code;
}

// Labels in either form of declaration; constants as named objects, as array
// elements, or through a macro of the file that expands to a GlobalConstEntry.
inline void ScanDeclarations(const std::string& source, DeclaredEntries& found)
{
    static const std::regex kLabel(
        R"((?:DECLARE_LOCALIZED_STRING\s*\(\s*\w+\s*,|LocalizedString\s+\w+\s*[\(\{]\s*&?\s*[\w:]+\s*,)\s*"([^"]+)\")");
    static const std::regex kConstant(R"re(GlobalConstEntry\s*(?:\w+\s*)?[\(\{]\s*[^,()"]+,\s*"([^"]+)")re");
    static const std::regex kConstantMacro(R"(#define\s+(\w+)\s*\([^)]*\)\s*GlobalConstEntry\s*\()");
    const std::string code = WithoutCommentLines(source);
    for (std::sregex_iterator it(code.begin(), code.end(), kLabel), end; it != end; ++it)
        found.m_Labels.insert((*it)[1].str());
    for (std::sregex_iterator it(code.begin(), code.end(), kConstant), end; it != end; ++it)
        found.m_Constants.insert((*it)[1].str());
    for (std::sregex_iterator it(code.begin(), code.end(), kConstantMacro), end; it != end; ++it) {
        const std::regex use("\\b" + (*it)[1].str() + R"re(\s*\(\s*[^,()"]+,\s*"([^"]+)")re");
        for (std::sregex_iterator u(code.begin(), code.end(), use), uend; u != uend; ++u)
            found.m_Constants.insert((*u)[1].str());
    }
}

// Every .cpp and .h under the folders of the source tree.
inline DeclaredEntries ScanSourceFolders(const std::filesystem::path& sourceDir,
                                         std::initializer_list<const char*> folders)
{
    DeclaredEntries found;
    for (const char* folder : folders) {
        const std::filesystem::path root = sourceDir / folder;
        if (!std::filesystem::exists(root))
            continue;
        for (const auto& file : std::filesystem::recursive_directory_iterator(root)) {
            const std::string ext = file.path().extension().string();
            if (ext == ".cpp" || ext == ".h")
                ScanDeclarations(ReadFile(file.path()), found);
        }
    }
    return found;
}

} // namespace qvtest
