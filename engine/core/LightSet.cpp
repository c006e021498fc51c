/*
 * Holds one constant, default-built light set and hands out its address.
 */
#include "engine/core/LightSet.h"

namespace {
const LightSet s_DefaultLightSet;
} // namespace

const LightSet* GetDefaultLightSet()
{
    return &s_DefaultLightSet;
}
