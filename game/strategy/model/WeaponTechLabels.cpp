/*
 * Holds two localized captions, hands them out through plain functions and registers them by the
 * name of this source file.
 */
#include "game/strategy/model/WeaponTechLabels.h"

#include "engine/core/LocalizedString.h"

DECLARE_LOCALIZED_STRING(s_Accuracy, "TECHWEAPON_ACCURACY");
DECLARE_LOCALIZED_STRING(s_Range, "TECHWEAPON_RANGE");

const char* WeaponTechAccuracyCaption()
{
    return s_Accuracy;
}

const char* WeaponTechRangeCaption()
{
    return s_Range;
}

void RegisterWeaponTechLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}
