// Cloak and intangibility of a ship: the technology tests, the orders, the
// two state machines run each update, the HUD timers and the shader values
// of the fades.
#include "engine/core/Log.h"
#include "engine/core/sim/SceneObject.h"
#include "engine/net/SyncLog.h"
#include "engine/render/Material.h"
#include "engine/render/Model.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/entities/PayloadEdict.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameEnums.h"
#include "game/defs/Weapon.h"
#include "game/strategy/model/CombatTechVars.h"

#include <algorithm>
#include <bit>
#include <cfloat>

namespace shipcloak {

constexpr int32_t kSpeechMyCloakOn = 87;  // "SPEECH_TAC_MY_CLOAK_ON"
constexpr int32_t kSpeechMyCloakOff = 88; // "SPEECH_TAC_MY_CLOAK_OFF"
// These bits are tested in a ship's m_AllCTFOptions.ctf, and the improved cloak bit also in the
// owner's technology mask.
constexpr uint32_t kCloakBit = 1u << 13;
constexpr uint32_t kImprovedCloakBit = 1u << 14;
constexpr uint32_t kIntangBit = 1u << 15;
// The cloak parameter block's entries.
constexpr int kCloakInterp = 0;
constexpr int kGhostColor = 1;
constexpr int kEnabledClipPlanes = 2;
constexpr int kClipPlane0 = 3;
constexpr int kManualFadeAmount = 4;

// The ship whose technologies count: riders answer with the ship they belong to.
const ShipBase& RootShip(const ShipBase& ship)
{
    // The cast only lets a const ship call GetParentShip; the result goes back out as const.
    ShipBase* root = const_cast<ShipBase&>(ship).GetParentShip();
    if (!root)
        return ship;
    // A chain of riders ends at a ship without parent.
    for (int guard = 0; guard < 16; ++guard) {
        // A ship that names itself as parent ends the walk as well. The counter bounds it, so a
        // ring of parents cannot hang the update.
        ShipBase* next = root->GetParentShip();
        if (!next || next == root)
            break;
        root = next;
    }
    return *root;
}

// The riders the ship's rider guns launched.
template <class F> void ForEachRider(const std::vector<Gun*>& turrets, F&& fn)
{
    // Empty mounts, guns with other payloads and launchers whose rider is gone are passed over, so
    // fn always receives a real ship.
    for (Gun* gun : turrets) {
        if (!gun || !gun->GetWeapon() || gun->GetWeapon()->m_PayloadKind != PAYLOAD_RIDER)
            continue;
        const PayloadEdict* launcher = gun->GetLauncher();
        if (ShipBase* rider = launcher ? launcher->m_Rider.GetAs<ShipBase>() : nullptr)
            fn(*rider);
    }
}

} // namespace shipcloak

// Starts both fades at their visible end, with the delays at full length, and declares the
// parameter entries before any value is written to them.
void ShipBase::InitCloakState()
{
    m_CloakDelay = SHIP_CLOAK_DELAY;
    m_IntangDelay = SHIP_INTANG_DELAY;
    // A plain length of time here; once a cycle runs, the same field holds the battle time at
    // which the period ends.
    m_CurrentIntangDuration = CombatTechVars::GetIntangDuration();
    m_CloakParams.Resize(5);
    m_CloakParams.AddParam(shipcloak::kCloakInterp, "cloakInterp", nullptr, EP_FLOAT, true);
    m_CloakParams.AddParam(shipcloak::kGhostColor, "ghostColor", nullptr, EP_COLOUR, true);
    m_CloakParams.AddParam(shipcloak::kEnabledClipPlanes, "enabledClipPlanes", nullptr, EP_INT, true);
    m_CloakParams.AddParam(shipcloak::kClipPlane0, "clipPlane0", nullptr, EP_VECTOR4, true);
    m_CloakParams.AddParam(shipcloak::kManualFadeAmount, "manualFadeAmount", nullptr, EP_FLOAT, true);
    const float zeros[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const float one = 1.0f;
    m_CloakParams.SetInt(shipcloak::kEnabledClipPlanes, 0);
    m_CloakParams.SetValue(shipcloak::kClipPlane0, zeros);
    m_CloakParams.SetValue(shipcloak::kManualFadeAmount, &one);
    m_IntangParams.Resize(1);
    m_IntangParams.AddParam(0, "intangInterp", nullptr, EP_FLOAT, true);
}

// ---- Technology tests and orders ----

bool ShipBase::HasCloakTech() const
{
    const uint32_t low = shipcloak::RootShip(*this).m_AllCTFOptions.ctf;
    return (low & (shipcloak::kCloakBit | shipcloak::kImprovedCloakBit)) != 0;
}

// The ship's own options settle it first. Otherwise the owner must have the improved bit and the
// root ship must have some cloak, so the research alone does not give a cloak to a ship without
// one.
bool ShipBase::HasImprovedCloak() const
{
    if (m_AllCTFOptions.ctf & shipcloak::kImprovedCloakBit)
        return true;
    const CombatPlayer* owner = GetCombatPlayer();
    return owner && (owner->m_Options.m_TechMask.m_Low & shipcloak::kImprovedCloakBit) && HasCloakTech();
}

// Asks the root ship, so a rider counts as equipped when the ship it belongs to is.
bool ShipBase::HasIntangTech() const
{
    return (shipcloak::RootShip(*this).m_AllCTFOptions.ctf & shipcloak::kIntangBit) != 0;
}

// Records the wish only; UpdateCloak acts on it when recharge and fades allow. The call recurses,
// so riders of riders get the order too.
void ShipBase::SetCloakOrder(bool on)
{
    m_DesiredCloakState = on;
    shipcloak::ForEachRider(m_Turrets, [on](ShipBase& rider) { rider.SetCloakOrder(on); });
}

// As with the cloak order, nothing changes until UpdateIntang compares the wish with the present
// state.
void ShipBase::SetIntangOrder(bool on)
{
    m_DesiredIntangState = on;
    shipcloak::ForEachRider(m_Turrets, [on](ShipBase& rider) { rider.SetIntangOrder(on); });
}

// Intangibility wins when the tested ship has both technologies, and with neither the order is
// dropped. The intangibility test looks at the direct parent, while HasCloakTech climbs to the
// root.
void ShipBase::SetStealthOrder(bool on)
{
    const ShipBase* parent = GetParentShip();
    const ShipBase& tested = parent ? *parent : *this;
    if (tested.m_AllCTFOptions.ctf & shipcloak::kIntangBit)
        SetIntangOrder(on);
    else if (HasCloakTech())
        SetCloakOrder(on);
}

// ---- Cloak ----

void ShipBase::SetCloaked(bool on, bool silent)
{
    // 1.
    const float now = BattleTime();
    // The recharge holds back only a ship that is not cloaked, so a cloaked one can drop its cloak
    // at any time. A fade under way refuses new calls in either direction.
    if ((!IsCloaked() && now < m_CloakRecharge) || m_bGoingCloak || m_bDecloaking)
        return;
    // 2. A decloak shows the ship to gameplay at once.
    if (!on) {
        // The two directions differ: a decloaking ship stops counting as cloaked when its fade
        // starts, whereas a cloaking ship counts as cloaked only once AdvanceCloakFade has
        // finished the fade.
        m_bDecloaking = true;
        Actor::SetCloaked(false);
    }
    // 3.
    m_bGoingCloak = on;
    m_CloakTransitionEnd = now + SHIP_CLOAK_DELAY;
    // The sign is the fade's direction: negative runs m_CloakDelay down to 0, positive runs it
    // back up to SHIP_CLOAK_DELAY.
    m_CloakModifier = on ? -1.0f : 1.0f;
    // 4.
    SetSectionCloakLook(on);
    // 5.
    GameCombatSim* battle = GetBattle();
    // Only the local player's own ships speak, and riders stay quiet so that one order does not
    // set off a line for each of them. The silent flag mutes only the decloak line.
    if (battle && !GetParentShipImpl() && GetPlayerIndex() >= 0 &&
        GetPlayerIndex() == battle->GetLocalPlayerIndex()) {
        if (on)
            battle->PlayCombatSpeech(shipcloak::kSpeechMyCloakOn);
        else if (!silent)
            battle->PlayCombatSpeech(shipcloak::kSpeechMyCloakOff);
    }
    // 6. Cloaked ships are slower.
    UpdateForceLimits();
    UpdateCloakShader();
}

// The running fade advances before the orders are compared. An order withdrawn in the middle of a
// cloak fade therefore waits until the ship is cloaked, and the decloak starts in that same
// update.
void ShipBase::UpdateCloak()
{
    const float now = BattleTime();
    AdvanceCloakFade(now);
    // 4.
    if (m_DesiredCloakState && !IsCloaked() && now >= m_CloakRecharge)
        SetCloaked(true, false);
    else if (!m_DesiredCloakState && IsCloaked())
        SetCloaked(false, false);
    // Without a fade time a fade started here is over in this same update.
    if (SHIP_CLOAK_DELAY <= 0.0f && (m_bGoingCloak || m_bDecloaking))
        AdvanceCloakFade(now);
}

// Derives m_CloakDelay from the time left instead of adding up steps, so the result does not
// depend on how often it is called.
void ShipBase::AdvanceCloakFade(float now)
{
    // 1.
    if (m_bGoingCloak || m_bDecloaking) {
        bool cloaked = false;
        if (!HasCloakTech()) {
            // The technology went with a section: the fade ends here.
            if (GameCombatSim* battle = GetBattle())
                battle->ForgetCloakingShip(this);
            OnCloakFadeEnd();
            Actor::SetCloaked(false);
        } else if (SHIP_CLOAK_DELAY <= 0.0f) {
            // Without a fade time the fade is over at once.
            if (m_CloakModifier > 0.0f) {
                m_CloakDelay = SHIP_CLOAK_DELAY;
                OnCloakFadeEnd();
            } else {
                cloaked = true;
            }
        } else {
            // f is the share of the fade still to run, turned round for a decloak. If the delay
            // were 4 with 1 left, f is 0.25: a cloaking ship gets m_CloakDelay 1, a decloaking one
            // 0.75 and so 3.
            float f = (m_CloakTransitionEnd - now) / SHIP_CLOAK_DELAY;
            if (m_CloakModifier > 0.0f)
                f = 1.0f - f;
            m_CloakDelay = f * SHIP_CLOAK_DELAY;
            if (m_bDecloaking && m_CloakDelay >= SHIP_CLOAK_DELAY) {
                // Set before the call because OnCloakFadeEnd updates the shader from m_CloakDelay
                // first and resets the field afterwards.
                m_CloakDelay = SHIP_CLOAK_DELAY;
                OnCloakFadeEnd();
            }
            // Only a cloak fade ends cloaked.
            cloaked = m_CloakDelay <= 0.0f && m_CloakModifier < 0.0f;
        }
        if (cloaked) {
            // A late update can bring the delay below 0; it is pinned to the exact end value
            // before the shader reads it.
            m_CloakDelay = 0.0f;
            Actor::SetCloaked(true);
            // Cloaked ships are slower from here on.
            UpdateForceLimits();
            UpdateCloakShader();
        }
    }
    // 2.
    if (m_bGoingCloak && now >= m_CloakTransitionEnd)
        m_bGoingCloak = false;
    // 3.
    if (m_bDecloaking && now >= m_CloakTransitionEnd) {
        // Repeats the uncloaked state and clears the end time, so no trace of the fade remains for
        // the next one.
        Actor::SetCloaked(false);
        m_bDecloaking = false;
        m_CloakTransitionEnd = 0.0f;
    }
}

// Returns the ship to its uncloaked state: full delay, normal force limits and lights on again.
// The recharge counts from this moment, not from the decloak order, so the fade time comes on top
// of it.
void ShipBase::OnCloakFadeEnd()
{
    UpdateCloakShader();
    m_CloakDelay = SHIP_CLOAK_DELAY;
    Actor::SetCloaked(false);
    // A ship without the technology never cloaks again.
    m_CloakRecharge =
        BattleTime() + CombatTechVars::GetCloakRecharge(shipcloak::RootShip(*this).m_AllCTFOptions.ctf);
    UpdateForceLimits();
    UpdateSectionDetail(nullptr, true);
    SetSectionCloakLook(false);
}

void ShipBase::OnUnspawnCloak()
{
    if (!HasCloakTech())
        return;
    // Called even when the ship is not cloaked, so the battle does not go on tracking a ship that
    // leaves.
    if (GameCombatSim* battle = GetBattle())
        battle->ForgetCloakingShip(this);
    // During a cloak fade SetCloaked returns without doing anything, so OnCloakFadeEnd and the
    // resets below do the work in that case. When the ship is fully cloaked they cut short the
    // decloak that SetCloaked has just begun.
    if (IsCloaked() || m_bGoingCloak) {
        SetCloaked(false, true);
        OnCloakFadeEnd();
        // The fade ends here, whichever way it ran.
        m_bGoingCloak = false;
        m_bDecloaking = false;
        m_CloakTransitionEnd = 0.0f;
    }
}

// ---- Intangibility ----

void ShipBase::SetIntangible(bool on)
{
    const float now = BattleTime();
    // 1. A cycle starts with a recharge wait, over at once unless the last
    // cycle ended lately.
    if (on && !IsIntangible() && !m_bIntangibilityOn) {
        // Going through the recharge state makes a ship switched off and on again wait out the
        // rest of its last recharge. With that time already past, UpdateIntang starts the fade-out
        // straight away.
        m_bIntangibilityOn = true;
        m_IntangState = INTANG_RECHARGING;
    }
    // 2.
    Actor::SetIntangible(on);
    m_IntangModifier = on ? -1.0f : 1.0f;
    // 3.
    if (on)
        m_CurrentIntangDuration = now + CombatTechVars::GetIntangDuration();
    // 4.
    if (!on && m_bIntangibilityOn) {
        // Counts from the order to stop, so the fade-in runs inside the recharge time.
        m_CurrentIntangRecharge = now + CombatTechVars::GetIntangRecharge();
        SetInstancesIntangible(false);
        if (m_IntangState == INTANG_FADING_OUT) {
            // The fade-in takes as long as the fade-out had run.
            const float fadeOutStart = m_IntangDelayTime - SHIP_INTANG_DELAY;
            // Turning back mid-fade continues from the same visibility. With a delay of 4, a
            // fade-out begun at 10 would end at 14; stopped at 11, the fade-in ends at 12.
            // UpdateIntang then gives 4 - (12 - 11) = 3, the same 3 the fade-out had reached.
            m_IntangDelayTime = now + std::max(now - fadeOutStart, 0.0f);
        } else if (m_IntangState == INTANG_RECHARGING) {
            // No fade had begun while recharging, so there is nothing to run back.
            m_IntangDelayTime = now;
        } else if (m_IntangState != INTANG_FADING_IN) {
            // From the phased-out state the full fade is needed. A fade-in already running is
            // excluded by the test and keeps its end time.
            m_IntangDelayTime = now + SHIP_INTANG_DELAY;
        }
        m_IntangState = INTANG_FADING_IN;
    }
    // 5.
    SetIntangLook(on);
}

// Applies the order first, then moves the cycle on: recharging, fading out, phased out, fading in,
// and back to recharging while the order stands.
void ShipBase::UpdateIntang()
{
    const float now = BattleTime();
    // 1.
    if (m_DesiredIntangState && !IsIntangible())
        SetIntangible(true);
    else if (!m_DesiredIntangState && IsIntangible())
        SetIntangible(false);
    // 2.
    if (!m_bIntangibilityOn)
        return;
    // 3. A rider whose ship lacks the technology too.
    ShipBase* parent = GetParentShip();
    if (!(m_AllCTFOptions.ctf & shipcloak::kIntangBit) && parent &&
        !(parent->m_AllCTFOptions.ctf & shipcloak::kIntangBit)) {
        // While the order still stands, this call sets the state back to recharging, so the flag
        // has to be cleared after it to stop the cycle.
        OnIntangFadeInDone();
        m_bIntangibilityOn = false;
        return;
    }
    // 4. Without a fade time a fade is over at once.
    const bool instant = SHIP_INTANG_DELAY <= 0.0f;
    switch (m_IntangState) {
    case INTANG_PHASED_OUT:
        if (now >= m_CurrentIntangDuration)
            OnIntangPeriodDone();
        break;
    case INTANG_RECHARGING:
        if (now >= m_CurrentIntangRecharge)
            OnIntangRechargeDone();
        break;
    case INTANG_FADING_IN:
        // Rises from 0 to the full delay as the end nears: with a delay of 4 and 3 left it is 1.
        // The fading-out case below runs the other way, its value being simply the time left.
        m_IntangDelay = SHIP_INTANG_DELAY - (m_IntangDelayTime - now);
        // With a fade time the end must be strictly past. Without one, equality is enough, since
        // the end time can be the current time.
        if (now > m_IntangDelayTime || (instant && now >= m_IntangDelayTime))
            OnIntangFadeInDone();
        break;
    case INTANG_FADING_OUT:
        m_IntangDelay = m_IntangDelayTime - now;
        if (now >= m_IntangDelayTime)
            OnIntangFadeOutDone();
        break;
    default:
        break;
    }
}

void ShipBase::OnIntangRechargeDone()
{
    LogDebug("OnIntangRechargeDone\n");
    m_IntangState = INTANG_FADING_OUT;
    m_IntangDelayTime = BattleTime() + SHIP_INTANG_DELAY;
    // Surfaces and traffic avoidance are switched off at the start of the fade-out, not at its
    // end.
    SetInstancesIntangible(true);
    // Without a fade time the ship is phased out in the same update.
    if (SHIP_INTANG_DELAY <= 0.0f) {
        m_IntangDelay = 0.0f;
        OnIntangFadeOutDone();
    }
}

void ShipBase::OnIntangFadeOutDone()
{
    LogDebug("OnIntangFadeOutDone\n");
    const float now = BattleTime();
    m_IntangModifier = 1.0f;
    m_IntangState = INTANG_PHASED_OUT;
    // Replaces the end time set by SetIntangible, so neither the recharge wait nor the fade-out
    // uses up the phased-out period.
    m_CurrentIntangDuration = now + CombatTechVars::GetIntangDuration();
    m_IntangDelayTime = now + SHIP_INTANG_DELAY;
    UpdateForceLimits();
}

void ShipBase::OnIntangPeriodDone()
{
    LogDebug("OnIntangPeriodDone\n");
    m_IntangState = INTANG_FADING_IN;
    m_IntangDelayTime = BattleTime() + SHIP_INTANG_DELAY;
    // The ship is solid to the scene again as soon as the fade-in starts, while it is still partly
    // faded.
    SetInstancesIntangible(false);
    if (SHIP_INTANG_DELAY <= 0.0f) {
        m_IntangDelay = SHIP_INTANG_DELAY;
        OnIntangFadeInDone();
    }
}

void ShipBase::OnIntangFadeInDone()
{
    LogDebug("OnIntangFadeInDone\n");
    const float now = BattleTime();
    // IsIntangible follows the order, not the phase. If it is still set, the next cycle begins
    // with a recharge; if not, the machine stops here.
    if (IsIntangible()) {
        m_IntangState = INTANG_RECHARGING;
        m_CurrentIntangRecharge = now + CombatTechVars::GetIntangRecharge();
        LogDebug("Intang:  Recharge\n");
    } else {
        m_bIntangibilityOn = false;
        m_IntangState = INTANG_OFF;
        m_IntangDelayTime = now + SHIP_INTANG_DELAY;
        LogDebug("Intang:  Off\n");
    }
    UpdateIntangGhost();
    UpdateForceLimits();
    m_IntangModifier = -1.0f;
}

void ShipBase::SetInstancesIntangible(bool on)
{
    for (ShipSectionInstance& section : m_Sections) {
        for (SceneObject* object : section.GetModelInstances()) {
            if (!object)
                continue;
            // Touches one bit only, so the object's other flags survive repeated calls.
            object->m_Flags = on ? (object->m_Flags | SceneObject::FLAG_NO_SURFACE)
                                 : (object->m_Flags & ~SceneObject::FLAG_NO_SURFACE);
        }
    }
    // Traffic stops steering around a phased-out ship.
    m_nav.SetTrafficActive(!on);
}

// ---- HUD timers ----

float ShipBase::GetCloakRechargeLeft() const
{
    // The recharge end is an absolute battle time; once it has passed, the display reads 0 rather
    // than a negative number.
    return std::max(m_CloakRecharge - BattleTime(), 0.0f);
}

float ShipBase::GetIntangTimeLeft() const
{
    // Outside the phased-out state the field may hold a plain length or a provisional end time, so
    // it is not shown.
    if (m_IntangState != INTANG_PHASED_OUT)
        return 0.0f;
    return std::max(m_CurrentIntangDuration - BattleTime(), 0.0f);
}

float ShipBase::GetIntangRechargeLeft() const
{
    // Does not depend on the state, so the wait also counts down after intangibility has been
    // switched off.
    return std::max(m_CurrentIntangRecharge - BattleTime(), 0.0f);
}

// ---- Shader values ----

float ShipBase::GetCloakFraction() const
{
    // 1 is fully visible and 0 fully cloaked. Without a fade time there is nothing to divide by,
    // so the cloak state gives the end value directly.
    if (SHIP_CLOAK_DELAY <= 0.0f)
        return IsCloaked() ? 0.0f : 1.0f;
    return std::clamp(m_CloakDelay / SHIP_CLOAK_DELAY, 0.0f, 1.0f);
}

float ShipBase::GetIntangFraction() const
{
    float t = 1.0f;
    if (SHIP_INTANG_DELAY <= 0.0f)
        t = m_bIntangibilityOn && m_IntangState == INTANG_PHASED_OUT ? 0.0f : 1.0f;
    else
        t = std::clamp(m_IntangDelay / SHIP_INTANG_DELAY, 0.0f, 1.0f);
    // Scales 0 to 1 into 0.3 to 1, so a phased-out ship stays faintly visible: half-way through a
    // fade the result is 0.65.
    return t * 0.7f + 0.3f;
}

// Visits the sections' current models and the turrets' turret and barrel models, through all
// detail levels, so a change of detail during a fade keeps the same look. Missing models, lists
// and meshes are skipped.
template <class F> void ShipBase::ForEachCloakMaterial(F&& fn)
{
    auto visit = [&fn](Model* model) {
        if (!model)
            return;
        for (const std::unique_ptr<ModelMeshList>& list : model->GetMeshLists()) {
            if (!list)
                continue;
            for (const std::unique_ptr<Mesh>& mesh : list->m_Lods) {
                if (!mesh)
                    continue;
                for (int m = 0; m < mesh->GetMaterialCount(); ++m) {
                    EffectParams* params = mesh->GetParamCopy(m);
                    // Only materials with the per-object entries take the values.
                    if (params && params->GetEntry(Material::CLOAK_INTERP))
                        fn(*params);
                }
            }
        }
    };
    for (ShipSectionInstance& section : m_Sections)
        visit(section.GetCurrentModel());
    for (Gun* gun : m_Turrets) {
        if (gun) {
            visit(gun->GetTurretModel());
            visit(gun->GetBarrelModel());
        }
    }
}

// Skips the walk over the materials while m_CloakDelay is unchanged. Changes to the intangible
// fraction or the fade alpha alone do not get past this test, which is why UpdateIntangGhost and
// SetFade write the team colour themselves.
void ShipBase::UpdateCloakShader()
{
    if (m_CloakDelay == m_ShaderCloakValue)
        return;
    m_ShaderCloakValue = m_CloakDelay;
    const float tCloak = GetCloakFraction();
    const float tIntang = GetIntangFraction();
    float colour[4];
    const GameCombatSim* battle = GetBattle();
    // A relation of 1 or more counts as an ally; without a battle the enemy colour is used.
    const bool ally = battle && GetRelationToPlayer(battle->GetLocalPlayerIndex()) >= 1;
    std::copy(std::begin(ally ? SHIP_ALLY_CLOAK_COLOR : SHIP_ENEMY_CLOAK_COLOR),
              std::end(ally ? SHIP_ALLY_CLOAK_COLOR : SHIP_ENEMY_CLOAK_COLOR), colour);
    // The shader's amount runs opposite to the fraction. A fraction of 0.25 gives 0.75 and a ghost
    // alpha of 0.375; without the technology it is 0.
    const float amount = HasCloakTech() ? 1.0f - tCloak : 0.0f;
    colour[3] = amount * 0.5f;
    m_CloakParams.SetValue(shipcloak::kCloakInterp, &amount);
    m_CloakParams.SetValue(shipcloak::kGhostColor, colour);
    float team[4];
    GetTeamColour(team);
    // The three visibilities multiply, so any one of them at 0 hides the team colour.
    team[3] = tIntang * tCloak * GetFadeAlpha();
    ForEachCloakMaterial([&](EffectParams& params) {
        params.SetValue(Material::CLOAK_INTERP, &amount);
        params.SetValue(Material::GHOST_COLOUR, colour);
        params.SetValue(Material::PLAYER_COLOUR, team);
    });
}

void ShipBase::UpdateIntangShader()
{
    // Once the cycle is off the materials keep the last value written, so a final change has to go
    // in before the flag is cleared or through UpdateIntangGhost.
    if (!m_bIntangibilityOn)
        return;
    const float tIntang = GetIntangFraction();
    m_IntangParams.SetValue(0, &tIntang);
    ForEachCloakMaterial([&](EffectParams& params) { params.SetValue(Material::INTANG_INTERP, &tIntang); });
}

// Rewrites only the team colour's alpha, and without the unchanged-value test of
// UpdateCloakShader, so the end of a fade-in shows even when the cloak did not move.
void ShipBase::UpdateIntangGhost()
{
    float team[4];
    GetTeamColour(team);
    team[3] = GetIntangFraction() * GetCloakFraction() * GetFadeAlpha();
    ForEachCloakMaterial([&](EffectParams& params) { params.SetValue(Material::PLAYER_COLOUR, team); });
}

void ShipBase::UpdateCloakVisuals()
{
    UpdateCloakShader();
    UpdateIntangShader();
}

void ShipBase::SetFade(float alpha)
{
    // Kept so that a later team colour update can include the fade.
    m_SetFadeAlpha = alpha;
    Actor::SetFade(alpha);
    const float tIntang = GetIntangFraction();
    const float manual = tIntang * alpha;
    m_CloakParams.SetValue(shipcloak::kManualFadeAmount, &manual);
    // A ship without an owner still gets the manual fade above; only the team colour part is left
    // out.
    if (GetPlayerIndex() < 0)
        return;
    float team[4];
    GetTeamColour(team);
    team[3] = tIntang * GetCloakFraction() * alpha;
    ForEachCloakMaterial([&](EffectParams& params) { params.SetValue(Material::PLAYER_COLOUR, team); });
}

void ShipBase::SetSectionCloakLook(bool on)
{
    // The lights go dark while the cloak is on.
    for (ShipSectionInstance& section : m_Sections) {
        // The flag records the wanted state alongside the call that switches the lights.
        section.m_bLightsShown = !on;
        section.SetLightsOn(!on);
    }
}

void ShipBase::SetIntangLook(bool on)
{
    // Only a marker; it does not drive the cycle, and SyncLogCloakState reports it as bit 0x10.
    m_bGoingIntangible = on;
}

// ---- Sync log ----

uint32_t ShipBase::SyncLogCloakState() const
{
    uint32_t sum = 0;
    // Packs five booleans into one value with a separate bit for each, so combinations stay
    // distinct: a cloak fade during an intangibility cycle gives 2 + 8 = 10.
    const uint32_t flags = (IsCloaked() ? 1u : 0u) | (m_bGoingCloak ? 2u : 0u) | (m_bDecloaking ? 4u : 0u) |
                           (m_bIntangibilityOn ? 8u : 0u) | (m_bGoingIntangible ? 0x10u : 0u);
    sum += SyncLog::LogUInt(flags, "m_bGoingCloak");
    // Times are logged by their bit pattern, so even a difference in the last bit of a float shows
    // up, which rounded text could hide.
    sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(m_CloakTransitionEnd), "m_CloakTransitionEnd");
    sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(m_CloakRecharge), "m_CloakRecharge");
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_IntangState, "m_IntangState"));
    sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(m_IntangDelayTime), "m_IntangDelayTime");
    sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(m_CurrentIntangDuration), "m_CurrentIntangDuration");
    sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(m_CurrentIntangRecharge), "m_CurrentIntangRecharge");
    return sum;
}
