#pragma once
// A squad of a computer player: a group of its ships of one kind (0 node
// missiles, 1 gates and support ships, 2 fleet engagement, 3 and 4 planet
// assault, 5 and 6 escorts, 7 the early strike group). New ships wait as
// pending members until the squad takes them in. The squad owns neither its
// ships nor its AI; the AI owns the squad and keeps each ship's squad
// pointer. A ship that is unspawned, removed or lost to another player
// leaves every list at once, so the lists only ever hold live ships.
//
// The free functions below are the tests the squad assignment asks of a
// ship or a player.
#include <cstdint>
#include <vector>

class CombatPlayer;
class CombatPlayerAI;
class Planet;
class Ship;
class ShipBase;

class CombatAISquad {
public:
    // The kind that uses the strike squad type.
    static constexpr int32_t kStrikeKind = 7;

    CombatAISquad(CombatPlayerAI& ai, int32_t kind);
    // Leaves the ships alone: the battle may already have destroyed them.
    virtual ~CombatAISquad() = default;
    CombatAISquad(const CombatAISquad&) = delete;
    CombatAISquad& operator=(const CombatAISquad&) = delete;

    int32_t GetKind() const { return m_Kind; }
    CombatPlayerAI& GetAI() const { return m_AI; }

    // Joins the pending members unless already a member or pending.
    void AddShip(Ship* ship);
    // Out of both lists; a ship still pointing at this squad is cleared.
    void RemoveShip(Ship* ship);
    // The once-a-second step: appends the ships it lets go to released.
    virtual void Update(std::vector<Ship*>& released);
    // A ship unspawned, removed or lost to another player leaves the squad.
    virtual void OnShipEvent(ShipBase* ship, int32_t event);
    // Members and pending members by ship class (destroyer, cruiser, dreadnought).
    void GetClassCounts(int32_t (&out)[3]) const;
    bool IsEmpty() const { return m_Members.empty() && m_Pending.empty(); }
    // The pending members become members, in the order they joined.
    void TakeInPendingMembers();
    bool HasShip(const ShipBase* ship) const;

    const std::vector<Ship*>& GetMembers() const { return m_Members; }
    const std::vector<Ship*>& GetPendingMembers() const { return m_Pending; }

protected:
    // Sets the AI's detected flag once a hostile player sees or may aim at
    // one of the squad's ships.
    void CheckDetected();

private:
    CombatPlayerAI& m_AI;
    int32_t m_Kind = 0;
    std::vector<Ship*> m_Pending;
    std::vector<Ship*> m_Members;
};

// The early strike group of an attacker not yet detected (kind 7).
class CombatAIStrikeSquad : public CombatAISquad {
public:
    explicit CombatAIStrikeSquad(CombatPlayerAI& ai) : CombatAISquad(ai, kStrikeKind) {}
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
