// What a ship does to look right: hit effects held per section, the owner's
// badge on the hull, the engine glow, the lights' blinking and the per-frame
// visual update of ships in view. Presentation only: nothing here is read by
// the simulation or changes the sync log.
#include "engine/core/Geometry.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/fx/Decal.h"
#include "engine/fx/DecalManager.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Model.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ShaderEffect.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/entities/ShipBase.h"

#include "engine/render/RenderSettings.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"

#include <cmath>
#include <cstdio>

namespace ship_visuals {

constexpr int32_t kRededoSpecies = 2;

// The system and its manager are read before the handle is released, since the handle may not be
// touched afterwards. When that was the last handle, the system goes back to its manager; while
// another handle still holds it, it stays. The argument must not be null, because it is
// dereferenced at once.
void ReleaseHandle(ParticleSystemHandle* handle)
{
    ParticleSystem* system = handle->GetSystem();
    ParticleSystemManager* manager = system->GetManager();
    ParticleSystemHandle::Release(&handle);
    if (manager && system->GetHandleCount() == 0)
        manager->Release(system);
}

} // namespace ship_visuals

// ---- Hit effects ----

void ShipBase::AttachHitEffect(ParticleSystem* system, const SceneObject* part, float fadeIn)
{
    AddSectionHitEffect(system, part, fadeIn);
}

void ShipBase::ClearHitEffects()
{
    ClearAllSectionHitEffects();
    Actor::ClearHitEffects();
}

// A null system, a null part, a turret's part code or a code outside the sections makes the
// request end without touching the system. The stored count changes together with the list, one
// for each handle added or taken out, so both must be edited as a pair.
void ShipBase::AddSectionHitEffect(ParticleSystem* system, const SceneObject* part, float fadeIn)
{
    // 1.
    if (!system || !part || part->m_PartCode >= kTurretPartBase)
        return;
    const int32_t s = part->m_PartCode;
    if (s < 0 || s >= kSectionCount)
        return;
    std::vector<ParticleSystemHandle*>& held = m_SectionHitEffects[s];
    // 2.
    const int32_t most = GetMaxHitEffects();
    // New handles are appended, so the front one is the oldest. With a limit of 3 and 3 held, the
    // first is retired and the new one brings the count back to 3. The retired handle is kept
    // rather than released, so the system can play out its fade; PrepareRender sweeps the retired
    // list. With a limit of zero or less nothing new is added.
    if (m_SectionHitEffectCount[s] >= most && !held.empty()) {
        ParticleSystemHandle* oldest = held.front();
        held.erase(held.begin());
        oldest->GetSystem()->FadeOut(kHitEffectFadeOut);
        m_RetiredHitEffects.push_back(oldest);
        --m_SectionHitEffectCount[s];
    }
    // 3.
    if (most <= 0)
        return;
    held.push_back(system->CreateHandle());
    ++m_SectionHitEffectCount[s];
    system->FadeIn(fadeIn);
}

void ShipBase::ClearSectionHitEffects(int32_t section)
{
    if (section < 0 || section >= kSectionCount)
        return;
    std::vector<ParticleSystemHandle*> held;
    // The handles are moved to a local list and the count zeroed before the first release, so the
    // section already reads as empty while its systems are being handed back.
    held.swap(m_SectionHitEffects[section]);
    m_SectionHitEffectCount[section] = 0;
    for (ParticleSystemHandle* handle : held)
        ship_visuals::ReleaseHandle(handle);
}

void ShipBase::ClearAllSectionHitEffects()
{
    for (int32_t s = 0; s < kSectionCount; ++s)
        ClearSectionHitEffects(s);
}

int32_t ShipBase::GetSectionHitEffectCount(int32_t section) const
{
    return section >= 0 && section < kSectionCount ? m_SectionHitEffectCount[section] : 0;
}

// Index 0 is the section's oldest effect. The bound is the list's real size, so effects that were
// retired to fade out can't be reached here.
ParticleSystem* ShipBase::GetSectionHitEffect(int32_t section, int32_t index) const
{
    if (section < 0 || section >= kSectionCount || index < 0 ||
        index >= static_cast<int32_t>(m_SectionHitEffects[section].size()))
        return nullptr;
    return m_SectionHitEffects[section][static_cast<size_t>(index)]->GetSystem();
}

// ---- Badges ----

void ShipBase::CreateBadgeDecals()
{
    CreateBadgeDecals(GetRenderSettings().m_Features);
}

// Both feature bits must be set, otherwise the ship gets no badges at all. The ship registers one
// template under a name of its own, then searches the loaded section models for nodes named in the
// badge definitions and projects a decal at each match.
void ShipBase::CreateBadgeDecals(uint32_t displayFeatures)
{
    const uint32_t needed = RenderSettings::kFeatureBadges | RenderSettings::kFeatureDecals;
    if ((displayFeatures & needed) != needed)
        return;
    DecalManager* decals = GetDecalManager();
    if (!decals)
        return;
    // 1. A definition of the ship's own draws with its cloak values.
    const CombatPlayer* owner = GetCombatPlayer();
    const std::string badge = owner ? owner->m_Options.m_BadgeName : std::string();
    // The ship's network identity: the same name on every machine and run.
    char suffix[32];
    // The identity is added in hexadecimal, so two ships with the same badge get separate
    // templates and one ship's cloak values don't drive the other's. A badge "crest" on a ship
    // with identity 255 gives "crest_ff"; without a badge the name is just "_ff".
    std::snprintf(suffix, sizeof(suffix), "_%x", static_cast<unsigned>(GetID()));
    m_BadgeDecalName = badge + suffix;
    Decal* definition = decals->AddTemplate(m_BadgeDecalName);
    if (!definition)
        return;
    // The shader is loaded first because the cloak block is bound to the template's effect a few
    // lines below.
    definition->LoadShader(SHIP_CLOAK_BADGE_EFFECT.c_str());
    if (!badge.empty())
        definition->LoadTexture(badge.c_str());
    // The badges fade with the hull: the block's cloak values reach their shader.
    m_CloakParams.Bind(definition->GetEffect());
    definition->SetParamBlock(&m_CloakParams);
    // 2.
    const std::vector<BadgeDefinition>& placements = GetBadgeDefinitions();
    // Two limits apply: the ship's own section count guards m_Sections, and kSectionCount guards
    // m_BadgeDecals, which is indexed by the same number.
    for (int32_t s = 0; s < kSectionCount && s < GetSectionCount(); ++s) {
        Model* model = m_Sections[static_cast<size_t>(s)].GetCurrentModel();
        if (!model || !model->IsLoaded())
            continue;
        for (const std::unique_ptr<NamedFrame>& node : model->GetFrames()) {
            if (!node || node->m_Name.empty())
                continue;
            const Mat4 m = model->GetFrameToModel(node.get());
            // Row 3 of the matrix is the node's position in model space, rows 0 and 2 are its x
            // and z axes. The axes are normalised below because a scaled node would give them a
            // length other than 1.
            const Vec3 point(m(3, 0), m(3, 1), m(3, 2));
            // The node's z axis is the surface's outward normal; decals project
            // along the way into the surface.
            Vec3 direction(-m(2, 0), -m(2, 1), -m(2, 2));
            Vec3 tangent(m(0, 0), m(0, 1), m(0, 2));
            Vec3Normalize(direction, direction);
            Vec3Normalize(tangent, tangent);
            Decal* made = nullptr;
            for (const BadgeDefinition& placement : placements) {
                if (placement.m_Name != node->m_Name)
                    continue;
                DecalRequest request;
                request.m_Name = m_BadgeDecalName;
                request.m_Width = placement.m_Width;
                request.m_Height = placement.m_Height;
                request.m_Depth = placement.m_Depth;
                request.m_Orientation = placement.m_Orientation;
                for (const std::unique_ptr<ModelMeshList>& list : model->GetMeshLists()) {
                    if (!list)
                        continue;
                    const Mesh* mesh = list->GetMesh(0);
                    if (!mesh) {
                        LogPrint(2, "NULL lodmesh.  Was \"loadLODs\" specified?\n");
                        mesh = list->GetMesh(1);
                    }
                    // The assignment inside the condition is intended: the first mesh that yields
                    // a decal ends this loop and, through the check after it, the search of the
                    // placements. A node therefore carries at most one badge.
                    if (mesh && (made = decals->CreateDecal(mesh, point, direction, request, &tangent)))
                        break;
                }
                if (made)
                    break;
            }
            if (!made)
                continue;
            made->SetParamBlock(&m_CloakParams);
            // This use is the one ReleaseBadgeDecals gives back, so a decal must enter the
            // section's list once for each AddUse.
            made->AddUse();
            m_BadgeDecals[s].push_back(made);
        }
    }
}

void ShipBase::ReleaseBadgeDecals(int32_t section)
{
    if (section < 0 || section >= kSectionCount)
        return;
    for (Decal* decal : m_BadgeDecals[section]) {
        decal->ReleaseUse();
        // The manager removes the decal only when no other user is left. The list is cleared
        // either way, so a second call for the same section does nothing.
        if (decal->GetUseCount() == 0) {
            if (DecalManager* manager = decal->GetManager())
                manager->RemoveDecal(decal);
        }
    }
    m_BadgeDecals[section].clear();
}

// Both kinds fade over 1.0 and nothing is released, so a later call can bring the looks back.
// Effects already retired by AddSectionHitEffect are not in these lists and go on fading out.
void ShipBase::FadeSectionLooks(int32_t section, bool hitEffects, bool badges)
{
    if (section < 0 || section >= kSectionCount)
        return;
    for (ParticleSystemHandle* handle : m_SectionHitEffects[section]) {
        if (hitEffects)
            handle->GetSystem()->FadeIn(1.0f);
        else
            handle->GetSystem()->FadeOut(1.0f);
    }
    for (Decal* decal : m_BadgeDecals[section]) {
        if (badges)
            decal->FadeIn(1.0f);
        else
            decal->FadeOut(1.0f);
    }
}

const std::vector<Decal*>& ShipBase::GetBadgeDecals(int32_t section) const
{
    // The result is a reference, so an invalid section needs an empty list that outlives the call.
    static const std::vector<Decal*> none;
    return section >= 0 && section < kSectionCount ? m_BadgeDecals[section] : none;
}

// ---- Engine glow, lights, sounds ----

void ShipBase::UpdateEngineGlow()
{
    // 1.
    const float now = BattleTime();
    // This spans the whole gap since the previous call, not one frame. While thrusting the glow
    // gains 5 per unit of time, so a gap of 0.2 adds 1.0; without thrust it drops straight to the
    // minimum, and with the glow switched off it is zero whatever the thrust.
    const float dt = now - m_LastGlowTime;
    m_LastGlowTime = now;
    // 2.
    if (m_bThrusting)
        m_EngineGlow += 5.0f * dt;
    else
        m_EngineGlow = SHIP_MINIMUM_ENGINE_GLOW;
    if (!m_bEngineGlowOn)
        m_EngineGlow = 0.0f;
    // 3.
    if (m_bRebuildGlowMeshes) {
        // The lists hold plain pointers to meshes owned by the section models, so the rebuild flag
        // has to be raised whenever those models change. Every detail level is collected, which
        // keeps the glow right when the level switches.
        m_EngineGlowMeshes.clear();
        m_RededoGlowMeshes.clear();
        for (ShipSectionInstance& section : m_Sections) {
            Model* model = section.GetCurrentModel();
            if (!model || !model->IsLoaded())
                continue;
            for (const std::unique_ptr<ModelMeshList>& list : model->GetMeshLists()) {
                if (!list)
                    continue;
                for (const std::unique_ptr<Mesh>& mesh : list->m_Lods) {
                    if (!mesh)
                        continue;
                    for (int i = 0; i < mesh->GetMaterialCount(); ++i) {
                        const MaterialBinding* binding = mesh->GetBinding(i);
                        const ShaderEffect* effect = binding ? binding->GetEffect() : nullptr;
                        if (!effect)
                            continue;
                        if (effect->GetName() == "EngineGlow")
                            m_EngineGlowMeshes.push_back(mesh.get());
                        else if (effect->GetName() == "RededoEngineGlow")
                            m_RededoGlowMeshes.push_back(mesh.get());
                    }
                }
            }
        }
        m_bRebuildGlowMeshes = false;
    }
    // 4.
    auto setGlow = [](const std::vector<Mesh*>& meshes, float value) {
        for (Mesh* mesh : meshes) {
            // The value goes to each material slot that has its own parameter copy, not just the
            // slot whose effect put the mesh in the list. A mesh listed twice is simply written
            // twice with the same value.
            for (int i = 0; i < mesh->GetMaterialCount(); ++i) {
                if (EffectParams* params = mesh->GetParamCopy(i))
                    params->SetValue(Material::MANUAL_FADE_AMOUNT, &value);
            }
        }
    };
    setGlow(m_EngineGlowMeshes, m_EngineGlow);
    // 5.
    if (m_Species != ship_visuals::kRededoSpecies)
        return;
    const Vec3& momentum = m_RigidBody.m_ActiveConfig.m_Momentum;
    // Momentum times inverse mass is velocity. A momentum of 200 with an inverse mass of 0.01
    // gives speed 2, and with a top speed of 4 the fraction s is 0.5. A top speed of zero gives 0
    // instead of a division by zero.
    const float speed = std::sqrt(Vec3LengthSquared(momentum)) * m_RigidBody.m_InvMass;
    const float s = m_forceLimits.m_MaxSpeed > 0.0f ? speed / m_forceLimits.m_MaxSpeed : 0.0f;
    m_RededoGlowPhase += s * SHIP_REDEDO_ENGINE_GLOW_MULTIPLIER * dt * 5.0f;
    if (!m_bEngineGlowOn)
        m_RededoGlowPhase = 0.0f;
    // The sine is moved from -1..1 to 0..1: phase 0 gives 0.5, a quarter turn gives 1. The phase
    // is wrapped to one turn before the sine, and at a tenth of top speed or below the pulse is
    // held at 0.
    m_RededoGlowPulse =
        s > 0.1f ? (std::sin(std::fmod(m_RededoGlowPhase, 6.2831854820251465f)) + 1.0f) * 0.5f : 0.0f;
    setGlow(m_RededoGlowMeshes, m_RededoGlowPulse);
}

void ShipBase::UpdateSectionLights()
{
    GameCombatSim* battle = GetBattle();
    ParticleSystemManager* particles = battle ? battle->GetParticleSystems() : nullptr;
    // The lights blink on the battle's own step, whatever its frame rate.
    const float frameTime = battle ? battle->GetLastStep() : 0.0f;
    for (ShipSectionInstance& section : m_Sections)
        section.UpdateLights(frameTime, particles);
}

void ShipBase::UpdateSectionSounds()
{
    // The sound sits half a turn about z at the picking sphere's centre.
    Mat4 placed;
    Mat4Identity(placed);
    placed(0, 0) = -1.0f;
    placed(1, 1) = -1.0f;
    const Sphere local = GetLocalPickingSphere();
    placed(3, 0) = local.center.x;
    placed(3, 1) = local.center.y;
    placed(3, 2) = local.center.z;
    // The clock is read once, so the sections updated in this pass share one time.
    const double now = SectionSoundClock();
    for (size_t s = 0; s < m_Sections.size(); ++s) {
        ShipSectionInstance& section = m_Sections[s];
        if (s == 2 || !section.IsAlive() || !section.GetDefinition())
            continue;
        section.m_SectionSound.Update(section.GetDefinition()->m_EngineSoundMinRange, placed, &m_RootFrame,
                                      now);
    }
}

// ---- Per-frame visual update ----

void ShipBase::UpdateVisuals()
{
    if (!m_bVisualsSetUp) {
        m_bVisualsSetUp = true;
        UpdateIntangGhost();
    }
    UpdateEngineGlow();
    if (IsVisibleNow())
        UpdateCloakVisuals();
}

// Fading and the sweep of retired effects come before the culling tests, so they also advance for
// ships out of view. Detail and visuals are updated only for ships that pass both tests. Null
// planes skip the first test but not the distance test.
void ShipBase::PrepareRender(const Vec3& cameraPosition, const Plane planes[6])
{
    SetFade(GetFadeAlpha());
    UpdateFade();
    SweepRetiredHitEffects();
    const Sphere& sphere = GetWorldPickingSphere();
    for (int i = 0; planes && i < 6; ++i) {
        const Vec3& n = planes[i].normal;
        const float distance =
            n.x * sphere.center.x + n.y * sphere.center.y + n.z * sphere.center.z + planes[i].d;
        // The sphere is culled only when it lies wholly behind a plane. With radius 10, a centre
        // at -12 is out, while one at -8 still reaches into view.
        if (distance < -sphere.radius)
            return;
    }
    Vec3 d;
    Vec3Subtract(d, cameraPosition, sphere.center);
    if (Vec3LengthSquared(d) > m_ViewDistance * m_ViewDistance)
        return;
    UpdateSectionDetail(&cameraPosition, false);
    UpdateVisuals();
}

void ShipBase::SetOverrideShader(ShaderEffect* effect, EffectParams* block)
{
    for (ShipSectionInstance& section : m_Sections)
        section.SetOverrideShader(effect, block);
    for (Gun* gun : m_Turrets)
        if (gun)
            gun->SetOverrideShader(effect, block);
}
