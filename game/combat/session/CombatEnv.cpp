/*
 * Keeps a battle's environment settings, picks its sky when it spawns and turns its lights as
 * frames are drawn. ReadScriptBlock has to run before OnSpawn, which passes the skybox source and
 * star flag to the sky selection and stores what comes back. The light spin rates stored there
 * then drive SpinLights, called from Render. The most recently constructed environment is the
 * current one.
 */
#include "game/combat/session/CombatEnv.h"

#include "engine/core/MathOps.h"
#include "engine/core/ScriptReader.h"
#include "engine/core/sim/CombatSim.h"
#include "game/combat/session/GameCombatSim.h"

#include <strings.h>

#include <cmath>

namespace {

const EntityFactoryOf<CombatEnv> s_CombatEnvFactory;

void SetBit(int32_t& flags, int32_t bit, bool on)
{
    if (on)
        flags |= bit;
    else
        flags &= ~bit;
}

// Rodrigues' rotation of v about the unit axis by angle.
Vec3 Rotate(const Vec3& v, const Vec3& axis, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float d = axis.x * v.x + axis.y * v.y + axis.z * v.z;
    // The cross product is axis × v, so positive angles turn counterclockwise seen from the axis
    // tip: (1, 0, 0) about (0, 0, 1) by a quarter turn gives (0, 1, 0). An axis that is not of
    // unit length would distort the result.
    const Vec3 cross{axis.y * v.z - axis.z * v.y, axis.z * v.x - axis.x * v.z, axis.x * v.y - axis.y * v.x};
    return Vec3{v.x * c + cross.x * s + axis.x * d * (1.0f - c),
                v.y * c + cross.y * s + axis.y * d * (1.0f - c),
                v.z * c + cross.z * s + axis.z * d * (1.0f - c)};
}

} // namespace

ClassDesc CombatEnv::s_ClassDesc("CombatEnv", "InfoEntity", &s_CombatEnvFactory);
CombatEnv* CombatEnv::s_pCurrent = nullptr;

Vec3 LightDirectionFromAngles(float yaw, float pitch)
{
    Mat3 rotation;
    Mat3FromEuler(rotation, yaw, pitch, 0.0f);
    // The direction is the matrix's second row; with both angles zero it is (0, 1, 0).
    return Vec3(rotation(1, 0), rotation(1, 1), rotation(1, 2));
}

// The inverse of LightDirectionFromAngles for unit vectors: (1, 0, 0) gives a yaw of a quarter
// turn and pitch 0. Straight up or down the yaw is lost, as atan2(0, 0) returns 0.
void LightAnglesFromDirection(const Vec3& direction, float& yaw, float& pitch)
{
    // The direction is (sin yaw cos pitch, cos yaw cos pitch, -sin pitch).
    yaw = std::atan2(direction.x, direction.y);
    // Rounding can push z slightly past 1, where asin would return NaN, so it is clamped first.
    pitch = -std::asin(std::fmax(-1.0f, std::fmin(1.0f, direction.z)));
}

CombatEnv::CombatEnv()
{
    s_pCurrent = this;
}

CombatEnv::~CombatEnv()
{
    // Only the current environment clears the pointer; destroying an older one leaves its
    // successor in place.
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
}

bool CombatEnv::ReadScriptBlock(ScriptReader& reader)
{
    const int status = ForEachScriptValue(reader, [&](const ScriptEntry& entry) {
        bool value = false;
        if (strcasecmp(entry.m_Key, "local_star") == 0) {
            ParseBool(entry.m_Value, m_bLocalStar);
        } else if (strcasecmp(entry.m_Key, "skybox_source") == 0) {
            m_SkyboxSource = entry.m_Value;
        } else if (strcasecmp(entry.m_Key, "asteroidbelt") == 0) {
            ParseBool(entry.m_Value, value);
            // Goes through SetBit rather than a plain OR, so a later false in the script clears a
            // flag that was set before.
            SetBit(m_TerrainFlags, TERRAIN_ASTEROIDBELT, value);
        } else if (strcasecmp(entry.m_Key, "moon") == 0) {
            ParseBool(entry.m_Value, value);
            SetBit(m_TerrainFlags, TERRAIN_MOON, value);
        }
    });
    return status == SCRIPT_OK;
}

void CombatEnv::OnSpawn()
{
    CombatSim* world = GetWorld();
    if (!world)
        return;
    // One struct serves as request and answer: the fields set here go in, and SelectSkyDef writes
    // its choice into the same object.
    SkyEnvironment sky;
    sky.m_SkyboxSource = m_SkyboxSource;
    sky.m_bLocalStar = m_bLocalStar;
    if (const GameCombatSim* battle = GameCombatSim::Of(world)) {
        sky.m_bInSystem = battle->HasPlanetFlag();
        sky.m_StarColorName = battle->GetSystemName();
    }
    sky.m_LightSpin[0] = m_LightSpin[0];
    sky.m_LightSpin[1] = m_LightSpin[1];
    SkyDefs::SelectSkyDef(*world, sky);
    // Without an applied sky the members keep their earlier values, including the light spins.
    if (!sky.m_bSkyApplied)
        return;
    m_SkyName = sky.m_SkyName;
    m_NodeSmoke = sky.m_NodeSmoke;
    m_NodeSmokeAddPeriod = sky.m_NodeSmokeAddPeriod;
    m_NodeSmokeAddCount = sky.m_NodeSmokeAddCount;
    m_SpaceDustTexture = sky.m_SpaceDustTexture;
    m_SpaceDustNumParticles = sky.m_SpaceDustNumParticles;
    m_SpaceDustParticleSize[0] = sky.m_SpaceDustParticleSize[0];
    m_SpaceDustParticleSize[1] = sky.m_SpaceDustParticleSize[1];
    m_SpaceDustFieldSize = sky.m_SpaceDustFieldSize;
    m_SpaceDustEndFadeIn = sky.m_SpaceDustEndFadeIn;
    m_SpaceDustBeginFadeOut = sky.m_SpaceDustBeginFadeOut;
    m_LightSpin[0] = sky.m_LightSpin[0];
    m_LightSpin[1] = sky.m_LightSpin[1];
}

void CombatEnv::Render(SceneRenderContext&)
{
    SpinLights();
}

void CombatEnv::SpinLights()
{
    CombatSim* world = GetWorld();
    // A rate of zero or less means a still light. With both still, the light set is not written
    // back at all.
    if (!world || (m_LightSpin[0].m_Rate <= 0.0f && m_LightSpin[1].m_Rate <= 0.0f))
        return;
    LightSet lights = world->GetLightSet();
    const float step = world->GetLastStep();
    float* yaw[2] = {&lights.m_Light1Yaw, &lights.m_Light2Yaw};
    float* pitch[2] = {&lights.m_Light1Pitch, &lights.m_Light2Pitch};
    for (int i = 0; i < 2; ++i) {
        const SkyLightSpin& spin = m_LightSpin[i];
        if (spin.m_Rate <= 0.0f)
            continue;
        // The stored angles are turned into a vector, rotated and turned back, since the spin axis
        // may be any direction. A rate of 0.5 with a step of 0.02 turns the light by 0.01 radians.
        Vec3 direction =
            Rotate(LightDirectionFromAngles(*yaw[i], *pitch[i]), spin.m_Axis, spin.m_Rate * step);
        const float length =
            std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
        // Restores unit length, which the conversion back to angles expects, and skips the
        // division when the length is close to zero.
        if (length > 1.1920929e-7f)
            direction = Vec3(direction.x / length, direction.y / length, direction.z / length);
        LightAnglesFromDirection(direction, *yaw[i], *pitch[i]);
    }
    // The angles were changed in a local copy, so the world sees the turn only through this call.
    world->SetLightSet(lights);
}
