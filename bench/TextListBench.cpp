// links: engine_ui
// A text list of 1,000 entries scrolled to the middle, laid out and drawn each
// frame on an offscreen GL device, every tenth entry selected (goal: under
// 2 ms a frame).
#include "BenchFixtureMain.h"
#include "OffscreenDevice.h"
#include "engine/core/FileSystem.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteInterfaceProxy.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/List.h"

#include "BenchData.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>

namespace {

// Start builds the layers in order of need: data files, GL device, effects, sprites, fonts, then
// GUI resources. Stop takes them down in reverse, so a new layer needs a matching place in both.
struct UiFixture {
    OffscreenDevice offscreen;
    std::unique_ptr<GUIResources> resources;

    bool Start()
    {
        FileSystem::Initialise(benchdata::DataMounts());
        if (!offscreen.Open("text list bench", 1024, 768))
            return false;
        if (!InitEffectLibrary(offscreen.device) || !InitSpriteInterface(offscreen.device) ||
            !InitFontSystem(offscreen.device))
            return false;
        resources = std::make_unique<GUIResources>();
        return true;
    }
    void Stop()
    {
        // Released by hand while the font system and device still exist; left to the destructor,
        // the resources would go only after both were shut down.
        resources.reset();
        ShutdownFontSystem();
        ShutdownSprites();
        ShutdownEffectLibrary();
        offscreen.Close();
        FileSystem::Shutdown();
    }
};

UiFixture s_Fixture;

void BM_TextListFrame(benchmark::State& state)
{
    TextList list;
    for (int i = 0; i < 1000; ++i) {
        list.AddItem(new Label("Entry number " + std::to_string(i) + " of the long list"));
        // Selection follows AddItem, so index i already exists; entries 0, 10, up to 990 make 100
        // selected.
        if (i % 10 == 0)
            list.SetSelectedAt(i, true);
    }
    list.SetRect(Rect{20, 20, 300, 600});
    list.SetScrollPosition(list.GetScrollExtent() / 2);
    for (auto _ : state) {
        s_Fixture.offscreen.device->BeginScene();
        // The batch spans layout and drawing and ends before glFinish, so the queued sprites are
        // part of what that call waits for.
        Sprite::BeginBatch();
        list.Layout();
        list.Draw();
        Sprite::EndBatch();
        glFinish(); // the GPU's share stays in this frame
        s_Fixture.offscreen.device->EndScene();
    }
    // Reported so that a list left at the top, position 0, shows up in the results.
    state.counters["scroll_position"] = double(list.GetScrollPosition());
}
BENCHMARK(BM_TextListFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithFixture(argc, argv, s_Fixture, "TextListBench: no offscreen GL device");
}
