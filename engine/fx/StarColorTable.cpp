/*
 * Holds the star colours as floats, ready for PackColour.
 */
#include "engine/fx/StarColorTable.h"

// Takes channels as 0..255 and divides by a float, since integer division would give 0; alpha is
// 1, fully opaque.
#define STAR_COLOR(r, g, b)                                                                                  \
    {                                                                                                        \
        r / 255.0f, g / 255.0f, b / 255.0f, 1.0f                                                             \
    }

const float StarColorTable[kStarColorCount][4] = {
    STAR_COLOR(155, 176, 255), STAR_COLOR(170, 191, 255), STAR_COLOR(202, 215, 255),
    STAR_COLOR(248, 247, 255), STAR_COLOR(255, 244, 234), STAR_COLOR(255, 210, 161),
    STAR_COLOR(255, 204, 111),
};

#undef STAR_COLOR
