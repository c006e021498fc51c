#pragma once
// Two mouse-transparent overlays of the main strategy screen: the faded edge
// along the star map's left side, and the red sync error notice that shows
// while the machines of a game are out of step.
#include "engine/render/Sprite.h"
#include "engine/ui/Panel.h"

#include <functional>

// STARMAP_FADED_EDGE stretched over the panel in white.
class FadedEdgePanel : public Panel {
public:
    FadedEdgePanel();
    ~FadedEdgePanel() override;
    void Draw() override;
    // The edge picture's own width (0 when it did not load).
    int32_t GetEdgeWidth() const { return m_Edge.GetRect()[2]; }

private:
    Sprite m_Edge;
};

// "Sync Error Detected." in red, one line at the bottom right of the panel,
// while the error test says so.
class SyncErrorOverlay : public Panel {
public:
    static constexpr const char* kText = "Sync Error Detected.";

    explicit SyncErrorOverlay(std::function<bool()> errorTest);
    void Draw() override;
    // Whether Draw writes the text now.
    bool IsShowingError() const { return !IsHidden() && m_ErrorTest && m_ErrorTest(); }

private:
    std::function<bool()> m_ErrorTest;
};
