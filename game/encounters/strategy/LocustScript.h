#pragma once
// The locusts' strategy script (encounter kind 14): nests of the non-player
// side that fly from system to system, eat the resources of the systems
// nobody owns, and split in two whenever a nest has grown to 35000 resource
// units. A fleet with no system left to eat heads out of the galaxy and is
// deleted once it is there. The nests' resources go into their battles
// through the combat data and come back with the battles' results.
//
// Saved as "ini", "nst" (nest ship id to resources), "flt" (fleet id to its
// state), "des" (the nest design's id) and "vis" (the systems reached).
#include "engine/core/Math.h"
#include "game/encounters/strategy/EncounterScript.h"

#include <cstdint>
#include <map>
#include <vector>

class StarFleet;
class StrategyServer;

struct LocustFleetState {
    bool m_bHeading = false; // "hav": travelling
    bool m_bDone = false;    // "don": nothing left to eat; leaving the galaxy
    int32_t m_SystemId = 0;  // "dsy": the system it heads for, 0 for a point in space
    Vec3 m_Destination;      // "dst"
};

class LocustScript : public EncounterScript {
public:
    static constexpr int32_t kFirstNestResources = 500;
    // A nest above this splits off kSplitResources into a new nest.
    static constexpr int32_t kSplitAbove = 34999;
    static constexpr int32_t kSplitResources = 17500;
    // Systems with fewer resources are not worth a flight.
    static constexpr int32_t kMinTargetResources = 50;
    static constexpr float kSupplyCap = 10000.0f;

    explicit LocustScript(StrategyServer* server = nullptr);

    void Save(IDataStream& stream) override;
    void Load(IDataStream& stream) override;

    // 0 and 1: a deleted fleet's state and a deleted ship's nest go.
    void OnFleetDeleted(StarFleet* fleet) override;
    void OnShipDeleted(StarShip* ship) override;
    // 8: the surviving nests' resources come back.
    void OnEncounterResult(TurnEncounter* encounter, CombatResultRecord* result) override;
    // 19: TryStartLocust, FeedNests, MoveLocusts.
    void OnTurnBegins() override;
    // 23: the nests of the battle's non-player fleets into its combat data.
    bool OnAssembleBattle(TurnEncounter* encounter, void* combatData) override;

    // The first nest: rate above 0, more than 49 systems, after turn 99 and
    // a draw of 0..100 below the rate.
    bool TryStartLocust();
    // A new nest fleet at the point with the resources; null when none was made.
    StarFleet* SpawnNest(const Vec3& point, int32_t resources);
    void FeedNests();
    void MoveLocusts();
    // The nearest system worth eating that no locust fleet has reached or
    // heads for; without one the fleet leaves the galaxy.
    void ChooseLocustTarget(StarFleet& fleet, LocustFleetState& state);

    bool IsStarted() const { return m_bStarted; }
    void SetStarted(bool started) { m_bStarted = started; }
    int32_t GetDesignId() const { return m_DesignId; }
    void SetDesignId(int32_t id) { m_DesignId = id; }
    std::map<int32_t, int32_t>& GetNests() { return m_Nests; }
    std::map<int32_t, LocustFleetState>& GetFleets() { return m_Fleets; }
    const std::vector<int32_t>& GetVisited() const { return m_Visited; }

private:
    StrategyServer* Server() const;

    StrategyServer* m_pServer = nullptr;
    bool m_bStarted = false;
    std::map<int32_t, int32_t> m_Nests;
    std::map<int32_t, LocustFleetState> m_Fleets;
    int32_t m_DesignId = 0;
    std::vector<int32_t> m_Visited;
};
