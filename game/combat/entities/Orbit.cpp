/*
 * Keeps ships on a circle around the battle's planet, with each ship's m_OrbitAngle as the state
 * that the rest works from. PlaceMembers orders the members, gives them angles and sets their
 * bodies moving; Update then advances the angles and from time to time reads them back from the
 * bodies. The planet listener refreshes the centre and radius that PositionAt and the angle
 * spreading use. ShipBase::SetOrbit, defined here too, pairs each ship with a handle in the member
 * list, and reading a script block files the orbit in the battle's table.
 */
#include "game/combat/entities/Orbit.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/ScriptReader.h"
#include "engine/net/SyncLog.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/GameCombatSim.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <strings.h>

namespace {

const EntityFactoryOf<Orbit> s_OrbitFactory;

// The order must follow the OrbitType values, since OrbitTypeFromName returns the index of the
// match as the type.
const char* const kTypeNames[ORBIT_TYPE_COUNT] = {"defender",         "attacker", "largesat",
                                                  "medsat",           "smallsat", "astralbody",
                                                  "meetingencounter", "raider",   "freighter"};
const char* const kTransportNames[kOrbitTransports] = {"stl",  "warp",     "stutter",
                                                       "node", "teleport", "farcast"};

} // namespace

namespace orbit_detail {

// Classes outside destroyer, cruiser and dreadnought count as destroyers.
int32_t ClassOf(const ShipBase& ship)
{
    const int32_t shipClass = ship.GetShipClass();
    return shipClass >= 0 && shipClass < 3 ? shipClass : 0;
}

} // namespace orbit_detail

ClassDesc Orbit::s_ClassDesc("Orbit", "InfoEntity", &s_OrbitFactory);

const char* OrbitTypeName(int32_t type)
{
    return type >= 0 && type < ORBIT_TYPE_COUNT ? kTypeNames[type] : "";
}

int32_t OrbitTypeFromName(const char* name)
{
    // A null name skips the loop and gives the same result as an unknown one: ORBIT_TYPE_COUNT,
    // which ReadScriptBlock takes as a bad name. Case does not matter.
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

void HeadingToAxes(float angle, Vec3& outRadial, Vec3& outTangent)
{
    const float s = std::sin(angle), c = std::cos(angle);
    outRadial = Vec3(s, c, 0.0f);
    outTangent = Vec3(c, -s, 0.0f);
}

float ChordAngle(float length, float radius)
{
    // Stops the division below from blowing up on a circle with next to no radius.
    if (radius <= 0.0001f)
        return 0.0f;
    // A chord is 2 x radius x sin(angle / 2), solved here for the angle: 250 on a radius of 5000
    // gives 2 x asin(0.025), about 0.05. The clamp turns a chord longer than the diameter into
    // half a circle, where asin would otherwise return NaN.
    return 2.0f * std::asin(std::clamp(length / (2.0f * radius), -1.0f, 1.0f));
}

void ShipBase::SetOrbit(Orbit* orbit)
{
    // Leaving comes before joining, so a ship set to the orbit it is already on moves to the end
    // of the list under a new handle. ArrangeMembers relies on this to reorder the list.
    if (m_pOrbit)
        m_pOrbit->RemoveMember(m_OrbitHandle);
    m_pOrbit = orbit;
    m_OrbitHandle = orbit ? orbit->AddMember(this) : 0;
}

GameCombatSim* Orbit::Battle() const
{
    return GameCombatSim::Of(GetWorld());
}

Orbit::~Orbit()
{
    // The world lets go of an entity before it is destroyed: the battle
    // listened to is the one kept.
    if (m_pListenedBattle)
        m_pListenedBattle->RemovePlanetListener(&m_PlanetListener);
    // SetOrbit(nullptr) calls back into RemoveMember, which erases from m_Members. Looping over a
    // swapped-out copy keeps that from invalidating the iteration.
    std::vector<Member> members;
    members.swap(m_Members);
    for (const Member& member : members) {
        if (member.m_pShip->GetOrbit() == this)
            member.m_pShip->SetOrbit(nullptr);
    }
}

void Orbit::OnCreate()
{
    // The first reading is done here because the listener reports only later changes of the
    // planet.
    ReadPlanet();
    m_pListenedBattle = Battle();
    if (m_pListenedBattle)
        m_pListenedBattle->AddPlanetListener(&m_PlanetListener);
}

void Orbit::OnSpawn()
{
    if (CombatSim* world = GetWorld())
        m_NextLayoutTime = world->GetTime() + kLayoutPeriod;
}

void Orbit::Update()
{
    CombatSim* world = GetWorld();
    if (!world)
        return;
    const float now = world->GetTime();
    if (now >= m_NextLayoutTime) {
        // The platforms steer towards their angles but are pushed about;
        // the angles follow where they really are.
        for (const Member& member : m_Members) {
            const Vec3& at = member.m_pShip->GetRigidBody().m_ActiveConfig.m_Centroid;
            // The height is left out, so the class offsets of PlaceMembers do not affect the
            // angle. A ship exactly at the centre keeps a zero offset, which is not normalized and
            // gives heading 0.
            Vec3 offset(at.x - m_CentreX, at.y - m_CentreY, 0.0f);
            if (offset.x != 0.0f || offset.y != 0.0f)
                offset.Normalized(offset);
            member.m_pShip->m_OrbitAngle = HeadingOf(offset);
        }
        m_NextLayoutTime = now + kLayoutPeriod;
    }
    // Radians covered in the last step: at 0.01 radians per second, a step of 0.1 seconds adds
    // 0.001. This also runs on a frame that has just re-read the angles.
    const float step = world->GetLastStep() * m_AngularSpeed;
    // fmod keeps the sign of its first operand, and HeadingOf returns negative angles for half of
    // the circle, so m_OrbitAngle may lie below 0. Code that needs 0 to 2pi has to wrap it, as
    // SpreadAngles does.
    for (const Member& member : m_Members)
        member.m_pShip->m_OrbitAngle = std::fmod(member.m_pShip->m_OrbitAngle + step, kFullCircle);
}

uint32_t Orbit::AddMember(ShipBase* ship)
{
    if (!ship) {
        LogWarning("Orbit::AddMember: no ship\n");
        return 0;
    }
    // Counting starts at 1, which leaves 0 free to mean no membership in ShipBase::SetOrbit.
    const uint32_t handle = m_NextHandle++;
    m_Members.push_back({ship, handle});
    return handle;
}

void Orbit::RemoveMember(uint32_t handle)
{
    // An unknown handle removes nothing. The remaining members keep their order, which decides
    // their angles in SpreadEvenly.
    std::erase_if(m_Members, [handle](const Member& member) { return member.m_Handle == handle; });
}

// Deals the ships out of one queue per class and re-adds each to this orbit, so that the order of
// release becomes the order of the list. With two destroyers and two cruisers both spacings are 4
// / 2 = 2: a destroyer goes at count 0 and a cruiser at 1, the cruisers' second turn is refused
// because 2 - 1 is below 2, and the next pass releases a destroyer at 2 and a cruiser at 3.
void Orbit::ArrangeMembers()
{
    // 1. Queues by class, in list order.
    std::vector<ShipBase*> queues[3];
    for (const Member& member : m_Members)
        queues[orbit_detail::ClassOf(*member.m_pShip)].push_back(member.m_pShip);
    // 2.
    const int32_t total = static_cast<int32_t>(m_Members.size());
    // The least number of releases from one ship of a class to the next of the same class, rounded
    // down. Empty classes keep 0, which avoids dividing by zero.
    int32_t spacing[3] = {0, 0, 0};
    // -1 marks a class that has released nothing yet; its first ship does not have to wait for the
    // spacing.
    int32_t lastRelease[3] = {-1, -1, -1};
    for (int32_t k = 0; k < 3; ++k) {
        if (!queues[k].empty())
            spacing[k] = total / static_cast<int32_t>(queues[k].size());
    }
    // 3. Cruisers have two turns per pass.
    constexpr int32_t kPattern[] = {0, 1, 2, 1};
    // 4. A released member joins again at the end of the list; the ones never
    // released stay ahead of them.
    int32_t count = 0;
    bool taken = true;
    // The count grows only with a release, so a pass that releases nothing would repeat unchanged.
    // It ends the loop, whether or not ships are still queued.
    while (taken) {
        taken = false;
        for (int32_t k : kPattern) {
            std::vector<ShipBase*>& queue = queues[k];
            if (queue.empty() || (lastRelease[k] >= 0 && count - lastRelease[k] < spacing[k]))
                continue;
            // Taken from the back, so within a class the ship latest in the list is released
            // first.
            ShipBase* ship = queue.back();
            queue.pop_back();
            lastRelease[k] = count;
            // This changes m_Members, which is why the loop works on the queues and not on the
            // list itself.
            ship->SetOrbit(this);
            ++count;
            taken = true;
        }
    }
}

void Orbit::PlaceMembers()
{
    // 1. and 2.
    ArrangeMembers();
    SpreadEvenly();
    // 3. Everyone keeps the pace of the slowest member.
    m_OrbitSpeed = FLT_MAX;
    for (const Member& member : m_Members)
        m_OrbitSpeed = std::min(m_OrbitSpeed, member.m_pShip->m_forceLimits.m_MaxSpeed);
    const float radius = GetCircleRadius();
    if (radius > 0.0001f) {
        // Linear speed over radius gives radians per second: 50 on a circle of 5000 is 0.01.
        m_AngularSpeed = m_OrbitSpeed / radius;
    } else {
        LogWarning("Orbit::PlaceMembers: circle radius %f, the members stand still\n", radius);
        m_AngularSpeed = 0.0f;
    }
    // 4.
    for (const Member& member : m_Members) {
        ShipBase& ship = *member.m_pShip;
        Vec3 position, tangent;
        PositionAt(ship.m_OrbitAngle, &position, nullptr, &tangent);
        const int32_t shipClass = orbit_detail::ClassOf(ship);
        // PositionAt returns a height of 0, so the class offset has to be set after it.
        position.z = shipClass == ShipBase::kClassDestroyer ? kClassHeight
                     : shipClass == ShipBase::kClassCruiser ? -kClassHeight
                                                            : 0.0f;
        RigidBody& body = ship.GetRigidBody();
        // The body stores momentum, not velocity. The tangent has length 1 and points towards
        // growing angles, so every ship moves at m_OrbitSpeed in the direction in which Update
        // advances the angles.
        const float momentum = body.m_Mass * m_OrbitSpeed;
        body.m_ActiveConfig.m_Centroid = position;
        body.m_ActiveConfig.m_Momentum =
            Vec3(momentum * tangent.x, momentum * tangent.y, momentum * tangent.z);
        body.m_ActiveConfig.m_Orientation = Quat();
        body.m_ActiveConfig.m_RotMomentum = Vec3();
        ship.SetPosition(position);
    }
}

void Orbit::SpreadEvenly()
{
    const size_t n = m_Members.size();
    // Four members get 0, pi/2, pi and 3pi/2 in list order, so ArrangeMembers has to run first.
    // With no members the loop does not run and nothing is divided by 0.
    for (size_t k = 0; k < n; ++k)
        m_Members[k].m_pShip->m_OrbitAngle = static_cast<float>(k) * kFullCircle / static_cast<float>(n);
}

void Orbit::ReadPlanet()
{
    m_CentreX = m_CentreY = m_PlanetRadius = 0.0f;
    const GameCombatSim* battle = Battle();
    const Planet* planet = battle ? battle->GetCombatPlanet() : nullptr;
    if (!planet)
        return;
    // The sphere the planet is set up with: the one the battle's crash,
    // sensor and gate placement use too.
    const Sphere& sphere = planet->GetBoundingSphere();
    m_CentreX = sphere.center.x;
    m_CentreY = sphere.center.y;
    m_PlanetRadius = sphere.radius;
}

bool Orbit::ReadScriptBlock(ScriptReader& reader)
{
    // Keys may come in any order and unknown ones are passed over. A bad type or transport name is
    // logged and leaves the value set before, while a radius that is not a number reads as 0
    // through atof.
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
    // Done after the whole block, because the table slot depends on both type and transport.
    SetSlot(m_Type, m_Transport);
    return status == SCRIPT_OK;
}

void Orbit::SetSlot(int32_t type, int32_t transport)
{
    m_Type = type;
    m_Transport = transport;
    if (GameCombatSim* battle = Battle())
        battle->SetOrbit(type * kOrbitTransports + transport, this);
}

void Orbit::PositionAt(float angle, Vec3* position, Vec3* radial, Vec3* tangent) const
{
    Vec3 r, t;
    HeadingToAxes(angle, r, t);
    const float circle = GetCircleRadius();
    // Callers pass null for the outputs they do not need.
    if (position)
        *position = Vec3(m_CentreX + circle * r.x, m_CentreY + circle * r.y, 0.0f);
    if (radial)
        *radial = r;
    if (tangent)
        *tangent = t;
}

void Orbit::TransformAt(float angle, int32_t facing, Mat4& out) const
{
    Vec3 position, radial, tangent;
    PositionAt(angle, &position, &radial, &tangent);
    // Negating both axes is a half turn about the vertical. Negating just one would mirror the
    // body.
    if (facing != 1) {
        tangent = Vec3(-tangent.x, -tangent.y, -tangent.z);
        radial = Vec3(-radial.x, -radial.y, -radial.z);
    }
    const Vec3 rows[4] = {tangent, radial, Vec3(0.0f, 0.0f, 1.0f), position};
    // The translation goes in the last row and the axes in the first three, so only row 3 gets a 1
    // in the fourth column.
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
    // The index travels with the angle so that the results can go back to the caller's order after
    // sorting.
    for (int32_t i = 0; i < count; ++i)
        entries.push_back({i, WrapToRange(angles[i], 0.0f, kFullCircle), sizes[i]});
    // Stable, so bodies at equal angles keep the caller's order and the outcome does not depend on
    // how the library sorts ties.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.m_Angle < b.m_Angle; });
    for (size_t i = 1; i < entries.size(); ++i) {
        // Turns the required distance into an angle on this circle: sizes of 100 and 100 with a
        // margin of 50 make a chord of 250, about 0.05 radians at a circle radius of 5000. Angles
        // 1.00 and 1.02 then become 1.00 and 1.05. Bodies are only pushed forward, each against
        // its already moved predecessor, so a result may pass 2pi.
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
    // The floats are logged by their bit patterns, so even a difference in the last bit between
    // two machines shows.
    const std::pair<float, const char*> values[] = {{m_Radius, "m_Radius"},
                                                    {m_PlanetRadius, "m_PlanetRadius"},
                                                    {m_CentreX, "m_CentreX"},
                                                    {m_CentreY, "m_CentreY"},
                                                    {m_OrbitSpeed, "m_OrbitSpeed"},
                                                    {m_AngularSpeed, "m_AngularSpeed"},
                                                    {m_NextLayoutTime, "m_NextLayoutTime"}};
    for (const auto& [value, label] : values)
        sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(value), label);
    for (const Member& member : m_Members)
        sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(member.m_pShip->m_OrbitAngle), "m_OrbitAngle");
    return sum;
}
