/*
 * Builds the split galaxy, places each player's territory in its right half, equips the players
 * and keeps their single objective. BuildMap fills the map's groups first; EquipPlayers runs from
 * the galaxy-built event, since it needs real systems and owners, and hands rebels systems that
 * nobody owns by then. UpdateObjectives runs at the start of a new game and again at each turn's
 * end. The event handlers do nothing without a scenario server, and no state is carried between
 * them.
 */
#include "game/encounters/scenarios/SVSOEndFlesh.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/MersenneTwister.h"
#include "game/defs/TechTree.h"
#include "game/encounters/scenarios/ScenarioIds.h"
#include "game/encounters/scenarios/ScenarioSupport.h"
#include "game/strategy/galaxy/MapGenParams.h"
#include "game/strategy/galaxy/MapGenSettings.h"
#include "game/strategy/galaxy/PointSearch.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ScenarioKeyFile.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

DECLARE_LOCALIZED_STRING(s_KillAIObjective, "ENDFLESHOBJ_KILLAI");

void RegisterEndFleshLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

SVSOEndFlesh::SVSOEndFlesh() : SVScenarioObject(SCENARIO_ENDFLESH)
{
}

void SVSOEndFlesh::OnPlayersCreated()
{
    AddScenarioMap();
}

void SVSOEndFlesh::OnGalaxyBuilt()
{
    if (StrategyServer* server = GetScenarioServer())
        EquipPlayers(*server);
}

void SVSOEndFlesh::OnNewGameStarted()
{
    if (StrategyServer* server = GetScenarioServer())
        UpdateObjectives(*server);
}

void SVSOEndFlesh::OnTurnEnds()
{
    if (StrategyServer* server = GetScenarioServer())
        UpdateObjectives(*server);
}

// The arc is centred on (minX, 0) and runs from +y through +x to -y, so targets stay on the
// larger-x side of minX. With three players, radius 10 and minX 5 the step is 90 degrees and the
// reach 100, giving about (5, 100), (105, 0) and (5, -100).
Vec3 SVSOEndFlesh::ArcTarget(int32_t index, int32_t count, float radius, float minX)
{
    // One player has the single angle 0: there is no step to divide into.
    const double step = count > 1 ? kArcDegrees / (count - 1) : 0.0;
    const double angle = step * index * std::numbers::pi / 180.0;
    const double reach = kArcRadiusFactor * radius;
    return Vec3(static_cast<float>(std::sin(angle) * reach + minX),
                static_cast<float>(std::cos(angle) * reach), 0.0f);
}

bool SVSOEndFlesh::BuildMap(MapGenParams& out)
{
    ScenarioKeyFile keyFile;
    ReadScenarioKeyFile(kKeyFile, keyFile);
    const MapGenSettings settings = ScenarioMapSettings("SVSOEndFlesh", keyFile.m_MapShape, keyFile, 0);
    out.SetSeed(static_cast<int32_t>(ScenarioMapSeed()));
    out.SetShape(keyFile.m_MapShape);
    out.SetPlayerCount(settings.m_NumPlayers);
    std::vector<int32_t> left, right;
    out.GenerateSplit(settings.m_NumSystems, kGap, kSplitFraction, left, right);

    std::vector<int32_t> free = right;
    const float radius = out.GetExtent().radius;
    // Without players or right-hand systems the map stands as generated, with no groups; this also
    // guards right.front() below.
    if (settings.m_NumPlayers < 1 || right.empty())
        return true;
    float minX = out.GetPosition(right.front()).x;
    for (int32_t index : right)
        minX = std::min(minX, out.GetPosition(index).x);
    // Players choose in turn, each taking all its systems before the next one starts, so when
    // positions run short the later players get fewer.
    for (int32_t p = 0; p < settings.m_NumPlayers; ++p) {
        const Vec3 target = ArcTarget(p, settings.m_NumPlayers, radius, minX);
        for (int32_t n = 0; n < kSystemsPerPlayer; ++n) {
            const int32_t nearest = FindNearestPosition(target, out.GetPositionList(), free);
            if (nearest < 0)
                break;
            out.AddToGroup(p, nearest);
            // A position taken leaves the free list, so no system can land in two groups.
            free.erase(std::find(free.begin(), free.end(), nearest));
        }
    }
    return true;
}

void SVSOEndFlesh::EquipPlayers(StrategyServer& server)
{
    // Rebels that are scenario players pass through this loop too; the second loop then replaces
    // their savings, leaving them 1000000 instead of 2000000.
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
        StrategyPlayer* player = server.GetPlayerAt(p);
        if (!IsScenarioPlayer(server, player))
            continue;
        if (TechTree* tree = player->GetTechTree())
            tree->AcquireByName(kAITech, true, true);
        player->SetSavings(kPlayerSavings);
        player->SetAIFlag(false);
        server.GiveScenarioTechBundle(player);
    }

    std::vector<StarSystem*> unowned;
    for (int32_t i = 0; i < server.GetSystemCount(); ++i)
        if (StarSystem* system = server.GetStarSystem(i); system && !system->GetOwner())
            unowned.push_back(system);

    MersenneTwister& random = server.GetRandom().GetGenerator();
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
        StrategyPlayer* player = server.GetPlayerAt(p);
        if (!IsScenarioPlayer(server, player) || !player->IsRebelAI())
            continue;
        player->SetSavings(kRebelSavings);
        server.GiveScenarioTechBundle(player);
        // The list is shared by all rebels and shrinks with each pick, so no system is given twice
        // and the loop stops early once it is empty.
        for (int32_t n = 0; n < kRebelSystems && !unowned.empty(); ++n) {
            const uint32_t index = random.NextBelow(static_cast<uint32_t>(unowned.size() - 1));
            StarSystem* system = unowned[index];
            // The last argument is true only while the player has no home system, and is worked
            // out afresh for each colony.
            server.SetUpColony(player, system, player->m_pHomeSystem == nullptr);
            unowned.erase(unowned.begin() + index);
        }
    }
}

void SVSOEndFlesh::UpdateObjectives(StrategyServer& server)
{
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
        StrategyPlayer* player = server.GetPlayerAt(p);
        if (IsScenarioPlayer(server, player))
            SetObjective(player, 0, s_KillAIObjective, server.IsGameOver());
    }
}
