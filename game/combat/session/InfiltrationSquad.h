#pragma once
// The infiltration squad (kind 7) of an attacking computer player whose
// fleet no hostile player has seen yet: the ships that were never in a squad
// slip around the planet to an orbit point beside their rally centre, and
// once they are seen or have arrived they disband back to the AI. Being seen
// sets the AI's spotted flag, after which no further infiltration squads form.
#include "engine/core/Math.h"
#include "game/combat/session/Squad.h"

class InfiltrationSquad : public Squad {
public:
    // The scan for hostile eyes runs once per this many battle seconds.
    static constexpr float kScanPeriod = 1.0f;
    // Members this close to their destinations have arrived.
    static constexpr float kArrivedDistance = 200.0f;

    explicit InfiltrationSquad(CombatPlayerAI& ai) : Squad(ai, KIND_INFILTRATION) {}

    void Tactic() override;

    bool IsEngaged() const { return m_bEngaged; }
    float GetEngageTime() const { return m_EngageTime; }
    const Vec3& GetRallyCentre() const { return m_RallyCentre; }
    const Vec3& GetOrbitPointTarget() const { return m_OrbitPoint; }
    float GetNextScanTime() const { return m_NextScanTime; }

private:
    // True when a hostile player that does not merely observe sees a member
    // or may aim at it; sets the AI's spotted flag.
    bool IsSeen() const;

    bool m_bEngaged = false;
    float m_EngageTime = 0.0f;
    Vec3 m_RallyCentre = {0.0f, 0.0f, 0.0f};
    Vec3 m_OrbitPoint = {0.0f, 0.0f, 0.0f};
    float m_NextScanTime = 0.0f;
};
