#include "game/defs/TechEra.h"

#include "game/defs/TechText.h"

#include <strings.h>

namespace {

struct EraRow {
    const char* m_FileName;
    const char* m_DriveTech;
    const char* m_Label;
};

const EraRow kEras[TECHERA_COUNT] = {
    {"fission", "DRV_Fissn", "TECHERA_NAME_FISSION"},
    {"fusion", "DRV_Fusn", "TECHERA_NAME_FUSION"},
    {"antimatter", "DRV_AntiMat", "TECHERA_NAME_ANTIMATTER"},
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
    if (!IsEra(era))
        return "";
    std::string text;
    FindTechString(text, kEras[era].m_Label);
    return text;
}
