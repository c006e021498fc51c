#include "game/strategy/model/NamePool.h"

#include "engine/core/CsvReader.h"
#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/StreamHelpers.h"
#include "engine/core/StringTable.h"

#include <cstdio>
#include <utility>

namespace {

// Collects every non-empty cell of the tag file; rows may hold several tags.
class ProjectTagVisitor : public CsvRowHandler {
public:
    static constexpr int kColumns = 16;

    int GetColumnCount() override { return kColumns; }
    bool ParseRow(char** cells, const char* path, int lineNumber) override
    {
        for (int i = 0; i < kColumns; ++i)
            if (cells[i][0] != '\0')
                m_Tags.insert(cells[i]);
        return true;
    }

    std::set<std::string> m_Tags;
};

} // namespace

void NamePool::AddEntry(const std::string& name, const std::string& tag)
{
    Entry entry;
    entry.m_Name = name;
    entry.m_Tag = tag;
    m_Entries.push_back(entry);
}

NamePool::Entry* NamePool::FindEntry(const std::string& tag, const std::string& name)
{
    if (tag.empty() || name.empty())
        return nullptr;
    for (Entry& entry : m_Entries)
        if (entry.m_Tag == tag && entry.m_Name == name)
            return &entry;
    return nullptr;
}

bool NamePool::LoadProjectTags(const char* path)
{
    m_Entries.clear();
    ProjectTagVisitor visitor;
    if (!path || !ParseCSVFile(path, visitor)) {
        LogWarning("NamePool::LoadProjectTags: cannot read %s\n", path ? path : "(null)");
        return false;
    }
    AddProjectNames(visitor.m_Tags);
    return true;
}

bool NamePool::ReadProjectTags(const char* text, size_t size, const char* name)
{
    m_Entries.clear();
    ProjectTagVisitor visitor;
    if (!ParseCSVText(text, size, name ? name : "", visitor)) {
        LogWarning("NamePool::ReadProjectTags: cannot read %s\n", name ? name : "");
        return false;
    }
    AddProjectNames(visitor.m_Tags);
    return true;
}

void NamePool::AddProjectNames(const std::set<std::string>& tags)
{
    char label[kMaxProjectLabelLength + 1];
    std::string text;
    for (const std::string& tag : tags) {
        for (int32_t n = 1; n > 0; ++n) {
            const int length = snprintf(label, sizeof(label), "%s_%d", tag.c_str(), n);
            // A cut label would name the same text for every n and never end.
            if (length < 0 || static_cast<size_t>(length) > kMaxProjectLabelLength) {
                LogWarning("NamePool::AddProjectNames: tag %.40s... is too long\n", tag.c_str());
                break;
            }
            if (!StringTable::Find(text, label))
                break;
            AddEntry(std::string("@") + label, tag);
        }
    }
}

void NamePool::Save(IDataStream& stream)
{
    stream.WriteInt("NNms", static_cast<int32_t>(m_Entries.size()));
    for (const Entry& entry : m_Entries) {
        stream.WriteInt("Nuse", static_cast<int32_t>(entry.m_UseMask));
        stream.WriteString("Nm", entry.m_Name.c_str());
        stream.WriteString("Ntg", entry.m_Tag.c_str());
    }
}

void NamePool::Load(IDataStream& stream)
{
    int32_t count = 0;
    if (!StreamReadInt32(stream, "NNms", &count) || count < 0 || count > kMaxEntries) {
        LogWarning("NamePool::Load: bad entry count %d\n", count);
        stream.MarkFailed();
        return;
    }
    // The masks land only once every saved entry has been read.
    std::vector<std::pair<Entry*, uint32_t>> found;
    for (int32_t i = 0; i < count; ++i) {
        int32_t mask = 0;
        std::string name;
        std::string tag;
        if (!StreamReadInt32(stream, "Nuse", &mask) || !StreamReadStdString(stream, "Nm", name) ||
            !StreamReadStdString(stream, "Ntg", tag) || stream.HasFailed()) {
            LogWarning("NamePool::Load: entry %d of %d cannot be read\n", i, count);
            stream.MarkFailed();
            return;
        }
        if (Entry* entry = FindEntry(tag, name))
            found.emplace_back(entry, static_cast<uint32_t>(mask));
    }
    for (const auto& [entry, mask] : found)
        entry->m_UseMask = mask;
}
