#pragma once
// A circle in the battle plane around the battle's planet, looked up by an
// orbit type (what it is for) and a transport (the drive of the ships
// concerned). The arrival code places each player's start on its orbit; the
// defence platforms ride an orbit as its members, each at an angle that the
// orbit advances every frame. A member joins and leaves only through
// ShipBase::SetOrbit, so the ship and the list always agree.
#include "engine/core/Math.h"
#include "engine/core/sim/Entity.h"
#include "game/combat/session/PlanetListener.h"

#include <cstdint>
#include <vector>

class GameCombatSim;
class ShipBase;

enum OrbitType : int32_t {
    ORBIT_DEFENDER = 0,
    ORBIT_ATTACKER = 1,
    ORBIT_LARGESAT = 2,
    ORBIT_MEDSAT = 3,
    ORBIT_SMALLSAT = 4,
    ORBIT_ASTRALBODY = 5,
    ORBIT_MEETINGENCOUNTER = 6,
    ORBIT_RAIDER = 7,
    ORBIT_FREIGHTER = 8,
    ORBIT_TYPE_COUNT = 9,
};

constexpr int32_t kOrbitTransports = 6;
constexpr int32_t kOrbitSlots = ORBIT_TYPE_COUNT * kOrbitTransports;

// The name of an orbit type ("" outside 0-8) and the type of a name (9 for
// none); the transport names "stl" ... "farcast" (6 for none).
const char* OrbitTypeName(int32_t type);
int32_t OrbitTypeFromName(const char* name);
const char* OrbitTransportName(int32_t transport);
int32_t OrbitTransportFromName(const char* name);
// 7 raider; else 4 satellite; else 6 meeting; else 0 defends; else 1.
int32_t OrbitTypeFor(bool defends, bool raider, bool satellite, bool meeting);
// atan2(x, y): 0 along +y, pi/2 along +x.
float HeadingOf(const Vec3& v);
// The radial direction (sin a, cos a, 0) and the tangent (cos a, -sin a, 0)
// of a heading.
void HeadingToAxes(float angle, Vec3& outRadial, Vec3& outTangent);
// The angle a chord of that length spans on a circle of that radius.
float ChordAngle(float length, float radius);

class Orbit : public InfoEntity {
public:
    static constexpr float kDefaultRadius = 5000.0f;
    static constexpr float kFullCircle = 6.2831855f;
    // Seconds between two re-readings of the members' angles from where they are.
    static constexpr float kLayoutPeriod = 5.0f;
    // Destroyers ride above the orbit's plane, cruisers below it.
    static constexpr float kClassHeight = 33.0f;

    struct Member {
        ShipBase* m_pShip = nullptr;
        uint32_t m_Handle = 0;
    };

    Orbit() : m_PlanetListener(*this) {}
    // Every member leaves (its orbit becomes null); the orbit stops listening
    // to the planet.
    ~Orbit() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void OnCreate() override;
    void OnSpawn() override;
    // Re-reads the members' angles every kLayoutPeriod, then advances them.
    void Update() override;
    bool ReadScriptBlock(ScriptReader& reader) override;
    uint32_t SyncLogState() override;

    // Appends a member and returns its handle (never 0); null is refused with 0.
    // Called by ShipBase::SetOrbit.
    uint32_t AddMember(ShipBase* ship);
    void RemoveMember(uint32_t handle);
    const std::vector<Member>& GetMembers() const { return m_Members; }
    // Orders the members so that the classes alternate around the orbit.
    void ArrangeMembers();
    // Arranges, spaces evenly and places the members at a common speed.
    void PlaceMembers();
    // The k-th of n members gets angle k x 2pi / n.
    void SpreadEvenly();
    float GetOrbitSpeed() const { return m_OrbitSpeed; }

    // Takes the planet's centre and radius (none: the origin, 0). The orbit
    // does so when it is made and whenever the battle's planet changes, so an
    // orbit of the environment, read before the planet exists, still circles it.
    void ReadPlanet();
    // Sets the type and transport and files the orbit in the battle's table.
    void SetSlot(int32_t type, int32_t transport);
    void PositionAt(float angle, Vec3* position, Vec3* radial, Vec3* tangent) const;
    // Rows tangent, radial, up, position; facing other than 1 turns the body
    // to face the planet.
    void TransformAt(float angle, int32_t facing, Mat4& out) const;
    // The start transform of a player's ships at an angle: defenders (role 1)
    // face outward, everyone else the planet.
    void StartTransform(float angle, int32_t role, Mat4& out) const
    {
        TransformAt(angle, role == 1 ? 1 : 0, out);
    }
    // Moves angles apart so that neighbouring bodies of the given sizes keep
    // a gap of margin.
    void SpreadAngles(float* angles, const float* sizes, int32_t count, float margin) const;
    float GetCircleRadius() const { return m_Radius + m_PlanetRadius; }

    // The members' common linear speed, written by PlaceMembers.
    float m_OrbitSpeed = 0.0f;
    float m_AngularSpeed = 0.0f;
    float m_CentreX = 0.0f;
    float m_CentreY = 0.0f;
    float m_Radius = kDefaultRadius;
    float m_PlanetRadius = 0.0f;
    float m_NextLayoutTime = 0.0f;
    int32_t m_Type = 0;
    int32_t m_Transport = 0;

    static ClassDesc s_ClassDesc;

private:
    class PlanetListener : public IPlanetListener {
    public:
        explicit PlanetListener(Orbit& orbit) : m_Orbit(orbit) {}
        void OnPlanetChanged() override { m_Orbit.ReadPlanet(); }

    private:
        Orbit& m_Orbit;
    };

    GameCombatSim* Battle() const;

    PlanetListener m_PlanetListener;
    GameCombatSim* m_pListenedBattle = nullptr;
    std::vector<Member> m_Members;
    uint32_t m_NextHandle = 1;
};
