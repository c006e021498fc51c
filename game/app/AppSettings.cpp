/*
 * Fills the settings in layers and shares one instance through a plain global pointer.
 * Construction reads the language and host from the ini file; each later ReadSettings call
 * overwrites one field, so a "language" key wins over the ini's value.
 */
#include "game/app/AppSettings.h"

#include "engine/core/IniSettings.h"
#include "engine/core/ScriptReader.h"

#include <strings.h>

#include <cstdio>

namespace {

// Not owned here: whoever sets it must set null before deleting the object, or GetAppSettings
// returns a dangling pointer.
AppSettings* s_pAppSettings = nullptr;

// "%d %d %d %d"; the numbers not read stay 0.
void ReadRegion(const char* text, int32_t region[4])
{
    // Reading stops at the first mismatch, so "10 20 x 5" gives 10, 20, 0, 0; all four old numbers
    // are replaced even then.
    int values[4] = {0, 0, 0, 0};
    sscanf(text, "%d %d %d %d", &values[0], &values[1], &values[2], &values[3]);
    for (int i = 0; i < 4; ++i)
        region[i] = values[i];
}

} // namespace

AppSettings::AppSettings()
{
    ReadLocaleSettings();
}

void AppSettings::ReadLocaleSettings()
{
    ReadIniString(GetSettingsFileName(), "Locale", "Language", m_Language, "English");
    ReadIniString(GetSettingsFileName(), "Locale", "MOTDURL", m_MotdHost, "");
}

void AppSettings::ReadSettings(const char* key, const char* value)
{
    // Both strcasecmp and assigning a C string to std::string need non-null pointers.
    if (!key || !value)
        return;
    if (strcasecmp(key, "language") == 0)
        m_Language = value;
    else if (strcasecmp(key, "music") == 0)
        ParseBool(value, m_bMusic);
    else if (strcasecmp(key, "speech") == 0)
        ParseBool(value, m_bSpeech);
    else if (strcasecmp(key, "democombat") == 0)
        m_DemoCombat = value;
    else if (strcasecmp(key, "savedencounter") == 0)
        m_SavedEncounter = value;
    else if (strcasecmp(key, "combatlobbybg_tex") == 0)
        m_CombatLobbyBackgroundTexture = value;
    else if (strcasecmp(key, "combatlobbybg_reg") == 0)
        ReadRegion(value, m_CombatLobbyBackgroundRegion);
    else if (strcasecmp(key, "combatloadingbg_tex") == 0)
        m_CombatLoadingBackgroundTexture = value;
    else if (strcasecmp(key, "combatloadingbg_reg") == 0)
        ReadRegion(value, m_CombatLoadingBackgroundRegion);
}

AppSettings* GetAppSettings()
{
    return s_pAppSettings;
}

void SetAppSettings(AppSettings* settings)
{
    s_pAppSettings = settings;
}
