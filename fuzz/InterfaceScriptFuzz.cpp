// links: game_ui_starmap engine_fx_battle
// Feeds arbitrary bytes to the interface's data files: the sprite table and
// the interface constants of Data/globals.txt (the stock appearance sets are
// built from both), the interface sounds table, the star map's line styles
// (both blocks of GUI/StarMap/Lines.script, laying a line of each) and the
// battle sky definitions, read and applied to a battle in and out of a system.
#include "engine/core/GlobalConsts.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/fx/battle/SkyDefs.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/UIEventSounds.h"
#include "fuzz/FuzzInput.h"
#include "game/ui/starmap/FleetLineRenderer.h"
#include "game/ui/starmap/LineStyle.h"

#include <unistd.h>

#include <fstream>
#include <string>

namespace {

constexpr const char* kFile = "Fuzz.txt";

bool Setup()
{
    if (!EnterFuzzFolder())
        return false;
    FileSystem::Initialise({"."});
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzConsole();
    static bool ready = Setup();
    if (!ready || size > (1u << 20))
        return 0;
    std::ofstream(kFile, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));

    SpriteTable::Load(kFile);
    GlobalConstTable constants = GlobalConsts::GetEntries();
    GlobalConsts::LoadFile(kFile, constants);
    {
        GUIResources resources;
        resources.GetLCRButtonAppearance();
        resources.GetTextButtonAppearance();
        resources.GetListAppearance();
        resources.GetSliderAppearance();
        resources.GetCheckboxAppearance();
    }
    SpriteTable::Clear();

    LoadUIEventSounds(kFile);

    // The styles lay a node line and a fleet line's arrow train of a long leg.
    const Vec3 camera(0.0f, 30.0f, -60.0f), from(0.0f, 0.0f, 0.0f), to(300.0f, 0.0f, 40.0f);
    LineStyle style;
    style.Load(kFile);
    NodeLineVertex vertices[kNodeLineVertexCount];
    BuildNodeLineQuads(camera, from, to, 0.5f, style, vertices);
    FleetLineRenderer fleetLines(nullptr, kFile);
    for (float phase : {0.0f, 0.7f})
        fleetLines.LayFleetLine(camera, from, 0.5f, to, 0.4f, phase);

    for (bool inSystem : {false, true}) {
        CombatSim sim(1234);
        SkyEnvironment environment;
        environment.m_SkyboxSource = kFile;
        environment.m_bInSystem = inSystem;
        environment.m_StarColorName = "Yellow";
        SkyDefs::SelectSkyDef(sim, environment);
    }
    return 0;
}
