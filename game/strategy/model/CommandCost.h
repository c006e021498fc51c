#pragma once
// Command counting, in half-destroyer units: the command category of a
// design, of a strategy ship and of a combat ship, what a ship of a category
// costs, and a command ship's quota with the player's command technology.
#include <cstdint>

class ShipDesign;
class StarShip;
struct CombatTechMask;

// What command counting needs of a ship in battle. The battle's ship class
// implements it.
class ICombatCommandShip {
public:
    virtual ~ICombatCommandShip() = default;
    virtual bool IsFirstSectionDefencePlatform() const = 0;
    // The ship's state bits (8: deployed, 0x10: a node missile).
    virtual uint32_t GetStateBits() const = 0;
    // Its entity class derives from "RiderBase", or from "Ship".
    virtual bool IsRider() const = 0;
    virtual bool IsShip() const = 0;
    virtual int32_t GetMode() const = 0;
    virtual int32_t GetSectionCount() const = 0;
    virtual int32_t GetSectionCommandQuota(int32_t index) const = 0;
    virtual float GetSectionHealth(int32_t index) const = 0;
    virtual int32_t GetShipClass() const = 0;
};

enum CommandCategoryValue : int32_t {
    COMMANDCATEGORY_FREE = 0,
    COMMANDCATEGORY_DEPLOYED = 1,
    COMMANDCATEGORY_RIDER = 2,
    COMMANDCATEGORY_NODEMISSILE = 3,
    COMMANDCATEGORY_WARSHIP = 4,
    COMMANDCATEGORY_MODE1 = 5,
    COMMANDCATEGORY_MODE2 = 6,
    COMMANDCATEGORY_MODE3 = 7,
    COMMANDCATEGORY_OTHER = 8,
};

// A section's default quota: six destroyers.
constexpr int32_t kDefaultCommandQuota = 12;

int32_t CommandCategory(const ShipDesign* design);
int32_t CommandCategory(const StarShip* ship);
int32_t CommandCategory(const ICombatCommandShip* ship);
// 1 for category 3, 2 x the class's destroyer equivalent for 4 and 7, else 0.
int32_t CommandCost(int32_t shipClass, int32_t category);
// Quotas above the default gain the command bonus of the player's technologies.
int32_t CommandQuotaWithBonus(int32_t quota, const CombatTechMask& playerTechs);
// The largest section quota (a destroyed section counts 12 unless the ship is
// a dreadnought), with the bonus.
int32_t CombatShipCommandQuota(const ICombatCommandShip* ship, const CombatTechMask& playerTechs);

// A strategy ship's command rating: the largest quota of its working sections,
// 12 without a command section (or design); above 12 each of the owner's two
// command technologies (combat algorithms, holo-tactical) adds 2. A ship
// rated above 12 is a command ship. 0 for no ship.
int32_t ShipCommandRating(const StarShip* ship);
// What the ship costs of a command quota: CommandCost of its design's class
// and its category (2, 6 and 18 for the three warship classes); 0 for no ship.
int32_t ShipCommandCost(const StarShip* ship);
