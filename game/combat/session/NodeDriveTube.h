#pragma once
// The tube a node-drive ship slides out of: the tube model stretched from its
// head to its tail along the ship's heading and drawn with the node-drive
// effect and its two drive textures. It is presentation only: nothing here is
// read by the simulation, and a headless battle (no effect library) loads the
// model for its size but neither the effect nor the textures.
#include "engine/core/Frame.h"
#include "engine/core/Math.h"
#include "engine/render/EffectParams.h"
#include "engine/render/Model.h"

#include <string>

class ShaderEffect;
class ShipBase;
class Texture;

class NodeDriveTube {
public:
    static constexpr const char* kEffectName = "Render/NodeDrive.fx";
    // The parameter block of the effect, in index order.
    enum : int {
        PARAM_LAYER1_MAP = 0,
        PARAM_LAYER2_MAP = 1,
        PARAM_SCALE = 2,
        PARAM_COLOUR = 3,
        PARAM_WORLD = 4,
        PARAM_FADE_AMOUNT = 5,
        PARAM_COUNT = 6,
    };
    // The longest the full tube stretches, in lengths of its model.
    static constexpr float kMaxStretch = 3.0f;

    NodeDriveTube();
    ~NodeDriveTube();
    NodeDriveTube(const NodeDriveTube&) = delete;
    NodeDriveTube& operator=(const NodeDriveTube&) = delete;

    // Loads the model (fallbackModel when it does not load), then, when a draw
    // device runs, the effect and the drive textures (driveFile, and the same
    // name with "2" before its extension for the second layer, or driveFile
    // again when that is missing). False when no model loads: the tube then
    // draws nothing.
    bool Create(ShipBase* ship, const std::string& model, const std::string& fallbackModel,
                const std::string& driveFile);

    void SetHead(const Vec3& head) { m_Head = head; }
    void SetTail(const Vec3& tail) { m_Tail = tail; }
    void SetOrientation(const Quat& orientation) { m_Orientation = orientation; }
    const Vec3& GetHead() const { return m_Head; }
    const Vec3& GetTail() const { return m_Tail; }
    const Quat& GetOrientation() const { return m_Orientation; }

    // The effect's "FadeAmount".
    void SetFade(float fade);
    float GetFade() const { return m_Fade; }

    // The three ways the tube is drawn; each sets the "World" matrix.
    // Full: stretched from the head towards the tail.
    void PlaceFull();
    // Point: stretched from the head so that it reaches past x.
    void PlaceTowards(const Vec3& x);
    // Scale: shrunk along its length to k, standing at the tail.
    void PlaceScaled(float k);

    // The model's length unit: its bounding-sphere radius (0 without a model).
    float GetModelRadius() const;
    // How far the full tube stretches for the present head and tail.
    float GetFullStretch() const;
    const Mat4& GetWorld() const { return m_World; }
    bool HasModel() const { return m_Model.GetActiveMesh() != nullptr; }
    bool HasEffect() const { return m_pEffect != nullptr; }

    // Draws the tube with its effect; nothing without effect or model. The
    // scene block must have been written for the frame.
    void Render();

private:
    void Place(float stretch, const Vec3& at);

    ShipBase* m_pShip = nullptr;
    ModelMeshList m_Model;
    Frame m_Holder;
    Vec3 m_Head;
    Vec3 m_Tail;
    Quat m_Orientation = Quat(0.0f, 0.0f, 0.0f, 1.0f);
    ShaderEffect* m_pEffect = nullptr;
    EffectParams m_Params;
    Texture* m_pTextures[2] = {nullptr, nullptr};
    Mat4 m_World;
    float m_Fade = 1.0f;
};
