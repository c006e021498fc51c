// The client family's reading functions. Every function reads the client on
// top of the script client stack first and gives its default without one.
#include "game/script/ScriptClientRead.h"

#include "engine/core/RandomSource.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/GameEnums.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTree.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/script/APIContext.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/PlayerBudget.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <strings.h>

#include <cmath>
#include <string>

namespace {

// Maps a 32-bit draw onto 0 to 1 with both ends included: draw 0 gives 0.0 and the largest draw,
// 4294967295, gives 1.0. Code that scales the result to an index must allow for the 1.0.
constexpr double kUnitScale = 1.0 / 4294967295.0;

// The player whose view the client holds, or null without a client. It is looked up anew on each
// call because the top of the client stack can change between script calls.
StrategyPlayer* LocalPlayer()
{
    StrategyClient* client = APIContext::GetTopClient();
    return client ? client->GetLocalPlayer() : nullptr;
}

// 1-based index into a count; -1 when out of range.
int32_t ToPosition(int index, int32_t count)
{
    // Widened to 64 bits before the subtraction, so the lowest int does not overflow. With a count
    // of 3, index 1 gives 0, index 3 gives 2, and 0 or 4 give -1. A count of 0 refuses every
    // index.
    const int64_t position = static_cast<int64_t>(index) - 1;
    return position >= 0 && position < count ? static_cast<int32_t>(position) : -1;
}

// Finds the tech in the master tree and hands back the player's own tree, which holds the research
// state. A tech is returned only after outTree has been set, so callers may use the tree once they
// have tested the tech; the tree alone can be set while the name is unknown.
Tech* FindTechForLocal(const char* name, TechTree*& outTree)
{
    outTree = nullptr;
    StrategyPlayer* player = LocalPlayer();
    TechTree* tree = player ? player->GetTechTree() : nullptr;
    const MasterTechTree* master = tree ? tree->GetMaster() : nullptr;
    if (!name || !master)
        return nullptr;
    outTree = tree;
    return master->FindTech(name);
}

const SectionDictionary::Section* FindLocalSection(const char* name)
{
    StrategyPlayer* player = LocalPlayer();
    GameDefinitions* defs = GameDefinitions::GetCurrent();
    SectionDictionary* sections = defs ? defs->GetSectionDictionary() : nullptr;
    if (!player || !sections || !name)
        return nullptr;
    // The lookup is made for the local player's species, so the same section name can give a
    // different section, or none, for another player.
    return sections->FindSectionByName(name, player->m_Species);
}

// Null stands both for "no name given" and for "no such weapon". The bank counters read that null
// as "do not filter by weapon", so a misspelt name counts as many banks as no name at all.
const Weapon* FindWeaponNamed(const char* name)
{
    GameDefinitions* defs = GameDefinitions::GetCurrent();
    WeaponDictionary* weapons = defs ? defs->GetWeaponDictionary() : nullptr;
    if (!name || !weapons)
        return nullptr;
    return WeaponList::FindByName(weapons->GetWeapons(), name);
}

// The banks of one design slot that carry the weapon (every bank when the
// weapon is unknown).
int CountSlotBanks(const ShipDesign& design, int32_t slot, const Weapon* weapon)
{
    const SectionBlueprint& section = design.m_Blueprint.m_Sections[slot];
    // An unused slot counts as 0 even when no weapon filter is set.
    if (!section.IsUsed())
        return 0;
    int count = 0;
    for (const GunBank& bank : section.m_GunBanks)
        if (!weapon || bank.m_WeaponId == weapon->m_Number ||
            strcasecmp(bank.m_WeaponName.c_str(), weapon->m_Name.c_str()) == 0)
            ++count;
    return count;
}

// Each category is a run of neighbouring entries in one sorted list, from begin up to but not
// including end. If the run is 4 to 9, index 2 becomes position 1 and reads sorted entry 5; index
// 6 is past its five entries and gives an empty handle.
cl_System CategorySystem(int32_t category, int index)
{
    StrategyClient* client = APIContext::GetTopClient();
    if (!client)
        return cl_System();
    int32_t begin = 0;
    int32_t end = 0;
    client->GetSystemCategories().GetRange(category, begin, end);
    const int32_t position = ToPosition(index, end - begin);
    if (position < 0)
        return cl_System();
    return cl_System(client->GetSystemCategories().GetSortedSystem(begin + position));
}

// Uses the same range as CategorySystem, so a script loop from 1 to this count reaches every entry
// of the category, provided the categories do not change during the loop.
int CategoryCount(int32_t category)
{
    StrategyClient* client = APIContext::GetTopClient();
    if (!client)
        return 0;
    int32_t begin = 0;
    int32_t end = 0;
    client->GetSystemCategories().GetRange(category, begin, end);
    return end - begin;
}

// Covers both a nil argument and a handle whose object cannot be found, so the functions below
// need only one null test. T must be named by the caller; H follows from the argument.
template <typename T, typename H> T* Resolve(const H* handle)
{
    return handle ? handle->Get() : nullptr;
}

} // namespace

// --- Random numbers and the turn ---

double cl_Random()
{
    StrategyClient* client = APIContext::GetTopClient();
    if (!client)
        return 0.0;
    // Each call advances the client's own generator, so the number and order of calls decide what
    // later draws give.
    return client->GetClientRandom().GetGenerator().NextUInt32() * kUnitScale;
}

double cl_Random(int start, int end)
{
    StrategyClient* client = APIContext::GetTopClient();
    if (!client)
        return 0.0;
    // The span is taken in unsigned arithmetic, where a wide range wraps instead of overflowing.
    // From -5 to 5 the bound is 10, and a draw of 3 added to the start gives -2 after the cast
    // back to signed.
    const uint32_t bound = static_cast<uint32_t>(end) - static_cast<uint32_t>(start);
    const uint32_t draw = client->GetClientRandom().GetGenerator().NextUpTo(bound);
    return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(start) + draw));
}

bool cl_CoinToss(float probability)
{
    StrategyClient* client = APIContext::GetTopClient();
    if (!client)
        return false;
    // Certain outcomes return before a number is drawn, so a probability of 0 or 1 leaves the
    // generator where it was and later random results do not shift.
    if (probability <= 0.0f)
        return false;
    if (probability >= 1.0f)
        return true;
    // The comparison is strict: with probability 0.25, a draw of 0.2 succeeds and one of exactly
    // 0.25 fails. A NaN probability passes both tests above, uses up a draw and gives false.
    return probability > client->GetClientRandom().GetGenerator().NextUInt32() * kUnitScale;
}

int cl_GetTurn()
{
    StrategyClient* client = APIContext::GetTopClient();
    return client ? client->GetCurrentTurn() : 0;
}

// --- The current player ---

cl_Player cl_GetCurrentPlayer()
{
    return cl_Player(LocalPlayer());
}

const char* cl_GetSpecies()
{
    StrategyPlayer* player = LocalPlayer();
    return player ? SpeciesName(player->m_Species) : nullptr;
}

float cl_GetClimateTolerance()
{
    StrategyPlayer* player = LocalPlayer();
    // Scaled by 100, as cl_GetClimateHazard is, so scripts can compare the two directly: a
    // tolerance of 0.15 reads 15 and a system 0.12 away from the ideal reads 12.
    return player ? player->m_SuitabilityTolerance * 100.0f : 0.0f;
}

int cl_GetSavings()
{
    StrategyPlayer* player = LocalPlayer();
    if (!player)
        return 0;
    PlayerBudget budget;
    // The savings figure is taken from a budget worked out for this call, not from a stored field,
    // so each call costs a full budget computation. A script that needs the value several times
    // should keep it.
    player->ComputeBudget(budget, false);
    return budget.m_Savings;
}

float cl_GetResearchWeight()
{
    StrategyPlayer* player = LocalPlayer();
    return player ? player->m_ResearchRate : 0.0f;
}

float cl_GetScriptedOutputMod()
{
    StrategyPlayer* player = LocalPlayer();
    return player ? player->m_ScOutputModifier : 0.0f;
}

const char* cl_GetResearchingTech()
{
    StrategyPlayer* player = LocalPlayer();
    // Null, which is nil in Lua, means that no research target is set.
    return player && player->m_pResearchTarget ? player->m_pResearchTarget->GetName().c_str() : nullptr;
}

// --- Players ---

int cl_GetNumPlayers()
{
    StrategyClient* client = APIContext::GetTopClient();
    return client ? client->GetPlayerCount() : 0;
}

cl_Player cl_GetPlayer(int index)
{
    StrategyClient* client = APIContext::GetTopClient();
    if (!client)
        return cl_Player();
    // Script indices start at 1 while the client's list starts at 0; the other indexed getters
    // follow the same pattern and give an empty handle when the index is out of range.
    const int32_t position = ToPosition(index, client->GetPlayerCount());
    return position < 0 ? cl_Player() : cl_Player(client->GetPlayerAt(position));
}

cl_Player cl_GetPlayerByName(const char* name)
{
    StrategyClient* client = APIContext::GetTopClient();
    if (!client || !name)
        return cl_Player();
    for (int32_t i = 0; i < client->GetPlayerCount(); ++i) {
        StrategyPlayer* player = client->GetPlayerAt(i);
        // The name must match exactly, including case, unlike weapon names in the bank counters.
        // When two players share a name the first in list order is returned, and empty places in
        // the list are skipped.
        if (player && player->m_Name == name)
            return cl_Player(player);
    }
    return cl_Player();
}

const char* cl_GetPlayerName(const cl_Player* handle)
{
    StrategyPlayer* player = Resolve<StrategyPlayer>(handle);
    // The pointer leads into the player's own string, so C++ callers must copy the text before the
    // player is destroyed or renamed.
    return player ? player->m_Name.c_str() : nullptr;
}

int cl_GetPlayerIndex(const cl_Player* handle)
{
    StrategyPlayer* player = Resolve<StrategyPlayer>(handle);
    // The player's index is passed on as stored, without the shift by one that cl_GetPlayer
    // applies to its argument. An empty handle gives 0.
    return player ? player->GetPlayerIndex() : 0;
}

const char* cl_GetPlayerSpecies(const cl_Player* handle)
{
    StrategyPlayer* player = Resolve<StrategyPlayer>(handle);
    return player ? SpeciesName(player->m_Species) : nullptr;
}

bool cl_IsPlayerEliminated(const cl_Player* handle)
{
    StrategyPlayer* player = Resolve<StrategyPlayer>(handle);
    // An empty handle answers false, so false alone does not prove that the player exists and is
    // still in the game.
    return player && player->m_bEliminated;
}

bool cl_IsPlayerAIControlled(const cl_Player* handle)
{
    StrategyPlayer* player = Resolve<StrategyPlayer>(handle);
    return player && player->m_bComputerControlled;
}

// --- Diplomacy ---

int cl_GetAllianceLevel(const cl_Player* handle)
{
    StrategyPlayer* local = LocalPlayer();
    StrategyPlayer* other = Resolve<StrategyPlayer>(handle);
    // The level is the local player's relation towards the other. Without either player the result
    // is 0, the same number as the lowest treaty level.
    return local && other ? local->RelationTo(other) : 0;
}

bool cl_CanAlly(const cl_Player* handle)
{
    StrategyClient* client = APIContext::GetTopClient();
    StrategyPlayer* other = Resolve<StrategyPlayer>(handle);
    // Asks the client's rule without sending anything; cl_AllianceRequest is the call that makes
    // the proposal.
    return client && other && client->CanDeclare(other, AL_ALLIANCE);
}

bool cl_CanNonAggression(const cl_Player* handle)
{
    StrategyClient* client = APIContext::GetTopClient();
    StrategyPlayer* other = Resolve<StrategyPlayer>(handle);
    return client && other && client->CanDeclare(other, AL_NONAGGRESSION);
}

// --- Technology ---

bool cl_HaveTech(const char* name)
{
    TechTree* tree = nullptr;
    Tech* tech = FindTechForLocal(name, tree);
    // The tech must be tested before the tree is used: FindTechForLocal leaves the tree null when
    // there is no player, master tree or name.
    return tech && tree->IsResearched(tech);
}

bool cl_CanResearch(const char* name)
{
    TechTree* tree = nullptr;
    Tech* tech = FindTechForLocal(name, tree);
    // False covers an unknown tech name as well as one the tree does not allow yet, so scripts
    // cannot tell the two apart.
    return tech && tree->IsResearchable(tech);
}

int cl_GetTurnsToResearch(const char* name)
{
    TechTree* tree = nullptr;
    Tech* tech = FindTechForLocal(name, tree);
    // The tree counts the research done in whole points against the local
    // player's budget.
    return tech ? tree->GetTurnsToResearch(tech) : 0;
}

// --- Designs ---

int cl_GetNumDesigns()
{
    StrategyPlayer* player = LocalPlayer();
    return player ? static_cast<int>(player->m_Designs.size()) : 0;
}

cl_ShipDesign cl_GetDesign(int index)
{
    StrategyPlayer* player = LocalPlayer();
    if (!player)
        return cl_ShipDesign();
    // The index refers to the design list as it is now. Removing a design can shift those behind
    // it, so a script that removes while looping should count downwards.
    const int32_t position = ToPosition(index, static_cast<int32_t>(player->m_Designs.size()));
    return position < 0 ? cl_ShipDesign() : cl_ShipDesign(player->m_Designs[static_cast<size_t>(position)]);
}

const char* cl_GetDesignName(const cl_ShipDesign* handle)
{
    ShipDesign* design = Resolve<ShipDesign>(handle);
    return design ? design->m_Blueprint.m_Name.c_str() : nullptr;
}

const char* cl_GetDesignShipClass(const cl_ShipDesign* handle)
{
    ShipDesign* design = Resolve<ShipDesign>(handle);
    // The class number is held to 0 to 2 before it is turned into a name, so a design without a
    // valid class gives nil.
    if (!design || design->GetShipClass() < 0 || design->GetShipClass() > 2)
        return nullptr;
    return ShipClassName(design->GetShipClass());
}

int cl_GetDesignShipCost(const cl_ShipDesign* handle)
{
    ShipDesign* design = Resolve<ShipDesign>(handle);
    return design ? design->GetBuildCost() : 0;
}

const char* cl_GetDesignSection(const cl_ShipDesign* handle, const char* type)
{
    ShipDesign* design = Resolve<ShipDesign>(handle);
    int32_t slot = -1;
    // The slot is used only after SectionTypeFromName has accepted the type, so the starting value
    // of -1 never reaches GetSection.
    if (!design || !type || !SectionTypeFromName(type, slot))
        return nullptr;
    const SectionDictionary::Section* section = design->GetSection(slot);
    return section ? section->m_Name.c_str() : nullptr;
}

int cl_GetNumBanks(const cl_ShipDesign* handle, const char* type, const char* weapon)
{
    ShipDesign* design = Resolve<ShipDesign>(handle);
    if (!design || !LocalPlayer())
        return 0;
    const Weapon* named = FindWeaponNamed(weapon);
    int32_t slot = -1;
    // A known section type limits the count to its slot. A missing or unknown type falls through
    // to the sum over all slots, so slots with 2, 0 and 3 matching banks give 5.
    if (type && SectionTypeFromName(type, slot))
        return CountSlotBanks(*design, slot, named);
    int count = 0;
    for (int32_t s = 0; s < ShipDesign::kSlotCount; ++s)
        count += CountSlotBanks(*design, s, named);
    return count;
}

float cl_GetSectionRange(const char* name)
{
    const SectionDictionary::Section* section = FindLocalSection(name);
    // 0 is returned for an unknown section too, so it does not by itself mean that the section
    // exists and has no range.
    return section ? section->m_Range : 0.0f;
}

int cl_GetNumBanksSupporting(const char* name, const char* weapon, const char* turret)
{
    const SectionDictionary::Section* section = FindLocalSection(name);
    if (!section)
        return 0;
    const Weapon* named = FindWeaponNamed(weapon);
    int32_t size = -1;
    // A missing or unrecognised turret size switches the size filter off instead of matching
    // nothing.
    const bool anySize = !turret || !TurretSizeFromName(turret, size);
    int count = 0;
    for (const SectionBank& bank : section->m_Banks) {
        // Both filters must pass. Of five banks, if three have the wanted size and the weapon fits
        // two of those, the result is 2. Unlike cl_GetNumBanks, this looks at what a section's
        // banks can take, not at the weapons a design has fitted.
        if (!anySize && bank.m_TurretSize != size)
            continue;
        if (named && !WeaponTurretFits(named, bank.m_TurretClass, bank.m_TurretSize))
            continue;
        ++count;
    }
    return count;
}

// --- Star systems ---

int cl_GetNumSystems()
{
    StrategyClient* client = APIContext::GetTopClient();
    return client ? client->GetSystemCount() : 0;
}

cl_System cl_GetSystem(int index)
{
    StrategyClient* client = APIContext::GetTopClient();
    if (!client)
        return cl_System();
    const int32_t position = ToPosition(index, client->GetSystemCount());
    return position < 0 ? cl_System() : cl_System(client->GetStarSystem(position));
}

const char* cl_GetSystemName(const cl_System* handle)
{
    StarSystem* system = Resolve<StarSystem>(handle);
    return system ? system->m_Name.c_str() : nullptr;
}

cl_Player cl_GetSystemOwner(const cl_System* handle)
{
    StarSystem* system = Resolve<StarSystem>(handle);
    // A system without an owner and an empty system handle both end as an empty player handle.
    return cl_Player(system ? system->GetOwner() : nullptr);
}

bool cl_HasVisited(const cl_System* handle)
{
    StarSystem* system = Resolve<StarSystem>(handle);
    StrategyPlayer* local = LocalPlayer();
    // Visited and explored are separate records, each kept per player; this one and cl_HasExplored
    // ask only about the local player.
    return system && local && system->HasVisited(local);
}

bool cl_HasExplored(const cl_System* handle)
{
    StarSystem* system = Resolve<StarSystem>(handle);
    StrategyPlayer* local = LocalPlayer();
    return system && local && system->HasExplored(local);
}

float cl_GetTradeWeight(const cl_System* handle)
{
    StarSystem* system = Resolve<StarSystem>(handle);
    // Reads the field that cl_SetOutput writes, as do the three getters after it. The local player
    // is not used for the value, but without one the result is 0.
    return system && LocalPlayer() ? system->m_OutputRates.m_Trade : 0.0f;
}

float cl_GetConstructionWeight(const cl_System* handle)
{
    StarSystem* system = Resolve<StarSystem>(handle);
    return system && LocalPlayer() ? system->m_OutputRates.m_ShipConstruction : 0.0f;
}

float cl_GetTerraformingWeight(const cl_System* handle)
{
    StarSystem* system = Resolve<StarSystem>(handle);
    return system && LocalPlayer() ? system->m_OutputRates.m_Terraforming : 0.0f;
}

float cl_GetInfrastructureWeight(const cl_System* handle)
{
    StarSystem* system = Resolve<StarSystem>(handle);
    return system && LocalPlayer() ? system->m_OutputRates.m_Infrastructure : 0.0f;
}

float cl_GetOverharvest(const cl_System* handle)
{
    StarSystem* system = Resolve<StarSystem>(handle);
    StrategyPlayer* local = LocalPlayer();
    // A maximum of 0 has to be caught before the division.
    if (!system || !local || !(local->m_MaxOverharvest != 0.0f))
        return 0.0f;
    // Turns the stored amount back into the fraction cl_SetOverharvest takes: with a maximum of
    // 0.4, a stored 0.2 reads as 0.5.
    return system->m_OutputRates.m_OverHarvest / local->m_MaxOverharvest;
}

float cl_GetInfrastructure(const cl_System* handle)
{
    StarSystem* system = Resolve<StarSystem>(handle);
    // Given as a percentage, so a stored 0.75 reads 75. cl_GetInfrastructureWeight is a different
    // value: the share of output spent on it, not scaled.
    return system ? system->GetInfrastructure() * 100.0f : 0.0f;
}

int cl_GetPopulation(const cl_System* handle)
{
    StarSystem* system = Resolve<StarSystem>(handle);
    return system ? system->GetPopulation() : 0;
}

int cl_GetSystemSensorStatus(const cl_System* handle)
{
    StarSystem* system = Resolve<StarSystem>(handle);
    StrategyPlayer* local = LocalPlayer();
    // Without a system or player the answer is the jammed level, not a plain 0, so a script treats
    // the system as one it has no sensor reading for.
    if (!system || !local)
        return SENSORS_JAMMED;
    return static_cast<int>(system->GetSensorLevelA(local->GetPlayerIndex()));
}

float cl_GetClimateHazard(const cl_System* handle)
{
    StarSystem* system = Resolve<StarSystem>(handle);
    StrategyPlayer* local = LocalPlayer();
    if (!system || !local)
        return 0.0f;
    // The distance between the player's ideal and the system's value, whichever is larger: an
    // ideal of 0.5 gives 12 for a system at 0.62 and also for one at 0.38. It is 0 on a perfect
    // match but also without a system or player.
    return std::fabs(local->m_IdealSuitability - system->m_Suitability) * 100.0f;
}

int cl_GetMaxDefencePlatforms(const cl_System* handle, const char* shipClass)
{
    StarSystem* system = Resolve<StarSystem>(handle);
    int32_t value = -1;
    // The class name must be recognised before its number is used to pick the limit; an unknown
    // name gives 0 platforms.
    if (!system || !shipClass || !ShipClassFromName(shipClass, value))
        return 0;
    return system->GetResourceTier(value);
}

float cl_GetDistanceBetween(const cl_StarMapNode* a, const cl_StarMapNode* b)
{
    StarMapNode* from = Resolve<StarMapNode>(a);
    StarMapNode* to = Resolve<StarMapNode>(b);
    // A missing end gives 0, the same result as two nodes in one place, so scripts looking for the
    // nearest node must make sure that both handles are filled.
    if (!from || !to)
        return 0.0f;
    const Vec3 p = from->GetPosition();
    const Vec3 q = to->GetPosition();
    const float dx = p.x - q.x;
    const float dy = p.y - q.y;
    const float dz = p.z - q.z;
    // Straight-line distance in the map's own units: differences of 3, 4 and 12 give 13.
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// --- System categories ---

int cl_GetNumColonies()
{
    // The ten functions here come in pairs over categories 0 to 4: own, allied, enemy, free and
    // unknown. The numbers index the client's own system categories, so each pair must use the
    // same one and none can be changed on this side alone.
    return CategoryCount(0);
}

cl_System cl_GetColony(int index)
{
    return CategorySystem(0, index);
}

int cl_GetNumAlliedColonies()
{
    return CategoryCount(1);
}

cl_System cl_GetAlliedColony(int index)
{
    // The index counts within this category only, from 1, and has nothing to do with the index
    // cl_GetSystem takes for the same system.
    return CategorySystem(1, index);
}

int cl_GetNumEnemyColonies()
{
    return CategoryCount(2);
}

cl_System cl_GetEnemyColony(int index)
{
    return CategorySystem(2, index);
}

int cl_GetNumFreeSystems()
{
    return CategoryCount(3);
}

cl_System cl_GetFreeSystem(int index)
{
    return CategorySystem(3, index);
}

int cl_GetNumUnknownSystems()
{
    return CategoryCount(4);
}

cl_System cl_GetUnknownSystem(int index)
{
    return CategorySystem(4, index);
}

// --- Build queues ---

int cl_GetNumBuildOrders(const cl_System* handle)
{
    StarSystem* system = Resolve<StarSystem>(handle);
    return system ? system->GetBuildOrderCount() : 0;
}

cl_BuildOrder cl_GetBuildOrder(const cl_System* handle, int index)
{
    cl_BuildOrder order;
    StarSystem* system = Resolve<StarSystem>(handle);
    if (!system)
        return order;
    const int32_t position = ToPosition(index, system->GetBuildOrderCount());
    if (position < 0)
        return order;
    // The handle keeps two ids and no pointer into the queue, because queue entries move or vanish
    // as orders are added, finished or cancelled. Its system and design are looked up again when
    // asked for.
    order.m_SystemId = system->GetID();
    order.m_OrderId = system->m_BuildQueue[static_cast<size_t>(position)].m_OrderID;
    return order;
}

cl_System cl_GetBuildOrderSystem(const cl_BuildOrder* order)
{
    return cl_System(order ? order->GetSystem() : nullptr);
}

cl_ShipDesign cl_GetBuildOrderDesign(const cl_BuildOrder* order)
{
    StrategyClient* client = APIContext::GetTopClient();
    StarSystem* system = order ? order->GetSystem() : nullptr;
    // Three lookups follow one another: the system by its id, the queue entry by the order id, and
    // the design by the entry's design id. An order that has left the queue gives no entry and so
    // an empty design.
    BuildOrder* entry = system ? system->FindBuildOrder(order->m_OrderId) : nullptr;
    if (!client || !entry)
        return cl_ShipDesign();
    return cl_ShipDesign(client->LookupObject<ShipDesign>(entry->m_DesignID));
}

// --- Fleets ---

int cl_GetNumFleets()
{
    StrategyClient* client = APIContext::GetTopClient();
    return client ? client->GetFleetCount() : 0;
}

cl_Fleet cl_GetFleet(int index)
{
    StrategyClient* client = APIContext::GetTopClient();
    if (!client)
        return cl_Fleet();
    const int32_t position = ToPosition(index, client->GetFleetCount());
    return position < 0 ? cl_Fleet() : cl_Fleet(client->GetStarFleet(position));
}

int cl_GetNumFleetsAt(const cl_System* handle)
{
    StarSystem* system = Resolve<StarSystem>(handle);
    // Counts only the fleets the system lists in the client's view. cl_GetFleetAt walks the same
    // list, while cl_GetFleet walks all fleets the client holds.
    return system ? system->GetFleetCount() : 0;
}

cl_Fleet cl_GetFleetAt(const cl_System* handle, int index)
{
    StarSystem* system = Resolve<StarSystem>(handle);
    if (!system)
        return cl_Fleet();
    const int32_t position = ToPosition(index, system->GetFleetCount());
    // The position has been checked against the system's fleet count, so it can index the list
    // directly.
    return position < 0 ? cl_Fleet() : cl_Fleet(system->m_Fleets[static_cast<size_t>(position)]);
}

cl_Player cl_GetFleetOwner(const cl_Fleet* handle)
{
    StarFleet* fleet = Resolve<StarFleet>(handle);
    return cl_Player(fleet ? fleet->m_pOwner : nullptr);
}

cl_System cl_GetFleetSystem(const cl_Fleet* handle)
{
    StarFleet* fleet = Resolve<StarFleet>(handle);
    // The fleet's present location, as opposed to cl_GetFleetDest, which gives where it is
    // heading. A fleet without a location gives an empty handle.
    return cl_System(fleet ? fleet->GetLocation() : nullptr);
}

cl_System cl_GetFleetDest(const cl_Fleet* handle)
{
    StrategyClient* client = APIContext::GetTopClient();
    StarFleet* fleet = Resolve<StarFleet>(handle);
    // The target is asked from the client and not read from the fleet. cl_GetFleetIntercept makes
    // the same call and differs only in the handle type it wraps the target in.
    return cl_System(client && fleet ? client->GetFleetTarget(fleet) : nullptr);
}

cl_Fleet cl_GetFleetIntercept(const cl_Fleet* handle)
{
    StrategyClient* client = APIContext::GetTopClient();
    StarFleet* fleet = Resolve<StarFleet>(handle);
    return cl_Fleet(client && fleet ? client->GetFleetTarget(fleet) : nullptr);
}

bool cl_IsFleetPermanent(const cl_Fleet* handle)
{
    StarFleet* fleet = Resolve<StarFleet>(handle);
    return fleet && fleet->m_bPermanent;
}

int cl_GetNumShips(const cl_Fleet* handle)
{
    StarFleet* fleet = Resolve<StarFleet>(handle);
    return fleet ? fleet->GetShipCount() : 0;
}

cl_Ship cl_GetShip(const cl_Fleet* handle, int index)
{
    StarFleet* fleet = Resolve<StarFleet>(handle);
    if (!fleet)
        return cl_Ship();
    const int32_t position = ToPosition(index, fleet->GetShipCount());
    // Ships are counted from 1 within their fleet. A transfer can change the list, so a script
    // should gather the ships it wants before moving any.
    return position < 0 ? cl_Ship() : cl_Ship(fleet->GetShip(position));
}

// --- Ships ---

cl_ShipDesign cl_GetShipDesign(const cl_Ship* handle)
{
    StarShip* ship = Resolve<StarShip>(handle);
    // A ship without a design and an empty ship handle both give an empty design handle.
    return cl_ShipDesign(ship ? ship->m_pDesign : nullptr);
}

cl_Fleet cl_GetShipFleet(const cl_Ship* handle)
{
    StarShip* ship = Resolve<StarShip>(handle);
    // The ship's holder is not necessarily a StarFleet, so the cast checks its real type; any
    // other holder gives an empty fleet handle.
    return cl_Fleet(ship ? dynamic_cast<StarFleet*>(ship->m_pFleet) : nullptr);
}

float cl_GetShipRangeRemaining(const cl_Ship* handle)
{
    StarShip* ship = Resolve<StarShip>(handle);
    // The range left now; cl_GetShipRange gives the current maximum, so remaining divided by
    // maximum is the filled part, provided the maximum is not 0.
    return ship ? ship->m_Range : 0.0f;
}

float cl_GetShipRange(const cl_Ship* handle)
{
    StarShip* ship = Resolve<StarShip>(handle);
    return ship ? ship->m_CurrentMaxRange : 0.0f;
}

float cl_GetShipFuelPoints(const cl_Ship* handle)
{
    StarShip* ship = Resolve<StarShip>(handle);
    return ship ? ship->m_RefuelCapacity : 0.0f;
}

bool cl_IsShipBusy(const cl_Ship* handle)
{
    StarShip* ship = Resolve<StarShip>(handle);
    // Any action code other than 0 counts as busy, so a ship given one of the orders cl_Colonize
    // to cl_Scuttle reads busy for as long as the code stays set.
    return ship && ship->m_Action != 0;
}

bool cl_IsShipColonizing(const cl_Ship* handle)
{
    StarShip* ship = Resolve<StarShip>(handle);
    // 1 is the colonize code that cl_Colonize sends, kActionColonize in ScriptClientOrders.cpp;
    // the two must stay equal.
    return ship && ship->m_Action == 1;
}

bool cl_IsDeployed(const cl_Ship* handle)
{
    StarShip* ship = Resolve<StarShip>(handle);
    return ship && ship->m_bDeployed;
}

bool cl_IsDefencePlatform(const cl_Ship* handle)
{
    StarShip* ship = Resolve<StarShip>(handle);
    // The property belongs to the design, not the ship, so a ship without a design is never a
    // platform.
    return ship && ship->m_pDesign && ship->m_pDesign->m_bDefencePlatform;
}

bool cl_CanColonize(const cl_Ship* handle)
{
    StarShip* ship = Resolve<StarShip>(handle);
    // A temporary action object is made only to apply its rule to this ship; no order is given.
    // cl_Colonize does not call this check itself, so a script that wants to know beforehand has
    // to ask here.
    return ship && FleetActionColonize().ValidateShip(ship);
}

bool cl_CanDeploy(const cl_Ship* handle)
{
    StarShip* ship = Resolve<StarShip>(handle);
    // Works as cl_CanColonize does, with the rule for deploying a gate. It says whether the ship
    // may deploy, while cl_IsDeployed says whether it already has.
    return ship && FleetActionDeployGate().ValidateShip(ship);
}
