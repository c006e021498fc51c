/*
 * Translates between shape numbers, their fixed names and their localized labels, and draws a
 * shape for Random. Number lookups share one range test and one name table indexed by the shape
 * number, so the table's rows must stay in the order of the enum.
 */
#include "game/strategy/galaxy/StarMapShape.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/StringTable.h"

#include <strings.h>

namespace {

// The name is fixed text that FromName matches; the label is what players see in their language.
struct ShapeNames {
    const char* m_Name;
    // "@" and the string-table label, for Localize.
    const char* m_Label;
};

// Tournament shares the Disk label.
constexpr ShapeNames kShapeNames[StarMapShape::SHAPE_COUNT] = {
    {"Sphere", "@MAPSHAPE_SPHERE"},
    {"Clusters", "@MAPSHAPE_CLUSTERS"},
    {"Spiral", "@MAPSHAPE_SPIRAL"},
    {"Arm", "@MAPSHAPE_ARM"},
    {"Hourglass", "@MAPSHAPE_HOURGLASS"},
    {"Rift", "@MAPSHAPE_RIFT"},
    {"Tournament", "@MAPSHAPE_DISK"},
    {"Custom", "@MAPSHAPE_CUSTOM"},
    {"Hollow", "@MAPSHAPE_HOLLOW"},
    {"Collision", "@MAPSHAPE_COLLISION"},
    {"2D", "@MAPSHAPE_2D"},
    {"Globular", "@MAPSHAPE_GLOBULAR"},
    {"Random", "@MAPSHAPE_RANDOM"},
    {"Tube", "@MAPSHAPE_TUBE"},
    {"Ring", "@MAPSHAPE_RING"},
    {"Nursery", "@MAPSHAPE_NURSERY"},
    {"Barred", "@MAPSHAPE_BARRED"},
    {"Disk", "@MAPSHAPE_DISK"},
};

bool IsShape(int32_t shape)
{
    return shape >= 0 && shape < StarMapShape::SHAPE_COUNT;
}

} // namespace

// Tournament, Custom and Random itself are left out, which makes 15 of the 18 shapes. The order
// matters: moving an entry changes the shape that a given generator state draws.
const int32_t StarMapShape::kRandomTable[kRandomTableLength] = {
    SHAPE_SPHERE, SHAPE_CLUSTERS, SHAPE_SPIRAL,  SHAPE_ARM,      SHAPE_HOURGLASS,
    SHAPE_RIFT,   SHAPE_2D,       SHAPE_HOLLOW,  SHAPE_GLOBULAR, SHAPE_COLLISION,
    SHAPE_TUBE,   SHAPE_RING,     SHAPE_NURSERY, SHAPE_BARRED,   SHAPE_DISK,
};

const char* StarMapShape::GetName(int32_t shape)
{
    if (!IsShape(shape)) {
        LogWarningLevel(2, "StarMapShape: Unknown type %d.\n", shape);
        return "";
    }
    return kShapeNames[shape].m_Name;
}

const char* StarMapShape::GetLabel(int32_t shape)
{
    if (!IsShape(shape)) {
        LogWarningLevel(2, "StarMapShape: Unknown type %d.\n", shape);
        // Unlike GetName, which returns "", this falls back to a real label so that the screen has
        // something to show.
        return Localize(kShapeNames[SHAPE_CUSTOM].m_Label);
    }
    return Localize(kShapeNames[shape].m_Label);
}

bool StarMapShape::FromName(int32_t* out, const char* name)
{
    if (!out || !name || !name[0])
        return false;
    // The loop covers all shapes, so "custom" gives 7 and "random" gives 12, although neither is
    // itself a shape that can be drawn.
    for (int32_t shape = 0; shape < SHAPE_COUNT; ++shape)
        if (strcasecmp(name, kShapeNames[shape].m_Name) == 0) {
            *out = shape;
            return true;
        }
    return false;
}

int32_t StarMapShape::DrawRandom(uint32_t& state)
{
    // The upper bound is the last index, 14, and the generator state advances for the caller.
    return kRandomTable[RandomIntInRange(state, 0, kRandomTableLength - 1)];
}
