#pragma once
// An asteroid monitor: an armed station that turns slowly about its vertical
// axis where it was placed and fires with the weapons of its section. The
// non-player side's monitor is the Monitor encounter's (MonitorEncounter); a
// player's monitor (its special project's ship) comes with the player's other
// ships. Its owner can never select or order it. The battle's ship creation
// makes one for every launch entry whose first section is the monitor's
// (CreateMonitor); PlaceMonitor stands it facing the centre and clears the
// rocks around it.
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipMovement.h"

#include <cstdint>

class GameCombatSim;
class Monitor;
class ShipLaunchParams;

// Holds the monitor at its order's point, turning at ASTEROIDMONITOR_ROTATE_
// SPEED about the vertical axis.
class MonitorNavigator final : public SteeringCallback {
public:
    explicit MonitorNavigator(Monitor& monitor) : m_Monitor(monitor) {}
    void Compute(ShipMovement& nav, CombatWaypoint& target, ShipDynamics& limits, float dt) override;

private:
    Monitor& m_Monitor;
};

class Monitor : public ShipBase {
public:
    // The section that makes a launch entry a monitor.
    static constexpr const char* kSectionName = "_AsteroidMonitor";
    static constexpr const char* kSectionPath = "Species/_NPC/sections/_AsteroidMonitor.shipsection";

    Monitor();
    ~Monitor() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // The ship's spawn, then its place in traffic and its spin.
    void OnSpawn() override;

    static ClassDesc s_ClassDesc;

private:
    MonitorNavigator m_Navigator{*this};
};

// A monitor built from the launch entry, not spawned; null, with a log line,
// when the entry does not build. A monitor of the non-player species (4)
// holds its fire for ASTEROIDMONITOR_INITIAL_WEAPONSFREE_DELAY seconds.
ShipBase* CreateMonitor(GameCombatSim& battle, const ShipLaunchParams& entry);
// Stands the monitor range along d facing the centre, orders it to stop
// there and removes every asteroid within 1000 of it. False for null.
bool PlaceMonitor(Monitor* monitor, const Vec3& d, float range);
