#pragma once
// The tactical view (view 1): the battle seen through the screen's follow
// camera. A re-selection (the same group key twice) brings the camera to the
// selection's first actor; a right click moves the selection to the point
// of the battle plane under the cursor. While current, the view draws into
// the battle's render pass (it only reads the battle): the selection
// markers, the waypoint ghosts, the markers on the ordered targets, the
// cursor markers, the firing arcs of the bank the player points at, and the
// drifting dust; then, over the scene, the own ships' overlay sprites, the
// participants, frame rate and sync warning, and the screen's banner, tint
// and pause text.
#include "engine/render/Model.h"
#include "engine/render/Sprite.h"
#include "game/combat/view/BattleOverlays.h"
#include "game/combat/view/CombatView.h"

#include <memory>

struct SceneRenderContext;
class PerformanceOverlay;

class BattleView : public CombatView {
public:
    explicit BattleView(CombatScreen* screen);
    ~BattleView() override;

    void OnSelectionChanged(int32_t flag) override;
    bool OnInput(const InputEvent& event) override;
    bool ScreenToBattlePlane(int32_t x, int32_t y, Vec3& out) override;
    void OnActivate(CombatView* previous) override;
    void OnDeactivate() override;
    // The frame's overlay data, from the selection.
    void Update() override;
    void OnResize(const Rect& rect) override;
    // The 2D part over the scene.
    void Draw() override;
    bool ToggleStatistics() override;
    // A stance button of the two rows was clicked.
    bool OnNotify(Panel* sender, const void* data) override;
    // The two stance rows the view shows until the combat HUD's panels hold
    // them: the fleet's at the bottom left, the selection's at the bottom right.
    void LayoutStanceRows(const Rect& rect);
    static constexpr int32_t kStanceButtonSize = 32;

    const BattleOverlays& GetOverlays() const { return m_Overlays; }
    PerformanceOverlay* GetPerformanceOverlay() const { return m_pPerformance.get(); }
    // What the last drawn frame showed.
    struct DrawnCounts {
        int32_t m_TargetMarkers = 0;
        int32_t m_SelectionMarkers = 0;
        int32_t m_WaypointGhosts = 0;
        int32_t m_CursorMarkers = 0;
        int32_t m_FiringArcs = 0;
        int32_t m_ShipOverlays = 0;
        bool m_bDust = false;
    };
    int32_t GetDrawnTargetMarkers() const { return m_Drawn.m_TargetMarkers; }
    const DrawnCounts& GetDrawn() const { return m_Drawn; }

private:
    class MarkerPass;
    // A marker mesh, loaded on the first frame drawn with a device.
    struct MarkerModel {
        Model m_Model;
        bool m_bTried = false;
        bool Ready(const std::string& name);
        void DrawAt(const Mat4& world, const struct SceneParams& scene);
    };

    // Draws the markers in the battle's render pass.
    void RenderMarkers(SceneRenderContext& context);
    void DrawCursorMarkers(const struct SceneParams& scene, float dt);
    void DrawShipOverlays();
    void DrawStanceRows();

    BattleOverlays m_Overlays;
    std::unique_ptr<MarkerPass> m_pMarkerPass;
    std::unique_ptr<PerformanceOverlay> m_pPerformance;
    MarkerModel m_EnemyModel;
    MarkerModel m_SelectionModel;
    MarkerModel m_WaypointModel;
    MarkerModel m_SprintModel;
    MarkerModel m_ExplicitModel;
    MarkerModel m_MouseTargetModel;
    MarkerModel m_NavModel;
    std::unique_ptr<Sprite> m_pShipOverlaySprite;
    bool m_bOverlaySpriteTried = false;
    float m_TargetSpin = 0.0f;
    float m_PreviousTargetSpin = 0.0f;
    float m_NavSpin = 0.0f;
    double m_LastMarkerTime = -1.0;
    bool m_bRegistered = false;
    DrawnCounts m_Drawn;
};
