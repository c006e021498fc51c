// links: engine_ui
// A mouse move routed by the panel manager through a tree of 1,000 panels
// (10 columns of 10 groups of 9 leaves, each layer inside the one above):
// the hit test, the hover change and the dispatch. Goal: under 20
// microseconds a move.
#include "OffscreenDevice.h"
#include "engine/core/Log.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PanelManager.h"
#include "platform/Window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

class Leaf : public Panel {
public:
    bool OnMouseMove(const PointEventData& data, int32_t hoverCode) override
    {
        m_Moves += data.x + hoverCode;
        return false;
    }
    int64_t m_Moves = 0;
};

void BM_MouseMoveThroughTree(benchmark::State& state)
{
    OffscreenDevice offscreen;
    PanelManager* manager = nullptr;
    if (!offscreen.Open("panel bench", 1000, 1000) ||
        !CreatePanelManager(offscreen.window.get(), offscreen.device, &manager)) {
        state.SkipWithError("no window or draw device");
        offscreen.Close();
        return;
    }
    std::vector<std::unique_ptr<Panel>> panels;
    for (int column = 0; column < 10; ++column) {
        auto top = std::make_unique<Panel>();
        top->SetRect(Rect{column * 100, 0, 100, 1000});
        top->SetParent(manager->GetRootPanel());
        for (int group = 0; group < 10; ++group) {
            auto middle = std::make_unique<Panel>();
            middle->SetRect(Rect{column * 100, group * 100, 100, 100});
            middle->SetParent(top.get());
            for (int leaf = 0; leaf < 9; ++leaf) {
                auto panel = std::make_unique<Leaf>();
                panel->SetRect(Rect{column * 100 + (leaf % 3) * 33, group * 100 + (leaf / 3) * 33, 33, 33});
                panel->SetParent(middle.get());
                panels.push_back(std::move(panel));
            }
            panels.push_back(std::move(middle));
        }
        panels.push_back(std::move(top));
    }
    InputEvent move;
    move.type = InputEventType::MouseMove;
    int step = 0;
    for (auto _ : state) {
        // Across the whole window, so most moves change the hovered panel.
        step = (step + 37) % 1000;
        move.mouseMove = PointEventData{step, (step * 7) % 1000};
        manager->HandleInput(move);
    }
    state.counters["panels"] = double(panels.size());
    panels.clear();
    DestroyPanelManager(manager);
    offscreen.Close();
}
BENCHMARK(BM_MouseMoveThroughTree)->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();
