#include "game/strategy/model/CombatResultRecord.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/StreamHelpers.h"
#include "game/strategy/model/RecordContainers.h"

namespace {

CombatResultRecord::RecordFactory s_DescriptorFactory = nullptr;
CombatResultRecord::ReportFactory s_ReportFactory = nullptr;
CombatResultRecord::RecordFactory s_PlanetListFactory = nullptr;

// Stands in for a record whose type this build does not know.
class EmptyRecord : public ISerializable {
public:
    void Load(IDataStream&) override {}
    void Save(IDataStream&) override {}
};

void WriteOwned(IDataStream& stream, ISerializable* record)
{
    EmptyRecord empty;
    stream.WriteObject(nullptr, record ? record : &empty);
}

void ReadOwned(IDataStream& stream, std::unique_ptr<ISerializable>& record,
               CombatResultRecord::RecordFactory factory)
{
    if (!record && factory)
        record = factory();
    EmptyRecord empty;
    stream.ReadObject(nullptr, record ? record.get() : &empty);
}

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

void CombatResultRecord::SetFactories(RecordFactory descriptor, ReportFactory reports,
                                      RecordFactory planetList)
{
    s_DescriptorFactory = descriptor;
    s_ReportFactory = reports;
    s_PlanetListFactory = planetList;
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
    WriteOwned(stream, m_pDescriptor.get());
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
        WriteOwned(stream, m_pPlanetList.get());
    }
}

void CombatResultRecord::Load(IDataStream& stream)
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
    ReadOwned(stream, m_pDescriptor, s_DescriptorFactory);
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
    m_Reports.clear();
    for (int32_t i = 0; i < reports && !stream.HasFailed(); ++i) {
        EncounterReport report;
        if (!StreamReadInt32(stream, nullptr, &report.m_Kind))
            report.m_Kind = -1;
        report.m_pReport = s_ReportFactory ? s_ReportFactory(report.m_Kind) : nullptr;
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
        ReadOwned(stream, m_pPlanetList, s_PlanetListFactory);
    }
}
