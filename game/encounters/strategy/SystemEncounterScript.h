#pragma once
// The base of the scripts of the encounter kinds that live in a star system
// (Derelict, Monitor and SlaversRefuel; the Swarm's script shares it). At
// galaxy set-up the server gives chosen systems a resident kind
// (StarSystem::m_EasterEggID); once the galaxy is built the kind's script
// prepares its designs and puts a guard fleet of the non-player side into
// every system of its kind. A player whose fleet enters such a system meets
// the guard in battle; when the battle's results say that the kind was
// resolved, the guards there are deleted and the system loses its kind.
//
// Every machine runs the same script on the same events: the guards' designs
// are drawn from the server's random source only, in system order.
#include "game/encounters/strategy/EncounterScript.h"

#include <cstdint>
#include <vector>

class CombatResultRecord;
class ShipDesign;
class StarFleet;
class StarSystem;
class StrategyPlayer;
class StrategyServer;
class TurnEncounter;

class SystemEncounterScript : public EncounterScript {
public:
    // One guard fleet and the system it guards; at most one per system.
    struct Assignment {
        StarFleet* m_pFleet = nullptr;
        StarSystem* m_pSystem = nullptr;
    };
    // The flag every guard fleet carries (StarFleet::FLAG_ENCOUNTER).
    static constexpr uint32_t kGuardFleetFlag = 0x10;
    // More entries than any galaxy holds: a saved count above it is broken.
    static constexpr int32_t kMaxSavedEntries = 4096;

    explicit SystemEncounterScript(int32_t kind) : EncounterScript(kind) {}

    // Event 0: a deleted guard fleet of the script's kind frees its system
    // (its resident kind becomes -1), then OnGuardFleetRemoved.
    void OnFleetDeleted(StarFleet* fleet) override;
    // Event 6: PrepareDesigns, then PlaceGuards.
    void OnGalaxyBuilt() override;
    // Event 8: ApplyBattleResults.
    void OnEncounterResult(TurnEncounter* encounter, CombatResultRecord* result) override;

    // A guard for every system of the game whose resident kind is the
    // script's, in system order; nothing without the non-player record.
    void PlaceGuards(StrategyServer& game, StrategyPlayer* npc);
    // A guard fleet for a system with no resident kind (which then takes the
    // script's kind, and every player who has been there learns of it) or
    // with the script's kind and no guard yet; null otherwise.
    StarFleet* SpawnGuard(StrategyServer& game, StrategyPlayer* npc, StarSystem* system);
    // A battle at a system with the script's kind: without a result of the
    // kind valued 1 the guards stay; with one, or when the system has no
    // guard left, every guard there is deleted and the system's kind
    // cleared. Every participant's view of the system is brought up to date.
    void ApplyBattleResults(TurnEncounter* encounter, const CombatResultRecord* result);

    // A guard fleet is gone from the system (null when no assignment held
    // the fleet).
    virtual void OnGuardFleetRemoved(StarSystem* system, StarFleet* fleet) {}
    // The designs the guards are built from, made for the non-player record.
    virtual void PrepareDesigns(StrategyPlayer* npc) {}
    // A new guard fleet of the non-player record in the system; null when
    // none can be made.
    virtual StarFleet* CreateGuardFleet(StrategyServer& game, StrategyPlayer* npc, StarSystem* system)
    {
        return nullptr;
    }

    const std::vector<Assignment>& GetAssignments() const { return m_Assignments; }
    const std::vector<ShipDesign*>& GetDesigns() const { return m_Designs; }

protected:
    // Sets the kind on the fleet and on each of its ships.
    void MarkGuard(StarFleet* fleet) const;
    // A fleet of the non-player record in the system named by the kind's
    // display name, with one ship of a design drawn uniformly from the
    // designs given (none when the list is empty), finished through the
    // script API's fleet builder; null when no fleet was made.
    StarFleet* BuildFleet(StrategyServer& game, StrategyPlayer* npc, StarSystem* system,
                          const std::vector<ShipDesign*>& designs, bool emptyAllowed);
    // Every player taking part learns the system's current kind.
    void UpdateViews(StrategyServer& game, TurnEncounter& encounter, StarSystem& system) const;
    // The saved assignments: "NAsg", then "Eflt" and "Esys" per assignment;
    // a fleet or system that no longer resolves is kept as null.
    void SaveAssignments(IDataStream& stream) const;
    bool LoadAssignments(IDataStream& stream, std::vector<Assignment>& out) const;
    // A saved design list: the count label, then one id label per design; a
    // design that no longer resolves is skipped.
    static void SaveDesigns(IDataStream& stream, const char* countLabel, const char* idLabel,
                            const std::vector<ShipDesign*>& designs);
    static bool LoadDesigns(IDataStream& stream, const char* countLabel, const char* idLabel,
                            std::vector<ShipDesign*>& out);

    std::vector<Assignment> m_Assignments;
    std::vector<ShipDesign*> m_Designs;
};

// The kinds whose guards are built from a fixed list of designs (Derelict
// and Monitor): PrepareDesigns makes them with CreateDesigns, and a guard is
// one ship of a uniformly drawn design. Saved as "NDsn" with "DsnID" per
// design, then the assignments.
class DesignListEncounterScript : public SystemEncounterScript {
public:
    explicit DesignListEncounterScript(int32_t kind) : SystemEncounterScript(kind) {}

    void PrepareDesigns(StrategyPlayer* npc) override { CreateDesigns(npc); }
    StarFleet* CreateGuardFleet(StrategyServer& game, StrategyPlayer* npc, StarSystem* system) override;
    virtual void CreateDesigns(StrategyPlayer* npc) {}

    // A loaded record replaces the script's only when it was read whole.
    void Save(IDataStream& stream) override;
    void Load(IDataStream& stream) override;

protected:
    // A design of the non-player record named with the kind's display name,
    // with the section name in its "Mission" slot, appended to the designs.
    void AddMissionDesign(StrategyPlayer* npc, const char* section);
};

// The server the encounter scripts act on: the one whose actor hands out
// the event, else the one whose game is being launched, else the running
// game's; null when none runs.
StrategyServer* GetEncounterScriptServer();
