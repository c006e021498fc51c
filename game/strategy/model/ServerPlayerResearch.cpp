// What a finished research project does for the server's player: the research
// event, the tech's fixed effect on the player's modifiers, the cures and the
// follow-up grants. It runs inside the tech tree's acquisition, on every
// machine in the same order, so it draws nothing itself: the research-error
// roll and the cures go to the server through the simulation link.
#include "game/strategy/model/ServerPlayer.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/StringUtil.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/PlagueTypes.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Tech.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ClientNotificationLink.h"
#include "game/strategy/model/EventText.h"
#include "game/strategy/model/ResearchRisk.h"

#include <algorithm>
#include <strings.h>

int32_t g_PerGateTrafficTpGate = 24;
int32_t g_PerGateTrafficGatAmp = 60;

namespace {

GlobalConstEntry s_PerGateTrafficTpGateEntry(&g_PerGateTrafficTpGate, "PERGATETRAFFIC_DRV_TpGate",
                                             ParseConstInt, "Data/Strategy/StrategyVars.txt");
GlobalConstEntry s_PerGateTrafficGatAmpEntry(&g_PerGateTrafficGatAmp, "PERGATETRAFFIC_DRV_GatAmp",
                                             ParseConstInt, "Data/Strategy/StrategyVars.txt");

DECLARE_LOCALIZED_STRING(s_EventSumResearchComplete, "EVENTSUM_RESEARCH_COMPLETE");
DECLARE_LOCALIZED_STRING(s_EventMsgResearchComplete, "EVENTMSG_RESEARCH_COMPLETE");
DECLARE_LOCALIZED_STRING(s_EventSumResearchUnderBudget, "EVENTSUM_RESEARCH_UNDERBUDGET");
DECLARE_LOCALIZED_STRING(s_EventMsgResearchUnderBudget, "EVENTMSG_RESEARCH_UNDERBUDGET");

// A project finished with less than this share of its cost spent came in under budget.
constexpr float kUnderBudgetProgress = 0.8f;
constexpr int32_t kVaruSpecies = 5;
constexpr int32_t kSpeciesCount = 6;

bool IsNamed(const Tech* tech, const char* name)
{
    return strcasecmp(tech->GetName().c_str(), name) == 0;
}

void AddToEachClass(float (&values)[3], float amount)
{
    for (float& value : values)
        value += amount;
}

// The species whose special tech (its translation tech) this is; -1 for none.
int32_t SpeciesOfSpecialTech(const Tech* tech)
{
    for (int32_t species = 0; species < kSpeciesCount; ++species) {
        const std::string& name = SpeciesInfo::GetTranslationTechName(species);
        if (!name.empty() && IsNamed(tech, name.c_str()))
            return species;
    }
    return -1;
}

// No rebel computer player may ever rise in the player's colonies.
void BarRebelAIFromColonies(StrategyPlayer& player)
{
    for (IOwnedSystem* owned : player.m_OwnedSystems)
        if (auto* system = dynamic_cast<StarSystem*>(owned))
            system->m_ProhibitiveForRebelAI = true;
}

void NoticeAIRebellion(StrategyPlayer& player, bool virus)
{
    AIRebellionRecord* record = player.GetAIRecord();
    if (record && virus)
        record->NoticeVirus();
    else if (record)
        record->NoticeSlavery();
}

// The tech's fixed effect on the player; at most one row applies.
void ApplyTechEffect(StrategyPlayer& player, const Tech* tech)
{
    if (IsNamed(tech, "CCC_AdvSens")) {
        player.m_SensorModifier *= 2.0f;
    } else if (IsNamed(tech, "IND_Waldo") || IsNamed(tech, "IND_ExpSys")) {
        AddToEachClass(player.m_ConstructionModifier, -0.1f);
        player.m_OutputModifier += 0.15f;
    } else if (IsNamed(tech, "IND_CyberInt")) {
        AddToEachClass(player.m_ConstructionModifier, -0.05f);
        player.m_OutputModifier += 0.2f;
    } else if (IsNamed(tech, "IND_OrbFound")) {
        AddToEachClass(player.m_SavingsModifier, -0.05f);
    } else if (IsNamed(tech, "IND_OrbDry")) {
        player.m_ConstructionModifier[1] -= 0.05f;
        player.m_ConstructionModifier[2] -= 0.05f;
    } else if (IsNamed(tech, "IND_GravCon")) {
        player.m_OutputModifier += 0.3f;
    } else if (IsNamed(tech, "IND_HvyPlat")) {
        player.m_OutputModifier += 0.1f;
    } else if (IsNamed(tech, "IND_AstMine")) {
        player.m_bAsteroidMining = true;
    } else if (IsNamed(tech, "IND_MsMine")) {
        player.m_MaxOverharvest = std::max(player.m_MaxOverharvest, 0.1f);
        player.m_MiningRate += 1.0f;
    } else if (IsNamed(tech, "BIO_GnMod")) {
        player.m_PopulationModifier += 0.1f;
    } else if (IsNamed(tech, "BIO_AtmoAd")) {
        player.m_SuitabilityTolerance += 0.75f;
        player.m_PopulationModifier += 0.06f;
        player.m_TerraformModifier += 0.25f;
    } else if (IsNamed(tech, "BIO_EnvTail")) {
        player.m_PopulationModifier += 0.2f;
        player.m_TerraformModifier += 0.35f;
    } else if (IsNamed(tech, "BIO_GrvAdpt")) {
        player.m_SuitabilityTolerance += 1.5f;
        player.m_PopulationModifier += 0.1f;
        player.m_TerraformModifier += 0.25f;
    } else if (IsNamed(tech, "IND_ArcCon")) {
        player.m_ExtraPopulationPerSystem = SaturatingAdd(player.m_ExtraPopulationPerSystem, 100000000);
        player.m_PopulationModifier += 0.15f;
    } else if (IsNamed(tech, "IND_EleNans")) {
        player.m_TerraformModifier += 0.5f;
    } else if (IsNamed(tech, "BIO_TerBac")) {
        player.m_TerraformModifier += 0.35f;
    } else if (IsNamed(tech, "IND_AtProc")) {
        player.m_TerraformModifier += 0.4f;
    } else if (IsNamed(tech, "DRV_TpGate")) {
        player.m_TrafficPerGate = std::max(player.m_TrafficPerGate, g_PerGateTrafficTpGate);
    } else if (IsNamed(tech, "DRV_GatAmp")) {
        player.m_TrafficPerGate = std::max(player.m_TrafficPerGate, g_PerGateTrafficGatAmp);
    } else if (IsNamed(tech, "DRV_FarCast")) {
        player.m_CostR = 10.0f;
        player.m_CostE = 2.0f;
        player.m_CostT = 1.0f;
    } else if (IsNamed(tech, "CCC_AI") || IsNamed(tech, "CCC_AIAdmin") || IsNamed(tech, "CCC_AIFac")) {
        if (player.m_bAIBonus)
            player.ApplyAITech(tech->GetName().c_str());
    } else if (IsNamed(tech, "CCC_AIVrus")) {
        BarRebelAIFromColonies(player);
        NoticeAIRebellion(player, true);
    } else if (IsNamed(tech, "CCC_AISlv")) {
        BarRebelAIFromColonies(player);
        // Switching the flag on re-adds the bonus of every AI tech researched.
        player.SetAIFlag(true);
        NoticeAIRebellion(player, false);
    } else if (const int32_t species = SpeciesOfSpecialTech(tech); species >= 0) {
        player.m_SpeciesMask |= 1u << species;
    } else if (IsNamed(tech, "CCC_FTLEcon")) {
        if (!player.m_bRebelAI)
            player.m_bCanTrade = true;
    } else if (IsNamed(tech, "CCC_ComRaid")) {
        player.m_bCanCommunicate = true;
    } else if (IsNamed(tech, "CCC_DatCor")) {
        player.m_bCnVItl = true;
    } else if (IsNamed(tech, "IND_HrdStrct")) {
        player.m_pddm *= 0.5f;
        player.m_OutputModifier *= 0.9f;
    }
}

} // namespace

void ServerPlayer::OnResearchComplete(Tech* tech, bool silent)
{
    if (!tech)
        return;
    IStrategySim* sim = GetOwnerClient();
    TechTree* tree = GetTechTree();

    if (tech == m_pResearchTarget) {
        // The roll is due once per project: at the latest when it completes.
        if (m_bResearchErrorRoll && sim)
            sim->RollResearchErrorAccident(this);
        ClearResearchErrorRoll();
        m_pResearchTarget = nullptr;
    }

    if (sim)
        sim->OnPlayerTechAcquired(this, tech);

    if (!silent) {
        const float progress = tree ? tree->GetResearchProgress(tech) : 0.0f;
        const bool underBudget = progress < kUnderBudgetProgress;
        const char* name = tech->GetDisplayName().c_str();
        const std::string summary =
            FormatEventText(underBudget ? s_EventSumResearchUnderBudget : s_EventSumResearchComplete, name);
        const std::string message =
            FormatEventText(underBudget ? s_EventMsgResearchUnderBudget : s_EventMsgResearchComplete, name);
        PostEvent(underBudget ? "EVENT_RESEARCH_UNDERBUDGET" : "EVENT_RESEARCH_COMPLETE", summary.c_str(),
                  message.c_str(), GetCurrentTurn());
        if (underBudget && sim)
            if (IClientNotifications* notifications = sim->GetClientNotifications())
                notifications->PostNotification(m_PlayerIndex, CLIENT_NOTIFY_RESEARCH_UNDERBUDGET);
    }

    ApplyTechEffect(*this, tech);

    uint32_t cured = 0;
    if (IsVaccineTech(tech->GetName().c_str(), &cured) && cured != 0) {
        m_ImmunityMask |= cured;
        m_VaccineMask |= cured;
        if (sim)
            sim->CurePlayer(this, cured);
    }

    // The tech levels are read from the tree when asked; the combat techs and
    // the node drive values are kept.
    UpdateCombatTechs();
    UpdateDriveRecord();

    // The Varu build boarding pods as soon as they can build cruisers.
    if (m_Species == kVaruSpecies && IsNamed(tech, "IND_CruisCon") && tree && tree->GetMaster())
        if (Tech* pods = tree->GetMaster()->FindTech("IND_BrdPod"))
            tree->AcquireTechAndRefresh(pods, true, true);
}

int32_t ResearchEffectTunableCount()
{
    return 2;
}

void RegisterServerPlayerResearchLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
    RegisterConstantsDeclaredIn(__FILE__);
}
