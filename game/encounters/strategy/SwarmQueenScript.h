#pragma once
// The swarm queens' strategy script (encounter kind 10): how the swarm
// spreads. Every hive system (resident kind Swarm) is tracked with the turn
// its next queen may leave; a hive old enough, in a system nobody owns,
// sends a queen fleet to the nearest free system that can take a swarm and
// that it has not chosen lately (the system memory). When the queen gets
// there the swarm script infests the system and the queen is gone; a queen
// destroyed on the way delays her hive's next one.
//
// Saved as "QDesignID", "Hives", "Queens" and "SysMem". Every machine runs it
// alike: its draws are the server's, in hive order.
#include "game/encounters/strategy/EncounterScript.h"

#include <cstdint>
#include <vector>

class ShipDesign;
class StarFleet;
class StarSystem;
class StrategyServer;

struct SwarmHiveRecord {
    int32_t m_HiveId = 0;    // "HiveID": the hive's system
    int32_t m_NextQueen = 0; // "NextQ": the turn its next queen may leave
    int32_t m_QueenId = 0;   // "QueenID": its queen fleet in flight, 0 for none
    template <class F> void Fields(F& f)
    {
        f.Int("HiveID", m_HiveId);
        f.Int("NextQ", m_NextQueen);
        f.Int("QueenID", m_QueenId);
    }
};

struct SwarmQueenRecord {
    int32_t m_QueenId = 0;       // "QueenID": the queen fleet
    int32_t m_DestinationId = 0; // "QDstID": the system she flies to
    template <class F> void Fields(F& f)
    {
        f.Int("QueenID", m_QueenId);
        f.Int("QDstID", m_DestinationId);
    }
};

class SwarmQueenScript : public EncounterScript {
public:
    // The resident kind whose systems hold hives, and the kind of the queens.
    static constexpr int32_t kTrackedKind = 3;
    static constexpr int32_t kOwnKind = 10;
    // The system encounter flag of the systems a swarm can take.
    static constexpr uint32_t kSwarmableFlag = 0x1;

    SwarmQueenScript();

    void Save(IDataStream& stream) override;
    void Load(IDataStream& stream) override;

    // 0: QueenLost.
    void OnFleetDeleted(StarFleet* fleet) override { QueenLost(fleet); }
    // 6: the queen design.
    void OnGalaxyBuilt() override;
    // 19: TrackHives, PruneHives, LaunchQueens, SteerQueens.
    void OnTurnBegins() override;
    // 20: PruneHives, QueensArrived.
    void OnTurnEnds() override;

    void TrackHives();
    void PruneHives();
    void LaunchQueens();
    void SteerQueens();
    void QueensArrived();
    void QueenLost(StarFleet* fleet);
    // The most queens that may fly at once; INT32_MAX for no limit.
    int32_t MaxQueens() const;
    int32_t NextQueenTurn() const;

    ShipDesign* GetQueenDesign() const { return m_pQueenDesign; }
    void SetQueenDesign(ShipDesign* design) { m_pQueenDesign = design; }
    std::vector<SwarmHiveRecord>& GetHives() { return m_Hives; }
    std::vector<SwarmQueenRecord>& GetQueens() { return m_Queens; }
    std::vector<int32_t>& GetSystemMemory() { return m_SystemMemory; }

private:
    // A queen from the hive to the nearest free system; false when there is
    // none.
    bool LaunchQueen(StrategyServer& game, SwarmHiveRecord& hive);
    StarSystem* FindDestination(StrategyServer& game, const StarSystem& hive) const;

    ShipDesign* m_pQueenDesign = nullptr;
    std::vector<SwarmHiveRecord> m_Hives;
    std::vector<SwarmQueenRecord> m_Queens;
    std::vector<int32_t> m_SystemMemory;
};

// The queens' texts (the encounter framework's start-up calls it).
void RegisterSwarmQueenScriptLabels();
