/*
 * Cuts the requested settings to workable counts, lets one switch on the record's shape pick the
 * generating routine, then gives the result start colonies and a separation report. The switch
 * serves two callers: the main entry, and the split, which runs a shape without players and
 * divides its systems along x. Seed, shape and separation offset travel in the record, so the
 * entry sets them before the shape routine runs.
 */
#include "game/strategy/galaxy/StarMapGen.h"

#include "engine/core/Log.h"
#include "game/strategy/galaxy/MapGenParams.h"
#include "game/strategy/galaxy/MapGenSettings.h"
#include "game/strategy/galaxy/MapSeparationStats.h"
#include "game/strategy/galaxy/StarMapGenTunables.h"
#include "game/strategy/galaxy/StarMapShape.h"

#include <algorithm>

namespace {

// The settings with counts a generation can work with: they may come from a
// game description another machine sent.
MapGenSettings BoundedSettings(const MapGenSettings& settings)
{
    MapGenSettings bounded = settings;
    // A count outside its range moves to the nearest bound: -5 players become 0 and 40000 systems
    // become 32767.
    bounded.m_NumPlayers = std::clamp(settings.m_NumPlayers, 0, MapGenSettings::kMaxPlayers);
    bounded.m_NumSystems = std::clamp(settings.m_NumSystems, 0, kMaxGeneratedSystems);
    if (bounded.m_NumPlayers != settings.m_NumPlayers || bounded.m_NumSystems != settings.m_NumSystems)
        LogWarningLevel(2, "StarMapGen: %d systems and %d players asked for, generating %d and %d.\n",
                        settings.m_NumSystems, settings.m_NumPlayers, bounded.m_NumSystems,
                        bounded.m_NumPlayers);
    return bounded;
}

// The shape is read from the record, not from the settings, so a caller must set it there first.
// Random has no case and ends in the default branch, so the record must hold a concrete shape by
// now.
bool RunShape(MapGenParams& out, const MapGenSettings& settings)
{
    switch (out.GetShape()) {
    case StarMapShape::SHAPE_SPHERE:
        return out.GenerateSphere(settings);
    case StarMapShape::SHAPE_CLUSTERS:
        // Clusters and Globular share one routine and differ in the flag, as Tournament and Disk
        // do further down.
        return out.GenerateClusters(settings, false);
    case StarMapShape::SHAPE_SPIRAL:
        return out.GenerateSpiral(settings);
    case StarMapShape::SHAPE_ARM:
        return out.GenerateArm(settings);
    case StarMapShape::SHAPE_HOURGLASS:
        return out.GenerateHourglass(settings);
    case StarMapShape::SHAPE_RIFT:
        return out.GenerateRift(settings);
    case StarMapShape::SHAPE_TOURNAMENT:
        return out.GenerateDisk(settings, true);
    case StarMapShape::SHAPE_CUSTOM:
        LogWarningLevel(2, "StarMapGen: \"Custom\" starmaps are not supported.\n");
        return false;
    case StarMapShape::SHAPE_HOLLOW:
        return out.GenerateHollow(settings);
    case StarMapShape::SHAPE_COLLISION:
        return out.GenerateCollision(settings);
    case StarMapShape::SHAPE_2D:
        return out.Generate2D(settings);
    case StarMapShape::SHAPE_GLOBULAR:
        return out.GenerateClusters(settings, true);
    case StarMapShape::SHAPE_TUBE:
        return out.GenerateTube(settings);
    case StarMapShape::SHAPE_RING:
        return out.GenerateRing(settings);
    case StarMapShape::SHAPE_NURSERY:
        return out.GenerateNursery(settings);
    case StarMapShape::SHAPE_BARRED:
        return out.GenerateBarred(settings);
    case StarMapShape::SHAPE_DISK:
        return out.GenerateDisk(settings, false);
    default:
        LogWarningLevel(2, "StarMapGen: Unsupported starmap type %d.\n", out.GetShape());
        return false;
    }
}

} // namespace

void MapGenParams::GenerateSplit(int32_t count, float gap, float fraction, std::vector<int32_t>& outLeft,
                                 std::vector<int32_t>& outRight)
{
    // The shape's routine with no players: the rows stay as they are.
    MapGenSettings settings;
    // Shape, seed and offset come from the record itself, so the split follows the same inputs
    // that the record was set up with.
    settings.m_Shape = m_Shape;
    settings.m_NumSystems = std::clamp(count, 0, kMaxGeneratedSystems);
    settings.m_Seed = static_cast<uint32_t>(m_Seed);
    settings.m_SeparationOffset = m_SeparationOffset;
    // A shape that cannot be generated leaves no systems, so the split below works on an empty
    // set.
    if (!RunShape(*this, settings))
        SetSystemCount(0);
    SplitAlongX(gap, fraction, &outLeft, &outRight);
}

bool StarMapGen(MapGenParams& out, const MapGenSettings& requested)
{
    const MapGenSettings settings = BoundedSettings(requested);
    // Reset has to precede the setters, which fill the fresh record with what the generation
    // reads.
    out.Reset();
    out.SetSeed(static_cast<int32_t>(settings.m_Seed));
    out.SetPlayerCount(settings.m_NumPlayers);
    out.SetShape(settings.m_Shape);
    out.SetSeparationOffset(settings.m_SeparationOffset);

    // A false result does not end the function: the top-up and the log still run on whatever
    // positions the record holds.
    const bool result = RunShape(out, settings);

    std::vector<int32_t> all;
    for (int32_t i = 0; i < out.GetPositionCount(); ++i)
        all.push_back(i);
    out.TopUpStartColonies(settings, all);

    float minSep = out.GetMinSeparation(), maxSep = out.GetMaxSeparation();
    // A Rift map is measured against its own tunable bounds, shifted by the record's offset, in
    // place of the record's general minimum and maximum.
    if (out.GetShape() == StarMapShape::SHAPE_RIFT) {
        minSep = out.GetSeparationOffset() + g_StarmapRiftMinSep;
        maxSep = out.GetSeparationOffset() + g_StarmapRiftMaxSep;
    }
    LogSystemSeparation(ComputeSeparationStats(out.GetPositionList(), minSep, maxSep));
    return result;
}
