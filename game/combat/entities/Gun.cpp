/*
 * Runs one mounted weapon in a battle: it builds the turret and barrel models, turns them toward a
 * target, decides when a shot is allowed and hands the shots to the launcher. Create assembles a
 * gun in a fixed order, since each step uses what the one before it stored. Each step UpdateFiring
 * aims, may open a burst through StartVolley, then lets UpdateVolleys fire the volleys that have
 * come due. Those steps communicate through absolute battle times and the bits in m_GunFlags.
 * Random spread draws from the battle's shared seed, so the number and order of draws are part of
 * the simulation's state.
 */
#include "game/combat/entities/Gun.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/Random.h"
#include "engine/core/sim/SceneObject.h"
#include "engine/fx/battle/SceneModelAdapter.h"
#include "engine/net/SyncLog.h"
#include "engine/render/Model.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundOnce.h"
#include "game/combat/entities/CombatViewConstants.h"
#include "game/combat/entities/FireListener.h"
#include "game/combat/entities/PayloadEdict.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/entities/WorldHelpers.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/DefaultWeaponTable.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/strategy/model/CombatTechVars.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <strings.h>

namespace gun_detail {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;
// Lengths, spreads and recharge times at or near this size are treated as zero, which keeps them
// out of divisions.
constexpr float kTiny = 1.1920929e-7f;
// Seconds of battle time for which a line of sight result is kept in FLAG_LOS before StartVolley
// casts again.
constexpr float kLOSCheckPeriod = 2.0f;
// The dummy models stand in when no file name was found at all; the default models are loaded when
// a named file fails to load.
const char* const kDummyTurret = "Weapons/art/DummyTurret.X";
const char* const kDefaultTurret = "Weapons/art/DefaultTurret.X";
const char* const kDummyBarrel = "Weapons/art/DummyBarrel.X";
const char* const kDefaultBarrel = "Weapons/art/DefaultBarrel.X";
// Where the weapons' shared art lives; the bare names of the turret table are found there.

Vec3 Translation(const Mat4& m)
{
    // Row 3 holds the position and rows 0 to 2 the axes, the layout that ApplyOrientation and
    // MuzzleSpread also depend on.
    return Vec3{m(3, 0), m(3, 1), m(3, 2)};
}

bool DataFileExists(const std::string& path)
{
    FileSystem* files = FileSystem::Get();
    return files && !path.empty() && files->Exists(path);
}

// A ray excludes objects with this query bit (shots pass what it marks).
constexpr uint32_t kLOSQueryMask = 4;

} // namespace gun_detail

using namespace gun_detail;

std::unique_ptr<Gun> Gun::Create(const Weapon* weapon, const MountRecord* mount, int32_t species,
                                 int32_t sectionIndex, int32_t bankIndex, ShipBase* ship, int32_t playerIndex,
                                 int32_t instanceId, const float* turretHealth, int32_t sectionLodType)
{
    // A null weapon or a destroyed turret yields no gun, so callers must accept a null result.
    // Rider weapons get past the health test: the gun is still built, but it carries no riders.
    if (!weapon)
        return nullptr;
    const bool rider = weapon->m_PayloadKind == PAYLOAD_RIDER;
    if (turretHealth && *turretHealth <= 0.0f && !rider)
        return nullptr;
    auto gun = std::make_unique<Gun>();
    gun->m_BankIndex = bankIndex;
    gun->m_ShipSectionIndex = sectionIndex;
    gun->m_Species = species;
    gun->m_pWeapon = weapon;
    gun->m_pMount = mount;
    gun->m_PlayerIndex = playerIndex;
    gun->m_InstanceId = instanceId;
    gun->m_pShip = ship;
    // A gun without a launcher is kept: it still has models and can aim, while StartVolley and
    // FireVolley return early.
    if (!PayloadEdict::Create(weapon, species, ship, playerIndex, gun->m_pLauncher))
        LogPrint(2, "Gun::Create: [%s] no launcher, the gun will not fire.\n", weapon->m_Name.c_str());
    gun->CreateMuzzleSound();
    // The turret comes first because the barrel step takes its turret row and its pivot frame, and
    // the mesh step needs both models. PrepareRiders further down needs the muzzles found by the
    // barrel step.
    gun->LoadTurretModel();
    gun->LoadBarrelModel();
    gun->CreateMeshInstances(sectionLodType);
    if (gun->m_pTurretModel && mount && mount->m_pNode)
        gun->m_pTurretModel->GetRoot().SetParent(mount->m_pNode);
    // Runs after the turret has its parent, so that the world matrices computed here already
    // include the mount.
    gun->ApplyOrientation();
    if (rider) {
        // A rider whose turret is gone is not carried again.
        if (!turretHealth || *turretHealth > 0.0f)
            gun->PrepareRiders();
    } else if (turretHealth) {
        // Replaces the full health that LoadTurretModel took from the turret row, so it has to
        // come after that call.
        gun->m_TurretHealth = *turretHealth;
    }
    return gun;
}

Gun::~Gun()
{
    // The turret's parent frame belongs to the ship, so the link is cut before the model is
    // deleted.
    if (m_pTurretModel)
        m_pTurretModel->GetRoot().SetParent(nullptr);
    // The scene objects leave the ship as they go.
    for (SceneObject* object : m_MeshInstances)
        delete object;
    m_MeshInstances.clear();
    // The scene objects hold raw pointers to these adapters, and the adapters were built on the
    // models. Hence the order: objects, then adapters, then models.
    m_MeshAdapters.clear();
    if (m_pLauncher)
        m_pLauncher->ResetOwner();
    StopWorldSound(&m_pMuzzleSound);
    m_pLauncher.reset();
    m_Target.Clear();
    // The barrel hangs from a frame inside the turret model, so it is detached and deleted while
    // that frame still exists.
    if (m_pBarrelModel)
        m_pBarrelModel->GetRoot().SetParent(nullptr);
    delete m_pBarrelModel;
    delete m_pTurretModel;
    m_pBarrelModel = nullptr;
    m_pTurretModel = nullptr;
}

// ---- Models ----

std::string Gun::ResolveArtPath(const std::string& name) const
{
    // An empty name comes back empty, which tells the caller to pick its dummy model. A name found
    // neither directly nor under the species' art path comes back unchanged, so the load warning
    // shows what was asked for.
    if (name.empty() || DataFileExists(name))
        return name;
    std::string path;
    SpeciesWeaponArtPath(path, name.c_str(), m_Species);
    return DataFileExists(path) ? path : name;
}

void Gun::LoadTurretModel()
{
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    const DefaultWeaponTable* table = definitions ? definitions->GetDefaultWeaponTable() : nullptr;
    const int32_t mountSize = GetMountSize();
    const TurretEntry* row = nullptr;
    // Looks for the mount's own size first, then up to three sizes larger, and stops at the first
    // row. For a mount of size 1 it tries 1, 2, 3 and 4. With no table or no match the row stays
    // null.
    for (int32_t grow = 0; table && !row && grow <= 3; ++grow)
        row = table->FindTurret(m_pWeapon->m_TurretClass, mountSize + grow, m_pWeapon->m_TurretSize);
    m_pTurretSpec = row;
    std::string file;
    if (row) {
        // The weapon's models are indexed by how many sizes the row's mount exceeds the weapon's
        // turret: a row of size 3 with a turret of size 2 picks entry 1. Outside 0 to 2, or on an
        // empty entry, the row's own model is used.
        const int32_t index = row->m_MountSize - m_pWeapon->m_TurretSize;
        if (index >= 0 && index <= 2 && !m_pWeapon->m_TurretModels[index].empty())
            file = m_pWeapon->m_TurretModels[index];
        else
            file = row->m_Model;
    }
    file = ResolveArtPath(file);
    if (file.empty())
        file = kDummyTurret;
    delete m_pTurretModel;
    m_pTurretModel = new Model();
    if (!m_pTurretModel->Load(file.c_str(), true)) {
        LogWarning("[%s] Turret model load failed.\n", file.c_str());
        m_pTurretModel->Load(kDefaultTurret, true);
    }
    // Arcs: the mount's, scaled about their middles by the turret row.
    if (m_pMount) {
        float minYaw = m_pMount->m_MinAzimuth, maxYaw = m_pMount->m_MaxAzimuth;
        float minPitch = m_pMount->m_MinInclination, maxPitch = m_pMount->m_MaxInclination;
        // The midpoints of the mount's arcs serve twice: as the centre for the scaling below and
        // as the rest angles the turret starts from.
        const float l = (minYaw + maxYaw) * 0.5f;
        const float h = (minPitch + maxPitch) * 0.5f;
        // Scaling about the middle keeps the arc's direction. A yaw arc from -1 to 3 has its
        // middle at 1, so a factor of 0.5 leaves 0 to 2.
        if (row) {
            maxPitch = h + row->m_Value3 * (maxPitch - h);
            minPitch = h + row->m_Value3 * (minPitch - h);
            maxYaw = l + row->m_Value2 * (maxYaw - l);
            minYaw = l + row->m_Value2 * (minYaw - l);
        }
        m_MinYaw = minYaw;
        m_MaxYaw = maxYaw;
        m_MinPitch = minPitch;
        m_MaxPitch = maxPitch;
        m_Yaw = l;
        m_Pitch = h;
    }
    if (row)
        m_TurretHealth = row->m_Value1;
}

void Gun::LoadBarrelModel()
{
    // Makes the method repeatable: an earlier barrel is detached from the turret before it is
    // freed.
    if (m_pBarrelModel) {
        m_pBarrelModel->GetRoot().SetParent(nullptr);
        delete m_pBarrelModel;
        m_pBarrelModel = nullptr;
    }
    // The muzzles point at frames inside the barrel model and the pivot at a frame inside the
    // turret model, so all of them are dropped before being looked up again.
    m_NumMuzzles = 0;
    m_Muzzles[0] = m_Muzzles[1] = m_Muzzles[2] = nullptr;
    m_pPitchPivot = nullptr;
    if (m_pTurretModel && m_pTurretModel->IsLoaded()) {
        m_pPitchPivot = m_pTurretModel->FindFrame("barrel", 5);
        if (!m_pPitchPivot) {
            LogWarning(
                "Gun: Turret model has no 'barrel' socket node-- barrel model will be attached to turret "
                "origin instead.\n");
            // With the root as pivot, ApplyOrientation leaves out the pitch, because yaw and pitch
            // would then write the same matrix.
            m_pPitchPivot = &m_pTurretModel->GetRoot();
        }
    } else if (m_pTurretModel) {
        m_pPitchPivot = &m_pTurretModel->GetRoot();
    }
    std::string file;
    if (m_pTurretSpec) {
        // Same size difference as for the turret, except that an empty weapon entry is not
        // replaced by the row's model here and ends as the dummy barrel.
        const int32_t index = m_pTurretSpec->m_MountSize - m_pWeapon->m_TurretSize;
        file = index >= 0 && index <= 2 ? m_pWeapon->m_Models[index] : m_pTurretSpec->m_Model;
    }
    file = ResolveArtPath(file);
    if (file.empty())
        file = kDummyBarrel;
    m_pBarrelModel = new Model();
    if (!m_pBarrelModel->Load(file.c_str(), true)) {
        LogWarning("[%s] Barrel model load failed.\n", file.c_str());
        m_pBarrelModel->Load(kDefaultBarrel, true);
    }
    m_pBarrelModel->GetRoot().SetParent(m_pPitchPivot);
    for (const std::unique_ptr<NamedFrame>& frame : m_pBarrelModel->GetFrames()) {
        // The name is matched without regard to case, and muzzles keep the order of the model's
        // frame list, which is also the order FireVolley fires them in.
        if (strcasecmp(frame->m_Name.c_str(), "muzzle") != 0)
            continue;
        // Frames beyond the array's capacity are dropped with a warning; the muzzles already
        // stored stay usable.
        if (m_NumMuzzles >= kMaxMuzzles) {
            LogWarning("gun: barrel model MAX_MUZZLES: %s\n", m_pBarrelModel->GetFileName().c_str());
            break;
        }
        m_Muzzles[m_NumMuzzles++] = frame.get();
    }
}

void Gun::CreateMeshInstances(int32_t sectionLodType)
{
    const int32_t size = GetMountSize();
    float distance = size >= TURRET_LARGE    ? GUN_LARGE_VISIBLE_DISTANCE
                     : size == TURRET_MEDIUM ? GUN_MEDIUM_VISIBLE_DISTANCE
                                             : GUN_SMALL_VISIBLE_DISTANCE;
    // Sections of this type change the draw distance by a common factor, on top of the choice by
    // mount size.
    if (sectionLodType == 1)
        distance *= GUN_FAR_VISIBILITY_MOD;
    for (Model* model : {m_pTurretModel, m_pBarrelModel}) {
        // A model that did not load gets no scene object, so the two lists can hold fewer than two
        // entries, but they stay equal in length.
        if (!model || !model->IsLoaded())
            continue;
        auto adapter = std::make_unique<SceneModelAdapter>(model);
        auto* object = new SceneObject();
        // The scene object gets a raw pointer, which stays valid when the adapter moves into
        // m_MeshAdapters, since moving a unique_ptr does not move the object it owns.
        object->m_Model.m_pModel = adapter.get();
        object->m_Model.m_pFrame = &model->GetRoot();
        object->m_Flags = 1;
        object->m_DrawDistance = distance;
        object->m_PartCode = m_InstanceId;
        if (m_pShip)
            PhysicalEntity::AttachObject(m_pShip, object);
        m_MeshAdapters.push_back(std::move(adapter));
        m_MeshInstances.push_back(object);
    }
}

void Gun::SetOverrideShader(ShaderEffect* effect, EffectParams* block)
{
    for (Model* model : {m_pTurretModel, m_pBarrelModel})
        if (model && model->IsLoaded())
            model->SetOverrideEffect(effect, block);
    // The adapters are refreshed only after both models have their new effect, so they pick up the
    // changed state.
    for (const std::unique_ptr<SceneModelAdapter>& adapter : m_MeshAdapters)
        adapter->Refresh();
}

void Gun::CreateMuzzleSound()
{
    // Sound is for a drawn battle only; it never feeds back into the simulation.
    GameCombatSim* battle = GetBattle();
    // Each early return leaves the gun without a sound object, which FireVolley allows for.
    if (!battle || !battle->GetServices().IsDrawn() || m_pWeapon->m_MuzzleSound.empty())
        return;
    m_pMuzzleSound = CreateSound(m_pWeapon->m_MuzzleSound.c_str(), SOUND_CATEGORY_WEAPON, false, 0);
    if (!m_pMuzzleSound)
        return;
    m_pMuzzleSound->SetMinDistance(m_pWeapon->m_MuzzleSoundMinRange);
    m_pMuzzleSound->SetMaxDistance(m_pWeapon->m_MuzzleSoundMaxRange);
}

void Gun::OnSpawn()
{
    // The ship may have been built before it joined the world: take the
    // objects along, then bring the frames up to date.
    if (m_pShip) {
        for (SceneObject* object : m_MeshInstances) {
            // Objects already attached by CreateMeshInstances are passed over, so a repeated call
            // does not attach them twice.
            if (object->GetEntity() != m_pShip)
                PhysicalEntity::AttachObject(m_pShip, object);
        }
    }
    ApplyOrientation();
}

// ---- Small queries ----

GameCombatSim* Gun::GetBattle() const
{
    // The ship's own battle takes precedence; the global instance covers a gun with no ship or
    // with a ship that has not joined a battle yet.
    if (m_pShip) {
        if (GameCombatSim* battle = m_pShip->GetBattle())
            return battle;
    }
    return GameCombatSim::GetInstance();
}

float Gun::BattleTime() const
{
    const GameCombatSim* battle = GetBattle();
    // Without a battle the clock stands at 0, and FrameTime likewise gives 0, so the turret does
    // not turn.
    return battle ? battle->GetTime() : 0.0f;
}

float Gun::FrameTime() const
{
    const GameCombatSim* battle = GetBattle();
    return battle ? battle->GetLastStep() : 0.0f;
}

uint32_t& Gun::SeedState()
{
    GameCombatSim* battle = GetBattle();
    // Returns a reference so that draws advance the battle's own sequence. Adding, removing or
    // reordering a draw shifts the random numbers of everything that draws later. The gun's own
    // seed serves only when there is no battle.
    return battle ? battle->GetSeedState() : m_LocalSeed;
}

int32_t Gun::GetMountSize() const
{
    // The bank's size describes the mount itself and may be larger than the weapon's turret; the
    // difference drives the model choice.
    if (m_pMount && m_pMount->m_pBank)
        return m_pMount->m_pBank->m_TurretSize;
    return m_pWeapon ? m_pWeapon->m_TurretSize : 0;
}

float Gun::GetMuzzleSpeed() const
{
    return m_pWeapon ? m_pWeapon->m_MuzzleSpeed : 0.0f;
}

Frame* Gun::GetTurretFrame() const
{
    if (m_pTurretModel)
        return &m_pTurretModel->GetRoot();
    return m_pMount ? m_pMount->m_pNode : nullptr;
}

Vec3 Gun::GetWorldPosition() const
{
    // Falls back from the turret to the mount's node, then to the ship's frame, and at last to the
    // world origin.
    if (const Frame* frame = GetTurretFrame())
        return Translation(frame->GetToRootMatrix());
    if (m_pShip)
        return Translation(m_pShip->GetShipFrame().GetToRootMatrix());
    return Vec3{};
}

void Gun::SetPlayer(int32_t playerIndex)
{
    m_PlayerIndex = playerIndex;
    // The launcher keeps its own player index, which GetGunRechargeTime reads, so both must change
    // together.
    if (m_pLauncher)
        m_pLauncher->SetPlayerIndex(playerIndex);
}

// ---- Angles ----

float Gun::WrapAngle(float a)
{
    // Brings an angle into the range from -pi up to pi. The added 3 pi keeps the fmod argument
    // positive for inputs above -3 pi: 3.5 becomes about -2.78.
    return std::fmod(a + 3.0f * kPi, kTwoPi) - kPi;
}

float Gun::TurnToward(float current, float target, float rate, float dt, bool shortWay)
{
    // Moves by at most rate * dt and lands exactly on the target instead of overshooting. With
    // shortWay, going from 3.0 to -3.0 has a difference of -6.0, which becomes about +0.28, so the
    // turn crosses pi. The result can then pass pi, and the caller wraps it.
    float delta = target - current;
    if (shortWay) {
        if (delta > kPi)
            delta -= kTwoPi;
        else if (delta < -kPi)
            delta += kTwoPi;
    }
    if (delta == 0.0f)
        return current;
    const float step = std::min(std::fabs(delta), rate * dt);
    return delta > 0.0f ? current + step : current - step;
}

namespace gun_detail {

float ClampArc(float v, float lo, float hi)
{
    if (v < lo)
        v = lo;
    if (v > hi)
        v = hi;
    return v;
}

} // namespace gun_detail

void Gun::ApplyOrientation()
{
    if (!m_pTurretModel)
        return;
    // Only the three axis rows are written, so the turret keeps the position stored in row 3. Yaw
    // 0 faces +y and yaw pi/2 faces +x.
    Mat4& turret = m_pTurretModel->GetRoot().GetToParentMatrix();
    const float sy = std::sin(m_Yaw), cy = std::cos(m_Yaw);
    // Forward (sin, cos, 0), up z, x = forward x z.
    turret(1, 0) = sy;
    turret(1, 1) = cy;
    turret(1, 2) = 0.0f;
    turret(2, 0) = 0.0f;
    turret(2, 1) = 0.0f;
    turret(2, 2) = 1.0f;
    turret(0, 0) = cy;
    turret(0, 1) = -sy;
    turret(0, 2) = 0.0f;
    // The pivot takes pitch alone and inherits yaw from the turret above it. A positive pitch
    // raises the barrel toward +z.
    if (m_pPitchPivot && m_pPitchPivot != &m_pTurretModel->GetRoot()) {
        Mat4& pivot = m_pPitchPivot->GetToParentMatrix();
        const float sp = std::sin(m_Pitch), cp = std::cos(m_Pitch);
        pivot(0, 0) = 1.0f;
        pivot(0, 1) = 0.0f;
        pivot(0, 2) = 0.0f;
        pivot(1, 0) = 0.0f;
        pivot(1, 1) = cp;
        pivot(1, 2) = sp;
        // z = x x forward.
        pivot(2, 0) = 0.0f;
        pivot(2, 1) = -sp;
        pivot(2, 2) = cp;
    }
    // Passes the new angles down to the pivot, barrel and muzzles, whose root matrices are read
    // for aiming and firing.
    m_pTurretModel->GetRoot().UpdateWorld();
}

bool Gun::ComputeWantedAngles(const Vec3& point, float& yaw, float& pitch, float& distance) const
{
    const Frame* pivot = m_pPitchPivot;
    const Frame* turret = m_pTurretModel ? &m_pTurretModel->GetRoot() : nullptr;
    if (!pivot || !turret)
        return false;
    Vec3 d;
    // Measures from the pitch pivot, not the turret's origin, because that is the point the barrel
    // swings about.
    Vec3Subtract(d, point, Translation(pivot->GetToRootMatrix()));
    Vec3 unit;
    distance = Vec3Normalize(unit, d);
    // Turns the direction into the mount's axes, since m_Yaw, m_Pitch and the arcs are relative to
    // the mount. Without a parent the axes are used as they are.
    if (const Frame* parent = turret->GetParent())
        Mat4InvTransformNormal(unit, parent->GetToRootMatrix(), unit);
    // Inverse of the convention in ApplyOrientation: a direction of (1, 0, 0) gives yaw pi/2 and
    // pitch 0. The clamp keeps rounding from pushing z past 1, where asin would return NaN.
    yaw = WrapAngle(std::atan2(unit.x, unit.y));
    pitch = WrapAngle(std::asin(ClampArc(unit.z, -1.0f, 1.0f)));
    return true;
}

float Gun::ComputeTolerance(float radius, float distance) const
{
    // The small constant lets an exact aim pass the strict comparisons even when the weapon's
    // tolerance is 0. The target's apparent size is added: radius 10 at distance 100 adds about
    // 0.1 radians.
    float tolerance = (m_pWeapon ? m_pWeapon->m_SolutionTolerance : 0.0f) + 0.00001f;
    if (radius > 0.0f && distance > kTiny)
        tolerance += std::atan(radius / distance);
    return tolerance;
}

void Gun::UpdateAim(const Vec3& aimPoint)
{
    float wantedYaw = 0.0f, wantedPitch = 0.0f, distance = 0.0f;
    if (!ComputeWantedAngles(aimPoint, wantedYaw, wantedPitch, distance)) {
        m_bTargetLocked = 0;
        return;
    }
    const float trackSpeed = m_pTurretSpec ? m_pTurretSpec->m_Angle : 0.0f;
    const float rate = trackSpeed * m_pWeapon->m_TrackSpeedModifier;
    const float dt = FrameTime();
    // For the lock period after a volley the turret holds its angles, but the lock test below
    // still runs against the moving target.
    if (BattleTime() >= m_UnlockTime) {
        // A full circle turret may take the short way round and wrap. One with a limited arc turns
        // without wrapping, so it sweeps through its own arc and does not cross the blocked side.
        if (m_MaxYaw - m_MinYaw >= kTwoPi)
            m_Yaw = WrapAngle(TurnToward(m_Yaw, wantedYaw, rate, dt, true));
        else
            m_Yaw = ClampArc(TurnToward(m_Yaw, wantedYaw, rate, dt, false), m_MinYaw, m_MaxYaw);
        m_Pitch = ClampArc(TurnToward(m_Pitch, wantedPitch, rate, dt, false), m_MinPitch, m_MaxPitch);
        ApplyOrientation();
    }
    const float tolerance = ComputeTolerance(m_Target.m_Radius, distance);
    // The comparison uses the wanted angles before clamping, so a turret resting at the end of its
    // arc does not count as locked on a target well outside it.
    m_bTargetLocked =
        std::fabs(m_Yaw - wantedYaw) < tolerance && std::fabs(m_Pitch - wantedPitch) < tolerance ? 1 : 0;
}

// ---- Solutions and line of sight ----

bool Gun::HasFiringSolution(const Vec3& point, float radius, bool rangeTest) const
{
    if (!m_pWeapon)
        return false;
    // A rider flies off by itself, so neither arcs, range nor line of sight matter, only a
    // launcher that is ready.
    if (m_pWeapon->m_PayloadKind == PAYLOAD_RIDER)
        return m_pLauncher && m_pLauncher->IsReady();
    if (rangeTest) {
        Vec3 d;
        Vec3Subtract(d, point, GetWorldPosition());
        if (Vec3Length(d) > m_EngageRange)
            return false;
    }
    float wantedYaw = 0.0f, wantedPitch = 0.0f, distance = 0.0f;
    if (!ComputeWantedAngles(point, wantedYaw, wantedPitch, distance))
        return false;
    // Asks whether the turret could reach the angle, not whether it points there now. With an arc
    // ending at 1.0 and a wanted yaw of 1.05, the 0.05 left over still passes if the tolerance is
    // 0.1.
    const float yaw = m_MaxYaw - m_MinYaw >= kTwoPi ? wantedYaw : ClampArc(wantedYaw, m_MinYaw, m_MaxYaw);
    const float pitch = ClampArc(wantedPitch, m_MinPitch, m_MaxPitch);
    const float tolerance = ComputeTolerance(radius, distance);
    // The ray cast is by far the costliest test here, so it comes last.
    if (std::fabs(yaw - wantedYaw) < tolerance && std::fabs(pitch - wantedPitch) < tolerance)
        return CheckLineOfSight(point);
    return false;
}

bool Gun::CheckLineOfSight(const Vec3& point) const
{
    // Weapons without this requirement, and guns without a battle, count as having a clear line.
    if (!m_pWeapon || (m_pWeapon->m_FireControl & FC_REQUIRES_LOS) == 0)
        return true;
    GameCombatSim* battle = GetBattle();
    if (!battle)
        return true;
    const Vec3 from = GetWorldPosition();
    Vec3 d;
    Vec3Subtract(d, point, from);
    RayCastQuery ray;
    ray.m_Origin = from;
    ray.m_Length = Vec3Normalize(ray.m_Direction, d);
    // A point on top of the gun has no usable direction, so it counts as clear without a cast.
    if (ray.m_Length <= kTiny)
        return true;
    ray.m_ExcludeMask = kLOSQueryMask;
    if (m_pShip)
        ray.m_IgnoreAmalgam = m_pShip->GetAmalgamID();
    // Friends in the way block the shot; hostile or neutral bodies do not.
    auto clears = [&](const RayCastResult& hit) {
        auto* actor = dynamic_cast<Actor*>(hit.m_pEntity);
        // Hits on things that are not actors, on the target itself and on owners with a relation
        // of 0 or less let the shot through.
        return !actor || actor == m_Target.GetActor() ||
               battle->GetRelation(m_PlayerIndex, actor->GetPlayerIndex()) <= 0;
    };
    RayCastResult hit;
    // The target itself clears the line, so the ray first passes through it
    // (the planet's whole mesh is the costly part): when nothing else on the
    // way blocks, the answer is the same whichever is nearer. Only a blocker
    // then asks the full cast whether the target stands in front of it.
    if (const Actor* target = m_Target.GetActor()) {
        ray.m_pIgnoreEntity = target;
        if (!battle->RayCast(&hit, ray, false) || clears(hit))
            return true;
        // The second cast must see the target again. A friend at 300 in front of a target surface
        // at 500 blocks the shot; with the surface at 200 the target is hit first and the line is
        // clear.
        ray.m_pIgnoreEntity = nullptr;
    }
    if (!battle->RayCast(&hit, ray, false))
        return true;
    return clears(hit);
}

void Gun::RefreshLOS()
{
    // Sets the next check time even when the answer is no, so a blocked gun also waits out the
    // period before it casts again.
    m_NextLOSCheckTime = BattleTime() + kLOSCheckPeriod;
    const bool los = m_Target.HasTarget() && CheckLineOfSight(m_Target.GetWorldPosition());
    m_GunFlags = los ? (m_GunFlags | FLAG_LOS) : (m_GunFlags & ~FLAG_LOS);
}

bool Gun::HasSolution() const
{
    if (!m_pWeapon)
        return false;
    const uint8_t fc = m_pWeapon->m_FireControl;
    // Without any of these bits the weapon does not depend on a target, and the colony test alone
    // can decide.
    const bool needsTarget = (fc & (FC_REQUIRES_LOS | FC_REQUIRES_INRANGE | FC_MANUAL_TARGET)) != 0;
    if (fc & FC_REQUIRES_ENEMYCOLONY) {
        const GameCombatSim* battle = GetBattle();
        const Planet* planet = battle ? battle->GetCombatPlanet() : nullptr;
        // The planet must be owned, populated and not friendly to this player; a relation of
        // exactly 0 passes.
        if (!planet || planet->GetPlayerIndex() == -1 || planet->IsUnpopulated() ||
            battle->GetRelation(m_PlayerIndex, planet->GetPlayerIndex()) > 0)
            return false;
        // A weapon that also needs a target accepts only the planet itself as that target.
        if (needsTarget && m_Target.GetActor() != planet)
            return false;
    }
    if (!needsTarget)
        return true;
    if (!m_Target.HasTarget())
        return false;
    // Covers arcs and line of sight, with range only if the weapon asks for it. A weapon that
    // needs range alone is tested below, whatever its arcs.
    if (fc & FC_REQUIRES_LOS)
        return HasFiringSolution(m_Target.GetWorldPosition(), m_Target.m_Radius,
                                 (fc & FC_REQUIRES_INRANGE) != 0);
    if (fc & FC_REQUIRES_INRANGE) {
        Vec3 d;
        Vec3Subtract(d, m_Target.GetWorldPosition(), GetWorldPosition());
        return Vec3Length(d) <= m_EngageRange;
    }
    return true;
}

// ---- Targets and firing ----

void Gun::SetTarget(const TargetRef& target)
{
    // A pending single shot was meant for the old target, so changing the actor cancels it. A new
    // aim point on the same actor keeps it.
    if (target.GetActor() != m_Target.GetActor())
        m_GunFlags &= ~FLAG_FIRE_ONCE;
    m_Target = target;
    // A rider already out or docked follows the gun's new target, including an empty one.
    if (m_pWeapon && m_pWeapon->m_PayloadKind == PAYLOAD_RIDER && m_pLauncher && m_pLauncher->HasLiveRider())
        m_pLauncher->SetRiderTarget(target);
    if (m_Target.HasTarget() && m_pWeapon) {
        float range = m_pWeapon->m_Range;
        if (dynamic_cast<Planet*>(m_Target.GetActor()))
            range = std::max(m_pWeapon->m_Range, m_pWeapon->m_RangePlanet);
        // Distances are measured to the target's centre, so its radius is added. With ranges of
        // 500 and 800 for planets, a planet of radius 100 can be engaged from 900. An empty target
        // leaves the last value in place.
        m_EngageRange = range + m_Target.m_Radius;
    }
}

bool Gun::UpdateFiring(bool holdFire, bool& sound)
{
    bool started = false;
    if (!m_pWeapon)
        return false;
    // A pending single shot overrides the hold order once; the flag is cleared where the shot is
    // requested.
    const bool wantsFire = !holdFire || (m_GunFlags & FLAG_FIRE_ONCE) != 0;
    const float now = BattleTime();
    // Toggled weapons skip aiming, range and target tests and treat the line of sight as clear.
    // Distance 0 selects their spread.
    if (m_pWeapon->m_FireControl & FC_MANUAL_TOGGLE) {
        if (wantsFire && now >= m_RechargedTime) {
            StartVolley(0.0f, true);
            m_GunFlags &= ~FLAG_FIRE_ONCE;
            started = true;
        }
    } else if (m_Target.HasTarget()) {
        const bool lead = m_pLauncher && m_pLauncher->IsAimedWithLead();
        // Payloads that need lead are aimed at the predicted point; the range test below uses that
        // same point.
        const Vec3 aim = lead ? m_Target.GetAimPointForGun(*this) : m_Target.GetWorldPosition();
        UpdateAim(aim);
        const Actor* actor = m_Target.GetActor();
        const bool visible = m_Target.m_bInFixedSpace || (actor && actor->IsTargetable());
        Vec3 d;
        Vec3Subtract(d, aim, GetWorldPosition());
        const float distanceSquared = Vec3LengthSquared(d);
        // All gates must hold in the same step: permission, a targetable target or fixed point, a
        // turret on target, a finished recharge and range. Squared distances save a square root.
        if (wantsFire && visible && m_bTargetLocked && now >= m_RechargedTime &&
            distanceSquared <= m_EngageRange * m_EngageRange) {
            StartVolley(distanceSquared, false);
            m_GunFlags &= ~FLAG_FIRE_ONCE;
            started = true;
        }
    }
    // Runs even without a target, so a burst already under way is completed. Since it follows
    // StartVolley, a weapon with no buildup delay fires its first volley in the same step.
    UpdateVolleys(sound);
    // The flag works both ways: on entry it permits the muzzle sound, on return it is false if
    // this call requested a volley.
    sound = !started;
    return started;
}

Mat3 Gun::RandomConeRotation(float halfAngle)
{
    Mat3 rotation;
    // A negligible spread returns early without drawing, so such weapons leave the shared seed
    // untouched.
    if (halfAngle < 0.0001f)
        return rotation;
    uint32_t& seed = SeedState();
    const float r = RandomFloat(seed);
    const float phi = kTwoPi * RandomFloat(seed);
    // Picks a direction around +y. At r = 1 it lies exactly halfAngle off the axis; with a half
    // angle of 0.1 and r = 0.5 it lies about 0.05 off. A radius drawn evenly gathers shots near
    // the middle.
    Vec3 direction{r * std::cos(phi), 1.0f / std::tan(halfAngle), r * std::sin(phi)};
    Vec3Normalize(direction, direction);
    Mat3FromDirUp(rotation, direction, Vec3{0.0f, 0.0f, 1.0f});
    return rotation;
}

void Gun::StartVolley(float distanceSquared, bool forcedLOS)
{
    // Opens a burst but fires nothing itself: it stores the deviation, target and times that
    // UpdateVolleys and FireVolley work from.
    if (!m_pLauncher || !m_pLauncher->IsReady())
        return;
    const float now = BattleTime();
    if (forcedLOS)
        m_GunFlags |= FLAG_LOS;
    else if (now >= m_NextLOSCheckTime)
        RefreshLOS();
    // FLAG_LOS may come from an earlier check, so a burst can start on a result up to one check
    // period old.
    if ((m_GunFlags & FLAG_LOS) == 0)
        return;
    float spread = m_pWeapon->m_pPayload ? m_pWeapon->m_pPayload->GetDeviationAt(distanceSquared) : 0.0f;
    // Technology shrinks the spread: an accuracy bonus of 0.25 turns 0.02 into 0.015.
    if (m_pShip)
        spread *= 1.0f -
                  CombatTechVars::GetAccuracyMod(m_pShip->m_AllCTFOptions.ctf, m_pShip->m_AllCTFOptions.ctf2);
    // Drawn once and shared by the whole burst, so its volleys lean the same way; FireVolley adds
    // the deviation of each volley.
    m_BurstDeviation = RandomConeRotation(spread);
    // Recharging counts from the start of the burst, not from its last volley.
    m_RechargedTime = now + GetRechargeTime();
    // Kept as a copy so the remaining volleys still have a target if the gun loses its own.
    m_BurstTarget = m_Target;
    m_VolleysRemaining = m_pWeapon->m_BurstVolleys;
    m_NextVolleyTime = now + m_pWeapon->m_BuildupDelay;
    if (!m_pWeapon->m_Anim.empty() && m_pShip) {
        if (ShipSectionInstance* section = m_pShip->GetSection(m_ShipSectionIndex))
            section->PlaySequenceByName(m_pWeapon->m_Anim.c_str());
    }
    // The listener hears of each burst once, at its start, before any buildup delay has passed.
    if (m_pLauncher->IsReady() && m_pFireListener)
        m_pFireListener->OnGunFired(*this);
}

void Gun::UpdateVolleys(bool sound)
{
    const float now = BattleTime();
    if (m_VolleysRemaining > 0 && now >= m_NextVolleyTime) {
        const float period = m_pWeapon->m_VolleyPeriod;
        int32_t due = m_VolleysRemaining;
        // A long step can cover several volleys, which are all fired now. With a period of 0.1 and
        // 0.25 past the due time, floor(2.5) + 1 gives 3, limited by what remains. A period near
        // zero would break the division, so then the whole burst is due at once.
        if (period >= 1e-7f) {
            const float behind = std::floor((now - m_NextVolleyTime) / period) + 1.0f;
            due = std::min(m_VolleysRemaining, static_cast<int32_t>(behind));
        }
        // Only the first of several volleys caught up in one step may sound, so they do not pile
        // up.
        FireVolley(sound);
        for (int32_t i = 1; i < due; ++i)
            FireVolley(false);
        // Volleys count as spent even if FireVolley returned early because the launcher was not
        // ready.
        m_VolleysRemaining -= due;
        m_NextVolleyTime = now + period;
        m_GunFlags |= FLAG_VOLLEY_IN_PROGRESS;
        m_EndVolleyTime = now + m_pWeapon->m_VolleyDuration;
    }
    // The flag outlasts a volley by its duration and stays up while more volleys remain. FLT_MAX
    // then disarms the timer until the next volley sets it.
    if (now >= m_EndVolleyTime) {
        if (m_VolleysRemaining <= 0)
            m_GunFlags &= ~FLAG_VOLLEY_IN_PROGRESS;
        m_EndVolleyTime = FLT_MAX;
    }
}

Vec3 Gun::MuzzleSpread(const Frame& muzzle)
{
    const Payload* payload = m_pWeapon->m_pPayload.get();
    Vec3 offset;
    if (!payload)
        return offset;
    // Width and height span the muzzle's x and z axes, the plane across its y direction of fire.
    const float w = payload->m_MuzzleSize[0];
    const float h = payload->m_MuzzleSize[1];
    const Mat4& m = muzzle.GetToRootMatrix();
    const Vec3 xAxis{m(0, 0), m(0, 1), m(0, 2)};
    const Vec3 zAxis{m(2, 0), m(2, 1), m(2, 2)};
    uint32_t& seed = SeedState();
    float along = 0.0f, across = 0.0f;
    // A round muzzle takes two draws whatever its size; a rectangular one draws only for sides
    // above zero. With width 4, phi 0 and u 1 the offset is 2, half the width.
    if (payload->m_RoundMuzzle) {
        const float u = RandomFloat(seed);
        const float phi = RandomFloat(seed) * kTwoPi - kPi;
        if (w > 0.0f)
            along = w * std::cos(phi) * u * 0.5f;
        if (h > 0.0f)
            across = h * std::sin(phi) * u * 0.5f;
    } else {
        if (w > 0.0f)
            along = RandomFloatInRange(seed, -w * 0.5f, w * 0.5f);
        if (h > 0.0f)
            across = RandomFloatInRange(seed, -h * 0.5f, h * 0.5f);
    }
    offset = Vec3{xAxis.x * along + zAxis.x * across, xAxis.y * along + zAxis.y * across,
                  xAxis.z * along + zAxis.z * across};
    return offset;
}

void Gun::FireVolley(bool sound)
{
    const float now = BattleTime();
    // Set before the readiness test, so the turret is held even when nothing leaves the muzzle.
    m_UnlockTime = now + m_pWeapon->m_LockPeriod;
    // PrepareFire stands last so that it is reached only when every other condition for firing
    // holds.
    if (m_NumMuzzles == 0 || !m_pLauncher || !m_pLauncher->IsReady() || !m_pLauncher->PrepareFire())
        return;
    if (sound && m_pPitchPivot) {
        // Counts permitted sounds whether or not a sound object exists, so the count does not
        // depend on the battle being drawn.
        ++m_MuzzleSoundCount;
        if (m_pMuzzleSound) {
            m_pMuzzleSound->SetParent(m_pPitchPivot);
            m_pMuzzleSound->UpdateWorld();
            m_pMuzzleSound->Play(1.0f);
        }
    }
    GameCombatSim* battle = GetBattle();
    const bool rider = m_pWeapon->m_PayloadKind == PAYLOAD_RIDER;
    const float volleyDeviation = m_pWeapon->m_pPayload ? m_pWeapon->m_pPayload->m_VolleyDeviation : 0.0f;
    for (int32_t i = 0; i < m_NumMuzzles; ++i) {
        Frame* muzzle = m_Muzzles[i];
        // Drawn before the effect and rider branches, so the use of the seed is the same with or
        // without a muzzle effect. Effect and shot share the offset and start at the same point.
        const Vec3 offset = MuzzleSpread(*muzzle);
        if (battle && !m_pWeapon->m_MuzzleEffect.empty()) {
            Mat4 at = muzzle->GetToRootMatrix();
            at(3, 0) += offset.x;
            at(3, 1) += offset.y;
            at(3, 2) += offset.z;
            SpawnWorldEffect(*battle, m_pWeapon->m_MuzzleEffect.c_str(), &at, nullptr, nullptr);
        }
        if (rider) {
            m_pLauncher->LaunchRider();
            continue;
        }
        FireRecord record;
        record.m_pMuzzle = muzzle;
        record.m_Offset = offset;
        record.m_Aim = m_BurstDeviation;
        if (volleyDeviation >= kTiny) {
            // Each muzzle gets its own deviation on top of the burst's; below the threshold the
            // burst's rotation is used alone.
            const Mat3 volley = RandomConeRotation(volleyDeviation);
            Mat3Multiply(record.m_Aim, m_BurstDeviation, volley);
        }
        // The gun's present target wins, so a burst can follow a change of target.
        record.m_Target = m_Target.HasTarget() ? m_Target : m_BurstTarget;
        m_pLauncher->Fire(record);
    }
}

// ---- Recharge ----

float Gun::GetRechargeTime() const
{
    return GetGunRechargeTime(m_pLauncher.get(), m_pWeapon);
}

float Gun::GetChargeFraction() const
{
    // With no rider left there is nothing to launch, so the gauge shows empty whatever the timer
    // says.
    if (m_pWeapon && m_pWeapon->m_PayloadKind == PAYLOAD_RIDER && !HasLiveRider())
        return 0.0f;
    const float now = BattleTime();
    if (now >= m_RechargedTime)
        return 1.0f;
    const float recharge = GetRechargeTime();
    if (recharge < kTiny)
        return 1.0f;
    // With a recharge of 4 seconds and 1 second left this gives 0.75. The recharge time is worked
    // out afresh and may differ from the one that set the timer, hence the clamp.
    return ClampArc(1.0f - (m_RechargedTime - now) / recharge, 0.0f, 1.0f);
}

void Gun::StartRecharge()
{
    m_RechargedTime = BattleTime() + GetRechargeTime();
    // Drops the rest of a running burst, and FLT_MAX keeps any further volley from coming due.
    m_VolleysRemaining = 0;
    m_NextVolleyTime = FLT_MAX;
}

bool Gun::IsRecharged() const
{
    return BattleTime() >= m_RechargedTime;
}

// ---- Riders and grapples ----

bool Gun::HasLiveRider() const
{
    return m_pLauncher && m_pLauncher->HasLiveRider();
}

bool Gun::HasLiveGrapple() const
{
    return m_pLauncher && m_pLauncher->HasLiveGrapple();
}

void Gun::ReleaseGrapple()
{
    if (m_pLauncher)
        m_pLauncher->ReleaseGrapple();
}

void Gun::PrepareRiders()
{
    if (!m_pLauncher || !m_pWeapon || m_pWeapon->m_PayloadKind != PAYLOAD_RIDER)
        return;
    // Prepares one rider for each muzzle, so it has no effect before the barrel model is loaded.
    for (int32_t i = 0; i < m_NumMuzzles; ++i)
        m_pLauncher->PrepareRider(m_Muzzles[i]);
}

void Gun::LaunchRiders()
{
    if (!m_pLauncher || !m_pWeapon || m_pWeapon->m_PayloadKind != PAYLOAD_RIDER)
        return;
    for (int32_t i = 0; i < m_NumMuzzles; ++i) {
        // The record names only the muzzle; target and deviation keep their defaults.
        FireRecord record;
        record.m_pMuzzle = m_Muzzles[i];
        m_pLauncher->Fire(record);
    }
}

bool Gun::LaunchDockedRider(Actor* objective)
{
    if (!m_pLauncher || !m_pWeapon || m_pWeapon->m_PayloadKind != PAYLOAD_RIDER ||
        !m_pLauncher->HasLiveRider())
        return false;
    // The objective is a fallback for a gun without a target. It goes to the rider alone and
    // leaves m_Target as it was.
    if (objective && !m_Target.HasTarget()) {
        TargetRef target;
        target.Set(objective, Vec3{0.0f, 0.0f, 0.0f}, 0.0f, false);
        m_pLauncher->SetRiderTarget(target);
    }
    // A false result means no launch, though the rider may already have been given the objective.
    if (!m_pLauncher->IsReady() || !m_pLauncher->PrepareFire())
        return false;
    m_pLauncher->LaunchRider();
    return true;
}

void Gun::UnspawnRiders()
{
    if (!m_pLauncher || !m_pWeapon || m_pWeapon->m_PayloadKind != PAYLOAD_RIDER)
        return;
    // One call for each muzzle, matching the number that PrepareRiders set up.
    for (int32_t i = 0; i < m_NumMuzzles; ++i)
        m_pLauncher->UnspawnRider();
}

// ---- Sync log ----

uint32_t Gun::SyncLogState() const
{
    auto logFloat = [](float value, const char* label) {
        // Logs the bit pattern instead of a rounded number, so values that differ in the last bit
        // give different entries.
        return SyncLog::LogPointer(std::bit_cast<uint32_t>(value), label);
    };
    uint32_t sum = 0;
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_BankIndex, "m_BankIndex"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_ShipSectionIndex, "m_ShipSectionIndex"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_Species, "m_Species"));
    // A gun without a pivot adds neither matrix. The local matrix shows the gun's own pitch, while
    // the root matrix also carries the motion of turret and ship.
    if (m_pPitchPivot) {
        const Frame* pivot = m_pPitchPivot;
        sum += SyncLog::LogChild([&] { return LogMatrixChecksum(pivot->GetToParentMatrix()); },
                                 "m_Barrel.m_pParentFrame->GetToParentMatrix()");
        sum += SyncLog::LogChild([&] { return LogMatrixChecksum(pivot->GetToRootMatrix()); },
                                 "m_Barrel.m_pParentFrame->GetToRootMatrix()");
    }
    sum += SyncLog::LogChild([&] { return m_Target.SyncLogState(); }, "m_Target");
    sum += SyncLog::LogChild([&] { return m_BurstTarget.SyncLogState(); }, "m_BurstTarget");
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_bTargetLocked, "m_bTargetLocked"));
    sum += logFloat(m_Yaw, "m_Yaw");
    sum += logFloat(m_Pitch, "m_Pitch");
    sum += logFloat(m_UnlockTime, "m_UnlockTime");
    sum += SyncLog::LogChild(
        [&] {
            uint32_t s = 0;
            for (float value : m_BurstDeviation.m)
                s += SyncLog::LogPointer(std::bit_cast<uint32_t>(value), "m");
            return s;
        },
        "m_BurstDeviation");
    sum += logFloat(m_NextVolleyTime, "m_NextVolleyTime");
    sum += logFloat(m_EndVolleyTime, "m_EndVolleyTime");
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_VolleysRemaining, "m_VolleysRemaining"));
    sum += logFloat(m_RechargedTime, "m_RechargedTime");
    sum += logFloat(m_NextLOSCheckTime, "m_NextLOSCheckTime");
    // Of m_GunFlags only the line of sight bit enters the sum, reduced to 0 or 1 so its position
    // in the flags does not matter.
    sum += static_cast<uint32_t>(SyncLog::LogInt((m_GunFlags & FLAG_LOS) ? 1 : 0, "m_bLOS"));
    return sum;
}

// ---- Recharge time ----

float GetGunRechargeTime(const PayloadEdict* launcher, const Weapon* weapon)
{
    if (!weapon)
        return 0.0f;
    Actor* owner = launcher ? launcher->GetOwner() : nullptr;
    uint32_t techs = 0;
    // Without an owner the global battle is used, and if no player is found the tech mask stays 0.
    const GameCombatSim* battle = owner ? owner->GetBattle() : GameCombatSim::GetInstance();
    if (const CombatPlayer* player =
            battle && launcher ? battle->GetPlayer(launcher->GetPlayerIndex()) : nullptr)
        techs = player->m_Options.m_TechMask.m_Low;
    float time = weapon->GetRechargeTime(CombatTechVars::GetRechargeChargeMod(techs));
    // The ship's modifier multiplies the time after technology has been applied; owners that are
    // not ships leave it unchanged.
    if (auto* ship = dynamic_cast<ShipBase*>(owner))
        time *= ship->GetRechargeTimeModifier();
    LogPrint(4, "Gun recharge: %s: %.1f-s (base would be %.1f-s)\n", PayloadKindName(weapon->m_PayloadKind),
             static_cast<double>(time), static_cast<double>(weapon->m_RechargeTime));
    return time;
}
