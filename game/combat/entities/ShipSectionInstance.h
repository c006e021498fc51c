#pragma once
// One section of a ship in battle (mission, command or engine): its
// definition, options, health, models and the scene objects that put the
// current model into the world, its thrusters and its gun banks.
#include "game/combat/entities/SectionSound.h"
#include "game/combat/entities/ShipLight.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/defs/SectionDictionary.h"
#include "game/strategy/model/CombatTechVars.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AnimController;
class EffectParams;
class Frame;
class Model;
class ParticleSystemHandle;
class ParticleSystemManager;
class SceneModelAdapter;
class SceneObject;
class ShaderEffect;
class ShipBase;
class ShipSectionEntry;

// A thruster of a section: its definition and the node it fires from on the
// current model (null when the model lacks it), with its thrust and idle
// effects (presentation only).
struct ThrusterInstance {
    // Stops the effects of an earlier model and finds the node on this one.
    void AttachToModel(Model* model);
    void Detach();
    void StopEffects();
    // Off stops both effects; otherwise the effect of the state plays on the
    // node, spawned through particles when not running.
    void Update(bool thrusting, bool on, ParticleSystemManager* particles);
    uint32_t SyncLogState() const;

    const SectionThruster* m_pDefinition = nullptr;
    Frame* m_pNode = nullptr;
    ParticleSystemHandle* m_pThrustEffect = nullptr;
    ParticleSystemHandle* m_pIdleEffect = nullptr;
    bool m_bThrusting = false;
};

class ShipSectionInstance {
public:
    // Below this a section counts as destroyed.
    static constexpr float kAliveHealth = 1.1920929e-7f;

    ShipSectionInstance();
    ~ShipSectionInstance();
    ShipSectionInstance(ShipSectionInstance&&) noexcept;
    ShipSectionInstance& operator=(ShipSectionInstance&&) noexcept;

    // Builds the section from its definition and the launch entry.
    void Init(const SectionDictionary::Section* definition, const ShipSectionEntry& entry, ShipBase& ship,
              int32_t sectionIndex);
    // Health; crossing zero either way switches the section's techs.
    void SetHealth(float health);
    float GetHealth() const { return m_Health; }
    bool IsAlive() const { return m_Health >= kAliveHealth; }
    void UpdateTechs();
    void AddCapabilityBits(uint32_t bits);

    // The model becomes current: scene objects rebuilt, thrusters and gun
    // banks bound to it.
    void SetModel(Model* model);
    void BuildModelInstances(Model* model);
    void ReleaseModelInstances();
    // The battle takes the drawn parts of the model again, after its meshes
    // were given another effect (a gas cloud's shader).
    void RefreshDrawnParts();
    // Every part of the current model draws with effect and block (the
    // block not owned, outliving the override); null gives the parts back
    // their own materials, on the model the override was put on.
    void SetOverrideShader(ShaderEffect* effect, EffectParams* block);
    bool HasOverrideShader() const { return m_pOverrideModel != nullptr; }
    // Once: the destroyed model replaces the normal one.
    void ShowDestroyedModel();
    // Renames the model's socket nodes "fore" and "aft".
    void TagJointNodes(Model* model);
    void SetLook(int32_t kind);
    // The animation handle of the model shown.
    AnimController* GetAnimation() const;
    // The section's sequences for an animation event (SectionAnim.h), on the
    // animation handle of the model shown, with the battle's seed A.
    void PlaySequence(int32_t event);
    // The named set as a weapon deployment, then the section's weapon sequences.
    void PlaySequenceByName(const char* name);
    // The lit nodes of a model: one light part per node named in the ship
    // light table, with its decals, all starting at one clock-random phase.
    void BuildLightParts(Model* model);
    // Each light part unhooked, its effect stopped and its decals released.
    void ReleaseLightParts();
    void SetLightsOn(bool on);
    void UpdateLights(float frameTime, ParticleSystemManager* particles);
    const std::vector<ShipLightPart>& GetLightParts() const { return m_LightParts; }

    const SectionDictionary::Section* GetDefinition() const { return m_pDefinition; }
    Model* GetCurrentModel() const { return m_pCurrentModel; }
    const std::vector<SceneObject*>& GetModelInstances() const { return m_ModelInstances; }
    float GetLaserRicochetModifier() const { return m_LaserRicochet; }
    float GetBallisticRicochetModifier() const { return m_BallisticRicochet; }
    int32_t GetSectionIndex() const { return m_SectionIndex; }
    bool IsDestroyedModelShown() const { return m_bDestroyedShown; }

    const SectionDictionary::Section* m_pDefinition = nullptr;
    CombatTechMask m_Options;
    CombatTechMask m_EffectiveOptions;
    bool m_bDestroyedShown = false;
    Model* m_pCurrentModel = nullptr;
    SceneObject* m_pRootInstance = nullptr;
    std::unique_ptr<Model> m_pNormalModel;
    std::unique_ptr<Model> m_pDestroyedModel;
    AnimController* m_pNormalAnim = nullptr;
    AnimController* m_pDestroyedAnim = nullptr;
    int32_t m_JointNodes[2] = {-1, -1};
    int32_t m_JointNodeCount = 0;
    std::vector<ThrusterInstance> m_Thrusters;
    std::vector<ShipLightPart> m_LightParts;
    SectionSound m_SectionSound;
    EngineSound m_EngineSound;
    std::vector<SectionGunBank> m_GunBanks;
    float m_Health = 0.0f;
    std::string m_ArtNames[3];
    float m_LaserRicochet = 0.0f;
    float m_BallisticRicochet = 0.0f;
    int32_t m_OwnerValue = 0;
    int32_t m_SectionIndex = 0;
    bool m_bSpawned = false;
    uint32_t m_Capabilities[2] = {0, 0};
    int32_t m_Look = 0;
    // What the section shows by its level of detail (the visual effects
    // read these): its hit effects, its badge decals, its lights.
    int32_t m_DetailLevel = 0;
    bool m_bHitEffectsShown = true;
    bool m_bDecalsShown = true;
    bool m_bLightsShown = true;
    ShipBase* m_pShip = nullptr;

private:
    void DestroyAnimations();

    std::vector<SceneObject*> m_ModelInstances;
    std::vector<std::unique_ptr<SceneModelAdapter>> m_Adapters;
    // The model whose parts draw with an override shader, or null.
    Model* m_pOverrideModel = nullptr;
};
