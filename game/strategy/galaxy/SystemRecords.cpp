#include "game/strategy/galaxy/SystemRecords.h"

#include "engine/core/IDataStream.h"
#include "engine/core/StreamHelpers.h"
#include "game/strategy/model/RecordFields.h"

namespace {

constexpr RecordField<PlayerRates> kRateFields[] = {
    {"SRs", &PlayerRates::m_SlaveLabor},        {"SRt", &PlayerRates::m_Trade},
    {"SRsc", &PlayerRates::m_ShipConstruction}, {"SRtf", &PlayerRates::m_Terraforming},
    {"SRi", &PlayerRates::m_Infrastructure},    {"SRoh", &PlayerRates::m_OverHarvest},
};

constexpr RecordField<SystemPlayerView> kViewFields[] = {
    {"VTrn", &SystemPlayerView::m_ViewTurn},
    {"Pop", &SystemPlayerView::m_Population},
    {"Infra", &SystemPlayerView::m_Infrastructure},
    {"Suit", &SystemPlayerView::m_Suitability},
    {"Res", &SystemPlayerView::m_Resources},
    {"ARes", &SystemPlayerView::m_AsteroidResources},
    {"NoRebAI", &SystemPlayerView::m_ProhibitiveForRebelAI},
    {"pbon", &SystemPlayerView::m_PopulationBonus},
    {"ibon", &SystemPlayerView::m_InfrastructureBonus},
    {"PvPop", &SystemPlayerView::m_PrevPopulation},
    {"PvInfra", &SystemPlayerView::m_PrevInfrastructure},
    {"PvSuit", &SystemPlayerView::m_PrevSuitability},
    {"PvRes", &SystemPlayerView::m_PrevResources},
    {"PvARes", &SystemPlayerView::m_PrevAsteroidResources},
    {"PvNoRebAI", &SystemPlayerView::m_PrevProhibitiveForRebelAI},
};

} // namespace

void PlayerRates::Save(IDataStream& stream)
{
    WriteFields(stream, *this, kRateFields);
}

void PlayerRates::Load(IDataStream& stream)
{
    stream.SuppressMissingLabelWarning();
    if (StreamReadFloat(stream, "SRs", &m_SlaveLabor)) {
        for (size_t i = 1; i < std::size(kRateFields); ++i)
            ReadField(stream, *this, kRateFields[i]);
        return;
    }
    // Rates saved before slave labour existed: five floats without labels.
    float* const legacy[] = {&m_Trade, &m_ShipConstruction, &m_Terraforming, &m_Infrastructure,
                             &m_OverHarvest};
    for (float* value : legacy)
        StreamReadFloat(stream, nullptr, value);
}

void SystemPlayerView::Save(IDataStream& stream)
{
    WriteFields(stream, *this, kViewFields);
}

void SystemPlayerView::Load(IDataStream& stream)
{
    ReadFields(stream, *this, kViewFields);
}
