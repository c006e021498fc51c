/*
 * Turns random draws into points of four shapes. The frustum and tube constructors work out their
 * derived figures once, and Sample only reads them. The generator state is all that a sample
 * changes, so the same shape and state give the same point again.
 */
#include "game/strategy/galaxy/PointVolume.h"

#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

} // namespace

Vec3 OriginPoint()
{
    return Vec3(0.0f, 0.0f, 0.0f);
}

FrustumVolume::FrustumVolume(float r0, float z0, float r1, float z1, bool flag)
    : m_R0(r0), m_Z0(z0), m_R1(r1), m_Z1(z1), m_bFlag(flag)
{
    const double height = static_cast<double>(z1) - z0;
    m_Slope = height != 0.0 ? (static_cast<double>(r1) - r0) / height : 0.0;
    m_Intercept = r0 - z0 * m_Slope;
    m_C0 = 0.0;
    // This is the value of c in Sample at u = 1. With r0 2, z0 0, r1 0 and z1 4 the slope is -0.5,
    // the intercept 2 and m_C1 6.125 pi.
    m_C1 = kPi * (m_Intercept * m_Intercept + m_Intercept + m_Slope * m_Slope / 2.0);
}

Vec3 FrustumVolume::StartPoint(uint32_t& state) const
{
    // Equal radii fail both tests, so the start is then m_Z1 whatever the flag.
    const bool narrowFirst = (m_bFlag && m_R0 < m_R1) || (!m_bFlag && m_R0 > m_R1);
    return Vec3(0.0f, 0.0f, narrowFirst ? m_Z0 : m_Z1);
}

Vec3 FrustumVolume::Sample(uint32_t& state) const
{
    const double u = RandomFloat(state);
    const double k = m_Slope, m = m_Intercept;
    // c is 0 at u = 0 and m_C1 at u = 1, so z starts from m_Z1 and ends at m_Z0.
    const double c = kPi * (m * m * u + m * u * u + k * k * u * u * u / 2.0);
    const double span = m_C1 - m_C0;
    const double height = static_cast<double>(m_Z1) - m_Z0;
    // A frustum of no height or no cross-section has no height law: its base.
    const double z = span != 0.0 ? m_Z0 + height * (m_C1 - c) / span : m_Z0;
    const double r = height != 0.0 ? m_R0 + (z - m_Z0) / height * (static_cast<double>(m_R1) - m_R0) : m_R0;
    const double rho = RandomFloat(state) * r;
    const double angle = 2.0 * kPi * RandomFloat(state);
    return Vec3(static_cast<float>(rho * std::cos(angle)), static_cast<float>(rho * std::sin(angle)),
                static_cast<float>(z));
}

Vec3 TorusVolume::Sample(uint32_t& state) const
{
    const double theta = 2.0 * kPi * RandomFloat(state);
    const double phi = 2.0 * kPi * RandomFloat(state);
    const double t = RandomFloat(state);
    const double c = t * m_MinorRadius * std::cos(phi) + m_MajorRadius;
    return Vec3(static_cast<float>(c * std::cos(theta)), static_cast<float>(c * std::sin(theta)),
                static_cast<float>(t * m_MinorRadius * std::sin(phi)));
}

Vec3 BallVolume::Sample(uint32_t& state) const
{
    Vec3 p;
    RandomPointInBall(p, state);
    return Vec3(p.x * m_Radius, p.y * m_Radius, p.z * m_Radius);
}

TubeVolume::TubeVolume(float volume, float wallThickness)
{
    // A volume of 48 pi gives an outer radius of 2 and a length of 12. A wall of 0.5 leaves an
    // inner radius of 1.5; one of 2 or more leaves no hollow.
    m_OuterRadius = static_cast<float>(std::cbrt(static_cast<double>(volume) / (kLengthPerRadius * kPi)));
    m_Length = kLengthPerRadius * m_OuterRadius;
    m_InnerRadius = std::max(m_OuterRadius - wallThickness, 0.0f);
}

Vec3 TubeVolume::Sample(uint32_t& state) const
{
    const double angle = 2.0 * kPi * RandomFloat(state);
    const double x = RandomFloat(state) * static_cast<double>(m_Length) - m_Length / 2.0;
    const double rho =
        m_InnerRadius + RandomFloat(state) * (static_cast<double>(m_OuterRadius) - m_InnerRadius);
    return Vec3(static_cast<float>(x), static_cast<float>(rho * std::sin(angle)),
                static_cast<float>(rho * std::cos(angle)));
}
