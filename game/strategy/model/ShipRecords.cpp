#include "game/strategy/model/ShipRecords.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/StreamHelpers.h"

namespace {

// More class entries than any file of any version carries.
constexpr int32_t kMaxClassEntries = 64;

struct Counter {
    const char* m_Label;
    int32_t ShipRecords::ClassCounts::*m_Member;
};
constexpr Counter kClassCounters[] = {
    {"srb", &ShipRecords::ClassCounts::m_Built},
    {"srl", &ShipRecords::ClassCounts::m_Lost},
    {"srk", &ShipRecords::ClassCounts::m_Killed},
    {"sri", &ShipRecords::ClassCounts::m_Inactive},
};

struct DesignCounter {
    const char* m_Label;
    int32_t ShipRecords::DesignCounts::*m_Member;
};
constexpr DesignCounter kDesignCounters[] = {
    {"srd", &ShipRecords::DesignCounts::m_DesignId}, {"src", &ShipRecords::DesignCounts::m_Count},
    {"srb", &ShipRecords::DesignCounts::m_Built},    {"srl", &ShipRecords::DesignCounts::m_Lost},
    {"sri", &ShipRecords::DesignCounts::m_Inactive},
};

bool ReadCount(IDataStream& stream, const char* label, int32_t limit, int32_t& count)
{
    count = 0;
    if (!StreamReadInt32(stream, label, &count))
        return false;
    if (count < 0 || count > limit) {
        LogWarning("ShipRecords::Load: bad %s %d\n", label, count);
        stream.MarkFailed();
        count = 0;
        return false;
    }
    return true;
}

} // namespace

void ShipRecords::RecordLoss(int32_t designId, int32_t shipClass, bool flag)
{
    if (!flag || shipClass < 0 || shipClass >= kClassCount)
        return;
    ++m_Classes[shipClass].m_Lost;
    if (DesignCounts* design = FindDesign(designId))
        ++design->m_Lost;
}

void ShipRecords::RecordBuilt(int32_t designId, int32_t shipClass)
{
    if (shipClass >= 0 && shipClass < kClassCount)
        ++m_Classes[shipClass].m_Built;
    DesignCounts* design = FindDesign(designId);
    if (!design) {
        // The saved list is bounded; a record past the bound is not kept.
        if (static_cast<int32_t>(m_Designs.size()) >= kMaxDesigns)
            return;
        m_Designs.push_back(DesignCounts());
        design = &m_Designs.back();
        design->m_DesignId = designId;
    }
    ++design->m_Count;
    ++design->m_Built;
}

ShipRecords::DesignCounts* ShipRecords::FindDesign(int32_t designId)
{
    for (DesignCounts& design : m_Designs)
        if (design.m_DesignId == designId)
            return &design;
    return nullptr;
}

void ShipRecords::Save(IDataStream& stream)
{
    stream.WriteInt("srnc", kClassCount);
    for (const ClassCounts& counts : m_Classes)
        for (const Counter& counter : kClassCounters)
            stream.WriteInt(counter.m_Label, counts.*counter.m_Member);
    stream.WriteInt("srbd", static_cast<int32_t>(m_Designs.size()));
    for (const DesignCounts& design : m_Designs)
        for (const DesignCounter& counter : kDesignCounters)
            stream.WriteInt(counter.m_Label, design.*counter.m_Member);
}

void ShipRecords::Load(IDataStream& stream)
{
    int32_t classes = 0;
    ReadCount(stream, "srnc", kMaxClassEntries, classes);
    for (int32_t i = 0; i < classes && !stream.HasFailed(); ++i) {
        ClassCounts counts;
        for (const Counter& counter : kClassCounters)
            StreamReadInt32(stream, counter.m_Label, &(counts.*counter.m_Member));
        // Entries past the known classes are read and dropped.
        if (i < kClassCount)
            m_Classes[i] = counts;
    }
    int32_t designs = 0;
    if (!ReadCount(stream, "srbd", kMaxDesigns, designs))
        return;
    m_Designs.clear();
    for (int32_t i = 0; i < designs && !stream.HasFailed(); ++i) {
        DesignCounts design;
        for (const DesignCounter& counter : kDesignCounters)
            StreamReadInt32(stream, counter.m_Label, &(design.*counter.m_Member));
        m_Designs.push_back(design);
    }
}
