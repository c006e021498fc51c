#pragma once
// The swarm queen: the brood's travelling carrier. It claims the nearest
// large asteroid (size class 2 or more) within 4000 and nestles against it,
// damping the rock's drift; without one it fights aggressively, and without
// a target it stops. Every 2 seconds it launches up to 4 swarmers and 1
// drone from the runways nearest its asteroid (or, failing that, its
// target) when that is within 4000. Traffic sees it as three spheres along
// its length. A lost section sets all its banks to hold fire.
#include "engine/net/NetworkObject.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/TrafficManager.h"

class Asteroid;

class SwarmQueen : public Carrier {
public:
    static constexpr float kAsteroidRange = 4000.0f;
    static constexpr int32_t kMaxQueryCount = 1024;
    static constexpr int32_t kMinAsteroidSize = 2;
    static constexpr float kLaunchPeriod = 2.0f;
    static constexpr float kLaunchRange = 4000.0f;
    static constexpr int32_t kSwarmersPerLaunch = 4;
    static constexpr int32_t kDronesPerLaunch = 1;
    static constexpr float kSphereOffset = 0.35f;
    static constexpr float kAsteroidDamping = 0.8f;

    SwarmQueen();
    ~SwarmQueen() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void OnSpawn() override;
    void Update() override;
    void OnSectionDestroyed(int32_t section) override;

    // The claimed asteroid while it lives, or null.
    Asteroid* GetAsteroid() const;
    // The nearest asteroid the queen may claim from where it stands; null for none.
    Asteroid* FindAsteroid() const;
    const TrafficAgent& GetTrafficSphere(int32_t index) const { return m_Spheres[index]; }
    float GetNextLaunch() const { return m_NextLaunch; }
    // The point it launches toward now (its asteroid's or target's centre);
    // false for none.
    bool GetLaunchPoint(Vec3& out);

    static ClassDesc s_ClassDesc;

private:
    void UpdateSpheres();
    void Nestle(Asteroid& asteroid);

    TrafficAgent m_Spheres[3]{TrafficAgent(this), TrafficAgent(this), TrafficAgent(this)};
    NetworkObjectRef m_Asteroid;
    float m_NextLaunch = 0.0f;
};
