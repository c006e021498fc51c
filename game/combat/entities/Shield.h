#pragma once
// A ship's energy shield: the bubble around the ship that takes the hits
// routed to it while it holds, collapses when its health is gone and comes
// back after its recharge time. Its strength, recharge and look follow from
// the ship's combat technology mask and class (MakeShieldDesc).
#include "game/combat/entities/Actor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Model;
class SceneModelAdapter;
class SceneObject;
class ShipBase;

struct ShieldDesc {
    // Shield kinds (CombatTechVars::GetShieldType).
    static constexpr int32_t kNone = 0;
    static constexpr int32_t kDeflector = 1;
    static constexpr int32_t kMarkOne = 2;
    static constexpr int32_t kMarkFour = 5;
    static constexpr int32_t kMeson = 6;
    static constexpr int32_t kGravitic = 7;

    int32_t Type = kNone;
    // Full health, already scaled by the ship class.
    float Health = 0.0f;
    float RicochetMod = 0.0f;
    // Seconds from collapse to return; FLT_MAX never returns.
    float RechargeTime = 0.0f;
    // Empty: the shield has no model.
    std::string ModelFilename;
    int32_t AmalgamTraits = 0;
};

// The description of the shield the technology words give a ship of the class.
ShieldDesc MakeShieldDesc(uint32_t low, uint32_t high, int32_t shipClass);
// The shield model of a kind for a ship class, or null for none.
const char* ShieldModelFor(int32_t type, int32_t shipClass);

class Shield {
public:
    static constexpr float kVisibleDistance = 50000.0f;
    static constexpr int32_t kSpeechShieldsDown = 85;
    static constexpr int32_t kSpeechShieldsUp = 86;
    // Damage flags: a hit that collapses the shield at once, and one a meson
    // shield lets through untouched.
    static constexpr uint32_t kCollapseFlag = 0x20;
    static constexpr uint32_t kMesonIgnoredFlag = 0x8;

    // Loads the model under the ship's root frame; up at full health, not
    // yet spawned.
    Shield(ShipBase& ship, const ShieldDesc& desc);
    explicit Shield(ShipBase& ship) : Shield(ship, ShieldDesc()) {}
    // Detaches every instance from the ship and frees the model.
    ~Shield();
    Shield(const Shield&) = delete;
    Shield& operator=(const Shield&) = delete;

    void SetSpawned(bool on);
    void SetVisible(bool on);
    // A condition another ship holds for this one (a projected shield): the
    // hull is up only while it holds, as it does until first cleared.
    void SetProjected(bool on);
    bool IsProjected() const { return m_bProjected; }
    // Brings a collapsed shield back once its recharge time is reached.
    void Update();
    void Collapse();
    void OnDamage(const DamageInfo& info);
    uint32_t SyncLogState();

    const ShieldDesc& GetDesc() const { return m_Desc; }
    float GetHealth() const { return m_Health; }
    float GetActivateTime() const { return m_ActivateTime; }
    bool IsActive() const { return m_bActive; }
    bool IsSpawned() const { return m_bSpawned; }
    bool IsVisible() const { return m_bVisible; }
    // Drawn and open to hits: every instance hangs on the ship.
    bool IsAttached() const { return m_bAttached; }
    const std::vector<SceneObject*>& GetInstances() const { return m_Instances; }

private:
    void UpdateAttachment();
    void PlaySpeech(int32_t speechId) const;
    float Now() const;

    ShipBase& m_Ship;
    ShieldDesc m_Desc;
    std::unique_ptr<Model> m_pModel;
    std::vector<std::unique_ptr<SceneModelAdapter>> m_Adapters;
    std::vector<SceneObject*> m_Instances;
    float m_Health = 0.0f;
    float m_ActivateTime = 0.0f;
    bool m_bSpawned = false;
    bool m_bVisible = true;
    bool m_bActive = true;
    bool m_bAttachable = true;
    bool m_bProjected = true;
    bool m_bAttached = false;
};
