#pragma once
// The tactical view (view 1): the battle seen through the screen's follow
// camera, where the player fights with the mouse. A left click selects an
// own ship (Ctrl adds) or attacks an enemy (Alt attacks anything), a left
// drag selects the own ships inside a rectangle, a right click moves the
// selection (a double click sprints), Shift with a right drag turns the
// formation, and a middle click focuses the camera. A re-selection (the
// same group key twice) brings the camera to the selection's first actor.
// Entering from the opening camera selects the first own ship. While current, the view draws into
// the battle's render pass (it only reads the battle): the selection
// markers, the waypoint ghosts, the markers on the ordered targets, the
// cursor markers, the firing arcs of the bank the player points at, and the
// drifting dust; then, over the scene, the own ships' overlay sprites, the
// participants, frame rate and sync warning, and the screen's banner, tint
// and pause text.
#include "engine/render/Model.h"
#include "engine/render/Sprite.h"
#include "game/combat/view/BattleOverlays.h"
#include "game/combat/view/BattleViewTools.h"
#include "game/combat/view/CombatView.h"

#include <memory>

struct SceneRenderContext;
class PerformanceOverlay;
class SceneObject;

// What lies under a screen point: the entity, the point picked on it, the
// part a ray hit (null for a volume pick) and the surface normal there.
struct BattlePick {
    Actor* m_pEntity = nullptr;
    Vec3 m_Point;
    SceneObject* m_pPart = nullptr;
    Vec3 m_Normal;
};

class BattleView : public CombatView {
public:
    explicit BattleView(CombatScreen* screen);
    ~BattleView() override;

    void OnSelectionChanged(int32_t flag) override;
    void OnFocusChanged(int32_t flag) override;
    void OnFocusAt(const int32_t* point) override;
    void OnBandboxDone(const Rect& rect) override;
    void OnActorLost(Actor* actor) override;
    void OnActorRemoved(Actor* actor) override;
    void SelectReinforcements() override;
    bool OnInput(const InputEvent& event) override;
    // The entity under the screen point: a ray through the battle first, then
    // the ships within the picking radius around the point; false for none.
    bool PickEntity(int32_t x, int32_t y, BattlePick& out);
    // The local player's selectable entities inside the rectangle of screen
    // pixels, at most MAX_SELECTION_SIZE; out must hold that many.
    int32_t CollectInRect(const Rect& rect, Actor** out);
    const BandboxTracker& GetBandbox() const { return m_Bandbox; }
    const FormationDragTool& GetFormationTool() const { return m_FormationTool; }
    Actor* GetHoveredActor() const { return m_pHovered; }
    bool ScreenToBattlePlane(int32_t x, int32_t y, Vec3& out) override;
    void OnActivate(CombatView* previous) override;
    void OnDeactivate() override;
    // The frame's overlay data, from the selection.
    void Update() override;
    void OnResize(const Rect& rect) override;
    // The 2D part over the scene.
    void Draw() override;
    bool ToggleStatistics() override;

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
    bool OnMouseButtonEvent(const MouseButtonEventData& data);
    void Attack(const BattlePick& pick, bool explicitTarget);
    void Move(int32_t x, int32_t y, bool sprint);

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
    BandboxTracker m_Bandbox;
    FormationDragTool m_FormationTool;
    bool m_bRightDoubleClicked = false;
    // The targetable actor the cursor marked in the last frame drawn.
    Actor* m_pHovered = nullptr;
    double m_ActivatedAt = 0.0;
};
