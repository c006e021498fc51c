#include "engine/render/EffectInclude.h"

#include "engine/core/FileSystem.h"
#include "engine/core/PathUtil.h"

const std::string& EffectInclude::GetDirectory(const std::string* text) const
{
    auto found = m_Open.find(text);
    return found == m_Open.end() ? m_BaseDirectory : found->second.m_Directory;
}

const std::string* EffectInclude::Open(const std::string& fileName, const std::string* parent)
{
    FileSystem* fs = FileSystem::Get();
    if (!fs || fileName.empty())
        return nullptr;
    const std::string& directory = GetDirectory(parent);
    // An effect at the top of the tree has no directory: its includes are
    // looked up by their own name rather than from the file-system root.
    const std::string joined = directory.empty() ? fileName : directory + "/" + fileName;
    std::string path;
    if (!MakeRelativePath(path, joined) || path == "." || !fs->Open(path))
        return nullptr;
    const uint64_t size = fs->SizeCurrent();
    auto text = std::make_unique<std::string>(size_t(size), '\0');
    const uint64_t read = size > 0 ? fs->ReadCurrent(text->data(), size) : 0;
    fs->CloseCurrent();
    if (read != size)
        return nullptr;
    const std::string* result = text.get();
    m_Open[result] = OpenFile{std::move(text), PathGetDirectory(path)};
    return result;
}

void EffectInclude::Close(const std::string* text)
{
    m_Open.erase(text);
}
