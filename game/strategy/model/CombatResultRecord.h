#pragma once
// The outcome of one battle, carried from the combat layer back to the
// strategy layer: per participant statistics, ship prisoners and damage
// states, several id lists, the battle's descriptor, figures of the battle,
// encounter reports and the battle planet's state. Streamed positionally, the
// same over the network and into files.
//
// The encounter reports are records of higher layers: the encounter code
// registers a report maker per kind (RegisterEncounterReport). A report of a
// kind without a maker is skipped on a labelled stream; a positional stream
// cannot pass over it, so the record is refused there. The battle planet's
// state and plague hits come from the combat layer (CombatPlanetLinks.h).
//
// The record arrives from a peer: a record that cannot be read whole is
// refused and leaves the record it was read into as it was.
#include "engine/core/ISerializable.h"
#include "game/defs/PlagueHitList.h"
#include "game/strategy/model/CombatRecords.h"
#include "game/strategy/model/ElementRecords.h"
#include "game/strategy/model/PayloadRecords.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/TripleSum.h"

#include <cstdint>
#include <memory>
#include <vector>

// One direction of what a report's owner and its subject did to each other.
class TacticalReportEntry : public ISerializable {
public:
    // "TREhd", "TREhi", "TREd", "TREdp", "TREdi", "TREdt", "TREb".
    template <class F> void Fields(F& f);
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    // Hits, ship damage or planet damage.
    bool HasHarm() const;

    int32_t m_Hits = 0;                  // "TREhd": bolt hits
    int32_t m_FlaggedHits = 0;           // "TREhi": hits whose damage was counted
    float m_Damage = 0.0f;               // "TREd": ship damage
    float m_PopulationDamage = 0.0f;     // "TREdp"
    float m_InfrastructureDamage = 0.0f; // "TREdi"
    float m_TerraformDamage = 0.0f;      // "TREdt"
    bool m_bBetrayal = false;            // "TREb": the battle broke an alliance between the two
};

// A participant's report about one participant of the battle (itself
// included): what the subject brought, what it lost, and what the two did to
// each other.
class TacticalReport : public ISerializable {
public:
    static constexpr int32_t kClassCount = 3; // destroyer, cruiser, dreadnought

    template <class F> void Fields(F& f);
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    // The subject attacked the report's owner: it hit or damaged the owner's
    // ships or planet.
    bool HasAttackFlag() const { return m_ByThem.HasHarm(); }
    // Field by field (as the record saves).
    bool operator==(const TacticalReport& other) const;

    int32_t m_SubjectId = 0;      // "TRid": the subject's strategy player id
    int32_t m_AllianceLevel = 0;  // "TRal": 2 itself, else the battle's relation; below 1 not allied
    TacticalReportEntry m_ByThem; // "TRby": what the subject did to the owner
    TacticalReportEntry m_ToThem; // "TRto": what the owner did to the subject
    int32_t m_Ships[kClassCount] = {0, 0, 0};      // "TRships": at the start, by class
    int32_t m_Satellites[kClassCount] = {0, 0, 0}; // "TRsats": defence platforms by class
    int32_t m_ShipsLost[kClassCount] = {0, 0, 0};  // "TRshipsL"
    // Weapons of the subject's ships by weapon class ("TRbal", "TRlas",
    // "TRmis", "TRmin", "TRnrg") and turret class ("TRbio", "TRbrd").
    int32_t m_Ballistic = 0;
    int32_t m_Laser = 0;
    int32_t m_Missile = 0;
    int32_t m_Mine = 0;
    int32_t m_Energy = 0;
    int32_t m_Bio = 0;
    int32_t m_Boarding = 0;
    // Technologies some ship of the subject carries ("TRsld", "TRsldd",
    // "TRsldc", "TRsldi", "TRsldr").
    bool m_bShields = false;
    bool m_bDeflector = false;
    bool m_bCloak = false;
    bool m_bIntangibility = false;
    bool m_bReflective = false;
};

class StrategyPlayer;

// What one participant gains from a battle, and its reports about every
// participant (PlayerCombatResult). A new one holds one report, about
// subject 0, which the first report about a player of id 0 takes over.
class CombatParticipantStats : public ISerializable {
public:
    static constexpr int32_t kMaxReports = 32;

    CombatParticipantStats();

    // "RPBon", "RPBonT", "SavBonus", "MaintHF", "TacReports".
    template <class F> void Fields(F& f);
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    // The first report about that subject, or null.
    TacticalReport* FindReport(int32_t subjectId);
    const TacticalReport* FindReport(int32_t subjectId) const;
    const TacticalReport* FindReport(const StrategyPlayer* subject) const;
    // The subject's report (appended when there is none) set to a copy of
    // the template with that subject.
    TacticalReport& FindOrAddReport(int32_t subjectId, const TacticalReport& templateReport = {});
    void SetResearchBonus(float amount, int32_t turns);
    int32_t GetReportCount() const { return static_cast<int32_t>(m_TacticalReports.size()); }
    // Null outside 0 to count - 1.
    const TacticalReport* GetReport(int32_t index) const;

    // Sums over the reports whose subject is not allied (alliance level below 1).
    int32_t SumHostileShips(int32_t shipClass) const;
    int32_t SumHostileSatellites(int32_t shipClass) const;
    int32_t SumHostileShipsLost(int32_t shipClass) const;
    int32_t SumHostileShields() const;
    int32_t SumHostileDeflectors() const;
    int32_t SumHostileCloaks() const;
    int32_t SumHostileIntangibility() const;
    int32_t SumHostileReflective() const;
    int32_t SumHostileBallistic() const;
    int32_t SumHostileLaser() const;
    int32_t SumHostileMissile() const;
    int32_t SumHostileMine() const;
    int32_t SumHostileEnergy() const;
    int32_t SumHostileBio() const;
    int32_t SumHostileBoarding() const;

    float m_ResearchBonus = 0.0f;                  // "RPBon"
    int32_t m_ResearchBonusTurns = 0;              // "RPBonT"
    int32_t m_SavingsBonus = 0;                    // "SavBonus"
    bool m_bMaintainedHoldFire = false;            // "MaintHF": hold fire from the start, never released
    std::vector<TacticalReport> m_TacticalReports; // "TacReports"

private:
    template <class Value> int32_t SumHostile(Value value) const;
};
using PlayerCombatResult = CombatParticipantStats;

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
    // A battle reports at most one record per encounter kind 1 to 16.
    static constexpr int32_t kMaxReports = 17;

    struct EncounterReport {
        int32_t m_Kind = -1;
        std::unique_ptr<ISerializable> m_pReport;
    };

    CombatResultRecord() = default;
    CombatResultRecord(CombatResultRecord&&) = default;
    CombatResultRecord& operator=(CombatResultRecord&&) = default;
    // Copies every member; each encounter report is copied through its own
    // stream into a new object of its kind. A report whose kind has no maker
    // any more is left out, with a log line.
    CombatResultRecord(const CombatResultRecord& other);
    CombatResultRecord& operator=(const CombatResultRecord& other);

    // The statistics of the participant at that index of the encounter; null,
    // with a log line, for an index the record does not hold.
    CombatParticipantStats* GetParticipantStats(int32_t participant);
    // Takes the planet's state and a copy of its plague hits; without a planet
    // the record carries neither.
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
    bool m_bHasPlanet = false; // the planet state and plague hits follow the reports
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
    // The plague hits the battle planet took, for the strategy server to apply
    // to its colony; streamed last, only with a planet.
    PlagueHitList m_PlagueHits;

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
