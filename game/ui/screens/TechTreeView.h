#pragma once
// The research screen's full-screen 3D view of the local player's tech tree:
// the tree's display drawn with the view's camera, which the research camera
// turns around the vertical axis. A left press (or the second press of a
// double click) on a technology tells the parents a TechTreeViewNotification
// {0, tech, double flag}; releases and other buttons never select.
#include "engine/core/Frame.h"
#include "engine/render/Camera.h"
#include "engine/ui/Panel.h"
#include "game/strategy/model/ResearchCamera.h"

#include <cstdint>
#include <memory>

class Tech;
class TechTree;

struct TechTreeViewNotification {
    int32_t m_Code = 0;
    const Tech* m_pTech = nullptr;
    bool m_bDouble = false;
};

class TechTreeView : public Panel {
public:
    static constexpr float kMinHeight = -5.0f;
    static constexpr float kMaxHeight = 140.0f;
    static constexpr float kDefaultDistance = 100.0f;

    TechTreeView();
    ~TechTreeView() override;

    void Draw() override;
    bool OnEvent(const InputEvent& event) override;
    void OnResize(const Rect& rect) override;
    bool OnMouseButton(const MouseButtonEventData& data) override;

    void SetTechTree(TechTree* tree) { m_pTree = tree; }
    TechTree* GetTechTree() const { return m_pTree; }
    // The technology under the point (window client pixels), or null.
    const Tech* PickTech(int32_t x, int32_t y) const;
    // The view's rectangle as a viewport with depth 0 to 1.
    Viewport GetViewport() const;
    void SetFrameTime(float seconds) { m_FrameTime = seconds; }

    Camera& GetCamera() { return m_Camera; }
    const Camera& GetCamera() const { return m_Camera; }
    ResearchCamera& GetController() { return *m_pController; }
    // The camera distance the research screen's rules read.
    float GetDistance() const { return m_pController->GetZoom(); }

private:
    Camera m_Camera;
    Frame m_CameraFrame;
    std::unique_ptr<ResearchCamera> m_pController;
    TechTree* m_pTree = nullptr;
    float m_FrameTime = 0.0f;
};
