// The player's record in the lockstep sync log: the members every machine must
// hold alike, in a fixed order under fixed labels, summed into the checksum.
#include "engine/core/LockstepMath.h"
#include "engine/net/SyncLog.h"
#include "game/defs/Tech.h"
#include "game/strategy/model/GalaxyLinks.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <vector>

using lockstep::Bits;

namespace {

// The result is cast to unsigned because the checksum is a running sum that may pass 32 bits:
// unsigned addition wraps the same way on each machine, while signed overflow is undefined in C++.
uint32_t Int(int32_t value, const char* label)
{
    return static_cast<uint32_t>(SyncLog::LogInt(value, label));
}

// Floats enter the log as their bit pattern instead of as rounded text or a converted integer, so
// a difference in the last bit already shows. Even 0.0f and -0.0f, which compare equal, have
// different bits.
uint32_t Raw(float value, const char* label)
{
    return SyncLog::LogPointer(Bits(value), label);
}

// A design's entries in its owner's record: its network id, which the full
// walk of the design's own fields begins with.
uint32_t DesignSyncLogState(const ShipDesign& design)
{
    // The cast only fits the id to Int's signed parameter; the 32 bits stay as they are.
    return Int(static_cast<int32_t>(design.GetID()), "designID");
}

} // namespace

// Each line both writes a log entry and adds its result to the sum. Adding, dropping, moving or
// relabelling a line changes the record, so machines that compare logs must all run the same
// sequence.
uint32_t StrategyPlayer::SyncLogState() const
{
    uint32_t sum = Int(m_PlayerIndex, "m_Index");
    // A player without a home system still gets an entry, with id 0, so the entries after it keep
    // their places.
    sum += SyncLog::LogUInt(m_pHomeSystem ? m_pHomeSystem->GetID() : 0u, "GetNetworkID(m_pHomeSystem)");
    sum += Int(m_Species, "m_Species");
    sum += Int(m_Savings, "m_Savings");
    sum += Raw(m_IdealSuitability, "m_IdealSuitability");
    sum += Raw(m_SuitabilityTolerance, "m_SuitabilityTolerance");
    sum += Raw(m_MaxOverharvest, "m_MaxOverHarvestRate");
    sum += Raw(m_ResearchRate, "m_ResearchRate");
    sum += Int(m_LastRandomEncounterTurn, "m_LastRandomEncounterTurn");
    // Current designs come first, then legacy ones, each in list order. Null slots are skipped
    // without an entry, so the number of entries here varies with the lists, and both their order
    // and content have to match between machines.
    for (const std::vector<ShipDesign*>* designs : {&m_Designs, &m_LegacyDesigns}) {
        for (const ShipDesign* design : *designs) {
            if (design)
                sum += SyncLog::LogChild([design] { return DesignSyncLogState(*design); }, "*pDesign");
        }
    }
    // The three construction modifiers are logged as a group before the three savings modifiers,
    // not in pairs per class: 0, 1, 2 and then 0, 1, 2 again.
    for (int32_t shipClass = 0; shipClass < 3; ++shipClass)
        sum += Raw(m_ConstructionModifier[shipClass], "m_ShipConCostMod[ iClass ]");
    for (int32_t shipClass = 0; shipClass < 3; ++shipClass)
        sum += Raw(m_SavingsModifier[shipClass], "m_ShipSavCostMod[ iClass ]");
    sum += Raw(m_OutputModifier, "m_OutputMod");
    sum += Raw(m_RebelOutputModifier, "m_RebelAIOutputMod");
    sum += Raw(m_ScOutputModifier, "m_ScriptedOutputMod");
    sum += Raw(m_IncomeModifier, "m_SystemIncomeMod");
    sum += Raw(m_SensorModifier, "m_SensorMod");
    sum += Raw(m_PopulationModifier, "m_PopulationMod");
    sum += Int(m_ExtraPopulationPerSystem, "m_ExtraPopulationPerSystem");
    sum += Int(m_bAsteroidMining ? 1 : 0, "m_bCanMineAsteroids");
    sum += Raw(m_MiningPurity, "m_MiningOrePurity");
    sum += Raw(m_MiningRate, "m_MiningRateMod");
    sum += Int(m_NumGates, "m_NumGates");
    sum += Int(m_TrafficPerGate, "m_PerGateTraffic");
    sum += Int(m_GateTraffic, "m_GateTraffic");
    sum += Raw(m_GateFarCastRange, "m_GateFarCastRange");
    sum += Raw(m_CostE, "m_GateFarCastError");
    sum += Raw(m_CostT, "m_GateFarCastTolerance");
    sum += Int(m_Maintenance, "m_ShipMaintenanceCost");
    sum += Int(m_Status, "m_Status");
    sum += Int(m_Team.m_AllianceId, "m_Alliances.m_AllianceID");
    sum += SyncLog::LogUInt(m_Team.m_AllianceMask, "m_Alliances.m_AllianceMembers");
    sum += SyncLog::LogUInt(m_Team.m_NonAggressionMask, "m_Alliances.m_NonAggressionPlayers");
    sum += SyncLog::LogUInt(m_VaccineMask, "m_HasVaccine");
    sum += SyncLog::LogUInt(m_ImmunityMask, "m_HasImmunity");
    sum += SyncLog::LogUInt(m_SpeciesMask, "m_HasNodePathTrackingTech");
    sum += SyncLog::LogUInt(m_DiscoveredMask, "m_HasDiscovered");
    sum += SyncLog::LogUInt(m_EncounteredMask, "m_HasEncountered");
    sum += SyncLog::LogUInt(m_EngagedMask, "m_HasEngaged");
    // The target is logged by its index because a pointer's value differs from machine to machine.
    // No research gives -1, which keeps it apart from a tech with index 0.
    sum += Int(m_pResearchTarget ? m_pResearchTarget->m_Index : -1, "iResearchingTech");
    sum += Int(m_bResearchErrorRoll ? 1 : 0, "m_RollForResearchAccident");
    return sum;
}
