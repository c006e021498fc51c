/*
 * Runs one ship section through a battle: Init loads its models and weapons from the definition,
 * SetModel puts one model into the world, and SetHealth and ShowDestroyedModel carry it into its
 * destroyed state. The raw pointer m_pCurrentModel refers to one of the two owned models, and
 * joint nodes, scene objects, thrusters and gun banks are bound to that model, so a change of
 * model goes through SetModel. Health and model are separate: crossing the alive threshold
 * re-evaluates the techs and leaves the model shown as it is.
 */
#include "game/combat/entities/ShipSectionInstance.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/fx/DecalManager.h"
#include "engine/fx/battle/SceneModelAdapter.h"
#include "engine/render/Mesh.h"
#include "engine/render/Model.h"
#include "game/combat/entities/SectionAnimSequence.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/strategy/model/ShipLaunchParams.h"

namespace {

const char* const kSectionTypeNames[3] = {"Mission", "Command", "Engine"};

} // namespace

ShipSectionInstance::ShipSectionInstance() = default;
ShipSectionInstance::ShipSectionInstance(ShipSectionInstance&&) noexcept = default;
ShipSectionInstance& ShipSectionInstance::operator=(ShipSectionInstance&&) noexcept = default;

ShipSectionInstance::~ShipSectionInstance()
{
    // The body runs before the members are destroyed, so both models are still alive while light
    // parts and thruster effects let go of their nodes and the scene objects of their adapters.
    ReleaseLightParts();
    for (ThrusterInstance& thruster : m_Thrusters)
        thruster.StopEffects();
    ReleaseModelInstances();
    DestroyAnimations();
}

void ShipSectionInstance::DestroyAnimations()
{
    delete m_pNormalAnim;
    delete m_pDestroyedAnim;
    // Cleared because Init runs this too, and a definition without a model file leaves the pointer
    // as it is here.
    m_pNormalAnim = nullptr;
    m_pDestroyedAnim = nullptr;
}

void ShipSectionInstance::Init(const SectionDictionary::Section* definition, const ShipSectionEntry& entry,
                               ShipBase& ship, int32_t sectionIndex)
{
    // 1.
    m_pShip = &ship;
    m_SectionIndex = sectionIndex;
    m_pDefinition = definition;
    if (!definition)
        return;
    // On a fresh section health rises from 0 to the definition's value, which counts as a revival
    // and runs UpdateTechs before m_Options is filled; step 7 runs it again with the entry's
    // options.
    SetHealth(definition->m_Health);
    // 2.
    m_ArtNames[0] = definition->m_Name;
    m_ArtNames[1] = definition->m_DisplayName;
    m_ArtNames[2] = definition->m_Abbreviation;
    // 3. Both models come from the same files on every machine: mounts,
    // sockets and thrusters are read from them.
    DestroyAnimations();
    m_pNormalModel = std::make_unique<Model>();
    if (!definition->m_Model.empty())
        m_pNormalModel->Load(definition->m_Model.c_str(), true, &m_pNormalAnim);
    m_pDestroyedModel = std::make_unique<Model>();
    // Other ship classes keep an empty Model here, so showing it gives them no scene object:
    // BuildModelInstances releases the old ones and returns on a model that is not loaded.
    if (!definition->m_DamagedModel.empty() && (definition->m_ShipClass == 0 || definition->m_ShipClass == 1))
        m_pDestroyedModel->Load(definition->m_DamagedModel.c_str(), true, &m_pDestroyedAnim);
    // 4.
    const size_t expected = definition->m_Banks.size();
    const size_t supplied = entry.m_BankWeaponIds.size();
    if (supplied > 0 && supplied != expected) {
        LogPrint(2, "[%s] Supplied gun bank count (%i) does not match expected gun bank count (%i).\n",
                 definition->m_Name.c_str(), static_cast<int>(supplied), static_cast<int>(expected));
    }
    m_GunBanks.assign(expected, SectionGunBank());
    for (size_t i = 0; i < expected; ++i) {
        // The definition sets the number of banks, and a wrong count is merely logged. With 3
        // expected and 2 supplied, the last bank asks for weapon -1; with 5 supplied, the last two
        // ids are ignored.
        const int32_t id = i < supplied ? entry.m_BankWeaponIds[i] : -1;
        m_GunBanks[i].ChooseWeapon(definition->m_Banks[i], definition->m_Mounts, id);
    }
    // 5.
    m_Thrusters.assign(definition->m_Thrusters.size(), ThrusterInstance());
    // These point into the definition's own vector, so the definition has to outlive the section
    // with that vector unchanged.
    for (size_t i = 0; i < m_Thrusters.size(); ++i)
        m_Thrusters[i].m_pDefinition = &definition->m_Thrusters[i];
    m_SectionSound = SectionSound(definition->m_SectionSound, definition->m_SectionSoundRepeat);
    m_EngineSound = EngineSound(definition->m_EngineSound, definition->m_EngineIdleSound);
    // 6.
    m_Options = entry.m_CombatTechMask;
    // Banks and thrusters have to exist by now, since SetModel binds the ones it finds in the two
    // vectors.
    SetModel(m_pNormalModel.get());
    // 7.
    UpdateTechs();
    const uint32_t flags = definition->GetFlags(nullptr);
    // Added to what the words already hold; unlike m_OwnerValue, these bits are not taken away by
    // UpdateTechs when the section dies.
    m_Capabilities[0] |= flags;
    m_Capabilities[1] |= flags;
}

// The techs change when health changes sides of kAliveHealth: 50 to 20 just stores the number, 20
// to 0 logs the loss and drops the techs, and 0 to 0 does nothing further.
void ShipSectionInstance::SetHealth(float health)
{
    const bool wasAlive = m_Health >= kAliveHealth;
    const bool isAlive = health >= kAliveHealth;
    const bool crossing = wasAlive != isAlive;
    if (crossing) {
        LogPrint(3, isAlive ? "Ship section revived, all related techs restored.\n"
                            : "Ship section destroyed, all related techs removed.\n");
    }
    // Stored before UpdateTechs, which asks IsAlive and would otherwise judge the old health.
    m_Health = health;
    if (crossing)
        UpdateTechs();
}

void ShipSectionInstance::UpdateTechs()
{
    // A section of ship class 2 keeps its techs after its health is gone; the other classes fall
    // back to a default mask and a zero owner value.
    const bool dreadnought = m_pDefinition && m_pDefinition->m_ShipClass == 2;
    if (!IsAlive() && !dreadnought) {
        m_EffectiveOptions = CombatTechMask();
        m_OwnerValue = 0;
    } else {
        m_EffectiveOptions = m_Options;
        m_OwnerValue = m_pDefinition ? static_cast<int32_t>(m_pDefinition->GetFlags(nullptr)) : 0;
    }
    // Computed from the effective mask, not from m_Options, so the modifiers follow the loss and
    // the return of the techs.
    m_LaserRicochet = CombatTechVars::GetLaserRicochetMod(m_EffectiveOptions.m_Low);
    m_BallisticRicochet = CombatTechVars::GetBallisticRicochetMod(m_EffectiveOptions.m_Low);
    if (!IsVerbosityBelow(4)) {
        const int32_t type = m_pDefinition ? m_pDefinition->m_SectionType : 0;
        LogPrint(4, "  %s section techs: ", type >= 0 && type < 3 ? kSectionTypeNames[type] : "?");
        LogCombatTechs(m_EffectiveOptions.m_Low, m_EffectiveOptions.m_High, 4);
        LogPrint(4, "\n");
    }
    if (GameCombatSim* battle = GameCombatSim::GetInstance())
        battle->OnSectionTechsChanged(m_pShip, m_SectionIndex);
}

void ShipSectionInstance::AddCapabilityBits(uint32_t bits)
{
    m_Capabilities[0] |= bits;
    m_Capabilities[1] |= bits;
}

// A null or unloaded model is accepted: joint nodes and scene objects are cleared, and thrusters
// and banks are still handed the pointer so that they do not stay on the earlier model's nodes.
void ShipSectionInstance::SetModel(Model* model)
{
    m_pCurrentModel = model;
    TagJointNodes(model);
    BuildModelInstances(model);
    for (ThrusterInstance& thruster : m_Thrusters)
        thruster.AttachToModel(model);
    for (SectionGunBank& bank : m_GunBanks)
        bank.AttachToModel(model);
}

void ShipSectionInstance::ReleaseModelInstances()
{
    // The scene objects hold raw pointers to the adapters, so they go first. m_pRootInstance is an
    // alias of a list entry and is not deleted by itself.
    for (SceneObject* object : m_ModelInstances) {
        delete object;
    }
    m_ModelInstances.clear();
    m_Adapters.clear();
    m_pRootInstance = nullptr;
}

void ShipSectionInstance::BuildModelInstances(Model* model)
{
    ReleaseModelInstances();
    if (!model || !model->IsLoaded())
        return;
    // One scene object carries the section model's meshes: the world's box
    // hulls, bounds and rays take them from the collision level, the same on
    // every machine whatever the display settings.
    auto adapter = std::make_unique<SceneModelAdapter>(model);
    auto* object = new SceneObject();
    object->m_Model.m_pModel = adapter.get();
    object->m_Model.m_pFrame = &model->GetRoot();
    object->m_PartCode = m_SectionIndex >= 0 && m_SectionIndex <= 2 ? m_SectionIndex : 0;
    if (m_pShip)
        PhysicalEntity::AttachObject(m_pShip, object);
    // Moving the unique_ptr leaves the adapter at the same address, so the object's pointer to it
    // stays good.
    m_Adapters.push_back(std::move(adapter));
    m_ModelInstances.push_back(object);
    m_pRootInstance = object;
}

void ShipSectionInstance::RefreshDrawnParts()
{
    for (const std::unique_ptr<SceneModelAdapter>& adapter : m_Adapters)
        adapter->Refresh();
}

void ShipSectionInstance::SetOverrideShader(ShaderEffect* effect, EffectParams* block)
{
    // A model shown no longer keeps an earlier override.
    if (effect && m_pOverrideModel && m_pOverrideModel != m_pCurrentModel)
        SetOverrideShader(nullptr, nullptr);
    // Setting works on the model shown, clearing on the one that carries the override. The call
    // above recurses once at most, because a null effect skips that branch; clearing with no
    // override finds null here and returns.
    Model* model = effect ? m_pCurrentModel : m_pOverrideModel;
    if (!model || !model->IsLoaded())
        return;
    model->SetOverrideEffect(effect, block);
    m_pOverrideModel = effect ? model : nullptr;
    RefreshDrawnParts();
}

void ShipSectionInstance::ShowDestroyedModel()
{
    if (m_bDestroyedShown)
        return;
    // Set before SetModel, because TagJointNodes picks the damaged socket names by this flag.
    m_bDestroyedShown = true;
    if (m_pCurrentModel)
        m_pCurrentModel->GetRoot().SetParent(nullptr);
    SetModel(m_pDestroyedModel.get());
    if (m_bSpawned)
        BuildLightParts(m_pCurrentModel);
}

void ShipSectionInstance::ReleaseLightParts()
{
    for (ShipLightPart& part : m_LightParts)
        part.Release();
    m_LightParts.clear();
}

void ShipSectionInstance::BuildLightParts(Model* model)
{
    // 1.
    ReleaseLightParts();
    if (!model || !model->IsLoaded())
        return;
    const GameCombatSim* battle = m_pShip ? m_pShip->GetBattle() : nullptr;
    const float now = battle ? battle->GetTime() : 0.0f;
    DecalManager* decals = GetDecalManager();
    // 2.
    for (const std::unique_ptr<NamedFrame>& node : model->GetFrames()) {
        const ShipLight* light = node ? FindShipLight(node->m_Name) : nullptr;
        if (!light)
            continue;
        m_LightParts.emplace_back(light, node.get(), now);
        // 3.
        if (light->m_Decal.empty() || !decals)
            continue;
        // Row 3 of the matrix is the node's position and row 2 its z axis, both in model space.
        const Mat4 m = model->GetFrameToModel(node.get());
        const Vec3 point(m(3, 0), m(3, 1), m(3, 2));
        // The node's z axis is the surface's outward normal; decals project
        // along the way into the surface.
        Vec3 direction(-m(2, 0), -m(2, 1), -m(2, 2));
        Vec3Normalize(direction, direction);
        DecalRequest request;
        request.m_Name = light->m_Decal;
        request.m_Width = 6.5f;
        request.m_Height = 6.5f;
        request.m_Depth = 0.5f;
        request.m_Orientation = 0.0f;
        for (const std::unique_ptr<ModelMeshList>& list : model->GetMeshLists()) {
            if (const Mesh* mesh = list ? list->GetMesh(0) : nullptr)
                m_LightParts.back().AddDecal(decals->CreateDecal(mesh, point, direction, request));
        }
    }
    // 4. One phase for the section: its lights blink together.
    const float r = ClockRandomFloat();
    for (ShipLightPart& part : m_LightParts)
        part.SetPhase(r * part.GetLight()->m_Period);
}

void ShipSectionInstance::SetLightsOn(bool on)
{
    for (ShipLightPart& part : m_LightParts)
        part.SetOn(on);
}

void ShipSectionInstance::UpdateLights(float frameTime, ParticleSystemManager* particles)
{
    for (ShipLightPart& part : m_LightParts)
        part.Update(frameTime, particles);
}

void ShipSectionInstance::TagJointNodes(Model* model)
{
    m_JointNodeCount = 0;
    m_JointNodes[0] = m_JointNodes[1] = -1;
    if (!model || !model->IsLoaded() || !m_pDefinition)
        return;
    const std::string& foreName =
        m_bDestroyedShown ? m_pDefinition->m_DamagedSocketFore : m_pDefinition->m_SocketFore;
    const std::string& aftName =
        m_bDestroyedShown ? m_pDefinition->m_DamagedSocketAft : m_pDefinition->m_SocketAft;
    const std::pair<const std::string*, const char*> names[2] = {{&foreName, "fore"}, {&aftName, "aft"}};
    for (const auto& [name, tag] : names) {
        if (name->empty())
            continue;
        const int index = model->FindFrameIndex(name->c_str(), 5);
        if (index < 0)
            continue;
        // Packed from the front: when the fore socket is missing, the aft node lands in slot 0 and
        // the count is 1, so the node's new name tells which end it is, not the slot.
        m_JointNodes[m_JointNodeCount++] = index;
        model->GetFrames()[static_cast<size_t>(index)]->m_Name = tag;
    }
    model->GetRoot().UpdateWorld();
}

void ShipSectionInstance::SetLook(int32_t kind)
{
    if (kind < 0 || kind > 3)
        return;
    // What a look draws like is the renderer's business; the section keeps it.
    m_Look = kind;
}

AnimController* ShipSectionInstance::GetAnimation() const
{
    return m_bDestroyedShown ? m_pDestroyedAnim : m_pNormalAnim;
}

void ShipSectionInstance::PlaySequence(int32_t event)
{
    AnimController* animation = GetAnimation();
    GameCombatSim* battle = m_pShip ? m_pShip->GetBattle() : nullptr;
    if (!animation || !battle || !m_pDefinition)
        return;
    // The battle's seed state goes into the playback, which is why nothing plays for a section
    // outside a battle.
    PlayEventAnims(animation, battle->GetSeedState(), m_pDefinition->m_Anims, event);
}

void ShipSectionInstance::PlaySequenceByName(const char* name)
{
    AnimController* animation = GetAnimation();
    GameCombatSim* battle = m_pShip ? m_pShip->GetBattle() : nullptr;
    if (!animation || !battle || !m_pDefinition)
        return;
    PlayWeaponDeploy(animation, battle->GetSeedState(), m_pDefinition->m_Anims, name);
}
