#pragma once
// What the tactical map shows of an actor: its icon, the ghost blips around
// it and the wake it leaves. Every marker is on one global list while it
// exists, which the combat view walks. Ghost placement is presentation: it
// draws from a generator seeded by the clock, never from the battle's seeds.
#include "engine/core/Math.h"

#include <cstdint>
#include <list>
#include <vector>

class Actor;

struct WakeSegment {
    Vec3 midpoint;
    Vec3 direction;
    float length = 0.0f;
};

// Markers of every kind but the planet's and the moon's lie on the battle
// plane (z = 0): the view picks them where the click ray meets the plane.
bool IsPlaneMarkerKind(int32_t iconKind);

class SensorMarker {
public:
    // Icon kinds the map draws.
    enum Kind : int32_t {
        KIND_NONE = -1,
        KIND_PLANET = 0,
        KIND_MOON = 1,
        KIND_ASTEROID = 2,
        KIND_HOSTILE_MISSILE = 3,
        KIND_FRIENDLY_MISSILE = 4,
        KIND_HOSTILE_SHIP = 5,
        KIND_FRIENDLY_SHIP = 6,
        KIND_NODE_POINT = 7,
    };

    SensorMarker();
    ~SensorMarker();
    SensorMarker(const SensorMarker&) = delete;
    SensorMarker& operator=(const SensorMarker&) = delete;

    // Binds the marker to the actor (null clears what the map shows).
    void Reset(Actor* actor);
    void ResetIfBound();
    // One wake sample when the battle time has passed the next sample time.
    void RecordWake(float battleTime);
    void Hide();

    static const std::list<SensorMarker*>& GetAll() { return s_Markers; }

    // The view's questions of the tactical map. RefreshSphere recomputes the
    // view sphere: the actor's picking sphere, on the battle plane for the
    // plane kinds, a ship's radius by its class, at least 1.
    void RefreshSphere();
    // The ghost offset at that index; (0, 0, 0) outside 0 .. ghost count - 1.
    Vec3 GetGhostOffset(int32_t index) const;
    // The actor's velocity, zero while the battle is paused. The marker must
    // have an actor.
    Vec3 GetActorVelocity() const;
    // The view's picking radius of a ship of that class (destroyer, cruiser,
    // dreadnought); 0 for another class.
    static float GetShipClassRadius(int32_t shipClass);
    static constexpr float kMinViewRadius = 1.0f;

    int32_t m_WakeClass = 0;
    float m_NextWakeTime = 0.0f;
    Actor* m_pActor = nullptr;
    Vec3 m_ViewCentre;
    float m_ViewRadius = 0.0f;
    int32_t m_IconKind = KIND_NONE;
    uint8_t m_bVisible = 0;
    int32_t m_GhostCount = 0;
    std::vector<Vec3> m_GhostOffsets;
    std::list<WakeSegment> m_Wake;

private:
    static std::list<SensorMarker*> s_Markers;
    std::list<SensorMarker*>::iterator m_Registration;
};
