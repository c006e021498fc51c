#pragma once
// What the generated bindings (ScriptApi.pkg, made into C++ by tolua++ at
// build time) see: the user types and every function the package declares.
#include "game/script/ScriptApi.h"
#include "game/script/ScriptBuilders.h"
#include "game/script/ScriptClientOrders.h"
#include "game/script/ScriptClientRead.h"
#include "game/script/ScriptHandles.h"
#include "game/script/ScriptPaths.h"
#include "game/script/ScriptServerFunctions.h"

#include <cfloat>
#include <cmath>

// A script number as an integer argument: truncated toward zero, NaN as 0 and
// numbers beyond the 32-bit range held at its ends (a plain cast of those is
// undefined).
inline int ScriptNumberToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(value);
}

// A script number as a real argument: single precision, held within the
// float range.
inline float ScriptNumberToFloat(double value)
{
    if (std::isnan(value))
        return static_cast<float>(value);
    if (value > FLT_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(value);
}
