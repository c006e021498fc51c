#include "game/combat/view/BattleCameraController.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/render/Camera.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/InputEvent.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/session/GameCombatSim.h"

#include <algorithm>
#include <cmath>

namespace {

float s_PlanetMinDistScale = 1.0f;
GlobalConstEntry s_PlanetMinDistScaleEntry(&s_PlanetMinDistScale, "CAMERA_PLANET_MINDIST_SCALE",
                                           ParseConstFloat, "Data/Combat/camera.txt");

} // namespace

void RegisterBattleCameraControllerLabels()
{
    RegisterConstantsDeclaredIn(__FILE__);
}

float GetPlanetMinDistScale()
{
    return s_PlanetMinDistScale;
}

BattleCameraController::BattleCameraController(OrbitCameraController* orbitCamera, Camera* camera,
                                               GameCombatSim* battle, Panel* capturePanel)
    : m_pOrbitCamera(orbitCamera), m_pCamera(camera), m_pBattle(battle), m_pCapturePanel(capturePanel),
      m_FreeState(camera), m_FreeCamera(&m_FreeState, capturePanel)
{
}

bool BattleCameraController::IsInPlay(const Actor& actor)
{
    return !actor.HasDied() && !actor.IsKillQueued();
}

void BattleCameraController::Update(float seconds)
{
    Actor* target = GetFollowTarget();
    // Gone, out of play or unseen by the local side: the camera stays where it is.
    if (target && (!IsInPlay(*target) || (m_pBattle && !target->GetSeen(m_pBattle->GetLocalPlayerIndex())))) {
        m_FollowTarget.Reset();
        target = nullptr;
    } else if (!target) {
        m_FollowTarget.Reset();
    }
    if (target && m_pOrbitCamera) {
        FocusEllipsoid focus = target->GetWorldBounds();
        if (dynamic_cast<Planet*>(target)) {
            focus.m_Radii.x *= s_PlanetMinDistScale;
            focus.m_Radii.y *= s_PlanetMinDistScale;
            focus.m_Radii.z *= s_PlanetMinDistScale;
        }
        // A paused battle gets no lead: the target is not moving.
        m_pOrbitCamera->SetFocus(focus, target->GetVelocityUnlessFrozen());
    }
    // In free look the rig still takes the target but stands still.
    if (m_bFreeLook)
        m_FreeCamera.Update(seconds);
    else if (m_pOrbitCamera)
        m_pOrbitCamera->Update(seconds);
}

bool BattleCameraController::SetFollowTarget(Actor* actor, bool snap)
{
    if (actor && !IsInPlay(*actor)) {
        LogWarning("BattleCameraController: cannot follow an actor out of play\n");
        return false;
    }
    if (actor != GetFollowTarget()) {
        if (actor)
            m_FollowTarget.Assign(actor);
        else
            m_FollowTarget.Reset();
    }
    if (snap && actor && m_pOrbitCamera) {
        // Rows of the orientation: right, forward, up; the heading is the forward's yaw.
        Mat3 basis;
        Mat3FromQuat(basis, actor->GetWorldBounds().m_Orientation);
        const float yaw = std::atan2(basis(1, 0), basis(1, 1));
        m_pOrbitCamera->SetAngles(yaw, kSnapPitch);
    }
    return true;
}

bool BattleCameraController::HandleInput(const InputEvent& event)
{
    bool handled = false;
    if (m_bFreeLook) {
        if (event.type == InputEventType::Key || event.type == InputEventType::MouseButton)
            handled = m_FreeCamera.HandleEvent(event);
    } else if (m_pOrbitCamera) {
        handled = m_pOrbitCamera->HandleEvent(event, m_pCapturePanel);
    }
    if (handled || event.type != InputEventType::Key || event.key.action != KEY_ACTION_PRESSED)
        return handled;
    if (event.key.key != kFreeLookKey || (GetModifierState() & MODIFIER_CTRL) == 0)
        return false;
    ToggleFreeLook();
    return true;
}

void BattleCameraController::ToggleFreeLook()
{
    m_bFreeLook = !m_bFreeLook;
    if (!m_bFreeLook || !m_pCamera)
        return;
    // Free look starts from where the orbit camera is, so the view does not jump:
    // its rows are (yaw about z, then pitch about x), forward = (cp sy, cp cy, -sp).
    const Mat4& matrix = m_pCamera->GetToParentMatrix();
    const float pitch = std::asin(std::clamp(-matrix(1, 2), -1.0f, 1.0f));
    m_FreeState.m_Yaw = std::atan2(matrix(1, 0), matrix(1, 1));
    m_FreeState.m_Pitch = pitch;
    m_FreeState.m_Roll = 0.0f;
    m_FreeState.m_Position = Vec3(matrix(3, 0), matrix(3, 1), matrix(3, 2));
}
