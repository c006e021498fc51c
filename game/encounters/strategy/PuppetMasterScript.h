#pragma once
// The puppet master's strategy script (encounter kind 8): a single ship of
// the non-player side crossing the galaxy that seizes the ships it fights.
// After a battle the ships its beam took over are handed to the non-player
// side and join the monster's fleet; a fleet that lost the puppet master
// itself is deleted once the turn's battles are over.
//
// Saved as "Init", "End", "Des", "Flt", "NSys" and "SID" per system.
#include "game/encounters/strategy/RoamingMonsterScript.h"

#include <cstdint>
#include <vector>

class PuppetMasterScript : public RoamingMonsterScript {
public:
    // The puppet master's range is held at this.
    static constexpr float kSupplyCap = 10000.0f;

    explicit PuppetMasterScript(StrategyServer* server = nullptr);

    void Save(IDataStream& stream) override;
    void Load(IDataStream& stream) override;

    // 8: Subvert.
    void OnEncounterResult(TurnEncounter* encounter, CombatResultRecord* result) override;
    // 9: a fleet without the puppet master is deleted.
    void OnEncounterResultsDone() override;
    // 19: TryStart, then the supply cap and one step along the path (the
    // system reached is left off it).
    void OnTurnBegins() override;

    // The named ships that can be seized go to the non-player side and join
    // the monster's fleet; the others are destroyed with a warning.
    void Subvert(const std::vector<int32_t>& shipIds);
    // The monster's fleet holds a ship of its design.
    bool FleetHasMaster() const;
};
