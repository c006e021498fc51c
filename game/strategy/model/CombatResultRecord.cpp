#include "game/strategy/model/CombatResultRecord.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/StreamHelpers.h"
#include "engine/net/BitStream.h"
#include "game/strategy/model/CombatPlanetLinks.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/RecordContainers.h"

#include <algorithm>

namespace {

// Stands in for a record whose type this build does not know.
class EmptyRecord : public ISerializable {
public:
    void Load(IDataStream&) override {}
    void Save(IDataStream&) override {}
};

class PlanetStateSerializer : public ISerializable {
public:
    explicit PlanetStateSerializer(int32_t (&values)[4]) : m_Values(values) {}
    void Save(IDataStream& stream) override
    {
        for (int32_t value : m_Values)
            stream.WriteInt(nullptr, value);
    }
    void Load(IDataStream& stream) override
    {
        for (int32_t& value : m_Values)
            StreamReadInt32(stream, nullptr, &value);
    }

private:
    int32_t (&m_Values)[4];
};

// Copies a record of a higher layer through its own stream: its maker gives
// the new object, Save and Load carry the contents. Null when there is no
// maker or the copy does not read back.
std::unique_ptr<ISerializable> CopyRecord(ISerializable& from, std::unique_ptr<ISerializable> made)
{
    if (!made)
        return nullptr;
    BitStream out;
    from.Save(out);
    BitStream in(static_cast<const void*>(out.GetData()), out.GetSize());
    made->Load(in);
    if (out.HasFailed() || in.HasFailed())
        return nullptr;
    return made;
}

} // namespace

void TacticalReport::Save(IDataStream& stream)
{
    stream.WriteInt(nullptr, m_PlayerId);
    stream.WriteBool(nullptr, m_bAttacked);
}

void TacticalReport::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_PlayerId);
    StreamReadBool(stream, nullptr, &m_bAttacked);
}

void CombatParticipantStats::Save(IDataStream& stream)
{
    stream.WriteFloat("RPBon", m_ResearchBonus);
    stream.WriteInt("RPBonT", m_ResearchBonusTurns);
    stream.WriteInt("SavBonus", m_SavingsBonus);
    stream.WriteBool("MaintHF", m_bMaintenanceHalved);
    StreamWriteContainer(stream, "TacReports", m_TacticalReports);
}

void CombatParticipantStats::Load(IDataStream& stream)
{
    StreamReadFloat(stream, "RPBon", &m_ResearchBonus);
    StreamReadInt32(stream, "RPBonT", &m_ResearchBonusTurns);
    StreamReadInt32(stream, "SavBonus", &m_SavingsBonus);
    StreamReadBool(stream, "MaintHF", &m_bMaintenanceHalved);
    StreamReadContainer(stream, "TacReports", &m_TacticalReports);
}

void ShipDamageState::Save(IDataStream& stream)
{
    stream.WriteInt(nullptr, m_ShipId);
    stream.WriteObject(nullptr, &m_Health);
    StreamWriteMountList(stream, m_Mounts);
}

void ShipDamageState::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_ShipId);
    stream.ReadObject(nullptr, &m_Health);
    StreamReadMountList(stream, "ShipDamageState::Load", m_Mounts);
}

CombatResultRecord::CombatResultRecord(const CombatResultRecord& other)
{
    *this = other;
}

CombatResultRecord& CombatResultRecord::operator=(const CombatResultRecord& other)
{
    if (&other == this)
        return *this;
    m_bFlagA = other.m_bFlagA;
    m_bFlagB = other.m_bFlagB;
    m_ParticipantStats = other.m_ParticipantStats;
    m_SecondList = other.m_SecondList;
    m_ShipPrisoners = other.m_ShipPrisoners;
    m_DamageStates = other.m_DamageStates;
    m_Pairs = other.m_Pairs;
    m_Quads = other.m_Quads;
    m_IdList1 = other.m_IdList1;
    m_bHasPlanet = other.m_bHasPlanet;
    m_NoEventPlayers = other.m_NoEventPlayers;
    m_IdList3 = other.m_IdList3;
    m_Descriptor = other.m_Descriptor;
    m_IdList4 = other.m_IdList4;
    m_Figure1 = other.m_Figure1;
    m_Figure2 = other.m_Figure2;
    m_Figure3 = other.m_Figure3;
    m_bFlagC = other.m_bFlagC;
    m_Observers = other.m_Observers;
    m_Reports.clear();
    for (const EncounterReport& report : other.m_Reports) {
        if (!report.m_pReport)
            continue;
        EncounterReport copy;
        copy.m_Kind = report.m_Kind;
        copy.m_pReport = CopyRecord(*report.m_pReport, EncounterReportFactory(report.m_Kind));
        if (!copy.m_pReport) {
            LogWarning("CombatResultRecord: a report of kind %d could not be copied; it is left out\n",
                       report.m_Kind);
            continue;
        }
        m_Reports.push_back(std::move(copy));
    }
    std::copy(std::begin(other.m_PlanetState), std::end(other.m_PlanetState), m_PlanetState);
    m_pPlanetList.reset();
    if (other.m_pPlanetList) {
        m_pPlanetList = CopyRecord(*other.m_pPlanetList, GetCombatPlanetLinks().MakePlanetList());
        if (!m_pPlanetList)
            LogWarning("CombatResultRecord: the battle planet's list could not be copied\n");
    }
    return *this;
}

void CombatResultRecord::AddEncounterReport(const NetworkObject* combatObject)
{
    const IEncounterObject* object = EncounterObjectOfCombatObject(combatObject);
    if (!object)
        return;
    EncounterReport report;
    report.m_Kind = object->GetEncounterKind();
    report.m_pReport = object->MakeReport();
    if (!report.m_pReport) {
        LogWarningLevel(2, "CombatResultRecord::AddEncounterReport: kind %d makes no report\n",
                        report.m_Kind);
        return;
    }
    m_Reports.push_back(std::move(report));
}

CombatResultRecord* CombatResultRecord::GetAt(std::vector<CombatResultRecord>& list, int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(list.size())) {
        LogWarning("CombatResultRecord::GetAt: no result %d of %d\n", index,
                   static_cast<int32_t>(list.size()));
        return nullptr;
    }
    return &list[static_cast<size_t>(index)];
}

CombatParticipantStats* CombatResultRecord::GetParticipantStats(int32_t participant)
{
    if (participant < 0 || participant >= static_cast<int32_t>(m_ParticipantStats.size())) {
        LogWarningLevel(2, "CombatResultRecord::GetParticipantStats: no participant %d of %d\n", participant,
                        static_cast<int32_t>(m_ParticipantStats.size()));
        return nullptr;
    }
    return &m_ParticipantStats[static_cast<size_t>(participant)];
}

void CombatResultRecord::SetBattlePlanet(const ICombatPlanet* planet)
{
    m_bHasPlanet = planet != nullptr;
    m_pPlanetList.reset();
    for (int32_t& value : m_PlanetState)
        value = 0;
    if (!planet)
        return;
    planet->GetState(m_PlanetState);
    m_pPlanetList = planet->CopyList();
}

void CombatResultRecord::Save(IDataStream& stream)
{
    stream.WriteBool(nullptr, m_bFlagA);
    stream.WriteBool(nullptr, m_bFlagB);
    StreamWriteContainer(stream, nullptr, m_ParticipantStats);
    StreamWriteContainer(stream, nullptr, m_SecondList);
    StreamWriteContainer(stream, nullptr, m_ShipPrisoners);
    StreamWriteContainer(stream, nullptr, m_DamageStates);
    StreamWriteContainer(stream, nullptr, m_Pairs);
    StreamWriteContainer(stream, nullptr, m_Quads);
    StreamWriteContainer(stream, nullptr, m_IdList1);
    stream.WriteBool(nullptr, m_bHasPlanet);
    StreamWriteContainer(stream, nullptr, m_NoEventPlayers);
    StreamWriteContainer(stream, nullptr, m_IdList3);
    stream.WriteObject(nullptr, &m_Descriptor);
    StreamWriteContainer(stream, nullptr, m_IdList4);
    stream.WriteFloat(nullptr, m_Figure1);
    stream.WriteInt(nullptr, m_Figure2);
    stream.WriteFloat(nullptr, m_Figure3);
    stream.WriteBool(nullptr, m_bFlagC);
    StreamWriteContainer(stream, nullptr, m_Observers);

    int32_t reports = 0;
    for (const EncounterReport& report : m_Reports)
        reports += report.m_pReport ? 1 : 0;
    stream.WriteInt(nullptr, reports);
    for (EncounterReport& report : m_Reports) {
        if (!report.m_pReport)
            continue;
        stream.WriteInt(nullptr, report.m_Kind);
        stream.WriteObject(nullptr, report.m_pReport.get());
    }

    if (m_bHasPlanet) {
        PlanetStateSerializer state(m_PlanetState);
        stream.WriteObject(nullptr, &state);
        EmptyRecord empty;
        stream.WriteObject(nullptr, m_pPlanetList ? m_pPlanetList.get() : &empty);
    }
}

void CombatResultRecord::Load(IDataStream& stream)
{
    if (stream.HasFailed())
        return;
    CombatResultRecord loaded;
    loaded.ReadAll(stream);
    if (stream.HasFailed()) {
        LogWarning("CombatResultRecord::Load: the record was cut short or damaged; it is ignored\n");
        return;
    }
    *this = std::move(loaded);
}

void CombatResultRecord::ReadAll(IDataStream& stream)
{
    StreamReadBool(stream, nullptr, &m_bFlagA);
    StreamReadBool(stream, nullptr, &m_bFlagB);
    StreamReadContainer(stream, nullptr, &m_ParticipantStats);
    StreamReadContainer(stream, nullptr, &m_SecondList);
    StreamReadContainer(stream, nullptr, &m_ShipPrisoners);
    StreamReadContainer(stream, nullptr, &m_DamageStates);
    StreamReadContainer(stream, nullptr, &m_Pairs);
    StreamReadContainer(stream, nullptr, &m_Quads);
    StreamReadContainer(stream, nullptr, &m_IdList1);
    StreamReadBool(stream, nullptr, &m_bHasPlanet);
    StreamReadContainer(stream, nullptr, &m_NoEventPlayers);
    StreamReadContainer(stream, nullptr, &m_IdList3);
    stream.ReadObject(nullptr, &m_Descriptor);
    StreamReadContainer(stream, nullptr, &m_IdList4);
    StreamReadFloat(stream, nullptr, &m_Figure1);
    StreamReadInt32(stream, nullptr, &m_Figure2);
    StreamReadFloat(stream, nullptr, &m_Figure3);
    StreamReadBool(stream, nullptr, &m_bFlagC);
    StreamReadContainer(stream, nullptr, &m_Observers);

    int32_t reports = 0;
    StreamReadInt32(stream, nullptr, &reports);
    if (reports < 0 || reports > kMaxReports) {
        LogWarning("CombatResultRecord::Load: bad report count %d\n", reports);
        stream.MarkFailed();
        return;
    }
    for (int32_t i = 0; i < reports && !stream.HasFailed(); ++i) {
        EncounterReport report;
        if (!StreamReadInt32(stream, nullptr, &report.m_Kind))
            report.m_Kind = -1;
        report.m_pReport = EncounterReportFactory(report.m_Kind);
        if (!report.m_pReport) {
            LogWarning("CombatResultRecord::Load: skipping a report of unknown kind %d\n", report.m_Kind);
            stream.ReadObject(nullptr, nullptr);
            continue;
        }
        stream.ReadObject(nullptr, report.m_pReport.get());
        m_Reports.push_back(std::move(report));
    }

    if (m_bHasPlanet && !stream.HasFailed()) {
        PlanetStateSerializer state(m_PlanetState);
        stream.ReadObject(nullptr, &state);
        m_pPlanetList = GetCombatPlanetLinks().MakePlanetList();
        EmptyRecord empty;
        stream.ReadObject(nullptr, m_pPlanetList ? m_pPlanetList.get() : &empty);
    }
}
