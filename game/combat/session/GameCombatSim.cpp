/*
 * Runs one battle, from the launch parameters to the results the strategy side reads back. The
 * constructor builds players, relations, environment, terrain, reserves and encounters in a fixed
 * order; afterwards OnPreUpdate and OnPostUpdate frame the world's own step. Ships, encounters,
 * munitions, beams and listeners sit in lists of bare pointers, which OnShipEvent, OnEntityRemoved
 * and OnEntityDestroyed keep in line with the world. Kills and section losses are queued by id and
 * served at the start of a later frame. Random draws that shape the battle come from the world's
 * stream, and visual ones from m_LocalSeed.
 */
#include "game/combat/session/GameCombatSim.h"

#include "game/combat/entities/AssaultShuttleConstants.h"

#include "engine/core/ClassRegistry.h"

#include "game/combat/entities/Ship.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/Random.h"
#include "engine/core/sim/DrawQueue.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/fx/battle/BattleRenderServices.h"
#include "engine/net/SyncLog.h"
#include "engine/render/Camera.h"
#include "game/combat/entities/AsteroidField.h"
#include "game/combat/entities/Moon.h"
#include "game/combat/entities/NodePoint.h"
#include "game/combat/entities/Orbit.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipLight.h"
#include "game/combat/entities/TargetingOptions.h"
#include "game/combat/entities/TerrainConstants.h"
#include "game/combat/entities/WorldHelpers.h"
#include "game/combat/session/ArrivalManager.h"
#include "game/combat/session/BattleResults.h"
#include "game/combat/session/CombatCommand.h"
#include "game/combat/session/CombatEncounterBase.h"
#include "game/combat/session/CombatEnv.h"
#include "game/combat/session/CombatForceSummary.h"
#include "game/combat/session/CombatLoadProgress.h"
#include "game/combat/session/CombatNetworkClient.h"
#include "game/combat/session/CombatNetworkServer.h"
#include "game/combat/session/CombatPlayerCommands.h"
#include "game/combat/session/EliminationCondition.h"
#include "game/combat/session/EndCondition.h"
#include "game/combat/session/Reserves.h"
#include "game/combat/session/TimeLimitCondition.h"
#include "game/defs/AsteroidEdictDB.h"
#include "game/defs/SpeechEvents.h"
#include "game/strategy/model/EncounterKinds.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// Hooks that the code for munitions and beams installs through the static setters. They belong to
// the process and not to one battle, and while a hook is null its step is skipped.
GameCombatSim::MunitionForgetFn s_MunitionForget = nullptr;
GameCombatSim::BeamTickFn s_BeamTick = nullptr;
GameCombatSim::MunitionRetargetFn s_MunitionRetarget = nullptr;

// The battle's lists of ships, listeners and the like hold each entry once, in
// the order they joined (never a null one).
template <typename T> void AppendOnce(std::vector<T*>& list, T* entry)
{
    if (entry && std::find(list.begin(), list.end(), entry) == list.end())
        list.push_back(entry);
}

constexpr float kTwoPi = 6.283185307179586f;
// The asteroid belt's ring around the battle's centre.
constexpr float kBeltInnerRadius = 3000.0f;
constexpr int32_t kSpeechEnemyCloak = 75;   // "SPEECH_TAC_ENEMY_CLOAK"
constexpr int32_t kSpeechMinesSpotted = 80; // "SPEECH_TAC_MINES_SPOTTED"

// Maps an unordered pair of different players to one entry of a packed triangle: (0,1) gives 0,
// (0,2) gives 1, (1,2) gives 2 and (12,13) gives 90, so 14 players need 91 entries. Equal indices
// must be handled before the call, because (2,2) would give 3, which is the entry of (0,3).
int32_t RelationIndex(int32_t a, int32_t b)
{
    const int32_t lo = std::min(a, b);
    const int32_t hi = std::max(a, b);
    return lo + hi * (hi - 1) / 2;
}

// The player's detection test for a ship. Until sensors exist, a player
// detects its friends' ships and every other ship that is not cloaked.
void EnvironmentProgress(void*)
{
    // The loading screen's progress; a headless battle shows none.
}

} // namespace

GameCombatSim* GameCombatSim::s_pInstance = nullptr;
// Measured in battle time but kept from one battle to the next; RenderAmbientEffects resets it
// when the clock has started again.
float GameCombatSim::s_NextAmbientEffectTime = 0.0f;

// Checks what the constructor takes for granted. The local index must name a launch player and fit
// the player table, so with three launch players index 3 is refused. A second battle is refused as
// well, since s_pInstance can name just one. The caller gets null in both cases.
std::unique_ptr<GameCombatSim> GameCombatSim::Create(const CombatLaunchParams& launch,
                                                     int32_t localPlayerIndex)
{
    const int32_t players = static_cast<int32_t>(launch.m_Players.size());
    if (localPlayerIndex < 0 || localPlayerIndex >= players || localPlayerIndex >= kMaxPlayers) {
        LogWarning("GameCombatSim: local player index %i outside the %i launch players, battle not loaded.\n",
                   localPlayerIndex, players);
        return nullptr;
    }
    if (s_pInstance) {
        LogWarning("GameCombatSim: a battle is running already, battle not loaded.\n");
        return nullptr;
    }
    return std::make_unique<GameCombatSim>(launch, localPlayerIndex);
}

// The steps build on one another. Players come before the relations, the local index before the
// planet that needs its context, the asteroid definitions before the belt, and the reserves before
// the platforms they bring in. The combat screen opens after the encounters have finished their
// setup, and the time limit is clamped last, when encounters have had the chance to ask for a
// shorter or longer battle.
GameCombatSim::GameCombatSim(const CombatLaunchParams& launch, int32_t localPlayerIndex)
    : CombatSim(static_cast<uint32_t>(launch.m_WorldSeed)),
      EndConditionHost(static_cast<const CombatSim&>(*this))
{
    SetGameBattle(static_cast<GameCombatSim*>(this));
    // 2. Members from the launch parameters.
    m_EnvironmentName = launch.m_EnvironmentName;
    if (launch.m_bArrivalFlag)
        m_Flags |= FLAG_ARRIVAL;
    m_SystemName = launch.m_SystemName;
    // Has to be set before the environment is loaded, because SetTimeLimit compares a script's
    // value with it at the moment the "time" key is read.
    SetLaunchTimeLimit(launch.m_TimeLimit);
    m_SecondSeed = static_cast<uint32_t>(launch.m_SecondSeed);
    m_LaunchMessages = launch.m_LaunchMessages;
    // 4. The local stream is presentation only: it never reaches the sync state.
    m_LocalSeed = RandomSeedFromTime();
    // 5.
    m_Encounters.assign(kEncounterKinds, nullptr);
    // 6. and 7.
    const int32_t launchPlayers = static_cast<int32_t>(launch.m_Players.size());
    if (localPlayerIndex >= 0 && localPlayerIndex < launchPlayers)
        GetCombatSessionLinks().PlayBattleCue(
            launch.m_Players[static_cast<size_t>(localPlayerIndex)].m_Species);
    GetCombatSessionLinks().SetScreenSwitch(true);
    // 9. The single instance.
    s_pInstance = this;
    IBattleResultSource::SetRunning(this);
    InstallCombatPlanetLinks();
    // 10.
    m_BattleName = launch.m_Name;
    LogDebug("Combat session initializing: %s\n", m_BattleName.c_str());
    // 13.
    if (launch.m_bHasPlanet)
        m_Flags |= FLAG_PLANET;
    if (launch.m_bNodeSpace)
        m_Flags |= FLAG_NODE_SPACE;
    // 14.
    m_StrategyTurn = launch.m_StrategyTurn;
    if (m_StrategyTurn < 1) {
        LogWarning("GameCombatSim: Strategy turn number invalid (%i).\n", m_StrategyTurn);
        m_StrategyTurn = 1;
    }
    // 15. and 16.
    int32_t playerCount = launchPlayers;
    if (playerCount > kMaxPlayers) {
        LogWarning("GameCombatSim: MAX_PLAYERS\n");
        playerCount = kMaxPlayers;
    }
    // Two loops, so that GetPlayerCount already gives the final number while the first player is
    // initialised.
    for (int32_t i = 0; i < playerCount; ++i)
        m_Players.push_back(std::make_unique<CombatPlayer>());
    for (int32_t i = 0; i < playerCount; ++i)
        m_Players[static_cast<size_t>(i)]->Init(i, launch.m_Players[static_cast<size_t>(i)]);
    // 17. The launch matrix has the same layout; its size is limited to 14.
    m_RelationSize = kMaxPlayers;
    m_Relations.assign(kRelationEntries, 0);
    const int32_t n = std::clamp(launch.m_RelationSize, 0, kMaxPlayers);
    // A pair's index does not depend on the size of the matrix, so a smaller launch matrix can be
    // copied entry by entry: size 3 reads entries 0, 1 and 2. Pairs the launch leaves out stay at
    // 0, which counts as hostile.
    for (int32_t j = 1; j < n; ++j) {
        for (int32_t i = 0; i < j; ++i) {
            const size_t index = static_cast<size_t>(RelationIndex(i, j));
            if (index < launch.m_Relations.size())
                m_Relations[index] = launch.m_Relations[index];
        }
    }
    // 18.
    PrintAllianceMatrix();
    // 20. The ship lights are read again for every battle.
    ClearOrbitTable();
    LoadShipLights();
    // 21.
    m_pTargetingOptions = std::make_unique<TargetingOptions>();
    m_pTargetingOptions->Load(TargetingOptions::kDefaultPath);
    // 22.
    CreateDynamics(FieldPoint{-kFieldHalfSize, -kFieldHalfSize}, FieldPoint{kFieldHalfSize, kFieldHalfSize});
    // 23. The loading screen shows its record and waits until it is ready;
    // a headless battle has none to wait for.
    m_LocalPlayerIndex = localPlayerIndex;
    m_LoadScreenInfo = MakeCombatLoadScreenInfo(launch, localPlayerIndex);
    // The loading screen lives until the end of the construction.
    std::unique_ptr<ICombatLoadingScreen> loadingScreen =
        GetCombatSessionLinks().CreateCombatLoadingScreen(m_LoadScreenInfo);
    ICombatLoadingScreen* shown = loadingScreen.get();
    CombatLoadProgress progress(launch, shown,
                                shown ? CombatLoadProgress::ReadyStep([shown] { return shown->StepSlide(); })
                                      : CombatLoadProgress::ReadyStep());
    m_LoadingWaitSteps = shown ? progress.GetWaitSteps() + 1 : 0;
    CreateBadgeDecalKinds(*this);
    // 24.
    m_pAsteroidDefinitions = std::make_unique<AsteroidEdictDB>();
    m_pAsteroidDefinitions->Load(kAsteroidDefinitions);
    // The environment may bring a planet, a moon and the end condition with it. SpawnPlanet and
    // SpawnMoon reuse the bodies they find, and the end condition's keys reach SetTimeLimit and
    // SetUpElimination during this call, while no reserves or encounters exist yet.
    LoadEnvironment(m_EnvironmentName.c_str(), &EnvironmentProgress, this);
    SetStarPainterValue(kStarPainterValue);
    // 25.
    if (HasPlanetFlag())
        SpawnPlanet(launch);
    // 26.
    SpawnTerrain(launch);
    // 27.
    LogPrint(4, "AddReserves()\n");
    AddReserves(launch, progress);
    AddDefencePlatforms();
    // A registered maker takes the place of CreateCombatEncounters; the two are not run together.
    if (launch.m_bHasEncounter) {
        if (CombatEncounterMaker maker = GetCombatEncounterMaker())
            maker(*this, launch.m_Encounter, launch.m_Ships);
        else
            CreateCombatEncounters(*this, launch.m_Encounter, launch.m_Ships);
    }
    LogPrint(4, "CombatEncounter::HandlePostInit()\n");
    for (CombatEncounterBase* encounter : m_Encounters) {
        if (encounter)
            encounter->HandlePostInit();
    }
    // SetUpElimination left just a request while the environment was being read. The rule is made
    // here, once the reserves and encounters it counts are in place; evaluated earlier, it could
    // take a player whose ships were not yet added for beaten.
    if (m_bEliminationRequested && !m_pElimination) {
        m_pElimination = std::make_unique<EliminationCondition>(*this);
        if (EndCondition* end = GetEndCondition())
            end->AddCondition(m_pElimination.get());
    }
    // 28.
    LogPrint(4, "New CombatScreen\n");
    m_pCombatScreen = GetCombatSessionLinks().CreateCombatScreen(m_BattleName);
    LogPrint(4, "Open CombatScreen\n");
    if (m_pCombatScreen)
        GetCombatSessionLinks().OpenCombatScreen(*m_pCombatScreen);
    // 29.
    for (const std::unique_ptr<CombatPlayer>& player : m_Players)
        player->PublishLocalGroups();
    // 30.
    if (TimeLimitCondition* limit = GetTimeLimit())
        limit->SetLimit(std::clamp(limit->GetLimit(), m_MinTimeLimit, m_MaxTimeLimit));
}

// Takes the battle apart against its dependencies. Conditions leave the end condition before they
// are deleted, encounters go before the other entities, and bolts go while their effects still
// exist. The players are cleared last, because events raised by dying entities still look up their
// owner through GetPlayer.
GameCombatSim::~GameCombatSim()
{
    // 1.
    if (EndCondition* end = GetEndCondition()) {
        if (m_pElimination)
            end->RemoveCondition(m_pElimination.get());
    }
    DropTimeLimit();
    m_pElimination.reset();
    // 2. The encounter entities go before the rest of the world.
    std::vector<CombatEncounterBase*> encounters = m_Encounters;
    // Walks a copy, since the death of an encounter can clear slots of the real table through
    // RemoveEncounter or OnEntityDestroyed.
    for (size_t kind = 0; kind < encounters.size(); ++kind) {
        if (encounters[kind]) {
            DestroyEntity(encounters[kind]);
            m_Encounters[kind] = nullptr;
        }
    }
    m_Encounters.clear();
    // 3.
    m_pCombatScreen.reset();
    // The bolts let go of their effects while the world still has them.
    RemoveAllBolts();
    // 7.
    m_bShuttingDown = true;
    // With m_bShuttingDown set, OnEntityRemoved stops before it touches the fielded ships, and
    // OnEntityDestroyed does not tell the planet's listeners.
    DestroyAllEntities();
    // 4. The asteroids read their kinds until they are gone.
    m_pAsteroidDefinitions.reset();
    m_FieldShips.clear();
    m_Terrain.clear();
    m_NodePoints.clear();
    m_pPlanet = nullptr;
    m_pMoon = nullptr;
    // 8. and 9.
    m_pTargetingOptions.reset();
    ClearShipLights();
    // Both globals are cleared only if they still name this battle, so a successor that has
    // registered itself is left alone.
    if (IBattleResultSource::GetRunning() == this)
        IBattleResultSource::SetRunning(nullptr);
    if (s_pInstance == this)
        s_pInstance = nullptr;
    // 10.
    m_Designs.clear();
    m_LaunchMessages.clear();
    m_Players.clear();
}

// Prints the upper half alone, because a pair shares one entry. Players are numbered from 1, so
// the row of player 1 starts with its relation to player 2, and the padding grows by one column
// per row to keep the columns aligned.
void GameCombatSim::PrintAllianceMatrix() const
{
    LogPrint(4, "GameCombatSim is using alliance matrix:\n");
    LogPrint(4, "   ");
    for (int32_t k = 1; k <= m_RelationSize; ++k)
        LogPrint(4, "%2i", k);
    for (int32_t j = 0; j < m_RelationSize; ++j) {
        LogPrint(4, "\n");
        LogPrint(4, " %2i\n", j + 1);
        for (int32_t s = 0; s < j + 1; ++s)
            LogPrint(4, "  ");
        for (int32_t k = j + 1; k < m_RelationSize; ++k)
            LogPrint(4, " %i", m_Relations[static_cast<size_t>(RelationIndex(j, k))]);
    }
    LogPrint(4, "\n");
}

void GameCombatSim::SpawnPlanet(const CombatLaunchParams& launch)
{
    if (!m_pPlanet)
        m_pPlanet = dynamic_cast<Planet*>(CreateEntityByName("planet", 0));
    if (!m_pPlanet) {
        LogWarning("GameCombatSim: the planet could not be created.\n");
        return;
    }
    PlanetClientContext context;
    // The context is the local player's own, so what the planet is told here may differ from one
    // machine to the next. A missing context is logged and replaced by the defaults.
    if (const PlanetClientContext* own = launch.GetPlanetContext(m_LocalPlayerIndex))
        context = *own;
    else
        LogWarning("Combat: Local player has no planet context, using defaults.\n");
    m_pPlanet->Init(launch.m_PlanetOwner, context, launch.m_PlanetValues, launch.m_PlanetName,
                    launch.m_PlanetValue2);
}

void GameCombatSim::SpawnTerrain(const CombatLaunchParams& launch)
{
    // The launch and the environment can both ask for terrain, and a kind requested by both is
    // made once because the flags are merged first. The order below matters: the moon and the
    // random node point draw from the battle's random stream, so swapping them would change where
    // both end up.
    int32_t mask = launch.m_TerrainFlags;
    if (const CombatEnv* env = CombatEnv::GetCurrent())
        mask |= env->GetTerrainFlags();
    if (mask != 0) {
        LogDebug("Spawning terrain:\n");
        if (mask & TERRAIN_ASTEROIDBELT) {
            LogDebug("  TERRAIN_ASTEROIDBELT\n");
            SpawnAsteroidBelt();
        }
        if (mask & TERRAIN_MOON) {
            LogDebug("  TERRAIN_MOON\n");
            SpawnMoon();
        }
        if (mask & TERRAIN_NODEPOINT) {
            LogDebug("  TERRAIN_NODEPOINT\n");
            SpawnNodePoint(GetRandom().FloatInRange(0.0f, kTwoPi), nullptr);
        }
        LogDebug("  Done.\n");
    }
    LogDebug("SpawnNodePoints()\n");
    for (const NodePointRecord& record : launch.m_NodePoints)
        SpawnNodePoint(record.m_Heading, &record);
}

void GameCombatSim::SpawnAsteroidBelt()
{
    // Created without spawning, so that the ring, the count and the rotation speed are set before
    // Spawn runs.
    auto* field = dynamic_cast<AsteroidField*>(CreateEntityByName("AsteroidField", CREATE_NO_SPAWN));
    if (!field)
        return;
    // The ring's inner edge is the battle's own: the data's inner radius is not read.
    field->SetParams(SpawnVolume::Ring(Vec3(0.0f, 0.0f, 0.0f), kBeltInnerRadius, ASTEROIDBELT_OUTER_RADIUS),
                     ASTEROIDBELT_ASTEROID_COUNT, ASTEROIDBELT_ASTEROID_ROTSPEED);
    m_Terrain.push_back(field);
    field->Spawn();
}

void GameCombatSim::SpawnMoon()
{
    // The battle's moon: the one the environment made, else a new one. It is
    // put on the moon circle and given the moon's model either way.
    Moon* moon = Moon::EnsureMoon(*this);
    if (!moon)
        return;
    // Heading 0 lies on the positive y axis: sine goes to x and cosine to y, so a quarter turn
    // puts the moon on the positive x axis. The angle comes from the shared stream, which keeps
    // the moon at the same place on all machines.
    const float angle = GetRandom().FloatInRange(0.0f, kTwoPi);
    moon->Place(Vec3{std::sin(angle) * MOON_SPAWN_DISTANCE, std::cos(angle) * MOON_SPAWN_DISTANCE, 0.0f},
                Quat());
    moon->LoadModel(Moon::kDefaultModel);
    moon->Spawn();
    // A moon made by the environment may already be listed, and a second entry would have it
    // handled twice as terrain.
    if (std::find(m_Terrain.begin(), m_Terrain.end(), moon) == m_Terrain.end())
        m_Terrain.push_back(moon);
}

void GameCombatSim::SpawnNodePoint(float heading, const NodePointRecord* record)
{
    auto* node = dynamic_cast<NodePoint*>(CreateEntityByName("NodePoint", CREATE_NO_SPAWN));
    if (!node)
        return;
    // With a record, Setup decides the place and the heading argument is not read; the heading
    // counts only for the random node point, which passes null.
    if (record)
        node->Setup(*record);
    else
        node->SetPosition(
            Vec3{std::sin(heading) * kNodePointDistance, std::cos(heading) * kNodePointDistance, 0.0f});
    node->Spawn();
    m_Terrain.push_back(node);
}

void GameCombatSim::AddNodePoint(NodePoint* node)
{
    AppendOnce(m_NodePoints, node);
}

void GameCombatSim::RemoveNodePoint(NodePoint* node)
{
    m_NodePoints.erase(std::remove(m_NodePoints.begin(), m_NodePoints.end(), node), m_NodePoints.end());
}

// Turns the launch ships into reserves and derives from them what the players need before the
// first step: force summaries, command quotas and the first tactical reports. The later parts
// depend on the earlier ones, since the quota bonus reads m_NumReserves and the reports read
// m_ForceSummaries.
void GameCombatSim::AddReserves(const CombatLaunchParams& launch, CombatLoadProgress& progress)
{
    // 1. and 2.
    if (!m_pArrivalManager) {
        LogPrint(4, "GameCombatSim::AddReserves:  Create ArrivalManager entity\n");
        CreateEntity(&ArrivalManager::s_ClassDesc, 0);
    }
    // The result of CreateEntity is not stored. The new entity is expected to set m_pReserves
    // itself, and for that reason the pointer is tested again below.
    if (!m_pReserves) {
        LogPrint(4, "GameCombatSim::AddReserves: create reserves ent\n");
        CreateEntity(&Reserves::s_ClassDesc, 0);
    }
    // 3.
    if (!m_pReserves) {
        LogWarning("GameCombatSim::AddReserves: no reserves ent\n");
        return;
    }
    // 4. Ships an encounter places itself stay out of the reserves.
    for (const ShipLaunchParams& ship : launch.m_Ships) {
        // Counted also for the ships skipped below, so the progress advances by one for every
        // launch ship.
        progress.AddSteps(1);
        if (ship.m_EncounterId == 0)
            m_pReserves->AddReserveFromParams(ship);
    }
    // 5. The players' formations become their templates; the reserves place
    // the players.
    for (const std::unique_ptr<CombatPlayer>& player : m_Players) {
        // Angle and template of all players are handed over before Init runs, because Init places
        // the players from them.
        m_pReserves->SetApproach(player->m_PlayerIndex, player->m_Options.m_ApproachAngle);
        m_pReserves->BuildTemplate(player->m_PlayerIndex, player->m_Options.m_TacticalPoints.m_Positions);
    }
    m_pReserves->Init();
    // 6. and 7.
    BuildForceSummaries(*this, *m_pReserves);
    for (const std::unique_ptr<CombatPlayer>& player : m_Players) {
        // Collects the reserve counts of the players this one is hostile to. With relation 1 to
        // one player and 0 to another, just the second one's count goes into the bonus. The quota
        // is recomputed afterwards so that it includes the bonus.
        std::vector<int32_t> hostile;
        for (const std::unique_ptr<CombatPlayer>& other : m_Players) {
            if (other.get() != player.get() && GetRelation(player->m_PlayerIndex, other->m_PlayerIndex) <= 0)
                hostile.push_back(other->m_NumReserves);
        }
        player->m_CommandQuotaFieldBonus =
            CombatPlayer::ReserveSuperiorityBonus(player->m_NumReserves, hostile);
        player->RecomputeCommandQuota();
    }
    // The tactical reports: one per participant that is not an observer,
    // with what its reserves brought.
    for (const std::unique_ptr<CombatPlayer>& player : m_Players) {
        for (const CombatForceSummary& forces : player->m_ForceSummaries) {
            TacticalReport report;
            FillReportFromForces(forces, report);
            report.m_AllianceLevel = forces.m_Relation;
            player->m_Result.FindOrAddReport(forces.m_PlayerId, report);
        }
    }
}

void GameCombatSim::OnEnvironmentLoaded()
{
    for (const std::unique_ptr<CombatPlayer>& player : m_Players)
        player->LogState();
}

// The object is already gone, so the address may be compared but not followed. The typed pointers
// are therefore cast up to EntityBase; a dynamic_cast down from the dead entity would read freed
// memory. Encounters and orbits are blanked instead of erased, because their position in the table
// is their kind or slot.
void GameCombatSim::OnEntityDestroyed(EntityBase* formerAddress)
{
    m_Sensing.ForgetEntity(formerAddress);
    for (CombatEncounterBase*& encounter : m_Encounters) {
        if (encounter == formerAddress)
            encounter = nullptr;
    }
    if (m_pPlanet == formerAddress) {
        m_pPlanet = nullptr;
        // Told after the pointer is cleared, so a listener that asks for the planet finds none.
        if (!m_bShuttingDown)
            NotifyPlanetChanged();
    }
    if (static_cast<EntityBase*>(m_pMoon) == formerAddress)
        m_pMoon = nullptr;
    for (Orbit*& orbit : m_Orbits) {
        if (orbit == formerAddress)
            orbit = nullptr;
    }
    if (static_cast<EntityBase*>(m_pArrivalManager) == formerAddress)
        m_pArrivalManager = nullptr;
    if (static_cast<EntityBase*>(m_pReserves) == formerAddress)
        m_pReserves = nullptr;
    m_Terrain.erase(std::remove(m_Terrain.begin(), m_Terrain.end(), formerAddress), m_Terrain.end());
    std::erase_if(m_NodePoints, [formerAddress](NodePoint* node) {
        return static_cast<EntityBase*>(node) == formerAddress;
    });
    // These lists must not keep a dead ship, whichever way it left the battle; the three Forget
    // methods cover the case where a living ship loses the ability.
    for (std::vector<ShipBase*>* list : {&m_CloakingShips, &m_CloakDetectorShips, &m_JammerTechShips}) {
        std::erase_if(*list, [formerAddress](ShipBase* ship) {
            return static_cast<EntityBase*>(ship) == formerAddress;
        });
    }
}

// The list and m_bCanCloak change together. LazyCheck reads the flag alone, so a ship added to the
// list in another way would not be treated as a cloaking one there.
void GameCombatSim::AddCloakingShip(ShipBase* ship)
{
    if (!ship || std::find(m_CloakingShips.begin(), m_CloakingShips.end(), ship) != m_CloakingShips.end())
        return;
    m_CloakingShips.push_back(ship);
    ship->m_bCanCloak = true;
}

// Clears the flag even if the ship was not listed.
void GameCombatSim::ForgetCloakingShip(ShipBase* ship)
{
    if (!ship)
        return;
    std::erase(m_CloakingShips, ship);
    ship->m_bCanCloak = false;
}

void GameCombatSim::AddCloakDetectorShip(ShipBase* ship)
{
    AppendOnce(m_CloakDetectorShips, ship);
}

void GameCombatSim::ForgetCloakDetectorShip(ShipBase* ship)
{
    std::erase(m_CloakDetectorShips, ship);
}

void GameCombatSim::AddJammerTechShip(ShipBase* ship)
{
    AppendOnce(m_JammerTechShips, ship);
}

void GameCombatSim::ForgetJammerTechShip(ShipBase* ship)
{
    std::erase(m_JammerTechShips, ship);
}

// Prepares the frame before the world moves its entities. Deaths are served at the start and new
// kills from shots and bolts are queued at the end, so an actor does not disappear halfway through
// the work that uses it; it stays until the next frame.
void GameCombatSim::OnPreUpdate()
{
    // The traffic managers' grids and their speed samples (taken every 2 s,
    // so priority ties cannot flicker) before anything steers this frame.
    m_Traffic.Refresh(GetTime());
    m_MissileTraffic.Refresh(GetTime());
    // 1.
    for (const std::unique_ptr<CombatPlayer>& player : m_Players)
        player->Update();
    // 2. The actors killed last frame die before anything looks at them.
    ServeKilledActors();
    // 3. Section losses queued last frame: each ship shows its loss once.
    std::vector<std::pair<uint32_t, int32_t>> lost;
    // Swapped out first, so that losses queued while a ship handles its own go into an empty list
    // and wait for the next frame.
    lost.swap(m_LostSections);
    for (const auto& [id, section] : lost) {
        // Looked up by id, since the ship may have died in ServeKilledActors just before; its loss
        // is then dropped.
        if (auto* ship = dynamic_cast<ShipBase*>(FindActor(id)))
            ship->OnSectionLost(section);
    }
    // 4. The visibility pass also grows the dying bodies' shadows.
    m_Sensing.RunVisibilityPass();
    // 5. Every fielded ship's weapons step, by index: launches may field more ships.
    for (size_t i = 0; i < m_FieldShips.size(); ++i)
        m_FieldShips[i]->UpdateWeapons();
    // The actors move after this: later searches use the world's query.
    m_Sensing.GetTargetGrid().Invalidate();
    // 6. The guns' hits that are due land; their kills die next frame.
    m_ShotQueue.DeliverDue(*this, GetTime());
    // 7. The bolts fly, after the rest of the frame's work; their kills die
    // next frame.
    m_Bolts.Update(*this, GetLastStep());
    // 8. The ships a node cannon flung meet their end when due.
    ProcessFlungShips();
}

void GameCombatSim::AddGrapple(IBattleGrapple* grapple)
{
    AppendOnce(m_Grapples, grapple);
}

void GameCombatSim::RemoveGrapple(IBattleGrapple* grapple)
{
    std::erase(m_Grapples, grapple);
}

// The section appears in the log line and nowhere else: whichever section was lost, the grapples
// hooked to this ship let go. A ship without a network id is refused, because the ids are what the
// match is made on.
void GameCombatSim::ReleaseShipGrapples(ShipBase* ship, int32_t section)
{
    if (!ship || ship->GetID() == INVALID_NETWORK_ID)
        return;
    // A copy: a grapple may leave the list as it goes.
    const std::vector<IBattleGrapple*> grapples = m_Grapples;
    for (IBattleGrapple* grapple : grapples) {
        if (grapple->GetHookedId() == ship->GetID()) {
            LogPrint(4, "GameCombatSim: section %i of ship %u lost, its grapple released.\n", section,
                     ship->GetID());
            grapple->Release();
        }
    }
}

void GameCombatSim::AddFlungShip(const FlungShipRecord& record)
{
    m_FlungShips.push_back(record);
}

void GameCombatSim::ProcessFlungShips()
{
    const float now = GetTime();
    // Resolving may destroy ships, never add records: the list is walked by index.
    for (size_t i = 0; i < m_FlungShips.size();) {
        FlungShipRecord& record = m_FlungShips[i];
        // A ship that died some other way needs no further treatment, so its record is dropped
        // without waiting for the due time.
        if (!record.m_Ship.GetAs<ShipBase>()) {
            m_FlungShips.erase(m_FlungShips.begin() + static_cast<ptrdiff_t>(i));
        } else if (record.m_DueTime < now) {
            // Copied and erased before it is resolved, because erasing invalidates the reference
            // and Resolve can have wide effects. The index stays where it is, as the next record
            // has moved into this place. The test is strict: a record due at 10.0 still waits when
            // the clock shows exactly 10.0.
            FlungShipRecord due = record;
            m_FlungShips.erase(m_FlungShips.begin() + static_cast<ptrdiff_t>(i));
            due.Resolve();
        } else {
            ++i;
        }
    }
}

void GameCombatSim::NotifyWeaponHit(EntityBase* target, PayloadEdict* edict, const DamageInfo& info)
{
    std::vector<CombatEncounterBase*> encounters;
    GetEncounters(encounters);
    for (CombatEncounterBase* encounter : encounters)
        encounter->OnWeaponHit(target, edict, info);
}

BoltBase* GameCombatSim::AddBolt(const std::shared_ptr<PayloadEdict>& edict, float range)
{
    return m_Bolts.Create(*this, edict, range);
}

void GameCombatSim::ServeKilledActors()
{
    // The death step may queue further deaths: those wait for the next frame,
    // as do the ones beyond this frame's share.
    const size_t count = std::min(m_KilledActors.size(), kMaxKilledPerFrame);
    // The ids are copied and taken off the queue before the first Die runs. Deaths caused by these
    // deaths then line up behind the ones left over, and the order of the kills is kept.
    std::vector<uint32_t> serving(m_KilledActors.begin(),
                                  m_KilledActors.begin() + static_cast<ptrdiff_t>(count));
    m_KilledActors.erase(m_KilledActors.begin(), m_KilledActors.begin() + static_cast<ptrdiff_t>(count));
    // The death step, then the world's deferred destroy.
    for (uint32_t id : serving) {
        if (Actor* actor = FindActor(id)) {
            // The screen hears of it first, while the actor is still complete and can be looked
            // at.
            if (m_pCombatScreen)
                m_pCombatScreen->OnActorDying(actor);
            actor->Die();
            actor->Destroy();
        }
    }
}

void GameCombatSim::OnPostUpdate()
{
    // 1. The traffic managers' speed samples are refreshed at the start of
    // the frame, together with their grids.
    // 2.
    RunLazyChecks();
    // 3.
    if (m_pCombatScreen) {
        m_pCombatScreen->TickView();
        // While the battle is paused the view is moved by UpdatePausedView instead, with its own
        // time step, so the two do not both advance it.
        if (!m_bPaused)
            m_pCombatScreen->UpdateView(GetLastStep());
    }
    // 4. Once every ship of the opening wave has arrived, the players not
    // under computer control take their defence platforms over.
    if (m_bFirstStep && m_pArrivalManager && m_pArrivalManager->IsFirstWaveArrived()) {
        // The flag stays set through as many steps as the opening wave needs and is then cleared
        // for good, so control of the platforms is handed over once.
        m_bFirstStep = false;
        for (const std::unique_ptr<CombatPlayer>& player : m_Players) {
            if (!player->IsAI())
                player->AcquirePlatformControl();
        }
    }
    // 5. The ships keep no tick after the world's step: their frame's work
    // runs in the world's entity update.
    // 6. The beams shine after the world's step; a beam may leave the list
    // while the copy is walked.
    if (s_BeamTick && !m_bPaused) {
        // The second look into the live list skips a beam that an earlier beam's tick has removed;
        // its pointer in the copy may already be dead.
        const std::vector<EntityBase*> beams = m_Beams;
        for (EntityBase* beam : beams) {
            if (std::find(m_Beams.begin(), m_Beams.end(), beam) != m_Beams.end())
                s_BeamTick(beam, GetLastStep());
        }
    }
    // 7. The pending attachments are served here with the riders (issue 127).
}

void GameCombatSim::UpdatePausedView(float dt)
{
    if (m_pCombatScreen && m_bPaused)
        m_pCombatScreen->UpdateView(dt);
}

bool GameCombatSim::DispatchScreenEvent(const InputEvent& event)
{
    return m_pCombatScreen && m_pCombatScreen->DispatchEvent(event);
}

void GameCombatSim::AddRenderable(IBattleRenderable* entry)
{
    AppendOnce(m_RenderList, entry);
}

void GameCombatSim::RemoveRenderable(IBattleRenderable* entry)
{
    m_RenderList.erase(std::remove(m_RenderList.begin(), m_RenderList.end(), entry), m_RenderList.end());
}

void GameCombatSim::Render(SceneRenderContext& context)
{
    if (!GetServices().IsDrawn())
        return;
    // 1. The view's camera; without one there is no view to draw.
    if (Camera* camera = m_pCombatScreen ? m_pCombatScreen->GetCamera() : nullptr) {
        camera->UpdateWorld();
        camera->UpdateView();
        FillSceneRenderContext(context, *camera, context.m_pDevice);
    }
    // A caller can bring its own camera in the context. That view is drawn even when no combat
    // screen exists.
    if (!context.m_pCamera)
        return;
    // 2. Ships show as the local player sees them (a fade, no state the
    // simulation reads).
    for (ShipBase* ship : m_FieldShips)
        ship->SetVisible(ship->GetSeen(m_LocalPlayerIndex));
    // 3. The ships' visual update (the extra effects in view join with the
    // ships' looks).
    for (ShipBase* ship : m_FieldShips)
        ship->PrepareRender(context.m_CameraPos, context.m_Frustum.planes);
    // 4.
    RenderAmbientEffects(context);
    // 5.
    CombatSim::Render(context);
    // 6. A copy: an entry may leave the list while it draws.
    const std::vector<IBattleRenderable*> entries = m_RenderList;
    for (IBattleRenderable* entry : entries) {
        // Two tests, the cheap rejection by the six frustum planes first. The distance is measured
        // from the camera to the centre of the sphere, without its radius, so a large object
        // disappears as its middle passes the visible distance.
        const Sphere bounds = entry->GetRenderBounds();
        if (!SphereIntersectsPlanes(context.m_Frustum.planes, 6, bounds))
            continue;
        const Vec3 offset(bounds.center.x - context.m_CameraPos.x, bounds.center.y - context.m_CameraPos.y,
                          bounds.center.z - context.m_CameraPos.z);
        if (Vec3Length(offset) > entry->GetVisibleDistance())
            continue;
        entry->Render(context);
    }
    // 7. The grapples' ropes, each culled by its own reach.
    const std::vector<IBattleGrapple*> grapples = m_Grapples;
    for (IBattleGrapple* grapple : grapples)
        grapple->RenderRope(context);
}

void GameCombatSim::RenderAmbientEffects(const SceneRenderContext& context)
{
    const CombatEnv* env = CombatEnv::GetCurrent();
    if (!env || env->m_NodeSmoke.empty())
        return;
    const float now = GetTime();
    // Within one battle the stored time is at most one period ahead of the clock. With a period of
    // 5, a value of 300 from an earlier battle and a clock at 1, 11 is below 300, so the time is
    // reset and effects start at once rather than after 300 seconds.
    const float period = env->m_NodeSmokeAddPeriod;
    // A time left far ahead by an earlier, longer battle.
    if (now + 2.0f * period < s_NextAmbientEffectTime)
        s_NextAmbientEffectTime = 0.0f;
    if (now < s_NextAmbientEffectTime)
        return;
    // Advanced before the checks that can still give up, so an attempt that finds no particle
    // manager or no body in view also waits a full period.
    s_NextAmbientEffectTime = now + period;
    ParticleSystemManager* particles = GetParticleSystems();
    if (!particles)
        return;
    // Only the bodies in view get the effect. The query's stamps are no
    // state the simulation keeps between its own queries.
    std::vector<PhysicalEntity*> found(kMaxAmbientCandidates, nullptr);
    const int count = HullQuery(context.m_Frustum.planes, 6, context.m_Frustum.corners, 0, found.data(),
                                kMaxAmbientCandidates, false);
    if (count <= 0)
        return;
    // Every draw is from the local visual seed, never from the world's.
    for (int32_t i = 0; i < env->m_NodeSmokeAddCount; ++i) {
        // The pick can repeat, and a body that is no Actor or offers no surface point uses up its
        // turn. Fewer effects than m_NodeSmokeAddCount may therefore appear.
        auto* actor =
            dynamic_cast<Actor*>(found[static_cast<size_t>(SeedIndex(RandomStep(m_LocalSeed), count))]);
        Frame* frame = nullptr;
        Vec3 point;
        Vec3 normal;
        if (!actor || !GetSurfacePoint(*actor, m_LocalSeed, frame, point, normal))
            continue;
        ParticleSystem* system = particles->Load(env->m_NodeSmoke);
        if (!system)
            continue;
        // The offset goes into the fourth row, where this matrix keeps its translation. As the
        // system is parented to the frame the point was found on, the effect moves along with that
        // part of the body.
        Mat4& place = system->GetToParentMatrix();
        place = Mat4();
        place(3, 0) = point.x;
        place(3, 1) = point.y;
        place(3, 2) = point.z;
        system->SetParent(frame);
        system->UpdateWorld();
    }
}

// Level 2 gives "4x"; a level outside 0 to 3 gives an empty string.
const char* GameCombatSim::TimeCompressionName(int32_t level)
{
    static const char* const kNames[] = {"1x", "2x", "4x", "8x"};
    return level >= 0 && level < 4 ? kNames[level] : "";
}

// The local player's orders leave through the session links and do not change the battle here. A
// command takes effect when ExecuteCommand runs it, so interface code must not alter simulation
// state directly.
void GameCombatSim::SubmitLocal(NetMessage& command)
{
    GetCombatSessionLinks().SubmitCombatCommand(command, false);
}

void GameCombatSim::RallyLocalFleet(const Vec3* point, bool engage)
{
    // Without a point, the command carries the player index alone, and the engage argument is
    // ignored.
    CombatCommandFleetRally command;
    command.m_Player = m_LocalPlayerIndex;
    if (point)
        command = CombatCommandFleetRally(m_LocalPlayerIndex, *point, engage);
    SubmitLocal(command);
}

// Sorts interface commands into three groups: those that change this battle's own flags or the
// client, those that become orders sent through SubmitLocal, and those handed on to the combat
// screen. True means the id was recognised, even if a missing screen or player left nothing to do;
// false leaves the id to the caller.
bool GameCombatSim::OnUICommand(int32_t id)
{
    const int32_t local = m_LocalPlayerIndex;
    switch (id) {
    case UIC_TAC_TIMECOMPRESS_INC:
    case UIC_TAC_TIMECOMPRESS_DEC:
        // The level is the client's: it runs the frames (and clamps and logs).
        if (CombatNetworkClient* client = GetCombatSessionLinks().GetCombatClient()) {
            // The client may clamp the new level, so the text shown afterwards is taken from what
            // the client reports and not from the sum computed here.
            client->SetTimeCompression(client->GetTimeCompression() +
                                       (id == UIC_TAC_TIMECOMPRESS_INC ? 1 : -1));
            if (m_pCombatScreen)
                m_pCombatScreen->ShowTimeCompression(TimeCompressionName(client->GetTimeCompression()));
        }
        return true;
    case UIC_TAC_PAUSE:
        m_bPaused = !m_bPaused;
        return true;
    case UIC_TAC_SINGLE_STEP:
        m_bSingleStep = true;
        return true;
    case UIC_TAC_TOGGLE_SENSORS:
        // Switches between views 1 and 2; from another view it goes to 1.
        if (m_pCombatScreen)
            m_pCombatScreen->SetView(m_pCombatScreen->GetView() == 1 ? 2 : 1);
        return true;
    case UIC_TAC_TOGGLE_HUD:
        GetCombatSessionLinks().ToggleHUD();
        return true;
    case UIC_TAC_TOGGLE_AEAUTOFIRE:
        if (const CombatPlayer* player = GetPlayer(local)) {
            // The order carries the wanted value, not a request to toggle. Two presses before the
            // first one takes effect both read the old setting and so ask for the same value.
            CombatCommandSetAEAutoFire command(local, !player->m_bAEAutoFire);
            SubmitLocal(command);
        }
        return true;
    case UIC_TAC_FLEET_RETREAT:
    case UIC_TAC_FLEET_NORMAL:
    case UIC_TAC_FLEET_STANDOFF:
    case UIC_TAC_FLEET_CLOSE_TO_ATTACK:
    case UIC_TAC_FLEET_PURSUE: {
        // Indexed by the distance from the first fleet command, so the five ids must stay
        // consecutive and in the order of this table. The standoff command is 2 after the retreat
        // command and picks STANCE_STANDOFF.
        static const int32_t kStances[] = {STANCE_RETREAT, STANCE_NORMAL, STANCE_STANDOFF, STANCE_AGGRESSIVE,
                                           STANCE_PURSUE};
        CombatCommandFleetSetStance command(local, kStances[id - UIC_TAC_FLEET_RETREAT]);
        SubmitLocal(command);
        return true;
    }
    case UIC_TAC_TOGGLE_FLEET_HOLD_FIRE:
        if (const CombatPlayer* player = GetPlayer(local)) {
            CombatCommandFleetSetHoldFire command(local, !player->m_bHoldFire);
            SubmitLocal(command);
        }
        return true;
    default:
        break;
    }
    // The options, quit, selection, camera and panel commands are the screen's.
    if (id == UIC_OPTIONS || id == UIC_QUIT_GAME ||
        (id >= UIC_TAC_ALL_STOP && id <= UIC_TAC_TOGGLE_FLEET_HOLD_FIRE)) {
        if (m_pCombatScreen)
            m_pCombatScreen->OnUICommand(id);
        return true;
    }
    return false;
}

// Fills in whether a command can be used and whether its switch shows as on. Fields a case does
// not mention keep what the caller put in, and an id that is not known here leaves the whole state
// unchanged.
void GameCombatSim::GetUICommandState(int32_t id, CombatUICommandState& state) const
{
    ICombatSessionLinks& links = GetCombatSessionLinks();
    const CombatNetworkClient* client = links.GetCombatClient();
    const bool clientReady = client && !client->IsShuttingDown();
    switch (id) {
    case UIC_TAC_TIMECOMPRESS_INC:
    case UIC_TAC_TIMECOMPRESS_DEC:
        state.m_bEnabled = clientReady;
        return;
    case UIC_TAC_PAUSE: {
        const CombatNetworkServer* server = links.GetCombatServer();
        // A machine without a server of its own may still pause; if it has one, that server must
        // not be shutting down.
        state.m_bEnabled = clientReady && (!server || !server->IsShuttingDown());
        state.m_bOn = m_bPaused;
        return;
    }
    case UIC_TAC_SINGLE_STEP:
        state.m_bEnabled = m_bPaused;
        return;
    case UIC_TAC_TOGGLE_SENSORS:
        // The sensor view is not offered in node space.
        state.m_bEnabled = (m_Flags & FLAG_NODE_SPACE) == 0;
        return;
    case UIC_TAC_TOGGLE_RESERVES:
        state.m_bEnabled = true;
        state.m_bOn = m_pCombatScreen && m_pCombatScreen->IsReservesPanelShown();
        return;
    case UIC_TAC_TOGGLE_WEAPONS:
        state.m_bEnabled = true;
        state.m_bOn = m_pCombatScreen && m_pCombatScreen->IsWeaponsPanelShown();
        return;
    case UIC_TAC_TOGGLE_AEAUTOFIRE: {
        const CombatPlayer* local = GetLocalCombatPlayer();
        state.m_bEnabled = true;
        state.m_bOn = local && local->m_bAEAutoFire;
        return;
    }
    default:
        break;
    }
    if (id == UIC_OPTIONS || id == UIC_QUIT_GAME ||
        (id >= UIC_TAC_ALL_STOP && id <= UIC_TAC_TOGGLE_FLEET_HOLD_FIRE))
        state.m_bEnabled = true;
}

// Spreads the slow checks over the frames, walking the ids in ascending order like a ring. With
// ids 3, 7 and 9, the cursor at 7 and a share of two, this frame checks 7 and 9 and leaves the
// cursor at 0, so the next one starts at 3. The share is capped at the number of ids, which keeps
// one pass from going round twice.
void GameCombatSim::RunLazyChecks()
{
    const int32_t n = std::min(static_cast<int32_t>(m_LazyEntities.size()), kLazyChecksPerFrame);
    for (int32_t i = 0; i < n && !m_LazyEntities.empty(); ++i) {
        // The cursor's id may have left the set; lower_bound then lands on the next higher one,
        // and the walk does not have to start over.
        auto it = m_LazyEntities.lower_bound(m_LazyCursor);
        if (it == m_LazyEntities.end())
            it = m_LazyEntities.begin();
        const uint32_t id = *it;
        // Taken before the entry can be erased. In an ordered set, erasing one element leaves
        // iterators to the others valid.
        auto next = std::next(it);
        Actor* actor = FindActor(id);
        if (!actor) {
            // Gone without notice: it leaves the set and the walk goes on.
            m_LazyEntities.erase(it);
        } else {
            LazyCheck(*actor);
            ++m_LazyChecksRun;
        }
        // 0 stands for the beginning of the set, where lower_bound then finds the smallest id.
        m_LazyCursor = next == m_LazyEntities.end() ? 0 : *next;
    }
}

void GameCombatSim::LazyCheck(Actor& actor)
{
    // A mine: every player notes where it lies.
    const ClassDesc* mineClass = EntityClassRegistry::FindByName("Mine");
    const bool mine = mineClass && actor.GetClassDesc().IsA(mineClass);
    if (mine) {
        for (const std::unique_ptr<CombatPlayer>& player : m_Players)
            player->SpotMine(&actor);
    }
    // Derived classes of ShipBase that do not call themselves ships are treated as plain actors
    // from here on.
    auto* ship = dynamic_cast<ShipBase*>(&actor);
    if (ship && !ship->IsShip())
        ship = nullptr;
    const int32_t owner = actor.GetPlayerIndex();
    if (ship && GetPlayer(owner)) {
        // Every hostile player that detects the ship notes where it saw it.
        for (const std::unique_ptr<CombatPlayer>& player : m_Players) {
            // A true answer from IsExcludedTarget is what lets the player through here, and the
            // cloak warning further down reads it the same way. Go by this use and not by the
            // method's name.
            if (player->m_PlayerIndex == owner || GetRelation(player->m_PlayerIndex, owner) >= 1 ||
                !player->IsExcludedTarget(ship, true))
                continue;
            player->NoteSensedEnemy(CombatPlayer::SensedPosition(*ship));
            // Recorded in addition to the position, for a ship able to cloak, whether or not it is
            // cloaked at the moment.
            if (ship->m_bCanCloak)
                player->NoteStealthShipSensed();
        }
    }
    // Warnings for the local player about its enemies.
    const CombatPlayer* local = GetLocalCombatPlayer();
    // An actor without an owner has an index outside the players, for which GetRelation gives 0,
    // so it passes as an enemy. The local player's own actors give 2 and stop here.
    if (!local || GetRelation(owner, local->m_PlayerIndex) >= 1)
        return;
    // The riders' warnings (boarding pods, biomissiles, assault shuttles)
    // join here with the riders (issue 127).
    if (mine) {
        if (local->IsIgnoredActor(&actor))
            PlayCombatSpeech(kSpeechMinesSpotted);
        return;
    }
    // A cloaking enemy warns while it comes out of its cloak, and while
    // cloaked when the local player can make it out.
    if (ship && ship->m_bCanCloak &&
        (ship->IsDecloaking() || (ship->IsCloaked() && local->IsExcludedTarget(ship, true))))
        PlayCombatSpeech(kSpeechEnemyCloak);
}

// Adds up the logged values of the state that the machines must agree on. Whatever differs between
// them by nature, such as the screen, the pause flag or m_LocalSeed, has to stay out, or the sums
// would differ in a battle that runs correctly. New simulation state belongs in here.
uint32_t GameCombatSim::SyncLogState()
{
    uint32_t sum = SyncLog::LogChild([this] { return CombatSim::SyncLogState(); }, "CombatSim");
    if (m_pReserves)
        sum += SyncLog::LogChild([this] { return m_pReserves->SyncLogState(); }, "*pReserves");
    if (m_pArrivalManager)
        sum += SyncLog::LogChild([this] { return m_pArrivalManager->SyncLogState(); }, "*pArrivalManager");
    for (const std::unique_ptr<CombatPlayer>& player : m_Players)
        sum += SyncLog::LogChild([&] { return player->LogSyncState(); }, "*pPlayer");
    for (int32_t relation : m_Relations)
        sum += static_cast<uint32_t>(SyncLog::LogInt(relation, "m_Alliances"));
    for (uint32_t id : m_LazyEntities)
        sum += static_cast<uint32_t>(SyncLog::LogInt(static_cast<int32_t>(id), "*iLazy"));
    // Logged through GetNextLazyId, so a cursor whose id has left the set counts as 0.
    sum += static_cast<uint32_t>(SyncLog::LogInt(static_cast<int32_t>(GetNextLazyId()), "nextLazy"));
    sum += SyncLog::LogChild([this] { return m_ShotQueue.SyncLogState(); }, "m_ShotQueue");
    sum += SyncLog::LogChild([this] { return m_Bolts.SyncLogState(); }, "m_Bolts");
    for (const FlungShipRecord& record : m_FlungShips) {
        const auto* ship = record.m_Ship.GetAs<ShipBase>();
        // A record whose ship has gone still takes part, with -1 in place of the id.
        sum += static_cast<uint32_t>(
            SyncLog::LogInt(ship ? static_cast<int32_t>(ship->GetID()) : -1, "m_FlungShips.ship"));
        // The bits of the float are logged, which shows even the smallest difference in the time;
        // a rounded value could hide it.
        sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(record.m_DueTime), "m_FlungShips.due");
    }
    return sum;
}

CombatPlayer* GameCombatSim::GetPlayer(int32_t index) const
{
    if (index < 0 || index >= GetPlayerCount())
        return nullptr;
    return m_Players[static_cast<size_t>(index)].get();
}

// Gives 2 for a player with itself and otherwise the stored entry, where 1 or more means friendly.
// The range is that of the players in this battle, not of the table: with three players, asking
// about player 5 gives 0 and reads nothing.
int32_t GameCombatSim::GetRelation(int32_t a, int32_t b) const
{
    if (a < 0 || b < 0 || a >= GetPlayerCount() || b >= GetPlayerCount())
        return 0;
    // Must come before the table is read, since the packed triangle has no entry for a player with
    // itself.
    if (a == b)
        return 2;
    return m_Relations[static_cast<size_t>(RelationIndex(a, b))];
}

bool GameCombatSim::IsHostile(int32_t a, int32_t b, uint32_t flags) const
{
    // Tested before equality, so two actors that both have index -1 are hostile to one another.
    // The flag likewise overrides everything, even for two actors of the same player.
    if ((flags & 0x10) != 0 || a == -1 || b == -1)
        return true;
    if (a == b)
        return false;
    return GetRelation(a, b) < 1;
}

// Breaks the bond between the two and turns the other players against the betrayer too, its
// remaining allies included. If player 0 betrays player 1 in a battle of three, the pairs (0,1)
// and (0,2) drop to 0 while (1,2) keeps its value. Each pair has one entry, so the change holds in
// both directions.
void GameCombatSim::Betrayal(int32_t betrayer, int32_t betrayed)
{
    if (!GetPlayer(betrayer) || !GetPlayer(betrayed) || betrayer == betrayed)
        return;
    // Recorded before the relations change, while the old alliances can still be read.
    RecordBetrayal(*this, betrayer, betrayed);
    LogPrint(2, "Betrayal: Player %i has betrayed allied player %i.\n", betrayer + 1, betrayed + 1);
    m_Relations[static_cast<size_t>(RelationIndex(betrayer, betrayed))] = 0;
    for (int32_t i = 0; i < GetPlayerCount(); ++i) {
        if (i == betrayer || i == betrayed)
            continue;
        LogPrint(2, "Betrayal: Player %i is now an enemy of player %i's betrayer.\n", i + 1, betrayed + 1);
        m_Relations[static_cast<size_t>(RelationIndex(i, betrayer))] = 0;
    }
}

void GameCombatSim::ExecuteCommand(CombatCommand& command)
{
    command.Execute(*this);
}

// Narrows the range that the end of the constructor clamps the time limit to. The newest demand
// wins a conflict: with a range of 100 to 600, a minimum of 700 makes it 700 to 700. Keeping the
// minimum from passing the maximum is required by std::clamp. A call after construction does not
// move a limit already set.
void GameCombatSim::RequireMinTime(float seconds)
{
    m_MinTimeLimit = std::max(m_MinTimeLimit, seconds);
    if (m_MaxTimeLimit < m_MinTimeLimit)
        m_MaxTimeLimit = m_MinTimeLimit;
}

// The mirror image: after a range of 700 to 700, a maximum of 200 leaves 200 to 200.
void GameCombatSim::RequireMaxTime(float seconds)
{
    m_MaxTimeLimit = std::min(m_MaxTimeLimit, seconds);
    if (m_MinTimeLimit > m_MaxTimeLimit)
        m_MinTimeLimit = m_MaxTimeLimit;
}

// The front of the table has one slot for each encounter kind, and the first encounter of a kind
// gets it.
void GameCombatSim::AddEncounter(CombatEncounterBase* encounter)
{
    if (!encounter)
        return;
    const int32_t kind = encounter->GetKind();
    if (kind >= 0 && kind < static_cast<int32_t>(m_Encounters.size())) {
        if (!m_Encounters[static_cast<size_t>(kind)]) {
            m_Encounters[static_cast<size_t>(kind)] = encounter;
            return;
        }
        LogWarning("GameCombatSim: A encounter %d(%s) was already added.\n", kind,
                   kind < kEncounterKinds ? EncounterKindName(kind) : "");
    } else {
        LogWarning("GameCombatSim: Encounter added with invalid ID (%d).\n", kind);
    }
    // A second encounter of a kind, or one with an invalid kind, goes behind the slots. It still
    // receives events and is counted through GetEncounters, while GetEncounterEntity goes on
    // returning the first holder of the kind.
    m_Encounters.push_back(encounter);
}

// The slot is blanked and not erased, because the positions of the others are their kinds.
void GameCombatSim::RemoveEncounter(CombatEncounterBase* encounter)
{
    for (CombatEncounterBase*& slot : m_Encounters) {
        if (slot == encounter)
            slot = nullptr;
    }
}

// Gives a packed snapshot without the empty slots. Callers walk it while the encounters react, so
// one that changes the table does not disturb the loop; positions in the snapshot are not kinds.
void GameCombatSim::GetEncounters(std::vector<CombatEncounterBase*>& out) const
{
    out.clear();
    for (CombatEncounterBase* encounter : m_Encounters) {
        if (encounter)
            out.push_back(encounter);
    }
}

void GameCombatSim::NotifyEncounters(int32_t event, int32_t a, int32_t b)
{
    std::vector<CombatEncounterBase*> encounters;
    GetEncounters(encounters);
    for (CombatEncounterBase* encounter : encounters)
        encounter->HandleEvent(event, a, b);
}

// Null for the invalid id, for an id no longer in the map and for an entity that is not an Actor.
Actor* GameCombatSim::FindActor(uint32_t id)
{
    if (id == INVALID_NETWORK_ID)
        return nullptr;
    return dynamic_cast<Actor*>(GetIDMap().Find(id));
}

// The id is stored and not the pointer, because the actor may be gone by the time
// ServeKilledActors reaches it. An actor without an id could not be found again and is not queued.
void GameCombatSim::QueueKilledActor(Actor* actor)
{
    if (actor && actor->GetID() != INVALID_NETWORK_ID)
        m_KilledActors.push_back(actor->GetID());
}

// The same section of the same ship is noted once until the queue is served, so several hits in
// one frame cause one OnSectionLost.
void GameCombatSim::QueueSectionDestroyed(ShipBase* ship, int32_t section)
{
    if (!ship)
        return;
    const std::pair<uint32_t, int32_t> entry(ship->GetID(), section);
    if (std::find(m_LostSections.begin(), m_LostSections.end(), entry) == m_LostSections.end())
        m_LostSections.push_back(entry);
    // The grapples let go at once, not with the queued loss, and also when the loss was already
    // noted.
    ReleaseShipGrapples(ship, section);
}

// Brings a ship straight into the field, without the reserves. Null means that either the entity
// or the design could not be built, and nothing is left behind in the second case.
ShipBase* GameCombatSim::SpawnShip(const ShipLaunchParams& record, const Vec3& position,
                                   const Quat& orientation)
{
    auto* ship = dynamic_cast<Ship*>(CreateEntity(&Ship::s_ClassDesc, CREATE_NO_SPAWN));
    if (!ship) {
        LogWarning("GameCombatSim::SpawnShip: no ship entity for \"%s\"\n", record.m_DesignName.c_str());
        return nullptr;
    }
    // The pose goes into the rigid body and the entity before the ship is built, so that building
    // already happens at the right place.
    ship->GetRigidBody().m_ActiveConfig.m_Centroid = position;
    ship->GetRigidBody().m_ActiveConfig.m_Orientation = orientation;
    ship->SetPosition(position);
    // Two different calls share a name here: the one with the record builds the ship and can fail,
    // and the one without arguments below completes the spawn of the entity.
    if (!ship->Spawn(record)) {
        LogWarning("GameCombatSim::SpawnShip: \"%s\" did not build\n", record.m_DesignName.c_str());
        DestroyEntity(ship);
        return nullptr;
    }
    ship->Spawn();
    return ship;
}

void GameCombatSim::AddDefencePlatforms()
{
    // 1. The first pass of the reserves brings in the opening wave, the
    // platforms with it.
    if (m_pReserves)
        m_pReserves->Think();
    // 2. Every platform without an orbit rides the "smallsat" orbit of the
    // first transport.
    for (ShipBase* ship : std::vector<ShipBase*>(m_FieldShips)) {
        if (!ship->IsDefencePlatform())
            continue;
        if (ship->GetOrbit()) {
            LogWarning("GameCombatSim: defence platform already assigned to orbit!\n");
            continue;
        }
        // A slot is the type times kOrbitTransports plus the transport. The first transport is
        // number 0, so nothing is added.
        Orbit* orbit = GetOrbit(ORBIT_SMALLSAT * kOrbitTransports);
        if (!orbit) {
            LogWarning("GameCombatSim::AddReserves: no matching orbit for defence platform (%s,%s)\n",
                       OrbitTypeName(ORBIT_SMALLSAT), OrbitTransportName(0));
            orbit = dynamic_cast<Orbit*>(CreateEntity(&Orbit::s_ClassDesc, 0));
            if (!orbit)
                continue;
            orbit->SetSlot(ORBIT_SMALLSAT, 0);
        }
        ship->SetOrbit(orbit);
    }
    // 3. The satellite and attacker types use every transport, the others
    // only the first.
    for (int32_t type = 0; type < ORBIT_TYPE_COUNT; ++type) {
        // Runs after the loop above, when the orbits have received their platforms, so that
        // members are placed with the whole group known.
        const int32_t transports = type >= ORBIT_ATTACKER && type <= ORBIT_ASTRALBODY ? kOrbitTransports : 1;
        for (int32_t transport = 0; transport < transports; ++transport) {
            if (Orbit* orbit = GetOrbit(type * kOrbitTransports + transport))
                orbit->PlaceMembers();
        }
    }
}

void GameCombatSim::ClearOrbitTable()
{
    m_Orbits.assign(static_cast<size_t>(kOrbitSlots), nullptr);
}

Orbit* GameCombatSim::GetOrbit(int32_t slot) const
{
    return slot >= 0 && static_cast<size_t>(slot) < m_Orbits.size() ? m_Orbits[static_cast<size_t>(slot)]
                                                                    : nullptr;
}

// Null empties the slot. The table is grown first if it has not been set up, so an orbit may
// register at any time.
void GameCombatSim::SetOrbit(int32_t slot, Orbit* orbit)
{
    if (slot < 0 || slot >= kOrbitSlots)
        return;
    if (m_Orbits.size() < static_cast<size_t>(kOrbitSlots))
        m_Orbits.resize(static_cast<size_t>(kOrbitSlots), nullptr);
    m_Orbits[static_cast<size_t>(slot)] = orbit;
}

// Not the exact opposite of IsHostile: two actors with index -1 are allied by this test and
// hostile by the other.
bool GameCombatSim::AreAllied(int32_t playerA, int32_t playerB) const
{
    return playerA == playerB || GetRelation(playerA, playerB) > 0;
}

// The unit is known by its interface alone, so the cast finds the entity behind it. The
// destruction is queued, which lets the caller finish its work with the unit.
void GameCombatSim::DestroyUnit(IBoardingUnit* unit)
{
    if (auto* entity = dynamic_cast<EntityBase*>(unit))
        QueueDestroy(entity);
}

// Keeping ids makes a second call for the same actor harmless and lets RunLazyChecks notice an
// actor that has gone.
void GameCombatSim::AddLazyEntity(Actor* actor)
{
    if (actor && actor->IsLazyChecked() && actor->GetID() != INVALID_NETWORK_ID)
        m_LazyEntities.insert(actor->GetID());
}

// Runs while the entity still exists, so its id and type can be read, in contrast to
// OnEntityDestroyed, which has just the address. Boarding records and lazy checks are cleaned up
// in either state of the battle; the screen, the fielded ships and the munitions are told only
// while the battle is not being torn down.
void GameCombatSim::OnEntityRemoved(EntityBase* entity)
{
    if (!entity)
        return;
    // The entity can appear on both sides of a boarding record: as the ship, under its id, and as
    // the pod held in the record.
    m_BoardingPoints.erase(entity->GetID());
    RemoveBoardingPoints(entity);
    const uint32_t id = entity->GetID();
    auto it = m_LazyEntities.find(id);
    if (it != m_LazyEntities.end()) {
        // Moves the cursor to the id after the one removed, or to 0 at the end, so the round goes
        // on where it was and the logged cursor names a living entry.
        if (m_LazyCursor == id) {
            auto next = std::next(it);
            m_LazyCursor = next == m_LazyEntities.end() ? 0 : *next;
        }
        m_LazyEntities.erase(it);
    }
    // While the battle tears its world down the lists hold ships already gone.
    if (m_bShuttingDown)
        return;
    auto* actor = dynamic_cast<Actor*>(entity);
    if (!actor)
        return;
    if (m_pCombatScreen)
        m_pCombatScreen->OnActorGone(actor);
    // Every fielded ship's weapons drop their orders and targets on it.
    for (ShipBase* ship : m_FieldShips)
        ship->ForgetActor(actor);
    // A munition that loses its target flies on to where it was.
    if (s_MunitionForget) {
        // Walked by index with the size read afresh, as the hook may change the list. The entity
        // itself is skipped here and taken out of the list afterwards.
        for (size_t i = 0; i < m_Munitions.size(); ++i) {
            if (m_Munitions[i] != actor)
                s_MunitionForget(m_Munitions[i], entity);
        }
    }
    RemoveMunition(actor);
}

void GameCombatSim::SetMunitionForget(MunitionForgetFn forget)
{
    s_MunitionForget = forget;
}

void GameCombatSim::SetMunitionRetarget(MunitionRetargetFn retarget)
{
    s_MunitionRetarget = retarget;
}

// A null target is passed on to the hook; a null munition is not.
void GameCombatSim::RetargetMunition(Actor* munition, Actor* target)
{
    if (s_MunitionRetarget && munition)
        s_MunitionRetarget(munition, target);
}

void GameCombatSim::AddBeam(EntityBase* beam)
{
    if (beam && std::find(m_Beams.begin(), m_Beams.end(), beam) == m_Beams.end())
        m_Beams.push_back(beam);
}

void GameCombatSim::RemoveBeam(EntityBase* beam)
{
    auto it = std::find(m_Beams.begin(), m_Beams.end(), beam);
    if (it != m_Beams.end())
        m_Beams.erase(it);
}

void GameCombatSim::SetBeamTick(BeamTickFn tick)
{
    s_BeamTick = tick;
}

void GameCombatSim::AddMunition(Actor* munition)
{
    if (munition && std::find(m_Munitions.begin(), m_Munitions.end(), munition) == m_Munitions.end())
        m_Munitions.push_back(munition);
}

void GameCombatSim::RemoveMunition(Actor* munition)
{
    auto it = std::find(m_Munitions.begin(), m_Munitions.end(), munition);
    if (it != m_Munitions.end())
        m_Munitions.erase(it);
}

// The cursor can name an id that is no longer listed, and it is then reported as 0.
uint32_t GameCombatSim::GetNextLazyId() const
{
    return m_LazyEntities.count(m_LazyCursor) ? m_LazyCursor : 0;
}

// Notes a ship's strategy id the first time it is fielded and counts its usage with it. A ship
// that goes back to waiting and is spawned again finds its id present and is not counted twice.
void GameCombatSim::RegisterShipInPlay(ShipBase* ship)
{
    if (!ship)
        return;
    const int32_t id = ship->m_StrategyId;
    // Keeps the list sorted and free of duplicates: ship 7 joining 4 and 9 is inserted between
    // them, and a second 7 is ignored.
    auto it = std::lower_bound(m_ShipsInPlay.begin(), m_ShipsInPlay.end(), id);
    if (it == m_ShipsInPlay.end() || *it != id) {
        m_ShipsInPlay.insert(it, id);
        const CombatPlayer* owner = GetPlayer(ship->GetPlayerIndex());
        AddShipUsage(m_ShipUsage, *ship, owner ? owner->m_Options.m_PlayerId : 0);
    }
}

// Ships still queued in the reserves count as well as those in the field, so a player whose
// replacement has yet to arrive is not without one. A rating of 12 is not enough.
bool GameCombatSim::HasCommandShip(int32_t player) const
{
    if (m_pReserves && m_pReserves->HasQueuedCommandShip(player))
        return true;
    for (const ShipBase* ship : m_FieldShips) {
        if (ship->GetPlayerIndex() == player && ship->GetCommandRating() > 12)
            return true;
    }
    return false;
}

void GameCombatSim::OnReserveAdded(ShipBase* ship)
{
    if (ship) {
        if (CombatPlayer* owner = GetPlayer(ship->GetPlayerIndex()))
            owner->OnReserveAdded(ship);
    }
}

// Has to be called while the actor still carries its old player index, because the owner told of
// the loss is found through it. Afterwards OnActorOwnerChanged tells the player the index then
// names, so the two calls belong around the change.
void GameCombatSim::OnActorOwnerChanging(Actor* actor)
{
    if (!actor)
        return;
    if (m_pCombatScreen)
        m_pCombatScreen->OnActorGone(actor);
    if (auto* ship = dynamic_cast<ShipBase*>(actor)) {
        if (CombatPlayer* owner = GetPlayer(ship->GetPlayerIndex()))
            owner->OnShipEvent(ship, SHIP_EVENT_LOST_TO_OTHER);
    }
}

void GameCombatSim::OnActorOwnerChanged(Actor* actor)
{
    if (auto* ship = dynamic_cast<ShipBase*>(actor)) {
        if (CombatPlayer* owner = GetPlayer(ship->GetPlayerIndex()))
            owner->OnShipEvent(ship, SHIP_EVENT_ACQUIRED_FROM_OTHER);
    }
}

void GameCombatSim::LogPlayerResponding(int32_t playerNumber, bool responding)
{
    if (responding)
        LogPrint(2, "Network: Player %d is responding again.\n", playerNumber);
    else
        LogPrint(2, "Network: Player %d is not responding.\n", playerNumber);
}

void GameCombatSim::LogServerResponding(bool responding)
{
    LogPrint(2,
             responding ? "Network: Server is responding again.\n" : "Network: Server is not responding.\n");
}

void GameCombatSim::DumpPlayers() const
{
    LogPrint(2, "-----\n");
    for (const std::unique_ptr<CombatPlayer>& player : m_Players)
        player->LogState();
    LogPrint(2, "\n");
}

// Moves a ship between the waiting and the field list and then passes the event on: to the
// encounters, the listeners and last the owner. The lists are changed first, so whoever hears the
// event finds them up to date. Events that are not about being created, spawned, unspawned or
// removed leave the lists alone and are just passed on.
void GameCombatSim::OnShipEvent(ShipBase* ship, int32_t event)
{
    if (!ship)
        return;
    auto add = [ship](std::vector<ShipBase*>& list) {
        if (std::find(list.begin(), list.end(), ship) == list.end())
            list.push_back(ship);
    };
    auto remove = [ship](std::vector<ShipBase*>& list) {
        list.erase(std::remove(list.begin(), list.end(), ship), list.end());
    };
    if (event == SHIP_EVENT_CREATED) {
        add(m_WaitingShips);
    } else if (event == SHIP_EVENT_SPAWNED) {
        RegisterShipInPlay(ship);
        add(m_FieldShips);
        remove(m_WaitingShips);
    } else if (event == SHIP_EVENT_UNSPAWNED) {
        remove(m_FieldShips);
        add(m_WaitingShips);
        // The rider attachments and docking records of the ship are dropped
        // here with the riders (issue 127).
    } else if (event == SHIP_EVENT_REMOVED) {
        remove(m_FieldShips);
        remove(m_WaitingShips);
        // The ship's docking records are dropped here with the riders (issue 127).
    }
    // The loop runs over a copy of the table, as an encounter may add or remove others while it
    // reacts.
    for (CombatEncounterBase* encounter : std::vector<CombatEncounterBase*>(m_Encounters)) {
        if (encounter)
            encounter->HandleShipState(ship, event);
    }
    // A copy: a listener may leave while it hears the event.
    const std::vector<IShipEventListener*> listeners = m_ShipEventListeners;
    for (IShipEventListener* listener : listeners)
        listener->OnShipEvent(ship, event);
    if (CombatPlayer* owner = GetPlayer(ship->GetPlayerIndex())) {
        // The ship has already left the field list, so it does not count as its own replacement.
        // The test does not ask whether this ship was the command ship: each removal of a local
        // ship reports again while there is none.
        if (event == SHIP_EVENT_REMOVED && owner->m_PlayerIndex == m_LocalPlayerIndex && m_pCombatScreen &&
            !HasCommandShip(m_LocalPlayerIndex))
            m_pCombatScreen->OnLastCommandShipLost();
        owner->OnShipEvent(ship, event);
    }
}

void GameCombatSim::AddShipEventListener(IShipEventListener* listener)
{
    AppendOnce(m_ShipEventListeners, listener);
}

void GameCombatSim::RemoveShipEventListener(IShipEventListener* listener)
{
    m_ShipEventListeners.erase(
        std::remove(m_ShipEventListeners.begin(), m_ShipEventListeners.end(), listener),
        m_ShipEventListeners.end());
}

void GameCombatSim::AddPlanetListener(IPlanetListener* listener)
{
    AppendOnce(m_PlanetListeners, listener);
}

void GameCombatSim::RemovePlanetListener(IPlanetListener* listener)
{
    std::erase(m_PlanetListeners, listener);
}

void GameCombatSim::NotifyPlanetChanged()
{
    // A listener may leave while it hears.
    const std::vector<IPlanetListener*> listeners = m_PlanetListeners;
    for (IPlanetListener* listener : listeners) {
        if (std::find(m_PlanetListeners.begin(), m_PlanetListeners.end(), listener) !=
            m_PlanetListeners.end())
            listener->OnPlanetChanged();
    }
}

void GameCombatSim::OnShipLeavingPlayerList(CombatPlayer& player, ShipBase* ship)
{
    m_Runways.RemoveCarrier(ship);
    if (m_pCombatScreen)
        m_pCombatScreen->OnShipLeaving(player.m_PlayerIndex, ship);
}

// Compares what makes two launch ships the same design for one player. Sections are compared by
// position, so the same sections in another order count as a different design, as does a change of
// one weapon or one bit of the tech mask.
bool GameCombatSim::SameDesign(const ShipLaunchParams& a, const ShipLaunchParams& b)
{
    if (a.m_DesignName != b.m_DesignName || a.m_DesignId != b.m_DesignId ||
        a.m_CombatPlayerIndex != b.m_CombatPlayerIndex || a.m_Species != b.m_Species ||
        a.m_Sections.size() != b.m_Sections.size())
        return false;
    for (size_t i = 0; i < a.m_Sections.size(); ++i) {
        const ShipSectionEntry& x = a.m_Sections[i];
        const ShipSectionEntry& y = b.m_Sections[i];
        if (x.m_SectionPath != y.m_SectionPath || x.m_BankWeaponIds != y.m_BankWeaponIds ||
            x.m_CombatTechMask.m_Low != y.m_CombatTechMask.m_Low ||
            x.m_CombatTechMask.m_High != y.m_CombatTechMask.m_High)
            return false;
    }
    return true;
}

// Numbers designs in the order they are first asked for and gives an equal design its old number.
// The record is copied into the list, so the caller's one need not live on. If the order of the
// calls differed between machines, so would the numbers.
int32_t GameCombatSim::GetDesignIndex(const ShipLaunchParams& ship)
{
    for (const DesignEntry& entry : m_Designs) {
        if (SameDesign(entry.m_Ship, ship))
            return entry.m_Index;
    }
    m_Designs.push_back(DesignEntry{ship, m_NextDesignIndex});
    // Returns the number just stored and moves the counter on for the next new design.
    return m_NextDesignIndex++;
}

CombatEncounterBase* GameCombatSim::GetEncounterEntity(int32_t kind) const
{
    if (kind < 0 || kind >= static_cast<int32_t>(m_Encounters.size()))
        return nullptr;
    return m_Encounters[static_cast<size_t>(kind)];
}

// Puts an encounter into the slot of a given kind, whatever GetKind says, or empties the slot when
// given null. A previous holder drops out of the table but is not destroyed here.
bool GameCombatSim::SetEncounterEntity(int32_t kind, CombatEncounterBase* encounter)
{
    if (kind < 0 || kind >= static_cast<int32_t>(m_Encounters.size())) {
        LogWarning("GameCombatSim::SetEncounterEntity: encounter kind %i out of range\n", kind);
        return false;
    }
    // An entity that joined the table as it was created moves to its slot.
    if (encounter) {
        // The fixed slots are blanked to keep their positions; the entries behind them have no
        // fixed place and can be erased. Without this the entity would be listed twice and hear
        // its events twice.
        for (size_t i = 0; i < static_cast<size_t>(kEncounterKinds) && i < m_Encounters.size(); ++i)
            if (m_Encounters[i] == encounter)
                m_Encounters[i] = nullptr;
        if (m_Encounters.size() > static_cast<size_t>(kEncounterKinds))
            m_Encounters.erase(
                std::remove(m_Encounters.begin() + kEncounterKinds, m_Encounters.end(), encounter),
                m_Encounters.end());
    }
    m_Encounters[static_cast<size_t>(kind)] = encounter;
    return true;
}

void GameCombatSim::FinishEncounters()
{
    std::vector<CombatEncounterBase*> encounters;
    GetEncounters(encounters);
    for (CombatEncounterBase* encounter : encounters)
        encounter->FinishEncounter();
}

int32_t GameCombatSim::GetEncounterEntityCount() const
{
    std::vector<CombatEncounterBase*> encounters;
    GetEncounters(encounters);
    return static_cast<int32_t>(encounters.size());
}

// The index counts encounters that exist and skips empty slots, so it matches
// GetEncounterEntityCount and is not a kind. With encounters in slots 1 and 3, index 1 gives the
// one in slot 3. The result is a copy, and outKind is left untouched when the index is out of
// range.
std::unique_ptr<ISerializable> GameCombatSim::TakeEncounterResult(int32_t index, int32_t& outKind)
{
    std::vector<CombatEncounterBase*> encounters;
    GetEncounters(encounters);
    if (index < 0 || index >= static_cast<int32_t>(encounters.size()))
        return nullptr;
    const CombatEncounterBase* encounter = encounters[static_cast<size_t>(index)];
    outKind = encounter->GetKind();
    return encounter->CopyEncounterResult();
}

bool GameCombatSim::GetPuppetMasterShips(std::vector<int32_t>& out) const
{
    const CombatEncounterBase* encounter = GetEncounterEntity(kPuppetMasterKind);
    return encounter && encounter->GetControlledShips(out);
}

void GameCombatSim::PlayCombatSpeech(int32_t speechId)
{
    const CombatPlayer* local = GetLocalCombatPlayer();
    if (local)
        ::PlaySpeechEvent(local->m_Options.m_Species, speechId);
}

// Sets the request and nothing more; the constructor turns it into the condition.
void GameCombatSim::SetUpElimination()
{
    m_bEliminationRequested = true;
}

bool GameCombatSim::IsLocalPlayerObserver() const
{
    const CombatPlayer* local = GetLocalCombatPlayer();
    return local && local->m_Options.m_Role == PlayerLaunchParams::kRoleObserver;
}

bool GameCombatSim::SetPlayerRole(int32_t player, int32_t role)
{
    CombatPlayer* p = GetPlayer(player);
    if (p)
        p->SetRole(role);
    return p != nullptr;
}

bool GameCombatSim::SetPlayerApproachTheta(int32_t player, float radians)
{
    CombatPlayer* p = GetPlayer(player);
    if (p)
        p->SetApproachTheta(radians);
    return p != nullptr;
}

bool GameCombatSim::SetPlayerSpecies(int32_t player, int32_t species)
{
    CombatPlayer* p = GetPlayer(player);
    if (p)
        p->SetSpecies(species);
    return p != nullptr;
}

bool GameCombatSim::AcquirePlayerTech(int32_t player, const char* techName)
{
    CombatPlayer* p = GetPlayer(player);
    if (p)
        p->AcquireTech(techName);
    return p != nullptr;
}

bool GameCombatSim::SetPlayerAIIgnorePlanet(int32_t player, bool ignore)
{
    CombatPlayer* p = GetPlayer(player);
    if (p)
        p->SetAIIgnorePlanet(ignore);
    return p != nullptr;
}

// Fills the record the result code reads. The result is copied, so later changes in the battle do
// not reach it, and m_bFirstFlag is set for players who are not observers. An unknown index leaves
// the record unchanged.
bool GameCombatSim::GetPlayer(int32_t index, BattlePlayerState& out) const
{
    const CombatPlayer* player = GetPlayer(index);
    if (!player)
        return false;
    out.m_Result = player->m_Result;
    out.m_bFirstFlag = player->m_Options.m_Role != PlayerLaunchParams::kRoleObserver;
    return true;
}

const ICombatPlanet* GameCombatSim::GetPlanet() const
{
    return m_pPlanet;
}

// Any living encounter counts as such a side, even if no player is marked as computer-run in the
// launch data.
bool GameCombatSim::HasNonPlayerSide() const
{
    if (GetEncounterEntityCount() > 0)
        return true;
    for (const std::unique_ptr<CombatPlayer>& player : m_Players) {
        if (player->m_Options.m_bNPC)
            return true;
    }
    return false;
}

namespace {

GameCombatSim::AwayShuttleCollector s_AwayShuttleCollector = nullptr;

} // namespace

void GameCombatSim::SetAwayShuttleCollector(AwayShuttleCollector collector)
{
    s_AwayShuttleCollector = collector;
}

std::vector<BoardingGroup> GameCombatSim::GetUndockedShuttles() const
{
    // The collector fills both groups in one walk, so this method and GetPlanetAwayGroups run the
    // same search and each keeps its own half. Without a collector both return an empty list.
    std::vector<BoardingGroup> flying;
    std::vector<BoardingGroup> landed;
    if (s_AwayShuttleCollector)
        s_AwayShuttleCollector(*this, flying, landed);
    return flying;
}

std::vector<BoardingGroup> GameCombatSim::GetPlanetAwayGroups() const
{
    std::vector<BoardingGroup> flying;
    std::vector<BoardingGroup> landed;
    if (s_AwayShuttleCollector)
        s_AwayShuttleCollector(*this, flying, landed);
    return landed;
}

float GameCombatSim::GetUndockedRecoveryChance() const
{
    return static_cast<float>(ASSAULTSHUTTLE_UNDOCKED_RECOVERY_CHANCE);
}

void GameCombatSim::AddBoardingPoint(uint32_t shipId, const BoardingRecord& record)
{
    m_BoardingPoints.emplace(shipId, record);
}

void GameCombatSim::RemoveBoardingPoints(const EntityBase* pod)
{
    // Also drops records whose pod has already vanished, so the removal of one entity sweeps out
    // leftovers of others.
    std::erase_if(m_BoardingPoints, [pod](const auto& entry) {
        const NetworkObject* held = entry.second.m_Pod.Get();
        return held == pod || held == nullptr;
    });
}
