#pragma once
// The common part of the two single-ship roaming monsters, the system killer
// (kind 7) and the puppet master (kind 8): once a start roll succeeds, the
// script makes the monster's design and a deep-space fleet of the
// non-player side at the start of a crossing of the galaxy, and moves the
// fleet each turn to the systems near the crossing, farthest from the start
// first, then out to the crossing's end, where it is deleted.
//
// The script keeps ids, not pointers: the design, the fleet and the systems
// are looked up in the game's id map whenever they are used.
#include "engine/core/Math.h"
#include "game/encounters/strategy/EncounterScript.h"

#include <cstdint>
#include <vector>

class ShipDesign;
class StarFleet;
class StarSystem;
class StrategyServer;

// The start rolls' tunables ("Data/encounters.txt"; 0 when the file lacks
// them).
extern float g_PuppetMasterOdds;
extern int32_t g_PuppetMasterMinTurn;
extern int32_t g_PuppetMasterMinSystems;
extern float g_SystemKillerOdds;
extern int32_t g_SystemKillerMinTurn;
extern int32_t g_SystemKillerMinSystems;

class RoamingMonsterScript : public EncounterScript {
public:
    // The systems at most this far from the crossing are visited.
    static constexpr float kPathRadius = 6.0f;
    // More systems than any galaxy holds: a saved count above it is broken.
    static constexpr int32_t kMaxSavedSystems = 4096;

    // The saved fields under their keys; each kind writes them in its own order.
    enum Field { FIELD_INIT, FIELD_END, FIELD_DESIGN, FIELD_FLEET, FIELD_PATH };

    struct Settings {
        const char* m_DesignLabel = "";
        const char* m_FleetLabel = "";
        const char* m_Section = "";
        const float* m_pOdds = nullptr;
        const int32_t* m_pMinTurn = nullptr;
        const int32_t* m_pMinSystems = nullptr;
    };

    RoamingMonsterScript(int32_t kind, const Settings& settings, StrategyServer* server);

    // Event 0: the monster's fleet is forgotten.
    void OnFleetDeleted(StarFleet* fleet) override;

    // The start roll: rate above 0, enough systems, late enough and rate x
    // odds above a draw of 0..100.
    bool RollStart();
    // RollStart, then the design (once), the path and the fleet; true when
    // the monster started this turn.
    bool TryStart();
    // One turn's move along the path (dropReached: the system the fleet
    // stands in leaves the path first), or to the end point, where the
    // fleet is deleted.
    void AdvanceAlongPath(bool dropReached);

    bool IsStarted() const { return m_bStarted; }
    ShipDesign* GetDesign() const;
    StarFleet* GetFleet() const;
    const std::vector<int32_t>& GetPath() const { return m_Path; }
    const Vec3& GetEndPoint() const { return m_EndPoint; }
    // For tests and the game's own placement of a monster.
    void SetPath(std::vector<int32_t> path, const Vec3& endPoint);
    void SetFleet(StarFleet* fleet);
    void SetDesign(ShipDesign* design);
    void SetStarted(bool started) { m_bStarted = started; }

protected:
    StrategyServer* Server() const;
    StarSystem* FindSystem(int32_t id) const;
    void RemoveFromPath(int32_t systemId);
    void SaveFields(IDataStream& stream, const Field* order, int32_t count);
    // A loaded record replaces the script's state only when read whole.
    void LoadFields(IDataStream& stream, const Field* order, int32_t count, const char* who);

    Settings m_Settings;
    StrategyServer* m_pServer = nullptr;
    int32_t m_DesignId = 0;      // "Des"
    int32_t m_FleetId = 0;       // "Flt"
    bool m_bStarted = false;     // "Init"
    std::vector<int32_t> m_Path; // "NSys", "SID" each: nearest the start first
    Vec3 m_EndPoint;             // "End"
};

// Registers the roaming monsters' tunables and texts (the encounter
// framework's start-up calls it).
void RegisterRoamingMonsterLabels();
