#pragma once
// The base of the star map's 3D panels (the star map view, the political map
// panel): a panel with its own camera and orbit controller that draws its
// scene into its own rectangle, follows an optional focus node and offers the
// strategy screen's two zoom shortcuts with their interface sounds. Derived
// panels override the scene hooks (RenderScene, Pick, GetObjectPosition).
// Targets are map points; the camera sees them doubled.
#include "engine/render/Camera.h"
#include "engine/ui/Panel.h"
#include "game/ui/starmap/OrbitCamera.h"

#include <cfloat>
#include <cstdint>

class StarMapNode;

class StarMapPanel : public Panel {
public:
    static constexpr float kFieldOfView = 73.3f * 0.017453292519943295f;
    static constexpr float kAspect = 4.0f / 3.0f;
    static constexpr float kNearPlane = 1.0f;
    static constexpr float kFarPlane = 1000.0f;
    // The zoom shortcuts' distances; "close" is within 10 of the nearest.
    static constexpr float kCycleMiddle = 65.39f;
    static constexpr float kCycleFar = 350.0f;
    static constexpr float kCloseMargin = 10.0f;

    StarMapPanel();
    ~StarMapPanel() override;

    // Panel.
    void Draw() override;
    // The orbit controller first; a press the controller leaves captures the
    // mouse for this panel, a release frees it. Only the wheel is consumed.
    bool OnEvent(const InputEvent& event) override;
    // Keeps the field of view and planes; the aspect follows the new size.
    void OnResize(const Rect& rect) override;

    // Scene hooks. The node under the cursor; none in the base.
    virtual StarMapNode* Pick(int32_t x, int32_t y, uint32_t flags) { return nullptr; }
    // The 3D content, drawn inside the panel's viewport; nothing in the base.
    virtual void RenderScene() {}
    // Where a node is shown, in map units: its position, (0, 0, 0) for none.
    virtual void GetObjectPosition(const StarMapNode* object, Vec3& outPosition) const;

    // Follows the node (null: no target, the camera stays where it is).
    void SetFocusObject(StarMapNode* object);
    void SetTargetPoint(const Vec3& point);
    // The node is going away: stop following it.
    void ClearFocusIf(const StarMapNode* object);
    // Sends the camera towards the focus's position or the target point.
    void UpdateTarget();
    // On the focus only: close up and back to the saved distance.
    void ToggleZoomOnObject(const StarMapNode* object);
    // From close up to the middle distance, from far back to close up, else far back.
    void CycleZoom();

    Camera& GetCamera() { return m_Camera; }
    const Camera& GetCamera() const { return m_Camera; }
    OrbitCamera& GetOrbit() { return m_Orbit; }
    StarMapNode* GetFocusObject() const { return m_pFocus; }
    const Vec3& GetTargetPoint() const { return m_Target; }
    float GetSavedZoom() const { return m_SavedZoom; }
    // The interface event of the last zoom shortcut; null before the first.
    const char* GetLastZoomSound() const { return m_pLastZoomSound; }
    static bool IsNoTarget(const Vec3& point)
    {
        return point.x == FLT_MAX && point.y == FLT_MAX && point.z == FLT_MAX;
    }

private:
    void PlayZoomSound(const char* event);

    Camera m_Camera;
    OrbitCamera m_Orbit;
    StarMapNode* m_pFocus = nullptr;
    Vec3 m_Target{FLT_MAX, FLT_MAX, FLT_MAX};
    // Any value not above 0 is "none".
    float m_SavedZoom = 0.0f;
    const char* m_pLastZoomSound = nullptr;
};
