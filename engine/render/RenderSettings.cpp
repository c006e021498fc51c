/*
 * Holds the one process-wide settings object, which each set replaces whole.
 */
#include "engine/render/RenderSettings.h"

namespace {
RenderSettings s_RenderSettings;
}

const RenderSettings& GetRenderSettings()
{
    return s_RenderSettings;
}

void SetRenderSettings(const RenderSettings& settings)
{
    s_RenderSettings = settings;
}
