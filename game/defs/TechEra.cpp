/*
 * Answers questions about an era from one constant table: file names are matched by a search, the
 * other lookups index it by era number after a range check.
 */
#include "game/defs/TechEra.h"

#include "engine/core/LocalizedString.h"

#include <strings.h>

DECLARE_LOCALIZED_STRING(s_FissionName, "TECHERA_NAME_FISSION");
DECLARE_LOCALIZED_STRING(s_FusionName, "TECHERA_NAME_FUSION");
DECLARE_LOCALIZED_STRING(s_AntimatterName, "TECHERA_NAME_ANTIMATTER");

namespace {

struct EraRow {
    const char* m_FileName;
    const char* m_DriveTech;
    const char* m_Label;
    // Address of the text variable, not the text itself, so TechEraDisplayName reads whatever it
    // points to at the time of the call.
    const char** m_pText;
};

// The rows must stay in the order of the TechEra values that index them.
const EraRow kEras[TECHERA_COUNT] = {
    {"fission", "DRV_Fissn", "TECHERA_NAME_FISSION", &s_FissionName},
    {"fusion", "DRV_Fusn", "TECHERA_NAME_FUSION", &s_FusionName},
    {"antimatter", "DRV_AntiMat", "TECHERA_NAME_ANTIMATTER", &s_AntimatterName},
};

bool IsEra(int era)
{
    return era >= 0 && era < TECHERA_COUNT;
}

} // namespace

int TechEraFromName(const char* name)
{
    if (!name)
        return TECHERA_COUNT;
    for (int era = 0; era < TECHERA_COUNT; ++era)
        if (strcasecmp(name, kEras[era].m_FileName) == 0)
            return era;
    return TECHERA_COUNT;
}

std::string TechEraDriveTech(int era)
{
    return IsEra(era) ? kEras[era].m_DriveTech : "";
}

std::string TechEraDisplayLabel(int era)
{
    return IsEra(era) ? kEras[era].m_Label : "";
}

std::string TechEraDisplayName(int era)
{
    return IsEra(era) ? *kEras[era].m_pText : "";
}

void RegisterTechEraLabels()
{
    // Passes this file's own path, so the call belongs beside the string declarations above.
    RegisterLabelsDeclaredIn(__FILE__);
}
