#pragma once
// A Berserker's pyramid: a craft of the non-player side that circles the
// battle's planet on a tilted orbit (the planet's sensor radius + 200 out;
// (0, 0, 0) at 1000 without a planet) at a fifth of its top speed and, on
// station (within 10 of its orbit point and within 5 degrees of its
// heading), sterilises the planet with its dust beam: the planet loses
// BERSERKER_STERILIZER_BEAM_DAMAGE_POP_RATE population a second. A stopped
// beam starts again no sooner than 5 seconds after it last started.
//
// It registers its own traffic record (2 x its bounding radius). The beam's
// effect and sound are looks only: the damage never waits on them.
#include "game/combat/entities/Ship.h"
#include "game/encounters/combat/VonNeumannNavigator.h"

#include <memory>

class ParticleSystemHandle;
class Sound3D;
class TrafficAgent;

class VNPyramid : public Ship {
public:
    static constexpr float kTrafficScale = 2.0f;
    static constexpr float kOrbitSpeedShare = 0.2f;
    static constexpr float kOrbitGap = 200.0f;
    static constexpr float kOpenOrbitRadius = 1000.0f;
    static constexpr float kStationReach = 10.0f;
    static constexpr float kStationAngleDegrees = 5.0f;
    static constexpr float kRestartDelay = 5.0f;
    static constexpr float kSurfaceInset = 10.0f;
    static constexpr const char* kDusterFrame = "PlanetDuster01";
    static constexpr const char* kDustEffect = "Effects/VonHarvestBerserk.effect";
    static constexpr const char* kDustSound = "Sounds/Weapons/bem_planetduster_impact.wav";

    VNPyramid();
    // Stops the beam's look; takes the record out of traffic.
    ~VNPyramid() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void OnSpawn() override;
    // The ship's update, its record, the orbit's advance, the orbit point as
    // its order, then the dust beam.
    void Update() override;

    // The sphere it orbits: centre and radius.
    void GetOrbitSphere(Vec3& centre, float& radius) const;
    // The point of the orbit at the angle: where, which way it faces (along
    // the orbit, the outward direction up) and how fast.
    CombatWaypoint OrbitPoint(float angle) const;
    bool IsOnStation() const;

    void SetOrbitAngle(float angle) { m_OrbitAngle = angle; }
    float GetOrbitAngle() const { return m_OrbitAngle; }
    void SetTilt(const Mat4& tilt) { m_Tilt = tilt; }
    const Mat4& GetTilt() const { return m_Tilt; }
    bool IsDusting() const { return m_bDusting; }
    float GetNextStart() const { return m_NextStart; }
    TrafficAgent* GetTrafficRecord() const { return m_pTraffic.get(); }

    static ClassDesc s_ClassDesc;

private:
    void RefreshTraffic();
    void UpdateDustBeam(float dt);
    void StopDusting();
    void AimDuster(const Vec3& surfacePoint);

    float m_OrbitAngle = 0.0f;
    Mat4 m_Tilt;
    VNCraftNavigator m_Navigator{*this, true};
    std::unique_ptr<TrafficAgent> m_pTraffic;
    bool m_bDusting = false;
    float m_NextStart = 0.0f;
    ParticleSystemHandle* m_pDustEffect = nullptr;
    Sound3D* m_pDustSound = nullptr;
};
