#pragma once
// The map shapes a galaxy can be generated in, with their names and labels and
// the table that Random chooses from.
#include <cstdint>

struct StarMapShape {
    enum Value : int32_t {
        SHAPE_SPHERE = 0,
        SHAPE_CLUSTERS = 1,
        SHAPE_SPIRAL = 2,
        SHAPE_ARM = 3,
        SHAPE_HOURGLASS = 4,
        SHAPE_RIFT = 5,
        SHAPE_TOURNAMENT = 6,
        SHAPE_CUSTOM = 7,
        SHAPE_HOLLOW = 8,
        SHAPE_COLLISION = 9,
        SHAPE_2D = 10,
        SHAPE_GLOBULAR = 11,
        SHAPE_RANDOM = 12,
        SHAPE_TUBE = 13,
        SHAPE_RING = 14,
        SHAPE_NURSERY = 15,
        SHAPE_BARRED = 16,
        SHAPE_DISK = 17,
        SHAPE_COUNT = 18,
    };

    // The shapes Random chooses from, in draw order.
    static constexpr int32_t kRandomTableLength = 15;
    static const int32_t kRandomTable[kRandomTableLength];

    // "" (logged) for a number outside the shapes.
    static const char* GetName(int32_t shape);
    // The current text of the shape's label; the Custom label (logged) outside the shapes.
    static const char* GetLabel(int32_t shape);
    // The first shape whose name matches without regard to case; false, out
    // untouched, for a null, empty or unknown name.
    static bool FromName(int32_t* out, const char* name);
    // One generator step: the table entry at |state| mod its length.
    static int32_t DrawRandom(uint32_t& state);
};
