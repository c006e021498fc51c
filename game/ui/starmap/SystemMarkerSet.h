#pragma once
// The particle-effect markers around one star system on the star map: the
// ownership rings, the sun, the gate, recent battles, notes, the trade
// selection and the rally, defend and attack orders, one effect slot each.
// Ownership slots take the owner's display colour whenever they are shown.
#include <cstdint>

class ParticleSystem;
class ParticleSystemHandle;
class ParticleSystemManager;
class StarSystem;

class SystemMarkerSet {
public:
    static constexpr int32_t kSlotCount = 12;
    enum Slot : int32_t {
        SLOT_HOME = 0,
        SLOT_OWNED = 1,
        SLOT_ALLY_HOME = 2,
        SLOT_ENEMY = 3,
        SLOT_SUN = 4,
        SLOT_GATE = 5,
        SLOT_RECENT_BATTLE = 6,
        SLOT_NOTE = 7,
        SLOT_TRADE_SELECTION = 8,
        SLOT_RALLY = 9,
        SLOT_DEFEND = 10,
        SLOT_ATTACK = 11,
    };
    static const char* const kEffectFiles[kSlotCount];
    static constexpr int32_t kSunEmitterCount = 7;
    static const float kSunColours[kSunEmitterCount][4];

    // The manager spawns the effects (it is the display context they draw in).
    SystemMarkerSet(ParticleSystemManager* manager, StarSystem* system);
    ~SystemMarkerSet();
    SystemMarkerSet(const SystemMarkerSet&) = delete;
    SystemMarkerSet& operator=(const SystemMarkerSet&) = delete;

    // Slots outside 0 to 11 are ignored.
    void Show(int32_t slot, bool on);
    bool IsShown(int32_t slot) const;
    ParticleSystem* GetEffect(int32_t slot) const;

    void SetOwnershipParameter(float value);
    void SetOwnershipMarkers(bool on);
    void SetColor(float red, float green, float blue, float alpha);
    void SetSunHighlight(bool on);
    void SetSunParameter(float value);
    void StopAll();
    // The scene draws a system's effects only near the camera: hidden effects
    // keep running but draw nothing (effects spawned later follow the switch).
    void SetEffectsShown(bool shown);
    bool AreEffectsShown() const { return m_bEffectsShown; }
    StarSystem* GetSystem() const { return m_pSystem; }
    // Effects are placed at the system's position times this (the star map
    // view draws the galaxy at twice the model's scale).
    void SetPositionScale(float scale) { m_PositionScale = scale; }
    // Recolours the owner-coloured slots; a system without an owner keeps them.
    void RefreshColors();

    static bool IsOwnerColoured(int32_t slot) { return slot >= SLOT_HOME && slot <= SLOT_ENEMY; }

private:
    void ApplySlotSettings(int32_t slot);
    void ApplyOwnerColour(int32_t slot);
    void ApplyOwnershipParameter(int32_t slot);
    void ApplyOwnershipMarkers(int32_t slot);
    void ApplyGateColour();
    void ApplySunColours();
    void ApplyShown(int32_t slot);

    ParticleSystemManager* m_pManager = nullptr;
    StarSystem* m_pSystem = nullptr;
    ParticleSystemHandle* m_pSlots[kSlotCount] = {};
    float m_OwnershipParameter = 1.0f;
    bool m_bOwnershipMarkers = false;
    bool m_bSunHighlight = false;
    float m_SunParameter = 1.0f;
    float m_Color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    bool m_bEffectsShown = true;
    float m_PositionScale = 1.0f;
};
