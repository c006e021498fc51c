#pragma once
// The launch of a turn encounter's battle on the machine that hosts it: the
// connected clients take the participants they control, the participants'
// encounter actions decide who is steered by a human and who by the
// computer, and the launch parameters describe the whole battle.
//
// The clients' replies and assignments come from other machines: a
// participant index outside the encounter is logged and skipped.
#include "engine/core/Math.h"
#include "game/strategy/server/EncounterLaunchParams.h"

#include <cstdint>
#include <string>
#include <vector>

class CombatParticipantList;
class ICombatServer;
class StrategyServer;
class SystemColourTable;

// A connected client of the battle and the participant it plays.
struct CombatClientAssignment {
    std::string m_ClientId;
    int32_t m_Participant = -1;
};

// What a launch reads besides the encounter: the strategy server, the combat
// server (null: nothing is launched), the star colour table (null: no star
// colour name) and the launcher's own seed generator.
class CombatLauncher {
public:
    // The seed generator starts from the clock; tests may set m_SeedState.
    CombatLauncher(StrategyServer* server, ICombatServer* combatServer);

    // One step of the launcher's own generator (never the server's random
    // source: the launch is the host's decision and travels in the launch).
    uint32_t NextSeed();

    StrategyServer* m_pServer = nullptr;
    ICombatServer* m_pCombatServer = nullptr;
    const SystemColourTable* m_pColourTable = nullptr;
    uint32_t m_SeedState = 0;
};

// The heading in the map plane (the height, z, dropped) of the direction,
// measured from +y towards +x; a direction too short to tell counts as +y.
float HeadingInMapPlane(const Vec3& direction);

// The replies' decisions are the encounter actions (EncounterStance).
// Assigns the clients, settles the actions and launches the battle.
void LaunchCombat(CombatLauncher& launcher, const EncounterLaunchSource& encounter,
                  const CombatParticipantList& replies, const std::vector<CombatClientAssignment>& clients);
// Fills the launch parameters of the encounter from the replies.
void BuildEncounterLaunchParams(CombatLauncher& launcher, const EncounterLaunchSource& encounter,
                                const CombatParticipantList& replies, EncounterLaunchParams& out);
