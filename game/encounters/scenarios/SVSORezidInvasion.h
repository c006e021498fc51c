#pragma once
// The Rezid invasion scenario: the defending empires start in a ring, five
// systems each, richer and ahead in research; the Rezid come from beyond the
// galactic plane with fleets built from the scenario's tables and head for
// the defenders' systems. The Rezid win when no unallied empire is left;
// everybody else wins together when the Rezid are defeated. Keeps no state.
//
// The Rezid player is the first Rezid that is neither the "_NPC" player nor
// a rebel; the rebels keep the server's own set-up. A game
// without one has no invasion: the defenders' objective never completes and
// the game ends by the server's ordinary rules.
#include "engine/core/Math.h"
#include "game/encounters/scenarios/RezidInvasionTables.h"
#include "game/encounters/scenarios/SVScenarioObject.h"
#include "game/script/ScriptHandles.h"

#include <cstdint>
#include <string>
#include <vector>

class IStrategyClient;
class StarFleet;
class StarSystem;
class StrategyPlayer;
class StrategyServer;

class SVSORezidInvasion : public SVScenarioObject {
public:
    static constexpr const char* kKeyFile = "Scenarios/RezidInvasion.txt";
    static constexpr int32_t kDefenderSavings = 2000000;
    static constexpr int32_t kDefenderFreeTechs = 5;
    static constexpr int32_t kRezidSavings = 110000000;
    // In the hundredths scripts see climate tolerances in.
    static constexpr double kRezidToleranceRaise = 100.0;
    static constexpr int32_t kDefenderSystems = 5;
    static constexpr float kEntryDistance = 35.0f;
    static constexpr float kArrivalDistance = 10.0f;
    // Fleets of this capability (ramscoops) may strike anywhere.
    static constexpr uint32_t kRoamingFlag = 0x1000;
    static constexpr int32_t kMountClasses = 18;
    static constexpr int32_t kTurretSizes = 4;
    static constexpr int32_t kWeaponAttempts = 10;
    static constexpr const char* kPlasmaFocusTech = "DRV_PlsmFoc";

    // The designs built during one launch, by the row's three section names.
    struct CachedDesign {
        std::string m_Command;
        std::string m_Mission;
        std::string m_Engine;
        sv_ShipDesign m_Design;
    };
    struct InvasionFleet {
        StarFleet* m_pFleet = nullptr;
        bool m_bRoaming = false;
    };

    SVSORezidInvasion();

    // Events 5, 6, 10, 16 and 20; returns 0.
    int32_t HandleEvent(int32_t code, ScriptEventArgs& args) override;
    bool BuildMap(MapGenParams& out) override;

    // The point on the ring of the k-th of count ring players, for a ring of
    // radius r (half the galaxy's diagonal in x and y).
    static Vec3 RingTarget(int32_t k, int32_t count, float r);
    static StrategyPlayer* FindRezid(const StrategyServer& server);
    // A player that is not the "_NPC" player, still plays (a rebel only once
    // it holds something) and is neither the player itself nor its ally.
    static bool HasRival(const StrategyServer& server, const StrategyPlayer* player);

    void SetUpPlayer(StrategyServer& server, StrategyPlayer* player);
    // Event 10: the invaders' AI never surrenders for want of colonies.
    void OnInvaderAI(StrategyServer& server, IStrategyClient* client);
    // The fleets made, in the order they were placed.
    std::vector<InvasionFleet> LaunchInvasion(StrategyServer& server, StrategyPlayer* rezid,
                                              const RezidInvasionTables& tables);
    StarFleet* CreateInvasionFleet(StrategyPlayer* rezid, const std::string& name,
                                   const std::vector<const RezidInvasionTables::FleetTemplateRow*>& rows,
                                   std::vector<CachedDesign>& cache);
    sv_ShipDesign GetInvasionDesign(StrategyPlayer* rezid, const std::string& command,
                                    const std::string& mission, const std::string& engine,
                                    std::vector<CachedDesign>& cache);
    // Null when every system is taken.
    static StarSystem* ChooseInvasionTarget(const StrategyServer& server, bool roaming, const Vec3& entry,
                                            const std::vector<const StarSystem*>& taken);
    void UpdateObjectives(StrategyServer& server);
    // True when it ended the game.
    bool CheckGameEnd(StrategyServer& server);
};

void RegisterRezidInvasionLabels();
