// The steps that make a new game's galaxy and give its players what they
// start with beyond their colonies: the systems with their drawn attributes,
// the laid-out node paths, the easter eggs, free techs and the scenarios'
// tech bundle. Each draws from the server's random source in a fixed order.
#include "engine/core/Log.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTree.h"
#include "game/strategy/galaxy/MapGenParams.h"
#include "game/strategy/galaxy/NodeGraphSeeds.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/galaxy/SystemColourTable.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace {

// A system's climate lies in [0, 20).
constexpr double kSuitabilitySpan = 20.0;
// Asteroid resources: 200 and up to 600 more.
constexpr int32_t kAsteroidResourcesBase = 200;
constexpr int32_t kAsteroidResourcesSpan = 600;
// At most this share of the systems (rounded up) hold a swarm.
constexpr double kSwarmShare = 0.05;

// What the scenarios hand their players, in this order.
constexpr const char* kScenarioTechBundle[] = {
    "IND_Waldo",    "IND_CyberInt", "IND_CruisCon", "IND_OrbFound", "IND_PredGun", "IND_SpnlMnt",
    "IND_PlyAlloy", "IND_RefCoat",  "WEP_GrnLas",   "WEP_UvLas",    "WEP_HCLas",   "WEP_PrtBm",
    "WEP_PlsmCan",  "WEP_Dsrptr",   "WEP_FusWhd",   "WEP_NukMine",  "WEP_FusMine", "WEP_DFMsl",
    "WEP_GsDrvr",   "WEP_MasDrvr",  "WEP_HvyDrvr",  "WEP_VRFtech",  "WEP_PDtech",  "DRV_Fusn",
    "BIO_GnMod",    "BIO_AtmoAd",   "BIO_TerBac",   "CCC_FTLBrdB",  "CCC_HypCom",  "CCC_BtlCmp",
    "CCC_SnsJam",   "CCC_FTLEcon",  "CCC_IntSens",  "CCC_DatCor",   "SLD_Def",
};

// Free techs never include a species' translation.
constexpr const char* kTranslationTechs[] = {"CCC_TrnsHum", "CCC_TrnsRez", "CCC_TrnsRed", "CCC_TrnsRor"};

// The argument must not be null; the filter in GiveFreeTechs tests for that before it calls this.
bool IsTranslationTech(const Tech* tech)
{
    return std::ranges::any_of(kTranslationTechs,
                               [tech](const char* name) { return tech->GetName() == name; });
}

} // namespace

// The span views a constant array that lives as long as the program, so a caller may keep it.
// GiveScenarioTechBundle walks the same array, so a change to the list reaches both.
std::span<const char* const> StrategyServer::ScenarioTechBundle()
{
    return kScenarioTechBundle;
}

// A table set in m_pSystemColours wins on each call. Without one, the default file's table is
// built on the first call and kept for later ones, so the returned reference outlives the call.
const SystemColourTable& StrategyServer::GetSystemColours()
{
    if (m_pSystemColours)
        return *m_pSystemColours;
    if (!m_pOwnSystemColours)
        m_pOwnSystemColours = std::make_unique<SystemColourTable>(SystemColourTable::kDefaultFile);
    return *m_pOwnSystemColours;
}

// Refuses to run once the game has systems, and needs positions only when count is above zero. A
// count of zero or less makes nothing and still returns true.
bool StrategyServer::CreateSystems(const Vec3* positions, int32_t count)
{
    if (!m_Systems.empty()) {
        LogWarningLevel(2, "StrategyServer::CreateSystems: the game already has %d systems\n",
                        GetSystemCount());
        return false;
    }
    if (count > 0 && !positions) {
        LogWarningLevel(2, "StrategyServer::CreateSystems: no positions for %d systems\n", count);
        return false;
    }
    const SystemColourTable& colours = GetSystemColours();
    MersenneTwister& generator = m_pRNG->GetGenerator();
    m_Systems.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i) {
        StarSystem* system = CreateSystem(NextObjectID());
        if (!system) {
            LogWarningLevel(2, "StrategyServer::CreateSystems: system %d of %d could not be made\n", i,
                            count);
            return false;
        }
        // The index follows the order of the positions, and GenerateNodePaths later names the
        // start systems to the graph by it.
        system->m_Index = i;
        system->m_Position = positions[i];
        // Colour, size, climate, resources and asteroids are rolled in this order for each system.
        // Swapping two of them would make a different galaxy from the same seed.
        system->m_Colour = colours.PickColor(m_pRNG.get());
        system->m_Size = RollSystemSize();
        // Dividing by 2^32 turns the draw into a fraction of the span: a draw of 2147483648 is one
        // half, which gives a climate of 10.
        system->m_Suitability =
            static_cast<float>(static_cast<double>(generator.NextUInt32()) * kSuitabilitySpan / 4294967296.0);
        system->m_Resources = RollSystemResources();
        system->m_AsteroidResources = kAsteroidResourcesBase + m_pRNG->IntInRange(0, kAsteroidResourcesSpan);
    }
    return true;
}

// Owners must be set before this runs, since an owned system is what counts as a start system. The
// graph's seed is drawn even when no system is owned.
void StrategyServer::GenerateNodePaths(const MapGenParams& map)
{
    NodeGraphSeeds seeds;
    for (const auto& system : m_Systems)
        if (system->m_pOwner)
            seeds.m_StartSystems.push_back(system->m_Index);
    seeds.m_RandomSeed = static_cast<int32_t>(m_pRNG->GetGenerator().NextUInt32());
    seeds.m_NodeLines = map.GetNodeLines();
    m_pNodeGraph->Generate(seeds);
}

// Owners and fleets must be in place first, because systems that have either are passed over. With
// odds of zero or less it returns before any roll.
void StrategyServer::PlaceEasterEggs()
{
    if (m_RandomEncOdds <= 0.0f)
        return;
    std::vector<int32_t> allowed;
    CopyPlaceableKinds(SystemEncounterKinds(), allowed);
    if (allowed.empty())
        return;

    // Both arrays are indexed by encounter kind, so a kind in the allowed list must lie below
    // kEncounterKindCount.
    int32_t caps[kEncounterKindCount];
    int32_t counts[kEncounterKindCount] = {};
    std::fill(std::begin(caps), std::end(caps), INT_MAX);
    // With 30 systems the share is 1.5, so at most 2 get a swarm; even a single system allows 1.
    caps[ENCOUNTER_SWARM] = static_cast<int32_t>(std::ceil(GetSystemCount() * kSwarmShare));

    for (const auto& system : m_Systems) {
        if (allowed.empty())
            break;
        // The roll stands last so that it is made only for unowned systems without fleets. Moving
        // it forward would roll for the others too and change what later systems get.
        if (system->m_pOwner || !system->m_Fleets.empty() || !RollEasterEgg())
            continue;
        // The upper bound is inclusive, hence the minus one. The empty check at the top of the
        // loop keeps the range valid.
        const int32_t pick = m_pRNG->IntInRange(0, static_cast<int32_t>(allowed.size()) - 1);
        const int32_t kind = allowed[static_cast<size_t>(pick)];
        system->m_EasterEggID = kind;
        if (const SystemEncounterFlag* flag = FindSystemEncounterFlag(kind))
            system->m_EncounterFlags |= static_cast<uint32_t>(flag->m_Flag);
        // A kind that reaches its cap leaves the list, so later picks fall on the kinds that
        // remain. With a swarm cap of 2, the second swarm placed is the last.
        if (++counts[kind] >= caps[kind])
            allowed.erase(allowed.begin() + pick);
    }
    ReportEasterEggs();
}

// Works in rounds, cheapest first, and lists the researchable techs anew after each round because
// new techs can open others. With a count of 5 and 3 techs on offer, the first round gives 3 and
// the next up to 2. If nothing is left to research, the player gets fewer than count.
void StrategyServer::GiveFreeTechs(StrategyPlayer* player, int32_t count)
{
    TechTree* tree = player ? player->GetTechTree() : nullptr;
    if (!tree || count < 1)
        return;
    int32_t given = 0;
    while (given < count) {
        std::vector<Tech*> researchable;
        tree->ListResearchable(researchable);
        std::erase_if(researchable, [](const Tech* tech) { return !tech || IsTranslationTech(tech); });
        if (researchable.empty())
            break;
        // Equal costs keep the tree's order, the same on every machine.
        std::stable_sort(researchable.begin(), researchable.end(), [tree](const Tech* a, const Tech* b) {
            return tree->GetResearchCost(a) < tree->GetResearchCost(b);
        });
        // The loop condition keeps count above given, so the difference is positive and the cast
        // cannot wrap.
        const auto take = std::min(static_cast<size_t>(count - given), researchable.size());
        for (size_t i = 0; i < take; ++i)
            tree->AcquireTechAndRefresh(researchable[i], true, true);
        given += static_cast<int32_t>(take);
    }
}

void StrategyServer::GiveScenarioTechBundle(StrategyPlayer* player)
{
    TechTree* tree = player ? player->GetTechTree() : nullptr;
    if (!tree)
        return;
    for (const char* name : kScenarioTechBundle)
        tree->AcquireByName(name, true, true);
}
