/*
 * Builds a table of light definitions from a script file and blinks the decals and particle effect
 * hung on a model node. LoadShipLights empties the table, has ParseShipLight fill one entry per
 * block, then sorts. FindShipLight hands out pointers into that table, which stop being valid at
 * the next load or clear, so ShipLightPart copies the entry it is given. Each Update advances the
 * part's phase, tests it with IsLitAt and passes the result to the effect and the decals. Release
 * must be called to give up the decal uses that AddDecal took.
 */
#include "game/combat/entities/ShipLight.h"

#include "engine/core/Log.h"
#include "engine/core/ScriptReader.h"
#include "engine/fx/Decal.h"
#include "engine/fx/DecalManager.h"
#include "engine/fx/Particle.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/fx/ParticleTracker.h"

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>

namespace ship_light {

std::vector<ShipLight> g_Lights;

// The particle value whose largest current value scales the decals' intensity.
constexpr int kIntensityProperty = 4;

// strtof leaves end at text when it finds no number, which tells a real 0 from a failed read.
// "0.5s" gives 0.5, while "abc" gives the fallback.
float ParseNumber(const char* text, float fallback)
{
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    return end != text ? value : fallback;
}

} // namespace ship_light

float ClockRandomFloat()
{
    // Seeded once, on the first call; later calls continue the same sequence.
    static std::minstd_rand generator(
        static_cast<uint32_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(generator);
}

void ParseShipLight(ShipLight& light, ScriptReader& reader, int& status)
{
    // Unknown keys are passed over, a repeated key keeps its last value, and a number that cannot
    // be read leaves the field as it was.
    status = ForEachScriptValue(reader, [&](const ScriptEntry& entry) {
        if (strcasecmp(entry.m_Key, "name") == 0)
            light.m_Name = entry.m_Value;
        else if (strcasecmp(entry.m_Key, "effect") == 0)
            light.m_Effect = entry.m_Value;
        else if (strcasecmp(entry.m_Key, "decal") == 0)
            light.m_Decal = entry.m_Value;
        else if (strcasecmp(entry.m_Key, "duration") == 0)
            light.m_Duration = ship_light::ParseNumber(entry.m_Value, light.m_Duration);
        else if (strcasecmp(entry.m_Key, "period") == 0)
            light.m_Period = ship_light::ParseNumber(entry.m_Value, light.m_Period);
        else if (strcasecmp(entry.m_Key, "offset") == 0)
            light.m_Offset = ship_light::ParseNumber(entry.m_Value, light.m_Offset);
    });
}

void LoadShipLights(const char* fileName)
{
    ship_light::g_Lights.clear();
    ScriptReader reader;
    if (fileName && reader.Open(fileName)) {
        ScriptEntry entry;
        while (reader.ReadEntry(entry) == SCRIPT_OK) {
            if (entry.m_Kind != SCRIPT_ENTRY_BLOCK_OPEN)
                continue;
            if (strcasecmp(entry.m_Key, "light") != 0) {
                // A block of another kind is passed over whole, so that entries nested in it are
                // not taken for top-level ones. If that fails, the lights read so far are still
                // kept and sorted.
                if (reader.SkipBlock(1) != SCRIPT_OK)
                    break;
                continue;
            }
            ShipLight light;
            int status = SCRIPT_OK;
            ParseShipLight(light, reader, status);
            if (status != SCRIPT_OK) {
                LogPrint(2, "LoadShipLights: %s: a light block is not closed\n", fileName);
                // The unfinished light is dropped; those before it stay in the table.
                break;
            }
            ship_light::g_Lights.push_back(light);
        }
    } else {
        LogPrint(2, "LoadShipLights: cannot read \"%s\"\n", fileName ? fileName : "");
    }
    // The stable sort keeps file order among names that differ only by case or not at all, so the
    // earliest of two identical names is the one FindShipLight returns.
    std::stable_sort(ship_light::g_Lights.begin(), ship_light::g_Lights.end(),
                     [](const ShipLight& a, const ShipLight& b) {
                         return strcasecmp(a.m_Name.c_str(), b.m_Name.c_str()) < 0;
                     });
}

const std::vector<ShipLight>& GetShipLights()
{
    return ship_light::g_Lights;
}

void ClearShipLights()
{
    ship_light::g_Lights.clear();
}

const ShipLight* FindShipLight(const std::string& nodeName)
{
    // The match is case-sensitive although the sort is not: node "lamp" does not find light
    // "Lamp".
    for (const ShipLight& light : ship_light::g_Lights) {
        if (light.m_Name == nodeName)
            return &light;
    }
    return nullptr;
}

// ---- ShipLightPart ----

ShipLightPart::ShipLightPart(const ShipLight* light, Frame* node, float creationTime)
    : m_Light(light ? *light : ShipLight()), m_pNode(node), m_CreationTime(creationTime)
{
}

void ShipLightPart::AddDecal(Decal* decal)
{
    if (!decal)
        return;
    // One use is taken per call, and Release gives back one per list entry, so a decal added twice
    // stays balanced.
    decal->AddUse();
    m_Decals.push_back(decal);
}

// Both ends count as lit. With period 1, offset 0.2 and duration 0.5 the light is on from 0.2 to
// 0.7. With offset 0.8 the end is 1.3, so it is on from 0.8 upward and again from 0 to fmod(1.3,
// 1) = 0.3.
bool ShipLightPart::IsLitAt(float phase, float offset, float duration, float period)
{
    const float end = offset + duration;
    if (end > period && period > 0.0f)
        return phase >= offset || phase <= std::fmod(end, period);
    return phase >= offset && phase <= end;
}

void ShipLightPart::SetOn(bool on)
{
    for (Decal* decal : m_Decals)
        decal->SetVisible(on);
    if (m_pEffect) {
        ParticleSystem* system = m_pEffect->GetSystem();
        if (on && !system->IsPlaying()) {
            system->Restart();
        } else if (!on && system->IsPlaying()) {
            system->Restart();
            system->Stop();
        }
    }
    // While this is false Update returns at once, so the phase stands still and nothing shows the
    // decals again.
    m_bEnabled = on;
}

void ShipLightPart::Update(float frameTime, ParticleSystemManager* particles)
{
    if (!m_bEnabled)
        return;
    // 1.
    if (!m_pEffect && !m_Light.m_Effect.empty() && particles) {
        // A failed spawn leaves m_pEffect null, so it is tried again on the next enabled frame.
        m_pEffect = particles->Spawn(m_Light.m_Effect.c_str());
        if (m_pEffect) {
            ParticleSystem* system = m_pEffect->GetSystem();
            system->SetParent(m_pNode);
            system->UpdateWorld();
        }
    }
    // 2.
    m_Phase += frameTime * 0.75f;
    // The overshoot is dropped, not carried over. With period 1 and frames of 0.1 the phase grows
    // by 0.075, reaches 1.05 on the 14th frame and restarts at 0.
    if (m_Phase > m_Light.m_Period)
        m_Phase = 0.0f;
    // 3.
    m_bLit = IsLitAt(m_Phase, m_Light.m_Offset, m_Light.m_Duration, m_Light.m_Period);
    ParticleSystem* system = m_pEffect ? m_pEffect->GetSystem() : nullptr;
    // 4.
    if (!m_bLit) {
        if (system)
            system->Stop();
        for (Decal* decal : m_Decals)
            decal->SetVisible(false);
        return;
    }
    // 5.
    if (!system || !system->IsPlaying()) {
        // Restarted only when it is not playing, so the effect runs through the lit span instead
        // of beginning again each frame.
        if (system)
            system->Restart();
        for (Decal* decal : m_Decals)
            decal->SetVisible(true);
    }
    // Without an emitter there is nothing to measure, and the decals keep the colour and alpha
    // they have.
    if (!system || system->GetEmitterCount() < 1)
        return;
    const float* colour = nullptr;
    float current = 0.0f;
    ParticleEmitter* emitter = system->GetEmitter(0);
    if (ParticleTracker* tracker =
            emitter && emitter->GetTrackerCount() > 0 ? emitter->GetTracker(0) : nullptr) {
        colour = tracker->GetColor();
        for (const Particle* particle : tracker->GetParticles())
            current = std::max(current, particle->ValueOfType(ship_light::kIntensityProperty));
    }
    // The peak is kept for the part's whole life and serves as full brightness: after a peak of 8,
    // a current value of 2 gives alpha 0.25. Until some particle has a value above zero the ratio
    // is 0.
    m_HighestValue = std::max(m_HighestValue, current);
    const float ratio = m_HighestValue > 0.0f ? current / m_HighestValue : 0.0f;
    for (size_t i = 0; i < m_Decals.size(); ++i) {
        Decal* decal = m_Decals[i];
        if (!decal->IsVisible())
            decal->SetVisible(true);
        const float* tint = decal->GetColor();
        float rgb[3] = {tint[0], tint[1], tint[2]};
        // Only the first decal takes the tracker's colour, and only once; the others keep their
        // own tint and change in alpha alone.
        if (i == 0 && !m_bColourTaken && colour) {
            rgb[0] = colour[0];
            rgb[1] = colour[1];
            rgb[2] = colour[2];
            m_bColourTaken = true;
        }
        // The decal's alpha carries the intensity.
        decal->SetColor(rgb[0], rgb[1], rgb[2], ratio);
    }
}

void ShipLightPart::Release()
{
    ParticleSystemHandle::Stop(&m_pEffect);
    for (Decal* decal : m_Decals) {
        decal->ReleaseUse();
        // Other holders may still use the decal, so it leaves its manager only when the last use
        // is gone.
        if (decal->GetUseCount() == 0) {
            if (DecalManager* manager = decal->GetManager())
                manager->RemoveDecal(decal);
        }
    }
    // Emptied so that a second Release cannot give back the same uses again.
    m_Decals.clear();
}
