#pragma once
// Reads the files that an effect file includes, for one build of an effect. A
// name is looked up in the directory of the file that includes it: the base
// directory (the effect file's own) for the effect text, the included file's
// directory for a buffer this handler returned. Paths are made relative to the
// current directory and read through the file system; a path that leaves the
// current directory is not read.
#include <map>
#include <memory>
#include <string>

class EffectInclude {
public:
    explicit EffectInclude(const std::string& baseDirectory) : m_BaseDirectory(baseDirectory) {}

    // The whole text of the file, or null when it is missing or cannot be read
    // whole. parent is null for the effect text itself, else a text that Open
    // returned. The text stays valid until Close.
    const std::string* Open(const std::string& fileName, const std::string* parent);
    void Close(const std::string* text);
    // The directory of a text that Open returned; the base directory otherwise.
    const std::string& GetDirectory(const std::string* text) const;

private:
    struct OpenFile {
        std::unique_ptr<std::string> m_pText;
        std::string m_Directory;
    };
    std::string m_BaseDirectory;
    std::map<const std::string*, OpenFile> m_Open;
};
