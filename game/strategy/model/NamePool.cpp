/*
 * Builds the list of drawable names from a file of tags and saves which players have used which.
 * The load functions collect the tags, and AddProjectNames asks the string table for the numbered
 * names of each. A saved game restores only use masks onto entries already present, so the tags
 * must be loaded before Load runs.
 */
#include "game/strategy/model/NamePool.h"

#include "engine/core/CsvReader.h"
#include "engine/core/FieldWalk.h"
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"

#include <cstdio>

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

// Both texts must match exactly, case included, unlike the category test in PickFreshName. The
// pointer lasts only until the entry list changes.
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
    // Cleared before reading, so a failed read leaves the pool empty and not with its former
    // names.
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
        // Numbers run from 1 to the first one the string table lacks. With SHIP_1, SHIP_2 and
        // SHIP_4 in the table, the tag SHIP gives two entries, as the gap at 3 ends the search.
        for (int32_t n = 1; n > 0; ++n) {
            const int length = snprintf(label, sizeof(label), "%s_%d", tag.c_str(), n);
            // A cut label would name the same text for every n and never end.
            if (length < 0 || static_cast<size_t>(length) > kMaxProjectLabelLength) {
                LogWarning("NamePool::AddProjectNames: tag %.40s... is too long\n", tag.c_str());
                break;
            }
            if (!StringTable::Find(text, label))
                break;
            // Stores the label behind an "@" and not the text found, so PickFreshName localizes
            // the name only when it is drawn.
            AddEntry(std::string("@") + label, tag);
        }
    }
}

// One description serves both directions: saving fills the side list from the pool first, loading
// applies it to the pool afterwards. The order of the three steps matters for that reason.
template <class F> void NamePool::Fields(F& f)
{
    // Loading reads the saved entries aside: the masks land on the pool's own
    // entries only once every saved entry has been read.
    std::vector<Entry> saved;
    f.SaveOnly([&] { saved = m_Entries; });
    f.List("NNms", saved, kMaxEntries, [](auto& each, Entry& entry) {
        each.Int("Nuse", entry.m_UseMask);
        each.String("Nm", entry.m_Name);
        each.String("Ntg", entry.m_Tag);
    });
    f.LoadOnly([&] {
        // After a failed read the masks stay as they were, with no part of the saved list applied.
        if (!f.Ok())
            return;
        for (const Entry& entry : saved) {
            // Matched by tag and name, not by position, so the tag file may change between save
            // and load. Saved entries the pool no longer has are dropped, and pool entries missing
            // from the save keep their masks.
            if (Entry* mine = FindEntry(entry.m_Tag, entry.m_Name))
                mine->m_UseMask = entry.m_UseMask;
        }
    });
}

void NamePool::Load(IDataStream& stream)
{
    // An entry that does not read whole fails the stream.
    ReadFields(stream, *this, {"NamePool::Load", true});
}

void NamePool::Save(IDataStream& stream)
{
    WriteFields(stream, *this);
}
