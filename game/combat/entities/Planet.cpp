/*
 * Runs a battle's planet from script to results. Script keys are gathered first and handed to
 * Init, which loads the models, places and sizes the body, picks textures and sets up traffic and
 * missile defence; a deferred planet waits for a later Init call. Each Update then poses the
 * surface from the rigid body's orientation and gives the ground units their turn. Weapon damage
 * changes the shared m_Stats, while plague hits are only collected, and GetState and GetPlagueHits
 * pass both on. Init starts with Release, so it can be repeated, and the radius it finds feeds
 * inertia, traffic, drawing and sensor range.
 */
#include "game/combat/entities/Planet.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/RefCounted.h"
#include "engine/core/ScriptReader.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/core/sim/SceneObject.h"
#include "engine/net/SyncLog.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "game/combat/entities/PayloadEdict.h"
#include "game/combat/entities/PlanetConstants.h"
#include "game/combat/session/BattleResults.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/PlagueTypes.h"
#include "game/defs/PlanetTextureSets.h"
#include "game/defs/PlayerNumbers.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/WeaponDictionary.h"
#include "game/strategy/galaxy/StarSystem.h"

#include <strings.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

const EntityFactoryOf<Planet> s_PlanetFactory;

constexpr float kDegreesToRadians = 0.017453292f;
// The battle's family of planet texture sets.
constexpr int32_t kBattleTextureContext = 0;
constexpr float kAtmoScale = 1.0f;
// A fraction of the bounding radius, not a length: at radius 1350 the glow is 60.75 wide.
constexpr float kGlowWidth = 0.045f;

// The speech events of the planet.
// Only the first ten craft down show their explosions.
constexpr int32_t kGroundUnitsWithEffects = 10;
constexpr int32_t kSpeechBioHit = 71;
constexpr int32_t kSpeechBioDud = 72;
constexpr int32_t kSpeechLose100M = 77;
constexpr int32_t kSpeechPlanetDead = 78;
constexpr int32_t kSpeechEnemyColonyDestroyed = 114;

// Looks the planet up afresh on each call, so the strategy side holds no planet pointer that could
// outlive a battle.
class BattlePlanetLinks : public ICombatPlanetLinks {
public:
    ICombatPlanet* GetCombatPlanet() const override { return Planet::GetCombatPlanet(); }
};

// Static, because InstallCombatPlanetLinks hands out its address.
BattlePlanetLinks s_Links;

// The population counted in whole inhabitants (a float holds no 99,999,999).
int32_t PopulationLevel(float population)
{
    // Written as a negated comparison so that NaN gives level 0 too, along with zero and negative
    // figures.
    if (!(population > 0.0f))
        return 0;
    // The cap keeps the conversion inside the 64-bit range, even for an infinite population.
    const int64_t people = static_cast<int64_t>(std::min(static_cast<double>(population), 1.0e15));
    // The bands by example: 99,999 gives 0, 100,000 gives 1, 5,000,000 gives 2 and 100,000,000
    // gives 3.
    if (people < 100000)
        return 0;
    if (people < 5000000)
        return 1;
    if (people <= 99999999)
        return 2;
    return 3;
}

// A figure of the state block: the float in its 32 bits, as the strategy
// side reads it back (a truncated integer read as a float bit pattern turned
// a colony of a billion into nothing).
int32_t ToStateValue(float value)
{
    // For example, 1.0f leaves as 0x3F800000, not as the integer 1.
    return std::bit_cast<int32_t>(value);
}

} // namespace

ClassDesc Planet::s_ClassDesc("planet", "Actor", &s_PlanetFactory);

void InstallCombatPlanetLinks()
{
    SetCombatPlanetLinks(&s_Links);
}

// Null outside a battle, and also inside one until a planet's OnCreate has registered itself, so
// callers must test the result.
Planet* Planet::GetCombatPlanet()
{
    GameCombatSim* battle = GameCombatSim::GetInstance();
    return battle ? battle->GetCombatPlanet() : nullptr;
}

Planet::Planet() : m_Obstacle(this)
{
    // Set once here and not renewed when Init loads the model, so it relies on the model's root
    // keeping its address.
    m_pRootFrame = &m_PlanetModel.GetRoot();
    SetTargetable(true);
    SetFocal(true);
    // A general target only: no point defence and no planetary missile aims at it.
    m_TargetClassBits = 1;
    m_Obstacle.m_Priority = INT_MAX;
    m_Obstacle.m_Mask = 64;
    m_Obstacle.m_Flags = TrafficAgent::FLAG_ENABLED | TrafficAgent::FLAG_PLANAR;
    Mat4Identity(m_PlanetModel.GetRoot().GetToParentMatrix());
}

Planet::~Planet()
{
    // Unhooked while the planet model is still loaded, since Release unloads it further down.
    for (Frame& frame : m_LaunchFrames)
        frame.SetParent(nullptr);
    LogPrint(4, "Planet::~Planet: dmg totals: pop=%.0f, infra=%.3f, terra=%.3f\n",
             static_cast<double>(m_DamageTotals[0]), static_cast<double>(m_DamageTotals[1]),
             static_cast<double>(m_DamageTotals[2]));
    LogPrint(4, "Planet result: pop %.0f, infra %.0f, suit %.0f\n", static_cast<double>(m_Stats.m_Population),
             static_cast<double>(m_Stats.m_Infrastructure), static_cast<double>(m_Stats.m_Suitability));
    Release();
    m_Target.Reset();
    // Each unit was built with a reference to this planet, so the units go while the planet's
    // members still exist. The count is kept by hand and must follow the list.
    m_GroundUnits.clear();
    m_GroundUnitCount = 0;
    delete m_pRenderer;
    m_pRenderer = nullptr;
    m_pRootFrame = nullptr;
}

void Planet::OnCreate()
{
    Actor::OnCreate();
    GameCombatSim* battle = GetBattle();
    if (!battle)
        return;
    // The first planet stays registered. A later one still exists and runs, but Init does not
    // announce its changes to the battle, because it compares the registered planet with itself.
    if (battle->GetCombatPlanet())
        LogWarning("Planet::Planet: secondary planets created, was this intentional?\n");
    else
        battle->SetCombatPlanet(this);
}

void Planet::OnSpawn()
{
    Actor::OnSpawn();
    SetNextThink(PLANET_THINK_PERIOD);
}

bool Planet::ReadScriptBlock(ScriptReader& reader)
{
    return ReadKeys(reader) == SCRIPT_OK;
}

// Keys match without regard to case and unknown ones are skipped. Values go straight into the
// members; only the texture index is held locally until Init takes it.
int Planet::ReadKeys(ScriptReader& reader)
{
    int32_t textureIndex = 0;
    const int status = ForEachScriptValue(reader, [&](const ScriptEntry& entry) {
        const char* key = entry.m_Key;
        const char* value = entry.m_Value;
        if (strcasecmp(key, "player") == 0) {
            // An owner that does not parse becomes -1, the index that stands for nobody throughout
            // this class.
            int32_t index = -1;
            if (!ParsePlayerNumber(index, value))
                index = -1;
            // SetPlayer is used only inside a battle; without one just the index is stored. Init
            // makes the same choice.
            if (GetBattle())
                SetPlayer(index);
            else
                SetPlayerIndex(index);
        } else if (strcasecmp(key, "name") == 0) {
            m_Name = value;
        } else if (strcasecmp(key, "species") == 0) {
            int32_t species = 0;
            SpeciesFromNameLogged(species, value);
            m_Context.m_Species = species;
        } else if (strcasecmp(key, "suit_type") == 0) {
            int32_t suitType = 0;
            ParseSuitabilityNameOrWarn(value, suitType);
            m_Context.m_SuitType = suitType;
        } else if (strcasecmp(key, "pop") == 0) {
            m_Stats.m_Population = static_cast<float>(std::atof(value));
        } else if (strcasecmp(key, "infra") == 0) {
            m_Stats.m_Infrastructure = static_cast<float>(std::atof(value));
        } else if (strcasecmp(key, "rotspeed") == 0) {
            // The script gives degrees per second: 1 becomes 0.01745, the default spin.
            m_RotSpeed = static_cast<float>(std::atof(value)) * kDegreesToRadians;
        } else if (strcasecmp(key, "atmo_speed") == 0) {
            // Degrees per second become turns per second: -0.4 gives -1/900, the default.
            m_AtmoSpeed = static_cast<float>(std::atof(value)) / 360.0f;
        } else if (strcasecmp(key, "resources") == 0) {
            m_Stats.m_Resources = std::atoi(value);
        } else if (strcasecmp(key, "pos") == 0) {
            ParseVec3(value, m_Position);
        } else if (strcasecmp(key, "defer_init") == 0) {
            ParseBool(value, m_bDeferInit);
        } else if (strcasecmp(key, "textureIndex") == 0) {
            textureIndex = std::atoi(value);
        }
    });
    // Tested after the whole block is read, so "defer_init" works wherever it stands among the
    // keys. Init runs whatever the reader's status, with the values read so far.
    if (!m_bDeferInit)
        Init(m_PlayerIndex, m_Context, m_Stats, m_Name, textureIndex);
    return status;
}

// The steps depend on each other: models before attached objects, pose before bounds, radius
// before inertia and traffic sphere, owner before defences. A model that fails to load only warns,
// and the planet carries on with the fallback radius.
void Planet::Init(int32_t ownerIndex, const PlanetClientContext& context, const PlanetStats& stats,
                  const std::string& name, int32_t textureIndex)
{
    // 1.
    Release();
    // 2. Copies first: the arguments may be this planet's own members.
    const PlanetClientContext contextCopy = context;
    // Release has already run here, but it leaves m_Context, m_Stats and m_Name alone, so
    // arguments that refer to them still hold their values.
    const PlanetStats statsCopy = stats;
    const std::string nameCopy = name;
    m_Context = contextCopy;
    m_Stats = statsCopy;
    m_Name = nameCopy;
    m_TextureIndex = textureIndex;
    m_DamageMod = 1.0f;
    LogPrint(4, "Planet init: player %i : pop %.0f, infra %.0f, suit %.0f\n", ownerIndex + 1,
             static_cast<double>(m_Stats.m_Population), static_cast<double>(m_Stats.m_Infrastructure),
             static_cast<double>(m_Stats.m_Suitability));
    // 3.
    if (!m_PlanetModel.Load(kPlanetModel, false, nullptr, true))
        LogWarning("Planet::Init: bad model %s\n", kPlanetModel);
    if (!m_RingModel.Load(kRingModel, false, nullptr, false))
        LogWarning("Planet::Init: bad model %s\n", kRingModel);
    // 4. Rays and bolts find the surface; it has no hull (ships crash by its
    // sphere) and the partition never draws it (the renderer does).
    m_ModelObjects.Attach(this, m_PlanetModel, FLT_MAX);
    for (SceneObject* object : m_ModelObjects.GetObjects()) {
        // The hull joins the body as the object is attached: attached again
        // without one.
        PhysicalEntity::AttachObject(nullptr, object);
        object->m_Flags |= SceneObject::FLAG_NO_QUEUE | 0x02;
        PhysicalEntity::AttachObject(this, object);
    }
    // The surface and ring meshes the renderer draws.
    const auto& planetLists = m_PlanetModel.GetMeshLists();
    const auto& ringLists = m_RingModel.GetMeshLists();
    // Mesh 0 of the last list is used. An empty list leaves null, on which Render draws nothing
    // for the surface mesh and no glow for the ring mesh.
    m_pSurfaceMesh = planetLists.empty() ? nullptr : planetLists.back()->GetMesh(0);
    m_pRingMesh = ringLists.empty() ? nullptr : ringLists.back()->GetMesh(0);
    m_DrawData.m_pSurfaceMeshes = planetLists.empty() ? nullptr : planetLists.back().get();
    m_DrawData.m_pGlowMeshes = ringLists.empty() ? nullptr : ringLists.back().get();
    // 5.
    m_RingModel.GetRoot().SetParent(&m_PlanetModel.GetRoot());
    // The body's centre has to match m_Position before the pose is built and the bounds are taken.
    m_RigidBody.m_ActiveConfig.m_Centroid = m_Position;
    // Sets the root's world matrix, which the bounds below need. It also advances the atmosphere
    // by the last step and gives ground units already here a turn.
    Update();
    for (SceneObject* object : m_ModelObjects.GetObjects()) {
        object->UpdateBounds();
        // Objects already in the partition were filed under their old bounds, so they are taken
        // out and put in again. Before the spawn there is nothing to refile.
        if (IsSpawned() && GetWorld()) {
            GetWorld()->GetPartition().Remove(object);
            GetWorld()->GetPartition().Insert(object);
        }
    }
    float radius = kFallbackRadius;
    if (m_PlanetModel.IsLoaded() && !planetLists.empty()) {
        Sphere sphere;
        m_PlanetModel.ComputeCollisionSphere(sphere);
        // A sphere of no size keeps the fallback, so the radius stays positive for the inertia,
        // the traffic sphere and the drawing.
        if (sphere.radius > 0.0f)
            radius = sphere.radius;
    }
    m_PickingCentre = Vec3(0.0f, 0.0f, 0.0f);
    m_PickingRadius = radius;
    m_Bounds = Sphere{m_Position, radius};
    // 6.
    m_RigidBody.SetMass(kMass);
    Vec3 rotMass;
    SphereInertia(rotMass, m_PickingRadius, kMass);
    m_RigidBody.SetRotMass(rotMass);
    // The spin is about the z axis, and is set only when there is a world.
    if (GetWorld())
        SetAngularVelocity(Vec3(0.0f, 0.0f, m_RotSpeed));
    // 7.
    SetTargetable(ownerIndex != -1);
    // Ownership is set before the defences are made, and again for a planet whose script already
    // set it, since a deferred Init may bring another owner.
    if (GetBattle())
        SetPlayer(ownerIndex);
    else
        SetPlayerIndex(ownerIndex);
    // 8.
    const int32_t species = std::clamp(m_Context.m_Species, 0, PlanetTextureSets::kSpeciesCount - 1);
    // Species and suitability type are clamped to the texture tables' ranges; m_Context keeps the
    // values as given.
    const int32_t suitType = std::clamp(m_Context.m_SuitType, 0, PlanetTextureSets::kSuitabilityCount - 1);
    // The population level is taken once, here. DamagePlanet does not choose again, so a colony
    // keeps its look as it shrinks.
    PlanetTextureSets::GetPlanetTextures(m_TextureNames, kBattleTextureContext, species, suitType,
                                         PopulationLevel(m_Stats.m_Population),
                                         static_cast<uint32_t>(textureIndex));
    // A battle nobody draws (the host's own, tests) keeps only the names.
    const bool drawn = GetWorld() && GetWorld()->GetServices().IsDrawn();
    for (int i = 0; i < 5; ++i) {
        if (!drawn || m_TextureNames[i].empty())
            continue;
        TextureKey key;
        key.m_Name = m_TextureNames[i];
        // m_Textures holds the reference that Release gives back; m_DrawData only gets a copy of
        // the pointer.
        m_Textures[i] = Texture::TextureFromFile(key, false);
        m_DrawData.m_Textures[i] = m_Textures[i];
    }
    // 9.
    const PlanetTextureSet* set = PlanetTextureSets::GetSet(species, suitType);
    if (set && !set->m_HazeColours.empty()) {
        // The cast comes before the remainder so that a negative index still lands inside the
        // list. With three colours, index 7 picks entry 1 and index -1 picks entry 0.
        const size_t entry = static_cast<uint32_t>(textureIndex) % set->m_HazeColours.size();
        for (int i = 0; i < 4; ++i) {
            m_DrawData.m_HazeColour[i] = set->m_HazeColours[entry][static_cast<size_t>(i)];
            // The same colour kept as raw float bits, which GetHazeValues returns.
            m_Haze[i] = std::bit_cast<uint32_t>(m_DrawData.m_HazeColour[i]);
        }
    }
    // 10. The orbits re-centre on the planet and take its radius.
    GameCombatSim* battle = GetBattle();
    if (battle && battle->GetCombatPlanet() == this)
        battle->NotifyPlanetChanged();
    // 11.
    m_Traffic = Sphere{m_Bounds.center, m_Bounds.radius + kObstacleMargin};
    // With the usual radius of 1350 the traffic sphere reaches 1850 from the centre.
    m_Obstacle.SetSphere(m_Traffic.center, m_Traffic.radius);
    if (battle) {
        battle->GetTraffic().Add(&m_Obstacle);
        // Lets Release take the obstacle out only if it was put in, however often Release runs.
        m_bObstacleRegistered = true;
    }
    // 12.
    if (ownerIndex != -1) {
        // Each link may be absent: no definitions, no dictionary or no such weapon all end in a
        // null weapon, and then no edict is made.
        const GameDefinitions* definitions = GameDefinitions::GetCurrent();
        const WeaponDictionary* weapons = definitions ? definitions->GetWeaponDictionary() : nullptr;
        m_pMissileWeapon = weapons ? weapons->FindWeapon(kMissileWeapon) : nullptr;
        if (m_pMissileWeapon)
            PayloadEdict::Create(m_pMissileWeapon, m_Context.m_Species, this, ownerIndex, m_pLauncherEdict);
        else
            LogWarning("Planet::Init: no weapon %s, the planet has no defences\n", kMissileWeapon);
        CreateLaunchers();
    }
}

// Works on a planet that was never initialised and may be called repeatedly: Init and the
// destructor both rely on that. Stats, damage totals, plague hits and ground units are left alone,
// as they belong to the planet and not to one initialisation.
void Planet::Release()
{
    m_Launchers.clear();
    m_LauncherCount = 0;
    m_LauncherStart = 0;
    // The edict is shared, so another holder may keep it alive. Its owner is cleared before this
    // reference goes, or it would still point at the planet.
    if (m_pLauncherEdict)
        m_pLauncherEdict->ResetOwner();
    m_pLauncherEdict.reset();
    m_pMissileWeapon = nullptr;
    if (m_bObstacleRegistered) {
        if (GameCombatSim* battle = GetBattle())
            battle->GetTraffic().Remove(&m_Obstacle);
        m_bObstacleRegistered = false;
    }
    // The ring hangs under the planet's root, so it is detached before either model is unloaded.
    // The attached scene objects are released before the models for the same reason.
    m_RingModel.GetRoot().SetParent(nullptr);
    m_ModelObjects.Release();
    m_PlanetModel.Unload();
    m_RingModel.Unload();
    m_pSurfaceMesh = nullptr;
    m_pRingMesh = nullptr;
    // Emptied before the textures are released, because it holds copies of the same mesh and
    // texture pointers.
    m_DrawData = PlanetDrawData();
    for (Texture*& texture : m_Textures)
        SafeRelease(texture);
    for (std::string& name : m_TextureNames)
        name.clear();
}

// The order matters: the root frame is updated before the ground units take their turn, so a unit
// that reads GetSurfaceFrame gets this step's rotation.
void Planet::Update()
{
    // 1.
    const RigidBody::Config& config = m_RigidBody.m_ActiveConfig;
    Mat4 m;
    Mat4FromQuat(m, config.m_Orientation);
    // Row 3 holds the translation. It comes from m_Position; only the orientation is read from the
    // rigid body.
    m(3, 0) = m_Position.x;
    m(3, 1) = m_Position.y;
    m(3, 2) = m_Position.z;
    Frame& root = m_PlanetModel.GetRoot();
    root.GetToParentMatrix() = m;
    root.UpdateWorld();
    // 2.
    const float dt = GetWorld() ? GetWorld()->GetLastStep() : 0.0f;
    // fmod keeps the sign, so the phase stays between -1 and 1. The default speed is negative, so
    // the phase climbs and wraps after 900 seconds; a positive speed makes it run below zero.
    m_AtmoPhase = std::fmod(m_AtmoPhase - dt * m_AtmoSpeed, 1.0f);
    // 3.
    UpdateGroundUnits();
}

void Planet::Render(SceneRenderContext& context)
{
    if (!m_pSurfaceMesh || !context.m_pDevice || !context.m_pCamera)
        return;
    // Made at the first draw, so a battle that is not drawn never has one. It survives a repeated
    // Init and goes with the planet.
    if (!m_pRenderer)
        m_pRenderer = new PlanetRenderer();
    // A copy, so that the scaling below does not reach the model's own frame.
    Mat4 world = m_PlanetModel.GetRoot().GetToRootMatrix();
    if (GetRenderSettings().m_ShaderLevel == 0) {
        // At shader level 0 the matrix itself carries the size: a radius of 2700 doubles the 1350
        // model. Only the 3x3 part is scaled, which leaves the position where it is.
        const float scale = m_Bounds.radius / kModelRadius;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                world(r, c) *= scale;
        }
    }
    PlanetDrawParams params;
    params.m_pWorld = &world;
    params.m_TextureOffset = m_AtmoPhase;
    params.m_Radius = m_Bounds.radius;
    params.m_bDrawGlow = m_pRingMesh != nullptr;
    params.m_Scale = kAtmoScale;
    params.m_GlowWidth = kGlowWidth * m_Bounds.radius;
    params.m_LodIndex = 0;
    params.m_pCamera = context.m_pCamera;
    m_pRenderer->Render(params, m_DrawData);
}

float Planet::Now() const
{
    return BattleTime();
}

// Scales the hit, drops it if friendly, reports it, then applies it and announces what it caused.
// Speech and reports need a battle; the figures change without one as well.
void Planet::DamagePlanet(int32_t attacker, int32_t weaponId, float population, float infrastructure,
                          float terraform, uint32_t flags)
{
    GameCombatSim* battle = GetBattle();
    // 1.
    const float before = m_Stats.m_Population;
    const bool wasDepopulated = before < kPopulatedMinimum;
    float p = population;
    float i = infrastructure;
    const float t = terraform;
    // 2. and 3.
    if (flags & kDamageScaled)
        p *= m_DamageMod;
    // Comes after the scaling, so a hit does not profit from its own raise. With both flags set
    // the first hit counts at 1.0, the second at 1.015 and the third at 1.03. It also comes before
    // the friendly check, so a hit that is dropped still raises the modifier.
    if (flags & kDamageRaisesModifier)
        m_DamageMod += kModifierStep;
    // 4.
    CombatPlayer* owner = battle ? battle->GetPlayer(m_PlayerIndex) : nullptr;
    // The owner's species and option factor scale population and infrastructure damage but not
    // climate damage. An owned planet whose player cannot be found uses 1.
    if (m_PlayerIndex != -1) {
        float factor = 1.0f;
        if (owner)
            factor =
                SpeciesInfo::GetPlanetDamageFactor(owner->m_Options.m_Species) * owner->m_Options.m_Factor;
        p *= factor;
        i *= factor;
    }
    // 5. and 6. A friendly hit stops here unless it rams; the attacker's
    // report about the owner and the owner's report about the attacker take it.
    if (attacker >= 0) {
        // A relation above 0 means friendly. The return comes before the reports, totals and
        // figures, so such a hit leaves none of them changed.
        if (GetRelationToPlayer(attacker) > 0 && !(flags & kDamageCrash))
            return;
        // The reports and the totals take the scaled amounts before the clamp at zero: a hit of
        // 500 on 200 inhabitants is booked as 500.
        if (battle && m_PlayerIndex != -1)
            RecordPlanetDamage(*battle, m_PlayerIndex, attacker, p, i, t);
    }
    // 7. The battle keeps no weapon statistics of its own yet (the combat statistics fill it).
    (void)weaponId;
    // 8.
    LogPrint(3, "Planet::DamagePlanet: mod=%.0f%%, amtPop=%.0f, amtInfra=%.3f, amtTerra=%.3f\n",
             static_cast<double>(m_DamageMod * 100.0f), static_cast<double>(p), static_cast<double>(i),
             static_cast<double>(t));
    // 9.
    m_DamageTotals[0] += p;
    m_DamageTotals[1] += i;
    m_DamageTotals[2] += t;
    // 10. and 11. Climate damage drives the suitability away from the owner's ideal.
    const float s = (m_Context.m_ValueA - m_Stats.m_Suitability) < 0.0f ? -1.0f : 1.0f;
    m_Stats.m_Population = std::max(m_Stats.m_Population - p, 0.0f);
    m_Stats.m_Infrastructure = std::max(m_Stats.m_Infrastructure - i, 0.0f);
    // With an ideal of 10, a planet at 12 gets s = -1 and rises to 12 + t, while one at 8 gets s =
    // 1 and falls to 8 - t. Exactly at the ideal it falls. The result stays within 0 to 20.
    m_Stats.m_Suitability = std::min(std::max(m_Stats.m_Suitability - s * t, 0.0f), 20.0f);
    // 12.
    const int32_t local = battle ? battle->GetLocalPlayerIndex() : -1;
    // True only for the hit that crosses the threshold. Further hits on the dead planet find
    // wasDepopulated set, so the speech and the battle's note are not repeated.
    if (!wasDepopulated && m_Stats.m_Population < kPopulatedMinimum) {
        if (battle) {
            if (m_PlayerIndex != -1 && m_PlayerIndex == local)
                battle->PlayCombatSpeech(kSpeechPlanetDead);
            if (battle->GetRelation(m_PlayerIndex, local) < 1)
                battle->PlayCombatSpeech(kSpeechEnemyColonyDestroyed);
            battle->NotePlanetDamaged();
        }
        // Done without a battle too. Only another Init makes the planet targetable again in this
        // class's damage and setup code.
        SetTargetable(false);
    }
    // 13.
    m_PopLost += before - m_Stats.m_Population;
    // Counts real losses, after the clamp, unlike m_DamageTotals. Losses of 70 and then 80 million
    // pass the mark once and carry 50 million over; a single loss of 250 million also speaks once
    // and carries 50 million.
    if (m_PopLost >= kPopulationPerLauncher) {
        m_PopLost = std::fmod(m_PopLost, kPopulationPerLauncher);
        if (battle && m_PlayerIndex != -1 && m_PlayerIndex == local)
            battle->PlayCombatSpeech(kSpeechLose100M);
    }
}

// The hit is recorded whoever owns the planet and whether or not the owner is immune. Immunity
// only selects the speech here.
void Planet::HitByPlague(int32_t player, int32_t kind, bool announce)
{
    // 1.
    m_PlagueHits.AddHit(player, kind);
    // 2.
    LogPrint(4, "PLAGUE: Player %d hits planet with %s.\n", player, PlagueTypeName(kind));
    // 3.
    GameCombatSim* battle = GetBattle();
    const CombatPlayer* owner = battle ? battle->GetPlayer(m_PlayerIndex) : nullptr;
    // An owner is found only through a battle, so once this test is passed battle is known to be
    // non-null.
    if (!announce || !owner || m_PlayerIndex != battle->GetLocalPlayerIndex())
        return;
    // The range check comes first because the shift is valid only for bits 0 to 30. Kind 3 tests
    // mask value 8; a kind outside the range counts as not immune.
    const bool immune = kind >= 0 && kind < 31 && (owner->m_Options.m_PlagueMask & (1 << kind)) != 0;
    battle->PlayCombatSpeech(immune ? kSpeechBioDud : kSpeechBioHit);
}

int32_t Planet::AddResources(int32_t amount)
{
    if (amount <= 0)
        return 0;
    m_Stats.m_Resources += amount;
    return amount;
}

int32_t Planet::TakeResources(int32_t amount)
{
    // The check on the stock also covers a negative figure from the script, which would otherwise
    // make the amount taken negative.
    if (amount <= 0 || m_Stats.m_Resources <= 0)
        return 0;
    const int32_t taken = std::min(amount, m_Stats.m_Resources);
    m_Stats.m_Resources -= taken;
    return taken;
}

void Planet::AddGroundUnit(const GroundUnitDesc& desc)
{
    LogDebug("Ground unit arriving at planet.\n");
    GameCombatSim* battle = GetBattle();
    const bool craft =
        desc.m_Kind == GroundUnitDesc::kKindCraft || desc.m_Kind == GroundUnitDesc::kKindWraith;
    // The index is checked against the player count before the lander is looked up. Other kinds of
    // ground unit skip the plague and are simply added.
    if (craft && battle && desc.m_PlayerIndex >= 0 && desc.m_PlayerIndex < battle->GetPlayerCount()) {
        const CombatPlayer* lander = battle->GetPlayer(desc.m_PlayerIndex);
        if (lander && lander->m_Options.m_Species == SPECIES_VARU && !lander->m_bRebel) {
            // The Varu bring their plague with them; nobody is told.
            m_PlagueHits.AddHit(desc.m_PlayerIndex, PLAGUE_VARU);
            LogDebug("PLAGUE: Player %d hits planet with %s.\n", desc.m_PlayerIndex,
                     PlagueTypeName(PLAGUE_VARU));
        }
    }
    // Judged by the units present before this one joins. With ten down the eleventh shows nothing,
    // but once a unit has left, the next to land shows effects again.
    const bool effects = m_GroundUnitCount < kGroundUnitsWithEffects;
    m_GroundUnits.push_back(std::make_unique<GroundUnit>(*this, desc, effects));
    ++m_GroundUnitCount;
}

void Planet::GetGroundUnits(std::vector<const GroundUnitDesc*>& out) const
{
    // The pointers stay owned by the units. They survive growth of the list, but not the departure
    // of their unit, so they should not be kept past an Update.
    out.clear();
    for (const std::unique_ptr<GroundUnit>& unit : m_GroundUnits)
        out.push_back(&unit->GetDesc());
}

void Planet::UpdateGroundUnits()
{
    // All units take their turn before any departs, so one that leaves in this step has still had
    // its update.
    for (size_t i = 0; i < m_GroundUnits.size(); ++i)
        m_GroundUnits[i]->Update();
    const float now = Now();
    // The index moves on only when a unit stays. Erasing shifts the next unit into the same place,
    // and stepping then would skip it; erasing in place also keeps the landing order.
    for (size_t i = 0; i < m_GroundUnits.size();) {
        GroundUnit& unit = *m_GroundUnits[i];
        if (now < unit.GetDesc().m_LeaveTime) {
            ++i;
            continue;
        }
        // Marked on every attempt, before Leave is asked.
        unit.SetLeaving();
        if (unit.Leave()) {
            LogDebug("Ground unit leaving planet.\n");
            m_GroundUnits.erase(m_GroundUnits.begin() + static_cast<std::ptrdiff_t>(i));
            --m_GroundUnitCount;
            continue;
        }
        // Leave refused, so the unit stays in the list and is asked again after the delay instead
        // of at every step.
        unit.GetDesc().m_LeaveTime = now + PLANET_GROUNDUNIT_LEAVE_DELAY;
        ++i;
    }
}

void Planet::GetState(int32_t (&outValues)[4]) const
{
    outValues[0] = ToStateValue(m_Stats.m_Population);
    outValues[1] = ToStateValue(m_Stats.m_Infrastructure);
    outValues[2] = ToStateValue(m_Stats.m_Suitability);
    // Resources are already whole and go out as a plain integer, while the three before them are
    // float bits. A reader must treat the fourth value differently.
    outValues[3] = m_Stats.m_Resources;
}

uint32_t Planet::SyncLogState()
{
    uint32_t sum = Actor::SyncLogState();
    // The floats are logged by their bits, so even a difference too small to show in print changes
    // the sum.
    sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(m_Stats.m_Population), "m_Population");
    sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(m_Stats.m_Infrastructure), "m_Infrastructure");
    sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(m_Stats.m_Suitability), "m_Suitability");
    sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(m_DamageMod), "m_DamageMod");
    sum += static_cast<uint32_t>(SyncLog::LogBool(m_bHoldFire, "m_bHoldFire"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_VolleysLeft, "m_VolleysLeft"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_GroundUnitCount, "m_GroundUnitCount"));
    // The units go in one by one in landing order, each as its own child entry.
    for (const std::unique_ptr<GroundUnit>& unit : m_GroundUnits)
        sum += SyncLog::LogChild([&unit] { return unit->SyncLogState(); }, "GroundUnit");
    return sum;
}

float Planet::GetTacSensorRange() const
{
    return m_Bounds.radius + PLANET_TAC_SENSOR_RANGE;
}

Planet* GetAttackablePlanet(const CombatPlayer* player)
{
    Planet* planet = Planet::GetCombatPlanet();
    // Population is checked first, so a dead planet is no target for anyone, even when no player
    // is given.
    if (!planet || planet->IsUnpopulated())
        return nullptr;
    if (player && planet->GetRelationToPlayer(player->m_PlayerIndex) > 0)
        return nullptr;
    return planet;
}

void GetCombatPlanetSphere(float (&out)[4])
{
    const Planet* planet = Planet::GetCombatPlanet();
    if (!planet) {
        out[0] = out[1] = out[2] = 0.0f;
        out[3] = 1.0f;
        return;
    }
    // Init fills this sphere, so for a planet whose Init was deferred it has meaning only after
    // that call.
    const Sphere& sphere = planet->GetBoundingSphere();
    out[0] = sphere.center.x;
    out[1] = sphere.center.y;
    out[2] = sphere.center.z;
    out[3] = sphere.radius;
}
