/*
 * Holds one player's rules and state in a strategy game: relations to others, savings, techs,
 * object ids, travel rights and notes. Relations are bit masks indexed by each player's bit, and
 * most questions about another player are a test of that bit in this player's own mask, so the
 * answer is one-sided. Tech questions go through HasResearched, which needs a tech tree to be set.
 * Some values are caches that callers must refresh after a change: the combat techs, the drive
 * record and the communication masks. SyncLogState turns much of the state into a checksum.
 */
#include "game/strategy/model/StrategyPlayer.h"

#include "engine/core/LockstepMath.h"
#include "engine/net/SyncLog.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Tech.h"
#include "game/defs/Weapon.h"
#include "game/strategy/model/DifficultyFactors.h"
#include "game/strategy/model/GalaxyLinks.h"
#include "game/strategy/model/PlayerBudget.h"
#include "game/strategy/model/ResearchRisk.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/SpecialProjectInfo.h"
#include "game/strategy/model/StrategySimLink.h"

#include <algorithm>
#include <strings.h>

namespace {

// The AI techs whose bonus follows the AI bonus flag, and the player value each
// feeds; the amounts are the AI tech table's bonus values.
enum AITechTarget { AITECH_RESEARCH, AITECH_INCOME, AITECH_OUTPUT };
struct AITechBonus {
    const char* m_Name;
    AITechTarget m_Target;
};
const AITechBonus kAITechBonuses[] = {
    {"CCC_AI", AITECH_RESEARCH},
    {"CCC_AIAdmin", AITECH_INCOME},
    {"CCC_AIFac", AITECH_OUTPUT},
};

// A null player has no bits. Mask tests made through this therefore come out false for null, and
// the Mark methods leave their mask unchanged.
uint32_t BitOf(const StrategyPlayer* player)
{
    return player ? player->GetPlayerBit() : 0;
}

// The clamp must come before the cast: narrowing a 64-bit sum first could wrap a large surplus
// into a debt.
int32_t ClampSavings(int64_t savings)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(savings, -StrategyPlayer::kMaxSavings, StrategyPlayer::kMaxSavings));
}

bool IsSystemNode(const StarMapNode* node)
{
    return node && node->GetNodeKind() == MAPNODE_STARSYSTEM;
}

} // namespace

// The low four bits of an id hold a player index and the rest a counter; only the counters are
// compared. 0x25 and 0x2F both have counter 2, so neither is newer, while 0x31 is newer than 0x2F.
bool ObjectIdIsNewer(uint32_t id, uint32_t than)
{
    return (id >> 4) > (than >> 4);
}

// The simulation link may be null. The methods here that use it test it first and fall back to a
// neutral answer, such as turn 0, a factor of 1.0 or no node line.
StrategyPlayer::StrategyPlayer(IStrategySim* sim) : m_pSim(sim)
{
}

StrategyPlayer::~StrategyPlayer() = default;

int32_t StrategyPlayer::GetCurrentTurn() const
{
    return m_pSim ? m_pSim->GetCurrentTurn() : 0;
}

void StrategyPlayer::GetResearchBudget(float& points, float& extraPoints)
{
    // The turn's budget as it stands: the points the research spending buys
    // and the turn's adjustment and bonus on top.
    PlayerBudget budget;
    ComputeBudget(budget, false);
    points = static_cast<float>(budget.m_ResearchPointsFromSpending);
    // Widening before the addition keeps two large 32-bit amounts from overflowing on their way to
    // float.
    extraPoints =
        static_cast<float>(static_cast<int64_t>(budget.m_ResearchAdjustment) + budget.m_ResearchBonus);
}

// The NPC and rebel flags are tested first, so a rebel AI that is also computer controlled still
// reports CONTROL_NPC.
int32_t StrategyPlayer::GetControlKind() const
{
    if (m_bNPC || m_bRebelAI)
        return CONTROL_NPC;
    return m_bComputerControlled ? CONTROL_COMPUTER : CONTROL_HUMAN;
}

bool StrategyPlayer::CanUseAISlaves() const
{
    return !m_bAIBonus && !HasResearched("CCC_AISlv");
}

void StrategyPlayer::SetAIFlag(bool flag)
{
    // ApplyAITech adds to the modifiers on each call, so setting the flag to the value it already
    // has must do nothing, or the bonuses would be counted twice.
    if (m_bAIBonus == flag)
        return;
    // The flag changes before the loop because ApplyAITech takes the sign of the amount from it.
    // For a bonus value of 0.25, switching on adds 0.25 to the modifier and switching off
    // subtracts 0.25.
    m_bAIBonus = flag;
    for (const AITechBonus& bonus : kAITechBonuses)
        if (HasResearched(bonus.m_Name))
            ApplyAITech(bonus.m_Name);
}

// Changes a modifier only for the techs in kAITechBonuses; other names run through the loop
// without effect. The change is cumulative and nothing records that it was made, so callers must
// apply a tech once per event.
void StrategyPlayer::ApplyAITech(const char* techName)
{
    const MasterTechTree* master = m_pTechTree ? m_pTechTree->GetMaster() : nullptr;
    if (!techName || !master || !master->FindTech(techName))
        return;
    for (const AITechBonus& bonus : kAITechBonuses) {
        if (strcasecmp(bonus.m_Name, techName) != 0)
            continue;
        // Without an entry in the AI tech table the amount is 0 and the modifier stays as it was.
        const AITechEntry* entry = FindAITech(bonus.m_Name);
        const float amount = entry ? entry->m_BonusValue : 0.0f;
        const float value = m_bAIBonus ? amount : -amount;
        switch (bonus.m_Target) {
        case AITECH_RESEARCH:
            m_ResearchModifier += value;
            break;
        case AITECH_INCOME:
            m_IncomeModifier += value;
            break;
        case AITECH_OUTPUT:
            m_OutputModifier += value;
            break;
        }
        return;
    }
}

// Gives 2 for the player itself or an ally, 1 for a non-aggression partner and 0 for others or
// null. The alliance is tested first, so it wins when both bits are set. Only this player's masks
// are read; asking the other player may give a different answer.
int32_t StrategyPlayer::RelationTo(const StrategyPlayer* other) const
{
    if (!other)
        return 0;
    if (other == this || (m_Team.m_AllianceMask & other->GetPlayerBit()))
        return 2;
    if (m_Team.m_NonAggressionMask & other->GetPlayerBit())
        return 1;
    return 0;
}

// Looks at the non-aggression mask alone: an ally without that bit gives false here, while
// RelationTo gives 2.
bool StrategyPlayer::HasTreatyWith(const StrategyPlayer* other) const
{
    return other && (m_Team.m_NonAggressionMask & other->GetPlayerBit()) != 0;
}

bool StrategyPlayer::IsAtWarWith(const StrategyPlayer* other) const
{
    return (m_WarMask & BitOf(other)) != 0;
}

// Needs the war bit to be set; the lack of a treaty is not enough. An NPC player gets false as the
// attacker but can still be the target.
bool StrategyPlayer::CanAttack(const StrategyPlayer* other) const
{
    if (m_bEliminated || m_bNPC || !other || other == this || !IsAtWarWith(other))
        return false;
    return !other->m_bEliminated;
}

bool StrategyPlayer::HasDiscovered(const StrategyPlayer* other) const
{
    return (m_DiscoveredMask & BitOf(other)) != 0;
}

// Sets the bit on this side only, as do MarkEncountered and MarkEngaged. Code that wants to know
// whether either player has found the other must ask both, as RebuildCommunicationMasks does.
void StrategyPlayer::MarkDiscovered(const StrategyPlayer* other)
{
    m_DiscoveredMask |= BitOf(other);
}

bool StrategyPlayer::HasEncountered(const StrategyPlayer* other) const
{
    return (m_EncounteredMask & BitOf(other)) != 0;
}

void StrategyPlayer::MarkEncountered(const StrategyPlayer* other)
{
    m_EncounteredMask |= BitOf(other);
}

bool StrategyPlayer::HasEngaged(const StrategyPlayer* other) const
{
    return (m_EngagedMask & BitOf(other)) != 0;
}

void StrategyPlayer::MarkEngaged(const StrategyPlayer* other)
{
    m_EngagedMask |= BitOf(other);
}

// Bits that belong to no player in the game are set too. With own bit 1, ally 2 and non-aggression
// partner 4 the result is 0xFFFFFFF8, so it is a filter for player bits, not a list of players.
uint32_t StrategyPlayer::GetUnrelatedMask() const
{
    return ~(GetPlayerBit() | m_Team.m_AllianceMask | m_Team.m_NonAggressionMask);
}

bool StrategyPlayer::HasSpeciesBit(const StrategyPlayer* other) const
{
    // The range test also guards the shift below, which is undefined for a negative count or one
    // of 32 and more.
    if (!other || other->m_Species < 0 || other->m_Species >= 32)
        return false;
    return (m_SpeciesMask & (1u << other->m_Species)) != 0;
}

bool StrategyPlayer::HasImmunity(int32_t kind) const
{
    return kind >= 0 && kind < 32 && (m_ImmunityMask & (1u << kind)) != 0;
}

bool StrategyPlayer::HasVaccine(int32_t kind) const
{
    return kind >= 0 && kind < 32 && (m_VaccineMask & (1u << kind)) != 0;
}

// The masks travel as signed integers with their bits unchanged: a mask with bit 31 set goes out
// as a negative number, and SetSyncState casts it back to the same mask.
void StrategyPlayer::GetSyncState(PlayerSyncState& out) const
{
    out.m_Eliminated = m_bEliminated ? 1 : 0;
    out.m_ImmunityMask = static_cast<int32_t>(m_ImmunityMask);
    out.m_VaccineMask = static_cast<int32_t>(m_VaccineMask);
}

void StrategyPlayer::SetSyncState(const PlayerSyncState* state)
{
    if (!state)
        return;
    m_bEliminated = state->m_Eliminated != 0;
    m_ImmunityMask = static_cast<uint32_t>(state->m_ImmunityMask);
    m_VaccineMask = static_cast<uint32_t>(state->m_VaccineMask);
}

void StrategyPlayer::SetSavings(int64_t savings)
{
    m_Savings = ClampSavings(savings);
}

void StrategyPlayer::AddSavings(int64_t amount)
{
    // Within the range the sum of 64-bit values cannot overflow; a larger
    // amount than twice the range gives the same clamped result.
    constexpr int64_t kMaxStep = 4000000000LL;
    const int64_t step = std::clamp<int64_t>(amount, -kMaxStep, kMaxStep);
    // The step is 64 bits wide, so the addition is too, and the outer clamp sees the true sum. The
    // inner clamp makes the bound on the sum hold whatever m_Savings contains.
    m_Savings = ClampSavings(ClampSavings(m_Savings) + step);
}

// The first limit is the lower of the two in use, as it is tested first. Savings equal to a limit
// count as the better state: with limits -1000 and 0, -1001 is bankrupt, -1000 is low and 0 is OK.
int32_t StrategyPlayer::GetBudgetState() const
{
    if (m_Savings < m_FirstSavingsLimit)
        return BUDGET_BANKRUPT;
    if (m_Savings < m_SecondSavingsLimit)
        return BUDGET_LOW;
    return BUDGET_OK;
}

void StrategyPlayer::SetBankruptcyWarning(int32_t on)
{
    // Repeating the same value keeps the turn on which the warning was raised; restamping it would
    // restart any count of turns since then.
    if (on == m_BankruptcyWarning)
        return;
    m_BankruptcyWarning = on;
    m_BankruptcyTurn = on ? GetCurrentTurn() : -1;
}

// Each pointer may be null when the caller has no use for that value.
void StrategyPlayer::GetBankruptcyState(int32_t* warning, int32_t* turn, int32_t* secondLimit,
                                        int32_t* firstLimit) const
{
    if (warning)
        *warning = m_BankruptcyWarning;
    if (turn)
        *turn = m_BankruptcyTurn;
    if (secondLimit)
        *secondLimit = m_SecondSavingsLimit;
    if (firstLimit)
        *firstLimit = m_FirstSavingsLimit;
}

// Takes the first limit before the second, the reverse of GetBankruptcyState. All four are
// int32_t, so the compiler does not catch a swap. The turn is stored as given, not stamped as in
// SetBankruptcyWarning.
void StrategyPlayer::SetBankruptcyState(int32_t warning, int32_t turn, int32_t firstLimit,
                                        int32_t secondLimit)
{
    m_BankruptcyWarning = warning;
    m_BankruptcyTurn = turn;
    m_FirstSavingsLimit = firstLimit;
    m_SecondSavingsLimit = secondLimit;
}

// Takes ownership and destroys the previous tree. m_CombatTechs still describes the old one until
// UpdateCombatTechs runs.
void StrategyPlayer::SetTechTree(std::unique_ptr<TechTree> tree)
{
    m_pTechTree = std::move(tree);
}

// The name is resolved in the master tree, and this player's tree then says whether that tech is
// done. A null name, a missing tree and an unknown tech all read as not researched.
bool StrategyPlayer::HasResearched(const char* techName) const
{
    if (!techName || !m_pTechTree || !m_pTechTree->GetMaster())
        return false;
    const Tech* tech = m_pTechTree->GetMaster()->FindTech(techName);
    return tech && m_pTechTree->IsResearched(tech);
}

float StrategyPlayer::ComputeResearchPoints(float amount) const
{
    const double difficulty = m_pSim ? m_pSim->GetDifficultyFactors().ForPlayer(this).m_Research : 1.0;
    const double gameMultiplier = m_pSim ? m_pSim->GetResearchMultiplier() : 1.0;
    // The two modifiers are added together and everything else multiplies. The constants come to
    // 0.0115, so an amount of 100000 with modifiers summing to 1 and the other factors at 1 gives
    // about 1150 points. The work is done in double and rounded to float once; regrouping the
    // factors can change the last bits of the result.
    const double points = difficulty * (static_cast<double>(m_TempResearchModifier) + m_ResearchModifier) *
                          (static_cast<double>(amount) * 0.02 * 1.15 * 0.5) * m_ResearchMultiplier *
                          gameMultiplier * m_ResearchScale;
    return static_cast<float>(points);
}

float StrategyPlayer::GetSpeciesValue() const
{
    return SpeciesInfo::Get(m_Species).m_SuitabilityToleranceBonus;
}

// The player's own species needs no tech. Another one needs its translation tech researched, and a
// species that names no such tech is refused.
bool StrategyPlayer::CanUseSpeciesTech(int32_t species) const
{
    if (species == m_Species)
        return true;
    const SpeciesInfo* info = SpeciesInfo::Find(species);
    return info && !info->m_TranslationTech.empty() && HasResearched(info->m_TranslationTech.c_str());
}

int32_t StrategyPlayer::GetDriveTechLevel() const
{
    // Tested from the highest level down, since a player with a later drive usually has the
    // earlier ones too.
    if (HasResearched("DRV_AntiMat"))
        return 3;
    if (HasResearched("DRV_Fusn"))
        return 2;
    if (HasResearched("DRV_Fissn"))
        return 1;
    return 0;
}

int32_t StrategyPlayer::GetWarheadTechLevel() const
{
    // Ordered from best to worst because the first researched entry decides. Level 0 covers both
    // WEP_Nukes alone and no warhead tech at all.
    static const struct {
        const char* m_Name;
        int32_t m_Level;
    } kWarheads[] = {
        {"WEP_AmWhd", 4}, {"WEP_FusWhd", 3}, {"WEP_GmaWhd", 2}, {"WEP_NukeWhd", 1}, {"WEP_Nukes", 0}};
    for (const auto& warhead : kWarheads)
        if (HasResearched(warhead.m_Name))
            return warhead.m_Level;
    return 0;
}

bool StrategyPlayer::GetAvailableSections(std::vector<SectionDictionary::Section*>& out,
                                          const int32_t* sectionType,
                                          const SectionDictionary* dictionary) const
{
    // The list is emptied even when the call then fails. False means that no dictionary was found;
    // true can still come with an empty list, for instance when the player has no tech tree. The
    // pointers handed out belong to the dictionary.
    out.clear();
    if (!dictionary) {
        const GameDefinitions* definitions = GameDefinitions::GetCurrent();
        dictionary = definitions ? definitions->GetSectionDictionary() : nullptr;
    }
    if (!dictionary)
        return false;
    for (const auto& section : dictionary->GetSections()) {
        if (section->m_NoDesign || section->m_Species != m_Species)
            continue;
        if (sectionType && section->m_SectionType != *sectionType)
            continue;
        if (!m_pTechTree || !m_pTechTree->AreRequirementsMet(section->m_Prerequisites))
            continue;
        out.push_back(section.get());
    }
    return true;
}

// Only classes 0 to 2 have a modifier; others get the neutral factor 1.0 rather than an
// out-of-range read. GetCommandFactor follows the same rule.
float StrategyPlayer::GetCostFactor(int32_t shipClass) const
{
    return shipClass >= 0 && shipClass < 3 ? m_ConstructionModifier[shipClass] : 1.0f;
}

float StrategyPlayer::GetCommandFactor(int32_t shipClass) const
{
    return shipClass >= 0 && shipClass < 3 ? m_SavingsModifier[shipClass] : 1.0f;
}

// Starts the counter at 1 above the four index bits. Player 3 gets 0x13 here, and the first id
// NextObjectId then returns is 0x23. Only the low four bits of the index fit, so ids tell apart
// players 0 to 15.
void StrategyPlayer::ResetObjectIds()
{
    m_LastObjectId = (static_cast<uint32_t>(m_PlayerIndex) & 15u) | 16u;
}

uint32_t StrategyPlayer::NextObjectId()
{
    // The counter part never becomes all ones (such ids read as -1): it
    // steps over that value and wraps to 0. Only id 0 itself, "no object",
    // is skipped as well.
    m_LastObjectId += 16u;
    // Adding 16 steps the counter and leaves the player bits alone. From 0xFFFFFFE3 the sum is
    // 0xFFFFFFF3, whose counter is all ones, so a second step wraps to 0x3, which is returned. For
    // player 0 the same path ends at 0, and the next test moves on to 0x10.
    if ((m_LastObjectId >> 4) == 0x0fffffffu)
        m_LastObjectId += 16u;
    if (m_LastObjectId == 0)
        m_LastObjectId += 16u;
    return m_LastObjectId;
}

// Keeps NextObjectId ahead of ids already in use. The whole id is taken over, player bits
// included, so it must be one of this player's own; otherwise later ids would carry another
// player's index.
void StrategyPlayer::UpdateLastObjectId(uint32_t id)
{
    if (ObjectIdIsNewer(id, m_LastObjectId))
        m_LastObjectId = id;
}

void StrategyPlayer::SetSurrender(StrategyPlayer* target)
{
    m_bSurrendered = true;
    m_pSurrenderTo = target;
}

void StrategyPlayer::ClearSurrender()
{
    m_bSurrendered = false;
    m_pSurrenderTo = nullptr;
}

// The output is overwritten even when there is no order, with a default record, so the return
// value is what tells the two cases apart.
bool StrategyPlayer::GetLastOrder(LastOrderRecord& out) const
{
    out = m_pLastOrder ? *m_pLastOrder : LastOrderRecord();
    return m_pLastOrder != nullptr;
}

void StrategyPlayer::SetLastOrder(const LastOrderRecord* record)
{
    // The copy is made before the old record is released, so the argument may point to the record
    // already held.
    if (record)
        m_pLastOrder = std::make_unique<LastOrderRecord>(*record);
    else
        m_pLastOrder.reset();
}

SpecialProjectInfo* StrategyPlayer::FindProject(int32_t id) const
{
    const int32_t count = GetSpecialProjectCount();
    for (int32_t i = 0; i < count; ++i) {
        SpecialProjectInfo* project = GetSpecialProjectAt(i);
        if (project && project->m_ID == id)
            return project;
    }
    return nullptr;
}

void StrategyPlayer::SetAIRecord(std::unique_ptr<AIRebellionRecord> record)
{
    m_pAIRecord = std::move(record);
}

// A rebel AI has one more test to pass than other players; for both, a closed standing toward this
// player rules the system out.
bool StrategyPlayer::CanUseSystem(const IStarSystem* system) const
{
    if (!system || system->IsDestroyed())
        return false;
    if (m_bRebelAI && system->BarsRebelAI())
        return false;
    return system->GetStandingToward(this) != IStarSystem::kStandingClosed;
}

bool StrategyPlayer::HasNodeLine(const StarMapNode* from, const StarMapNode* to) const
{
    if (!IsSystemNode(from) || !IsSystemNode(to))
        return false;
    const INodeGraph* graph = m_pSim ? m_pSim->GetNodeGraph() : nullptr;
    if (!graph)
        return false;
    const int32_t a = from->GetNodeIndex();
    const int32_t b = to->GetNodeIndex();
    // A node has no line to itself, so the graph is not asked about a pair of equal indices.
    if (a == b)
        return false;
    // One link mask serves all players, each seeing only the lines that carry its own bit.
    return (graph->GetLinkMask(a, b) & GetPlayerBit()) != 0;
}

bool StrategyPlayer::CanReachByDrive(const StarMapNode* from, const StarMapNode* to,
                                     const ShipDesign* design) const
{
    if (!IsSystemNode(from) || !IsSystemNode(to))
        return false;
    const INodeGraph* graph = m_pSim ? m_pSim->GetNodeGraph() : nullptr;
    return graph && graph->CanReachByDrive(from->AsStarSystem(), to->AsStarSystem(), this, design);
}

bool StrategyPlayer::CanFleetTravel(const IStarFleet* fleet, bool allowDrive) const
{
    if (!fleet)
        return false;
    if (fleet->IsPathEmpty() || !fleet->FirstLegPassesLegTest())
        return true;
    // Only species that travel along node lines are bound to them.
    if (!SpeciesInfo::Get(m_Species).m_NotVaru)
        return false;
    const StarMapNode* origin = fleet->GetPathOrigin();
    const StarMapNode* next = fleet->GetPathNext();
    if (HasNodeLine(origin, next))
        return true;
    // No design is named here, so the graph receives a null one.
    return allowDrive && CanReachByDrive(origin, next, nullptr);
}

// A system counts by its destination mask and a fleet by its owner; any other kind of node, or a
// fleet without a next node, gives false.
bool StrategyPlayer::OwnsFleetDestination(const IStarFleet* fleet) const
{
    const StarMapNode* next = fleet ? fleet->GetPathNext() : nullptr;
    if (!next)
        return false;
    if (const IStarSystem* system = next->AsStarSystem())
        return (system->GetDestinationMask() & GetPlayerBit()) != 0;
    if (next->GetNodeKind() == MAPNODE_FLEET)
        return next->GetNodeOwner() == this;
    return false;
}

bool StrategyPlayer::SystemPredicate(const IStarSystem* system) const
{
    if (!system)
        return false;
    const uint32_t bit = GetPlayerBit();
    return (system->GetFirstTestMask() & bit) != 0 && (system->GetSecondTestMask() & bit) == 0;
}

std::string StrategyPlayer::MakeUniqueDesignName(const std::string& baseName, int32_t shipClass) const
{
    // The leading :: is required: inside the class the member hides the free function of the same
    // name. Both design lists are passed, so the name is checked against legacy designs as well.
    return ::MakeUniqueDesignName(baseName, shipClass, {&m_Designs, &m_LegacyDesigns});
}

// Gives 0 for the player's own system, 1 for an ally's, 2 for a non-aggression partner's, 3 for
// one without an owner and 4 for the rest or a null argument. The scale runs against RelationTo's,
// where an ally is 2, so the numbers must not be mixed.
int32_t SystemRelationToPlayer(const StrategyPlayer* player, const IStarSystem* system)
{
    if (!player || !system)
        return 4;
    const StrategyPlayer* owner = system->GetOwner();
    if (!owner)
        return 3;
    if (owner == player)
        return 0;
    switch (player->RelationTo(owner)) {
    case 2:
        return 1;
    case 1:
        return 2;
    default:
        return 4;
    }
}

bool IsSelfOrRelated(const StrategyPlayer* player, const StrategyPlayer* other)
{
    if (!player || !other)
        return false;
    return player == other || player->RelationTo(other) > 0;
}

void StrategyPlayer::SetShipClassRestricted(int32_t shipClass, bool restricted)
{
    if (shipClass < 0 || shipClass > 2)
        return;
    const uint32_t bit = 1u << shipClass;
    // From a mask of binary 001, restricting class 2 gives 101, and lifting class 0 then gives
    // 100.
    m_ShipClassRestrictions = restricted ? (m_ShipClassRestrictions | bit) : (m_ShipClassRestrictions & ~bit);
}

bool StrategyPlayer::IsShipClassRestricted(int32_t shipClass) const
{
    return shipClass >= 0 && shipClass <= 2 && (m_ShipClassRestrictions >> shipClass) & 1u;
}

bool StrategyPlayer::IsWeaponAllowed(const Weapon* weapon) const
{
    // A null weapon is looked up as number 0, so it is allowed unless 0 is in the excluded list.
    const int32_t id = weapon ? weapon->m_Number : 0;
    return std::find(m_ExcludedWeapons.begin(), m_ExcludedWeapons.end(), id) == m_ExcludedWeapons.end();
}

void StrategyPlayer::RaiseMaximum(uint32_t value)
{
    m_StoredMaximum = std::max(m_StoredMaximum, value);
}

void StrategyPlayer::UpdateDriveRecord()
{
    // The values go into a local first, so a refused query drops the record and never leaves one
    // half filled.
    SpecialDriveRecord values;
    if (!m_pSim || !m_pSim->GetSpecialDriveValues(this, values)) {
        m_pDriveRecord.reset();
        return;
    }
    // An existing record is overwritten in place, so a pointer to it survives a refresh but not a
    // reset.
    if (!m_pDriveRecord)
        m_pDriveRecord = std::make_unique<SpecialDriveRecord>();
    *m_pDriveRecord = values;
}

// SyncLogState includes the record as long as it exists, even once ended. Dropping it changes the
// checksum, so machines that compare sums must do it at the same point.
void StrategyPlayer::DropEndedAIRebellion()
{
    if (m_pAIRecord && m_pAIRecord->IsEnded())
        m_pAIRecord.reset();
}

void StrategyPlayer::SetNote(const PlayerNote& note)
{
    // System id 0 is not accepted as a key. A second note for the same system replaces the first.
    if (note.m_SystemId == 0)
        return;
    m_Notes[note.m_SystemId] = note;
}

// The result points at the stored note, not at a copy, and is null when there is none.
const PlayerNote* StrategyPlayer::FindNote(int32_t objectId) const
{
    auto it = m_Notes.find(objectId);
    return it == m_Notes.end() ? nullptr : &it->second;
}

// The mask is computed here and kept, so it must be called again after the tech tree changes.
// Without a tree the mask is reset to its default.
void StrategyPlayer::UpdateCombatTechs()
{
    m_CombatTechs = m_pTechTree ? ComputeCombatTechMask(*m_pTechTree, true) : CombatTechMask();
}

// Adds up what each log call returns, with unsigned wraparound. Machines running the same game can
// compare the sums to notice that they have drifted apart, so only values that must be equal on
// all of them belong here. Each label goes to the log with its value.
uint32_t StrategyPlayer::SyncLogState() const
{
    using lockstep::Bits;
    auto logInt = [](int32_t value, const char* label) {
        return static_cast<uint32_t>(SyncLog::LogInt(value, label));
    };
    // Floats are logged by their bit pattern, so a difference in the last bit shows, which rounded
    // text could hide.
    auto logRaw = [](float value, const char* label) { return SyncLog::LogPointer(Bits(value), label); };

    uint32_t sum = logInt(m_PlayerIndex, "m_Index");
    sum += SyncLog::LogUInt(m_pHomeSystem ? m_pHomeSystem->GetSystemID() : 0, "GetNetworkID(m_pHomeSystem)");
    sum += logInt(m_Species, "m_Species");
    sum += logInt(m_Savings, "m_Savings");
    sum += logRaw(m_IdealSuitability, "m_IdealSuitability");
    sum += logRaw(m_SuitabilityTolerance, "m_SuitabilityTolerance");
    sum += logRaw(m_MaxOverharvest, "m_MaxOverHarvestRate");
    sum += logRaw(m_ResearchRate, "m_ResearchRate");
    sum += logInt(m_LastRandomEncounterTurn, "m_LastRandomEncounterTurn");
    for (const std::vector<ShipDesign*>* designs : {&m_Designs, &m_LegacyDesigns}) {
        for (const ShipDesign* design : *designs) {
            if (design)
                sum += SyncLog::LogChild([design] { return design->SyncLogState(); }, "*pDesign");
        }
    }
    for (float modifier : m_ConstructionModifier)
        sum += logRaw(modifier, "m_ShipConCostMod[ iClass ]");
    for (float modifier : m_SavingsModifier)
        sum += logRaw(modifier, "m_ShipSavCostMod[ iClass ]");
    sum += logRaw(m_OutputModifier, "m_OutputMod");
    sum += logRaw(m_RebelOutputModifier, "m_RebelAIOutputMod");
    sum += logRaw(m_ScOutputModifier, "m_ScriptedOutputMod");
    sum += logRaw(m_IncomeModifier, "m_SystemIncomeMod");
    sum += logRaw(m_SensorModifier, "m_SensorMod");
    sum += logRaw(m_PopulationModifier, "m_PopulationMod");
    sum += logInt(m_ExtraPopulationPerSystem, "m_ExtraPopulationPerSystem");
    sum += logInt(m_bAsteroidMining ? 1 : 0, "m_bCanMineAsteroids");
    sum += logRaw(m_MiningPurity, "m_MiningOrePurity");
    sum += logRaw(m_MiningRate, "m_MiningRateMod");
    sum += logInt(m_NumGates, "m_NumGates");
    sum += logInt(m_TrafficPerGate, "m_PerGateTraffic");
    sum += logInt(m_GateTraffic, "m_GateTraffic");
    // The gates' farcast reach, miss and tolerance are the farcast figures.
    sum += logRaw(m_CostR, "m_GateFarCastRange");
    sum += logRaw(m_CostE, "m_GateFarCastError");
    sum += logRaw(m_CostT, "m_GateFarCastTolerance");
    sum += logInt(m_Maintenance, "m_ShipMaintenanceCost");
    sum += logInt(m_Status, "m_Status");
    sum += logInt(m_Team.m_AllianceId, "m_Alliances.m_AllianceID");
    sum += SyncLog::LogUInt(m_Team.m_AllianceMask, "m_Alliances.m_AllianceMembers");
    sum += SyncLog::LogUInt(m_Team.m_NonAggressionMask, "m_Alliances.m_NonAggressionPlayers");
    sum += SyncLog::LogUInt(m_VaccineMask, "m_HasVaccine");
    sum += SyncLog::LogUInt(m_ImmunityMask, "m_HasImmunity");
    sum += SyncLog::LogUInt(m_SpeciesMask, "m_HasNodePathTrackingTech");
    sum += SyncLog::LogUInt(m_DiscoveredMask, "m_HasDiscovered");
    sum += SyncLog::LogUInt(m_EncounteredMask, "m_HasEncountered");
    sum += SyncLog::LogUInt(m_EngagedMask, "m_HasEngaged");
    // No target is logged as -1, which keeps it distinct from the tech with index 0.
    sum += logInt(m_pResearchTarget ? m_pResearchTarget->m_Index : -1, "iResearchingTech");
    sum += logInt(m_bResearchErrorRoll ? 1 : 0, "m_RollForResearchAccident");
    // The AI rebellion the player suffers: checked only while there is one,
    // so a game without rebellions sums as it always did.
    if (m_pAIRecord) {
        sum += logInt(m_pAIRecord->GetState(), "m_pAIRebellion.m_State");
        sum += SyncLog::LogUInt(m_pAIRecord->GetRebelId(), "m_pAIRebellion.m_RebelPlayerID");
        for (uint32_t id : m_pAIRecord->GetSystemIds())
            sum += SyncLog::LogUInt(id, "m_pAIRebellion.m_SystemIDs");
    }
    return sum;
}

// Works out who can talk to whom from discovery and translation techs. The masks are not updated
// elsewhere in this code as those change, so it has to run again after a discovery, a new
// translation tech or an elimination.
void RebuildCommunicationMasks(const IStrategySim& game)
{
    const int32_t count = game.GetPlayerCount();
    // All masks are cleared before any pair is examined. Clearing them inside the pair loop would
    // wipe bits set by earlier pairs.
    for (int32_t i = 0; i < count; ++i)
        if (StrategyPlayer* player = game.GetPlayerAt(i))
            player->m_CommunicationMask = 0;
    for (int32_t a = 0; a < count; ++a) {
        StrategyPlayer* first = game.GetPlayerAt(a);
        // Starting at a + 1 visits each pair once and never pairs a player with itself; the body
        // handles both directions.
        for (int32_t b = a + 1; b < count; ++b) {
            StrategyPlayer* second = game.GetPlayerAt(b);
            if (!first || !second || first->IsEliminated() || second->IsEliminated() ||
                first->IsNPC() != second->IsNPC())
                continue;
            // Discovery by either side is enough for the pair.
            if (!first->HasDiscovered(second) && !second->HasDiscovered(first))
                continue;
            // Each direction is decided alone. If the first player has the translation tech for
            // the second's species but not the other way round, only the first gets a bit.
            if (first->CanUseSpeciesTech(second->m_Species))
                first->m_CommunicationMask |= second->GetPlayerBit();
            if (second->CanUseSpeciesTech(first->m_Species))
                second->m_CommunicationMask |= first->GetPlayerBit();
        }
    }
}
