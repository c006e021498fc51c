#include "game/combat/entities/Orbit.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/ScriptReader.h"
#include "engine/net/SyncLog.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/session/GameCombatSim.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <strings.h>

namespace {

const EntityFactoryOf<Orbit> s_OrbitFactory;

const char* const kTypeNames[ORBIT_TYPE_COUNT] = {"defender",         "attacker", "largesat",
                                                  "medsat",           "smallsat", "astralbody",
                                                  "meetingencounter", "raider",   "freighter"};
const char* const kTransportNames[kOrbitTransports] = {"stl",  "warp",     "stutter",
                                                       "node", "teleport", "farcast"};

} // namespace

ClassDesc Orbit::s_ClassDesc("Orbit", "InfoEntity", &s_OrbitFactory);

const char* OrbitTypeName(int32_t type)
{
    return type >= 0 && type < ORBIT_TYPE_COUNT ? kTypeNames[type] : "";
}

int32_t OrbitTypeFromName(const char* name)
{
    for (int32_t i = 0; name && i < ORBIT_TYPE_COUNT; ++i) {
        if (strcasecmp(name, kTypeNames[i]) == 0)
            return i;
    }
    return ORBIT_TYPE_COUNT;
}

const char* OrbitTransportName(int32_t transport)
{
    return transport >= 0 && transport < kOrbitTransports ? kTransportNames[transport] : "";
}

int32_t OrbitTransportFromName(const char* name)
{
    for (int32_t i = 0; name && i < kOrbitTransports; ++i) {
        if (strcasecmp(name, kTransportNames[i]) == 0)
            return i;
    }
    return kOrbitTransports;
}

int32_t OrbitTypeFor(bool defends, bool raider, bool satellite, bool meeting)
{
    if (raider)
        return ORBIT_RAIDER;
    if (satellite)
        return ORBIT_SMALLSAT;
    if (meeting)
        return ORBIT_MEETINGENCOUNTER;
    return defends ? ORBIT_DEFENDER : ORBIT_ATTACKER;
}

float HeadingOf(const Vec3& v)
{
    return std::atan2(v.x, v.y);
}

float ChordAngle(float length, float radius)
{
    if (radius <= 0.0001f)
        return 0.0f;
    return 2.0f * std::asin(std::clamp(length / (2.0f * radius), -1.0f, 1.0f));
}

void Orbit::OnCreate()
{
    ReadPlanet();
}

void Orbit::ReadPlanet()
{
    m_CentreX = m_CentreY = m_PlanetRadius = 0.0f;
    auto* battle = dynamic_cast<GameCombatSim*>(GetWorld());
    const Planet* planet = battle ? battle->GetCombatPlanet() : nullptr;
    if (!planet)
        return;
    const Vec3& centre = planet->GetPosition();
    m_CentreX = centre.x;
    m_CentreY = centre.y;
    m_PlanetRadius = const_cast<Planet*>(planet)->GetWorldPickingSphere().radius;
}

bool Orbit::ReadScriptBlock(ScriptReader& reader)
{
    const int status = ForEachScriptValue(reader, [&](const ScriptEntry& entry) {
        if (strcasecmp(entry.m_Key, "radius") == 0) {
            m_Radius = static_cast<float>(std::atof(entry.m_Value));
        } else if (strcasecmp(entry.m_Key, "tangent") == 0) {
            LogWarning("Orbit tangent no longer supported (no support for ellipsoid orbits)\n");
        } else if (strcasecmp(entry.m_Key, "type") == 0) {
            const int32_t type = OrbitTypeFromName(entry.m_Value);
            if (type >= ORBIT_TYPE_COUNT)
                LogWarning("Bad orbit type %s!\n", entry.m_Value);
            else
                m_Type = type;
        } else if (strcasecmp(entry.m_Key, "transport") == 0) {
            const int32_t transport = OrbitTransportFromName(entry.m_Value);
            if (transport >= kOrbitTransports)
                LogWarning("Bad orbit transport %s!\n", entry.m_Value);
            else
                m_Transport = transport;
        }
    });
    SetSlot(m_Type, m_Transport);
    return status == SCRIPT_OK;
}

void Orbit::SetSlot(int32_t type, int32_t transport)
{
    m_Type = type;
    m_Transport = transport;
    if (auto* battle = dynamic_cast<GameCombatSim*>(GetWorld()))
        battle->SetOrbit(type * kOrbitTransports + transport, this);
}

void Orbit::PositionAt(float angle, Vec3* position, Vec3* radial, Vec3* tangent) const
{
    const float s = std::sin(angle), c = std::cos(angle);
    const float r = GetCircleRadius();
    if (position)
        *position = Vec3(m_CentreX + r * s, m_CentreY + r * c, 0.0f);
    if (radial)
        *radial = Vec3(s, c, 0.0f);
    if (tangent)
        *tangent = Vec3(c, -s, 0.0f);
}

void Orbit::TransformAt(float angle, int32_t facing, Mat4& out) const
{
    Vec3 position, radial, tangent;
    PositionAt(angle, &position, &radial, &tangent);
    if (facing != 1) {
        tangent = Vec3(-tangent.x, -tangent.y, -tangent.z);
        radial = Vec3(-radial.x, -radial.y, -radial.z);
    }
    const Vec3 rows[4] = {tangent, radial, Vec3(0.0f, 0.0f, 1.0f), position};
    for (int i = 0; i < 4; ++i) {
        out(i, 0) = rows[i].x;
        out(i, 1) = rows[i].y;
        out(i, 2) = rows[i].z;
        out(i, 3) = i == 3 ? 1.0f : 0.0f;
    }
}

void Orbit::SpreadAngles(float* angles, const float* sizes, int32_t count, float margin) const
{
    if (count <= 0 || !angles || !sizes)
        return;
    struct Entry {
        int32_t m_Index;
        float m_Angle;
        float m_Size;
    };
    std::vector<Entry> entries;
    for (int32_t i = 0; i < count; ++i)
        entries.push_back({i, WrapToRange(angles[i], 0.0f, 6.2831855f), sizes[i]});
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.m_Angle < b.m_Angle; });
    for (size_t i = 1; i < entries.size(); ++i) {
        const float needed =
            ChordAngle(margin + entries[i].m_Size + entries[i - 1].m_Size, GetCircleRadius());
        if (entries[i].m_Angle - entries[i - 1].m_Angle < needed)
            entries[i].m_Angle = entries[i - 1].m_Angle + needed;
    }
    for (const Entry& entry : entries)
        angles[entry.m_Index] = entry.m_Angle;
}

uint32_t Orbit::SyncLogState()
{
    uint32_t sum = BaseSyncLogState();
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_Type, "m_Type"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_Transport, "m_Transport"));
    for (float value : {m_Radius, m_PlanetRadius, m_CentreX, m_CentreY})
        sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(value), "m_Radius");
    return sum;
}
