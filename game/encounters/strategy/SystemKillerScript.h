#pragma once
// The system killer's strategy script (encounter kind 7): a single huge ship
// of the non-player side crossing the galaxy that destroys every system it
// stops in. Where a player fights it there, the battle decides nothing for
// the system: once the turn's battles are over the system is destroyed and
// every player who took part, and its owner, hears of it.
//
// Saved as "Des", "Flt", "Init", "End", "NSys" and "SID" per system.
#include "game/encounters/strategy/RoamingMonsterScript.h"

#include <cstdint>

class SystemKillerScript : public RoamingMonsterScript {
public:
    explicit SystemKillerScript(StrategyServer* server = nullptr);

    void Save(IDataStream& stream) override;
    void Load(IDataStream& stream) override;

    // 8: a battle of the kind with the monster's fleet in it: KillSystem,
    // telling every participant.
    void OnEncounterResult(TurnEncounter* encounter, CombatResultRecord* result) override;
    // 9: KillSystem, telling only the owner.
    void OnEncounterResultsDone() override { KillSystem(0); }
    // 19: TryStart, then one step along the path (reached systems stay in
    // it: KillSystem takes them out).
    void OnTurnBegins() override;

    // The system the fleet stands in is destroyed, the monster restored and
    // the system taken off the path; the players of the mask (by player
    // index), with the system's owner, get "EVENT_PLANET_DESTROYED". False
    // when the fleet stands in no system that still exists (a destroyed
    // one just leaves the path).
    bool KillSystem(uint32_t playerMask);
};

// Registers the texts of the destroyed system's event.
void RegisterSystemKillerLabels();
