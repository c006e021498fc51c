#pragma once
// How the AI composes a ship for a design request: special sections for
// the capability flags, a mission and a command section drawn from the
// role's section rules, the best engine, the researched options, and the
// best weapon for every bank (the favourite family first), with a share of
// point-defence weapons on the small standard banks.
//
// Lockstep: draws only from the AI client's random source, in this order:
// one pick per placed mission and command section, one coin toss before the
// weapons, one for the point-defence share when flag 0x20000 is clear and
// the class is above 0. The client must be on the script client stack.
#include "game/ai/AIDesignRequest.h"
#include "game/defs/SectionDictionary.h"

#include <cstdint>
#include <vector>

class Weapon;
struct SectionBank;

// Results of AIComposeShipBlueprint (9 only from the class variant).
enum AIComposeResult : int32_t {
    AICOMPOSE_DONE = 0,
    AICOMPOSE_RANGE = 1,
    AICOMPOSE_NO_MISSION = 2,
    AICOMPOSE_NO_COMMAND = 3,
    AICOMPOSE_NO_ENGINE = 4,
    AICOMPOSE_NO_CLOAK = 5,
    AICOMPOSE_NO_DEFLECTOR = 6,
    AICOMPOSE_NO_SENSORS = 7,
    AICOMPOSE_NO_WEAPON = 8,
    AICOMPOSE_NO_CLASS = 9,
};

// Composes into the (cleared) blueprint; with sectionsOnly it stops after
// the range test. A failed blueprint is partly filled: never submit it.
int32_t AIComposeShipBlueprint(AIPlayerContext* context, ResolvedBlueprint& blueprint,
                               const AIDesignRequest& request, bool sectionsOnly);
// The request's class, then its smaller (0x1) and larger (0x2) neighbour:
// 0 for the first that composes, else the first class's result.
int32_t AIComposeShipBlueprintForClasses(AIPlayerContext* context, const AIDesignRequest& request,
                                         bool sectionsOnly, ResolvedBlueprint& out);

// The first available section of the class that offers the option.
const SectionDictionary::Section* AIFindSectionWithOption(const AIPlayerContext* context, int32_t shipClass,
                                                          const char* optionName);

// Weapon picks for a bank (excludedTypes: weapon class ids, may be null).
const Weapon* AIPickBestWeapon(const AIPlayerContext* context, int32_t turretClass,
                               const std::vector<int32_t>* excludedTypes, int32_t turretSize,
                               bool noTracking);
const Weapon* AIPickBankWeapon(const AIPlayerContext* context, const std::vector<int32_t>* excludedTypes,
                               int32_t turretClass, int32_t turretSize, bool tinyOnly, bool noTracking);
const Weapon* AIPickColonizerWeapon(const AIPlayerContext* context, int32_t turretClass, int32_t turretSize,
                                    const std::vector<int32_t>* excludedTypes, bool noTracking);
// The weapon a bank carries fixed: its section's own weapon when players may
// not choose it (a hidden weapon); null for a bank that takes a pick.
const Weapon* AIFixedBankWeapon(const SectionBank& bank);
