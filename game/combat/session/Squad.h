#pragma once
// A squad of a computer player: a group of its ships of one kind that acts
// together once per AI update. The kinds: 0 node missiles, 1 skirmish (gates
// and support ships), 2 battle, 3 planet assault, 4 assault reserve, 5 and 6
// gate guards (normal and aggressive stance), 7 infiltration
// (InfiltrationSquad). New ships wait as recruits until the joining test
// takes them in; members get a stance and then either the tactic of their
// kind or a regroup, whichever the behaviour chooser picks. Ships the squad
// no longer wants go on the AI's abandon list.
//
// The squad owns neither its ships nor its AI; the AI owns the squad and
// keeps each ship's squad pointer. A ship that is unspawned, removed or lost
// to another player leaves every list at once, so the lists only ever hold
// live ships. Everything here runs in lockstep: the chooser's perturbations
// step the battle's seed and the orbit side draws from the battle's
// RandomSource, in squad and behaviour order; candidate targets are ranked by
// a stable sort of their keys in the battle's entity order.
//
// The free functions at the end are the tests the squad assignment asks of a
// ship or a player.
#include "engine/core/Math.h"
#include "game/combat/entities/OptionChooser.h"
#include "game/combat/session/Formation.h"

#include <cstdint>
#include <memory>
#include <vector>

class Actor;
class CombatPlayer;
class CombatPlayerAI;
class Planet;
class Ship;
class ShipBase;
struct CombatWaypoint;

class Squad {
public:
    enum Kind : int32_t {
        KIND_NODE_MISSILE = 0,
        KIND_SKIRMISH = 1,
        KIND_BATTLE = 2,
        KIND_PLANET_ASSAULT = 3,
        KIND_ASSAULT_RESERVE = 4,
        KIND_GATE_GUARD = 5,
        KIND_GATE_GUARD_AGGRESSIVE = 6,
        KIND_INFILTRATION = 7,
    };
    static constexpr int32_t kStrikeKind = KIND_INFILTRATION;
    // The tactic's fixed utility; the regroup's grows with the spread past
    // kRegroupSpread.
    static constexpr float kTacticUtility = 0.05f;
    static constexpr float kRegroupSpread = 2000.0f;
    static constexpr float kRegroupSlope = 0.00035f;
    // A candidate this far off the battle plane ranks as if kOffPlanePenalty farther.
    static constexpr float kOffPlaneZ = 250.0f;
    static constexpr float kOffPlanePenalty = 5000.0f;

    Squad(CombatPlayerAI& ai, int32_t kind);
    // Leaves the ships alone: the battle may already have destroyed them.
    virtual ~Squad();
    Squad(const Squad&) = delete;
    Squad& operator=(const Squad&) = delete;

    int32_t GetKind() const { return m_Kind; }
    CombatPlayerAI& GetAI() const { return m_AI; }
    CombatPlayer& GetOwner() const;

    // The kind's special tactic; the plain squad has none (its tactics are
    // the table in RunTactic).
    virtual void Tactic() {}
    // The once-a-second step: recruits join, members get their stance and
    // the chooser runs; ships the squad lets go are appended to abandon.
    virtual void Update(std::vector<Ship*>& abandon);

    // Joins the recruits unless already a member or a recruit.
    void AddRecruit(Ship* ship);
    // Out of both lists (the others keep their order) and the formation is
    // rebuilt; a ship still pointing at this squad is cleared.
    void RemoveShip(Ship* ship);
    // A ship unspawned, removed or lost to another player leaves the squad.
    virtual void OnShipEvent(ShipBase* ship, int32_t event);
    // Adds each member's and each recruit's class to the counters
    // (destroyer, cruiser, dreadnought).
    void CountByClass(int32_t (&counts)[3]) const;
    bool IsEmpty() const { return m_Members.empty() && m_Recruits.empty(); }
    // Every recruit becomes a member, in the order it came; the formation is rebuilt.
    void AbsorbRecruits();
    bool HasShip(const ShipBase* ship) const;

    const std::vector<Ship*>& GetMembers() const { return m_Members; }
    const std::vector<Ship*>& GetRecruits() const { return m_Recruits; }
    const std::vector<FormationMember>& GetSlots() const { return m_Slots; }
    const OptionChooser& GetChooser() const { return *m_pChooser; }

    // Queries.
    // The members' mean position; the recruits' without members; else zero.
    Vec3 GetCentroid() const;
    // The largest distance of a member from the centroid.
    float GetSpread() const;
    // min-so-far x 0.9 once per member (three equal members give 0.729 v).
    float GetSpeed() const;
    // 30, 60 or 90 by the most common class of the members' first sections.
    float GetSpacing() const;

    // The joining test; nearEnemy reports an enemy ship within 1000 units.
    bool WouldJoin(const Ship& recruit, bool& nearEnemy) const;
    // The value of a candidate for the squad's kind (the mode).
    float ScoreTarget(Actor* candidate) const;
    // The best hostile target seen from point (the centroid when null).
    Actor* PickBestTarget(const Vec3* point) const;
    // The heaviest hostile seen from point (the centroid when null), planet aside.
    Actor* PickHeaviestNearTarget(const Vec3* point) const;
    // Where the squad would orbit around the planet from p (z = 0); one
    // draw of the battle's RandomSource for the side.
    Vec3 GetOrbitPoint(const Vec3& p) const;

    // Orders.
    // Stance v for every member (dreadnoughts take 3 for 2).
    void SetStance(int32_t stance);
    // Every slot's ship to point + its offset turned by the approach
    // orientation; facing and look target when given.
    void MoveFormation(const Vec3& point, const Quat* facing, Actor* look);
    // The formation to distance x from the centroid, away from p.
    void MoveAway(const Vec3& p, float distance);
    // Keeps the order's destination out of the planet's obstacle sphere and
    // gives the order to the ship.
    static void SteerClearOfPlanet(CombatWaypoint& order, ShipBase& ship);
    // Every target-accepting weapon group of the member aims at the target.
    static void GiveTarget(Ship& member, Actor& target);
    // Appends the ship to the abandon list once.
    void Abandon(Ship* ship);

    // The tactic of the squad's kind (table of kinds).
    void RunTactic();
    void RegroupTowardAttackPoint();
    float RegroupUtility() const;

    // Tests reach the kinds' tactics one by one.
    void NodeMissileTactic();
    void SkirmishTactic();
    void BattleTactic();
    void PlanetAssaultTactic();
    void AssaultReserveTactic();
    void GateGuardTactic();

protected:
    // Rebuilds the formation slots from the members and registers them.
    void RebuildFormation();
    const std::vector<Ship*>* GetAbandonList() const { return m_pAbandon; }

private:
    class TacticBehaviour;
    class RegroupBehaviour;
    struct Candidate;
    void CollectCandidates(bool withPlanet, std::vector<Actor*>& out) const;

    std::vector<FormationMember> m_Slots;
    int32_t m_FormationNumber = -1;
    // The chooser's seed outside a battle (tests of a bare squad).
    uint32_t m_FallbackSeed = 0;
    std::unique_ptr<TacticBehaviour> m_pTactic;
    std::unique_ptr<RegroupBehaviour> m_pRegroup;
    std::unique_ptr<OptionChooser> m_pChooser;
    CombatPlayerAI& m_AI;
    int32_t m_Kind = 0;
    std::vector<Ship*> m_Members;
    std::vector<Ship*> m_Recruits;
    std::vector<Ship*>* m_pAbandon = nullptr; // only while Update runs
};

// A support ship: the ship's override when it has one, else a section with
// one of the support abilities (colonizer, tanker, repair, refinery, mining,
// gate, node bore, freighter).
bool IsSupportShip(const ShipBase& ship);
// A weapon bank launching riders (missile riders, assault shuttles, prisoner
// shuttles, boarding pods) whose rider names its entity type.
bool CanBombardPlanets(const ShipBase& ship);
// The ship carries a mine weapon (the mine class or one derived from it).
bool IsMineShip(const ShipBase& ship);
// An attacking computer player whose fleet no hostile player has seen yet.
bool IsUndetectedAttacker(const CombatPlayer& player);
// A Rezid player's deployed gate; null for none or another species.
Ship* FindRezidGateShip(const CombatPlayer& player);
// A Rezid player's ship whose sections can open a gate and which is not yet
// a deployed gate; null for none or another species.
Ship* FindGateCapableShip(const CombatPlayer& player);
// The planet a computer player goes for: the battle's planet unless the
// player ignores planets, it is unpopulated (below 0.9999999) or it belongs
// to the player or an ally. Null for none.
Planet* GetAITargetPlanet(const CombatPlayer& player);
// An ordinary ship of the player whose own AI is on.
Ship* AsActiveShip(ShipBase* ship);
// A rider gun of the ship holds a rider that has not left yet.
bool HasLoadedRiderBanks(const ShipBase& ship);
// Every rider gun with a docked rider launches it (one without a target
// goes for the objective); false when none left.
bool LaunchLoadedRiders(ShipBase& ship, Actor* objective);
// The player's attack point: the pending one, else (its own populated planet)
// the deployed gate ship of the first hostile player that has one, else the
// planet's missile target; false for none.
bool GetAttackPoint(const CombatPlayer& player, Vec3& out);
