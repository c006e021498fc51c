#pragma once
// A ship design as a live, animated 3D model inside a panel: the design and
// support screens hand it the design's sections (0 middle, 1 fore, 2 aft) and
// the weapon of each bank, call Update every frame and let the player turn it
// by dragging. The sections are joined at their sockets as for the ship
// icons; the middle section decides readiness, so a preview without one draws
// nothing. Chosen banks mark their mounts with "Effects/GunLocation.effect"
// and, for weapons that fire with a range, draw the mounts' firing arcs.
// Main thread only.
#include "engine/core/Geometry.h"
#include "engine/core/LightSet.h"
#include "engine/render/Camera.h"
#include "engine/render/EffectParams.h"
#include "engine/ui/Panel.h"
#include "game/defs/SectionDictionary.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AnimController;
class Model;
class NamedFrame;
class ParticleSystemHandle;
class ParticleSystemManager;
class ShaderEffect;
class ShipDesign;
class SimplePainter;
class Weapon;

class ShipPreview : public Panel {
public:
    static constexpr float kFieldOfView = 0.5235988f;
    static constexpr float kNearPlane = 1.0f;
    static constexpr float kFarPlane = 2000.0f;
    static constexpr float kSpinPerPixel = 0.022222223f;
    static constexpr float kMaxSpin = 1.5707964f;
    static constexpr const char* kSceneEffect = "Render/StandardMaterial.fx";
    static constexpr const char* kMarkerEffect = "Effects/GunLocation.effect";
    // The marker effect's parameter that scales it.
    static constexpr int kMarkerScaleParam = 6;

    struct MountEntry {
        int32_t m_Bank = 0;
        const SectionMount* m_pMount = nullptr;
        NamedFrame* m_pFrame = nullptr;
        const Weapon* m_pWeapon = nullptr;
        ParticleSystemHandle* m_pMarker = nullptr;
        bool m_bHighlighted = false;
    };

    ShipPreview();
    ~ShipPreview() override;

    void Draw() override;
    // SetViewSize.
    void OnResize(const Rect& rect) override;
    bool OnMouseMove(const PointEventData& data, int32_t hoverCode) override;
    bool OnMouseButton(const MouseButtonEventData& data) override;

    // The projection for the new size, then a rebuild.
    void SetViewSize(const Rect& rect);
    // Shows the section in the slot (0-2); a changed section is loaded by the
    // next rebuild and its mounts are dropped.
    void SetSection(int32_t slot, const SectionDictionary::Section* section);
    // The design's three sections and the weapons of their banks.
    void SetDesign(const ShipDesign* design);
    // One weapon per bank of the slot's section; a list of another length
    // clears the slot's mounts.
    void SetSectionBanks(int32_t slot, const std::vector<const Weapon*>& weapons);
    // Loads what changed, joins the sections and places the camera; nothing
    // unless dirty.
    void Rebuild();
    // Advances animations and markers by the time since the last update.
    void Update();
    void UpdateBy(float seconds);
    void ResolveMounts(int32_t slot);
    void HighlightBank(int32_t slot, int32_t bank);
    // One bank mask per slot.
    void HighlightBanks(const uint32_t masks[3]);
    void ShowBankMarkers(int32_t slot, int32_t bank);
    void ClearMountMarkers();
    // The painter the arcs are drawn with (null: the application's).
    void SetPainter(SimplePainter* painter) { m_pPainter = painter; }

    bool IsReady() const { return m_bReady; }
    bool IsDirty() const { return m_bDirty; }
    bool IsDragging() const { return m_bDragging; }
    float GetSpin() const { return m_Spin; }
    float GetCameraDistance() const { return m_Distance; }
    const Vec3& GetTarget() const { return m_Target; }
    const Camera& GetCamera() const { return m_Camera; }
    const SectionDictionary::Section* GetSection(int32_t slot) const;
    const std::vector<MountEntry>& GetMounts(int32_t slot) const;
    Model* GetModel(int32_t slot) const;
    ParticleSystemManager* GetParticles() const { return m_pParticles; }
    // How many arcs the last draw drew.
    int32_t GetArcsDrawn() const { return m_ArcsDrawn; }

    // Marker scale and arc size by section class (0 outside 0-2 for arcs).
    static float MarkerScale(int32_t sectionClass);
    static float ArcSize(int32_t sectionClass);
    // Whether the weapon fires with a range: direct fire, not a mine, range not 0.
    static bool ShowsFiringArc(const Weapon* weapon);

private:
    struct SectionSlot {
        const SectionDictionary::Section* m_pSection = nullptr;
        std::unique_ptr<Model> m_pModel;
        AnimController* m_pAnim = nullptr;
        bool m_bLoaded = false;
        NamedFrame* m_pFore = nullptr;
        NamedFrame* m_pAft = nullptr;
        Sphere m_Bounds;
        std::vector<MountEntry> m_Mounts;
    };

    void PlaceCamera();
    void StartIdleAnimations(SectionSlot& slot);
    void AdvanceAnimations(float seconds);
    void ApplyPlayerColour();
    void DrawArcs(SectionSlot& slot);
    void StopMarker(MountEntry& entry);
    void ReleaseSlot(SectionSlot& slot);
    SimplePainter* GetPainter() const;

    SectionSlot m_Slots[3];
    bool m_bReady = false;
    bool m_bDirty = true;
    bool m_bDragging = false;
    float m_Spin = 0.0f;
    float m_Distance = 150.0f;
    Vec3 m_Target{0.0f, 0.0f, 0.0f};
    Camera m_Camera;
    ShaderEffect* m_pEffect = nullptr;
    SceneParams m_SceneParams;
    LightSet m_Lights;
    ParticleSystemManager* m_pParticles = nullptr;
    SimplePainter* m_pPainter = nullptr;
    std::chrono::steady_clock::time_point m_LastUpdate;
    float m_Time = 0.0f;
    int32_t m_ArcsDrawn = 0;
};
