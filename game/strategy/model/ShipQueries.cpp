/*
 * Turns ship classes, drive types and species into plain numbers, and grades hull damage and fleet
 * stealth. The functions are free and keep no state. ClassScaledSupply and ClassScaledShare are
 * inverses of each other built on ShipClassSize, so changing a class size shifts both conversions
 * together.
 */
#include "game/strategy/model/ShipQueries.h"

#include "game/defs/GameEnums.h"
#include "game/strategy/model/GalaxyLinks.h"
#include "game/strategy/model/ShipBlueprintSummary.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/TripleSum.h"

#include <algorithm>
#include <cmath>

float ShipClassSize(int32_t shipClass)
{
    switch (shipClass) {
    case SHIPCLASS_DESTROYER:
        return 1.0f;
    case SHIPCLASS_CRUISER:
        return 3.0f;
    case SHIPCLASS_DREADNOUGHT:
        return 6.0f;
    default:
        return 0.0f;
    }
}

float ClassScaledSupply(float amount, int32_t shipClass, float capacity)
{
    const float size = ShipClassSize(shipClass);
    // A class without a size buys nothing (instead of dividing by zero).
    if (std::fabs(amount) < kNearlyZero || size == 0.0f)
        return 0.0f;
    const float value = static_cast<float>(static_cast<double>(amount) / size * capacity);
    // Snapping to capacity hides rounding: a cruiser given 3 units with capacity 10 gets 3 / 3 x
    // 10, exactly a full tank.
    return std::fabs(value - capacity) < kNearlyZero ? capacity : value;
}

float ClassScaledShare(float amount, int32_t shipClass, float capacity)
{
    // The capacity test also catches negative values and guards the division below. A
    // dreadnought's 5 of capacity 10 is 5 x 6 / 10 = 3 units.
    if (std::fabs(amount) < kNearlyZero || capacity < kNearlyZero)
        return 0.0f;
    const float size = ShipClassSize(shipClass);
    const float value = static_cast<float>(static_cast<double>(amount) * size / capacity);
    return std::fabs(value - size) < kNearlyZero ? size : value;
}

float SpeedForDrive(int32_t driveType, const ShipDesign* design)
{
    if (!design)
        return 0.0f;
    return PickForDrive(driveType, design->m_Summary.m_NodeSpeed, design->m_Summary.m_FtlSpeed);
}

float PickForDrive(int32_t driveType, float nodeValue, float otherValue)
{
    return driveType == DRIVE_NODE ? nodeValue : otherValue;
}

int32_t SpeciesMovementKind(int32_t species)
{
    switch (species) {
    case 0:
    case 5:
        return 3;
    case 2:
        return 1;
    case 3:
        return 2;
    default:
        return 0;
    }
}

int32_t HealthBand(const TripleSum& current, const TripleSum& maximum, int32_t shipClass)
{
    float ratio = 1.0f;
    // The comparison relies on the dreadnought having a higher enum value than the smaller
    // classes.
    if (shipClass < SHIPCLASS_DREADNOUGHT) {
        for (int32_t i = 0; i < TripleSum::kSectionCount; ++i) {
            const float now = current.Get(i);
            const float most = maximum.Get(i);
            // Sections without a maximum are skipped. One section at 2 of 10 gives 0.2 and so band
            // 0, however whole the others are.
            if (now < most && most > 0.0f)
                ratio = std::min(ratio, now / most);
        }
    } else if (maximum.GetTotal() > 0.0f) {
        ratio = current.GetTotal() / maximum.GetTotal();
    }
    if (ratio < 0.33f)
        return 0;
    if (ratio < 0.66f)
        return 1;
    return 2;
}

float FleetStealthFactor(const StarMapNode* object)
{
    const IStarFleet* fleet = object ? object->AsFleet() : nullptr;
    if (!fleet)
        return 1.0f;
    // Starting at zero gives an empty fleet 0.0, and taking the maximum lets one ship without the
    // armour lift the whole fleet to 1.0.
    float factor = 0.0f;
    const int32_t count = fleet->GetShipCount();
    for (int32_t i = 0; i < count; ++i) {
        const StarShip* ship = fleet->GetShip(i);
        if (!ship)
            continue;
        factor = std::max(factor, ship->HasFlags(kCapabilityStealthArmour) ? 0.33f : 1.0f);
    }
    return factor;
}
