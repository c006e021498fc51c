#pragma once
// The asteroid monitors' script, encounter kind 5: an armed station of the
// non-player side guards each Monitor system. A battle that leaves the
// station standing gives every player who fought it the special project of
// studying it (the kind-1 SystemProject aimed at the system), with the event
// "EVENT_SPRJMONITOR_UNLOCKED". When the station's fleet goes, every
// unfinished project aimed at its system is cancelled, with the event
// "EVENT_SPRJMONITOR_DESTROYED".
#include "game/encounters/strategy/SystemEncounterScript.h"

class MonitorScript : public DesignListEncounterScript {
public:
    MonitorScript();

    // One design with the "_AsteroidMonitor" section.
    void CreateDesigns(StrategyPlayer* npc) override;
    // The design list's fleet, flagged as a monitor (StarFleet::FLAG_MONITOR).
    StarFleet* CreateGuardFleet(StrategyServer& game, StrategyPlayer* npc, StarSystem* system) override;
    // The battle's results, then UnlockMonitorProject.
    void OnEncounterResult(TurnEncounter* encounter, CombatResultRecord* result) override;
    void OnGuardFleetRemoved(StarSystem* system, StarFleet* fleet) override;

    // When the system's first Monitor fleet still stands and is the
    // non-player side's: each human participant that fought (no observer)
    // and has no project aimed at the system yet gets one.
    void UnlockMonitorProject(TurnEncounter* encounter, const CombatResultRecord* result);
};

// The monitor project's event texts.
void RegisterMonitorScriptLabels();
