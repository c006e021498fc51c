#pragma once
// A node line's end in the battle: where ships of the node drives come and
// go. Invulnerable terrain, known only to the players whose strategy layer
// knows the node. Whether the local player knows it decides only what this
// machine shows (the glowing ring, the tactical map's icon); the simulation
// state is the same on every machine.
#include "engine/core/Frame.h"
#include "engine/render/EffectParams.h"
#include "engine/render/Model.h"
#include "game/combat/entities/Actor.h"

#include <cstdint>
#include <memory>
#include <string>

class CombatSim;
class ParticleSystemHandle;
class ShaderEffect;
class Texture;
struct NodePointRecord;

// What the local machine draws for a known node point: the ring model, its
// texture and particle effect, drawn facing the camera with the ring effect.
// Without a draw device (headless) only the model and the particle effect's
// request are made; nothing is drawn.
class NodePointVisual {
public:
    // The placement block.
    enum : int { PARAM_ORIGIN = 0, PARAM_NEW_WORLD = 1, PLACEMENT_PARAM_COUNT = 2 };
    // The look block.
    enum : int {
        PARAM_HAZE_COLOUR = 0,
        PARAM_HAZE_INTENSITY = 1,
        PARAM_RADIUS = 2,
        PARAM_TEXTURE = 3,
        PARAM_GLOW_WIDTH = 4,
        LOOK_PARAM_COUNT = 5,
    };

    NodePointVisual();
    // Stops the particle effect and lets go of the effect and the texture.
    ~NodePointVisual();
    NodePointVisual(const NodePointVisual&) = delete;
    NodePointVisual& operator=(const NodePointVisual&) = delete;

    // Loads what the terrain constants name; each part that does not load is
    // logged and left out.
    void Create(CombatSim& world);
    void SetRadius(float radius);
    // The ring at the position, turned to face the camera, drawn with every
    // pass of the effect.
    void Render(const SceneRenderContext& context, const Vec3& position);

    // The ring's basis for a camera at cameraPosition with the given world
    // matrix: rows right, forward (from the camera to the point) and up.
    // When the direction runs along the camera's up axis, its forward axis
    // takes over in the cross product.
    static Mat4 FacingBasis(const Vec3& cameraPosition, const Mat4& cameraWorld, const Vec3& position);

    bool HasRing() const { return m_Ring.IsLoaded(); }
    bool HasEffect() const { return m_pEffect != nullptr; }
    bool HasTexture() const { return m_pTexture != nullptr; }
    const EffectParams& GetPlacementParams() const { return m_Placement; }
    const EffectParams& GetLookParams() const { return m_Look; }

private:
    Model m_Ring;
    Texture* m_pTexture = nullptr;
    ParticleSystemHandle* m_pParticles = nullptr;
    ShaderEffect* m_pEffect = nullptr;
    EffectParams m_Placement;
    EffectParams m_Look;
};

class NodePoint : public Actor {
public:
    NodePoint();
    ~NodePoint() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    uint32_t SyncLogState() override;
    // Creation key "pos"; others and nested blocks are skipped.
    bool ReadScriptBlock(ScriptReader& reader) override;
    // Joins the battle's node points; hidden from the tactical map when the
    // local player does not know it.
    void OnSpawn() override;
    void OnUnspawn() override;
    // Once: places the frame and, for a local player who knows the node,
    // makes the visual.
    void Update() override;
    void Render(SceneRenderContext& context) override;
    int32_t GetMarkerKind() const override { return SensorMarker::KIND_NODE_POINT; }

    // Takes the record's values and marks the battle's players whose
    // strategy player knows the node; places the node point on the circle of
    // COMBAT_NODEPOINT_RANGE at the record's heading.
    void Setup(const NodePointRecord& record);
    // Whether combat player index knows the node (the mask's bit index mod 32).
    bool IsKnownBy(int32_t playerIndex) const;
    bool IsKnownToLocalPlayer() const;

    uint32_t GetKnownByMask() const { return m_KnownByMask; }
    float GetRadius() const { return m_Radius; }
    bool IsSetUp() const { return m_bSetUp; }
    const NodePointVisual* GetVisual() const { return m_pVisual.get(); }

    int32_t m_NodeId = 0;
    int32_t m_LinkId = -1;
    float m_Threshold = 0.0f;
    std::string m_Name;

    static ClassDesc s_ClassDesc;

private:
    std::unique_ptr<NodePointVisual> m_pVisual;
    Frame m_Frame;
    float m_Radius = 0.0f;
    uint32_t m_KnownByMask = 0;
    bool m_bSetUp = false;
};
