/*
 * Loads three range bands and finds the one for a distance. FindBand tests only the cached
 * squares, so code that changes m_Range directly must also update m_RangeSquared.
 */
#include "game/defs/RangeTable.h"

#include "engine/core/ScriptReader.h"
#include "game/defs/WeaponKeyReader.h"

#include <cmath>

int RangeTable::Parse(ScriptReader& reader)
{
    const int status = ForEachScriptValue(reader, [this](const ScriptEntry& entry) {
        const WeaponKeyReader k{entry.m_Key, entry.m_Value};
        RangeBand& pb = m_Bands[POINT_BLANK];
        RangeBand& eff = m_Bands[EFFECTIVE];
        RangeBand& max = m_Bands[MAXIMUM];
        // The chain stops at the first call that returns true, so an entry fills one field at
        // most.
        k.Float("pb_range", pb.m_Range) || k.Degrees("pb_range_dev", pb.m_Deviation) ||
            k.Float("pb_range_dam", pb.m_Damage) || k.Float("eff_range", eff.m_Range) ||
            k.Degrees("eff_range_dev", eff.m_Deviation) || k.Float("eff_range_dam", eff.m_Damage) ||
            k.Float("max_range", max.m_Range) || k.Degrees("max_range_dev", max.m_Deviation) ||
            k.Float("max_range_dam", max.m_Damage);
    });
    // Runs whatever the status, so the squares match the ranges even after a failed read.
    for (RangeBand& band : m_Bands)
        band.m_RangeSquared = band.m_Range * band.m_Range;
    return status;
}

const RangeBand& RangeTable::FindBand(float distanceSquared) const
{
    // Relies on ranges that rise from band to band. The test is strict: with a range of 100, a
    // distance of exactly 100 falls to the next band.
    for (const RangeBand& band : m_Bands)
        if (band.m_RangeSquared > distanceSquared)
            return band;
    return m_Bands[MAXIMUM];
}

RangeBand RangeTable::Interpolate(float distance) const
{
    const RangeBand& b = FindBand(distance * distance);
    // The maximum band has no successor and stands in for its own; the range difference is then 0
    // and the division below is skipped.
    const RangeBand& n = &b == &m_Bands[MAXIMUM] ? b : *(&b + 1);
    RangeBand result;
    result.m_Range = distance;
    result.m_Deviation = b.m_Deviation;
    result.m_Damage = b.m_Damage;
    if (std::fabs(b.m_Range - n.m_Range) >= 1.1920929e-7f) {
        const float t = (distance - b.m_Range) / (n.m_Range - b.m_Range);
        result.m_Deviation = b.m_Deviation + t * (n.m_Deviation - b.m_Deviation);
        result.m_Damage = b.m_Damage + t * (n.m_Damage - b.m_Damage);
    }
    return result;
}
