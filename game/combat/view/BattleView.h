#pragma once
// The tactical view (view 1): the battle seen through the screen's follow
// camera. A re-selection (the same group key twice) brings the camera to the
// selection's first actor; a right click moves the selection to the point
// of the battle plane under the cursor. While current, the view marks the
// targets the selected ships were ordered at, drawn in the battle's own
// render pass (it only reads the battle).
#include "engine/render/Model.h"
#include "game/combat/view/BattleOverlays.h"
#include "game/combat/view/CombatView.h"

#include <memory>

struct SceneRenderContext;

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

    const BattleOverlays& GetOverlays() const { return m_Overlays; }
    // The target markers the last drawn frame showed.
    int32_t GetDrawnTargetMarkers() const { return m_DrawnTargetMarkers; }

private:
    class MarkerPass;

    // Draws the markers in the battle's render pass.
    void RenderMarkers(SceneRenderContext& context);

    BattleOverlays m_Overlays;
    std::unique_ptr<MarkerPass> m_pMarkerPass;
    Model m_TargetModel;
    bool m_bModelsTried = false;
    bool m_bRegistered = false;
    int32_t m_DrawnTargetMarkers = 0;
};
