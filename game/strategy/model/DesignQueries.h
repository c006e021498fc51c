#pragma once
// What a ship design shows of its owner's weapons and technologies: the
// weapons in its gun banks, the techs of the options it chose and the techs
// its sections require. A player that meets another player's ships records
// them as observed weapons and techs. Each list holds every weapon or tech
// once, in ascending id order; a null design gives an empty list.
#include "game/strategy/model/DesignDefinitions.h"

#include <vector>

class ShipDesign;
class Tech;
class Weapon;

// The weapons of the gun banks of the slots whose section the design has;
// ids the weapon dictionary lacks are left out.
void GetDesignWeapons(std::vector<Weapon*>& out, const ShipDesign* design, const DesignDefinitions& defs);
void GetDesignWeapons(std::vector<Weapon*>& out, const ShipDesign* design);
// The techs of the options of the design's sections that the design chose
// (a section's option counts when its name is in the slot's option list).
void GetDesignOptionTechs(std::vector<Tech*>& out, const ShipDesign* design, const DesignDefinitions& defs);
void GetDesignOptionTechs(std::vector<Tech*>& out, const ShipDesign* design);
// The techs the design's sections require by name. A requirement met by any
// of a group of techs names none of them and is left out.
void GetDesignRequiredTechs(std::vector<Tech*>& out, const ShipDesign* design, const DesignDefinitions& defs);
void GetDesignRequiredTechs(std::vector<Tech*>& out, const ShipDesign* design);
