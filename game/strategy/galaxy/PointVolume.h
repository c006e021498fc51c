#pragma once
// Sampling volumes for galaxy generation: each draws random points of its shape
// from the generator's linear congruential state, which the caller keeps and
// every draw advances. The draws of one sample are listed with each volume;
// their order is part of the generated map.
#include "engine/core/Math.h"

#include <cstdint>

// (0, 0, 0): the start point of volumes without one of their own.
Vec3 OriginPoint();

class PointVolume {
public:
    virtual ~PointVolume() = default;
    // The first point of a fill is StartPoint instead of a random sample.
    virtual bool HasStartPoint() const = 0;
    virtual Vec3 StartPoint(uint32_t& state) const = 0;
    virtual Vec3 Sample(uint32_t& state) const = 0;
};

// A cone frustum along z: radius r0 at height z0, r1 at z1. The start point is
// the narrow end when flag is set and the wide end when it is clear. A sample
// takes three draws: height, radial distance (linear, so points crowd towards
// the axis), angle.
class FrustumVolume : public PointVolume {
public:
    FrustumVolume(float r0, float z0, float r1, float z1, bool flag);

    bool HasStartPoint() const override { return true; }
    Vec3 StartPoint(uint32_t& state) const override;
    Vec3 Sample(uint32_t& state) const override;

private:
    float m_R0;
    float m_Z0;
    float m_R1;
    float m_Z1;
    bool m_bFlag;
    // Radius against height: slope and intercept, and the height law's two ends.
    double m_Slope;
    double m_Intercept;
    double m_C0;
    double m_C1;
};

// A torus about z with major radius R and minor radius r; three draws per sample.
class TorusVolume : public PointVolume {
public:
    TorusVolume(float majorRadius, float minorRadius) : m_MajorRadius(majorRadius), m_MinorRadius(minorRadius)
    {
    }

    bool HasStartPoint() const override { return false; }
    Vec3 StartPoint(uint32_t& state) const override { return OriginPoint(); }
    Vec3 Sample(uint32_t& state) const override;

private:
    float m_MajorRadius;
    float m_MinorRadius;
};

// A ball of radius R about the origin, which is its start point; three draws per sample.
class BallVolume : public PointVolume {
public:
    explicit BallVolume(float radius) : m_Radius(radius) {}

    bool HasStartPoint() const override { return true; }
    Vec3 StartPoint(uint32_t& state) const override { return OriginPoint(); }
    Vec3 Sample(uint32_t& state) const override;

private:
    float m_Radius;
};

// A hollow cylinder along x of the given volume: outer radius ro with volume =
// 6 pi ro^3, length 6 ro, inner radius ro - wall (at least 0). Three draws per
// sample: angle, position along x, radial distance.
class TubeVolume : public PointVolume {
public:
    static constexpr float kLengthPerRadius = 6.0f;

    TubeVolume(float volume, float wallThickness);

    bool HasStartPoint() const override { return false; }
    Vec3 StartPoint(uint32_t& state) const override { return OriginPoint(); }
    Vec3 Sample(uint32_t& state) const override;

    float GetOuterRadius() const { return m_OuterRadius; }
    float GetInnerRadius() const { return m_InnerRadius; }
    float GetLength() const { return m_Length; }

private:
    float m_OuterRadius;
    float m_InnerRadius;
    float m_Length;
};
