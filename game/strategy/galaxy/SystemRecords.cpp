/*
 * Each record lists its fields once, in a Fields template that serves both saving and loading, so
 * the two directions can't drift apart in labels or order. Changing a label or the order changes
 * the saved format.
 */
#include "game/strategy/galaxy/SystemRecords.h"

#include "engine/core/FieldWalk.h"

template <class F> void PlayerRates::Fields(F& f)
{
    // Goes first because its presence tells the two formats apart: once "SRs" is found, the
    // labelled fields follow.
    if (!f.Optional().Float("SRs", m_SlaveLabor)) {
        // Rates saved before slave labour existed: five floats without labels.
        f.LoadOnly([&] {
            // Without labels only the order says which float is which, so these five lines must
            // not be rearranged.
            f.Float(nullptr, m_Trade);
            f.Float(nullptr, m_ShipConstruction);
            f.Float(nullptr, m_Terraforming);
            f.Float(nullptr, m_Infrastructure);
            f.Float(nullptr, m_OverHarvest);
        });
        return;
    }
    f.Float("SRt", m_Trade);
    f.Float("SRsc", m_ShipConstruction);
    f.Float("SRtf", m_Terraforming);
    f.Float("SRi", m_Infrastructure);
    f.Float("SRoh", m_OverHarvest);
}
DEFINE_FIELD_SAVE_LOAD(PlayerRates)

template <class F> void SystemPlayerView::Fields(F& f)
{
    // m_TurnStamp is deliberately absent from the list, so loading leaves it as it was.
    f.Int("VTrn", m_ViewTurn);
    f.Int("Pop", m_Population);
    f.Float("Infra", m_Infrastructure);
    f.Float("Suit", m_Suitability);
    f.Int("Res", m_Resources);
    f.Int("ARes", m_AsteroidResources);
    f.Bool("NoRebAI", m_ProhibitiveForRebelAI);
    f.Int("pbon", m_PopulationBonus);
    f.Float("ibon", m_InfrastructureBonus);
    f.Int("PvPop", m_PrevPopulation);
    f.Float("PvInfra", m_PrevInfrastructure);
    f.Float("PvSuit", m_PrevSuitability);
    f.Int("PvRes", m_PrevResources);
    f.Int("PvARes", m_PrevAsteroidResources);
    f.Bool("PvNoRebAI", m_PrevProhibitiveForRebelAI);
}
DEFINE_FIELD_SAVE_LOAD(SystemPlayerView)
