/*
 * Keeps ship counters in two tallies, a fixed array by class and a growing list by design.
 * RecordLoss and AddBuilt raise running counters as events arrive, while RecountInService rebuilds
 * the in-service figures from the fleets and prunes the list. Fields walks both tallies for saving
 * and loading. Entry pointers from FindDesign and FindOrAddDesign point into the vector, so they
 * must not be kept across an append or erase.
 */
#include "game/strategy/model/ShipRecords.h"

#include "engine/core/FieldWalk.h"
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

} // namespace

void ShipRecords::RecordLoss(int32_t designId, int32_t shipClass, bool flag)
{
    // A class out of range drops the whole loss, the design's counter included; AddBuilt differs
    // and still counts the design.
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
    // The loops below only add, so the old figures must go first. Built and lost counters are left
    // as they are.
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
            // The entry is null when a new design meets a full list; the ship then counts for its
            // class alone.
            if (DesignCounts* entry = FindOrAddDesign(static_cast<int32_t>(design->GetID()), shipClass))
                ++entry->m_InService;
        }
    }
    // An entry stays while ships of it serve or the player still has the design.
    for (size_t i = m_Designs.size(); i-- > 0;) {
        // Going from the back, an erase shifts just the entries already checked. The loop tests i
        // before lowering it, so an empty list ends at once and the unsigned index does not wrap.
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
    // Appending may move the vector's storage, so pointers handed out earlier become invalid here.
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

template <class F> void ShipRecords::Fields(F& f)
{
    // Saving writes kClassCount, and loading replaces it with the stored count, which then drives
    // the loop.
    int32_t classes = kClassCount;
    f.Count("srnc", classes, kMaxClassEntries);
    for (int32_t i = 0; i < classes && f.Ok(); ++i) {
        // A read entry starts zeroed; entries past the known classes are read
        // and dropped.
        ClassCounts counts;
        f.SaveOnly([&] { counts = m_Classes[i]; });
        f.Int("srb", counts.m_Built);
        f.Int("srl", counts.m_Lost);
        f.Int("srk", counts.m_Killed);
        f.Int("sri", counts.m_InService);
        // The array is written just for known classes: with a stored count of 5, entries 3 and 4
        // stop here. A count below 3 leaves the remaining classes at the values they had.
        f.LoadOnly([&] {
            if (i < kClassCount)
                m_Classes[i] = counts;
        });
    }
    f.List("srbd", m_Designs, kMaxDesigns, [](auto& walker, DesignCounts& design) {
        walker.Int("srd", design.m_DesignId);
        walker.Int("src", design.m_ShipClass);
        walker.Int("srb", design.m_Built);
        walker.Int("srl", design.m_Lost);
        walker.Int("sri", design.m_InService);
    });
}

DEFINE_FIELD_SAVE_LOAD(ShipRecords)
