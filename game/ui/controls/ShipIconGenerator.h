#pragma once
// The pictures of ship designs that the strategy screens show in their lists:
// rendered on demand from the section models the battle uses, joined at their
// sockets, into a render-target texture of at most 256 x 128 (never larger
// than the device allows), once per icon key "%x_%d_%s_%s_%s" (owner id, the
// middle section's class, the three section names, "NULL" for an empty slot).
// A later request for the same key shares the texture. The generator keeps
// one reference of every icon it rendered, so icons survive while no screen
// shows them; a device loss and the close of a game drop those references,
// and the next request renders the icon again.
//
// One generator exists while a strategy game runs: the strategy application
// makes it when a game is set up and deletes it when the game closes. Main
// thread only, with the draw device's context current.
#include "engine/core/LightSet.h"
#include "engine/render/Camera.h"
#include "engine/render/DeviceClient.h"
#include "engine/render/EffectParams.h"

#include <cstdint>
#include <string>
#include <vector>

class Model;
class RenderTargetTexture;
class ShaderEffect;
class ShipDesign;
class StrategyClient;

class ShipIconGenerator : public IDeviceClient {
public:
    static constexpr int32_t kIconWidth = 256;
    static constexpr int32_t kIconHeight = 128;
    static constexpr float kFieldOfView = 0.5235988f;
    static constexpr float kNearPlane = 1.0f;
    static constexpr float kFarPlane = 2000.0f;
    static constexpr const char* kSceneEffect = "Render/DefaultScene.fx";

    // The client whose local player's colour the icons take (null: white).
    explicit ShipIconGenerator(const StrategyClient* client = nullptr);
    ~ShipIconGenerator() override;
    ShipIconGenerator(const ShipIconGenerator&) = delete;
    ShipIconGenerator& operator=(const ShipIconGenerator&) = delete;

    // The generator of the running game, or null.
    static ShipIconGenerator* Get();

    // The design's icon, a new reference the caller releases; null without a
    // design or a texture system.
    RenderTargetTexture* GetIcon(const ShipDesign* design);
    // Draws the design into the texture; false when nothing could be drawn.
    bool Render(const std::string& key, RenderTargetTexture& texture, const ShipDesign& design);

    // Drops every kept icon and frees the list (the device-loss operation).
    void ReleaseIcons();
    // Drops every kept icon, keeping the list's storage (a game closes).
    void ReleaseIconsOnClose();
    size_t GetKeptIconCount() const { return m_Icons.size(); }

    void OnLostDevice() override { ReleaseIcons(); }
    bool OnResetDevice() override { return true; }

    void SetClient(const StrategyClient* client) { m_pClient = client; }
    // The local player's colour of the running generator's client, else white.
    static void GetLocalPlayerColour(float out[4]);

    static std::string MakeIconKey(const ShipDesign& design);
    // The icon size within a device texture limit (0: no limit known).
    static void ClampIconSize(int32_t maxTextureSize, int32_t& outWidth, int32_t& outHeight);

    const Camera& GetCamera() const { return m_Camera; }
    float GetCameraDistance() const { return m_CameraDistance; }

private:
    // Loads, joins and colours the design's sections; places the camera.
    void AssembleShip(Model* models, const ShipDesign& design);
    void PlaceCamera(const Vec3& target, const Vec3& previewOffset);
    bool DrawToTexture(const ShipDesign& design, Model* models, RenderTargetTexture& texture);

    const StrategyClient* m_pClient = nullptr;
    ShaderEffect* m_pEffect = nullptr;
    SceneParams m_SceneParams;
    LightSet m_Lights;
    Camera m_Camera;
    int32_t m_Width = kIconWidth;
    int32_t m_Height = kIconHeight;
    float m_CameraDistance = 0.0f;
    bool m_bRegistered = false;
    std::vector<RenderTargetTexture*> m_Icons;
};
