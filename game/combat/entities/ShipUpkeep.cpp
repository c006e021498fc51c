// Section upkeep: the section models joined at their sockets under the
// ship's root frame, the ship-wide options and force limits, animations,
// thrusters, section loss, and the queries other parts of the battle ask.
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/render/AnimController.h"
#include "engine/render/Model.h"
#include "game/combat/entities/DamageEffectManager.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/entities/SectionAnimSequence.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/strategy/model/WeaponGroupSet.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstring>
#include <strings.h>

namespace {

// a × b with points as rows (world = local × parent).
Mat4 Mul(const Mat4& a, const Mat4& b)
{
    Mat4 out;
    // The operands are swapped for Mat4Multiply, so that in the result a point goes through a
    // first and then through b.
    Mat4Multiply(out, b, a);
    return out;
}

Mat4 Inverse(const Mat4& m)
{
    Mat4 out;
    // This inverse holds only for rotation plus translation; a frame with scale in it would come
    // out wrong.
    Mat4InverseOrthonormal(out, m);
    return out;
}

// The frame's transform into the ship's space: its chain up to the ship's
// root frame, or to the top while the section is not hung yet.
Mat4 RelativeToShip(const Frame& frame, const Frame& shipRoot)
{
    Mat4 out;
    // The call reports whether the ship's root was met on the way up. If not, the matrix is taken
    // again up to the top of the frame's own chain.
    const bool underShip = frame.GetRelativeMatrix(&out, &shipRoot);
    if (!underShip)
        frame.GetRelativeMatrix(&out, nullptr);
    return out;
}

NamedFrame* FindNode(Model* model, const char* name)
{
    // Null is the answer for a missing or unloaded model and for a null or empty name, so callers
    // need to test only the result.
    return model && model->IsLoaded() && name && *name ? model->FindFrame(name, 5) : nullptr;
}

} // namespace

void ShipBase::AttachSectionFrames()
{
    for (ShipSectionInstance& section : m_Sections) {
        Model* model = section.GetCurrentModel();
        if (!model || !model->IsLoaded())
            continue;
        // Sections whose model is not loaded are skipped and stay unhung until a later call.
        model->GetRoot().SetParent(&m_RootFrame);
    }
    // A hit on any frame leads back to the ship.
    std::vector<Frame*> stack{&m_RootFrame};
    while (!stack.empty()) {
        Frame* frame = stack.back();
        stack.pop_back();
        frame->SetUserData(this);
        for (Frame* child = frame->GetFirstChild(); child; child = child->GetNextSibling())
            stack.push_back(child);
    }
}

void ShipBase::AlignSectionJoints()
{
    const size_t count = m_Sections.size();
    // 1.
    for (size_t i = 1; i < count && i < 3; ++i) {
        if (Model* model = m_Sections[i].GetCurrentModel()) {
            // The roots of sections 1 and 2 go back to identity first, so the joints are worked
            // out from the models' own space and repeated calls do not add up. Section 0 is the
            // fixed piece the others are hung on.
            Mat4Identity(model->GetRoot().GetToParentMatrix());
            model->GetRoot().UpdateWorld();
        }
    }
    // 2.
    for (const SectionJoint& joint : m_SectionJoints) {
        // A joint that names a section the ship lacks, or a node its model lacks, is skipped, and
        // the child keeps its present place.
        if (joint.m_Child < 0 || joint.m_Parent < 0 || static_cast<size_t>(joint.m_Child) >= count ||
            static_cast<size_t>(joint.m_Parent) >= count)
            continue;
        Model* childModel = m_Sections[static_cast<size_t>(joint.m_Child)].GetCurrentModel();
        Model* parentModel = m_Sections[static_cast<size_t>(joint.m_Parent)].GetCurrentModel();
        NamedFrame* childNode = FindNode(childModel, joint.m_pChildNode);
        NamedFrame* parentNode = FindNode(parentModel, joint.m_pParentNode);
        if (!childNode || !parentNode)
            continue;
        // All three matrices are taken in the ship's space. The parent's node is read where it
        // stands now, so a joint must come after the one that places its parent.
        const Mat4 c = RelativeToShip(*childNode, m_RootFrame);
        const Mat4 p = RelativeToShip(*parentNode, m_RootFrame);
        const Mat4 l = RelativeToShip(childModel->GetRoot(), m_RootFrame);
        // With the child's root at identity this comes down to the inverse of c times p, which
        // puts the child's node onto the parent's. A child node at y = 10 and a parent node at y =
        // -5 move the root to y = -15, and the node then lies at -5.
        childModel->GetRoot().GetToParentMatrix() = Mul(Inverse(l), Mul(Mul(l, Inverse(c)), p));
        childModel->GetRoot().UpdateWorld();
    }
}

void ShipBase::UpdateAllCTFOptions()
{
    // Besides collecting options, a call also makes the ship targetable.
    SetTargetable(true);
    ShipOptions all;
    for (const ShipSectionInstance& section : m_Sections) {
        all.ctf |= section.m_EffectiveOptions.m_Low;
        all.ctf2 |= section.m_EffectiveOptions.m_High;
    }
    if (const CombatPlayer* owner = GetCombatPlayer())
        all.ctf2 |= owner->m_Options.m_TechMask.m_High & 0x7000u;
    m_AllCTFOptions = all;
}

void ShipBase::UpdateForceLimits()
{
    // 1.
    m_forceLimits.Reset();
    // A deployed gate keeps the limits as Reset leaves them, and even the minimum speeds at the
    // end are not applied.
    if (m_bDeployedGate)
        return;
    // 2. The floors keep a ship with dead sections able to move a little.
    ShipDynamics floors;
    floors.SetUnbounded();
    // Gives the eight limits as one list of pointers, so the loops can treat forces, torques and
    // speeds alike. The pointers refer to the argument and are good only while it lives.
    auto values = [](ShipDynamics& d) {
        return std::array<float*, 8>{&d.m_Forces.x,  &d.m_Forces.y,  &d.m_Forces.z, &d.m_Torques.x,
                                     &d.m_Torques.y, &d.m_Torques.z, &d.m_MaxSpeed, &d.m_MaxAngularSpeed};
    };
    for (const ShipSectionInstance& section : m_Sections) {
        if (!section.GetDefinition())
            continue;
        ShipDynamics c = section.GetDefinition()->m_ForceLimits;
        const auto cv = values(c);
        const auto fv = values(floors);
        for (size_t i = 0; i < 8; ++i) {
            const float v = *cv[i] * SHIP_DEAD_SECTION_MANEUVER_FACTOR;
            // A floor is the lowest scaled value among the sections. Negative values are left out,
            // or they would pull it below zero.
            if (v >= 0.0f)
                *fv[i] = std::min(*fv[i], v);
        }
        // The definition's limits were copied, so scaling them here does not change the shared
        // definition. A dead section is cut in all eight values, while the emergency slowing
        // touches only the top speed of living ones.
        if (section.GetHealth() < FLT_EPSILON) {
            for (float* v : cv)
                *v *= SHIP_DEAD_SECTION_MANEUVER_FACTOR;
        } else if (m_bEmergencySlow) {
            c.m_MaxSpeed *= SHIP_EMERGENCY_SLOW_SPEED_SCALE;
        }
        // The floors were taken before this factor, so a low manoeuvre factor cannot push the
        // final limits beneath them.
        for (float* v : cv)
            *v *= m_ManeuverFactor;
        m_forceLimits.Combine(c);
    }
    // 3.
    const auto mv = values(m_forceLimits);
    const auto fv = values(floors);
    for (size_t i = 0; i < 8; ++i) {
        // An entry no section has set is still unbounded and is passed over; raising the limit to
        // it would remove the limit altogether.
        if (*fv[i] < FLT_MAX)
            *mv[i] = std::max(*mv[i], *fv[i]);
    }
    // 4. Stutterwarp drives handle otherwise away from a planet: the launch's
    // planet flag decides, whether or not a planet body stands in the battle.
    GameCombatSim* battle = GetBattle();
    if (m_Species == 3 && !(battle && battle->HasPlanetFlag())) {
        Vec3ScaleInPlace(m_forceLimits.m_Forces, SHIP_STUTTERWARP_DEEPSPACE_MANEUVER_FACTOR);
        Vec3ScaleInPlace(m_forceLimits.m_Torques, SHIP_STUTTERWARP_DEEPSPACE_MANEUVER_FACTOR);
    }
    // 5.
    if (IsCloaked()) {
        // The modifier is the share of speed lost: 0.25 leaves three quarters. A ship both cloaked
        // and intangible pays only for the cloak.
        const float factor = 1.0f - CombatTechVars::GetCloakSpeedMod();
        m_forceLimits.m_MaxSpeed *= factor;
        m_forceLimits.m_MaxAngularSpeed *= factor;
    } else if (IsIntangible()) {
        const float factor = 1.0f - CombatTechVars::GetIntangSpeedMod();
        m_forceLimits.m_MaxSpeed *= factor;
        m_forceLimits.m_MaxAngularSpeed *= factor;
    }
    // 6.
    m_forceLimits.m_MaxSpeed = std::max(m_forceLimits.m_MaxSpeed, SHIP_MIN_SPEED);
    m_forceLimits.m_MaxAngularSpeed = std::max(m_forceLimits.m_MaxAngularSpeed, SHIP_MIN_ROTSPEED);
}

void ShipBase::StartSectionAnimations()
{
    GameCombatSim* battle = GetBattle();
    for (ShipSectionInstance& section : m_Sections) {
        AnimController* animation = section.GetAnimation();
        if (!animation)
            continue;
        section.PlaySequence(ANIMEVENT_STARTIDLE);
        const SectionDictionary::Section* definition = section.GetDefinition();
        // A rebel owner changes only the scan-range bit, never the gate bit.
        if (battle && definition && (definition->GetFlags(nullptr) & SECTIONFLAG_GATESHIP) != 0)
            PlayGateDeploy(animation, battle->GetSeedState(), definition->m_Anims, m_bDeployedGate);
    }
}

void ShipBase::AdvanceSectionAnimations(float dt)
{
    for (ShipSectionInstance& section : m_Sections) {
        AnimController* animation = section.GetAnimation();
        Model* model = section.GetCurrentModel();
        if (!animation || !model)
            continue;
        // The controller works out the pose first, and only then can the model take it over; the
        // other way round the model would lag one step behind.
        animation->Advance(dt, nullptr);
        model->ApplyAnimOutputs();
    }
}

void ShipBase::RebuildActiveThrusters()
{
    // Swapping with an empty vector also gives back the memory, which clear would keep.
    std::vector<ThrusterInstance*>().swap(m_ActiveThrusters);
    for (ShipSectionInstance& section : m_Sections) {
        for (ThrusterInstance& thruster : section.m_Thrusters) {
            // The list points into the sections' own thruster lists, so it has to be rebuilt
            // whenever those change. Thrusters without a node have no place on the model and are
            // left out.
            if (thruster.m_pNode)
                m_ActiveThrusters.push_back(&thruster);
        }
    }
}

void ShipBase::UpdateThrusters()
{
    // 1.
    const float now = BattleTime();
    // Thrusters are judged twice a second, and between those moments the last result stands.
    if (now < m_NextThrustersUpdate)
        return;
    m_bThrusting = false;
    m_NextThrustersUpdate = now + 0.5f;
    const Vec3& force = m_RigidBody.m_NetForce;
    // A thousandth of the forward force limit, so tiny corrections do not light the engines. With
    // a limit of 5000, the force along a nozzle's axis must reach 5.
    const float bound = 0.001f * m_forceLimits.m_Forces.y;
    auto fires = [&](const Frame& frame) {
        const Mat4& m = frame.GetToRootMatrix();
        // Row 1 of the matrix is the frame's y axis, the forward axis. The dot product below
        // measures how much of the net force points along it.
        const Vec3 forward(m(1, 0), m(1, 1), m(1, 2));
        return !m_bDeployedGate && force.x * forward.x + force.y * forward.y + force.z * forward.z >= bound;
    };
    // 2.
    bool thrust = false;
    GameCombatSim* battle = GetBattle();
    ParticleSystemManager* particles = battle ? battle->GetParticleSystems() : nullptr;
    const bool shown = IsVisibleNow() && m_bEngineGlowOn;
    for (ThrusterInstance* thruster : m_ActiveThrusters) {
        // A cloaked ship shows no thrust on its nozzles, but the ship's own flag and the engine
        // sound still follow the force.
        thruster->m_bThrusting = fires(*thruster->m_pNode) && !IsCloaked();
        if (fires(*thruster->m_pNode)) {
            m_bThrusting = true;
            thrust = true;
        }
        thruster->Update(thruster->m_bThrusting, shown, particles);
    }
    // 3.
    if (m_ActiveThrusters.empty())
        thrust = fires(m_RootFrame);
    // 4.
    if (!m_Sections.empty()) {
        // The engine is section 2 on a ship of three or more sections, and section 0 on a smaller
        // one. A dead engine section gets no further sound updates.
        ShipSectionInstance& engine = m_Sections[m_Sections.size() > 2 ? 2 : 0];
        if (engine.IsAlive() && engine.GetDefinition()) {
            Mat4 placed;
            Mat4Identity(placed);
            // Turning x and y around makes a half turn about the z axis, so the sound points
            // backwards from the centre of the picking sphere.
            placed(0, 0) = -1.0f;
            placed(1, 1) = -1.0f;
            const Sphere local = GetLocalPickingSphere();
            placed(3, 0) = local.center.x;
            placed(3, 1) = local.center.y;
            placed(3, 2) = local.center.z;
            engine.m_EngineSound.Update(thrust, engine.GetDefinition()->m_EngineSoundMinRange, placed,
                                        &m_RootFrame);
        }
    }
}

void ShipBase::SetSectionLook(int32_t kind)
{
    for (ShipSectionInstance& section : m_Sections)
        section.SetLook(kind);
    // The ship takes part in traffic avoidance only with look 0.
    m_nav.SetTrafficActive(kind == 0);
}

void ShipBase::RefreshRootFrame()
{
    const RigidBody::Config& config = m_RigidBody.m_ActiveConfig;
    Mat4& m = m_RootFrame.GetToParentMatrix();
    Mat4FromQuat(m, config.m_Orientation);
    m(3, 0) = config.m_Centroid.x;
    m(3, 1) = config.m_Centroid.y;
    m(3, 2) = config.m_Centroid.z;
    // The frames must be placed before the picking sphere is worked out, or it would enclose the
    // ship's former position.
    m_RootFrame.UpdateWorld();
    // Refreshes every object's bounds first.
    UpdatePickingSphere();
}

void ShipBase::OnSectionLost(int32_t index)
{
    ShipSectionInstance* section = GetSection(index);
    if (!section)
        return;
    // 1.
    // The lost section's health is already gone: before the change it still counted.
    const bool hadScan = HasCapability5() || (section->m_Capabilities[0] & 0x20) != 0;
    const bool hadCloak = CombatTechVars::HasCloakTech(m_AllCTFOptions.ctf) ||
                          CombatTechVars::HasImprovedCloakTech(m_AllCTFOptions.ctf);
    // 2.
    for (size_t t = 0; t < m_Turrets.size(); ++t) {
        Gun* gun = m_Turrets[t];
        if (!gun || gun->GetSectionIndex() != index)
            continue;
        // The banks drop the gun before it is deleted, and its slot stays as null so the other
        // turrets keep their indices.
        if (m_pWeapons)
            m_pWeapons->OnGunDestroyed(gun);
        delete gun;
        m_Turrets[t] = nullptr;
    }
    if (m_pDamageEffects)
        m_pDamageEffects->OnSectionLost(index);
    // 3.
    if (m_ShipClass != kClassDreadnought)
        section->ShowDestroyedModel();
    // 4.
    AttachSectionFrames();
    AlignSectionJoints();
    UpdateForceLimits();
    UpdateAllCTFOptions();
    UpdateShield();
    UpdateCommandRating();
    RefreshRootFrame();
    RebuildActiveThrusters();
    m_ShaderCloakValue = -1.0f;
    UpdateCloakVisuals();
    // 5.
    section->PlaySequence(ANIMEVENT_STARTIDLE);
    // 6. The wreck of the section burns; its badges go.
    if (m_pDamageEffects && m_ShipClass >= kClassDestroyer && m_ShipClass <= kClassDreadnought) {
        // Indexed by ship class from destroyer to dreadnought, so the range test above guards the
        // array. A cruiser's lost section, the middle entry, gets 7 burning hits.
        static const int kBurnCount[3] = {2, 7, 13};
        for (int i = 0; i < kBurnCount[m_ShipClass]; ++i)
            m_pDamageEffects->SectionHit(0.0f, this, index);
    }
    ReleaseBadgeDecals(index);
    // 7.
    OnSectionDestroyed(index);
    // 8.
    if (GameCombatSim* battle = GetBattle()) {
        // The battle is told only when this loss took the last source of the ability; a ship that
        // keeps another one stays listed.
        if (hadScan && !HasCapability5())
            battle->ForgetCloakDetectorShip(this);
        if (hadCloak && !HasCloakTech())
            battle->ForgetCloakingShip(this);
    }
    // 9.
    m_bRebuildGlowMeshes = true;
    if (m_bDeployedGate && index == 0)
        m_bDeployedGate = false;
}

void ShipBase::ApplyWeaponGroups(const WeaponGroupSet* groups)
{
    if (!groups || !m_pWeapons)
        return;
    for (WeaponBank& bank : m_pWeapons->GetBanks())
        bank.SetGroup(groups->GroupOfBank(bank.m_SectionIndex, bank.m_BankIndex));
}

void ShipBase::GetGroupBanks(int32_t group, BankMask& held, BankMask& all) const
{
    // Both masks are cleared before the weapons are tested, so the caller gets empty masks for an
    // unarmed ship. Banks in held are always in all as well.
    held = BankMask();
    all = BankMask();
    if (!m_pWeapons)
        return;
    for (const WeaponBank& bank : m_pWeapons->GetBanks()) {
        if (bank.GetGroup() != group)
            continue;
        all.Set(bank.m_SectionIndex, bank.m_BankIndex);
        if (bank.IsHoldFire())
            held.Set(bank.m_SectionIndex, bank.m_BankIndex);
    }
}

TripleSum ShipBase::GetSectionHealths() const
{
    TripleSum sum;
    // The result has three slots, so sections beyond the third are left out, unlike in the total
    // below.
    for (size_t i = 0; i < m_Sections.size() && i < 3; ++i)
        sum.Set(static_cast<int32_t>(i), m_Sections[i].GetHealth());
    return sum;
}

float ShipBase::GetTotalSectionHealth() const
{
    float total = 0.0f;
    for (const ShipSectionInstance& section : m_Sections)
        total += section.GetHealth();
    return total;
}

// Returns 0 for heavy damage, 1 for moderate and 2 for light or none. Below dreadnought the worst
// section decides: 100 of 100 and 30 of 100 give 0.3 and level 0.
int32_t ShipBase::GetDamageLevel() const
{
    float r = 1.0f;
    if (m_ShipClass < kClassDreadnought) {
        for (const ShipSectionInstance& section : m_Sections) {
            const float max = section.GetDefinition() ? section.GetDefinition()->m_Health : 0.0f;
            if (max > 0.0f && section.GetHealth() < max)
                r = std::min(r, section.GetHealth() / max);
        }
    } else {
        // Larger ships go by the sum over their sections, so one ruined section weighs less.
        // Health of 650 out of 1000 gives 0.65 and level 1. Without any defined health the ship
        // counts as whole.
        float health = 0.0f, max = 0.0f;
        for (const ShipSectionInstance& section : m_Sections) {
            health += section.GetHealth();
            max += section.GetDefinition() ? section.GetDefinition()->m_Health : 0.0f;
        }
        r = max > 0.0f ? health / max : 1.0f;
    }
    return r < 0.33f ? 0 : (r < 0.66f ? 1 : 2);
}

// Part numbers below kTurretPartBase are section indices, those from there up to kShieldPart are
// guns counted from the base, and the shield and anything above belong to no section, hence -1.
int32_t ShipBase::GetSectionOfPart(int32_t part) const
{
    if (part < kTurretPartBase)
        return part;
    if (part >= kShieldPart)
        return -1;
    return m_pWeapons ? m_pWeapons->GetSectionOfGun(part - kTurretPartBase) : -1;
}

void ShipBase::FindSectionNodes(int32_t index, const char* prefix, std::vector<Frame*>& out) const
{
    const ShipSectionInstance* section = GetSection(index);
    Model* model = section ? section->GetCurrentModel() : nullptr;
    if (!model || !prefix)
        return;
    // Only the prefix is compared, without regard to case, so an empty prefix matches all frames.
    // Matches are added to what out already holds, and the frames still belong to the model.
    const size_t length = std::strlen(prefix);
    for (const std::unique_ptr<NamedFrame>& frame : model->GetFrames()) {
        if (strncasecmp(frame->m_Name.c_str(), prefix, length) == 0)
            out.push_back(frame.get());
    }
}

int32_t ShipBase::GetCrewCapacity() const
{
    // Section health plays no part, so a damaged ship keeps its full capacity. PoolCrew shares
    // crew by this number.
    int32_t capacity = 0;
    for (const ShipSectionInstance& section : m_Sections) {
        if (section.GetDefinition())
            capacity += section.GetDefinition()->m_Crew;
    }
    return capacity;
}

void ShipBase::SetClipPlanesActive(bool on)
{
    // Switching on twice keeps the callback already there, and switching off without one does
    // nothing.
    if (!on)
        m_pClipPlaneCallback.reset();
    else if (!m_pClipPlaneCallback)
        m_pClipPlaneCallback = std::make_unique<ClipPlaneCallback>(*this);
    // The cloak shader values and the meshes' pre-draw callbacks take the
    // planes with the ship's shader values.
}

void ShipBase::UpdateSectionDetail(const Vec3* cameraPosition, bool force)
{
    // 1.
    const uint8_t visibility = m_bVisible;
    // Compared as the stored number and not as yes or no, so a change between two visible states
    // also counts.
    const bool visibilityChanged = visibility != m_LastSeenVisibility;
    m_LastSeenVisibility = visibility;
    bool nearChanged = false;
    if (cameraPosition) {
        Vec3 d;
        Vec3Subtract(d, *cameraPosition, m_RigidBody.m_ActiveConfig.m_Centroid);
        // Squared distances are compared, which saves the root. Without a camera the last near
        // state stays.
        const bool isNear =
            Vec3LengthSquared(d) < SHIP_NOLOD_DECAL_FADE_DISTANCE * SHIP_NOLOD_DECAL_FADE_DISTANCE;
        nearChanged = isNear != m_bNear;
        m_bNear = isNear;
    }
    // 2.
    const bool visible = visibility != 0;
    for (size_t s = 0; s < m_Sections.size(); ++s) {
        ShipSectionInstance& section = m_Sections[s];
        // 100 stands for a model with no level-of-detail choice. Otherwise the finest level in use
        // counts: mesh lists at levels 2 and 1 give 1.
        int32_t d = 100;
        if (const Model* model = section.GetCurrentModel()) {
            for (const std::unique_ptr<ModelMeshList>& list : model->GetMeshLists()) {
                if (list->m_Lods.size() >= 2)
                    d = std::min(d, static_cast<int32_t>(list->m_LodIndex));
            }
        }
        bool changed = false;
        bool far = false;
        if (d != 100) {
            changed = d != section.m_DetailLevel || force || visibilityChanged;
        } else {
            // Without levels to go by, crossing the near distance triggers the refresh instead,
            // and the section counts as level 0.
            changed = force || visibilityChanged || nearChanged;
            far = nearChanged && !m_bNear;
            d = 0;
        }
        if (!changed)
            continue;
        section.m_DetailLevel = d;
        // The ship's own table has kSectionCount entries, so sections beyond them keep the level
        // only in themselves.
        if (s < static_cast<size_t>(kSectionCount))
            m_SectionDetail[s] = d;
        // Ships above destroyer class keep effects one level longer. At level 1 a destroyer shows
        // decals but no hit effects, while a larger ship shows both and drops the hit effects at
        // level 2.
        const int32_t k = m_ShipClass > kClassDestroyer ? 1 : 0;
        section.m_bHitEffectsShown = visible && d <= k && !far;
        section.m_bDecalsShown = visible && d <= k + 1;
        FadeSectionLooks(static_cast<int32_t>(s), section.m_bHitEffectsShown, section.m_bDecalsShown);
        // While the ship is cloaked its section lights are left as they are.
        if (!IsCloaked()) {
            if (section.m_bDecalsShown) {
                section.m_bLightsShown = m_bLightsOn;
                section.SetLightsOn(m_bLightsOn);
            } else if (!(section.m_Capabilities[1] & 0x40)) {
                section.m_bLightsShown = false;
                section.SetLightsOn(false);
            }
        }
    }
}
