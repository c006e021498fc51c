#pragma once
// The captions of the accuracy and range lines of a weapon technology's
// description; the description text itself is built by the research screens.
const char* WeaponTechAccuracyCaption();
const char* WeaponTechRangeCaption();

void RegisterWeaponTechLabels();
