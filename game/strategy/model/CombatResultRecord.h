#pragma once
// The outcome of one battle, carried from the combat layer back to the
// strategy layer: per participant statistics, ship prisoners and damage
// states, several id lists, the battle's descriptor, figures of the battle,
// encounter reports and the battle planet's state. Streamed positionally, the
// same over the network and into files.
//
// The encounter reports and the planet list are records of higher layers: the
// encounter code registers a report maker per kind (RegisterEncounterReport)
// and the combat layer the planet list (CombatPlanetLinks.h). A report of a
// kind without a maker is skipped on a labelled stream; a positional stream
// cannot pass over it, so the record is refused there.
//
// The record arrives from a peer: a record that cannot be read whole is
// refused and leaves the record it was read into as it was.
#include "engine/core/ISerializable.h"
#include "game/strategy/model/CombatRecords.h"
#include "game/strategy/model/ElementRecords.h"
#include "game/strategy/model/PayloadRecords.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/TripleSum.h"

#include <cstdint>
#include <memory>
#include <vector>

// One participant's report of another player: whether it attacked that player.
class TacticalReport : public ISerializable {
public:
    template <class F> void Fields(F& f);
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    int32_t m_PlayerId = 0; // the other player's network id
    bool m_bAttacked = false;
};

// What one participant gains from a battle.
class CombatParticipantStats : public ISerializable {
public:
    // "RPBon", "RPBonT", "SavBonus", "MaintHF", "TacReports".
    template <class F> void Fields(F& f);
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    float m_ResearchBonus = 0.0f;                  // "RPBon"
    int32_t m_ResearchBonusTurns = 0;              // "RPBonT"
    int32_t m_SavingsBonus = 0;                    // "SavBonus"
    bool m_bMaintenanceHalved = false;             // "MaintHF"
    std::vector<TacticalReport> m_TacticalReports; // "TacReports"
};

// A ship's state after a battle: its id, section health and mount health.
class ShipDamageState : public ISerializable {
public:
    template <class F> void Fields(F& f);
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    int32_t m_ShipId = 0;
    TripleSum m_Health;
    std::vector<MountHealth> m_Mounts;
};

class ICombatPlanet;
class NetworkObject;

class CombatResultRecord : public ISerializable {
public:
    static constexpr int32_t kMaxReports = 10000;

    struct EncounterReport {
        int32_t m_Kind = -1;
        std::unique_ptr<ISerializable> m_pReport;
    };

    CombatResultRecord() = default;
    CombatResultRecord(CombatResultRecord&&) = default;
    CombatResultRecord& operator=(CombatResultRecord&&) = default;
    // Copies every member; each encounter report and the planet list are
    // copied through their own stream into a new object of their kind. A
    // report whose kind has no maker any more is left out, with a log line.
    CombatResultRecord(const CombatResultRecord& other);
    CombatResultRecord& operator=(const CombatResultRecord& other);

    // The statistics of the participant at that index of the encounter; null,
    // with a log line, for an index the record does not hold.
    CombatParticipantStats* GetParticipantStats(int32_t participant);
    // Takes the planet's state and a copy of its list; without a planet the
    // record carries none.
    void SetBattlePlanet(const ICombatPlanet* planet);

    template <class F> void Fields(F& f);
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    bool m_bFlagA = false;
    bool m_bFlagB = false;
    std::vector<CombatParticipantStats> m_ParticipantStats;
    std::vector<IntPairFlagRecord> m_SecondList;
    std::vector<PrisonerRecord> m_ShipPrisoners;
    std::vector<ShipDamageState> m_DamageStates;
    std::vector<IntPairRecord> m_Pairs;
    std::vector<IntQuadRecord> m_Quads;
    std::vector<int32_t> m_IdList1;
    bool m_bHasPlanet = false; // the planet state and list follow the reports
    std::vector<int32_t> m_NoEventPlayers;
    std::vector<int32_t> m_IdList3;
    CombatDescriptor m_Descriptor;
    std::vector<int32_t> m_IdList4;
    float m_Figure1 = 0.0f;
    int32_t m_Figure2 = 0;
    float m_Figure3 = 0.0f;
    bool m_bFlagC = false;
    std::vector<int32_t> m_Observers;
    std::vector<EncounterReport> m_Reports;
    int32_t m_PlanetState[4] = {0, 0, 0, 0};
    std::unique_ptr<ISerializable> m_pPlanetList;

    // Appends the report of the encounter object the battle object belongs
    // to, when it belongs to one.
    void AddEncounterReport(const NetworkObject* combatObject);
    // The record at the index of a list of results; null, with a log line,
    // for an index outside it.
    static CombatResultRecord* GetAt(std::vector<CombatResultRecord>& list, int32_t index);

private:
    // Reads the whole record into this one, a fresh record.
    void ReadAll(IDataStream& stream);
};
