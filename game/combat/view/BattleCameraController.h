#pragma once
// The tactical camera's rules on top of the screen's orbit camera: it follows
// one actor as long as the local player can see it in play, hands planets a
// wider berth, leads a moving target only while the battle runs, turns to the
// target's heading on a snap, and swaps to a free-flying camera on Ctrl+C.
#include "engine/fx/FreeCamera.h"
#include "engine/fx/OrbitCamera.h"
#include "engine/net/NetworkObject.h"

#include <cstdint>

class Actor;
class Camera;
class GameCombatSim;
class Panel;
struct InputEvent;

class BattleCameraController {
public:
    // The key code of C: with Ctrl held it toggles free look.
    static constexpr int32_t kFreeLookKey = 99;
    static constexpr float kSnapPitch = 0.78539816f; // pi / 4

    // None of the pointers is owned; the capture panel holds the mouse during drags.
    BattleCameraController(OrbitCameraController* orbitCamera, Camera* camera, GameCombatSim* battle,
                           Panel* capturePanel);
    virtual ~BattleCameraController() = default;
    BattleCameraController(const BattleCameraController&) = delete;
    BattleCameraController& operator=(const BattleCameraController&) = delete;

    void Update(float seconds);
    // False (nothing changes) for an actor that is not in play; null empties the target.
    bool SetFollowTarget(Actor* actor, bool snap);
    bool HandleInput(const InputEvent& event);

    Actor* GetFollowTarget() const { return m_FollowTarget.GetAs<Actor>(); }
    bool IsFreeLook() const { return m_bFreeLook; }
    const FreeCameraState& GetFreeCameraState() const { return m_FreeState; }

    // Dead or dying actors cannot be followed.
    static bool IsInPlay(const Actor& actor);

private:
    void ToggleFreeLook();

    NetworkObjectRef m_FollowTarget;
    OrbitCameraController* m_pOrbitCamera = nullptr;
    Camera* m_pCamera = nullptr;
    GameCombatSim* m_pBattle = nullptr;
    Panel* m_pCapturePanel = nullptr;
    FreeCameraState m_FreeState;
    FreeCameraController m_FreeCamera;
    bool m_bFreeLook = false;
};

// The current CAMERA_PLANET_MINDIST_SCALE.
float GetPlanetMinDistScale();
