#pragma once
// Blinking ship lights: the light table read from "Species/ShipLights.def"
// (one light per model node name) and the lit nodes of a section's model.
// Presentation only: the phases come from a clock-seeded generator and the
// battle's state is never read back from them.
#include <cstdint>
#include <string>
#include <vector>

class Decal;
class Frame;
class ParticleSystemHandle;
class ParticleSystemManager;
class ScriptReader;

// One "light" block: the model node it belongs to, its decal definition
// (empty for none), its particle effect and its blinking.
struct ShipLight {
    std::string m_Name;
    std::string m_Decal;
    std::string m_Effect;
    float m_Period = 1.0f;
    float m_Offset = 0.0f;
    float m_Duration = 0.5f;
};

inline constexpr const char* kShipLightsFile = "Species/ShipLights.def";

// Reads the file's "light" blocks into the light table (replacing what an
// earlier battle read) and sorts it by name, ignoring case. A file that cannot
// be opened leaves the table empty.
void LoadShipLights(const char* fileName = kShipLightsFile);
// Reads one light block, its opening line already read; status takes the
// reader's status at the block's end.
void ParseShipLight(ShipLight& light, ScriptReader& reader, int& status);
const std::vector<ShipLight>& GetShipLights();
void ClearShipLights();
// The first light of exactly that name in table order, or null.
const ShipLight* FindShipLight(const std::string& nodeName);

// A number in [0, 1) from a generator seeded by the wall clock: light phases
// and sound delays, never the battle's.
float ClockRandomFloat();

// One lit node of a section's current model.
class ShipLightPart {
public:
    ShipLightPart(const ShipLight* light, Frame* node, float creationTime);

    // Decals shown or hidden; the effect restarted on, stopped off.
    void SetOn(bool on);
    // One frame of blinking: the phase advances by 0.75 x frameTime; the
    // effect is spawned through particles when missing.
    void Update(float frameTime, ParticleSystemManager* particles);
    // Stops the effect and gives the decals back to the decal manager.
    void Release();
    // Takes the handle of an effect already placed on the node.
    void SetEffect(ParticleSystemHandle* effect) { m_pEffect = effect; }
    // The decal is held (its use count raised) until Release.
    void AddDecal(Decal* decal);

    // Whether phase lies in [offset, offset + duration], wrapped at period.
    static bool IsLitAt(float phase, float offset, float duration, float period);

    const ShipLight* GetLight() const { return &m_Light; }
    Frame* GetNode() const { return m_pNode; }
    ParticleSystemHandle* GetEffect() const { return m_pEffect; }
    const std::vector<Decal*>& GetDecals() const { return m_Decals; }
    float GetPhase() const { return m_Phase; }
    void SetPhase(float phase) { m_Phase = phase; }
    bool IsEnabled() const { return m_bEnabled; }
    bool IsLit() const { return m_bLit; }
    float GetCreationTime() const { return m_CreationTime; }

private:
    // A copy: a later battle may read the table again while this part lives.
    ShipLight m_Light;
    Frame* m_pNode = nullptr;
    ParticleSystemHandle* m_pEffect = nullptr;
    std::vector<Decal*> m_Decals;
    float m_Phase = 0.0f;
    float m_CreationTime = 0.0f;
    bool m_bEnabled = true;
    bool m_bColourTaken = false;
    bool m_bLit = false;
    float m_HighestValue = 0.0f;
};
