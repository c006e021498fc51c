#pragma once
// The computer's control of a combat player. Once a second of battle time it
// waits for the fleet to arrive, gives the opening rally orders, decides when
// the fleet's hold fire ends and sorts every ship of the player into squads
// of eight kinds (Squad); the arrival code hands it each arriving
// wave too. Every decision reads lockstep state only (battle time, the
// battle's seeds A and B, ship and player state), so every machine forms the
// same squads. Squads are owned here, kept in creation order, and no two
// share a kind.
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

class Squad;
class CombatPlayer;
class CombatPlayerAI;
class Ship;
class ShipBase;

// When the fleet's hold fire ends by itself: never unless release, else once
// the battle time reaches time.
struct OpenFireDecision {
    bool release = false;
    float time = 0.0f;
};

// A launch record's tactic (1 planet assault, 5 escort; 2 to 4 do nothing):
// it places ships of the unassigned list before the general assignment.
class CombatAITactic {
public:
    static constexpr int32_t kPlanetAssault = 1;
    static constexpr int32_t kEscort = 5;

    CombatAITactic(CombatPlayerAI& ai, int32_t kind) : m_Kind(kind), m_AI(ai) {}
    int32_t GetKind() const { return m_Kind; }
    // Ships that already have a squad are left where they are.
    void AssignShips(const std::vector<Ship*>& ships);

private:
    void AssignPlanetAssault(const std::vector<Ship*>& ships);
    void AssignEscort(const std::vector<Ship*>& ships);

    int32_t m_Kind = 0;
    CombatPlayerAI& m_AI;
};

class CombatPlayerAI {
public:
    // Three draws of the battle's seed A give the squad-balance weights.
    explicit CombatPlayerAI(CombatPlayer& player);
    // Deletes the squads; ships still alive forget them.
    ~CombatPlayerAI();
    CombatPlayerAI(const CombatPlayerAI&) = delete;
    CombatPlayerAI& operator=(const CombatPlayerAI&) = delete;

    // The once-a-second step of the player's update.
    void Think();
    // Before the player's own handling: every squad hears the event, then
    // the squads left empty are deleted.
    void OnShipEvent(ShipBase* ship, int32_t event);
    // Special assignment, the tactic, then the general assignment.
    void AssignShips(const std::vector<Ship*>& ships);
    // The first squad of the kind, made when there is none; the ship joins
    // its pending members and points at it. A squad it was in keeps it.
    void AssignShipToSquad(Ship* ship, int32_t kind);
    Squad* FindSquad(int32_t kind) const;
    // Zeroes out, then fills it with the first squad of the kind's counts.
    void SquadClassCounts(int32_t kind, int32_t (&out)[3]) const;
    // True when there are squads and every one is a skirmish squad (kind 1).
    bool AllSquadsSkirmish() const;
    void AbsorbRecruits();
    // Deletes the squads that have neither members nor recruits.
    void DeleteEmptySquads();
    // The AI's lockstep state for the sync log: start, hold, rally, weights,
    // the open-fire decision and every squad's kind and ships in order.
    uint32_t LogSyncState() const;
    // A ship the player's own AI let go of leaves its squad; false when it
    // had none.
    bool ReleaseShip(ShipBase* ship);
    // Collects the ships without a squad, assigns them, runs the squads and
    // takes back the ships they abandon.
    void Update();

    // The fleet weight: reserve ships, then fielded ones (destroyer 1,
    // cruiser 4, dreadnought 16, any other 1).
    static int32_t FleetWeight(const CombatPlayer& player);
    // The sum over fielded ships and their weapon banks of guns x "dam_est".
    static float FleetStrength(const CombatPlayer& player);

    CombatPlayer& GetPlayer() const { return *m_pPlayer; }
    bool IsStarted() const { return m_bStarted; }
    bool IsDetected() const { return m_bDetected; }
    void SetDetected() { m_bDetected = true; }
    const std::vector<std::unique_ptr<Squad>>& GetSquads() const { return m_Squads; }
    const CombatAITactic* GetTactic() const { return m_pTactic.get(); }
    const OpenFireDecision* GetOpenFire() const { return m_pOpenFire.get(); }
    float GetHoldUntil() const { return m_HoldUntil; }
    const Vec3& GetRallyOffset1() const { return m_RallyOffset1; }
    const Vec3& GetRallyOffset2() const { return m_RallyOffset2; }
    int32_t GetWeightA() const { return m_WeightA; }
    int32_t GetWeightB() const { return m_WeightB; }
    int32_t GetWeightC() const { return m_WeightC; }
    // Tests set the weights they reason about.
    void SetWeights(int32_t a, int32_t b, int32_t c)
    {
        m_WeightA = a;
        m_WeightB = b;
        m_WeightC = c;
    }
    int32_t GetThinkCount() const { return m_ThinkCount; }

private:
    void StartUp();
    void MakeOpenFireDecision();
    void CheckHoldFire();
    void AssignGeneral(const std::vector<Ship*>& ships);
    Vec3 RallyOffset(const Vec3& planetPoint, const Vec3& centroid);
    // The player's active ships in fleet order.
    std::vector<Ship*> ActiveShips() const;

    bool m_bStarted = false;
    bool m_bDetected = false;
    CombatPlayer* m_pPlayer; // never null
    std::vector<std::unique_ptr<Squad>> m_Squads;
    std::unique_ptr<CombatAITactic> m_pTactic;
    std::unique_ptr<OpenFireDecision> m_pOpenFire;
    float m_HoldUntil = 0.0f;
    Vec3 m_RallyOffset1 = {0.0f, 0.0f, 0.0f};
    Vec3 m_RallyOffset2 = {0.0f, 0.0f, 0.0f};
    int32_t m_WeightA = 4;
    int32_t m_WeightB = 4;
    int32_t m_WeightC = 1;
    int32_t m_ThinkCount = 0;
};
