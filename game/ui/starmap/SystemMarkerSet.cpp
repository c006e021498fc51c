/*
 * Keeps the particle effects that mark one star system, at most one per slot, and spawns or stops
 * them on request. Setters store their value and push it to the effects that are running. Show
 * spawns a missing effect, places it at the system and replays the stored values, so setters may
 * be called before or after it. Hiding through SetEffectsShown pauses effects without giving up
 * their slots.
 */
#include "game/ui/starmap/SystemMarkerSet.h"

#include "engine/fx/ParticleEmitter.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/fx/ParticleTracker.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/ui/starmap/StarMapViewAccess.h"

// Indexed by slot number, so the order must match the slot constants and the literal slot list in
// SetOwnershipParameter. Slots 0 and 2 play the same file but remain separate effects.
const char* const SystemMarkerSet::kEffectFiles[kSlotCount] = {
    "Effects/PlanetOwnership_Home.effect",
    "Effects/PlanetOwnership.effect",
    "Effects/PlanetOwnership_Home.effect",
    "Effects/PlanetOwnership_Enemy.effect",
    "Effects/Sun.effect",
    "Effects/SystemGate.effect",
    "Effects/RecentBattle.effect",
    "Effects/SystemNote.effect",
    "Effects/Trade_Selection.effect",
    "Effects/Rally.effect",
    "Effects/Defend.effect",
    "Effects/Attack.effect",
};

// One RGBA colour per sun emitter, by emitter index. Entries 1 and 6 show only when there is no
// star system to supply a colour.
const float SystemMarkerSet::kSunColours[kSunEmitterCount][4] = {
    {1.0f, 1.0f, 1.0f, 1.0f},         {0.8745f, 0.4392f, 0.149f, 1.0f}, {0.8863f, 0.5294f, 0.1641f, 1.0f},
    {0.9843f, 0.902f, 0.8f, 1.0f},    {1.0f, 1.0f, 1.0f, 1.0f},         {0.9725f, 0.8745f, 0.6549f, 1.0f},
    {0.8745f, 0.4393f, 0.149f, 1.0f},
};

namespace {

// Every tracker of every emitter.
template <class F> void ForEachTracker(ParticleSystem* system, F&& each)
{
    // A null system or emitter is skipped, so callers can pass GetEffect's result unchecked.
    for (int e = 0; system && e < system->GetEmitterCount(); ++e) {
        ParticleEmitter* emitter = system->GetEmitter(e);
        for (int t = 0; emitter && t < emitter->GetTrackerCount(); ++t)
            each(emitter->GetTracker(t));
    }
}

void SetEmitterColour(ParticleEmitter* emitter, const float colour[4])
{
    for (int t = 0; emitter && t < emitter->GetTrackerCount(); ++t)
        emitter->GetTracker(t)->SetColor(colour[0], colour[1], colour[2], colour[3]);
}

void SetFirstTrackerVisible(ParticleEmitter* emitter, bool visible)
{
    if (emitter && emitter->GetTrackerCount() > 0)
        emitter->GetTracker(0)->SetVisible(visible);
}

} // namespace

// Either pointer may be null: without a manager nothing spawns, and without a system effects are
// not moved or given owner or star colours. Neither is deleted here, and both are used again by
// later calls.
SystemMarkerSet::SystemMarkerSet(ParticleSystemManager* manager, StarSystem* system)
    : m_pManager(manager), m_pSystem(system)
{
}

SystemMarkerSet::~SystemMarkerSet()
{
    StopAll();
}

// True while the slot holds a handle, even if SetEffectsShown has hidden the effect. An
// out-of-range slot gives false, which also guards GetEffect.
bool SystemMarkerSet::IsShown(int32_t slot) const
{
    return slot >= 0 && slot < kSlotCount && m_pSlots[slot] != nullptr;
}

ParticleSystem* SystemMarkerSet::GetEffect(int32_t slot) const
{
    return IsShown(slot) ? m_pSlots[slot]->GetSystem() : nullptr;
}

// Calling this again for a running slot spawns nothing new but refreshes its position, colours and
// settings. If the spawn fails the slot stays empty, and the next call tries again.
void SystemMarkerSet::Show(int32_t slot, bool on)
{
    if (slot < 0 || slot >= kSlotCount)
        return;
    if (!on) {
        if (m_pSlots[slot])
            ParticleSystemHandle::Stop(&m_pSlots[slot]);
        return;
    }
    if (!m_pSlots[slot] && m_pManager)
        m_pSlots[slot] = m_pManager->Spawn(kEffectFiles[slot]);
    ParticleSystem* effect = GetEffect(slot);
    if (!effect)
        return;
    if (m_pSystem) {
        Vec3 at = m_pSystem->GetPosition();
        // Row 3 of the matrix holds the translation. It is written only here, so a system that
        // moves needs another Show.
        effect->GetToParentMatrix()(3, 0) = at.x * m_PositionScale;
        effect->GetToParentMatrix()(3, 1) = at.y * m_PositionScale;
        effect->GetToParentMatrix()(3, 2) = at.z * m_PositionScale;
        effect->UpdateWorld();
    }
    if (IsOwnerColoured(slot))
        ApplyOwnerColour(slot);
    ApplySlotSettings(slot);
    // Comes last so that an effect spawned while effects are hidden is stopped at once.
    ApplyShown(slot);
}

void SystemMarkerSet::ApplyShown(int32_t slot)
{
    ParticleSystem* effect = GetEffect(slot);
    if (!effect)
        return;
    for (int e = 0; e < effect->GetEmitterCount(); ++e)
        if (ParticleEmitter* emitter = effect->GetEmitter(e))
            emitter->SetFlag(ParticleEmitter::FLAG_SHOWN, m_bEffectsShown);
    // A hidden effect stands still (a galaxy's far systems would cost every
    // frame) and starts afresh when it is shown again.
    if (!m_bEffectsShown)
        effect->Stop();
    else if (!effect->IsPlaying())
        effect->Restart();
}

void SystemMarkerSet::SetEffectsShown(bool shown)
{
    // An unchanged state returns early; slots filled later pick up the flag through Show.
    if (shown == m_bEffectsShown)
        return;
    m_bEffectsShown = shown;
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        ApplyShown(slot);
}

void SystemMarkerSet::ApplySlotSettings(int32_t slot)
{
    if (IsOwnerColoured(slot)) {
        ApplyOwnershipParameter(slot);
        ApplyOwnershipMarkers(slot);
    } else if (slot == SLOT_SUN) {
        ApplySunColours();
        // The effect is used unchecked, so it must exist before this call; Show makes sure of
        // that.
        GetEffect(SLOT_SUN)->SetParam(2, m_SunParameter);
    } else if (slot == SLOT_GATE) {
        ApplyOwnershipParameter(slot);
        ApplyOwnershipMarkers(slot);
        ApplyGateColour();
    } else if (slot == SLOT_NOTE) {
        ApplyOwnershipParameter(slot);
    }
}

void SystemMarkerSet::ApplyOwnerColour(int32_t slot)
{
    ParticleSystem* effect = GetEffect(slot);
    if (!effect || !m_pSystem || !m_pSystem->GetOwner())
        return; // an unowned system keeps the effect's own colours
    float colour[4];
    GetSystemDisplayColor(m_pSystem->GetOwner(), colour);
    ForEachTracker(effect,
                   [&](ParticleTracker* t) { t->SetColor(colour[0], colour[1], colour[2], colour[3]); });
}

void SystemMarkerSet::ApplyOwnershipParameter(int32_t slot)
{
    if (ParticleSystem* effect = GetEffect(slot))
        effect->SetParam(2, m_OwnershipParameter);
}

// Switches only the first tracker of each emitter; the others keep their visibility.
void SystemMarkerSet::ApplyOwnershipMarkers(int32_t slot)
{
    ParticleSystem* effect = GetEffect(slot);
    for (int e = 0; effect && e < effect->GetEmitterCount(); ++e)
        SetFirstTrackerVisible(effect->GetEmitter(e), m_bOwnershipMarkers);
}

void SystemMarkerSet::ApplyGateColour()
{
    ForEachTracker(GetEffect(SLOT_GATE),
                   [&](ParticleTracker* t) { t->SetColor(m_Color[0], m_Color[1], m_Color[2], m_Color[3]); });
}

// Highlighting dims every coloured emitter to 0.1 and hides the first tracker of emitter 0;
// turning it off restores both. The star's own colour then overrides emitters 1 and 6. With five
// emitters, 0 to 4 are coloured, 1 takes the star's colour and 6 is skipped.
void SystemMarkerSet::ApplySunColours()
{
    ParticleSystem* sun = GetEffect(SLOT_SUN);
    if (!sun)
        return;
    // An effect with fewer emitters colours those it has.
    int count = sun->GetEmitterCount() < kSunEmitterCount ? sun->GetEmitterCount() : kSunEmitterCount;
    const float dim[4] = {0.1f, 0.1f, 0.1f, 1.0f};
    for (int e = 0; e < count; ++e)
        SetEmitterColour(sun->GetEmitter(e), m_bSunHighlight ? dim : kSunColours[e]);
    if (count > 0)
        SetFirstTrackerVisible(sun->GetEmitter(0), !m_bSunHighlight);
    if (m_bSunHighlight || !m_pSystem)
        return;
    const StarColour& star = m_pSystem->m_Colour;
    const float starColour[4] = {star.m_Red, star.m_Green, star.m_Blue, star.m_Alpha};
    for (int e : {1, 6}) {
        if (e < count)
            SetEmitterColour(sun->GetEmitter(e), starColour);
    }
}

void SystemMarkerSet::SetOwnershipParameter(float value)
{
    m_OwnershipParameter = value;
    for (int32_t slot : {0, 1, 2, 3, 5, 7})
        ApplyOwnershipParameter(slot);
}

void SystemMarkerSet::SetOwnershipMarkers(bool on)
{
    m_bOwnershipMarkers = on;
    for (int32_t slot = SLOT_HOME; slot <= SLOT_ENEMY; ++slot)
        ApplyOwnershipMarkers(slot);
}

void SystemMarkerSet::SetColor(float red, float green, float blue, float alpha)
{
    m_Color[0] = red;
    m_Color[1] = green;
    m_Color[2] = blue;
    m_Color[3] = alpha;
    ApplyGateColour();
}

void SystemMarkerSet::SetSunHighlight(bool on)
{
    m_bSunHighlight = on;
    ApplySunColours();
}

void SystemMarkerSet::SetSunParameter(float value)
{
    m_SunParameter = value;
    if (ParticleSystem* sun = GetEffect(SLOT_SUN))
        sun->SetParam(2, value);
}

void SystemMarkerSet::StopAll()
{
    // The reference matters: Stop must get the address of the slot itself, not of a loop copy.
    for (ParticleSystemHandle*& slot : m_pSlots) {
        if (slot)
            ParticleSystemHandle::Stop(&slot);
    }
}

void SystemMarkerSet::RefreshColors()
{
    for (int32_t slot = SLOT_HOME; slot <= SLOT_ENEMY; ++slot)
        ApplyOwnerColour(slot);
}
