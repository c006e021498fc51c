#pragma once
// The ship classes the battle fields: Ship (its stance, traffic agent,
// order target and squad), Wraith (a ship a weapon launches to land on the
// planet, kept from retreating on the way) and Carrier (runways and the
// fighters waiting for them).
#include "game/combat/entities/ShipBase.h"

#include <memory>
#include <vector>

class Squad;
class CombatPlayer;
class GameCombatSim;
class NodePoint;
class ShipSteering;
class TrafficAgent;

class Ship : public ShipBase {
public:
    Ship();
    ~Ship() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void OnCreate() override;
    void OnSpawn() override;
    void OnUnspawn() override;
    void Update() override;
    // The ship explodes; the local player hears of the loss.
    void OnDeath() override;
    bool ReadScriptBlock(ScriptReader& reader) override { return ParseKeys(reader) == 0; }

    // The creation keys of a scripted ship: the record they fill is built
    // and spawned at once.
    virtual int ParseKeys(ScriptReader& reader);

    // Breakoff may be ordered: the reserves take the ship back and it is not
    // the side's only best commander.
    virtual bool CanBreakOff() const;
    virtual bool CanRetreat() const;
    // The move target's two slots (no-ops here; monster classes use them):
    // the first when an update changed the move target, with the new actor;
    // the second at every update that leaves a move target, with it.
    virtual void OnOrderTargetChanged(Actor* target) {}
    virtual void OnOrderTargetHeld(Actor* target) {}
    void GetTeamColour(float colour[4]) const override;
    // Guns recharge slower with crew missing, boarders aboard or once captured.
    float GetRechargeTimeModifier() const override;

    // The Normal stance's step: the new executed order goes to the movement.
    void ApplyNewWaypoint();

    // Stances (ShipStances.cpp): once per think the stance steers the ship.
    void Think() override;
    // The move target: a force-fire bank's target first, else the nearest
    // enemy ship near the order.
    void UpdateMoveTarget();
    void PursueMove(Actor& target);
    void AggressiveMove(Actor& target);
    void StrafeMove(Actor& target);
    // A negative range takes the primary weapon's.
    void StandoffMove(Actor& target, float range);
    void BreakOff();
    void Retreat();
    // Straight away from the battle's centre at that speed.
    void Flee(float speed);
    bool CanJumpOut(float* seconds) const;
    void Depart(int32_t reason, Actor* via);
    // False unless leaving; the node id and link id of the node point left
    // through, else 0 and -1.
    bool GetDepartInfo(int32_t* reason, int32_t* nodeId, int32_t* linkId) const;
    void SetOrderTarget(const TargetRef& target);
    const TargetRef& GetOrderTarget() const { return m_OrderTarget; }
    void SetManeuverKind(int32_t kind) { m_ManeuverKind = kind; }
    void SetSquad(Squad* squad);
    Squad* GetSquad() const { return m_pSquad; }
    bool IsInSquad() const { return m_bInSquad; }
    void SetAIDisabled(bool disabled);
    void SetNoTrafficAgent(bool on);
    // The agent's sphere and velocity follow the body.
    void RefreshTrafficAgent();
    TrafficAgent* GetTrafficAgent() const { return m_pTrafficAgent.get(); }
    ShipSteering* GetSteering() const { return m_pSteering.get(); }

    int32_t m_RetreatReason = 0;
    int32_t m_RetreatWay = 4;
    int32_t m_ManeuverKind = 0;
    NetworkObjectRef m_RetreatTarget;
    float m_NextReplanTime = 0.0f;

    static ClassDesc s_ClassDesc;

private:
    void RunFightingStance();
    void RetreatByNodePoint();
    void RetreatByGate();
    void RetreatToOpenSpace();

    std::unique_ptr<TrafficAgent> m_pTrafficAgent;
    std::unique_ptr<ShipSteering> m_pSteering;
    Squad* m_pSquad = nullptr;
    bool m_bInSquad = false;
};

// Which of the candidates a ship's move target may be.
struct ChooseTargetFilter {
    const CombatPlayer* m_pOwner = nullptr;
    int32_t m_AttackerLimit = 2147483647;
};
// Mode 0: the accepted candidate nearest the centre; mode 1: the first
// accepted from a seeded start. The index, or -1 for none.
int32_t ChooseTarget(Actor** candidates, int32_t count, int32_t mode, const Vec3& centre,
                     const ChooseTargetFilter& filter);
// The shortest range of the ship's weapons; 800 without any.
float GetShortestWeaponRange(const ShipBase& ship, bool planetRule);
// The battle's node point nearest the position (the first on ties) among
// those whose threshold the value reaches and, with knownOnly, that the
// player knows; null without any (always with knownOnly and no player).
NodePoint* FindNearestNodePoint(GameCombatSim& battle, const CombatPlayer* player, const Vec3& position,
                                float value, bool knownOnly);

class Wraith : public Ship {
public:
    // Bits of m_WraithFlags.
    static constexpr uint8_t kWraithLaunched = 0x01;
    static constexpr uint8_t kWraithLanded = 0x02;
    static constexpr uint8_t kWraithFollowsPlanet = 0x04;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void Update() override;
    void CheckPlanetProximity() override;
    bool CanBreakOff() const override;
    bool CanRetreat() const override;
    // Flies to the planet's centre and lands once within its radius: the
    // planet takes a landing record and the ship leaves the field.
    void ApproachPlanet();
    // The wraith weapon sets the ship loose at the launch point: it flies
    // off along the direction, targetable and under orders, and spawns.
    void Launch(const Vec3& point, const Vec3& direction);
    void MarkHostilePlanet();
    // Its ground unit's leave time came: it flies again, off the planet.
    void LeavePlanet();

    uint8_t m_WraithFlags = 0;

    static ClassDesc s_ClassDesc;
};

struct Runway;

class Carrier : public Ship {
public:
    // A fighter waiting for a runway: its kind, placement and link.
    struct WaitingFighter {
        WaitingFighter(int32_t kind, Ship* fighter, const Mat4* placement);

        int32_t m_Kind = 0;
        Mat4 m_Placement;
        NetworkObjectRef m_Fighter;
    };

    // A fighter placed on a runway; it slides along it once launching.
    struct LaunchRecord {
        LaunchRecord(Runway* runway, const NetworkObjectRef& fighter, const Mat4& placement);

        Runway* m_pRunway = nullptr;
        bool m_bLaunching = false;
        float m_Travelled = 0.0f;
        Mat4 m_Current;
        Mat4 m_Placement;
        NetworkObjectRef m_Fighter;
    };

    // Fighters slide along their runways at this speed and leave at it.
    static constexpr float kLaunchSpeed = 100.0f;

    ~Carrier() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void Update() override;
    int ParseKeys(ScriptReader& reader) override;
    void OnSectionDestroyed(int32_t section) override;

    virtual void OnFighterLaunched(EntityBase* fighter) {}
    virtual void OnFighterReleased(EntityBase* fighter) {}

    int ParseRunway(ScriptReader& reader);
    int ParseFighter(ScriptReader& reader);
    // The exit frame, when given, sets the way along which fighters leave
    // (its forward axis); else the origin's.
    bool AddRunway(int32_t section, const char* origin, float length, int32_t kind, Frame* exit = nullptr);
    bool AddFighter(Ship* fighter, int32_t kind, const Mat4* placement);
    void PlaceFighterOnRunway(size_t waitingIndex, Runway& runway);
    void FillRunways();
    // Launches up to count fighters of the kind; returns how many.
    int32_t LaunchFighters(int32_t kind, int32_t count);
    // The same with the runways taken nearest the point first (their origins
    // as they stand now; ties keep the runways' order).
    int32_t LaunchFightersNearest(int32_t kind, int32_t count, const Vec3& point);
    // Takes a placed fighter into the carrier's amalgam, holds it and spawns it.
    void PrepareFighter(LaunchRecord& launch);
    // Puts the fighter at its distance along the runway.
    void PositionFighter(LaunchRecord& launch);
    void StartLaunch(Runway& runway);
    // Drops records of lost fighters, slides the launching ones and releases
    // those at their runway's end.
    void UpdateLaunches();
    // Sets the fighter free at the runway's end: speed 100 along the runway.
    void ReleaseFighter(LaunchRecord& launch);

    const std::vector<std::unique_ptr<Runway>>& GetRunways() const { return m_Runways; }
    const std::vector<std::unique_ptr<WaitingFighter>>& GetWaitingFighters() const
    {
        return m_WaitingFighters;
    }
    const std::vector<std::unique_ptr<LaunchRecord>>& GetLaunchingFighters() const
    {
        return m_LaunchingFighters;
    }

    static ClassDesc s_ClassDesc;

private:
    void DestroyFighter(const NetworkObjectRef& link);

    std::vector<std::unique_ptr<Runway>> m_Runways;
    std::vector<std::unique_ptr<WaitingFighter>> m_WaitingFighters;
    std::vector<std::unique_ptr<LaunchRecord>> m_LaunchingFighters;
};

// A launch runway on a carrier's section.
struct Runway {
    Carrier* m_pCarrier = nullptr;
    int32_t m_Section = 0;
    bool m_bReady = false;
    int32_t m_Kind = 0;
    Frame* m_pOrigin = nullptr;
    Frame* m_pDirection = nullptr;
    float m_Length = 0.0f;
    Carrier::LaunchRecord* m_pOccupant = nullptr;
};
