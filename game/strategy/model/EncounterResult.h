#pragma once
// The outcome record of one encounter kind in a battle's result: how the
// monster side fared (EncounterOutcomeKind: 0 undecided, 1 the monster side
// lost, 2 it won or did what its kind sets out to do) and the values of its
// kind (the Von Neumann machines' harvest; the swarm's hive state and the
// health it comes back with). The result record carries them among its
// encounter reports, by kind, over the network and in saved games.
//
// Every kind but Standard, GasCloud, CrowsNest and GravTrap has one; the
// strategy model registers their makers with the result record's report
// registry at start-up (RegisterEncounterResultLabels), on every machine, so
// a result that carries them reads back everywhere.
#include "engine/core/ISerializable.h"
#include "game/strategy/model/TripleSum.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CombatResultRecord;

class EncounterResult : public ISerializable {
public:
    explicit EncounterResult(int32_t kind) : m_Kind(kind) {}

    // "EROut", then the kind's own values: "ERHarv" (VonNeumann), "ERNoHive"
    // and "ERHealth" (Swarm), "ERRes" (Locust: optional, as results saved
    // before the nests reported their resources lack it), "ERCtl"
    // (PuppetMaster, optional: the ships it took over).
    template <class F> void Fields(F& f);
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    int32_t GetKind() const { return m_Kind; }

    int32_t m_Outcome = 0;
    int32_t m_Harvested = 0; // VonNeumann: what the machines took
    int32_t m_NotAHive = 0;  // Swarm: 1 when the swarm's ship is no hive (or came back as a mother)
    TripleSum m_Health;      // Swarm: the health it comes back with
    // Swarm: the stage the system's swarm is left in (0 hive, 1 larva, -1
    // none) is m_NotAHive. Locust: the resources of each surviving nest by
    // its strategy ship id.
    std::map<int32_t, int32_t> m_Resources;
    // PuppetMaster: the strategy ids of the ships its beam took over, in the
    // order it took them.
    std::vector<int32_t> m_Controlled;

private:
    int32_t m_Kind;
};

// A new outcome record of the kind; null for Standard, GasCloud, CrowsNest,
// GravTrap and values outside 0 to 16.
std::unique_ptr<EncounterResult> EncounterResultFactory(int32_t kind);
// Appends a new outcome record of the kind to the result's encounter reports
// and returns it; null, appending nothing, for a kind without one.
EncounterResult* AddEncounterResult(CombatResultRecord& result, int32_t kind);
// The result's first outcome record of the kind, or null.
const EncounterResult* FindEncounterResult(const CombatResultRecord& result, int32_t kind);
