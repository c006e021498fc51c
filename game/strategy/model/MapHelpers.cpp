/*
 * Holds small conversions and tests that keep no state between calls.
 */
#include "game/strategy/model/MapHelpers.h"

#include <strings.h>

namespace {

const char* const kSpecialTechs[] = {"IND_StlthArm"};

} // namespace

void ColorByState(float out[4], int32_t state)
{
    static const float kColors[4][4] = {{1.0f, 0.0f, 0.0f, 1.0f},
                                        {1.0f, 1.0f, 0.0f, 1.0f},
                                        {0.0f, 1.0f, 0.0f, 1.0f},
                                        {1.0f, 1.0f, 1.0f, 1.0f}};
    // Any state outside 0-2, negative ones included, picks the white fourth row, so the index
    // stays inside the table.
    const float* color = kColors[state >= 0 && state <= 2 ? state : 3];
    for (int32_t i = 0; i < 4; ++i)
        out[i] = color[i];
}

bool IsListedSpecialTech(const char* name)
{
    if (!name || !*name)
        return false;
    for (const char* tech : kSpecialTechs) {
        if (strcasecmp(tech, name) == 0)
            return true;
    }
    return false;
}

// The field does not keep the first value: with a total of 10, first 5 and second 3, the total
// becomes 15 and the field 3. The field counts as set even when the second value is 0.
void SetWithTotal(OptionalValue<int32_t>& field, int32_t& total, int32_t first, int32_t second)
{
    total += first;
    field.Set(second);
}
