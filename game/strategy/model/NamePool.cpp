#include "game/strategy/model/NamePool.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/StreamHelpers.h"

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
    StreamReadInt32(stream, "NNms", &count);
    if (count < 0 || count > kMaxEntries) {
        LogWarning("NamePool::Load: bad entry count %d\n", count);
        stream.MarkFailed();
        return;
    }
    for (int32_t i = 0; i < count && !stream.HasFailed(); ++i) {
        int32_t mask = 0;
        std::string name;
        std::string tag;
        StreamReadInt32(stream, "Nuse", &mask);
        StreamReadStdString(stream, "Nm", name);
        StreamReadStdString(stream, "Ntg", tag);
        if (Entry* entry = FindEntry(tag, name))
            entry->m_UseMask = static_cast<uint32_t>(mask);
    }
}
