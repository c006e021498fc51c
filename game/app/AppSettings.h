#pragma once
// The application's settings that other parts of the game read: the interface
// language, the message-of-the-day host, a demo battle or saved encounter to
// start instead of the front end, the combat lobby and loading backgrounds and
// the music and speech switches. Filled from qvne.ini (section "Locale") when
// made, then from the start-up configuration qvne.cfg key by key. The
// application owns the one instance; GetAppSettings reaches it from anywhere.
#include <cstdint>
#include <string>

class AppSettings {
public:
    // The defaults, then ReadLocaleSettings.
    AppSettings();

    // Locale/"Language" (default "English", the data tree's Locale/English/)
    // and Locale/"MOTDURL" (default empty: no message of the day).
    void ReadLocaleSettings();
    // One qvne.cfg key (compared without regard to case) and its value;
    // unknown keys are ignored.
    void ReadSettings(const char* key, const char* value);

    std::string m_Language;
    std::string m_MotdHost;
    std::string m_DemoCombat;
    std::string m_SavedEncounter;
    std::string m_CombatLobbyBackgroundTexture;
    int32_t m_CombatLobbyBackgroundRegion[4] = {0, 0, 0, 0}; // x, y, width, height
    std::string m_CombatLoadingBackgroundTexture;
    int32_t m_CombatLoadingBackgroundRegion[4] = {0, 0, 0, 0};
    bool m_bMusic = true;
    bool m_bSpeech = true;
};

// The application's settings, or null while no application exists.
AppSettings* GetAppSettings();
void SetAppSettings(AppSettings* settings);
