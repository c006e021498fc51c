// The AI's section questions and building decisions: which sections and
// classes it can field, how one ship order is submitted or refused, and when
// idle AI designs are retired.
#include "engine/core/Log.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/StrategyAIRunner.h"
#include "game/defs/DefaultWeaponTable.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTree.h"
#include "game/script/ScriptClientRead.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/PlayerBudget.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>
#include <strings.h>

namespace {

// Least combined colony and trade income at which CanBuildShipClass admits class 1; class 2 needs
// the figure below. Exactly the threshold is enough.
constexpr int32_t kCruiserIncome = 400000;
constexpr int32_t kDreadnoughtIncome = 800000;
// A retirement is due at the latest this many turns after the last one.
constexpr int32_t kRetirementInterval = 14;
// An idle AI design younger than this many turns is kept.
constexpr int32_t kIdleDesignAge = 9;
// A yard whose queue needs more turns than this takes no further ship.
constexpr int32_t kMaxYardTurns = 2;
constexpr int32_t kMaxWeaponReplacements = 100;

// The techs whose completion makes the AI refresh its designs (some twice).
const char* const kAIDesignTechList[] = {
    "IND_Waldo",    "IND_RefCoat",  "IND_ImpRfCt",  "IND_PlyAlloy", "IND_StlthArm",  "IND_SlvgTech",
    "IND_SpnlMnt",  "IND_TrctBm",   "IND_PredGun",  "IND_MagLat",   "IND_QrkRes",    "IND_AdmAly",
    "WEP_RedLas",   "WEP_GrnLas",   "WEP_UvLas",    "WEP_XryLas",   "WEP_Dsrptr",    "WEP_PhotTrp",
    "WEP_PrtBm",    "WEP_HCLas",    "WEP_GrvMine",  "WEP_ThmpDrvr", "WEP_PlsmCan",   "WEP_FusCan",
    "WEP_AmCan",    "WEP_GrnLas",   "WEP_Phas",     "WEP_LtEmitr",  "WEP_Emitr",     "WEP_HvyEmitr",
    "WEP_EmPulse",  "WEP_PlsTrp",   "WEP_PhotTrp",  "WEP_PlsmTrp",  "WEP_FusTrp",    "WEP_DtFsTrp",
    "WEP_AmTrp",    "WEP_DtAmTrp",  "WEP_PlsmProj", "WEP_FusProj",  "WEP_AMProj",    "WEP_HvyPCan",
    "WEP_HvyFCan",  "WEP_HvyACan",  "WEP_NukMine",  "WEP_FusMine",  "WEP_AmMine",    "WEP_LpMine",
    "WEP_GrvMine",  "WEP_ImpMine",  "WEP_ClkMine",  "WEP_Lancer",   "WEP_PlsPhas",   "WEP_PDPhas",
    "WEP_CtngBm",   "WEP_NeutBm",   "WEP_PosiBm",   "WEP_MesBm",    "WEP_GravBm",    "WEP_CorMsl",
    "WEP_NanMsl",   "WEP_MasDrvr",  "WEP_HvyDrvr",  "WEP_APRtech",  "WEP_BrstrDrvr", "WEP_NeutRnd",
    "WEP_DFMsl",    "WEP_ShldDrvr", "WEP_ErgDrain", "WEP_PDtech",   "WEP_ThmpDrvr",  "BIO_NanVir",
    "BIO_SpndAni",  "BIO_Plg",      "BIO_Bst",      "BIO_RtPlg",    "BIO_AsPlg",     "DRV_Fusn",
    "DRV_AntiMat",  "DRV_PlsmFoc",  "DRV_PlsFiss",  "DRV_RecFiss",  "DRV_LRFiss",    "DRV_LRFusn",
    "DRV_NodFoc",   "DRV_NodPath",  "DRV_Rend",     "DRV_Rad",      "DRV_HyprFld",   "DRV_Warp",
    "DRV_ImpStWrp", "DRV_Flicker",  "SLD_Def",      "SLD_MkTwo",    "SLD_MkThree",   "SLD_MkFour",
    "SLD_MesShld",  "SLD_GrvShld",  "CCC_SnsJam",   "CCC_AdvSens",
};
// Pins the entry count, repeats included: four names stand twice, which the linear search
// tolerates. Change the number together with the list.
static_assert(sizeof(kAIDesignTechList) / sizeof(kAIDesignTechList[0]) == 100);

// Compares without regard to case, so a tech name that differs from the list only in case still
// matches.
bool IsAIDesignTech(const std::string& name)
{
    for (const char* entry : kAIDesignTechList)
        if (strcasecmp(entry, name.c_str()) == 0)
            return true;
    return false;
}

const SectionDictionary* Sections()
{
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    return definitions ? definitions->GetSectionDictionary() : nullptr;
}

} // namespace

const AIRulesDB* AIPlayerContext::GetRulesDB() const
{
    return m_pRunner ? m_pRunner->GetRulesDB() : nullptr;
}

// Matches by pointer, not by name, so the section must come from the same dictionary as the
// entries of m_AvailableSections. A null section is never available.
bool AIPlayerContext::IsSectionAvailable(const SectionDictionary::Section* section) const
{
    return section && std::find(m_AvailableSections.begin(), m_AvailableSections.end(), section) !=
                          m_AvailableSections.end();
}

// The name is looked up for the player's own species, so the same name can give a different answer
// for another species. A name the lookup doesn't find counts as not available.
bool AIPlayerContext::HaveSection(const char* name) const
{
    const SectionDictionary* sections = Sections();
    if (!sections || !m_pOwnPlayer || !name)
        return false;
    return IsSectionAvailable(sections->FindSectionByName(name, m_pOwnPlayer->m_Species));
}

// One section must carry all bits of the mask by itself; bits spread over two sections don't add
// up. A mask of 0 is met by the first available section, and fails only when there is none.
bool AIPlayerContext::HasSectionWithCapabilities(uint32_t mask) const
{
    for (const SectionDictionary::Section* section : m_AvailableSections)
        if ((section->GetFlags(m_pOwnPlayer) & mask) == mask)
            return true;
    return false;
}

bool AIPlayerContext::CanBuildShipClass(int32_t shipClass, bool ignoreIncome) const
{
    // Class 0 and below needs neither tech nor income, which guarantees LargestBuildableClass an
    // answer.
    if (shipClass <= 0)
        return true;
    if (shipClass > 2)
        return false;
    if (!cl_HaveTech(shipClass == 1 ? "IND_CruisCon" : "IND_DreadCon"))
        return false;
    if (ignoreIncome)
        return true;
    if (!m_pOwnPlayer)
        return false;
    PlayerBudget budget;
    m_pOwnPlayer->ComputeBudget(budget, false);
    // Widened before adding, so two large 32-bit incomes can't overflow the sum.
    const int64_t income = int64_t{budget.m_ColonyIncome} + budget.m_TradeIncome;
    return income >= (shipClass == 2 ? kDreadnoughtIncome : kCruiserIncome);
}

// Tries the classes from the largest down, income included. With both techs and an income of
// 500000, class 2 fails at 800000 and class 1 passes, so the result is 1. A restricted call skips
// class 2, and for a rebel AI class 1 as well, which leaves class 0.
int32_t AIPlayerContext::LargestBuildableClass(bool restricted) const
{
    const bool rebel = m_pOwnPlayer && m_pOwnPlayer->IsRebelAI();
    for (int32_t shipClass = 2; shipClass >= 0; --shipClass) {
        if (restricted && (shipClass == 2 || (shipClass == 1 && rebel)))
            continue;
        if (CanBuildShipClass(shipClass, false))
            return shipClass;
    }
    return 3;
}

// Needs both the section and the class 1 tech; income is deliberately left out through
// ignoreIncome, so a poor player still gets 1.
int32_t AIPlayerContext::CanBuildGateShip() const
{
    return HaveSection("CRGate") && CanBuildShipClass(1, true) ? 1 : 0;
}

int32_t AIPlayerContext::CanBuildBiomeColonizer() const
{
    return HaveSection("CRBiomeColonizer") && CanBuildShipClass(1, true) ? 1 : 0;
}

// Judges by available sections alone, without the tech and income tests of CanBuildShipClass. The
// larger class wins when both sections are there; 0 means neither.
int32_t AIPlayerContext::GetNodeBoreClass() const
{
    if (HaveSection("DNNodeBore"))
        return 2;
    return HaveSection("CRNodeBore") ? 1 : 0;
}

const char* AIPlayerContext::GetBestEngineName(int32_t shipClass) const
{
    // A class without a best engine has no name (never dereference it).
    if (shipClass < 0 || shipClass > 2 || !m_BestEngineSections[shipClass])
        return nullptr;
    return m_BestEngineSections[shipClass]->m_Name.c_str();
}

// Returns 0 when the order was placed, 1 for lack of money, 2 for a yard that is too busy, and 3
// when the player or client is missing or the client refuses. outOrderId is written only on
// success, outDetail only once the client has been asked, so callers must preset both.
int32_t AIPlayerContext::SubmitShipBuild(bool refit, ShipDesign* design, StarSystem* system,
                                         int32_t* outOrderId, int32_t* outDetail)
{
    if (!m_pOwnPlayer || !m_pClient)
        return 3;
    PlayerBudget budget;
    m_pOwnPlayer->ComputeBudget(budget, false);
    const int64_t savings = budget.m_Savings;
    const int64_t income = int64_t{budget.m_ColonyIncome} + budget.m_TradeIncome;
    if (refit) {
        // A refit may run into debt up to, but not including, a quarter of the income. With an
        // income of 400000 the limit is -100000: savings of -99999 pass, -100000 is refused.
        if (income / -4 >= savings) {
            m_bOutOfMoney = true;
            return 1;
        }
    } else if (design && savings < design->GetBuildCost()) {
        // A new ship must be paid from savings in full; savings equal to its cost suffice. The
        // flag is only ever set in this method, never cleared.
        m_bOutOfMoney = true;
        return 1;
    }
    // An empty yard skips the estimate. Otherwise one more ship is estimated, priced like the
    // first design in the queue rather than like the one being ordered.
    if (system && system->GetBuildOrderCount() > 0) {
        const ShipDesign* first = system->GetBuildDesignAt(0);
        std::vector<BlueprintBuildEstimate> estimate(1);
        estimate[0].m_Cost = first ? first->GetBuildCost() : 0;
        StarSystem::EstimateBlueprintBuildTimes(system, estimate);
        if (estimate[0].m_TurnsToFinish > kMaxYardTurns)
            return 2;
    }
    uint32_t orderId = 0;
    int32_t detail = 0;
    if (!m_pClient->OrderBuild(system, design, &orderId, &detail)) {
        if (outDetail)
            *outDetail = detail;
        return 3;
    }
    if (outOrderId)
        *outOrderId = static_cast<int32_t>(orderId);
    if (outDetail)
        *outDetail = detail;
    return 0;
}

bool AIPlayerContext::IsDesignRefreshDue() const
{
    const int32_t turn = CurrentTurn();
    // With the last retirement on turn 15, turn 29 is not yet due by age (14 is not above 14), but
    // turn 30 is.
    if (turn - m_LastIdleDesignRetirement > kRetirementInterval)
        return true;
    // Short of the interval, a refresh waits until no research is running; then a listed tech
    // completed this very turn triggers it.
    if (cl_GetResearchingTech() || !m_pOwnPlayer || !m_pOwnPlayer->GetTechTree())
        return false;
    TechTree::ResearchedList completed;
    m_pOwnPlayer->GetTechTree()->ListResearchedBetween(completed, turn, turn, false);
    for (const auto& entry : completed)
        if (entry.first && IsAIDesignTech(entry.first->GetName()))
            return true;
    return false;
}

// The two design lists are emptied on every call, due or not, so they must be filled again before
// the next one. When due, on turn 30 only computer designs created before turn 21 are removed, and
// the turn is stamped even if none qualified.
void AIPlayerContext::RetireIdleDesigns()
{
    if (m_pClient && IsDesignRefreshDue()) {
        const int32_t turn = CurrentTurn();
        for (ShipDesign* design : m_IdleDesigns) {
            if (design && design->m_Blueprint.m_bComputerDesign &&
                design->m_CreationTurn < turn - kIdleDesignAge)
                m_pClient->OrderRemoveDesign(static_cast<int32_t>(design->GetID()));
        }
        m_LastIdleDesignRetirement = turn;
    }
    m_DesignsInUse.clear();
    m_IdleDesigns.clear();
}

// Takes the first replacement, in the order GetWeaponReplacement lists them, that is not excluded
// and whose techs are researched. A null exclusion list excludes nothing; null comes back when no
// candidate passes.
const Weapon* AIPlayerContext::PickWeaponReplacement(const Weapon* weapon,
                                                     const std::vector<int32_t>* excludedIds) const
{
    std::vector<const Weapon*> replacements;
    GetWeaponReplacement(weapon, kMaxWeaponReplacements, replacements);
    const TechTree* tree = m_pOwnPlayer ? m_pOwnPlayer->GetTechTree() : nullptr;
    for (const Weapon* candidate : replacements) {
        if (excludedIds &&
            std::find(excludedIds->begin(), excludedIds->end(), candidate->m_Number) != excludedIds->end())
            continue;
        if (WeaponTechsResearched(*candidate, tree))
            return candidate;
    }
    return nullptr;
}

AIRecord* AIEventMedium::OrderShipBuild(AIPlayerContext& context, const AIShipBuildRequest& request)
{
    // Preset to the refusal code, so the early return below already leaves a valid result.
    if (request.m_pResult)
        *request.m_pResult = 3;
    if (!request.m_pDesign || !request.m_pSystemRecord)
        return nullptr;
    const uint32_t systemId = request.m_pSystemRecord->GetObjectId();
    // Resolved afresh from the record's id; an id that now yields no star system gives null, and
    // SubmitShipBuild then skips its yard test and leaves the decision to the client.
    auto* system = dynamic_cast<StarSystem*>(context.FindObject(systemId));
    int32_t orderId = 0;
    const int32_t code =
        context.SubmitShipBuild(request.m_bRefit, request.m_pDesign, system, &orderId, nullptr);
    if (request.m_pResult)
        *request.m_pResult = code;
    // Only a placed order gets a record, which ties the system to the order id; for the reason of
    // a refusal the caller has to read m_pResult.
    if (code != 0)
        return nullptr;
    return AddRecord(AIRecord::KIND_BUILD_ORDER, systemId, orderId);
}
