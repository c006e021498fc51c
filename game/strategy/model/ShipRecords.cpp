#include "game/strategy/model/ShipRecords.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/StreamHelpers.h"
#include "game/strategy/model/GalaxyLinks.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"

#include <algorithm>
#include <cstddef>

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
    {"sri", &ShipRecords::ClassCounts::m_InService},
};

struct DesignCounter {
    const char* m_Label;
    int32_t ShipRecords::DesignCounts::*m_Member;
};
constexpr DesignCounter kDesignCounters[] = {
    {"srd", &ShipRecords::DesignCounts::m_DesignId},  {"src", &ShipRecords::DesignCounts::m_ShipClass},
    {"srb", &ShipRecords::DesignCounts::m_Built},     {"srl", &ShipRecords::DesignCounts::m_Lost},
    {"sri", &ShipRecords::DesignCounts::m_InService},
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

void ShipRecords::AddBuilt(int32_t designId, int32_t shipClass)
{
    if (shipClass >= 0 && shipClass < kClassCount)
        ++m_Classes[shipClass].m_Built;
    if (DesignCounts* design = FindOrAddDesign(designId, shipClass))
        ++design->m_Built;
}

void ShipRecords::RecountInService(const IStrategySim* game, const StrategyPlayer* player)
{
    if (!game || !player)
        return;
    for (ClassCounts& counts : m_Classes)
        counts.m_InService = 0;
    for (DesignCounts& design : m_Designs)
        design.m_InService = 0;
    const int32_t fleets = game->GetFleetCount();
    for (int32_t i = 0; i < fleets; ++i) {
        const IStarFleet* fleet = game->GetFleetAt(i);
        if (!fleet || fleet->GetNodeOwner() != player)
            continue;
        const int32_t ships = fleet->GetShipCount();
        for (int32_t k = 0; k < ships; ++k) {
            const StarShip* ship = fleet->GetShip(k);
            const ShipDesign* design = ship ? ship->m_pDesign : nullptr;
            if (!design)
                continue;
            const int32_t shipClass = design->GetShipClass();
            if (shipClass >= 0 && shipClass < kClassCount)
                ++m_Classes[shipClass].m_InService;
            if (DesignCounts* entry = FindOrAddDesign(static_cast<int32_t>(design->GetID()), shipClass))
                ++entry->m_InService;
        }
    }
    // An entry stays while ships of it serve or the player still has the design.
    for (size_t i = m_Designs.size(); i-- > 0;) {
        const DesignCounts& entry = m_Designs[i];
        if (entry.m_InService >= 1)
            continue;
        const bool kept =
            std::any_of(player->m_Designs.begin(), player->m_Designs.end(), [&](const ShipDesign* d) {
                return d && static_cast<int32_t>(d->GetID()) == entry.m_DesignId;
            });
        if (!kept)
            m_Designs.erase(m_Designs.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

ShipRecords::DesignCounts* ShipRecords::FindOrAddDesign(int32_t designId, int32_t shipClass)
{
    if (DesignCounts* design = FindDesign(designId))
        return design;
    // The saved list is bounded; a record past the bound is not kept.
    if (static_cast<int32_t>(m_Designs.size()) >= kMaxDesigns)
        return nullptr;
    DesignCounts design;
    design.m_DesignId = designId;
    design.m_ShipClass = shipClass;
    m_Designs.push_back(design);
    return &m_Designs.back();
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
