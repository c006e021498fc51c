#pragma once
// The asteroid monitor, encounter kind 5: one armed station of the
// non-player side between the battle's centre and its attackers. The
// encounter is resolved (1) when the station is destroyed; a station alive
// at the end leaves it unresolved (0).
#include "engine/net/NetworkObject.h"
#include "game/combat/session/CombatEncounterBase.h"

class Monitor;

class MonitorEncounter : public CombatEncounterBase {
public:
    MonitorEncounter();

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // Builds and places the station from the first ship entry (or a default
    // one of the monitor's section).
    void HandlePostInit() override;
    void Think() override;
    void FillResult(EncounterResult& result) override;

    // The live station, or null.
    Monitor* GetMonitor() const;

    static ClassDesc s_ClassDesc;

private:
    NetworkObjectRef m_Monitor;
};

// Keeps the kind's registration in the program (LinkEncounterEntities calls it).
void LinkMonitorEncounter();
