/*
 * Fills the table of the three hull classes in ShipClassEdict::Init and serves its records by
 * class number through ShipClass::Get; until Init has run, a lookup sees default values.
 */
#include "game/defs/ShipClass.h"

#include "game/defs/GameEnums.h"

namespace {

ShipClass s_ShipClasses[SHIPCLASS_COUNT];

void Fill(ShipClass& record, const char* requiredTech, int32_t index, int32_t ripDrive, int32_t gate,
          float length, int32_t deEquivalent)
{
    record.m_RequiredTech = requiredTech;
    record.m_Index = index;
    record.m_RipDriveTraffic = ripDrive;
    record.m_GateTraffic = gate;
    record.m_ApproximateLength = length;
    record.m_DEEquivalent = deEquivalent;
}

} // namespace

const ShipClass& ShipClass::Get(int32_t shipClass)
{
    if (shipClass >= 0 && shipClass < SHIPCLASS_COUNT)
        return s_ShipClasses[shipClass];
    // A class such as 3 or -1 lands here; its record keeps index -1, which no filled record has.
    static const ShipClass s_Default;
    return s_Default;
}

bool ShipClassEdict::Init()
{
    // Lengths triple from class to class, and the last value is the length over 30: 270 / 30 = 9.
    Fill(s_ShipClasses[SHIPCLASS_DESTROYER], "", 0, 1, 1, 30.0f, 1);
    Fill(s_ShipClasses[SHIPCLASS_CRUISER], "IND_CruisCon", 1, 3, 6, 90.0f, 3);
    Fill(s_ShipClasses[SHIPCLASS_DREADNOUGHT], "IND_DreadCon", 2, 6, 12, 270.0f, 9);
    return true;
}
