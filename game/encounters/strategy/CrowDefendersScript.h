#pragma once
// The "crowdefs" extra script of the non-player actor: the crows' home, a
// system as far as it can be from every owned one, and the region around it
// that crow defenders guard. At the end of each turn's processing every fleet
// that intrudes into a defended system, when it is small enough and holds no
// ship with the scan-range capability (flag 32), meets a fleet of cloaked defenders there (battle kind 16);
// after the battles the defenders vanish and a system that was intruded into is defended no more. While
// nobody has explored the home its infrastructure is held at 0.8.
//
// Saved as "sys" (the home), "ndsys" with "dsys" per defended system and
// "ndes" with "des" per design; the interceptions live for one turn and are
// not saved. Every machine runs it alike: its draws are the server's, in
// system order.
#include "game/encounters/strategy/EncounterScript.h"

#include <cstdint>
#include <string>
#include <vector>

class ShipDesign;
class StarFleet;
class StarShip;
class StarSystem;
class StrategyServer;

// The tunables of "Data/encounters.txt" (0 when the file lacks the key).
extern int32_t g_CrowDefendersMinSystems;       // CROWDEFENDERS_MIN_SYSTEMS
extern int32_t g_CrowDefendersMinDefenders;     // CROWDEFENDERS_MIN_DEFENDERS
extern int32_t g_CrowDefendersMaxDefenders;     // CROWDEFENDERS_MAX_DEFENDERS
extern int32_t g_CrowDefendersMaxInterceptSize; // CROWDEFENDERS_MAX_INTERCEPT_SIZE
extern float g_CrowDefendersDefenseRadius;      // CROWDEFENDERS_DEFENSE_RADIUS

// Registers the tunables above with the constants of the data files.
void RegisterCrowDefendersTunables();

struct CrowInterception {
    StarSystem* m_pSystem = nullptr;
    std::vector<StarShip*> m_Intruders;
    std::vector<StarShip*> m_Defenders;
};

class CrowDefendersScript : public EncounterScript {
public:
    // A ship capability (scan range) that keeps its fleet from being intercepted.
    static constexpr uint32_t kUninterceptedShipFlag = 32;
    static constexpr uint32_t kDefenderFleetFlag = 16;
    static constexpr float kUnexploredHomeInfrastructure = 0.8f;

    // The server the script acts on; null uses the running game's.
    explicit CrowDefendersScript(StrategyServer* server = nullptr);

    void AttachServer(StrategyServer* server) override
    {
        if (server)
            m_pServer = server;
    }
    void Save(IDataStream& stream) override;
    void Load(IDataStream& stream) override;

    void OnShipDeleted(StarShip* ship) override;
    void OnGalaxyBuilt() override { PlaceNest(); }
    void OnTurnProcessed() override;
    void OnEncounterResultsDone() override { EndInterceptions(); }
    void OnTurnBegins() override;
    void OnTurnEnds() override;

    void PlaceNest();
    void Intercept();
    void EndInterceptions();
    void PruneDefended();
    // The defenders for intruders of that size: a fleet of the non-player
    // side in the system, or null without designs.
    StarFleet* CreateDefenders(StarSystem* system, int32_t size);
    // The number of defenders for intruders of that size (one draw).
    int32_t DefenderCount(int32_t size) const;

    StarSystem* GetHome() const { return FindSystem(m_HomeId); }
    std::vector<StarSystem*> GetDefended() const;
    std::vector<ShipDesign*> GetDesigns() const;
    const std::vector<CrowInterception>& GetInterceptions() const { return m_Interceptions; }
    bool IsDefended(const StarSystem* system) const;

private:
    StrategyServer* Server() const;
    // Kept by id: a loaded game finds them whatever order its objects load in.
    StarSystem* FindSystem(int32_t id) const;
    ShipDesign* FindDesign(int32_t id) const;
    // Not destroyed, unexplored, untouched and without a resident.
    static bool IsWild(const StarSystem& system);
    bool InRange(const StarSystem& system) const;

    StrategyServer* m_pServer = nullptr;
    int32_t m_HomeId = 0;
    std::vector<int32_t> m_DefendedIds;
    std::vector<int32_t> m_DesignIds;
    std::vector<CrowInterception> m_Interceptions;
};
