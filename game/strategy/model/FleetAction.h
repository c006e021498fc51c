#pragma once
// The validators of the special actions a ship can be told to do where it
// stands (colonize, deploy a gate, refine, mine, dump ore or prisoners, stop,
// refuel, repair). Each checks the fleet, the ship and the star system the
// fleet is at; the star map screen, the script functions and the strategy
// server all ask the same validators.
//
// Validators are short-lived: build one on the stack, set its flags, validate
// once or more, drop it. A refusal is never an error: it returns false and,
// only for a verbose validator, prints one "Can't ..." line. Nothing is
// changed by a check.
#include <cstdint>
#include <memory>
#include <vector>

class StarMapNode;
class IStarFleet;
class IStarSystem;
class StarShip;
class StrategyPlayer;

// What a ship is busy with; 0 is idle.
enum ShipActionCode : int32_t {
    SHIP_ACTION_IDLE = 0,
    SHIP_ACTION_COLONIZE = 1,
    SHIP_ACTION_DEPLOYGATE = 2,
    SHIP_ACTION_REFINE = 3,
    SHIP_ACTION_MINE = 4,
    SHIP_ACTION_DUMPORE = 5,
    SHIP_ACTION_SCUTTLE = 6,
    SHIP_ACTION_DUMPSLAVES = 7,
};

// How a player's ships meet an encounter.
enum AIPolicyCode : int32_t {
    AIPOLICY_OBSERVE = 0,
    AIPOLICY_IGNORE = 1,
    AIPOLICY_FIGHT = 2,
    AIPOLICY_FIGHTIF = 3,
    AIPOLICY_AUTOPEACE = 4,
    AIPOLICY_AUTO = 5,
};

// "Idle" ... "DumpSlaves"; "Unknown" for any other code.
const char* ActionName(int32_t code);
// The action's text from the string table; "Unknown" for any other code.
const char* ActionNameOrUnknown(int32_t code);
// "OBSERVE" ... "AUTO"; "" for any other code.
const char* AIPolicyName(int32_t code);
// False for OBSERVE, FIGHT and FIGHTIF; true for every other value.
bool AIPolicyAvoidsBattle(int32_t code);
// True for OBSERVE and FIGHT only.
bool AIPolicyObservesOrFights(int32_t code);
// Registers the action texts with the string table (start-up calls it).
void RegisterFleetActionLabels();

// The validator base: its three checks all pass, so it accepts any ship in a
// fleet (the star map screen checks scuttling with it).
class FleetAction {
public:
    FleetAction() = default;
    virtual ~FleetAction() = default;

    FleetAction& SetVerbose(bool verbose)
    {
        m_bVerbose = verbose;
        return *this;
    }
    // Set by the user interface: a ship busy with another action is refused,
    // and refuel and repair accept any ship whose design has the ability.
    FleetAction& SetInteractive(bool interactive)
    {
        m_bInteractive = interactive;
        return *this;
    }
    // Every accepted ship is appended to ships while it is set; a list given
    // here is emptied first, so it holds the ships of the checks that follow.
    FleetAction& SetAcceptedShips(std::vector<StarShip*>* ships)
    {
        m_pAcceptedShips = ships;
        if (ships)
            ships->clear();
        return *this;
    }
    bool IsVerbose() const { return m_bVerbose; }
    bool IsInteractive() const { return m_bInteractive; }

    virtual bool CheckShip(StarShip* ship) { return true; }
    virtual bool CheckFleet(IStarFleet* fleet) { return true; }
    virtual bool CheckTarget(IStarSystem* system, StrategyPlayer* player) { return true; }

    // The check every action shares: a ship is given and it is in a fleet.
    // The server's executors run only this one.
    bool ValidateShipInFleet(StarShip* ship);
    // The shared check, then the fleet, the ship, then the fleet's current
    // system (null in transit) with the fleet's owner; stops at the first refusal.
    bool ValidateShip(StarShip* ship);
    // The fleet, each of its ships, then the fleet's system and owner: true
    // when the fleet and its system pass and at least one ship does.
    bool ValidateFleet(IStarFleet* fleet);
    // The location's system (a fleet's current one; none for other locations)
    // for the player, then the ships of the player's fleets there: only the
    // given fleet for a fleet (and only when the player owns it), every fleet
    // of the player when there is no system. True when a ship is accepted.
    bool ValidateLocation(StrategyPlayer* player, StarMapNode* location);

protected:
    // Prints a refusal line at debug level when verbose; returns false.
    bool Refuse(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The fleet's ability word holds every bit of the ability.
    bool CheckFleetAbility(IStarFleet* fleet, uint32_t ability, const char* refusal);
    // The ship checks of the actions that need an ability: the ship has it
    // (the line is printed only when its design lacks it too), and an
    // interactive validator refuses a busy ship.
    bool CheckShipAbility(StarShip* ship, uint32_t ability, const char* notCapable, const char* busy);
    // The check of refuel and repair against the ship's supply reserve.
    bool CheckShipSupply(StarShip* ship, uint32_t ability, float reserve, const char* empty,
                         const char* notCapable);
    // Another player that is neither the player nor related to it has presence.
    static bool EnemyPresent(const IStarSystem* system, const StrategyPlayer* player);
    void Accept(StarShip* ship);

    bool m_bVerbose = false;
    std::vector<StarShip*>* m_pAcceptedShips = nullptr;
    bool m_bInteractive = false;
};

class FleetActionColonize : public FleetAction {
public:
    bool CheckShip(StarShip* ship) override;
    bool CheckFleet(IStarFleet* fleet) override;
    bool CheckTarget(IStarSystem* system, StrategyPlayer* player) override;
};

class FleetActionDeployGate : public FleetAction {
public:
    bool CheckShip(StarShip* ship) override;
    bool CheckFleet(IStarFleet* fleet) override;
    bool CheckTarget(IStarSystem* system, StrategyPlayer* player) override;
};

class FleetActionRefine : public FleetAction {
public:
    bool CheckShip(StarShip* ship) override;
    bool CheckFleet(IStarFleet* fleet) override;
    bool CheckTarget(IStarSystem* system, StrategyPlayer* player) override;

    // Hostile presence at the target does not refuse the order.
    bool m_bIgnoreEnemies = false;
};

class FleetActionMine : public FleetAction {
public:
    bool CheckShip(StarShip* ship) override;
    bool CheckFleet(IStarFleet* fleet) override;
    bool CheckTarget(IStarSystem* system, StrategyPlayer* player) override;

    bool m_bIgnoreEnemies = false;
};

class FleetActionDumpOre : public FleetAction {
public:
    bool CheckShip(StarShip* ship) override;
    bool CheckFleet(IStarFleet* fleet) override;
    bool CheckTarget(IStarSystem* system, StrategyPlayer* player) override;
};

class FleetActionDumpSlaves : public FleetAction {
public:
    bool CheckShip(StarShip* ship) override;
    bool CheckFleet(IStarFleet* fleet) override;
    bool CheckTarget(IStarSystem* system, StrategyPlayer* player) override;
};

class FleetActionRefuel : public FleetAction {
public:
    bool CheckShip(StarShip* ship) override;
    bool CheckFleet(IStarFleet* fleet) override;
};

class FleetActionRepair : public FleetAction {
public:
    bool CheckShip(StarShip* ship) override;
    bool CheckFleet(IStarFleet* fleet) override;
};

class FleetActionStop : public FleetAction {
public:
    bool CheckShip(StarShip* ship) override;
};

// The validator of a ship action code (the base validator for scuttling);
// null for Idle and unknown codes.
std::unique_ptr<FleetAction> CreateFleetAction(int32_t action);
