/*
 * Runs a ship's shield: its description from the technology words, its bubble model, its health,
 * its collapse and its return. The conditions for showing it are kept as separate flags; a setter,
 * Update or Collapse changes one and then calls UpdateAttachment, which puts the scene object on
 * the ship or takes it off. Damage lowers the health until Collapse notes the time of return, and
 * Update acts on that time. The ShipBase methods at the end create, drop and forward to the shield
 * the ship owns.
 */
#include "game/combat/entities/Shield.h"

#include "engine/core/Log.h"
#include "engine/core/sim/SceneObject.h"
#include "engine/core/sim/ScenePartition.h"
#include "engine/fx/battle/SceneModelAdapter.h"
#include "engine/net/SyncLog.h"
#include "engine/render/Model.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/strategy/model/CombatTechVars.h"

#include <bit>

namespace shield_detail {

// Model files by kind (1 to 7) and class (destroyer, cruiser, dreadnought):
// only the deflector has a dreadnought bubble.
const char* const kModels[7][3] = {
    {"Models/Shields/sld_de_defl.X", "Models/Shields/sld_cr_defl.X", "Models/Shields/sld_dn_defl.X"},
    {"Models/Shields/sld_de_mk1.X", "Models/Shields/sld_cr_mk1.X", nullptr},
    {"Models/Shields/sld_de_mk2.X", "Models/Shields/sld_cr_mk2.X", nullptr},
    {"Models/Shields/sld_de_mk3.X", "Models/Shields/sld_cr_mk3.X", nullptr},
    {"Models/Shields/sld_de_mk4.X", "Models/Shields/sld_cr_mk4.X", nullptr},
    {"Models/Shields/sld_de_meson.X", "Models/Shields/sld_cr_meson.X", nullptr},
    {"Models/Shields/sld_de_grav.X", "Models/Shields/sld_cr_grav.X", nullptr},
};

int32_t AmalgamTraitsFor(int32_t type)
{
    switch (type) {
    case ShieldDesc::kDeflector:
        return 2;
    case ShieldDesc::kMeson:
        return 16;
    case ShieldDesc::kGravitic:
        return 32;
    default:
        return 8;
    }
}

// Logs the exact bits, so floats that differ in their last bit give different words.
uint32_t LogFloat(float value, const char* label)
{
    return SyncLog::LogPointer(std::bit_cast<uint32_t>(value), label);
}

// The file name as one word for the sync log: the same text gives the same word everywhere.
uint32_t NameChecksum(const std::string& text)
{
    // This is 32-bit FNV-1a. std::hash would not do here, since its result may differ between
    // standard libraries.
    uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

// Out of the world's partition too, so a detached instance is never found.
void DetachInstance(ShipBase& ship, SceneObject* object)
{
    PhysicalEntity::DetachObject(&ship, object);
    if (object->m_pTreeNode)
        object->m_pTreeNode->Take(object);
    object->m_TreeLink.Unlink();
}

} // namespace shield_detail

ShieldDesc MakeShieldDesc(uint32_t low, uint32_t high, int32_t shipClass)
{
    ShieldDesc desc;
    desc.Type = CombatTechVars::GetShieldType(low, high);
    desc.Health = CombatTechVars::GetShieldHealth(low, high, shipClass);
    desc.RicochetMod = CombatTechVars::GetShieldRicochetMod(low);
    desc.RechargeTime = CombatTechVars::GetShieldRecharge(low, high);
    if (const char* model = ShieldModelFor(desc.Type, shipClass))
        desc.ModelFilename = model;
    desc.AmalgamTraits = shield_detail::AmalgamTraitsFor(desc.Type);
    return desc;
}

const char* ShieldModelFor(int32_t type, int32_t shipClass)
{
    // Kinds count from 1 and rows from 0: kMeson, 6, reads row 5. kNone is refused here, before it
    // could index row -1.
    if (type < ShieldDesc::kDeflector || type > ShieldDesc::kGravitic ||
        shipClass < ShipBase::kClassDestroyer || shipClass > ShipBase::kClassDreadnought)
        return nullptr;
    return shield_detail::kModels[type - 1][shipClass];
}

Shield::Shield(ShipBase& ship, const ShieldDesc& desc) : m_Ship(ship), m_Desc(desc), m_Health(desc.Health)
{
    if (m_Desc.ModelFilename.empty())
        return;
    m_pModel = std::make_unique<Model>();
    if (!m_pModel->Load(m_Desc.ModelFilename.c_str(), true) || !m_pModel->IsLoaded()) {
        LogPrint(3, "Shield: model %s did not load; the shield has no instances\n",
                 m_Desc.ModelFilename.c_str());
        m_pModel.reset();
        return;
    }
    // Hangs the bubble under the ship's frame so that it moves with the ship; the destructor
    // undoes this link.
    m_pModel->GetRoot().SetParent(&m_Ship.GetShipFrame());
    // One scene object carries the model's meshes, as the sections' do.
    auto adapter = std::make_unique<SceneModelAdapter>(m_pModel.get());
    auto* object = new SceneObject();
    object->m_Model.m_pModel = adapter.get();
    object->m_Model.m_pFrame = &m_pModel->GetRoot();
    object->m_Flags = 1;
    object->m_DrawDistance = kVisibleDistance;
    object->m_PartCode = kShieldPart;
    // The scene object holds a plain pointer to the adapter, so m_Adapters keeps the adapter alive
    // as long as the instance.
    m_Adapters.push_back(std::move(adapter));
    m_Instances.push_back(object);
    UpdateAttachment();
}

// Instances go before the adapters and the model they point to. The ship must still exist here,
// because detaching works on m_Ship.
Shield::~Shield()
{
    for (SceneObject* object : m_Instances) {
        shield_detail::DetachInstance(m_Ship, object);
        delete object;
    }
    m_Instances.clear();
    m_Adapters.clear();
    if (m_pModel)
        m_pModel->GetRoot().SetParent(nullptr);
}

void Shield::SetSpawned(bool on)
{
    m_bSpawned = on;
    UpdateAttachment();
}

void Shield::SetVisible(bool on)
{
    m_bVisible = on;
    UpdateAttachment();
}

void Shield::SetProjected(bool on)
{
    m_bProjected = on;
    UpdateAttachment();
}

void Shield::UpdateAttachment()
{
    // A single false condition takes the bubble off. The flags are independent, so a collapsed
    // shield that SetVisible shows again stays detached until Update restores m_bActive.
    const bool attach = m_bSpawned && m_bVisible && m_bActive && m_bAttachable && m_bProjected;
    for (SceneObject* object : m_Instances) {
        if (attach) {
            if (object->GetEntity() != &m_Ship)
                PhysicalEntity::AttachObject(&m_Ship, object);
        } else if (object->GetEntity() == &m_Ship || object->m_pTreeNode)
            shield_detail::DetachInstance(m_Ship, object);
    }
    // A shield without a model has no instance and does not count as attached, whatever its flags.
    m_bAttached = attach && !m_Instances.empty();
}

float Shield::Now() const
{
    const GameCombatSim* battle = m_Ship.GetBattle();
    return battle ? battle->GetTime() : 0.0f;
}

void Shield::PlaySpeech(int32_t speechId) const
{
    const CombatPlayer* owner = m_Ship.GetCombatPlayer();
    GameCombatSim* battle = m_Ship.GetBattle();
    if (owner && battle && owner->IsLocal())
        battle->PlayCombatSpeech(speechId);
}

void Shield::Update()
{
    // A collapse at time 100 with a recharge of 30 sets m_ActivateTime to 130, and the first
    // update at or after 130 restores full health. A recharge of FLT_MAX keeps that time out of
    // reach.
    if (m_bActive || Now() < m_ActivateTime)
        return;
    m_bActive = true;
    m_Health = m_Desc.Health;
    UpdateAttachment();
    PlaySpeech(kSpeechShieldsUp);
}

void Shield::Collapse()
{
    // A hit on a shield already down must not push its return further back or repeat the speech.
    if (!m_bActive)
        return;
    m_bActive = false;
    m_Health = 0.0f;
    m_ActivateTime = Now() + m_Desc.RechargeTime;
    UpdateAttachment();
    PlaySpeech(kSpeechShieldsDown);
}

void Shield::OnDamage(const DamageInfo& info)
{
    // Tested before the meson rule, so a hit with both flags collapses a meson shield too.
    // Otherwise health 100 less a hit of 40 leaves 60, and a further hit of 60 collapses the
    // shield, as the health must exceed the amount.
    if (info.flags & kCollapseFlag) {
        Collapse();
        return;
    }
    if (m_Desc.Type == ShieldDesc::kMeson && (info.flags & kMesonIgnoredFlag))
        return;
    // A shield without health (a deflector, or no technology values) would
    // swallow every hit: it collapses as an emptied one does.
    if (m_Health > info.amount)
        m_Health -= info.amount;
    else
        Collapse();
}

uint32_t Shield::SyncLogState()
{
    using shield_detail::LogFloat;
    uint32_t sum = static_cast<uint32_t>(SyncLog::LogInt(m_Desc.AmalgamTraits, "m_Desc.AmalgamTraits"));
    sum += LogFloat(m_Desc.Health, "m_Desc.Health");
    sum += SyncLog::LogUInt(shield_detail::NameChecksum(m_Desc.ModelFilename), "m_Desc.ModelFilename");
    sum += LogFloat(m_Desc.RechargeTime, "m_Desc.RechargeTime");
    sum += LogFloat(m_Desc.RicochetMod, "m_Desc.RicochetMod");
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_Desc.Type, "m_Desc.Type"));
    sum += LogFloat(m_ActivateTime, "m_ActivateTime");
    sum += static_cast<uint32_t>(SyncLog::LogBool(m_bActive, "m_bActive"));
    sum += static_cast<uint32_t>(SyncLog::LogBool(m_bSpawned, "m_bSpawned"));
    sum += static_cast<uint32_t>(SyncLog::LogBool(m_bVisible, "m_bVisible"));
    sum += LogFloat(m_Health, "m_Health");
    return sum;
}

// ---- The ship's side ----

void ShipBase::UpdateShield()
{
    const uint32_t low = m_AllCTFOptions.ctf;
    const uint32_t high = m_AllCTFOptions.ctf2;
    // Losing the technology destroys the shield. One that exists is kept as it is, so calling this
    // again does not refill its health.
    if (CombatTechVars::GetShieldType(low, high) == ShieldDesc::kNone) {
        m_pShield.reset();
        return;
    }
    if (m_pShield)
        return;
    m_pShield = std::make_unique<Shield>(*this, MakeShieldDesc(low, high, m_ShipClass));
    // A new shield starts unspawned, so one gained while the ship is in play has to be told so.
    m_pShield->SetSpawned(IsSpawned());
}

void ShipBase::SetShieldVisible(bool on)
{
    if (m_pShield)
        m_pShield->SetVisible(on);
}

void ShipBase::SetShieldProjected(bool on)
{
    if (m_pShield)
        m_pShield->SetProjected(on);
}
